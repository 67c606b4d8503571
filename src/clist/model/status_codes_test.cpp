/*
 * Tests the path from summary record to codes, and from a code to its class, string number and
 * text. The DeriveStatus tests replace the suite's derivation with a fake that stores its
 * arguments in g_call and hands back g_codes, so both sides of that call can be checked apart from
 * the suite's own rules. Both are globals shared by the tests, which is why the fixture resets
 * them before each one. The remaining tests call the functions directly, with a small in-memory
 * string table for the texts.
 */
#include "status_codes.h"

#include <gtest/gtest.h>

#include <map>

namespace kx::clist {
namespace {

// What the fake derivation saw, and the codes it hands back.
struct FromBitsCall {
  // The -1 defaults tell a derivation that was not called from one that was called with zeros.
  uint32_t second = 0, bits = 0;
  int queue = -1, a = -1, b = -1, c = -1, d = -1;
};
FromBitsCall g_call;
int g_codes[4];

void FakeFromBits(int* s1, int* s2, int* s3, int* s4, uint32_t second, uint32_t bits,
                  int queue, int a, int b, int c, int d) {
  g_call = {second, bits, queue, a, b, c, d};
  *s1 = g_codes[0];
  *s2 = g_codes[1];
  *s3 = g_codes[2];
  *s4 = g_codes[3];
}

class DeriveStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_call = {};
    // Four different codes, so that a swapped or dropped one shows up in the result.
    g_codes[0] = 5, g_codes[1] = 6, g_codes[2] = 7, g_codes[3] = 8;
    ctx.fromBits = &FakeFromBits;
    ctx.listYear = 2023;
    sum.SetYear(2023);
  }
  // The default year equals the record's own from SetUp, so the mismatch bit appears only where a
  // test changes one of the two.
  StatusCodes Derive(int plan, int sumYear = 2023) {
    ctx.plan = plan;
    return DeriveStatus(&sum, sumYear, ctx);
  }
  StatusContext ctx;
  SumRec_t sum;
};

TEST_F(DeriveStatusTest, WithoutSummaryTheFirstTwoCodesAreOne) {
  StatusCodes s = DeriveStatus(nullptr, 2023, ctx);
  EXPECT_EQ(s.a, 1);
  EXPECT_EQ(s.b, 1);
  EXPECT_EQ(s.c, 0);
  EXPECT_EQ(s.d, 0);
  EXPECT_EQ(s.efileMark, ' ');
  EXPECT_EQ(s.kind, 0u);
  EXPECT_EQ(g_call.queue, -1) << "the derivation must not be asked";
}

TEST_F(DeriveStatusTest, ASummaryOfAnotherYearSetsBit28InTheCopyOnly) {
  sum.SetStatus(0x41);
  sum.SetStatus2(0x1234);
  sum.SetYear(2022);
  Derive(1, 2023);
  // The shift binds tighter than the or: 0x41 | 0x10000000 = 0x10000041.
  EXPECT_EQ(g_call.bits, 0x41u | 1u << 28);
  EXPECT_EQ(g_call.second, 0x1234u);
  EXPECT_EQ(sum.Status(), 0x41u) << "the record itself is not changed";

  // Equal years, and a zero on either side, must leave the bits as they were.
  struct {
    int sumYear, ownYear;
  } same[] = {{2023, 2023}, {0, 2022}, {2023, 0}};
  for (auto c : same) {
    sum.SetYear(c.ownYear);
    Derive(1, c.sumYear);
    EXPECT_EQ(g_call.bits, 0x41u) << c.sumYear << " " << c.ownYear;
  }
}

TEST_F(DeriveStatusTest, InputsComeFromBytesOnT1AndNibblesOnOtherPlans) {
  // On T1 the first code is the high byte and the second the low one. On T2 the nibbles A, 5, C, 3
  // from the top become a, c, d and b.
  sum.SetInputs(0xA5C3);  // byte 46 = 0xC3, byte 47 = 0xA5
  ctx.queueMode = 5;
  Derive(1);
  EXPECT_EQ(g_call.a, 0xA5);
  EXPECT_EQ(g_call.b, 0xC3);
  EXPECT_EQ(g_call.c, 0);
  EXPECT_EQ(g_call.d, 0);
  EXPECT_EQ(g_call.queue, 5);
  Derive(2);
  EXPECT_EQ(g_call.a, 0xA);
  EXPECT_EQ(g_call.b, 0x3);
  EXPECT_EQ(g_call.c, 0x5);
  EXPECT_EQ(g_call.d, 0xC);
  // These plans pass on just the outermost nibbles and leave the last two inputs 0.
  for (int plan : {3, 4}) {
    Derive(plan);
    EXPECT_EQ(g_call.a, 0xA);
    EXPECT_EQ(g_call.b, 0x3);
    EXPECT_EQ(g_call.c, 0);
    EXPECT_EQ(g_call.d, 0);
  }
}

