/*
 * Finds ranks by keeping the rung starts in a sorted vector and their sizes in a Fenwick tree. A
 * key is placed by binary search over the starts, a rank by descent through the tree. The starts,
 * the counts and the tree share one index, so each change must touch them together. The byte form
 * holds only starts and counts; decoding builds the tree again.
 */
#include "rank_ladder.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace kx {

// Builds the tree in one pass by handing each finished sum on to its parent: counts {3, 0, 4} give
// the tree {3, 3, 4}, a total of 7 and a top_ of 2.
void Fenwick::Assign(const std::vector<int64_t>& counts) {
  tree_ = counts;
  total_ = 0;
  for (size_t i = 0; i < tree_.size(); ++i) {
    total_ += counts[i];
    size_t parent = i | (i + 1);
    if (parent < tree_.size()) tree_[parent] += tree_[i];
  }
  top_ = 1;
  while (top_ * 2 <= tree_.size()) top_ *= 2;
  if (tree_.empty()) top_ = 0;
}

void Fenwick::Add(size_t i, int64_t delta) {
  total_ += delta;
  for (; i < tree_.size(); i |= i + 1) tree_[i] += delta;
}

int64_t Fenwick::Prefix(size_t i) const {
  int64_t sum = 0;
  // Each step clears the lowest set bit of i: for i = 3 above, tree_[2] = 4 and tree_[1] = 3 add
  // up to 7.
  for (; i > 0; i &= i - 1) sum += tree_[i - 1];
  return sum;
}

size_t Fenwick::Find(int64_t rank) const {
  // Descend: the largest pos with Prefix(pos) <= rank.
  size_t pos = 0;
  for (size_t step = top_; step > 0; step >>= 1) {
    // The <= also passes over entries with count 0. In the tree {3, 3, 4}, rank 3 takes the step
    // of 2, leaving rank 0, then refuses the step of 1 because 4 > 0, so the result is 2.
    size_t next = pos + step;
    if (next <= tree_.size() && tree_[next - 1] <= rank) {
      pos = next;
      rank -= tree_[next - 1];
    }
  }
  return pos;
}

void RankLadder::Assign(std::vector<OrderKey> starts, const std::vector<int64_t>& counts) {
  assert(starts.size() == counts.size());
  starts_ = std::move(starts);
  counts_ = counts;
  tree_.Assign(counts_);
}

void RankLadder::Clear() {
  starts_.clear();
  counts_.clear();
  tree_.Assign({});
}

// The last start at or below the key names its rung; a key below every start falls into rung 0.
size_t RankLadder::RungOf(const OrderKey& key) const {
  auto it = std::upper_bound(starts_.begin(), starts_.end(), key);
  return it == starts_.begin() ? 0 : size_t(it - starts_.begin()) - 1;
}

void RankLadder::Add(size_t r, int64_t delta) {
  counts_[r] += delta;
  tree_.Add(r, delta);
}

std::pair<size_t, int64_t> RankLadder::Locate(int64_t rank) const {
  size_t r = tree_.Find(rank);
  // A rank of Total() or more makes Find return the number of rungs, so it is put in the last one.
  // The ladder must be built, as an empty one has no last rung.
  if (r >= starts_.size()) r = starts_.size() - 1;
  return {r, rank - tree_.Prefix(r)};
}

void RankLadder::Split(size_t r, std::vector<OrderKey> starts,
                       const std::vector<int64_t>& counts) {
  assert(!starts.empty() && starts.size() == counts.size());
  // Rung r keeps its start and takes the first count; only the later rungs are inserted.
  counts_[r] = counts[0];
  counts_.insert(counts_.begin() + ptrdiff_t(r) + 1, counts.begin() + 1, counts.end());
  starts_.insert(starts_.begin() + ptrdiff_t(r) + 1, std::make_move_iterator(starts.begin() + 1),
                 std::make_move_iterator(starts.end()));
  // The insertion moves the indexes of all later rungs, so the tree is built anew rather than
  // adjusted.
  tree_.Assign(counts_);
}

namespace {

constexpr char kMagic[4] = {'K', 'X', 'L', '1'};

// One rung: num (8 bytes), client (4), count (8), text length (2), text; little-endian.
constexpr size_t kRungHead = 22;

void PutLE(std::string* out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(char(uint8_t(v >> (8 * i))));
}

uint64_t GetLE(const char* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint64_t(uint8_t(p[i])) << (8 * i);
  return v;
}

}  // namespace

std::string RankLadder::Encode() const {
  std::string out(kMagic, sizeof kMagic);
  PutLE(&out, starts_.size(), 8);
  for (size_t r = 0; r < starts_.size(); ++r) {
    const OrderKey& k = starts_[r];
    size_t n = std::min<size_t>(k.text.size(), 0xFFFF);
    PutLE(&out, uint64_t(k.num), 8);
    PutLE(&out, uint32_t(k.client), 4);
    PutLE(&out, uint64_t(counts_[r]), 8);
    PutLE(&out, n, 2);
    out.append(k.text, 0, n);
  }
  return out;
}

bool RankLadder::Decode(std::string_view bytes) {
  Clear();
  if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return false;
  const char* p = bytes.data() + sizeof kMagic + 8;
  const char* end = bytes.data() + bytes.size();
  uint64_t rungs = GetLE(bytes.data() + sizeof kMagic, 8);
  // Checked before the reserve calls, so a damaged number cannot ask for more rungs than the bytes
  // could hold. Zero is refused too: the bytes of an empty ladder do not decode.
  if (rungs == 0 || rungs > uint64_t(end - p) / kRungHead) return false;
  std::vector<OrderKey> starts;
  std::vector<int64_t> counts;
  starts.reserve(size_t(rungs));
  counts.reserve(size_t(rungs));
  for (uint64_t r = 0; r < rungs; ++r) {
    // Needed for each rung, since the texts use up bytes that the first check counted as heads.
    if (size_t(end - p) < kRungHead) return false;
    int64_t count = int64_t(GetLE(p + 12, 8));
    size_t n = size_t(GetLE(p + 20, 2));
    if (count < 0 || size_t(end - p - kRungHead) < n) return false;
    starts.push_back(OrderKey{int64_t(GetLE(p, 8)), std::string(p + kRungHead, n),
                              int32_t(uint32_t(GetLE(p + 8, 4)))});
    counts.push_back(count);
    p += kRungHead + n;
    // Equal starts are refused as well, because RungOf relies on a strict order.
    if (r > 0 && !(starts[r - 1] < starts[r])) return false;
  }
  if (p != end) return false;
  // The members are filled only here, so every earlier return leaves the ladder as empty as Clear
  // made it.
  Assign(std::move(starts), counts);
  return true;
}

}  // namespace kx
