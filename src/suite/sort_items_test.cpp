/*
 * These tests check the order, the text storage and the rank walks of SortItems through its public
 * methods. Most compare the whole order as a list of positions, which Positions() reads after
 * Size() has made any pending order. The last test sets items aside and takes them back at random,
 * and compares ranks and walks with a plainly sorted model.
 */
#include "sort_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "fold.h"

namespace kx {
namespace {

// The places' positions in order.
std::vector<int32_t> Positions(SortItems& s) {
  std::vector<int32_t> out;
  // Size() brings the order up to date first; Pos() alone would read the old one.
  for (size_t i = 0; i < s.Size(); ++i) out.push_back(s.Pos(i));
  return out;
}

TEST(SortItems, OrderByFoldedTextThenClientAndALaterItemReplacesAnEarlierOne) {
  SortItems s;
  s.Add(1, 50, "beta");
  s.Add(2, 40, "B\xC9TA  ");  // folds to "BETA", ties by client number
  s.Add(3, 10, "alpha");
  s.Add(4, 20, "alphabet and more");  // longer than the 8 bytes compared at once
  s.Add(5, 30, "alphabet and less");
  s.Add(6, 60, "");
  // The empty text comes first, then ALPHA before the longer texts it begins. Those two share
  // their first 8 bytes, so their tails decide, and the BETA pair goes by client, 40 before 50.
  EXPECT_EQ(Positions(s), (std::vector<int32_t>{6, 3, 5, 4, 2, 1}));
  EXPECT_EQ(s.Text(4), "BETA");
  s.Add(6, 60, "zeta");  // after the order was made: replaces position 6's item
  s.Add(3, 10, "omega");
  EXPECT_EQ(Positions(s), (std::vector<int32_t>{5, 4, 2, 1, 3, 6}));
  EXPECT_EQ(s.Of(3), 4u);
  EXPECT_EQ(s.Of(7), SortItems::npos);
  // Client 45 falls between the two BETA items, 40 at place 2 and 50 at place 3.
  EXPECT_EQ(s.LowerBound(FoldKey("beta"), 45), 3u);
  EXPECT_EQ(s.LowerBound(FoldKey("a"), 0), 0u);
  // Past every item the result is Size(), not npos.
  EXPECT_EQ(s.LowerBound(FoldKey("zz"), 0), 6u);
  s.Clear();
  EXPECT_EQ(s.Size(), 0u);
  EXPECT_EQ(s.AtRank(0), SortItems::npos);
}

// Texts fill blocks one after the other; one longer than a block has its own.
TEST(SortItems, TextsOverManyBlocksAndLongerThanABlockReadBackWhole) {
  SortItems s;
  const std::string huge(3 << 20, 'M');
  const int32_t n = 120000;  // about 2.5 MB of texts
  for (int32_t p = 1; p <= n; ++p) {
    s.Add(p, p, "client " + std::to_string(p % 1000) + " of the practice");
    if (p == n / 2) {
      // The long text takes the next position, so positions still ascend and none is used twice.
      ++p;
      s.Add(p, p, huge + "a");
    }
  }
  s.Add(n + 1, 0, "");
  ASSERT_EQ(s.Size(), size_t(n + 1));
  EXPECT_EQ(s.Pos(0), n + 1);  // the empty text first
  const size_t at = s.Of(n / 2 + 1);
  ASSERT_NE(at, SortItems::npos);
  EXPECT_EQ(s.Text(at), huge + "A");
  for (size_t i = 1; i + 1 < s.Size(); ++i) {
    // Places start at 1 here because the empty text at place 0 has no client text to compare.
    ASSERT_LE(s.Text(i), s.Text(i + 1)) << i;
    if (i == at) continue;
    EXPECT_EQ(s.Text(i), FoldKey("client " + std::to_string(s.Pos(i) % 1000) + " of the practice"));
  }
}

TEST(SortItems, ARenumberedItemMovesAmongItsEquals) {
  SortItems s;
  for (int32_t p = 1; p <= 4; ++p) s.Add(p, p * 10, "same");
  s.SetClient(s.Of(1), 35);
  // The clients are now 35, 20, 30 and 40 for positions 1 to 4, so position 1 moves between 3 and
  // 4.
  EXPECT_EQ(Positions(s), (std::vector<int32_t>{2, 3, 1, 4}));
  s.SetClient(s.Of(4), 5);
  EXPECT_EQ(Positions(s), (std::vector<int32_t>{4, 2, 3, 1}));
  EXPECT_EQ(s.Client(0), 5);
}

TEST(SortItems, MatchSetsAsideTheItemsOfMissingRecordsAndTakesTheNewClientNumbers) {
  SortItems s;
  for (int32_t p = 1; p <= 5; ++p) s.Add(p, p, "x");
  s.SetInUse(s.Of(2), false);
  // Records now: 2 is back, 3 went, 5 is client 0 (first among equals), 6 has no item.
  const std::vector<std::pair<int32_t, int32_t>> records{{1, 1}, {2, 2}, {4, 4}, {5, 0}, {6, 6}};
  size_t at = 0;
  // The walk ends with the item of position 5, so the record of position 6 is never asked for.
  s.Match([&](int32_t* pos, int32_t* client) {
    if (at == records.size()) return false;
    std::tie(*pos, *client) = records[at++];
    return true;
  });
  // The item of position 3 is set aside but keeps its client number and its place; only the count
  // in use drops to 4.
  EXPECT_EQ(Positions(s), (std::vector<int32_t>{5, 1, 2, 3, 4}));
  EXPECT_EQ(s.InUse(), 4);
  EXPECT_FALSE(s.InUse(s.Of(3)));
  EXPECT_TRUE(s.InUse(s.Of(2)));
}

// Ranks and walks against a model, with items set aside and taken back at random.
TEST(SortItems, RanksAndWalksCountOnlyTheItemsInUse) {
  // The fixed seed gives the same random numbers in each run, so a failure can be repeated.
  std::mt19937 rng(7);
  // The literals are split after \xE9 because the letters that follow, "bec" and "a", would be
  // read as more hex digits.
  const char* const words[] = {"Laval", "laval", "Qu\xE9" "bec", "Quebec city", "", "Montr\xE9" "al"};
  SortItems s;
  std::map<int32_t, std::tuple<std::string, int32_t>> model;  // pos -> (folded, client)
  std::vector<int32_t> clients(300);  // client numbers are unique
  for (size_t i = 0; i < clients.size(); ++i) clients[i] = int32_t(i * 3 + 1);
  std::shuffle(clients.begin(), clients.end(), rng);
  for (int32_t pos = 1; pos <= 300; ++pos) {
    int32_t client = clients[size_t(pos - 1)];
    const char* w = words[rng() % std::size(words)];
    s.Add(pos, client, w);
    model[pos] = {FoldKey(w), client};
  }
  // One more than the items, since positions start at 1 and index this directly.
  std::vector<bool> inUse(301, true);
  for (int round = 0; round < 6; ++round) {
    for (int k = 0; k < 40; ++k) {
      int32_t pos = int32_t(1 + rng() % 300);
      // About one pick in three sets the item aside; the rest take it back or leave it in use. The
      // states carry over from round to round.
      inUse[pos] = rng() % 3 != 0;
      s.SetInUse(s.Of(pos), inUse[pos]);
    }
    std::vector<std::tuple<std::string, int32_t, int32_t>> order;  // in use only
    for (auto& [pos, v] : model)
      if (inUse[pos]) order.emplace_back(std::get<0>(v), std::get<1>(v), pos);
    // Tuples compare by folded text, then client; as client numbers are unique, the position never
    // decides.
    std::sort(order.begin(), order.end());
    ASSERT_EQ(s.InUse(), int64_t(order.size()));
    for (size_t r = 0; r < order.size(); ++r) {
      size_t place = s.AtRank(int64_t(r));
      ASSERT_NE(place, SortItems::npos);
      EXPECT_EQ(s.Pos(place), std::get<2>(order[r]));
      EXPECT_EQ(s.Rank(place), int64_t(r));
      EXPECT_EQ(s.NextInUse(place), place);
      size_t next = r + 1 < order.size() ? s.AtRank(int64_t(r + 1)) : SortItems::npos;
      // For the last place this passes Size(), which Rank accepts, and the answer must be npos.
      EXPECT_EQ(s.NextInUse(place + 1), next);
      if (r > 0) {
        EXPECT_EQ(s.PrevInUse(place - 1), s.AtRank(int64_t(r - 1)));
      }
    }
    EXPECT_EQ(s.AtRank(int64_t(order.size())), SortItems::npos);
    if (!order.empty()) {
      EXPECT_EQ(s.PrevInUse(s.AtRank(0)), s.AtRank(0));
      // If the first item in use is not at place 0, only items set aside come before it, so
      // walking back finds none.
      if (s.AtRank(0) > 0) {
        EXPECT_EQ(s.PrevInUse(s.AtRank(0) - 1), SortItems::npos);
      }
    }
  }
}

}  // namespace
}  // namespace kx
