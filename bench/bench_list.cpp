/*
 * Opens a practice's database and sets up a T1 row window on it. Settings and module state are
 * filled first, then the window is built from them and given its sort and height. The module state
 * is common to all lists, so the list opened last determines it.
 */
#include "bench_list.h"

#include <cstdio>

#include "clist/model/module_state.h"
#include "clist/model/sort_kinds.h"

namespace kx::bench {

std::unique_ptr<BenchList> OpenBenchList(const std::string& folder, int year, int listType,
                                         int pageRows) {
  auto l = std::make_unique<BenchList>();
  std::string error;
  l->db = ClientDb::Open(ClientDb::PathInFolder(folder), ClientDb::Mode::kOpenExisting, &error);
  if (!l->db) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return nullptr;
  }
  // A reference into the heap object: its address, handed to the row source below, stays the same
  // when the returned pointer is moved.
  clist::Settings& s = l->settings;
  s.plan = kPlanT1;
  s.year = year;
  s.userId = "ADM ";
  s.rights = 0x0001;
  s.dataPath = folder + "/";
  clist::Module().year = year;
  clist::Module().sumFiles = l->db->Summaries(kPlanT1);
  clist::Module().SetUserId(s.userId);
  clist::RowSource source;
  source.settings = &s;
  source.summaries = l->db->Summaries(kPlanT1);
  source.clients = l->db->Clients(kPlanT1, year);
  l->window = std::make_unique<clist::CRowWindow>(source, l->db.get(),
                                                  l->db->RecordFile(kPlanT1, year), nullptr);
  l->window->SetSortKind(clist::SortKindOfListType(unsigned(listType), kPlanT1));
  l->window->SetWindowSize(pageRows);
  return l;
}

}  // namespace kx::bench
