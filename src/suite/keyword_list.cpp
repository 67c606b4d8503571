/*
 * Builds a keyword dictionary from a table and answers lookups by id or by name. The constructor
 * packs the usable rows into entries sorted by id, drops repeated ids, and then indexes the folded
 * names; nothing changes afterwards. Lookups by id share the binary search in Find, while a typed
 * text is reduced by NameKey to the same folded form as the index.
 */
#include "keyword_list.h"

#include <algorithm>

#include "fold.h"

namespace kx {
namespace {

// The folded form of a name as typed: blanks around it dropped.
std::string NameKey(std::string_view text) {
  // Only leading blanks need removing here, because FoldKey drops the trailing ones.
  size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return FoldKey(text);
}

// The id a text of digits spells; -1 when it is not only digits (or too long).
int DigitsId(std::string_view key) {
  // Five digits cover the highest id accepted, 32767, and keep the sum well within an int.
  if (key.empty() || key.size() > 5) return -1;
  int v = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

void KwEntry_t::Set(int id, int width, int group, int valueKind, int storageKind,
                    unsigned planMask) {
  std::fill(std::begin(bytes), std::end(bytes), uint8_t(0));
  PutLE16(bytes + kId, uint16_t(id));
  PutLE16(bytes + kWidth, uint16_t(width));
  PutLE16(bytes + kGroup, uint16_t(group));
  // For example, a date (3) in the permanent data (2) used by T3 (mask 4) gives 3 + 128 + 1024 =
  // 0x483, and UsedBy(3) then tests bit 10.
  PutLE16(bytes + kAttributes,
          uint16_t((valueKind & 0xF) | (storageKind & 3) << 6 | (planMask & 0xF) << 8));
}

CKwList::CKwList(std::span<const KeywordDef> table) {
  items_.reserve(table.size());
  for (const KeywordDef& d : table) {
    if (d.id <= 0 || d.id > 0x7FFF || !d.name) continue;
    Item it;
    it.entry.Set(d.id, d.width, d.group, d.value, d.storage, d.plans);
    it.name = d.name;
    it.description = d.description ? d.description : "";
    items_.push_back(std::move(it));
  }
  // Stable: of equal ids the first stays first, and only it is kept.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return a.entry.Id() < b.entry.Id(); });
  items_.erase(std::unique(items_.begin(), items_.end(),
                           [](const Item& a, const Item& b) {
                             return a.entry.Id() == b.entry.Id();
                           }),
               items_.end());
  // Walks the table in its own order, so emplace leaves a repeated name with its first id. The
  // name comparison keeps out the name of a row dropped for a repeated id.
  for (const KeywordDef& d : table) {
    const Item* it = Find(d.id);
    if (it && d.name && it->name == d.name) byName_.emplace(NameKey(d.name), d.id);
  }
}

const CKwList& CKwList::Suite() {
  static const CKwList list(SuiteKeywordTable());
  return list;
}

const CKwList::Item* CKwList::Find(int id) const {
  // The search depends on items_ being ascending by id, so the constructor may call Find only
  // after sorting.
  auto it = std::lower_bound(items_.begin(), items_.end(), id,
                             [](const Item& a, int v) { return a.entry.Id() < v; });
  return it != items_.end() && it->entry.Id() == id ? &*it : nullptr;
}

int CKwList::IdForKeywordString(std::string_view text) const {
  std::string key = NameKey(text);
  if (key.empty()) return 0;
  auto it = byName_.find(key);
  // Names come before digits: a keyword whose name is a number would win over the id it spells.
  if (it != byName_.end()) return it->second;
  int id = DigitsId(key);
  return id > 0 && Find(id) ? id : 0;
}

std::string_view CKwList::KeyWordForId(int id) const {
  const Item* it = Find(id);
  return it ? std::string_view(it->name) : std::string_view();
}

std::string_view CKwList::Description(int id) const {
  const Item* it = Find(id);
  return it ? std::string_view(it->description) : std::string_view();
}

const KwEntry_t* CKwList::idsearch(int id) const {
  const Item* it = Find(id);
  return it ? &it->entry : nullptr;
}

std::vector<int> CKwList::Ids() const {
  std::vector<int> ids;
  ids.reserve(items_.size());
  for (const Item& it : items_) ids.push_back(it.entry.Id());
  return ids;
}

}  // namespace kx
