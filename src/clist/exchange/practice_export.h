// The export of clients to the practice-management program: an XML file "IntegrationData"
// with one "SimpleClient" per client (its practice client ID and, for T1 clients, names,
// numbers, telephones, address and e-mail), written into "SimpleClient" under the integration
// folder of the preferences. Each client gets a practice client ID once and is exported once:
// the IDs and the exported marks are kept in the client database.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clist/exchange/export_batch.h"
#include "clist/exchange/export_session.h"
#include "clist/xml/xml_document.h"
#include "suite/practice_clients.h"

namespace kx {
class SetupBlock;
}

namespace kx::clist {

// The preferences of the export (setup block).
struct PracticeSetup {
  std::string folder;      // the integration folder (a path of the system, UTF-8)
  int idMode = 0;          // 0 ask, 1 only clients with an ID, 2 generate
  bool prefixOn = false;   // generate with the prefix instead of "P"
  std::string prefix;
  std::string entity;      // written into every T1 client; left out when empty
  static PracticeSetup From(const SetupBlock& block);
};

// Where the export runs, with the export's preferences.
struct PracticeExportContext : ExportSession {
  PracticeSetup setup;
};

// The XML document of one export.
class PracticeExport {
 public:
  static constexpr const char* kNamespace = "http://schemas.korvax.invalid/Ledgerly/IntegrationData";

  // Starts the document: the root with its namespace, the application and the time (`now`,
  // seconds since 1970, shown in local time).
  PracticeExport(const PracticeExportContext& context, int64_t now);

  // Adds the client's "SimpleClient" with `id`; for T1 with its details, or with the ID alone
  // when its family data cannot be read.
  void AddClient(int32_t fileId, int32_t client, const std::string& id);
  int Clients() const { return clients_; }

  // The file's bytes: the declaration, then the document.
  std::string FileText() const;
  // Writes the file "<folder>/SimpleClient/export_<time>.xml" (the folder made when missing;
  // a name already taken gets "_2", "_3" ...) whole or not at all; gives its path. False with
  // `error` (Windows-1252 text) when it cannot be written.
  bool Write(std::string* path, std::string* error) const;

 private:
  void AddT1Details(int32_t fileId, int32_t client);

  const PracticeExportContext& ctx_;
  int64_t now_;
  XmlDocument doc_;
  int clients_ = 0;
};

// The export run over a batch: gives each client its ID (stored, generated or asked for),
// skips the clients already exported, writes the file and then marks the clients exported.
// True when it ran to its end and wrote what it had; false when the folder is not usable
// (an error box tells so), the file or the records could not be written, the user cancelled
// (the progress dialog keeps what was done so far; the ID dialog writes nothing).
struct PracticeExportResult {
  bool ok = false;
  int exported = 0;
  std::string path;  // the file written, when any
};
PracticeExportResult RunPracticeExport(const PracticeExportContext& context, ExportBatch& batch);

// The folder message in the interface language.
std::string PracticeFolderInvalidText(char language);
// The closing message of an export that ran to its end.
std::string PracticeExportFinishedText(char language);

// Registers clients for the practice program: each one without a record gets a record
// without ID, not exported; the others are left as they are. False when the records could not
// be stored.
bool RegisterPracticeClients(ClientDb& db, int plan, const std::vector<int32_t>& clients);

}  // namespace kx::clist
