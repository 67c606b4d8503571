// SortItems: the items of a column sort, held in memory. Each item names a record by its
// physical position and holds the record's client number and a folded text (fold.h); the
// items are kept in the order of text, then client number, with exact ranks. The texts lie
// one after the other in blocks of a megabyte, so a million short items take some tens of
// megabytes, and the store grows without copying what it holds.
// An item can be set aside while its record is missing and taken back when it is there
// again; ranks, and the walks from place to place, count only the items in use.
// Places are 0 .. Size() - 1 in order; they hold while no item is added and no client number
// changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rank_ladder.h"

namespace kx {

class SortItems {
 public:
  static constexpr size_t npos = size_t(-1);

  void Reserve(size_t items);
  // Adds an item in use; `text` is folded here. A later item of the same position replaces
  // an earlier one. The order is made when it is next asked for.
  void Add(int32_t pos, int32_t client, std::string_view text);
  void Clear();

  size_t Size();
  int64_t InUse();  // the items in use
  int32_t Pos(size_t i) const { return At(i).pos; }
  int32_t Client(size_t i) const { return At(i).client; }
  std::string_view Text(size_t i) const { return TextOf(At(i)); }
  bool InUse(size_t i) const { return !At(i).aside; }

  // The first place at or after the folded text and client number in the order.
  size_t LowerBound(std::string_view folded, int32_t client);
  // The place of a position's item; npos when it has none.
  size_t Of(int32_t pos);
  // The items in use before place i (i up to Size()), and the place of the item in use of a
  // rank (npos when there is none).
  int64_t Rank(size_t i);
  size_t AtRank(int64_t rank);
  // The first item in use at or after place i, and the last one at or before it; npos when
  // none.
  size_t NextInUse(size_t i);
  size_t PrevInUse(size_t i);

  void SetInUse(size_t i, bool inUse);
  // A new client number for the item at place i: it moves among its equals.
  void SetClient(size_t i, int32_t client);
  // Matches the items with the records there now, which `next` gives in ascending position
  // order (false after the last): an item whose record is missing is set aside, the others
  // are in use with their record's client number.
  void Match(const std::function<bool(int32_t* pos, int32_t* client)>& next);

 private:
  struct Item {
    uint64_t prefix;  // the first 8 bytes of the text, big-endian, zero-padded
    uint32_t offset;  // of the text in the arena
    uint32_t length : 31;
    uint32_t aside : 1;
    int32_t client;
    int32_t pos;
  };
  struct View {
    uint64_t prefix;
    std::string_view text;
    int32_t client;
  };
  const Item& At(size_t place) const { return items_[order_[place]]; }
  Item& At(size_t place) { return items_[order_[place]]; }
  static uint64_t PrefixOf(std::string_view text);
  static bool Less(const View& a, const View& b);
  View ViewOf(const Item& item) const { return {item.prefix, TextOf(item), item.client}; }
  std::string_view TextOf(const Item& item) const {
    if (item.length == 0) return {};
    return std::string_view(blocks_[item.offset >> kBlockBits].get() + (item.offset & kInBlock),
                            item.length);
  }
  void SortByText();
  void Order();  // makes the order and the ranks when out of date

  std::vector<Item> items_;  // by position once in order
  // The texts: an item's offset holds its block above kBlockBits and its place in the block
  // below them. A text longer than a block has a block of its own.
  static constexpr uint32_t kBlockBits = 20, kBlockSize = 1u << kBlockBits,
                            kInBlock = kBlockSize - 1, kMaxBlocks = 1u << (32 - kBlockBits);
  std::vector<std::unique_ptr<char[]>> blocks_;
  uint32_t blockUsed_ = kBlockSize;  // bytes taken in the last block
  std::string folded_;               // the text being added
  std::vector<uint32_t> order_;    // place -> item
  std::vector<uint32_t> placeOf_;  // item -> place
  Fenwick ranks_;                  // by place: 1 per item in use
  bool ordered_ = true;
  bool byPos_ = true;  // the items are in ascending position order
};

}  // namespace kx