TEST_F(DeriveStatusTest, WhichCodesEachPlanKeeps) {
  sum.SetKind(6);
  StatusCodes s = Derive(2);
  EXPECT_EQ((std::array{s.a, s.b, s.c, s.d}), (std::array{5, 6, 7, 8}));
  EXPECT_EQ(s.kind, 6u);
  // The fake still returns 7 and 8 here; DeriveStatus drops them because only T2 keeps the third
  // and fourth codes.
  s = Derive(3);
  EXPECT_EQ((std::array{s.a, s.b, s.c, s.d}), (std::array{5, 6, 0, 0}));
  // T1: the second code only for province code 1.
  sum.SetFlagFields(false, 0, false, 6);
  s = Derive(1);
  EXPECT_EQ((std::array{s.a, s.b, s.c, s.d}), (std::array{5, 0, 0, 0}));
  sum.SetFlagFields(false, 0, false, 1);
  s = Derive(1);
  EXPECT_EQ((std::array{s.a, s.b, s.c, s.d}), (std::array{5, 6, 0, 0}));
}

TEST_F(DeriveStatusTest, AdjustmentsTurn17And35Into47) {
  // These are the two codes an adjustment can replace. A bit pair acts only at the value 1 of its
  // two bits: 5 (binary 0101) changes both codes, while 3 and 12 have a pair fully set and change
  // nothing. In 0x104 the extra bit 8 is ignored and the 4 still acts on the second code.
  g_codes[0] = 17, g_codes[1] = 35;
  struct {
    uint32_t m;
    int a, b;
  } cases[] = {
      {0, 17, 35}, {1, 47, 35}, {3, 17, 35}, {4, 17, 47}, {5, 47, 47}, {12, 17, 35},
      {0x104, 17, 47},
  };
  for (auto c : cases) {
    sum.SetAdjust(c.m);
    StatusCodes s = Derive(2);
    EXPECT_EQ(s.a, c.a) << "m=" << c.m;
    EXPECT_EQ(s.b, c.b) << "m=" << c.m;
  }
  // The neighbouring codes 18 and 36 stay as they are, even with an adjustment that would change
  // both 17 and 35.
  g_codes[0] = 18, g_codes[1] = 36;
  sum.SetAdjust(5);
  StatusCodes s = Derive(2);
  EXPECT_EQ(s.a, 18);
  EXPECT_EQ(s.b, 36);
}

TEST_F(DeriveStatusTest, EfileMarkDependsOnTheOptionTheBitsAndTheListYear) {
  // Bits 6, 11, 25 and 31 give the mark whatever the list year. Bit 10 needs a year before 2010
  // and bit 30 one after it, so both are tried on each side of 2010 and at 2010 itself. Bit 7
  // stands for a bit that gives no mark.
  struct {
    bool option;
    int bit, listYear;
    char mark;
  } cases[] = {
      {true, 6, 2023, 'E'},  {true, 11, 2023, 'E'}, {true, 25, 2005, 'E'},
      {true, 31, 2010, 'E'}, {false, 6, 2023, ' '}, {true, 7, 2023, ' '},
      {true, 10, 2009, 'E'}, {true, 10, 2010, ' '}, {true, 10, 2011, ' '},
      {true, 30, 2010, ' '}, {true, 30, 2011, 'E'}, {true, 30, 2009, ' '},
  };
  for (auto c : cases) {
    ctx.efileOption = c.option;
    ctx.listYear = c.listYear;
    // A single bit per case, so the mark can't come from any other.
    sum.SetStatus(1u << c.bit);
    EXPECT_EQ(Derive(1).efileMark, c.mark)
        << "option " << c.option << " bit " << c.bit << " year " << c.listYear;
  }
}

