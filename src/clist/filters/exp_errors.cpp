/*
 * Maps an evaluator error code to a fixed English phrase through one switch, so the pointer
 * returned is to a string literal that stays valid for the whole run and must not be freed.
 */
#include "clist/filters/exp_errors.h"

namespace kx::clist {

const char* ExpErrorText(int code) {
  switch (code) {
    case kExpOk: return "no error";
    case kExpBadNumber: return "number too long or too large";
    case kExpMissingParen: return "\")\" missing";
    case kExpSecondPoint: return "second decimal point in a number";
    // Covers both causes of this code: nothing usable after an operator, as in "1 +", and a
    // FieldValue that answered -1.
    case kExpOperandExpected: return "field reference or number expected, or field reference not valid";
    case kExpUnexpected: return "operator expected";
    case kExpTooComplex: return "expression too complex";
    case kExpDivideByZero: return "division by zero";
    case kExpBangWithoutEqual: return "\"!\" not followed by \"=\"";
    case kExpBadCharacter: return "character not allowed";
    case kExpAndAfterOperand: return "%AND must join parenthesised conditions";
    case kExpAndWithoutGroup: return "%AND must be followed by \"(\"";
    case kExpOrAfterOperand: return "%OR must join parenthesised conditions";
    case kExpOrWithoutGroup: return "%OR must be followed by \"(\"";
    case kExpNameTooLong: return "field reference longer than 19 characters";
    // A number without a case, such as 34, still gets a printable text, not a null pointer.
    default: return "unknown error";
  }
}

}  // namespace kx::clist
