// A practice for the batch tests: a document over clients whose summary records carry given
// status words, preparers, families and roles.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "clist/model/doc_test_practice.h"
#include "suite/kx_db.h"

namespace kx::clist::testing {

// A status word with only bit `n` set.
constexpr uint32_t Bit(int n) { return 1u << n; }

struct SumClient {
  int32_t client = 0;
  uint32_t status = 0;
  uint32_t status2 = 0;
  uint16_t inputs = 0;
  int role = 1;             // 1 head, 2 spouse, 3 dependant
  int32_t fileId = 0;
  const char* preparer = "ADM";
  bool withSummary = true;
  bool restricted = false;
};

inline void AddSumClients(DocPractice& p, int plan, std::initializer_list<SumClient> clients) {
  CKxDb* kx = p.Db().Clients(plan, kDocYear);
  for (const SumClient& c : clients) {
    KxDbRec_t rec;
    rec.SetClient(c.client);
    rec.SetUser(c.preparer);
    rec.SetName("Client");
    rec.SetFileId(c.fileId);
    rec.SetRestricted(c.restricted);
    SumRec_t sum;
    sum.SetYear(kDocYear);
    sum.Set(SumRec_t::kUser, c.preparer);
    sum.SetStatus(c.status);
    sum.SetStatus2(c.status2);
    sum.SetInputs(c.inputs);
    EXPECT_EQ(kx->AddClient(&rec, c.withSummary ? &sum : nullptr, c.role), 0) << c.client;
  }
}

}  // namespace kx::clist::testing