TEST(StatusClassTest, StrongWeakAndPlainCodes) {
  for (int code : {4, 16, 34, 48, 56, 76}) EXPECT_EQ(StatusClass(code), 8) << code;
  for (int code : {10, 11, 13, 15, 31, 33, 55, 75, 91}) EXPECT_EQ(StatusClass(code), 4) << code;
  // Includes direct neighbours of listed codes, such as 3, 5 and 17, and a negative code.
  for (int code : {0, 1, 3, 5, 17, 47, 90, 100, -4}) EXPECT_EQ(StatusClass(code), 0) << code;
}

TEST(StatusStringIdTest, CodesMapToTheirStrings) {
  struct {
    // Takes both ends of the consecutive ranges, the codes with a string of their own, and codes
    // in the gaps such as 28, 45 and 63, which use 58500 + code.
    int code, id;
  } cases[] = {
      {1, 58501},  {9, 58509},  {10, 713},   {11, 714},   {12, 717},   {13, 715},
      {31, 715},   {14, 58510}, {27, 58523}, {28, 58528}, {30, 58530}, {32, 58524},
      {43, 58535}, {44, 58327}, {45, 58545}, {47, 58324}, {48, 58329}, {49, 58586},
      {50, 34782}, {62, 34794}, {63, 58563}, {70, 34800}, {82, 34812}, {90, 58581},
      {93, 58581}, {94, 58594}, {100, 58600},
  };
  for (auto c : cases) EXPECT_EQ(StatusStringId(c.code, 0, 1), c.id) << c.code;
}

TEST(StatusStringIdTest, CodeZeroFollowsThePlanAndTheVariant) {
  // The index is the variant; 0 and 11 lie just outside the ten variants that have a string of
  // their own.
  const int t1[] = {58500, 417, 415, 416, 418, 431, 432, 435, 433, 434, 436, 58500};
  for (int v = 0; v <= 11; ++v) EXPECT_EQ(StatusStringId(0, v, 1), t1[v]) << v;
  struct {
    int plan, variant, id;
  } cases[] = {
      {2, 9, 434},    {2, 10, 436},   {2, 12, 1051},  {2, 11, 58500}, {4, 9, 434},
      {4, 12, 1051},  {3, 10, 436},   {3, 11, 434},   {3, 12, 1050},  {3, 9, 58500},
      {2, 16 + 9, 58500},  // variants above 15 count as 0
  };
  for (auto c : cases)
    EXPECT_EQ(StatusStringId(0, c.variant, c.plan), c.id) << c.plan << "/" << c.variant;
}

TEST(StatusTextTest, PaddedCutOrWholeAndAFallbackWhenMissing) {
  // The second string ends in a single byte above 127, so its length is 8 and the padding to 50 is
  // 42.
  std::map<std::pair<int, char>, std::string> table = {
      {{58501, 'E'}, "Started"},
      {{58501, 'F'}, "Commenc\xE9"},
      {{713, 'E'}, std::string(60, 'L')},
  };
  StringLookup strings = [&](int id, char lang) -> std::optional<std::string> {
    auto it = table.find({id, lang});
    if (it == table.end()) return std::nullopt;
    return it->second;
  };
  EXPECT_EQ(StatusText(1, 0, 50, 1, 'E', strings), "Started" + std::string(43, ' '));
  EXPECT_EQ(StatusText(1, 0, 50, 1, 'F', strings), "Commenc\xE9" + std::string(42, ' '));
  EXPECT_EQ(StatusText(1, 0, 0, 1, 'E', strings), "Started");
  // The 60 letters are cut to the width.
  EXPECT_EQ(StatusText(10, 0, 50, 1, 'E', strings), std::string(50, 'L'));
  std::string missing = StatusText(77, 0, 50, 1, 'E', strings);
  EXPECT_EQ(missing, " Status 77" + std::string(40, ' '));
  EXPECT_EQ(StatusText(77, 0, 0, 1, 'E', strings), " Status 77");
  // A null lookup must not be called; the text falls back to the code's number.
  EXPECT_EQ(StatusText(3, 0, 50, 1, 'E', nullptr).substr(0, 10), " Status 3 ");
}

}  // namespace
}  // namespace kx::clist
