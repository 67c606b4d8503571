/*
 * Lists the contents of a transfer file as text lines or as one JSON object. XferReader drives the
 * work: a callback prints each volume header it reports, and a loop prints one item for each
 * record it returns. Both go through the same item lambda and share one line buffer, so volumes
 * and records appear in reading order. Data records are also expanded and checked against their
 * CRC. A reading failure ends the list and is reported after it with its volume and offset.
 */
#include "clist/transfer/xfer_show.h"

#include <cstdio>
#include <vector>

#include "clist/common/resource_strings.h"
#include "clist/transfer/comp_buff.h"
#include "clist/transfer/xfer_codes.h"
#include "clist/transfer/xfer_records.h"
#include "clist/transfer/xfer_volumes.h"
#include "suite/cp1252.h"

namespace kx::clist {

namespace {

// A JSON string of a UTF-8 text (a path), and of a Windows-1252 one.
std::string JsonUtf8(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      char e[8];
      std::snprintf(e, sizeof e, "\\u%04x", c);
      out += e;
      continue;
    }
    out += c;
  }
  return out + "\"";
}
std::string JsonText(const std::string& cp1252) { return JsonUtf8(Cp1252ToUtf8(cp1252)); }

// Whether a data record's stored data expands to its length with its CRC.
bool CrcHolds(const XferRecord& rec) {
  // Expects a record of at least 32 bytes, because the head is copied whole and n is the size less
  // the head.
  XferDataHead h;
  std::copy(rec.bytes.begin(), rec.bytes.begin() + h.kSize, h.bytes);
  const uint8_t* stored = rec.bytes.data() + h.kSize;
  const size_t n = rec.bytes.size() - h.kSize;
  const uint32_t raw = h.RawLength();
  // The length field has 24 bits and could claim up to 16777215 bytes, so it is limited before the
  // buffer is allocated.
  if (raw > XferDataHead::kMaxRawLength) return false;
  std::vector<uint8_t> data(raw);
  // Compressed data must expand to raw bytes; uncompressed data must already be exactly that long.
  if (h.Compressed() ? !DecompBuff(stored, n, data.data(), data.size(), raw) : n != raw)
    return false;
  if (!h.Compressed()) data.assign(stored, stored + n);
  // The CRC covers the expanded data, not the stored bytes. A CRC field of 0 counts as none and
  // passes.
  return h.Crc() == 0 || h.Crc() == XferCrc32(data.data(), data.size());
}

}  // namespace

