// A batch control file as another module writes it: header, option chain and client entries.
#include <sys/mman.h>
#include <unistd.h>

#include "clist/batch/batch_ctrl_rdr.h"
#include "fuzz_entries.h"

namespace kx::fuzz {

int BatchControl(const uint8_t* data, size_t size) {
  // An anonymous in-memory file gives the reader a real descriptor without touching the disk.
  int fd = ::memfd_create("batch", MFD_CLOEXEC);
  Expect(fd >= 0, "no memory file");
  Expect(::write(fd, data, size) == ssize_t(size), "the memory file takes no bytes");
  ::lseek(fd, 0, SEEK_SET);
  clist::CBatchCtrlRdr rdr;
  int error = 0;
  if (rdr.Init(fd, &error)) {
    char option[512];
    // Options count from 1; the loop ends at the first one the reader does not deliver, or after
    // eight.
    for (unsigned n = 1; n <= 8 && rdr.ReadOption(option, sizeof option, n); ++n) {
    }
    if (rdr.OptionChainIntact()) {
      long fileId = 0, client = 0;
      char code[8], text[64];
      size_t entries = 0;
      // Even the shortest entry format takes 8 bytes, so a 100-byte input cannot hold 101 entries;
      // a reader that stops advancing trips this check.
      for (bool ok = rdr.GetFirstClient(&fileId, &client, code, text, sizeof text); ok;
           ok = rdr.GetNextClient(&fileId, &client, code, text, sizeof text))
        Expect(++entries <= size, "more client entries than the file has bytes");
    }
  }
  ::close(fd);
  return 0;
}

}  // namespace kx::fuzz
