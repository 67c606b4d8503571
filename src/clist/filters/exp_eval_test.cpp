/*
 * Checks the evaluator from text to result through small derived classes that supply field values.
 * Two tables cover values and errors, each case with a fresh evaluator; the other tests cover
 * compiling without running, the base class without values, and the order in which references are
 * asked for. Results and positions mostly start at -1, so an output that was not written shows up
 * as a failure.
 */
#include "clist/filters/exp_eval.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::clist {
namespace {

// A test evaluator whose references %A, %B, ... have the values 1, 2, ...
class LetterValues : public ExpEval {
 public:
  int FieldValue(const char* name, double* value) override {
    *value = 0;
    // The tests run left to right, so for a bare "%" the NUL in name[1] ends the check before
    // name[2] is read. Lower-case letters are refused as well, because the name arrives as typed.
    if (name[1] < 'A' || name[1] > 'Z' || name[2] != 0) return -1;
    *value = name[1] - 'A' + 1;
    // Every return other than -1 delivers the value; 1 is just one such number.
    return 1;
  }
};

// Builds a chain of ones: Joined(3, "+") is "1+1+1". A chain of n operands compiles to n literals,
// n - 1 operations and the return, 2n instructions in all, so 25 is the longest that fits.
std::string Joined(int operands, const char* op) {
  std::string s = "1";
  for (int i = 1; i < operands; ++i) s += std::string(op) + "1";
  return s;
}

TEST(ExpEvalTest, Values) {
  struct Case {
    std::string text;
    double value;
  } cases[] = {
      {"", 0},
      {"   ", 0},
      {"42", 42},
      {"2 + 3 * 4", 14},
      {"(2 + 3) * 4", 20},
      {"10 - 4 - 3", 3},
      {"24 / 4 / 2", 3},
      {"10 / 4", 2.5},
      {"1 - 2 * 3", -5},
      {"-5 + 3", -2},  // the sign applies to the first term only
      {"-5 - 3", -8},
      {"- (2 * 3)", -6},
      {"+4", 4},
      {".5 + 1.", 1.5},
      {".", 0},
      {"007", 7},
      {"2000000000000", 2e12},
      {"1 = 1.004", 1},
      {"1 = 1.006", 0},
      {"1 == 1", 1},
      {"2 <> 2.01", 1},
      {"2 != 2.004", 0},
      {"1 < 2", 1},
      {"2 < 1", 0},
      {"1 <= 1", 1},
      {"2 <= 1", 0},
      {"3 > 2", 1},
      {"2 > 2", 0},
      {"2 >= 2", 1},
      {"2 >= 3", 0},
      {"1 + 1 > 1", 1},  // one comparison binds loosest
      {"2 * 3 = 6", 1},
      {"(1 = 1) = 1", 1},
      {"1 + (2 < 3)", 2},
      {"(1 < 2) %AND (3 > 2)", 1},
      {"(1 < 2) %AND (3 < 2)", 0},
      {"(0) %OR (0)", 0},
      {"(0) %or (2)", 1},
      {"(1) %And (0)", 0},
      {"(1) %OR (0) * 5", 1},   // %OR is as loose as "+"
      {"(2) %AND (3) + (0)", 1},  // %AND is as tight as "*"
      {"%(1)", 1},
      {"%(2 + 3) * 2", 10},
      {"%A + %B * %C", 7},
      {"(%A + %B) / %C", 1},
      {Joined(25, "+"), 25},  // 25 operands need exactly 50 instructions
      {Joined(25, " * "), 1},
      {std::string(256, '(') + "1" + std::string(256, ')'), 1},  // the deepest nesting
  };
  for (const auto& c : cases) {
    LetterValues e;
    double result = -1;
    int pos = -1;
    EXPECT_EQ(e.Evaluate(c.text.c_str(), &result, &pos), 0) << c.text;
    EXPECT_DOUBLE_EQ(result, c.value) << c.text;
    // The position is 0 on success, although the scanner itself has moved to the end of the text.
    EXPECT_EQ(pos, 0) << c.text;
  }
}

// Most positions are one past the last character of the offending token, because the scanner has
// already read it: in "1 < 2 < 3" the second "<" is at 6 and the error at 7. A character that
// begins no token is not consumed, so "#" fails at 0. Errors of the run carry the length of the
// text.
TEST(ExpEvalTest, ErrorsAndTheirPositions) {
  struct Case {
    std::string text;
    int code;
    int position;
  } cases[] = {
      {"10 / 0", kExpDivideByZero, 6},
      {"(%A - 1) / (%A - 1)", kExpDivideByZero, 19},
      {"1 < 2 < 3", kExpUnexpected, 7},       // a second comparison
      {"(1 < 2 < 3)", kExpMissingParen, 8},   // ... inside a group ends the group
      {"1 2", kExpUnexpected, 3},
      {"1)", kExpUnexpected, 2},
      {"(1))", kExpUnexpected, 4},
      {"%A %B", kExpUnexpected, 5},
      {"1 +", kExpOperandExpected, 3},
      {"(", kExpOperandExpected, 1},
      {")", kExpOperandExpected, 1},
      {"=", kExpOperandExpected, 1},
      {"2 - -3", kExpOperandExpected, 5},
      {"%AND", kExpOperandExpected, 4},
      {"%Z1", kExpOperandExpected, 3},        // refused by FieldValue
      {"(1", kExpMissingParen, 2},
      {"(1 + (2)", kExpMissingParen, 8},
      {"1.2.3", kExpSecondPoint, 3},
      {"123456789012345", kExpBadNumber, 14},  // 15 characters
      {"00000000000012", kExpOk, 0},           // 14 characters fit
      {"2000000000001", kExpBadNumber, 13},
      {"1 # 2", kExpBadCharacter, 2},
      {"#", kExpBadCharacter, 0},
      {"1\t+ 2", kExpBadCharacter, 1},         // a tab is no blank
      {"1 ! 2", kExpBangWithoutEqual, 3},
      {"1 %AND (1)", kExpAndAfterOperand, 6},
      {"%A %and (1)", kExpAndAfterOperand, 7},
      {"(1) %AND 1", kExpAndWithoutGroup, 10},
      {"(1) %AND -(1)", kExpAndWithoutGroup, 10},
      {"1 %OR (1)", kExpOrAfterOperand, 5},
      {"(1) %OR 1", kExpOrWithoutGroup, 9},
      {"%ABCDEFGHIJKLMNOPQRS", kExpNameTooLong, 19},  // a 20th character
      {Joined(26, "+"), kExpTooComplex, 51},          // 51 instructions
      {std::string(100000, '(') + "1", kExpTooComplex, 257},  // a 257th open group
  };
  for (const auto& c : cases) {
    LetterValues e;
    double result = -1;
    int pos = -1;
    EXPECT_EQ(e.Evaluate(c.text.c_str(), &result, &pos), c.code) << c.text;
    EXPECT_EQ(pos, c.position) << c.text;
    // One row is a success, the 14-character number with the value 12, so the zero result is
    // required of the failing rows alone.
    if (c.code) {
      EXPECT_EQ(result, 0) << c.text;
    }
  }
}

// A null result stops after compiling. The division by zero would be found in the run and so goes
// unnoticed, while the missing operand is a syntax error and is still reported with its position.
TEST(ExpEvalTest, WithoutAResultNothingRuns) {
  LetterValues e;
  int pos = -1;
  EXPECT_EQ(e.Evaluate("10 / 0", nullptr, &pos), 0);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(e.Evaluate("1 +", nullptr, &pos), kExpOperandExpected);
  EXPECT_EQ(pos, 3);
}

TEST(ExpEvalTest, TheBaseClassHasNoFieldValues) {
  ExpEval e;
  double result = -1;
  int pos = -1;
  EXPECT_EQ(e.Evaluate("(%A42:2044 > 0)", &result, &pos), kExpOperandExpected);
  // The reference fills the indexes 1 to 9, and the scanner stands just behind it when FieldValue
  // refuses it.
  EXPECT_EQ(pos, 10);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(e.Evaluate("1 + 1", &result, &pos), 0);  // a new evaluation starts clean
  EXPECT_EQ(result, 2);
  EXPECT_EQ(pos, 0);
}

// Records the references asked for: once per occurrence, in text order, as typed.
class Recorder : public ExpEval {
 public:
  std::string asked;
  // Answers 1 for any name, so what the parser asks for is recorded without a refusal cutting the
  // compilation short.
  int FieldValue(const char* name, double* value) override {
    asked += std::string(name) + ";";
    *value = 1;
    return 1;
  }
};

TEST(ExpEvalTest, FieldValueIsAskedPerOccurrenceInTextOrder) {
  Recorder e;
  double result = 0;
  int pos = 0;
  EXPECT_EQ(e.Evaluate("(%sc9:12 > 0) %or (%SE5.112 + %sc9:12 > %12)", &result, &pos), 0);
  // The repeated reference is listed twice, the letter case is kept, and %or is absent because it
  // is scanned as an operator. With every value 1 the groups are 1 > 0 and 1 + 1 > 1, so the
  // result is 1.
  EXPECT_EQ(e.asked, "%sc9:12;%SE5.112;%sc9:12;%12;");
  EXPECT_EQ(result, 1);
}

TEST(ExpEvalTest, ScanningStopsAtTheFirstError) {
  Recorder e;
  int pos = 0;
  EXPECT_EQ(e.Evaluate("%A # %B", nullptr, &pos), kExpBadCharacter);
  EXPECT_EQ(pos, 3);
  // The reference was asked for although nothing runs, since values are fetched while compiling.
  // The scan for the token after it failed, so %B was not reached.
  EXPECT_EQ(e.asked, "%A;");
}

}  // namespace
}  // namespace kx::clist
