// The module-wide objects that live exactly as long as the client-list document: the settings
// copy read from the setup block, the client database of the practice (the host's open client
// file, named in the setup block by its registry id), the filter catalogue and active filter,
// the marks and the row window with its row builder.
#pragma once

#include <memory>
#include <string>

#include "clist/common/settings.h"
#include "suite/editions.h"

namespace kx {
class ClientDb;
class CKxDb;
class CBtrvEx;
class CSumFileMgr;
class CFamFileMgr;
class SetupFile;
class Profile;
class WaitCursor;
}  // namespace kx

namespace kx::clist {

class ActiveFilter;
class CatalogueFilters;
class CRowWindow;
class FilterCatalogue;
class ListMark;
struct SuiteContext;
struct SuiteSession;

class ListObjects {
 public:
  static constexpr int kFirstSortKind = 2;
  static constexpr int kFirstWindowSize = 100;

  // Reads the setup values and builds the objects, sort kind 2 selected. Null when the setup
  // values cannot be read (the failure is logged) or the context has no setup; without the
  // client database the settings exist but there is no window.
  static std::unique_ptr<ListObjects> Create(const SuiteContext& context);
  ~ListObjects();

  // Reads the setup values again into the same settings copy (the window and builder see the
  // new values); false, nothing changed, when they cannot be read.
  bool ReadSetup();

  Settings settings;
  SuiteEditions editions;             // the suite's firm editions, read with the settings
  ClientDb* db = nullptr;
  CKxDb* clients = nullptr;
  CBtrvEx* file = nullptr;
  CSumFileMgr* summaries = nullptr;
  CFamFileMgr* families = nullptr;
  std::unique_ptr<FilterCatalogue> catalogue;
  std::unique_ptr<ActiveFilter> filter;
  std::unique_ptr<CatalogueFilters> filters;
  std::unique_ptr<ListMark> marks;
  std::unique_ptr<CRowWindow> window;  // declared last: destroyed first

 private:
  ListObjects(const SetupFile& setup, const SuiteSession& session);
  void Build(const SuiteContext& context);

  const SetupFile& setup_;
  const SuiteSession& session_;
};

}  // namespace kx::clist
