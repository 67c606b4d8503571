/*
 * Runs postfix instructions on a fixed local stack: literals are pushed, and a binary operation
 * replaces the top two values by one. The loop ends at the return operation or at the first error.
 * Since the result is zeroed on entry and written at the return alone, every error leaves it 0.
 */
#include "clist/filters/exp_program.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "clist/filters/exp_errors.h"

namespace kx::clist {
namespace {

constexpr double kEqualTolerance = 0.005;

// The whole number an operation field stands for; -1 when it stands for none.
long OperationCode(double a) {
  // The bound keeps lround within the range of a 32-bit long.
  if (!std::isfinite(a) || std::fabs(a) > 1e9) return -1;
  return std::lround(a);
}

int Truncated(double a) {
  // Converting a value that does not fit an int is undefined, so it is clamped; NaN and both
  // infinities become INT_MIN.
  if (!std::isfinite(a)) return INT_MIN;
  if (a >= double(INT_MAX)) return INT_MAX;
  if (a <= double(INT_MIN)) return INT_MIN;
  return int(a);
}

}  // namespace

int RunExpProgram(const ExpInstr* code, int count, double* result) {
  double stack[kExpStackSize];
  int depth = 0;
  *result = 0;
  for (int i = 0; i < count; ++i) {
    const ExpInstr& in = code[i];
    if (in.f == kExpLiteral) {
      if (depth == kExpStackSize) return kExpTooComplex;
      stack[depth++] = in.a;
      continue;
    }
    if (in.f != kExpOperation) {
      std::printf("Bad value of i.f = %d in interpret\n", in.f);
      return kExpTooComplex;
    }
    long op = OperationCode(in.a);
    if (op == kOpReturn) {
      *result = depth > 0 ? stack[0] : 0;
      return kExpOk;
    }
    if (op == kOpNegate) {
      if (depth < 1) return kExpTooComplex;
      stack[depth - 1] = -stack[depth - 1];
      continue;
    }
    // The codes 6 and 7 lie in the gap between the two ranges and are refused.
    bool known = (op >= kOpAdd && op <= kOpDivide) || (op >= kOpEqual && op <= kOpAnd);
    if (!known) {
      std::printf("Bad value of i.a = %d in interpret\n", Truncated(in.a));
      return kExpTooComplex;
    }
    if (depth < 2) return kExpTooComplex;
    double a = stack[depth - 2], b = stack[depth - 1], r = 0;
    switch (op) {
      case kOpAdd: r = a + b; break;
      case kOpSubtract: r = a - b; break;
      case kOpMultiply: r = a * b; break;
      case kOpDivide:
        if (b == 0) return kExpDivideByZero;
        r = a / b;
        break;
      case kOpEqual: r = std::fabs(a - b) < kEqualTolerance; break;
      case kOpNotEqual: r = std::fabs(a - b) >= kEqualTolerance; break;
      case kOpLess: r = a < b; break;
      case kOpGreaterOrEqual: r = a >= b; break;
      case kOpGreater: r = a > b; break;
      case kOpLessOrEqual: r = a <= b; break;
      case kOpOr: r = a != 0 || b != 0; break;
      case kOpAnd: r = a != 0 && b != 0; break;
    }
    // Two values go and one comes: from depth 2 the result lands in stack[0] and depth becomes 1.
    stack[--depth - 1] = r;
  }
  return kExpTooComplex;  // no return operation
}

}  // namespace kx::clist
