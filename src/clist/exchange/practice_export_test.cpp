#include "clist/exchange/practice_export.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>

#include "clist/exchange/practice_export_dlg.h"
#include "clist/exchange/practice_text.h"
#include "platform/headless_message_box.h"
#include "platform/headless_progress.h"
#include "suite/client_db.h"
#include "suite/client_records.h"
#include "suite/clock.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"
#include "suite/scratch_dir.h"
#include "suite/test_db.h"
#include "suite/xml_test_support.h"

namespace kx::clist {
namespace {

// Add stores under this year and the export runs for it, hence "2025 Korvax" and the FYE of
// 2025-12-31 in the expected values.
constexpr int kYear = 2025;
namespace fs = std::filesystem;

// Input of Add. The fields from `surname` to `keywords` go into the permanent record, the
// defaulted texts into the summary, so a test can leave either side empty to see which source the
// export falls back on. `birth` is written day first: 29-02-1980 is exported as 1980-02-29.
struct Person {
  int32_t client, fileId;
  int role;
  const char* surname;
  const char* given;
  const char* sin;
  const char* birth;
  const char* language;
  std::vector<std::pair<int, std::string>> keywords;
  // Summary texts: home, business, mobile phone, street, city, province code, postal, country.
  const char *home = "", *business = "", *mobile = "", *street = "", *city = "", *province = "",
             *postal = "", *country = "", *email = "";
};

// Each test starts with an existing, empty integration folder, a T1 context and generated IDs
// (mode 2), and changes in `ctx` just what it is about. Tests that put no question to the user can
// therefore leave `askId` unset.
class PracticeExportTest : public ScratchDbTest {
 protected:
  void SetUp() override {
    ScratchDbTest::SetUp();
    fs::create_directories(dir.File("practice"));
    ctx.db = db.get();
    ctx.plan = kPlanT1;
    ctx.year = kYear;
    ctx.setup.folder = dir.File("practice");
    ctx.setup.idMode = 2;
    ctx.messageBox = &boxes;
    ctx.progress = &progress;
  }

  // Stores one client in both places the export reads: index and summary first, then the permanent
  // record in the family file. Members of one family are added by separate calls with the same
  // file ID. The ASSERT macros end only this method when they fail, not the test that called it.
  void Add(const Person& p) {
    KxDbRec_t rec;
    rec.SetClient(p.client);
    rec.SetFileId(p.fileId);
    SumRec_t sum;
    sum.Set(SumRec_t::kPhone1, p.home);
    sum.Set(SumRec_t::kPhone2, p.business);
    sum.Set(SumRec_t::kPhone3, p.mobile);
    sum.Set(SumRec_t::kStreet, p.street);
    sum.Set(SumRec_t::kCity, p.city);
    sum.Set({SumRec_t::kAddrProvince, 3}, p.province);
    sum.Set(SumRec_t::kPostal, p.postal);
    sum.Set(SumRec_t::kCountry, p.country);
    sum.Set(SumRec_t::kEmail, p.email);
    ASSERT_EQ(db->Clients(kPlanT1, kYear)->AddClient(&rec, &sum, p.role), 0);
    auto fam = db->Families(kPlanT1)->Open(p.fileId, kYear, true);
    ClientRecord r;
    using P = ClientRecord::Perm;
    r.Set(P::kUser, "AB  ");
    r.Set(P::kSurname, p.surname);
    r.Set(P::kGiven, p.given);
    r.Set(P::kSin, p.sin);
    r.Set(P::kBirthDate, p.birth);
    r.Set(P::kLanguage, p.language);
    for (const auto& [id, text] : p.keywords) ASSERT_TRUE(r.Add(id, text));
    r.Write(*fam, p.client);
    ASSERT_TRUE(fam->Commit());
  }

