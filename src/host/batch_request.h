// A batch control file as the command line describes it: the command, the clients
// ("101,102:A,..." where ":C" gives an entry's code character), the entry format, reserve
// values and the first option block read from a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx::clist {
class CClDoc;
}

namespace kx::host {

class Args;

struct BatchRequest {
  int command = 0;
  int format = 3;
  struct Entry {
    int32_t client = 0;
    char code = ' ';
  };
  std::vector<Entry> clients;
  std::vector<std::pair<int, int32_t>> reserves;
  std::vector<uint8_t> option;  // empty: no option block
};

// Reads --command, --clients, --format, --reserve I=V and --option-file from the arguments;
// nothing, with `error`, for an unusable value.
std::optional<BatchRequest> ParseBatchRequest(Args& args, std::string* error);

// Writes the file at `path` with each client's file id looked up in the document's practice
// and the progress dialog `dialogId` in the header; false, with `error`, for a client the
// practice does not hold or a file that cannot be written.
bool WriteBatchFile(const BatchRequest& request, clist::CClDoc& doc, uint32_t dialogId,
                    const std::string& path, std::string* error);

}  // namespace kx::host