// Appends to out without clearing it. Returns false when opening or reading fails; a record with a
// bad CRC is only marked in its own item and does not change the result.
bool ShowTransferFile(const std::string& path, bool json, std::string* out) {
  char line[512];
  bool firstItem = true;
  // In JSON the comma goes before each item except the first, so the list needs no fixing up at
  // its end.
  auto item = [&](const std::string& text) {
    if (json) {
      *out += firstItem ? "\n    " : ",\n    ";
      firstItem = false;
    }
    *out += text;
    if (!json) *out += "\n";
  };
  if (json) *out += "{\"file\": " + JsonUtf8(path) + ", \"items\": [";
  XferReader in;
  // Assigned before Open so that it is in place for any volume reported from then on. In text mode
  // a format byte of 32 or less, including a negative one, prints as '?'.
  in.onVolume = [&](const XferVolumeHeader& h, const std::string& volumePath) {
    if (json)
      std::snprintf(line, sizeof line,
                    "{\"volume\": %d, \"path\": %s, \"signature\": \"0x%08X\", \"plan\": %d, "
                    "\"created\": %u, \"continues\": %s, \"user\": %s, \"format\": %d, "
                    "\"clients\": %d}",
                    h.Volume(), JsonUtf8(volumePath).c_str(), h.Signature(),
                    XferPlanOfSignature(h.Signature()), h.Created(),
                    h.Continues() ? "true" : "false", JsonText(h.User()).c_str(), h.Format(),
                    h.Clients());
    else
      std::snprintf(line, sizeof line,
                    "volume %d  %s  signature 0x%08X (plan %d)  created %u  continues %d  user "
                    "%s  format '%c'  clients %d",
                    h.Volume(), volumePath.c_str(), h.Signature(),
                    XferPlanOfSignature(h.Signature()), h.Created(), h.Continues() ? 1 : 0,
                    Cp1252ToUtf8(h.User()).c_str(), h.Format() > 32 ? h.Format() : '?',
                    h.Clients());
    item(line);
  };
  // Later volumes are found by deriving their path from the first one. When a problem is reported
  // no path is returned, as there is no user here to ask for another.
  int rc = in.Open(path, 0, [&](int volume, int problem) -> std::optional<std::string> {
    if (problem) return std::nullopt;
    return XferVolumePath(path, volume);
  });
  bool clean = rc == kXferOk;
  // Holds the value of the latest "EXP" record: after an "EXP" of 3, the data records that follow
  // show plan 3 until the next "EXP". It is not reset when a new member or family begins.
  int planIndex = 0;
  if (clean) {
    XferRecord rec;
    XferReader::Status st;
    while ((st = in.Next(&rec)) == XferReader::Status::kRecord) {
      const std::string tag(XferTagText(rec.tag));
      const int length = int(rec.bytes.size());
      if (rec.tag == XferTag::kPlan) planIndex = XferIntRec::Value(rec.bytes.data());
      // The stored size shown is the record length less 32, since the head keeps only the low 16
      // bits: 70000 stored bytes would read there as 4464.
      if (rec.tag == XferTag::kRecord || rec.tag == XferTag::kFamilyRecord) {
        XferDataHead h;
        std::copy(rec.bytes.begin(), rec.bytes.begin() + h.kSize, h.bytes);
        const bool ok = CrcHolds(rec);
        if (json)
          std::snprintf(line, sizeof line,
                        "{\"volume\": %d, \"offset\": %llu, \"tag\": \"%s\", \"length\": %d, "
                        "\"section\": %d, \"plan\": %d, \"raw\": %u, \"stored\": %d, "
                        "\"compressed\": %s, \"crc\": %s}",
                        rec.volume, (unsigned long long)rec.offset, tag.c_str(), length,
                        h.Section(), planIndex, h.RawLength(), length - int(h.kSize),
                        h.Compressed() ? "true" : "false", ok ? "true" : "false");
        else
          std::snprintf(line, sizeof line,
                        "%d:%-8llu %s %6d  section %d  plan %d  raw %u  stored %d  %s  crc %s",
                        rec.volume, (unsigned long long)rec.offset, tag.c_str(), length,
                        h.Section(), planIndex, h.RawLength(), length - int(h.kSize),
                        h.Compressed() ? "compressed" : "stored", ok ? "ok" : "BAD");
      } else if (rec.tag == XferTag::kMember) {
        XferMemberRec m;
        std::copy(rec.bytes.begin(), rec.bytes.end(), m.bytes);
        // The two name parts are adjacent in the record, so one 20-byte read covers both.
        const std::string name = GetFixedText(m.Name20(), 20);
        if (json)
          std::snprintf(line, sizeof line,
                        "{\"volume\": %d, \"offset\": %llu, \"tag\": \"EXC\", \"length\": %d, "
                        "\"fileId\": %d, \"client\": %d, \"role\": %d, \"name\": %s}",
                        rec.volume, (unsigned long long)rec.offset, length, m.FileId(),
                        m.Client(), m.Role(), JsonText(name).c_str());
        else
          std::snprintf(line, sizeof line, "%d:%-8llu EXC %6d  file %d  client %d  role %d  %s",
                        rec.volume, (unsigned long long)rec.offset, length, m.FileId(),
                        m.Client(), m.Role(), Cp1252ToUtf8(name).c_str());
      } else {
        // An "EXX" record is 8 bytes long and has no value after its head, so 0 is shown.
        const int value = length >= 12 ? XferIntRec::Value(rec.bytes.data()) : 0;
        if (json)
          std::snprintf(line, sizeof line,
                        "{\"volume\": %d, \"offset\": %llu, \"tag\": \"%s\", \"length\": %d, "
                        "\"value\": %d}",
                        rec.volume, (unsigned long long)rec.offset, tag.c_str(), length, value);
        else
          std::snprintf(line, sizeof line, "%d:%-8llu %s %6d  %d", rec.volume,
                        (unsigned long long)rec.offset, tag.c_str(), length, value);
      }
      item(line);
    }
    // Any other status that ends the loop counts as a clean end. Here rc still holds the success
    // code from Open, so the reader's own code must replace it before the message is looked up.
    if (st == XferReader::Status::kFailed) {
      clean = false;
      rc = in.Code();
    }
  }
  std::string problem;
  if (!clean) {
    // Falls back to a fixed text when the code has no resource string, so a failure is never
    // reported without a reason.
    problem = ResourceString(XferCodeString(rc, 0), 'E').value_or("the file cannot be read");
    std::snprintf(line, sizeof line, " (volume %d, offset %llu)", in.FailVolume(),
                  (unsigned long long)in.FailOffset());
    problem += line;
  }
  // The list and object are closed after a failure too, so the JSON stays complete and "problem"
  // appears only when "clean" is false.
  if (json) {
    *out += "\n  ], \"clean\": ";
    *out += clean ? "true" : "false";
    if (!clean) *out += ", \"problem\": " + JsonText(problem);
    *out += "}\n";
  } else if (!clean) {
    *out += "damaged: " + Cp1252ToUtf8(problem) + "\n";
  }
  return clean;
}

}  // namespace kx::clist