  // Runs the export over the clients and reads back the file it wrote.
  testing::ParsedXml Run(std::vector<int32_t> clients, PracticeExportResult* out = nullptr) {
    std::vector<ExportEntry> entries;
    // Clients below 2000 are taken as members of family file 1001, the others as the sole client
    // of a file with their own number: 1002 gives {1001, 1002}, 7777 gives {7777, 7777}.
    for (int32_t c : clients) entries.push_back({c < 2000 ? 1001 : c, c, ' '});
    ExportEntryList batch(entries);
    PracticeExportResult r = RunPracticeExport(ctx, batch);
    if (out) *out = r;
    // Without a file the result is a default ParsedXml, and `text` still holds what an earlier run
    // wrote.
    if (r.path.empty()) return {};
    // Binary mode keeps the line ends as written, which a test compares byte for byte.
    std::ifstream in(r.path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    return testing::ParseXml(text);
  }

  HeadlessMessageBox boxes;
  HeadlessProgressDlg progress;
  PracticeExportContext ctx;
  std::string text;
  // Must be declared before `scoped`, which is built from it and has to be destroyed first.
  FixedClock clock{1767225600};  // 2026-01-01 00:00 UTC
  ScopedClock scoped{clock};
};

// A head and a spouse in one family file, so that each is exported with the other's details and
// the spouse borrows what it lacks. The head's city comes from keyword 1017 and not from the
// summary's other city; province code 1 is written as QC and country code 256 as Canada. The full
// lists are compared, which pins the order of the elements as well as their values.
TEST_F(PracticeExportTest, WritesEachChildInOrderWithItsValueAndFallbacks) {
  ctx.setup.entity = "Cabinet L&L";
  Add({1001, 1001, 1, "C\xF4t\xE9 & <Fils>", "Am\xE9lie \"Mimi\"", "146-454-286", "29-02-1980",
       "2", {{1017, "Qu\xE9" "bec"}, {12343, "514 555-0199"}, {13270, "a@b.example"}},
       "514 555-0100", "", "", "12, rue d'Orl\xE9" "ans", "Montr\xE9" "al", "1", "H2X 1Y4",
       "256"});
  Add({1002, 1001, 2, "Roy", "Luc", "146-454-287", "01-06-1979", "1",
       {{1055, "514 555-0111"}, {14278, "\xFB" "438 555-0122\xF1?old"}}});
  auto x = Run({1001, 1002});
  ASSERT_TRUE(x.ok) << text;
  EXPECT_EQ(x.rootName, "IntegrationData");
  EXPECT_EQ(x.rootNamespace, PracticeExport::kNamespace);
  EXPECT_EQ(x.Text("ApplicationID"), "2025 Korvax");
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<IntegrationData", 0), 0u);
  // The declaration ends in a bare line feed, the elements in CR LF; both forms are pinned here.
  EXPECT_NE(text.find("</ClientID>\r\n"), std::string::npos);
  // The head: its own values, names with accents and markup characters intact.
  std::vector<std::string> head, spouse;
  bool second = false;
  for (const auto& [path, value] : x.elements) {
    // The first "SimpleClient" finds `head` still empty; the next one finds it filled, and from
    // there on the values go to `spouse`.
    if (path == "SimpleClient" && !head.empty()) second = true;
    // 13 is the length of "SimpleClient/", so the lists hold the bare element names.
    if (path.rfind("SimpleClient/", 0) == 0)
      (second ? spouse : head).push_back(path.substr(13) + "=" + value);
  }
  // The parsed values are UTF-8 although the file is ISO-8859-1: the record's byte 0xF4 is
  // expected as 0xC3 0xB4.
  EXPECT_EQ(head, (std::vector<std::string>{
                      "ClientID=P1001", "TIN=146-454-286", "Entity=Cabinet L&L", "FYE=2025-12-31",
                      "Description=C\xC3\xB4t\xC3\xA9 & <Fils>, Am\xC3\xA9lie \"Mimi\"",
                      "IndividualFirstName=Am\xC3\xA9lie \"Mimi\"",
                      "IndividualLastName=C\xC3\xB4t\xC3\xA9 & <Fils>",
                      "IndividualDateOfBirth=1980-02-29", "SpouseFirstName=Luc",
                      "SpouseLastName=Roy", "SpouseDateOfBirth=1979-06-01",
                      "SpouseTIN=146-454-287", "PrimaryPhoneNumberType=Home",
                      "FaxPhoneNumber=514 555-0199", "HomePhoneNumber=514 555-0100",
                      "PrimaryAddressType=Home", "HomeAddress1=12, rue d'Orl\xC3\xA9" "ans",
                      "HomeCity=Qu\xC3\xA9" "bec", "HomeStateAbbreviation=QC",
                      "HomePostalCode=H2X 1Y4", "HomeCountry=Canada", "Email=a@b.example",
                      "Url=Language:FR, Accountant:AB"}));
  // The spouse: the head's summary and keywords where its own are empty (the head's city keyword
  // before any summary's city), cleaned keyword text.
  EXPECT_EQ(spouse, (std::vector<std::string>{
                        "ClientID=P1002", "TIN=146-454-287", "Entity=Cabinet L&L",
                        "FYE=2025-12-31", "Description=Roy, Luc", "IndividualFirstName=Luc",
                        "IndividualLastName=Roy", "IndividualDateOfBirth=1979-06-01",
                        "SpouseFirstName=Am\xC3\xA9lie \"Mimi\"",
                        "SpouseLastName=C\xC3\xB4t\xC3\xA9 & <Fils>",
                        "SpouseDateOfBirth=1980-02-29", "SpouseTIN=146-454-286",
                        "PrimaryPhoneNumberType=Home", "BusinessPhoneNumber=514 555-0111",
                        "HomePhoneNumber=514 555-0100", "MobilePhoneNumber=438 555-0122",
                        "PrimaryAddressType=Home", "HomeAddress1=12, rue d'Orl\xC3\xA9" "ans",
                        "HomeCity=Qu\xC3\xA9" "bec", "HomeStateAbbreviation=QC",
                        "HomePostalCode=H2X 1Y4", "HomeCountry=Canada",
                        "Url=Language:EN, Accountant:AB"}));
}

// Client 7777 is never added, so nothing but its number is known, yet it counts as exported like
// 1001. The second run relies on the marks that the first one stored.
TEST_F(PracticeExportTest, AClientIsExportedOnceAndWithoutFamilyDataByItsIdAlone) {
  Add({1001, 1001, 1, "Tremblay", "Jean", "012-345-678", " ", "1", {}});
  PracticeExportResult r;
  auto x = Run({1001, 7777}, &r);
  ASSERT_TRUE(x.ok) << text;
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.exported, 2);
  EXPECT_EQ(x.Text("SimpleClient/TIN"), "<none>");  // begins with 0
  EXPECT_EQ(x.Text("SimpleClient/IndividualDateOfBirth"), "<none>");
  // 7777 has no family file: its element holds its ID alone.
  EXPECT_EQ(x.Paths().back(), "SimpleClient/ClientID");
  EXPECT_EQ(x.elements.back().second, "P7777");
  // A second run finds both exported: no file, nothing written again.
  clock.Advance(5);
  auto again = Run({1001, 7777}, &r);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.exported, 0);
  EXPECT_TRUE(r.path.empty());
}

// Each case exports 5001, which has no record, and 5002, which has one. In the skip case 5002 must
// come out as KEPT1 and not as TYPED, which shows that a stored ID wins over the dialog.
TEST_F(PracticeExportTest, TheIdComesFromTheRecordThePrefixOrTheDialog) {
  struct Case {
    int mode;
    bool prefixOn;
    std::vector<int> answers;  // the dialog's answers, in order
    std::vector<std::string> ids;
    bool ok;
  } cases[] = {
      {2, false, {}, {"P5001", "P5002"}, true},
      {2, true, {}, {"ZX5001", "ZX5002"}, true},
      {1, false, {}, {"KEPT1"}, true},  // 5001 has no ID and is passed over
      {0, false, {PracticeExportDlg::kSkip, PracticeExportDlg::kOk}, {"KEPT1"}, true},
      {0, false, {PracticeExportDlg::kCancel}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    db->Clients(1, kYear);
    PracticeClients store(*db, 1);
    // Both clients are put back to a known state for each case, since the rounds share one
    // database and an exported mark from the round before would make the run skip them.
    store.DeletePracticeClient(5001);
    PracticeClientInfo kept;
    kept.SetClient(5002);
    // In mode 2 the stored ID is left empty so that 5002 needs a generated one as well.
    kept.SetId(c.mode == 2 ? "" : "KEPT1");
    ASSERT_TRUE(store.AddOrUpdatePracticeClientInfo(kept));
    ctx.setup.idMode = c.mode;
    ctx.setup.prefixOn = c.prefixOn;
    ctx.setup.prefix = "ZX";
    size_t asked = 0;
    // Plays the scripted answers in order. A question beyond the script fails the test and is
    // answered with Cancel, so the run still comes to an end.
    ctx.askId = [&](PracticeExportDlg& dlg) {
      EXPECT_LT(asked, c.answers.size());
      dlg.SetId("TYPED");
      return asked < c.answers.size() ? c.answers[asked++] : PracticeExportDlg::kCancel;
    };
    clock.Advance(1);
    PracticeExportResult r;
    auto x = Run({5001, 5002}, &r);
    EXPECT_EQ(r.ok, c.ok);
    std::vector<std::string> ids;
    for (const auto& [path, value] : x.elements)
      if (path == "SimpleClient/ClientID") ids.push_back(value);
    EXPECT_EQ(ids, c.ids);
    // Whatever was written is now marked exported; a cancel records nothing.
    PracticeClientInfo got;
    // The mark is expected exactly when the case wrote IDs, as 5002 is among them in every case
    // that writes any.
    EXPECT_EQ(store.GetPracticeClientInfo(&got, 5002) && got.Exported(), !c.ids.empty());
    store.DeletePracticeClient(5002);
  }
}

// Looking up 1001 afterwards must find no record: the folder is checked before IDs are given out.
TEST_F(PracticeExportTest, AnUnusableFolderStopsBeforeAnyClient) {
  ctx.setup.folder = dir.File("missing");
  ctx.language = 'F';
  PracticeExportResult r;
  Run({1001}, &r);
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, PracticeFolderInvalidText('F'));
  // Masked, because the style may carry other flags besides the icon.
  EXPECT_EQ(boxes.Boxes()[0].style & kMbIconError, unsigned(kMbIconError));
  PracticeClientInfo got;
  EXPECT_FALSE(PracticeClients(*db, 1).GetPracticeClientInfo(&got, 1001));
}

// The cancel takes effect after one client. The run is reported as not ok, but 3001 is in a
// complete, readable file.
TEST_F(PracticeExportTest, CancellingTheProgressKeepsWhatWasDone) {
  progress.CancelAfter(1);
  PracticeExportResult r;
  auto x = Run({3001, 3002, 3003}, &r);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.exported, 1);
  ASSERT_TRUE(x.ok);
  EXPECT_EQ(x.Text("SimpleClient/ClientID"), "P3001");
}

