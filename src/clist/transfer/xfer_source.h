// The kinds of file a merge is asked to take, decided from the file's name and its first 56
// bytes, and the conversions of other programs' files, which the suite's transfer libraries
// carry out where they are installed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kx::clist {

enum class XferSource {
  kTransfer,            // a transfer file of this return type, volume 1: the native merge
  kPreviousGeneration,  // the previous-generation program's work file
  kCommaFile,           // recognised; nothing further happens
  kNumberedText,        // recognised; nothing further happens
  kTtFile,              // ".TTyy": converted, then merged as a previous-generation file
  kUFile,               // ".Uyy" (T1, custom edition 1)
  kUfxFile,             // ".Uyy" beginning "UBXN" (T1, tax year after 2014)
  kHFile,               // ".Hyy" (custom edition 1)
  kOther,               // none of these
};

struct XferSourceFacts {
  int plan = 1;
  int year = 0;        // the module's tax year
  bool edition1 = false;
};

// The kind of a file from its path and first bytes (fewer than 56 when it is shorter).
XferSource DetectXferSource(const std::string& path, std::string_view head,
                            const XferSourceFacts& facts);

// The suite's transfer libraries. `Convert` runs the conversion of a kind and gives its
// result (0 success, 4 version mismatch, another value a failure) and the clients merged.
class XferConverter {
 public:
  virtual ~XferConverter() = default;
  virtual bool Installed(XferSource kind) const = 0;
  virtual int Convert(XferSource kind, const std::string& path, int64_t* merged) = 0;
};

// The libraries of this installation: none is installed.
XferConverter& InstalledConverter();
// Replaces them (tests); null restores the installation's.
void SetXferConverter(XferConverter* converter);

}  // namespace kx::clist
