// ScratchDbTest: a test fixture holding a client database in a scratch folder, created before
// each test and reopened on demand in another mode (to read back what was stored, or
// read-only). For tests only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client_db.h"
#include "scratch_dir.h"

namespace kx {

class ScratchDbTest : public ::testing::Test {
 protected:
  void SetUp() override { Reopen(ClientDb::Mode::kCreateIfMissing); }
  // Closes the database and opens it again in `mode`, then calls Opened().
  void Reopen(ClientDb::Mode mode) {
    db.reset();
    std::string error;
    db = ClientDb::Open(ClientDb::PathInFolder(dir.Path()), mode, &error);
    ASSERT_TRUE(db) << error;
    Opened();
  }
  // What the test takes from the database each time it is opened.
  virtual void Opened() {}

  ScratchDir dir;
  std::unique_ptr<ClientDb> db;
};

}  // namespace kx
