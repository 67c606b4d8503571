// For the batch action tests: a document practice whose clients have their family-file
// records (permanent record, client data record with its status word, e-file record), and a
// reading of those records after an action.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clist/model/doc_test_practice.h"
#include "suite/audit.h"
#include "suite/btrv_file.h"
#include "suite/client_records.h"
#include "suite/efile_rec.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"
#include "suite/sum_file.h"

namespace kx::clist::testing {

// What a client's records hold.
struct ClientState {
  // Status words of the permanent, client data and summary records, then the summary's adjustment.
  // Each stays 0 when its record cannot be read.
  uint32_t permBits = 0, dataBits = 0, sumBits = 0, sumAdjust = 0;
  int fedState = 0, provState = 0;
  uint32_t queueBits = 0;
  std::vector<int> notes;  // the history notes' numbers, in order
  // The same user id as kept in three places: the client database, the summary record and the
  // permanent record.
  std::string user, sumUser, permUser;
  // Tells a missing client data record from one whose status word is 0.
  bool hasData = false;
};

// Starting values for AddClient; the defaults give an unrestricted client of user ADM with all
// records present and every status bit clear.
struct Seed {
  uint32_t dataBits = 0;
  uint32_t permBits = 0;
  int fedState = 0, provState = 0;
  uint32_t queueBits = 0;
  bool restricted = false;
  const char* user = "ADM";
  // Clear one of these to leave that record out, for instance to make an action start the client
  // data record itself.
  bool withData = true, withEfile = true;
  uint32_t sumAdjust = 0;
};

// Extends the document practice with family files. Call AddClient before opening the document, run
// the batch, then use Read to compare the stored records.
class BatchPractice : public DocPractice {
 public:
  explicit BatchPractice(int plan = kPlanT1) : DocPractice(plan), plan_(plan) {}

  // A client of its own family with its records.
  void AddClient(int32_t client, const Seed& seed, const char* name = "Client") {
    DocClient c;
    c.client = client;
    c.surname = name;
    c.user = seed.user;
    c.status = seed.dataBits;
    // Must come first: the database and summary records looked up below are expected to exist once
    // the client is added.
    Add({c});
    CKxDb* kx = Db().Clients(plan_, kDocYear);
    KxDbRec_t rec;
    // A fatal assertion in a helper leaves only the helper, so the calling test runs on with a
    // half-built client.
    ASSERT_TRUE(kx->GetKxDbRec(client, &rec));
    {
      CSumRec sum;
      CSumFile* f = Db().Summaries(plan_)->Open(kDocYear);
      ASSERT_EQ(f->Read(rec.SumIndex(), &sum), 0);
      sum.SetAdjust(seed.sumAdjust);
      // T1 summaries keep the surname in a field of its own; the other plans use the name field.
      sum.Set(plan_ == kPlanT1 ? SumRec_t::kSurname : SumRec_t::kName, name);
      sum.Set(SumRec_t::kUser, seed.user);
      ASSERT_EQ(f->Write(sum), 0);
    }
    // The client number doubles as the file id, which makes the client the first member of its own
    // family.
    auto fam = Db().Families(plan_)->Open(client, kDocYear, true);
    ClientRecord perm(ClientRecord::kPermanentType);
    perm.Set(ClientRecord::Perm::kUser, seed.user);
    perm.Set(ClientRecord::Perm::kRestricted, seed.restricted ? "1" : "0");
    perm.SetLE32(ClientRecord::Perm::kStatus, seed.permBits);
    // ChangeClientStatusEx copies this value and the next into a client data record it has to
    // create.
    perm.SetLE32(ClientRecord::Perm::kIdent1, 7001);
    perm.SetLE32(ClientRecord::Perm::kRevision, 7002);
    perm.Write(*fam, client);
    if (seed.withData) {
      ClientRecord data(ClientRecord::kDataType);
      data.SetLE32(ClientRecord::Data::kClient, uint32_t(client));
      data.SetLE32(ClientRecord::Data::kStatus, seed.dataBits);
      data.Write(*fam, client);
    }
    if (seed.withEfile) {
      EfileRec_t e;
      e.bytes.assign(EfileRec_t::kMinSize, 0);
      e.SetFederalState(plan_, seed.fedState);
      e.SetProvincialState(plan_, seed.provState);
      e.SetQueueBits(seed.queueBits);
      fam->SetClientRec(client, EfileRec_t::kType, e.bytes.data(), uint32_t(e.bytes.size()));
    }
    ASSERT_TRUE(fam->Commit());
  }

  // The records of `client` in family `fileId` (0: its own).
  ClientState Read(int32_t client, int32_t fileId = 0) {
    ClientState s;
    auto fam = Db().Families(plan_)->Open(fileId ? fileId : client, kDocYear, false);
    // Without a family file nothing else is read, so even the user and summary fields stay at
    // their defaults.
    if (!fam) return s;
    ClientRecord perm, data;
    if (ClientRecord::Read(*fam, client, ClientRecord::kPermanentType, &perm) == 0) {
      s.permBits = perm.LE32(ClientRecord::Perm::kStatus);
      s.permUser = perm.Get(ClientRecord::Perm::kUser);
    }
    if (ClientRecord::Read(*fam, client, ClientRecord::kDataType, &data) == 0) {
      s.hasData = true;
      s.dataBits = data.LE32(ClientRecord::Data::kStatus);
      // A note's text is the date, a blank and the number, as AddHistoryNote writes it, so the
      // part after the first blank is parsed: a date followed by " 43" gives 43.
      for (auto& [id, text] : data.EntryList())
        if (id == 12502) s.notes.push_back(std::stoi(text.substr(text.find(' ') + 1)));
    }
    EfileRec_t e;
    e.bytes.resize(200);
    uint32_t len = 0;
    if (fam->GetClientRec(client, EfileRec_t::kType, e.bytes.data(), 200, &len) == 0) {
      // Cut to the length actually read before the states are decoded.
      e.bytes.resize(len);
      s.fedState = e.FederalState(plan_);
      s.provState = e.ProvincialState(plan_);
      s.queueBits = e.QueueBits();
    }
    KxDbRec_t rec;
    if (Db().Clients(plan_, kDocYear)->GetKxDbRec(client, &rec)) {
      s.user = rec.User();
      CSumRec sum;
      if (Db().Summaries(plan_)->Open(kDocYear)->Read(rec.SumIndex(), &sum) == 0) {
        s.sumBits = sum.Status();
        s.sumAdjust = sum.Adjust();
        s.sumUser = sum.Get(SumRec_t::kUser);
      }
    }
    return s;
  }

 private:
  int plan_;
};

// Builds a mask from bit numbers: Bits({0, 7}) is 1 | 128 = 129. Numbers must lie in 0 to 31;
// repeating one changes nothing.
constexpr uint32_t Bits(std::initializer_list<int> bits) {
  uint32_t v = 0;
  for (int b : bits) v |= uint32_t(1) << b;
  return v;
}

}  // namespace kx::clist::testing
