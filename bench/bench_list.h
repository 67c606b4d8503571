// A T1 client list of a practice as the client-list document holds it: a connection of its
// own, the settings of a user who sees every client, the module's state and the row window in
// the sort of a list type.
#pragma once

#include <memory>
#include <string>

#include "clist/common/settings.h"
#include "clist/model/row_window.h"
#include "suite/client_db.h"

namespace kx::bench {

struct BenchList {
  std::unique_ptr<ClientDb> db;
  clist::Settings settings;
  std::unique_ptr<clist::CRowWindow> window;
};

// The list of the practice in `folder` for `year`, showing `pageRows` rows (not yet placed);
// null (the reason on stderr) when the practice cannot be opened.
std::unique_ptr<BenchList> OpenBenchList(const std::string& folder, int year, int listType,
                                         int pageRows);

}  // namespace kx::bench
