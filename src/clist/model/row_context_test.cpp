#include "row_context.h"

#include <gtest/gtest.h>

#include "suite/users.h"

namespace kx::clist {
namespace {

TEST(RowContextTest, TheOpenListsSettingsReachTheRows) {
  Settings s;
  s.plan = 2;
  s.year = 2023;
  s.language = 'F';
  s.efileOptions = 0x81;
  s.sixDigitUserIds = true;
  RowContext ctx = RowContextFor(s, 5);
  EXPECT_EQ(ctx.plan, 2);
  EXPECT_EQ(ctx.listYear, 2023);
  EXPECT_EQ(ctx.lang, 'F');
  EXPECT_TRUE(ctx.efileOption);
  EXPECT_EQ(ctx.queueMode, 5);
  EXPECT_TRUE(ctx.edition8);
  ASSERT_TRUE(ctx.strings);
  EXPECT_EQ(ctx.strings(58501, 'F'), "Commenc\xE9");

  // A whole row through the suite's own services: its status text and preparer.
  SumRec_t sum;
  sum.SetYear(2023);
  sum.Set(SumRec_t::kUser, "00RS");  // base 36: 999
  sum.Set(SumRec_t::kName, "Gagnon Lt\xE9" "e");
  KxDbRec_t db;
  CLstRec r = BuildLstRec(ctx, &sum, 2023, db, 7);
  EXPECT_EQ(r.Get(CLstRec::kPreparer), *UserId_4char_to_6digit("00RS"));
  // An untouched return: code 0, whose text is the plan's "not started".
  std::string notStarted = *ctx.strings(StatusStringId(0, 0, 2), 'F');
  notStarted.resize(50, ' ');
  EXPECT_EQ(r.Get(CLstRec::kStatus1), notStarted);
  EXPECT_EQ(r.Byte(CLstRec::kNotStarted), 1);

  s.language = 'E';
  s.efileOptions = 0x80;
  ctx = RowContextFor(s, 0);
  EXPECT_EQ(ctx.lang, 'E');
  EXPECT_FALSE(ctx.efileOption);
}

}  // namespace
}  // namespace kx::clist
