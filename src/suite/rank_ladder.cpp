#include "rank_ladder.h"

#include <algorithm>
#include <cassert>

namespace kx {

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
  for (; i > 0; i &= i - 1) sum += tree_[i - 1];
  return sum;
}

size_t Fenwick::Find(int64_t rank) const {
  // Descend: the largest pos with Prefix(pos) <= rank.
  size_t pos = 0;
  for (size_t step = top_; step > 0; step >>= 1) {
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
  if (r >= starts_.size()) r = starts_.size() - 1;
  return {r, rank - tree_.Prefix(r)};
}

void RankLadder::Split(size_t r, std::vector<OrderKey> starts,
                       const std::vector<int64_t>& counts) {
  assert(!starts.empty() && starts.size() == counts.size());
  counts_[r] = counts[0];
  counts_.insert(counts_.begin() + ptrdiff_t(r) + 1, counts.begin() + 1, counts.end());
  starts_.insert(starts_.begin() + ptrdiff_t(r) + 1, std::make_move_iterator(starts.begin() + 1),
                 std::make_move_iterator(starts.end()));
  tree_.Assign(counts_);
}

}  // namespace kx
