// Error codes of the filter expression evaluator. Only the first error of an evaluation is
// kept, with the position in the text where it was found.
#pragma once

namespace kx::clist {

enum ExpError : int {
  kExpOk = 0,
  kExpBadNumber = 1,          // a number of more than 14 characters or above 2 000 000 000 000
  kExpMissingParen = 2,       // ")" missing after a parenthesised condition
  kExpSecondPoint = 3,        // a second decimal point in a number
  kExpOperandExpected = 4,    // no operand where one is needed; a field reference refused
  kExpUnexpected = 5,         // an operand followed by a token that may not follow it
  kExpTooComplex = 6,         // more than 50 instructions or 29 values, groups nested more
                              // than 256 deep; an invalid instruction
  kExpDivideByZero = 7,       // division by zero while running
  kExpBangWithoutEqual = 33,  // "!" not followed by "="
  kExpBadCharacter = 35,      // a character that begins no token
  kExpAndAfterOperand = 40,   // %AND directly after a field reference or a number
  kExpAndWithoutGroup = 41,   // %AND not followed by "("
  kExpOrAfterOperand = 42,    // %OR directly after a field reference or a number
  kExpOrWithoutGroup = 43,    // %OR not followed by "("
  kExpNameTooLong = 46,       // a field reference longer than 19 characters
};

// What an error code means, in English, for command-line and log messages.
const char* ExpErrorText(int code);

}  // namespace kx::clist
