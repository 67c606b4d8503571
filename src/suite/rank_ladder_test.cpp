/*
 * Checks the tree against plain sums over random counts, then the ladder's search, split and
 * update on a small example worked by hand, and last the byte form, whole and damaged. The random
 * generator has a fixed seed, so a failure repeats.
 */
#include "rank_ladder.h"

#include <gtest/gtest.h>

#include <random>

namespace kx {
namespace {

OrderKey Num(int64_t n, int32_t client = 0) { return OrderKey{n, "", client}; }

TEST(FenwickTest, FindSkipsEmptyEntriesAndMatchesPrefixSums) {
  std::mt19937 rng(1);
  for (size_t size : {1u, 2u, 7u, 64u, 100u}) {
    std::vector<int64_t> counts(size);
    for (auto& c : counts) c = rng() % 3;  // many zeros
    Fenwick f;
    f.Assign(counts);
    for (int step = 0; step < 50; ++step) {
      size_t i = rng() % size;
      // Takes one away only from a count above zero, as Find needs counts that are not negative.
      int64_t d = counts[i] > 0 && rng() % 2 ? -1 : 1;
      counts[i] += d;
      f.Add(i, d);
      int64_t sum = 0;
      for (size_t j = 0; j < size; ++j) {
        ASSERT_EQ(f.Prefix(j), sum) << size << " " << j;
        // Tries every rank inside entry j; an entry with count 0 has none, so Find must never
        // return it.
        for (int64_t k = 0; k < counts[j]; ++k) ASSERT_EQ(f.Find(sum + k), j) << size;
        sum += counts[j];
      }
      ASSERT_EQ(f.Total(), sum);
    }
  }
}

TEST(RankLadderTest, RungsAreFoundByTheirStartsAndSplitInPlace) {
  RankLadder l;
  // The first start is the lowest number, so no key with a default text and client number lies
  // below rung 0.
  l.Assign({Num(INT64_MIN), Num(10), Num(20, 5)}, {3, 0, 4});
  EXPECT_EQ(l.RungOf(Num(-5)), 0u);
  EXPECT_EQ(l.RungOf(Num(10)), 1u);
  EXPECT_EQ(l.RungOf(Num(20, 4)), 1u);  // ties broken by client number
  EXPECT_EQ(l.RungOf(Num(20, 5)), 2u);
  EXPECT_EQ(l.Locate(3), (std::pair<size_t, int64_t>{2, 0}));  // the empty rung is skipped
  // The counts are now {3, 0, 1, 2, 1}. Four keys lie before rung 3, so rank 5 is place 1 inside
  // it.
  l.Split(2, {Num(20, 5), Num(30), Num(40)}, {1, 2, 1});
  EXPECT_EQ(l.Rungs(), 5u);
  EXPECT_EQ(l.Total(), 7);
  EXPECT_EQ(l.Before(4), 6);
  EXPECT_EQ(l.Locate(5), (std::pair<size_t, int64_t>{3, 1}));
  EXPECT_EQ(l.RungOf(Num(35)), 3u);
  // With two keys added, the counts are {3, 2, 1, 2, 1}: rank 3 moves from rung 2 to rung 1.
  l.Add(1, 2);
  EXPECT_EQ(l.Locate(3), (std::pair<size_t, int64_t>{1, 0}));
  EXPECT_EQ(l.Before(2), 5);
}

TEST(RankLadderTest, EncodedRungsComeBackAndDamagedBytesAreRefused) {
  RankLadder l;
  // The third text has a zero byte inside, which survives because the length is stored and no
  // terminator is looked for.
  l.Assign({OrderKey{0, "", INT32_MIN}, OrderKey{0, "ab", 7}, OrderKey{0, std::string("c\0d", 3), 2}},
           {5, 0, 9});
  std::string bytes = l.Encode();
  RankLadder back;
  ASSERT_TRUE(back.Decode(bytes));
  ASSERT_EQ(back.Rungs(), 3u);
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(back.Start(r), l.Start(r));
    EXPECT_EQ(back.Count(r), l.Count(r));
  }
  EXPECT_EQ(back.Total(), 14);

  std::string unordered = bytes;
  unordered[bytes.find("ab")] = 'z';  // the second start now after the third
  std::string negative = bytes;
  // The header takes 12 bytes and the rung's num and client another 12; byte 7 of the count then
  // holds its sign bit.
  negative[12 + 12 + 7] = char(0x80);  // the first rung's count, top byte
  const std::string damaged[] = {"", bytes.substr(0, 11), bytes.substr(0, bytes.size() - 1),
                                 bytes + "x", "KXL2" + bytes.substr(4), unordered, negative};
  for (const std::string& d : damaged) {
    // Starts from a filled ladder, so that the check below shows Decode emptied it.
    RankLadder t = l;
    EXPECT_FALSE(t.Decode(d)) << d.size();
    EXPECT_FALSE(t.Built());
  }
}

}  // namespace
}  // namespace kx