// The clients' exported marks held back by another program: the log names the file and the
// run is not a finished one (the clients stay unmarked, to be exported again).
TEST_F(PracticeExportTest, MarksHeldByAnotherProgramAreNamedAndTheRunFails) {
  HeldByOtherProgram other(db->Path());
  ASSERT_TRUE(other.holding());
  // Shortens SQLite's wait for the lock to 50 ms, so the refusal comes quickly.
  sqlite3_busy_timeout(db->impl().db, 50);
  PracticeExportResult r;
  Run({3001}, &r);
  EXPECT_FALSE(r.ok);
  const std::vector<std::string> log = progress.Log();
  // The whole line is compared, database path included, because the user needs it to tell which
  // file is held.
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "Another program is changing the practice's clients in " + db->Path() +
                          ": nothing was changed. Try again when it has finished."),
            log.end())
      << ::testing::PrintToString(log);
}

// Client 1 is new and gets a blank record; client 2 already has an ID and an exported mark, and
// overwriting either would let it be exported again or under another ID.
TEST_F(PracticeExportTest, RegisteringLeavesKnownClientsAsTheyAre) {
  PracticeClients store(*db, 1);
  PracticeClientInfo kept;
  kept.SetClient(2);
  kept.SetId("X2");
  kept.SetExported(true);
  ASSERT_TRUE(store.AddOrUpdatePracticeClientInfo(kept));
  ASSERT_TRUE(RegisterPracticeClients(*db, 1, {1, 2}));
  PracticeClientInfo got;
  ASSERT_TRUE(store.GetPracticeClientInfo(&got, 1));
  EXPECT_EQ(got.Id(), "");
  EXPECT_FALSE(got.Exported());
  ASSERT_TRUE(store.GetPracticeClientInfo(&got, 2));
  EXPECT_EQ(got.Id(), "X2");
  EXPECT_TRUE(got.Exported());
}

