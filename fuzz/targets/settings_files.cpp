// Settings files as found on disk: a profile, the installation's mail settings, a practice's
// policy and a keyword export request. Each is read whatever it holds; a profile rewritten after
// a change keeps every setting it held.
#include <string>
#include <vector>

#include "fuzz_entries.h"
#include "host/practice_policy.h"
#include "platform/ini_profile.h"
#include "scratch_files.h"
#include "suite/kw_export_xml.h"
#include "suite/mail.h"

namespace kx::fuzz {
namespace {

// A profile whose settings can be listed.
class ListedProfile : public IniProfile {
 public:
  using IniProfile::IniProfile;
  using IniProfile::All;
};

}  // namespace

int SettingsFiles(const uint8_t* data, size_t size) {
  const std::string folder = ScratchFolder();
  const std::string ini = folder + "policy.ini";
  WriteScratch(ini, data, size);

  host::LoadPracticePolicy(folder);
  MailSettings mail;
  std::string error;
  ReadMailSettings(ini, &mail, &error);
  std::vector<int> keywords;
  CExportKwXML::ReadRequest(ini, &keywords);
  Expect(keywords.size() <= size, "more keywords than the request has bytes");

  ListedProfile before(ini);
  const auto held = before.All();
  if (!before.SetString("Fuzz check", "Written", "1")) return 0;  // the folder refused it
  ListedProfile after(ini);
  for (const auto& [id, e] : held)
    Expect(after.GetString(e.section, e.key, "\x01missing") == e.value,
           "a setting is lost or changed when the profile is rewritten");
  Expect(after.GetString("Fuzz check", "Written", "") == "1", "a change is not kept");
  return 0;
}

}  // namespace kx::fuzz
