/*
 * Keeps a record as one byte vector: a fixed part whose length depends on the type, followed
 * directly by the keyword entries. Read fills the vector from a family file, the field accessors
 * reach the fixed part through a bounds check, and Add appends at the end. Write stamps the
 * revision first and then hands over the bytes. The constructor and Read both leave the vector at
 * least as long as the fixed part, which EntriesLength relies on when it subtracts start_.
 */
#include "client_records.h"

#include <algorithm>
#include <limits>

#include "btrieve_status.h"
#include "byte_layout.h"
#include "clock.h"
#include "fam_file.h"

namespace kx {

std::optional<std::string> FirstKeywordValue(const uint8_t* data, size_t length, int id) {
  std::optional<std::string> out;
  if (!data) return out;
  ForEachKeywordEntry(data, length, [&](int entryId, std::string_view text) {
    if (entryId == id) out = std::string(text);
    // Stops the walk once a value is found, so a later duplicate of the id cannot replace the
    // first. An entry with an empty text counts as found.
    return !out;
  });
  return out;
}

size_t ClientRecord::KeywordStart(int type) {
  return type == kPermanentType ? kPermanentKeywordStart
         : type == kDataType    ? kDataKeywordStart
                                : 0;
}

size_t ClientRecord::KeywordRoom(int type) {
  return type == kPermanentType ? kPermanentKeywordRoom
         : type == kDataType    ? kDataKeywordRoom
                                : 0;
}

ClientRecord::ClientRecord(int type)
    : type_(type), start_(KeywordStart(type)), bytes_(start_, 0) {}

int ClientRecord::Read(CFamFile& fam, int32_t client, int type, ClientRecord* out) {
  *out = ClientRecord(type);
  // Room for a full record of the type and 20 bytes more: 150 + 16000 + 20 = 16170 for the
  // permanent record.
  std::vector<uint8_t> buf(out->start_ + KeywordRoom(type) + 20);
  uint32_t length = 0;
  int st = fam.GetClientRec(client, type, buf.data(), uint32_t(buf.size()), &length);
  if (st == kBtrBufferShort) {
    // The retry takes length as the size the record needs. If the second call fails too, its
    // status goes to the caller and the record stays empty.
    buf.resize(length);
    st = fam.GetClientRec(client, type, buf.data(), uint32_t(buf.size()), &length);
  }
  if (st != kBtrOk) return st;
  buf.resize(std::min<size_t>(length, buf.size()));
  if (buf.size() < out->start_) buf.resize(out->start_, 0);
  out->bytes_ = std::move(buf);
  return kBtrOk;
}

void ClientRecord::Write(CFamFile& fam, int32_t client) {
  // Stamps this object's own bytes, so a second Write of the same object starts from the stamp the
  // first one left.
  Stamp();
  fam.SetClientRec(client, type_, bytes_.data(), uint32_t(bytes_.size()));
}

namespace {

// Where a record type keeps its revision stamp; 0 for a type without one.
size_t RevisionOffset(int type) {
  return type == ClientRecord::kPermanentType ? ClientRecord::Perm::kRevision
         : type == ClientRecord::kDataType    ? ClientRecord::Data::kRevision
                                              : 0;
}

}  // namespace

int32_t ClientRecord::RevisionOf(int type, const uint8_t* data, size_t length) {
  const size_t at = RevisionOffset(type);
  // Offset 0 means the type has no stamp, which works because both real offsets, 120 and 10, are
  // above 0.
  return at && data && at + 4 <= length ? int32_t(GetLE32(data + at)) : 0;
}

void ClientRecord::StampRevision(int type, uint8_t* data, size_t length) {
  const size_t at = RevisionOffset(type);
  if (!at || !data || at + 4 > length) return;
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // Worked out in 64 bits so that adding 1 to 2147483647 does not overflow; the clamp then brings
  // it back to that maximum. The lower bound of 1 keeps a stamped record apart from 0, never
  // stamped.
  const int64_t next = std::max<int64_t>(Now(), int64_t(RevisionOf(type, data, length)) + 1);
  PutLE32(data + at, uint32_t(int32_t(std::clamp<int64_t>(next, 1, kMax))));
}

std::string ClientRecord::Get(Text f) const {
  return InFixedPart(f.offset, f.width) ? GetFixedText(bytes_.data() + f.offset, f.width) : "";
}

void ClientRecord::Set(Text f, std::string_view v) {
  if (InFixedPart(f.offset, f.width)) PutFixedText(bytes_.data() + f.offset, f.width, v);
}

uint8_t ClientRecord::Byte(size_t offset) const {
  return InFixedPart(offset, 1) ? bytes_[offset] : 0;
}

void ClientRecord::SetByte(size_t offset, uint8_t v) {
  if (InFixedPart(offset, 1)) bytes_[offset] = v;
}

uint32_t ClientRecord::LE32(size_t offset) const {
  return InFixedPart(offset, 4) ? GetLE32(bytes_.data() + offset) : 0;
}

void ClientRecord::SetLE16(size_t offset, uint16_t v) {
  if (InFixedPart(offset, 2)) PutLE16(bytes_.data() + offset, v);
}

void ClientRecord::SetLE32(size_t offset, uint32_t v) {
  if (InFixedPart(offset, 4)) PutLE32(bytes_.data() + offset, v);
}

uint16_t ClientRecord::LE16(size_t offset) const {
  return InFixedPart(offset, 2) ? GetLE16(bytes_.data() + offset) : 0;
}

bool ClientRecord::Add(int id, std::string_view text) {
  // A NUL inside the text would end the entry early, and the bytes after it would be read as the
  // next id.
  if (id < 1 || id > 0xFFFF || text.find('\0') != std::string_view::npos) return false;
  // Counts the two id bytes and the closing NUL: with 31968 of 32000 bytes used, a text of 29
  // bytes fits and one of 30 does not.
  if (EntriesLength() + 2 + text.size() + 1 > KeywordRoom(type_)) return false;
  bytes_.push_back(uint8_t(id & 0xFF));
  bytes_.push_back(uint8_t(id >> 8));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  bytes_.push_back(0);
  return true;
}

std::optional<std::string> ClientRecord::Value(int id) const {
  return FirstKeywordValue(Entries(), EntriesLength(), id);
}

std::vector<std::pair<int, std::string>> ClientRecord::EntryList() const {
  std::vector<std::pair<int, std::string>> out;
  ForEachKeywordEntry(Entries(), EntriesLength(), [&](int id, std::string_view text) {
    out.emplace_back(id, std::string(text));
    return true;
  });
  return out;
}

}  // namespace kx