TEST_F(PracticeExportTest, TheDialogShowsTheClientAndAcceptsLettersAndDigitsOnly) {
  Add({1001, 1001, 1, "Tremblay", "Jean", "046454286", "", "1", {}});
  // Opened for 2027 while the client is stored for 2025, so the constructor has to go back two
  // years to find the name.
  PracticeExportDlg dlg(db.get(), kPlanT1, kYear + 2, 'E', 1001, 1001);
  EXPECT_EQ(dlg.Name(), "Jean Tremblay");
  EXPECT_EQ(dlg.Number(), "046-454-286");
  EXPECT_FALSE(dlg.OkEnabled());
  struct Case {
    // 0xC9 is an accented letter in Windows-1252; it must be refused like the hyphen and the
    // blank.
    const char* id;
    bool ok;
  } cases[] = {{"AB12cd", true}, {"ID\xC9" "1", false}, {"A-1", false}, {"A 1", false}};
  for (const Case& c : cases) {
    dlg.SetId(c.id);
    std::string error;
    EXPECT_EQ(dlg.Accept(&error), c.ok) << c.id;
    EXPECT_EQ(error.empty(), c.ok);
  }
  // Fifteen characters are cut to the first eleven without a message.
  dlg.SetId("123456789012345");
  EXPECT_EQ(dlg.Id(), "12345678901");
}

// The first two checks show that a byte 0xFB goes only at the start of a text. In the keyword
// lookups, "first value", mark, "second" gives "firstsecond": the text up to its first blank is
// kept and the part after the mark is joined on without a blank. With the mark at the very start
// nothing is kept before "whole".
TEST(PracticeText, CleaningAndTheKeywordLookup) {
  EXPECT_EQ(CleanRecordText("\xFB" "abc\xF1?def"), "abc");
  EXPECT_EQ(CleanRecordText("ab\xFB"), "ab\xFB");
  ClientRecord r;
  r.Add(5, "first value\xF1  second");
  r.Add(6, "\xF1  whole");
  r.Add(7, std::string(70, 'x'));
  EXPECT_EQ(PracticeKeyword(5, r.Entries(), r.EntriesLength()), "firstsecond");
  EXPECT_EQ(PracticeKeyword(6, r.Entries(), r.EntriesLength()), "whole");
  EXPECT_EQ(PracticeKeyword(7, r.Entries(), r.EntriesLength()), std::string(60, 'x'));
  EXPECT_EQ(PracticeKeyword(8, r.Entries(), r.EntriesLength()), "");
}

}  // namespace
}  // namespace kx::clist
