// The compiled form of a filter expression: at most 50 postfix instructions, run on a stack of
// at most 29 double values.
#pragma once

namespace kx::clist {

constexpr int kExpMaxInstructions = 50;
constexpr int kExpStackSize = 29;

// f = kExpOperation: `a` is the operation code; f = kExpLiteral: `a` is the value pushed.
struct ExpInstr {
  int f;
  double a;
};
constexpr int kExpOperation = 1;
constexpr int kExpLiteral = 2;

// Operation codes. Binary operations take a (below) and b (top) and leave their result.
enum ExpOp : int {
  kOpReturn = 0,   // the result is the bottom value (0 on an empty stack)
  kOpNegate = 1,
  kOpAdd = 2,
  kOpSubtract = 3,
  kOpMultiply = 4,
  kOpDivide = 5,   // b exactly 0 is error 7
  kOpEqual = 8,    // |a - b| < 0.005
  kOpNotEqual = 9,
  kOpLess = 10,
  kOpGreaterOrEqual = 11,
  kOpGreater = 12,
  kOpLessOrEqual = 13,
  kOpOr = 14,      // a != 0 or b != 0
  kOpAnd = 15,     // a != 0 and b != 0
};

// Runs `count` instructions up to the return operation. Returns 0 with the value in *result,
// or an error code (6: stack overflow or an invalid instruction, reported on standard output;
// 7: division by zero) with *result 0.
int RunExpProgram(const ExpInstr* code, int count, double* result);

}  // namespace kx::clist
