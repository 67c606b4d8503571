/*
 * Texts are folded and copied into blocks as they are added, while sorting is put off: Add only
 * marks the order as out of date. Order() then brings items_ into position order, sorts the places
 * by text and client, and builds placeOf_ and the ranks. The lookups, rank walks and changes call
 * it first, directly or through Rank, but Pos, Client and Text read order_ as it stands. After an
 * Add or a moved client number, call something like Size() before using places again.
 */
#include "sort_items.h"

#include <algorithm>
#include <cstring>

#include "fold.h"

namespace kx {

uint64_t SortItems::PrefixOf(std::string_view text) {
  uint64_t p = 0;
  // The first byte lands highest, so comparing integers compares bytes: "AB" becomes 0x4142
  // followed by six zero bytes. The cast to uint8_t keeps bytes above 0x7F from sign-extending
  // over the others.
  for (size_t i = 0; i < 8; ++i) p = (p << 8) | (i < text.size() ? uint8_t(text[i]) : 0);
  return p;
}

// Texts in byte order (a shorter text before the longer one it begins), then client numbers.
// Folded texts hold no zero byte, so equal prefixes of texts of at most 8 bytes are equal texts.
inline bool SortItems::Less(const View& a, const View& b) {
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  const size_t na = a.text.size(), nb = b.text.size();
  if (na > 8 || nb > 8) {
    // The first 8 bytes are known to be equal here, so only the tails are compared, and a tail
    // that runs out first sorts first.
    const size_t ta = na > 8 ? na - 8 : 0, tb = nb > 8 ? nb - 8 : 0;
    if (int c = std::memcmp(a.text.data() + (na - ta), b.text.data() + (nb - tb), std::min(ta, tb)))
      return c < 0;
    if (ta != tb) return ta < tb;
  }
  return a.client < b.client;
}

void SortItems::Reserve(size_t items) { items_.reserve(items); }

void SortItems::Add(int32_t pos, int32_t client, std::string_view text) {
  // An equal position counts as out of order too, so that Order() goes through the pass that drops
  // replaced items.
  if (!items_.empty() && items_.back().pos >= pos) byPos_ = false;
  folded_.clear();
  AppendFoldKey(text, &folded_);
  // Item keeps the length in 31 bits, hence the cap.
  uint32_t length = uint32_t(std::min<size_t>(folded_.size(), INT32_MAX));
  // A text never spans two blocks: when it does not fit, the rest of the last block stays unused.
  // With no block yet, blockUsed_ is kBlockSize, so the first text that is not empty opens one.
  if (length > kBlockSize - blockUsed_) {
    if (blocks_.size() == kMaxBlocks) {
      length = 0;  // beyond 4 GB of texts: left empty
    } else {
      blocks_.push_back(std::make_unique<char[]>(std::max(length, kBlockSize)));
      blockUsed_ = 0;
    }
  }
  uint32_t offset = 0;
  if (length > 0) {
    offset = (uint32_t(blocks_.size() - 1) << kBlockBits) | blockUsed_;
    std::memcpy(blocks_.back().get() + blockUsed_, folded_.data(), length);
    // After a text longer than a block the value stops at kBlockSize, which marks that block as
    // full and keeps the subtraction above from wrapping.
    blockUsed_ = std::min(blockUsed_ + length, kBlockSize);
  }
  Item item{0, offset, length, 0, client, pos};
  item.prefix = PrefixOf(TextOf(item));
  items_.push_back(item);
  ordered_ = false;
}

void SortItems::Clear() {
  items_.clear();
  blocks_.clear();
  blockUsed_ = kBlockSize;
  order_.clear();
  placeOf_.clear();
  ranks_.Assign({});
  ordered_ = byPos_ = true;
}

// First by the texts' first 8 bytes and the client numbers, comparing integers only; then
// each run of equal first bytes whose texts go on and differ is put in its full order.
void SortItems::SortByText() {
  const size_t n = items_.size();
  struct Key {
    uint64_t prefix;
    uint64_t clientAndItem;  // the client number, made unsigned, above the item's index
  };
  std::vector<Key> keys(n);
  for (size_t i = 0; i < n; ++i)
    keys[i] = {items_[i].prefix, (uint64_t(uint32_t(items_[i].client) ^ 0x80000000u) << 32) | i};
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    return a.prefix != b.prefix ? a.prefix < b.prefix : a.clientAndItem < b.clientAndItem;
  });
  order_.resize(n);
  // The cast keeps the low 32 bits, the item's index.
  for (size_t k = 0; k < n; ++k) order_[k] = uint32_t(keys[k].clientAndItem);
  std::vector<Key>().swap(keys);
  auto less = [this](uint32_t a, uint32_t b) {
    return Less(ViewOf(items_[a]), ViewOf(items_[b]));
  };
  for (size_t b = 0; b < n;) {
    size_t e = b + 1;
    bool differ = false;
    // If all texts of the run are the same, it already stands in client order and needs no second
    // sort.
    for (; e < n && At(e).prefix == At(b).prefix; ++e) differ = differ || Text(e) != Text(b);
    if (differ) std::sort(order_.begin() + ptrdiff_t(b), order_.begin() + ptrdiff_t(e), less);
    b = e;
  }
}

