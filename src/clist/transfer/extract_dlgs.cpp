/*
 * Sorts a proposed target name into refuse, accept, append or overwrite, in that order, so folders
 * and database files are turned down before anything is opened, and `message` is left unset for a
 * new file.
 */
#include "clist/transfer/extract_dlgs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "clist/batch/batch_file_io.h"
#include "clist/transfer/xfer_codes.h"
#include "clist/transfer/xfer_records.h"

namespace kx::clist {

namespace {

// The client database's own file names, in any letter case.
bool IsDatabaseName(const std::string& name) {
  std::string upper;
  for (char c : name) upper += char(std::toupper(static_cast<unsigned char>(c)));
  // Only the start has to match, so "kx1db07.dat" is refused too.
  for (const char* prefix : {"KX&DB", "KX2&DB", "KX1DB", "KX2DB", "CLIENTS.DB"})
    if (upper.rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace

CExtractFileDlg::Verdict CExtractFileDlg::Check(const std::string& name, int* message) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path p(name);
  if (name.empty() || fs::is_directory(p, ec)) {
    *message = 58635;
    return Verdict::kRefuse;
  }
  if (IsDatabaseName(p.filename().string())) {
    *message = 58632;
    return Verdict::kRefuse;
  }
  if (!fs::exists(p, ec)) return Verdict::kAccept;
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  XferVolumeHeader h;
  // A file that cannot be opened or is shorter than a header counts as some other file, so it
  // leads to the overwrite question.
  bool transfer = fd >= 0 && batch_io::ReadAt(fd, 0, h.bytes, h.kSize) == long(h.kSize) &&
                  h.Signature() == XferSignature(plan_);
  if (fd >= 0) ::close(fd);
  *message = transfer ? 0 : 58229;
  return transfer ? Verdict::kAskAppend : Verdict::kAskOverwrite;
}

}  // namespace kx::clist
