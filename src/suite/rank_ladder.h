// RankLadder: exact ranks in a sorted set too large to count, in O(log n).
// The key order is cut into rungs of consecutive keys; a rung is named by its first key and
// its size is held in a Fenwick tree. The rank of a key is the size of the rungs before its
// rung plus its place inside the rung (which the owner counts in storage, bounded by the rung
// size). The ladder holds no keys of its own beyond the rung starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx {

// A key value with its tie-breaker, in key order: numeric keys use `num`, text keys `text`
// (the unused one stays at its default), then the client number.
struct OrderKey {
  int64_t num = 0;
  std::string text;
  int32_t client = 0;
  friend bool operator<(const OrderKey& a, const OrderKey& b) {
    if (a.num != b.num) return a.num < b.num;
    if (int c = a.text.compare(b.text); c != 0) return c < 0;
    return a.client < b.client;
  }
  friend bool operator==(const OrderKey& a, const OrderKey& b) {
    return a.num == b.num && a.client == b.client && a.text == b.text;
  }
};

// Prefix sums of counts with O(log n) update and search.
class Fenwick {
 public:
  void Assign(const std::vector<int64_t>& counts);
  size_t size() const { return tree_.size(); }
  void Add(size_t i, int64_t delta);
  int64_t Prefix(size_t i) const;  // sum of counts [0, i)
  int64_t Total() const { return total_; }
  // The index i with Prefix(i) <= rank < Prefix(i + 1), for 0 <= rank < Total().
  size_t Find(int64_t rank) const;

 private:
  std::vector<int64_t> tree_;
  int64_t total_ = 0;
  size_t top_ = 0;  // highest power of two <= size
};

class RankLadder {
 public:
  // Rung r covers the keys from starts[r] (inclusive) to starts[r + 1]; starts[0] must be at
  // or below every key the set can hold. `starts` is ascending, counts are the rung sizes.
  void Assign(std::vector<OrderKey> starts, const std::vector<int64_t>& counts);
  void Clear();
  bool Built() const { return !starts_.empty(); }

  size_t Rungs() const { return starts_.size(); }
  const OrderKey& Start(size_t r) const { return starts_[r]; }
  int64_t Count(size_t r) const { return counts_[r]; }
  int64_t Before(size_t r) const { return tree_.Prefix(r); }
  int64_t Total() const { return tree_.Total(); }

  // The rung that holds `key`.
  size_t RungOf(const OrderKey& key) const;
  // A key joined (+1) or left (-1) rung r.
  void Add(size_t r, int64_t delta);
  // The rung of the key of a rank (0 <= rank < Total()) and the rank inside that rung.
  std::pair<size_t, int64_t> Locate(int64_t rank) const;
  // Replaces rung r by rungs starting at starts[0] == Start(r), starts[1], ... with counts
  // that sum to Count(r).
  void Split(size_t r, std::vector<OrderKey> starts, const std::vector<int64_t>& counts);

  // The rungs as bytes, to keep with the data they count, and back. Decode takes only a
  // well-formed text (ascending starts, counts not negative) and is false for anything else,
  // leaving the ladder empty.
  std::string Encode() const;
  bool Decode(std::string_view bytes);

 private:
  std::vector<OrderKey> starts_;
  std::vector<int64_t> counts_;
  Fenwick tree_;
};

}  // namespace kx
