// The file cabinet: the suite's store of clients' documents. The client list registers clients
// in it: each registered client has an entry in the cabinet's data folder (a setting) holding
// its name and, when the preferences allow, its e-mail address and social insurance number.
// An entry is "<folder>/clients/<client>.txt", lines "name=", "email=", "sin=" (Windows-1252),
// replaced whole when it changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kx {

class SetupBlock;

struct FileCabinetClient {
  std::string name, email, sin;
};

class FileCabinet {
 public:
  explicit FileCabinet(const SetupBlock& setup);

  // The cabinet's data folder, ending with "/" (empty when none is set). `create` makes it
  // when missing.
  std::string GetFileCabinetDataDirectory(bool create, bool network) const;
  bool IsFcabExportEmailEnabled() const { return email_; }
  bool IsFcabExportSINEnabled() const { return sin_; }

  // Registers the client under its name (an entry already there keeps its e-mail and SIN);
  // false when the folder is empty or the entry cannot be written.
  bool AddClientToFileCabinet(int32_t client, const std::string& name,
                              const std::string& folder) const;
  bool SetFileCabinetClientEmail(int32_t client, const std::string& email,
                                 const std::string& folder) const;
  bool SetFileCabinetClientSIN(int32_t client, const std::string& sin,
                               const std::string& folder) const;

  // The client's entry; nothing when it is not registered.
  static std::optional<FileCabinetClient> Find(int32_t client, const std::string& folder);

 private:
  static bool Store(int32_t client, const FileCabinetClient& entry, const std::string& folder);

  std::string folder_;
  bool email_ = false, sin_ = false;
};

}  // namespace kx
