// kxclients jump on a demo practice: each kind of search finds its client, shows the list from
// it and names the client the host was told to make current; a search that finds nothing and a
// refused text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "suite/client_db.h"
#include "suite/kx_db.h"
#include "suite/kx_db_rec.h"
#include "suite/sum_file.h"

namespace kx::e2e {
namespace {

constexpr int kYear = 2025;

std::string Digits(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// One client of the demo as the database holds it.
struct Stored {
  int32_t client = 0, fileId = 0, number = 0;
  std::string surname, given, phones;  // phones: the digits of the three, separated by blanks
};

// The current user's own clients (always shown to him), by number.
std::map<int32_t, Stored> OwnClients(const std::string& folder, int plan) {
  auto db = OpenPractice(folder);
  std::map<int32_t, Stored> out;
  if (!db) return out;
  CSumFile* sums = db->Summaries(plan)->Open(kYear);
  db->Clients(plan, kYear)->WalkPhysical([&](const KxDbRec_t& r, int32_t) {
    if (Trimmed(r.User()) != "ADM") return true;
    Stored s;
    s.client = r.Client();
    s.fileId = r.FileId();
    s.number = r.Number();
    const std::string name = r.Name();
    s.surname = Trimmed(name.substr(0, KxDbRec_t::kT1SurnameWidth));
    s.given = name.size() > KxDbRec_t::kT1SurnameWidth
                  ? Trimmed(name.substr(KxDbRec_t::kT1SurnameWidth))
                  : "";
    CSumRec sum;
    if (sums && sums->Read(r.SumIndex(), &sum) == 0)
      for (auto f : {SumRec_t::kPhone1, SumRec_t::kPhone2, SumRec_t::kPhone3})
        s.phones += Digits(sum.Get(f)) + " ";
    out[s.client] = s;
    return true;
  });
  return out;
}

// The client named in the "# current=C fileid=F" line; 0 when there is none.
int32_t Current(const std::string& out, int32_t* fileId = nullptr) {
  size_t at = out.rfind("# current=");
  if (at == std::string::npos) return 0;
  int client = 0, file = 0;
  std::sscanf(out.c_str() + at, "# current=%d fileid=%d", &client, &file);
  if (fileId) *fileId = file;
  return client;
}

// The client on the first row of the printed page.
int32_t FirstRow(const std::string& out) {
  size_t line = out.find('\n');
  return line == std::string::npos ? 0 : std::atoi(out.c_str() + line + 1);
}

class JumpCliTest : public DemoPracticeTest<JumpCliTest> {
 public:
  static constexpr const char* kDemoOptions = "--clients 200 --seed 11";

 protected:
  static Outcome Jump(const std::string& args) { return Run("jump", args); }
};

TEST_F(JumpCliTest, EveryKindFindsItsClient) {
  auto t1 = OwnClients(Data(), kPlanT1);
  auto t2 = OwnClients(Data(), kPlanT2);
  ASSERT_GE(t1.size(), 3u);
  ASSERT_FALSE(t2.empty());
  // A client whose name, number and telephone no other own client shares.
  auto unique = [](const std::map<int32_t, Stored>& all, auto key) {
    std::map<std::string, int> seen;
    for (auto& [c, s] : all) ++seen[key(s)];
    for (auto& [c, s] : all)
      if (seen[key(s)] == 1 && !key(s).empty()) return s;
    return Stored{};
  };
  const Stored byName = unique(t1, [](const Stored& s) { return s.surname + "," + s.given; });
  const Stored byNumber = unique(t1, [](const Stored& s) { return std::to_string(s.number); });
  const Stored byPhone = unique(t1, [](const Stored& s) { return s.phones.substr(0, s.phones.find(' ')); });
  const Stored corp = t2.begin()->second;
  ASSERT_NE(byName.client, 0);
  ASSERT_NE(byNumber.client, 0);
  ASSERT_NE(byPhone.client, 0);
  char sin[16], bn[16];
  std::snprintf(sin, sizeof sin, "%03d-%03d-%03d", byNumber.number / 1000000,
                byNumber.number / 1000 % 1000, byNumber.number % 1000);
  std::snprintf(bn, sizeof bn, "%09d", corp.number);
  const std::string phone = byPhone.phones.substr(0, byPhone.phones.find(' '));
  ASSERT_FALSE(phone.empty());

  struct Case {
    std::string args;
    int32_t client, fileId;
    bool onTop;  // the list shows it on the first row
  } cases[] = {
      {"--plan T1 --kind name \"" + byName.surname + ", " + byName.given + "\" --type 3",
       byName.client, byName.fileId, true},
      {"--plan T1 --kind number " + std::to_string(byName.client) + " --type 4", byName.client,
       byName.fileId, true},
      {"--plan T1 --kind sin " + std::string(sin), byNumber.client, byNumber.fileId, false},
      {"--plan T1 --kind phone " + phone, byPhone.client, byPhone.fileId, false},
      {"--plan T2 --kind bn " + std::string(bn) + " --type 3", corp.client, corp.fileId, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = Jump(c.args + " --tsv");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    int32_t fileId = 0;
    EXPECT_EQ(Current(r.out, &fileId), c.client);
    EXPECT_EQ(fileId, c.fileId);
    if (c.onTop) {
      EXPECT_EQ(FirstRow(r.out), c.client) << r.out;
    }
    EXPECT_NE(r.out.find("\n" + std::to_string(c.client) + "\t"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.rfind("client\tfileid\trel\tname", 0), 0u);
  }
}

TEST_F(JumpCliTest, NothingFoundEndsWithNotFound) {
  Outcome r = Jump("--plan T1 --kind number 99999998 --type 4 --tsv");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("# percent="), std::string::npos);
  EXPECT_EQ(r.out.substr(r.out.size() - 12), "# not-found\n");
  EXPECT_EQ(Current(r.out), 0);
  Outcome phone = Jump("--plan T1 --kind phone 0000000000000 --tsv");
  EXPECT_EQ(phone.status, 1);
}

TEST_F(JumpCliTest, RefusedTextsAndArguments) {
  Outcome sin = Jump("--plan T1 --kind sin 1234567890");
  EXPECT_EQ(sin.status, 2);
  EXPECT_NE(sin.err.find("999-999-999"), std::string::npos) << sin.err;
  EXPECT_EQ(Jump("--plan T1 --kind number 12a").status, 2);
  EXPECT_EQ(Jump("--plan T1 --kind colour 1").status, 2);
  EXPECT_EQ(Jump("--plan T9 --kind name A").status, 2);
  EXPECT_EQ(Jump("--plan T1 --kind name").status, 2);
  EXPECT_EQ(Jump("--plan T1 --kind name A --type 13").status, 2);
  // A name sought on a list in client-number order would land on an unrelated client.
  Outcome byNumber = Jump("--plan T1 --kind name A --type 2 --tsv");
  EXPECT_EQ(byNumber.status, 2) << byNumber.out;
  EXPECT_NE(byNumber.err.find("not sorted by name"), std::string::npos) << byNumber.err;
  EXPECT_EQ(byNumber.out.find("# current="), std::string::npos) << byNumber.out;
  ScratchDir empty;
  EXPECT_EQ(Kx(empty, "jump --data " + empty.File("none") + " --plan T1 --kind name A").status, 1);
}

}  // namespace
}  // namespace kx::e2e
