#include "sort_items.h"

#include <algorithm>

#include "fold.h"

namespace kx {

uint64_t SortItems::PrefixOf(std::string_view text) {
  uint64_t p = 0;
  for (size_t i = 0; i < 8; ++i) p = (p << 8) | (i < text.size() ? uint8_t(text[i]) : 0);
  return p;
}

// Texts in byte order (a shorter text before the longer one it begins), then client numbers.
// Folded texts hold no zero byte, so equal prefixes of texts of at most 8 bytes are equal texts.
bool SortItems::Less(const View& a, const View& b) {
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  if (a.text.size() > 8 || b.text.size() > 8) {
    int c = a.text.substr(std::min<size_t>(8, a.text.size()))
                .compare(b.text.substr(std::min<size_t>(8, b.text.size())));
    if (c != 0) return c < 0;
  }
  return a.client < b.client;
}

std::string_view SortItems::Text(size_t i) const { return TextOf(items_[i]); }

void SortItems::Reserve(size_t items, size_t textBytes) {
  items_.reserve(items);
  arena_.reserve(textBytes);
}

void SortItems::Add(int32_t pos, int32_t client, std::string_view text) {
  if (!items_.empty() && (ordered_ || items_.back().pos >= pos)) addedInPosOrder_ = false;
  const size_t offset = arena_.size();
  AppendFoldKey(text, &arena_);
  std::string_view folded(arena_.data() + offset, arena_.size() - offset);
  items_.push_back(Item{PrefixOf(folded), uint32_t(offset), uint32_t(folded.size()), 0, client, pos});
  ordered_ = false;
}

void SortItems::Clear() {
  items_.clear();
  arena_.clear();
  byPos_.clear();
  ranks_.Assign({});
  ordered_ = addedInPosOrder_ = true;
}

void SortItems::Order() {
  if (ordered_) return;
  if (!addedInPosOrder_) {
    // A later item of a position replaces the earlier ones.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return a.pos < b.pos; });
    size_t kept = 0;
    for (size_t i = 0; i < items_.size(); ++i)
      if (i + 1 == items_.size() || items_[i + 1].pos != items_[i].pos) items_[kept++] = items_[i];
    items_.resize(kept);
  }
  std::sort(items_.begin(), items_.end(),
            [this](const Item& a, const Item& b) { return Less(ViewOf(a), ViewOf(b)); });
  byPos_.resize(items_.size());
  std::vector<int64_t> counts(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    byPos_[i] = {items_[i].pos, uint32_t(i)};
    counts[i] = items_[i].aside ? 0 : 1;
  }
  std::sort(byPos_.begin(), byPos_.end());
  ranks_.Assign(counts);
  ordered_ = true;
  addedInPosOrder_ = false;  // the items are now in text order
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
  const View key{PrefixOf(folded), folded, client};
  auto it = std::lower_bound(items_.begin(), items_.end(), key,
                             [this](const Item& a, const View& k) { return Less(ViewOf(a), k); });
  return size_t(it - items_.begin());
}

size_t SortItems::Of(int32_t pos) {
  Order();
  auto it = std::lower_bound(byPos_.begin(), byPos_.end(), std::make_pair(pos, uint32_t(0)));
  return it != byPos_.end() && it->first == pos ? it->second : npos;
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
  return AtRank(Rank(i));
}

size_t SortItems::PrevInUse(size_t i) {
  if (i == npos) return npos;
  int64_t before = Rank(i + 1);
  return before > 0 ? AtRank(before - 1) : npos;
}

void SortItems::SetInUse(size_t i, bool inUse) {
  Order();
  if (InUse(i) == inUse) return;
  items_[i].aside = inUse ? 0 : 1;
  ranks_.Add(i, inUse ? 1 : -1);
}

void SortItems::SetClient(size_t i, int32_t client) {
  Order();
  if (items_[i].client == client) return;
  items_[i].client = client;
  const bool inPlace = (i == 0 || Less(ViewOf(items_[i - 1]), ViewOf(items_[i]))) &&
                       (i + 1 == items_.size() || Less(ViewOf(items_[i]), ViewOf(items_[i + 1])));
  if (!inPlace) ordered_ = false;  // ordered again when next asked
}

void SortItems::Match(const std::function<bool(int32_t* pos, int32_t* client)>& next) {
  Order();
  std::vector<std::pair<size_t, int32_t>> renumbered;  // (place, client)
  int32_t pos = 0, client = 0;
  bool more = next(&pos, &client);
  for (const auto& [itemPos, place] : byPos_) {
    while (more && pos < itemPos) more = next(&pos, &client);
    const bool there = more && pos == itemPos;
    SetInUse(place, there);
    if (there && items_[place].client != client) renumbered.emplace_back(place, client);
  }
  // The places hold until the walk is over; the items move when the order is next asked for.
  for (const auto& [place, c] : renumbered) items_[place].client = c;
  if (!renumbered.empty()) ordered_ = false;
}

}  // namespace kx
