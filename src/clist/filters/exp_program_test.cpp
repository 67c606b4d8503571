/*
 * Feeds hand-built instruction lists to the interpreter, without the expression compiler, so that
 * it also meets programs with missing operands, no return or unknown codes. The helpers build
 * literals and operations, and RunCode passes a list on with its length. The tests cover each
 * binary operation, negation, the stack limit, the error codes and the messages printed for
 * invalid instructions.
 */
#include "clist/filters/exp_program.h"

#include <gtest/gtest.h>

#include <vector>

#include "clist/filters/exp_errors.h"

namespace kx::clist {
namespace {

ExpInstr Lit(double v) { return {kExpLiteral, v}; }
// The code is a double, as in ExpInstr, so a test can pass a fraction such as 6.4.
ExpInstr Op(double code) { return {kExpOperation, code}; }

int RunCode(const std::vector<ExpInstr>& code, double* result) {
  return RunExpProgram(code.data(), int(code.size()), result);
}

TEST(ExpProgramTest, OperationsOnTheStack) {
  struct Case {
    double a, b;
    int op;
    double value;
  } cases[] = {
      {7, 2, kOpAdd, 9},          {7, 2, kOpSubtract, 5},      {7, 2, kOpMultiply, 14},
      {7, 2, kOpDivide, 3.5},     {1, 1.0049, kOpEqual, 1},    {1, 1.0051, kOpEqual, 0},
      {1, 1.0051, kOpNotEqual, 1}, {1, 1.0049, kOpNotEqual, 0}, {1, 2, kOpLess, 1},
      {2, 2, kOpGreaterOrEqual, 1}, {2, 2, kOpGreater, 0},     {2, 2, kOpLessOrEqual, 1},
      {0, -3, kOpOr, 1},          {0, 0, kOpOr, 0},            {5, -3, kOpAnd, 1},
      {5, 0, kOpAnd, 0},
  };
  for (const auto& c : cases) {
    double result = -1;
    // The value pushed first lies below, so it is the left operand: 7, 2, subtract gives 5.
    EXPECT_EQ(RunCode({Lit(c.a), Lit(c.b), Op(c.op), Op(kOpReturn)}, &result), 0) << c.op;
    EXPECT_DOUBLE_EQ(result, c.value) << c.a << " op " << c.op << " " << c.b;
  }
  double result = 0;
  EXPECT_EQ(RunCode({Lit(4), Op(kOpNegate), Op(kOpReturn)}, &result), 0);
  EXPECT_EQ(result, -4);
  EXPECT_EQ(RunCode({Op(kOpReturn)}, &result), 0);  // the empty program
  EXPECT_EQ(result, 0);
}

// Values left over are no error: the return reads the bottom one and ignores the other 28. With
// one more literal in front, the thirtieth push fails before the return is reached.
TEST(ExpProgramTest, TwentyNineValuesFitAndAThirtiethOverflows) {
  std::vector<ExpInstr> code(kExpStackSize, Lit(3));
  code[0] = Lit(8);
  code.push_back(Op(kOpReturn));
  double result = 0;
  EXPECT_EQ(RunCode(code, &result), 0);
  EXPECT_EQ(result, 8);  // the bottom value
  code.insert(code.begin(), Lit(1));
  // The last run left 8 here; a value that is neither 8 nor 0 shows that the failing run itself
  // writes the 0.
  result = -1;
  EXPECT_EQ(RunCode(code, &result), kExpTooComplex);
  EXPECT_EQ(result, 0);
}

TEST(ExpProgramTest, DivisionByZeroAndMalformedPrograms) {
  double result = -1;
  EXPECT_EQ(RunCode({Lit(1), Lit(0), Op(kOpDivide), Op(kOpReturn)}, &result), kExpDivideByZero);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(RunCode({Lit(1), Op(kOpAdd), Op(kOpReturn)}, &result), kExpTooComplex);  // one operand
  EXPECT_EQ(RunCode({Op(kOpNegate), Op(kOpReturn)}, &result), kExpTooComplex);
  EXPECT_EQ(RunCode({Lit(1)}, &result), kExpTooComplex);  // no return
}

TEST(ExpProgramTest, InvalidInstructionsAreReportedOnStandardOutput) {
  double result = -1;
  // Each capture must be ended by GetCapturedStdout before the next one starts, as GoogleTest
  // allows one at a time.
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunCode({Lit(1), {3, 0}, Op(kOpReturn)}, &result), kExpTooComplex);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bad value of i.f = 3 in interpret\n");
  EXPECT_EQ(result, 0);
  testing::internal::CaptureStdout();
  // 6.4 rounds to 6, which is no operation; the message shows the value cut to a whole number,
  // also 6.
  EXPECT_EQ(RunCode({Lit(1), Lit(1), Op(6.4), Op(kOpReturn)}, &result), kExpTooComplex);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bad value of i.a = 6 in interpret\n");
  // Operation codes are rounded: 1.6 is the addition.
  EXPECT_EQ(RunCode({Lit(1), Lit(1), Op(1.6), Op(kOpReturn)}, &result), 0);
  EXPECT_EQ(result, 2);
}

}  // namespace
}  // namespace kx::clist