void SortItems::Order() {
  if (ordered_) return;
  if (!byPos_) {
    // A later item of a position replaces the earlier ones.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return a.pos < b.pos; });
    size_t kept = 0;
    for (size_t i = 0; i < items_.size(); ++i)
      if (i + 1 == items_.size() || items_[i + 1].pos != items_[i].pos) items_[kept++] = items_[i];
    items_.resize(kept);
    byPos_ = true;
  }
  SortByText();
  placeOf_.resize(items_.size());
  std::vector<int64_t> counts(items_.size());
  for (size_t k = 0; k < order_.size(); ++k) {
    placeOf_[order_[k]] = uint32_t(k);
    counts[k] = At(k).aside ? 0 : 1;
  }
  ranks_.Assign(counts);
  ordered_ = true;
}

size_t SortItems::Size() {
  Order();
  return items_.size();
}

int64_t SortItems::InUse() {
  Order();
  return ranks_.Total();
}

size_t SortItems::LowerBound(std::string_view folded, int32_t client) {
  Order();
  // `folded` must already be folded, as it is compared byte for byte with the stored texts.
  const View key{PrefixOf(folded), folded, client};
  auto it = std::lower_bound(order_.begin(), order_.end(), key, [this](uint32_t a, const View& k) {
    return Less(ViewOf(items_[a]), k);
  });
  return size_t(it - order_.begin());
}

size_t SortItems::Of(int32_t pos) {
  Order();
  // Order() leaves items_ ascending by position, so a binary search finds the item, and placeOf_
  // turns its index into a place.
  auto it = std::lower_bound(items_.begin(), items_.end(), pos,
                             [](const Item& a, int32_t p) { return a.pos < p; });
  return it != items_.end() && it->pos == pos ? placeOf_[size_t(it - items_.begin())] : npos;
}

int64_t SortItems::Rank(size_t i) {
  Order();
  return ranks_.Prefix(std::min(i, items_.size()));
}

size_t SortItems::AtRank(int64_t rank) {
  Order();
  if (rank < 0 || rank >= ranks_.Total()) return npos;
  return ranks_.Find(rank);
}

size_t SortItems::NextInUse(size_t i) {
  if (i == npos) return npos;
  // The count of items in use before i is also the rank of the first one at or after i. With place
  // 2 of five set aside, Rank(2) is 2, and the item of that rank is at place 3.
  return AtRank(Rank(i));
}

size_t SortItems::PrevInUse(size_t i) {
  if (i == npos) return npos;
  int64_t before = Rank(i + 1);
  return before > 0 ? AtRank(before - 1) : npos;
}

void SortItems::SetInUse(size_t i, bool inUse) {
  Order();
  // Without this check a repeated call would change the rank count twice for one item.
  if (InUse(i) == inUse) return;
  At(i).aside = inUse ? 0 : 1;
  ranks_.Add(i, inUse ? 1 : -1);
}

void SortItems::SetClient(size_t i, int32_t client) {
  Order();
  if (At(i).client == client) return;
  At(i).client = client;
  // The other items are still in order among themselves, so comparing with the two neighbours is
  // enough.
  const bool inPlace = (i == 0 || Less(ViewOf(At(i - 1)), ViewOf(At(i)))) &&
                       (i + 1 == items_.size() || Less(ViewOf(At(i)), ViewOf(At(i + 1))));
  if (!inPlace) ordered_ = false;  // ordered again when next asked
}

void SortItems::Match(const std::function<bool(int32_t* pos, int32_t* client)>& next) {
  Order();
  int32_t pos = 0, client = 0;
  bool more = next(&pos, &client), renumbered = false;
  for (size_t i = 0; i < items_.size(); ++i) {
    Item& item = items_[i];
    while (more && pos < item.pos) more = next(&pos, &client);
    const bool there = more && pos == item.pos;
    SetInUse(placeOf_[i], there);
    if (there && item.client != client) {
      item.client = client;  // the items move when the order is next asked for
      renumbered = true;
    }
  }
  // Cleared only after the loop: otherwise SetInUse would sort again midway and the place already
  // taken from placeOf_ would be stale.
  if (renumbered) ordered_ = false;
}

}  // namespace kx
