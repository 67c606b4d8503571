// A practice's setup.bin as found on disk: the settings the module reads from it, its filter
// records and every value the setup command shows.
#include <string>

#include "clist/common/settings.h"
#include "clist/filters/filter_catalogue.h"
#include "fuzz_entries.h"
#include "host/cmd_filter_words.h"
#include "host/cmd_setup_values.h"
#include "scratch_files.h"
#include "suite/keyword_list.h"
#include "suite/setup_file.h"

namespace kx::fuzz {

int SetupBlock(const uint8_t* data, size_t size) {
  const std::string& folder = ScratchFolder();
  WriteScratch(SetupFile::PathInFolder(folder), data, size);
  auto setup = SetupFile::Open(folder, nullptr);
  Expect(setup != nullptr, "a setup file that is there does not open");

  clist::Settings settings;
  std::string error;
  if (!clist::ReadSettings(*setup, &settings, &error)) return 0;
  clist::FilterCatalogue catalogue(*setup, clist::FilterContext::FromSettings(settings));
  for (int n = 0; n < clist::kFilterMaxEntries; ++n) {
    clist::FilterRec_t rec;
    clist::FilterDamage damage;
    if (!catalogue.LoadFilter(n, &rec, &damage)) continue;
    catalogue.DisplayName(n);
    host::FilterCriteriaInWords(rec, settings.plan, settings.language, CKwList::Suite());
  }

  // What the setup command shows of a value is what it holds, and it takes it back unchanged
  // (a value out of its range in the file may be refused).
  kx::SetupBlock block;
  if (setup->ReadAll(&block, nullptr) != kSetupDone) return 0;
  for (const host::SetupValueInfo& v : host::SetupValues()) {
    std::string shown = host::FormatSetupValue(v, block);
    if (!v.settable) continue;
    if (v.kind == host::SetupValueInfo::Kind::kNumber && v.lo >= 0)
      Expect(shown.empty() || shown[0] != '-', "a value that is never negative shown negative");
    kx::SetupBlock again = block;
    if (host::ParseSetupValue(v, shown, &again, &error))
      Expect(host::FormatSetupValue(v, again) == shown, "a value shown differs once set again");
  }
  return 0;
}

}  // namespace kx::fuzz
