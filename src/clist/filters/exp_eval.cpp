/*
 * Compiles an expression text to postfix instructions by recursive descent, then runs them.
 * NextChar feeds NextToken, which keeps one token of lookahead in token_ for Condition,
 * Expression, Term and Operand; operations are emitted after their operands, and precedence comes
 * from the nesting of these calls. They share the scanner state and error_, which must be tested
 * before token_ is used, since a failed scan can leave an old token there. Evaluate resets this
 * state before it compiles.
 */
#include "clist/filters/exp_eval.h"

#include <charconv>
#include <initializer_list>

namespace kx::clist {
namespace {

// Token codes.
constexpr uint8_t kEnd = 0;
// Characters that are tokens by themselves, such as '+' and '(', keep their own code, so a new
// code here must differ from those and stay below 256, the size of a TokenSet.
constexpr uint8_t kRef = 'x';
constexpr uint8_t kNum = 'y';
constexpr uint8_t kAnd = 127;
constexpr uint8_t kOr = '~';
constexpr uint8_t kEq = 'z';
constexpr uint8_t kNe = '{';
constexpr uint8_t kLt = '<';
constexpr uint8_t kLe = '|';
constexpr uint8_t kGt = '>';
constexpr uint8_t kGe = '}';

constexpr double kLargestNumber = 2000000000000.0;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool IsComparison(uint8_t t) {
  return t == kEq || t == kNe || t == kLt || t == kLe || t == kGt || t == kGe;
}

int ComparisonCode(uint8_t t) {
  switch (t) {
    case kEq: return kOpEqual;
    case kNe: return kOpNotEqual;
    case kLt: return kOpLess;
    case kGe: return kOpGreaterOrEqual;
    case kGt: return kOpGreater;
    default: return kOpLessOrEqual;
  }
}

int ArithmeticCode(uint8_t t) {
  switch (t) {
    case '+': return kOpAdd;
    case '-': return kOpSubtract;
    case '*': return kOpMultiply;
    case '/': return kOpDivide;
    case kOr: return kOpOr;
    default: return kOpAnd;
  }
}

std::bitset<256> With(std::bitset<256> set, std::initializer_list<uint8_t> tokens) {
  for (uint8_t t : tokens) set.set(t);
  return set;
}

bool NameIs(const char* name, const char* upper) {
  for (; *upper; ++name, ++upper)
    if (Upper(*name) != *upper) return false;
  // Without this end check "%ANDY" would pass for %AND.
  return *name == 0;
}

}  // namespace

int ExpEval::FieldValue(const char*, double* value) {
  *value = 0;
  return -1;
}

void ExpEval::Fail(int code) {
  // The first error wins. Its position is where the scanner stands, often just past the offending
  // token: "1)" fails at 2.
  if (error_) return;
  error_ = code;
  error_pos_ = pos_;
}

void ExpEval::Emit(int f, double a) {
  // The return operation needs a slot too: 25 operands, 24 additions and the return make exactly
  // 50.
  if (count_ == kExpMaxInstructions) return Fail(kExpTooComplex);
  code_[count_++] = {f, a};
}

void ExpEval::NextChar() {
  if (text_[pos_] == 0) {
    ch_ = upper_ = 0;
    return;
  }
  ch_ = text_[++pos_];
  upper_ = Upper(ch_);
}

void ExpEval::ScanReference() {
  int n = 0;
  name_[n++] = '%';
  NextChar();
  while ((upper_ >= 'A' && upper_ <= 'Z') || IsDigit(ch_) || ch_ == '.' || ch_ == ':') {
    if (n == kMaxName) {
      Fail(kExpNameTooLong);
      break;
    }
    name_[n++] = ch_;
    NextChar();
  }
  name_[n] = 0;
  // n is still 1 when nothing but the percent sign was stored, so "%(" yields the plain
  // parenthesis token.
  if (n == 1 && ch_ == '(') {
    token_ = '(';
    NextChar();
  } else if (NameIs(name_, "%AND")) {
    token_ = kAnd;
  } else if (NameIs(name_, "%OR")) {
    token_ = kOr;
  } else {
    token_ = kRef;
  }
}

void ExpEval::ScanNumber() {
  char digits[kMaxNumber + 1];
  int n = 0;
  bool point = false;
  while (IsDigit(ch_) || ch_ == '.') {
    if (ch_ == '.') {
      if (point) Fail(kExpSecondPoint);
      point = true;
    }
    // The point counts towards the 14 characters. Further ones are dropped to stay inside digits,
    // while the loop reads on to the end of the number.
    if (n == kMaxNumber)
      Fail(kExpBadNumber);
    else
      digits[n++] = ch_;
    NextChar();
  }
  // The conversion stops at a second point; a lone "." is 0.
  number_ = 0;
  std::from_chars(digits, digits + n, number_);
  token_ = kNum;
}

void ExpEval::NextToken() {
  while (ch_ == ' ') NextChar();
  if (ch_ == '%') return ScanReference();
  if (IsDigit(ch_) || ch_ == '.') return ScanNumber();
  switch (ch_) {
    case '*': case '/': case '+': case '-': case '(': case ')':
      token_ = uint8_t(ch_);
      NextChar();
      return;
    case '=':
      token_ = kEq;
      NextChar();
      if (ch_ == '=') NextChar();
      return;
    case '<':
      token_ = kLt;
      NextChar();
      if (ch_ == '=') {
        token_ = kLe;
        NextChar();
      } else if (ch_ == '>') {
        token_ = kNe;
        NextChar();
      }
      return;
    case '>':
      token_ = kGt;
      NextChar();
      if (ch_ == '=') {
        token_ = kGe;
        NextChar();
      }
      return;
    case '!':
      NextChar();
      if (ch_ == '=') {
        token_ = kNe;
        NextChar();
      } else {
        Fail(kExpBangWithoutEqual);
      }
      return;
    default:
      token_ = kEnd;
      if (ch_ != 0) Fail(kExpBadCharacter);
  }
}

// The follow set holds the tokens that may come after the last operand. Comparisons are not added
// for the second expression, so "1 < 2 < 3" fails in Operand at the second "<". Inside a group
// they are inherited from the outer set, and the group reports its missing ")" instead.
void ExpEval::Condition(const TokenSet& follow) {
  Expression(With(follow, {'+', '-', kEq, kNe, kLt, kLe, kGt, kGe}));
  if (error_ || !IsComparison(token_)) return;
  uint8_t op = token_;
  NextToken();
  if (error_) return;
  Expression(With(follow, {'+', '-'}));
  if (!error_) Emit(kExpOperation, ComparisonCode(op));
}

void ExpEval::Expression(const TokenSet& follow) {
  TokenSet terms = With(follow, {kOr});
  uint8_t sign = 0;
  if (token_ == '+' || token_ == '-') {
    sign = token_;
    NextToken();
    if (error_) return;
  }
  Term(terms);
  if (error_) return;
  // Negation follows the whole first term: "-2 * 3" compiles to 2, 3, multiply, negate.
  if (sign == '-') Emit(kExpOperation, kOpNegate);
  while (!error_ && (token_ == '+' || token_ == '-' || token_ == kOr)) {
    uint8_t op = token_;
    NextToken();
    if (error_) return;
    if (op == kOr && token_ != '(') return Fail(kExpOrWithoutGroup);
    Term(terms);
    if (!error_) Emit(kExpOperation, ArithmeticCode(op));
  }
}

void ExpEval::Term(const TokenSet& follow) {
  TokenSet operands = With(follow, {'*', '/', kAnd});
  Operand(operands);
  // Emitting inside the loop groups equal operators from the left: 24 / 4 / 2 is 6 / 2 = 3.
  while (!error_ && (token_ == '*' || token_ == '/' || token_ == kAnd)) {
    uint8_t op = token_;
    NextToken();
    if (error_) return;
    if (op == kAnd && token_ != '(') return Fail(kExpAndWithoutGroup);
    Operand(operands);
    if (!error_) Emit(kExpOperation, ArithmeticCode(op));
  }
}

void ExpEval::Operand(const TokenSet& follow) {
  if (token_ == kRef || token_ == kNum) {
    double value = 0;
    if (token_ == kRef) {
      if (FieldValue(name_, &value) == -1) return Fail(kExpOperandExpected);
    } else {
      value = number_;
      if (value > kLargestNumber) return Fail(kExpBadNumber);
    }
    // A field's value goes in as a literal, so the program holds the values of this moment, not
    // the references.
    Emit(kExpLiteral, value);
    if (error_) return;
    NextToken();
    if (error_) return;
    // These two tests must precede the follow check, which would let both operators through
    // because they are in the set.
    if (token_ == kAnd) return Fail(kExpAndAfterOperand);
    if (token_ == kOr) return Fail(kExpOrAfterOperand);
  } else if (token_ == '(') {
    if (depth_ == kMaxDepth) return Fail(kExpTooComplex);
    NextToken();
    if (error_) return;
    ++depth_;
    Condition(With(follow, {')'}));
    --depth_;
    if (error_) return;
    if (token_ != ')') return Fail(kExpMissingParen);
    NextToken();
    if (error_) return;
  } else {
    return Fail(kExpOperandExpected);
  }
  // The end of the text passes here so that an open group can report its own missing ")", as for
  // "(1".
  if (token_ != kEnd && !follow.test(token_)) Fail(kExpUnexpected);
}

int ExpEval::Evaluate(const char* text, double* result, int* error_position) {
  text_ = text ? text : "";
  pos_ = 0;
  count_ = 0;
  depth_ = 0;
  error_ = 0;
  error_pos_ = 0;
  token_ = kEnd;
  ch_ = text_[0];
  upper_ = Upper(ch_);

  NextToken();
  if (!error_ && token_ != kEnd) {
    Condition(TokenSet());
    if (!error_ && token_ != kEnd) Fail(kExpUnexpected);
  }
  if (!error_) Emit(kExpOperation, kOpReturn);

  double value = 0;
  if (!error_ && result) {
    int run = RunExpProgram(code_, count_, &value);
    // Scanning has reached the end of the text by now, so a run error gets that position: 6 for
    // "10 / 0".
    if (run) Fail(run);
  }
  if (result) *result = error_ ? 0 : value;
  if (error_position) *error_position = error_ ? error_pos_ : 0;
  return error_;
}

}  // namespace kx::clist
