// A client as the suite's modules name it to each other: the family's file id and the client
// number; the document's transfer record adds a detail value that the host echoes back.
#pragma once

#include <cstdint>

namespace kx::clist {

struct ClientFileID_t {
  int32_t fileId = 0;
  int32_t client = 0;
};

// The record whose address goes to the host with the change-client message (32778), and the
// one the host hands to SetCurrentClient.
struct ClientTransfer_t {
  ClientFileID_t id;
  int32_t detail = 0;
};

}  // namespace kx::clist
