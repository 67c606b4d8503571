// CExportKwXML: the keyword library's XML export. A request file names the keywords to export:
//
//   <ExportRequest><Keyword id="107"/><Keyword id="102"/></ExportRequest>
//
// and the export writes, for each family the caller hands it, each member's values of those
// keywords (the first value of each in the member's records, as ClientKeywords reads them):
//
//   <?xml version="1.0" encoding="ISO-8859-1"?>
//   <KeywordExport plan="1" year="2025">
//   <Family fileid="1001">
//   <Client id="1001" role="1">
//   <Keyword id="107">046-454-286</Keyword>
//   </Client>
//   </Family>
//   </KeywordExport>
//
// A keyword the client has no value of is left out. Files are written whole or not at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kx {

class ClientDb;

class CExportKwXML {
 public:
  // The next family: given the previous family's file id (0 at the start) it stores the next
  // one and returns 0, returns 1 when there are no more, -1 to stop (a cancel).
  using NextFamily = std::function<int(int32_t previous, int32_t* next)>;

  explicit CExportKwXML(ClientDb& db) : db_(db) {}
  // The return type and the year of the family files read. False for an unknown plan.
  bool Init(int plan, int year, int* status);
  void SetNextFamilyCallBack(NextFamily next) { next_ = std::move(next); }

  // Every family into one file at `path`. False (status says why: 2 the request file is
  // unusable, 3 a file cannot be written, 1 stopped by the callback) when it did not run to
  // its end; nothing is then written.
  bool Export(const std::string& path, const std::string& requestFile, int* status);
  // One file per family, "<fileid>.xml" in `folder`; `flags` are not used. Stopped by the
  // callback, the files already written stay.
  bool ExportFilePerFamily(const std::string& folder, int flags, const std::string& requestFile,
                           int* status);

  // The keywords a request file names, in its order; false when it is not a request file.
  static bool ReadRequest(const std::string& requestFile, std::vector<int>* keywords);

  static constexpr int kStopped = 1, kBadRequest = 2, kWriteFailed = 3;

 private:
  std::string FamilyXml(int32_t fileId, const std::vector<int>& keywords) const;
  std::string Head() const;

  ClientDb& db_;
  int plan_ = 1, year_ = 0;
  NextFamily next_;
};

}  // namespace kx
