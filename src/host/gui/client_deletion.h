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

// True when the client was deleted; false with `error` when it is not in the file or the
// change could not be made.
bool DeleteClient(ClientDb& db, int plan, int year, int32_t client, std::string* error);

}  // namespace kx::host
