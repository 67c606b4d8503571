/*
 * Reads and changes whether a family member is active, joining two stores: the flag in the
 * member's entry and a year kept as a keyword entry in the permanent record. Reading and writing
 * share the same member lookup and record read. A write sets the flag, then rebuilds the record
 * from its fixed part, the other entries and a new year entry at the end, stamps it and hands it
 * to the family file.
 */
#include "member_activation.h"

#include <algorithm>
#include <string>
#include <vector>

#include "clist/filters/keyword_data.h"
#include "suite/client_records.h"
#include "suite/fam_file.h"

namespace kx::clist {
namespace {

constexpr int kPermanentRecord = 1;

const CFamMem* FindMember(const CFamFile& family, int32_t client) {
  for (const CFamMem& m : family.Members())
    if (m.client == client) return &m;
  return nullptr;
}

// The member's permanent record into `rec` (empty when it has none); false when it could not
// be read.
bool PermanentRecord(CFamFile& family, int32_t client, std::vector<uint8_t>* rec) {
  uint32_t length = 0;
  auto read = [&] {
    return family.GetClientRec(client, kPermanentRecord, rec->data(), uint32_t(rec->size()),
                               &length);
  };
  // 1024 bytes is a first try; when that is too short, the read is repeated once with the length
  // it reported.
  rec->assign(1024, 0);
  int st = read();
  if (st == kBtrBufferShort) {
    rec->resize(length);
    st = read();
  }
  // Any failure leaves the vector empty, so a caller can go by its size; a record not found still
  // counts as success.
  rec->resize(st == kBtrOk ? length : 0);
  return st == kBtrOk || st == kBtrNotFound;
}

}  // namespace

bool ReadMemberActivation(CFamFile& family, int32_t client, int defaultYear,
                          MemberActivation* out) {
  const CFamMem* m = FindMember(family, client);
  if (!m) return false;
  out->state = m->inactive ? kMemberInactive : kMemberActive;
  out->year = defaultYear;
  if (!m->inactive) return true;
  std::vector<uint8_t> rec;
  // The result is not needed here: a failed read leaves `rec` empty and `defaultYear` stands.
  PermanentRecord(family, client, &rec);
  if (rec.size() > kPermanentKeywordStart) {
    auto text = KeywordDataValue(rec.data() + kPermanentKeywordStart,
                                 rec.size() - kPermanentKeywordStart, kInactiveKeyword);
    if (text && LeadingInteger(*text) > 0) out->year = int(LeadingInteger(*text));
  }
  return true;
}

bool WriteMemberActivation(CFamFile& family, int32_t client, const MemberActivation& value) {
  const CFamMem* found = FindMember(family, client);
  if (!found) return false;
  // The permanent record again, its INACTIVE entry replaced; every other entry kept as is. A
  // record that can't be read changes nothing, so its entries are never replaced by blanks.
  std::vector<uint8_t> old;
  // Must come before SetMember, so that a false return leaves the flag as it was.
  if (!PermanentRecord(family, client, &old)) return false;
  CFamMem m = *found;
  m.inactive = value.state != kMemberActive;
  family.SetMember(m);

  const bool keepYear = m.inactive && value.year >= 1 && value.year <= 9999;
  bool hadEntry = false;
  std::vector<uint8_t> rec(old.begin(), old.begin() + std::min(old.size(), kPermanentKeywordStart));
  // A missing or short record gets its fixed part filled up with zeroes, because keyword entries
  // start right after it.
  rec.resize(kPermanentKeywordStart, 0);
  if (old.size() > kPermanentKeywordStart) {
    const uint8_t* data = old.data() + kPermanentKeywordStart;
    const size_t length = old.size() - kPermanentKeywordStart;
    size_t pos = 0;
    ForEachKeywordEntry(data, length, [&](int id, std::string_view text) {
      // Entries are copied raw from `pos`, the end of the one before, so their id bytes go along.
      // This relies on `text` pointing into `data`.
      size_t end = size_t(reinterpret_cast<const uint8_t*>(text.data()) - data) + text.size();
      // The cap covers a last entry that has no NUL.
      end = std::min(end + 1, length);  // with its NUL
      if (id == kInactiveKeyword) hadEntry = true;
      else rec.insert(rec.end(), data + pos, data + end);
      pos = end;
      return true;
    });
  }
  // Only the flag has changed, so the record is neither stamped nor stored.
  if (!keepYear && !hadEntry) return true;  // nothing kept before or now
  if (keepYear) {
    const std::string year = std::to_string(value.year);
    // The id goes low byte first: 14431 is 0x385F, stored as 5F 38, then the digits and a NUL.
    rec.push_back(uint8_t(kInactiveKeyword & 0xFF));
    rec.push_back(uint8_t(kInactiveKeyword >> 8));
    rec.insert(rec.end(), year.begin(), year.end());
    rec.push_back(0);
  }
  ClientRecord::StampRevision(kPermanentRecord, rec.data(), rec.size());
  family.SetClientRec(client, kPermanentRecord, rec.data(), uint32_t(rec.size()));
  return true;
}

}  // namespace kx::clist
