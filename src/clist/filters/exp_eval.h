// The filter expression language: numeric conditions over a client's computed page fields,
// such as "(%A42:2044 > 0) %AND (%S03:360 > 0)".
//
//   condition  = expression [ ("=" | "==" | "<>" | "!=" | "<" | "<=" | ">" | ">=") expression ]
//   expression = [ "+" | "-" ] term { ("+" | "-" | "%OR") term }
//   term       = operand { ("*" | "/" | "%AND") operand }
//   operand    = field-reference | number | "(" condition ")"
//
// A field reference is "%" and up to 18 letters, digits, "." or ":"; %AND and %OR (any letter
// case) join parenthesised groups only; "%(" is "(". Comparisons give 1 or 0; "=" holds within
// 0.005. Blanks separate tokens.
//
// ExpEval compiles a text into at most 50 instructions and runs them. It allocates nothing;
// build one on the stack for each evaluation. Field values come from FieldValue, which a
// derived class supplies.
#pragma once

#include <bitset>
#include <cstdint>

#include "clist/filters/exp_errors.h"
#include "clist/filters/exp_program.h"

namespace kx::clist {

class ExpEval {
 public:
  static constexpr int kMaxName = 19;    // characters of a field reference, "%" included
  static constexpr int kMaxNumber = 14;  // characters of a number
  static constexpr int kMaxDepth = 256;  // groups open at once; deeper is error 6

  ExpEval() = default;
  virtual ~ExpEval() = default;

  // Compiles `text` (borrowed for the call) and, when `result` is not null, runs it. Returns 0
  // or the first error code (ExpError). *result receives the value, 0 after an error;
  // *error_position receives the index in the text where the error was found, 0 without one.
  // An empty or blank text is 0 without error.
  int Evaluate(const char* text, double* result, int* error_position);

  // The value of the field reference `name` (as typed, "%" included), asked once per
  // occurrence in text order while compiling. -1 means no value is available (error 4);
  // anything else delivers *value. This base class has no values: 0 and -1.
  virtual int FieldValue(const char* name, double* value);

 protected:
  // Scans the next token into the token state below.
  virtual void NextToken();
  // Advances to the next character; stays on the terminating NUL.
  virtual void NextChar();

  const char* text_ = "";
  int pos_ = 0;       // index of the current character
  char ch_ = 0;       // the current character
  char upper_ = 0;    // its upper-case form
  uint8_t token_ = 0;
  double number_ = 0;         // value of the last number token
  char name_[kMaxName + 1] = {};  // text of the last field reference

 private:
  using TokenSet = std::bitset<256>;

  void Fail(int code);
  void Emit(int f, double a);
  void Condition(const TokenSet& follow);
  void Expression(const TokenSet& follow);
  void Term(const TokenSet& follow);
  void Operand(const TokenSet& follow);
  void ScanReference();
  void ScanNumber();

  int error_ = 0;
  int error_pos_ = 0;
  int count_ = 0;
  int depth_ = 0;  // groups open while parsing: bounds the recursion on any text
  ExpInstr code_[kExpMaxInstructions];
};

}  // namespace kx::clist
