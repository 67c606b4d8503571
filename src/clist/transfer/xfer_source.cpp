/*
 * Sorts a file offered for a merge into one kind. The tests run in a fixed order and the first
 * match wins: leading bytes, then name together with bytes, then extension and tax year.
 * Conversions go through one process-wide converter pointer; while it is null, a fallback reports
 * nothing installed and fails each conversion.
 */
#include "clist/transfer/xfer_source.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "clist/transfer/xfer_records.h"
#include "clist/transfer/xfer_volumes.h"

namespace kx::clist {

namespace {

std::string Upper(std::string_view s) {
  std::string out;
  for (char c : s) out += char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

std::string TwoDigits(int year) {
  char t[8];
  // The added 100 keeps a negative remainder in range: year 0 less one is -1 and gives "99".
  std::snprintf(t, sizeof t, "%.2d", ((year % 100) + 100) % 100);
  return t;
}

class NoConverter : public XferConverter {
 public:
  bool Installed(XferSource) const override { return false; }
  int Convert(XferSource, const std::string&, int64_t* merged) override {
    *merged = 0;
    return -1;
  }
};

XferConverter* g_converter = nullptr;

}  // namespace

XferSource DetectXferSource(const std::string& path, std::string_view head,
                            const XferSourceFacts& f) {
  if (head.size() >= XferVolumeHeader::kSize) {
    XferVolumeHeader h;
    std::copy(head.begin(), head.begin() + h.kSize, h.bytes);
    if (XferReader::CheckHeader(h, f.plan, nullptr, 1) == 0) return XferSource::kTransfer;
  }
  if (head.size() >= 2 && head[0] == '#' && (head[1] == '[' || head[1] == '{')) {
    // The type is 1 unless a 2 or 3 comes before a V, line end or zero byte in the first nine
    // bytes: "#[2" gives 2, "#[V2" stays 1.
    int type = 1;
    for (size_t i = 0; i < 9 && i < head.size(); ++i) {
      char c = head[i];
      if (c == 'V' || c == 'v' || c == '\r' || c == '\n' || c == 0) break;
      if (c == '2') { type = 2; break; }
      if (c == '3') { type = 3; break; }
    }
    if (type == f.plan) return XferSource::kPreviousGeneration;
  }
  if (head.size() >= 4 && head[0] == '1' && head[1] == ',' && head[2] == '"' && Digit(head[3]))
    return XferSource::kCommaFile;
  const std::filesystem::path p(path);
  const std::string name = Upper(p.filename().string());
  if (name.size() >= 3 && name.rfind("TX", 0) == 0 && Digit(name[2]) && head.size() >= 5 &&
      Digit(head[0]) && Digit(head[1]) && Digit(head[2]) && Digit(head[3]) && Digit(head[4]))
    return XferSource::kNumberedText;
  const std::string ext = Upper(p.extension().string());
  // Named for the year before: tax year 2025 takes ".TT24" here, but ".U25" and ".H25" below,
  // where a longer extension also passes.
  if (ext.size() == 5 && ext == ".TT" + TwoDigits(f.year - 1)) return XferSource::kTtFile;
  if (f.plan == 1 && ext.size() >= 4 && ext.substr(0, 4) == ".U" + TwoDigits(f.year)) {
    if (f.year > 2014 && head.substr(0, 4) == "UBXN") return XferSource::kUfxFile;
    return XferSource::kUFile;
  }
  if (ext.size() >= 4 && ext.substr(0, 4) == ".H" + TwoDigits(f.year)) return XferSource::kHFile;
  return XferSource::kOther;
}

XferConverter& InstalledConverter() {
  static NoConverter none;
  return g_converter ? *g_converter : none;
}

// Only the pointer is kept, so the converter must outlive its use here.
void SetXferConverter(XferConverter* converter) { g_converter = converter; }

}  // namespace kx::clist
