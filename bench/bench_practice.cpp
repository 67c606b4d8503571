/*
 * Makes the benchmark databases on first use and hands out shared connections to them. The
 * presence of the database file is the whole test for "already made", so each path here lets that
 * name appear only after complete filling. DemoDatabase joins the steps: it names the folder, has
 * the practice made if needed and opens its database through the process-wide table of OpenOnce.
 */
#include "bench_practice.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

namespace kx::bench {
namespace {


// Generators pick by index, so order and length decide which names a given seed yields. A change
// shows only in databases generated afterwards.
const char* const kSurnames[] = {
    "Tremblay", "Gagnon", "Roy", "C\xF4t\xE9", "Bouchard", "Gauthier", "Morin", "Lavoie",
    "Fortin", "Gagn\xE9", "Ouellet", "Pelletier", "B\xE9langer", "L\xE9vesque", "Bergeron",
    "Leblanc", "Paquette", "Girard", "Simard", "Boucher", "Smith", "Brown", "Wilson", "Taylor",
    "Campbell", "Anderson", "Jones", "MacDonald", "Martin", "Thompson", "White", "O'Brien"};
// One literal is split before its last "e": a hex escape takes every hex digit that follows, so
// "\xE9e" would be read as one number too large for a char.
const char* const kGiven[] = {"Marie", "Jean", "Fran\xE7ois", "Sophie", "Luc", "Ren\xE9" "e",
                              "John", "Emma", "Michael", "Olivia", "Andr\xE9", "Chlo\xE9"};

// Removes the database with the write-ahead log and shared-memory files SQLite keeps beside it.
// Files that do not exist are no error.
void RemoveDatabase(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
}

}  // namespace

// An empty variable counts as unset. The slash is added only when missing, so "/tmp/b" and
// "/tmp/b/" give the same path.
std::string BenchPath(const std::string& name) {
  const char* dir = std::getenv("KX_BENCH_DIR");
  std::string root = dir && *dir ? dir : KX_BENCH_DEFAULT_DIR;
  if (root.back() != '/') root += '/';
  return root + name;
}

std::span<const char* const> Surnames() { return kSurnames; }
std::span<const char* const> GivenNames() { return kGiven; }

bool MakeDatabaseOnce(const std::string& path, const std::function<bool(ClientDb&)>& fill) {
  if (std::filesystem::exists(path)) return true;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string part = path + ".part";
  // A run stopped half way may have left this file; filling must start from an empty database.
  RemoveDatabase(part);
  std::string error;
  std::fprintf(stderr, "generating %s (once)...\n", path.c_str());
  auto db = ClientDb::Open(part, ClientDb::Mode::kCreateIfMissing, &error);
  if (!db) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  const bool filled = fill(*db);
  db.reset();  // closed: its journal is folded into the file
  if (!filled) {
    std::fprintf(stderr, "generating %s failed\n", path.c_str());
    RemoveDatabase(part);
    return false;
  }
  std::filesystem::rename(part, path, ec);
  // After a successful rename only side files can be left here; after a failed one this drops the
  // whole database. The result of the rename stays in ec, since the helper uses its own.
  RemoveDatabase(part);
  if (ec) std::fprintf(stderr, "%s: %s\n", path.c_str(), ec.message().c_str());
  return !ec;
}

bool MakeDemoOnce(const host::DemoOptions& options) {
  if (std::filesystem::exists(ClientDb::PathInFolder(options.folder))) return true;
  std::error_code ec;
  // A folder without the database is a leftover, and everything in it goes.
  std::filesystem::remove_all(options.folder, ec);
  std::fprintf(stderr, "generating %s (once)...\n", options.folder.c_str());
  host::DemoResult made = host::CreateDemoPractice(options);
  if (!made.ok)
    std::fprintf(stderr, "demo practice of %lld clients: %s\n", (long long)options.clients,
                 made.error.c_str());
  return made.ok;
}

ClientDb* OpenOnce(const std::string& path, ClientDb::Mode mode) {
  static std::map<std::string, std::unique_ptr<ClientDb>> open;
  // A failed open leaves the entry null, so the next call tries again. Once open, the connection
  // is returned whatever mode is asked for.
  auto& slot = open[path];
  if (slot) return slot.get();
  std::string error;
  slot = ClientDb::Open(path, mode, &error);
  if (!slot) std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
  return slot.get();
}

ClientDb* DemoDatabase(int64_t clients, int year) {
  host::DemoOptions options;
  options.folder = BenchPath("demo-" + std::to_string(clients) + "-v1");
  options.clients = clients;
  options.year = year;
  if (!MakeDemoOnce(options)) return nullptr;
  return OpenOnce(ClientDb::PathInFolder(options.folder), ClientDb::Mode::kOpenExisting);
}

}  // namespace kx::bench
