// Computed pages: what the calculation of a client's return leaves for the list and its
// exports. A page is named by a code of up to 3 characters ("T1G", "S03", "L03"; letter case
// does not matter) and may occur more than once (slips); it holds numbered fields (1 to 99998)
// as texts. The return also keeps its keyword data (keyword id and text, in order; a keyword
// may repeat). Stored in the client database per return type and tax year; texts are
// Windows-1252.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx {

class ClientDb;

struct ComputedPage {
  std::string code;
  int occurrence = 0;  // 0: the first copy of the page
  std::vector<std::pair<int32_t, std::string>> fields;
};

struct ClientPages {
  std::vector<ComputedPage> pages;
  std::vector<std::pair<int, std::string>> keywords;
};

// Replaces everything computed for one client's return of a year, in one transaction. False,
// with nothing changed, when a page code is empty or longer than 3 characters, a field number
// is outside 1 to 99998, a page occurs twice, or the database cannot be written.
bool StoreClientPages(ClientDb& db, int plan, int year, int32_t fileId, int32_t client,
                      const ClientPages& pages);
// Stores the pages of many clients that have none yet (a new practice), one after the other,
// inside the caller's Transaction: faster than StoreClientPages, as the statements are kept
// and nothing is looked for or replaced. Add refuses what StoreClientPages refuses, and a
// client that has pages already; after a false Add part of that client may be stored, so the
// caller rolls its transaction back.
class ClientPagesWriter {
 public:
  ClientPagesWriter(ClientDb& db, int plan, int year);
  ~ClientPagesWriter();
  ClientPagesWriter(const ClientPagesWriter&) = delete;
  ClientPagesWriter& operator=(const ClientPagesWriter&) = delete;
  bool Add(int32_t fileId, int32_t client, const ClientPages& pages);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Copies every computed page of a return type and year from the client database file at
// `fromPath` (filled by a ClientPagesWriter and no longer written) into `db`, which holds none
// of those clients' pages: the quickest way to move many (a practice being built). Outside any
// Transaction or ReadScope (it makes its own transaction). False, with nothing copied, when the
// file cannot be read or a client's pages are there already; a file without pages of that
// year copies nothing.
bool CopyClientPages(ClientDb& db, const std::string& fromPath, int plan, int year);

// Removes them; true also when there was nothing.
bool RemoveClientPages(ClientDb& db, int plan, int year, int32_t client);

// Everything computed for one client's return of a year, pages in code order: kBtrOk, kBtrNotFound
// when nothing was computed for it (or it belongs to another family), kBtrIoError when the
// storage failed or a page is damaged.
int ReadClientPages(ClientDb& db, int plan, int year, int32_t fileId, int32_t client,
                    ClientPages* out);

// The page reader of one return type (the print-queue page reader of the suite): start a
// client, seek a page, read its fields; read the return's keyword data. Statuses are
// BtrStatus codes: 0 done, 4 not found, 2 the storage failed.
class PQPageRdr {
 public:
  PQPageRdr(ClientDb& db, int plan);

  // Starts reading the return of `client` (of family `fileId`) for `year`; false (status 4)
  // when nothing was computed for it, or when it belongs to another family.
  bool StartClient(int32_t fileId, int32_t client, int year, int* status);
  // Makes page `code` (its first 3 characters, up to a NUL) of the started client the
  // current one; `occurrence` 0 is its first copy. `flags` are not used.
  // False (status 4) when the client has no such page; the current page is then none.
  bool SeekPage(std::string_view code, int occurrence, int flags, int* status);
  // The text of a field of the current page; false when there is no current page or the page
  // has no such field. `flag` is accepted for the callers' sake and changes nothing.
  bool GetField(int32_t field, std::string* text, int flag = 0) const;
  // The first value of a keyword in the started client's keyword data; false when none.
  bool GetKeywordDataFirst(int keyword, std::string* text) const;
  // The started client's keyword data, in order.
  const std::vector<std::pair<int, std::string>>& Keywords() const { return keywords_; }

  // The normal form of a page code: the text up to a NUL, trailing blanks dropped, upper case;
  // empty when that is empty, longer than 3 characters or holds a blank or a control byte.
  static std::string PageCode(std::string_view code);

 private:
  // The reader's statements for `year` (built again when the year changes).
  void UseYear(int year);

  ClientDb& db_;
  int plan_;
  int sqlYear_ = -1;
  std::string selClient_, selKeywords_, selPage_;
  bool started_ = false;
  int32_t client_ = 0;
  std::vector<std::pair<int, std::string>> keywords_;
  bool havePage_ = false;
  std::vector<std::pair<int32_t, std::string>> fields_;  // of the current page, by number
};

}  // namespace kx
