#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "clist/transfer/xfer_show.h"
#include "clist/transfer/xfer_volumes.h"
#include "clist/transfer/xfer_test_support.h"
#include "host/commands.h"
#include "host/demo_practice.h"
#include "suite/client_records.h"
#include "suite/scratch_dir.h"

namespace kx::host {
namespace {

using clist::testing::Describe;
using clist::testing::Snap;

constexpr int kYear = 2025;
const char* const kPlans[] = {"T1", "T2", "T3", "T5013"};

void MakeDemo(const std::string& folder, int64_t clients) {
  DemoOptions o;
  o.folder = folder;
  o.clients = clients;
  o.seed = 11;
  o.year = kYear;
  DemoResult r = CreateDemoPractice(o);
  ASSERT_TRUE(r.ok) << r.error;
}

// The families holding a client restricted to a preparer other than the current user (ADM
// in the demo practice): his extraction leaves those clients behind, so the families differ.
std::set<int32_t> FamiliesRestrictedToOthers(ClientDb& db, int plan) {
  std::set<int32_t> out;
  db.Clients(plan, kYear)->WalkPhysical([&](const KxDbRec_t& r, int32_t) {
    std::string user = r.User();
    while (!user.empty() && user.back() == ' ') user.pop_back();
    if (r.Restricted() && !user.empty() && user != "ADM") out.insert(r.FileId());
    return true;
  });
  return out;
}

// What a transfer carries of a practice's return type, but for the families named.
std::string Practice(ClientDb* db, int plan, const std::set<int32_t>& without = {}) {
  auto s = Snap(*db, plan, kYear);
  std::set<int32_t> left;
  for (auto it = s.dbRecs.begin(); it != s.dbRecs.end();) {
    KxDbRec_t r;
    std::copy(it->second.begin(), it->second.end(), r.bytes);
    if (without.count(r.FileId())) {
      left.insert(it->first);
      it = s.dbRecs.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(s.sums, [&](const auto& e) { return left.count(e.first.second) > 0; });
  std::erase_if(s.members, [&](const auto& e) { return without.count(std::get<1>(e.first)) > 0; });
  std::erase_if(s.recs, [&](const auto& e) { return without.count(std::get<1>(e.first)) > 0; });
  return Describe(s);
}

std::unique_ptr<ClientDb> Open(const std::string& folder) {
  std::string error;
  auto db = ClientDb::Open(ClientDb::PathInFolder(folder), ClientDb::Mode::kReadOnly, &error);
  EXPECT_TRUE(db) << error;
  return db;
}

class TransferCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDemo(src.Path(), 160);
    MakeDemo(dst.Path(), 0);
  }
  ScratchDir src, dst, work;
  std::string file = work.File("practice.kxt");
};

// Every family of each return type extracted and merged into an empty practice with replace:
// the same client records, summaries (both years), family members and family-file records.
TEST_F(TransferCliTest, RoundTripOfADemoPracticeGivesTheSamePractice) {
  for (int plan = 1; plan <= 4; ++plan) {
    const std::string p = kPlans[plan - 1];
    const std::string file = work.File(p + ".kxt");
    ASSERT_EQ(RunExtract({"--data", src.Path(), "--plan", p, "--all", "--out", file, "--all-sections"}), 0) << p;
    std::string shown;
    EXPECT_TRUE(clist::ShowTransferFile(file, false, &shown)) << p;
    ASSERT_EQ(RunMerge({"--data", dst.Path(), "--plan", p, file, "--answer", "replace-all"}), 0) << p;
    auto a = Open(src.Path()), b = Open(dst.Path());
    const auto restricted = FamiliesRestrictedToOthers(*a, plan);
    const std::string want = Practice(a.get(), plan, restricted);
    EXPECT_GT(want.size(), 1000u) << p;
    EXPECT_EQ(Practice(b.get(), plan, restricted), want) << p;
  }
}

// A client whose status a batch changed, extracted without every section: the list shows the
// status it had (its summary comes as it was); its client data record asks for the return to be
// printed again.
TEST_F(TransferCliTest, AStatusChangedByABatchShowsTheSameAfterAMerge) {
  auto a = Open(src.Path());
  const int32_t client = clist::testing::AllEntries(*a, 1, kYear).front().client;
  a.reset();
  const std::string c = std::to_string(client);
  struct Case {
    const char* index;  // the status batch's action: 1 reviewed, 2 printed
  };
  for (Case k : {Case{"1"}, Case{"2"}}) {
    ASSERT_EQ(RunBatch({"run", "--data", src.Path(), "--plan", "T1", "--command", "32928",
                        "--reserve", std::string("1=") + k.index, "--clients", c}),
              0) << k.index;
    ScratchDir empty;
    MakeDemo(empty.Path(), 0);
    const std::string out = work.File(std::string("status") + k.index + ".kxt");
    ASSERT_EQ(RunExtract({"--data", src.Path(), "--plan", "T1", "--clients", c, "--out", out}), 0);
    ASSERT_EQ(RunMerge({"--data", empty.Path(), "--plan", "T1", out, "--answer", "merge-all"}), 0);
    auto from = Open(src.Path()), to = Open(empty.Path());
    auto want = Snap(*from, 1, kYear), got = Snap(*to, 1, kYear);
    const std::pair<int, int32_t> sum{kYear, client};
    ASSERT_TRUE(got.sums.count(sum)) << k.index;
    EXPECT_EQ(got.sums[sum], want.sums[sum]) << k.index;
    int dataRecords = 0;
    for (const auto& [key, bytes] : got.recs) {
      if (std::get<2>(key) != client || std::get<3>(key) != ClientRecord::kDataType) continue;
      ++dataRecords;
      ASSERT_GE(bytes.size(), ClientRecord::Data::kStatus + 4);
      EXPECT_EQ(GetLE32(bytes.data() + ClientRecord::Data::kStatus) & (1u << 7), 0u) << k.index;
    }
    EXPECT_EQ(dataRecords, 1) << k.index;
  }
}

TEST_F(TransferCliTest, VolumesOfACappedSizeMergeBackTheSame) {
  ASSERT_EQ(RunExtract({"--data", src.Path(), "--plan", "T1", "--all", "--out", file,
                        "--all-sections", "--volume-size", "8192"}),
            0);
  ASSERT_TRUE(std::filesystem::exists(file + ".3"));
  std::string shown;
  EXPECT_TRUE(clist::ShowTransferFile(file, true, &shown));
  EXPECT_NE(shown.find("\"volume\": 3"), std::string::npos);
  EXPECT_NE(shown.find("\"clean\": true"), std::string::npos);
  for (int v = 1; std::filesystem::exists(clist::XferVolumePath(file, v)); ++v)
    EXPECT_LE(std::filesystem::file_size(clist::XferVolumePath(file, v)), 8192u);
  ASSERT_EQ(RunMerge({"--data", dst.Path(), "--plan", "T1", file, "--answer", "replace-all"}), 0);
  // Without its last volume the merge ends early and says so in its status.
  std::filesystem::remove(file + ".3");
  ScratchDir other;
  MakeDemo(other.Path(), 0);
  EXPECT_EQ(RunMerge({"--data", other.Path(), "--plan", "T1", file, "--answer", "replace-all"}), 1);
  EXPECT_FALSE(clist::ShowTransferFile(file, false, &shown));
  auto a = Open(src.Path()), b = Open(dst.Path());
  const auto restricted = FamiliesRestrictedToOthers(*a, 1);
  EXPECT_EQ(Practice(b.get(), 1, restricted), Practice(a.get(), 1, restricted));
}

TEST_F(TransferCliTest, AppendAddsFamiliesAndRefusesAFileThatDoesNotEndWithOne) {
  auto a = Open(src.Path());
  auto entries = clist::testing::AllEntries(*a, 1, kYear);
  ASSERT_GE(entries.size(), 4u);
  const std::string first = std::to_string(entries.front().client);
  const std::string last = std::to_string(entries.back().client);
  ASSERT_EQ(RunExtract({"--data", src.Path(), "--plan", "T1", "--clients", first, "--out", file}), 0);
  ASSERT_EQ(RunExtract({"--data", src.Path(), "--plan", "T1", "--clients", last, "--out", file, "--append"}), 0);
  ASSERT_EQ(RunMerge({"--data", dst.Path(), "--plan", "T1", file, "--answer", "replace-all"}), 0);
  auto b = Open(dst.Path());
  auto merged = Snap(*b, 1, kYear);
  EXPECT_TRUE(merged.dbRecs.count(entries.front().client));
  EXPECT_TRUE(merged.dbRecs.count(entries.back().client));

  // Cut inside its last family, the file takes nothing more; another return type's neither.
  std::string bytes = FileBytes(file);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 5);
  EXPECT_EQ(RunExtract({"--data", src.Path(), "--plan", "T1", "--clients", first, "--out", file, "--append"}), 1);
  EXPECT_EQ(FileBytes(file), bytes.substr(0, bytes.size() - 5));
  EXPECT_EQ(RunExtract({"--data", src.Path(), "--plan", "T2", "--all", "--out", file, "--append"}), 1);
  // A file that is not a transfer file is not replaced on a guess.
  const std::string notes = work.File("notes.txt");
  std::ofstream(notes) << "keep me";
  EXPECT_EQ(RunExtract({"--data", src.Path(), "--plan", "T1", "--all", "--out", notes}), 1);
  EXPECT_EQ(FileBytes(notes), "keep me");
}

// A set of several volumes takes more families at its last volume: they go on in the next
// volumes beside the first, and the merge reads them all, counting every client.
TEST_F(TransferCliTest, AppendingToTheLastVolumeOfASetGoesOnBesideTheFirst) {
  auto a = Open(src.Path());
  std::map<int32_t, std::vector<int32_t>> families;
  for (const auto& e : clist::testing::AllEntries(*a, 1, kYear)) families[e.fileId].push_back(e.client);
  a.reset();
  ASSERT_GE(families.size(), 12u);
  std::string firstHalf, secondHalf;
  size_t clients = 0, i = 0;
  for (const auto& [fileId, members] : families) {
    if (i >= 12) break;
    std::string& list = i++ < 6 ? firstHalf : secondHalf;
    list += (list.empty() ? "" : ",") + std::to_string(members.front());
    clients += members.size();
  }
  ASSERT_EQ(RunExtract({"--data", src.Path(), "--plan", "T1", "--clients", firstHalf, "--out", file,
                        "--volume-size", "4000"}), 0);
  int last = 1;
  while (std::filesystem::exists(clist::XferVolumePath(file, last + 1))) ++last;
  ASSERT_GE(last, 2);
  ASSERT_EQ(RunExtract({"--data", src.Path(), "--plan", "T1", "--clients", secondHalf, "--out",
                        clist::XferVolumePath(file, last), "--append", "--volume-size", "4000"}), 0);
  EXPECT_TRUE(std::filesystem::exists(clist::XferVolumePath(file, last + 1)));
  EXPECT_FALSE(std::filesystem::exists(clist::XferVolumePath(file, last) + "." + std::to_string(last + 1)));
  ::testing::internal::CaptureStderr();
  const int rc = RunMerge({"--data", dst.Path(), "--plan", "T1", file, "--answer", "replace-all"});
  const std::string out = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(rc, 0) << out;
  const std::string n = std::to_string(clients);
  EXPECT_NE(out.find("Merging clients: " + n + "/" + n + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n" + n + " clients merged."), std::string::npos) << out;
}

TEST_F(TransferCliTest, AllOfAListTypeAndFilterTakesItsClientsFamilies) {
  // The list of type 0 without a filter shows every corporation: all of them travel.
  ASSERT_EQ(RunExtract({"--data", src.Path(), "--plan", "T2", "--all", "--type", "0", "--out", file}), 0);
  ASSERT_EQ(RunMerge({"--data", dst.Path(), "--plan", "T2", file, "--answer", "replace-all"}), 0);
  auto a = Open(src.Path()), b = Open(dst.Path());
  EXPECT_EQ(Snap(*b, 2, kYear).dbRecs.size(), Snap(*a, 2, kYear).dbRecs.size());
  EXPECT_EQ(RunExtract({"--data", src.Path(), "--plan", "T2", "--all", "--filter", "998", "--out", file}), 1);
}

// One client named of each of two families: both families travel whole, and what the
// terminal shows counts clients all along, the bar as the closing lines.
TEST_F(TransferCliTest, TheProgressCountsTheClientsTheClosingLinesCount) {
  auto a = Open(src.Path());
  std::map<int32_t, std::vector<int32_t>> families;
  for (const auto& e : clist::testing::AllEntries(*a, 1, kYear)) families[e.fileId].push_back(e.client);
  a.reset();
  std::vector<int32_t> named;
  size_t members = 0;
  for (const auto& [fileId, clients] : families)
    if (clients.size() >= 2 && named.size() < 2) {
      named.push_back(clients.back());
      members += clients.size();
    }
  ASSERT_EQ(named.size(), 2u);
  // A client named twice counts once.
  const std::string list = std::to_string(named[0]) + "," + std::to_string(named[1]) + "," +
                           std::to_string(named[0]);
  const std::string n = std::to_string(members);
  ::testing::internal::CaptureStderr();
  const int extracted = RunExtract({"--data", src.Path(), "--plan", "T1", "--clients", list, "--out", file});
  const std::string extractOut = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(extracted, 0) << extractOut;
  EXPECT_NE(extractOut.find("Extracting clients: " + n + "/" + n + "\n"), std::string::npos)
      << extractOut;
  EXPECT_NE(extractOut.find("\n" + n + " clients extracted"), std::string::npos) << extractOut;
  ::testing::internal::CaptureStderr();
  const int merged = RunMerge({"--data", dst.Path(), "--plan", "T1", file, "--answer", "replace-all"});
  const std::string mergeOut = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(merged, 0) << mergeOut;
  EXPECT_NE(mergeOut.find("Merging clients: " + n + "/" + n + "\n"), std::string::npos) << mergeOut;
  EXPECT_NE(mergeOut.find("\n" + n + " clients merged."), std::string::npos) << mergeOut;
}

// The clients of the practice's return type that are restricted to a preparer other than
// the current user (ADM in the demo practice), with that preparer.
std::vector<std::pair<int32_t, std::string>> RestrictedToOthers(ClientDb& db, int plan) {
  std::vector<std::pair<int32_t, std::string>> out;
  db.Clients(plan, kYear)->WalkPhysical([&](const KxDbRec_t& r, int32_t) {
    std::string user = r.User();
    while (!user.empty() && user.back() == ' ') user.pop_back();
    if (r.Restricted() && !user.empty() && user != "ADM") out.emplace_back(r.Client(), user);
    return true;
  });
  return out;
}

// A restricted client is seen and changed only by its preparer: another user's extraction
// leaves it out (naming it in the log), and his merge does not change it in the practice.
TEST_F(TransferCliTest, ARestrictedClientTravelsOnlyWithItsPreparer) {
  auto a = Open(src.Path());
  const auto restricted = RestrictedToOthers(*a, 1);
  a.reset();
  ASSERT_FALSE(restricted.empty());
  const auto [client, preparer] = restricted.front();
  const std::string c = std::to_string(client);
  auto clientsIn = [](const std::string& path) {
    std::set<int32_t> out;
    clist::XferReader in;
    EXPECT_EQ(in.Open(path, 0, clist::testing::VolumesBeside(path)), 0);
    clist::XferRecord rec;
    while (in.Next(&rec) == clist::XferReader::Status::kRecord)
      if (rec.tag == clist::XferTag::kMember) out.insert(int32_t(GetLE32(rec.bytes.data() + 12)));
    return out;
  };
  ASSERT_EQ(RunExtract({"--data", src.Path(), "--plan", "T1", "--all", "--out", file}), 0);
  const std::set<int32_t> all = clientsIn(file);
  for (const auto& [other, user] : restricted) EXPECT_FALSE(all.count(other)) << other << " " << user;
  EXPECT_FALSE(all.empty());

  // Its preparer extracts it; the other user's merge into a copy of the practice leaves it.
  ScratchDir copy;
  std::filesystem::copy(src.Path(), copy.Path(), std::filesystem::copy_options::recursive |
                                                     std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(RunSetup({"--data", src.Path(), "--set", "user=" + preparer}), 0);
  ASSERT_EQ(RunBatch({"run", "--data", src.Path(), "--plan", "T1", "--command", "32928",
                      "--reserve", "1=1", "--clients", c}), 0);
  ASSERT_EQ(RunExtract({"--data", src.Path(), "--plan", "T1", "--clients", c, "--out", file}), 0);
  ASSERT_TRUE(clientsIn(file).count(client));
  auto before = Open(copy.Path());
  const auto was = Snap(*before, 1, kYear);
  before.reset();
  ::testing::internal::CaptureStderr();
  RunMerge({"--data", copy.Path(), "--plan", "T1", file, "--answer", "replace-all"});
  const std::string merged = ::testing::internal::GetCapturedStderr();
  auto after = Open(copy.Path());
  const auto now = Snap(*after, 1, kYear);
  for (const auto& [key, bytes] : was.recs) {
    if (std::get<2>(key) == client) {
      EXPECT_EQ(now.recs.at(key), bytes) << std::get<3>(key);
    }
  }
  EXPECT_NE(merged.find("Not merged #" + c), std::string::npos) << merged;
}

// A file that cannot be created is named with the reason the system gives.
TEST_F(TransferCliTest, AFileThatCannotBeCreatedIsNamedWithTheReason) {
  const std::string path = work.File("no-such-folder/clients.kxt");
  ::testing::internal::CaptureStderr();
  const int rc = RunExtract({"--data", src.Path(), "--plan", "T1", "--all", "--out", path});
  const std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 1);
  EXPECT_NE(out.find(path + ": No such file or directory"), std::string::npos) << out;
}

// What "keep the newer" compares is shown: when each record of a client last changed.
TEST_F(TransferCliTest, ShowClientTellsWhenEachRecordLastChanged) {
  auto a = Open(src.Path());
  const std::string c = std::to_string(clist::testing::AllEntries(*a, 1, kYear).front().client);
  a.reset();
  auto shown = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> words = {"--data", src.Path(), "--plan", "T1", "--client", c};
    words.insert(words.end(), extra.begin(), extra.end());
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RunShowClient(words), 0);
    return ::testing::internal::GetCapturedStdout();
  };
  ASSERT_EQ(RunBatch({"run", "--data", src.Path(), "--plan", "T1", "--command", "32928",
                      "--reserve", "1=1", "--clients", c}), 0);
  const std::string text = shown({}), json = shown({"--json"});
  EXPECT_NE(text.find("permanent record changed 20"), std::string::npos) << text;
  EXPECT_NE(text.find("client data record changed 20"), std::string::npos) << text;
  EXPECT_NE(json.find("\"perm_changed\": \"20"), std::string::npos) << json;
  EXPECT_NE(json.find("\"data_changed\": \"20"), std::string::npos) << json;
}

// A folder and a file named with accents: the file is the one named, and the lines that name
// it show it as typed.
TEST_F(TransferCliTest, AFileNamedWithAccentsIsWrittenAndShownAsNamed) {
  const std::string folder = work.File("H\xC3\xA9l\xC3\xA8ne");  // UTF-8, as typed
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/\xC3\xA9t\xC3\xA9.kxt";
  auto a = Open(src.Path());
  const std::string c = std::to_string(clist::testing::AllEntries(*a, 1, kYear).front().client);
  a.reset();
  ::testing::internal::CaptureStderr();
  const int rc = RunExtract({"--data", src.Path(), "--plan", "T1", "--clients", c, "--out", path});
  const std::string out = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(rc, 0) << out;
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_NE(out.find("[" + path + "]"), std::string::npos) << out;
  EXPECT_NE(out.find(": " + path + "\n"), std::string::npos) << out;
  std::string shown;
  EXPECT_TRUE(clist::ShowTransferFile(path, false, &shown));
  EXPECT_NE(shown.find("volume 1  " + path + "  "), std::string::npos) << shown;
  EXPECT_TRUE(clist::ShowTransferFile(path, true, &shown));
  EXPECT_NE(shown.find("\"path\": \"" + path + "\""), std::string::npos) << shown;
  EXPECT_EQ(RunMerge({"--data", dst.Path(), "--plan", "T1", path, "--answer", "replace-all"}), 0);
}

TEST_F(TransferCliTest, RefusesUnusableArguments) {
  EXPECT_EQ(RunExtract({"--data", src.Path(), "--plan", "T1", "--clients", "1001", "--type", "2", "--out", file}), 2);
  EXPECT_EQ(RunExtract({"--data", src.Path(), "--plan", "T1", "--out", file}), 2);
  EXPECT_EQ(RunExtract({"--data", src.Path(), "--plan", "T1", "--all", "--clients", "1", "--out", file}), 2);
  EXPECT_EQ(RunExtract({"--data", src.Path(), "--plan", "T1", "--all", "--out", file, "--years", "2025-2024"}), 2);
  // The list types sorted by a column are refused rather than extracting nobody.
  for (const char* type : {"11", "12"}) {
    EXPECT_EQ(RunExtract({"--data", src.Path(), "--plan", "T1", "--all", "--type", type, "--out", file}), 2) << type;
    EXPECT_FALSE(std::filesystem::exists(file)) << type;
  }
  EXPECT_EQ(RunMerge({"--data", dst.Path(), "--plan", "T1", file, "--answer", "maybe"}), 2);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunMerge({"--data", dst.Path(), "--plan", "T1", work.File("none.kxt"), "--answer", "skip"}), 1);
  const std::string missing = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(missing.find("none.kxt: No such file or directory"), std::string::npos) << missing;
  EXPECT_EQ(RunTransfer({"show"}), 2);
}

}  // namespace
}  // namespace kx::host
