// The desktop host's deletion of a client (its side of message 32791): the client's record,
// its family membership, its summary record and its computed pages go in one transaction, so
// a failure deletes nothing.
#pragma once

#include <cstdint>
#include <string>

namespace kx {
class ClientDb;
}

namespace kx::host {

// True when the client was deleted; false with `error` (UTF-8, French for `language` 'F')
// when it is not in the file, heads a family whose other members would be left without a
// head, or the change could not be made.
bool DeleteClient(ClientDb& db, int plan, int year, int32_t client, char language,
                  std::string* error);

}  // namespace kx::host
