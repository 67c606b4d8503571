// The export files of every output mode, read back as their readers read them: the text files
// by their widths or through a CSV parser, every XML file through libxml2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "clist/common/resource_strings.h"
#include "clist/exchange/billing.h"
#include "clist/exchange/exporter.h"
#include "clist/exchange/family_xml_batch.h"
#include "suite/kx_db.h"
#include "host/csv_reader.h"
#include "platform/headless_message_box.h"
#include "platform/headless_progress.h"
#include "suite/client_db.h"
#include "suite/client_records.h"
#include "suite/fam_file.h"
#include "suite/file_cabinet.h"
#include "suite/pages.h"
#include "suite/scratch_dir.h"
#include "suite/test_db.h"
#include "suite/setup_block.h"
#include "suite/xml_test_support.h"

namespace kx::clist {
namespace {

namespace fs = std::filesystem;
constexpr int kYear = 2025;

// Parses the whole text into rows, header included. A record with an error fails the test with its
// line number but is still kept, so the row counts checked afterwards stay meaningful.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  host::CsvReader reader(text);
  host::CsvRecord rec;
  std::vector<std::vector<std::string>> rows;
  while (reader.Next(&rec)) {
    EXPECT_EQ(rec.error, "") << rec.line;
    rows.push_back(rec.fields);
  }
  return rows;
}

// Names that a careless writer breaks: accents, ampersands, quotes, commas, less-than signs.
const char* const kHardName = "C\xF4t\xE9 & \"Fils\" <Ltd>, Am\xE9lie";

// Runs the exporter in-process over a scratch database. A test puts list rows in `rows` and stored
// pages in `db`, calls Run, then reads the written files, the progress log and the message boxes.
// The rows and the pages are separate: a client can have one without the other, and several tests
// depend on that.
class ExportFilesTest : public ScratchDbTest {
 protected:
  void SetUp() override {
    ScratchDbTest::SetUp();
    ctx.db = db.get();
    ctx.plan = kPlanT1;
    ctx.year = kYear;
    ctx.programYear = kYear;
    // The scratch folder itself is the data folder, so E_In and E_Out lie directly under it.
    ctx.dataPath = dir.Path() + "/";
    ctx.setup = &setup;
    ctx.progress = &progress;
    ctx.messageBox = &boxes;
    // Stands in for the client list. A client without a row gives false; a client hidden from this
    // user is instead an empty record with true, which tests set up by storing a blank CLstRec.
    ctx.rowData = [this](int32_t, int32_t client, CLstRec* out) {
      auto it = rows.find(client);
      if (it == rows.end()) return false;
      *out = it->second;
      return true;
    };
    // The first client has the hard name and a city with a comma; the second has no blank after
    // the comma in its name and no number.
    AddRow(1001, kHardName, "Laval, Nord", "046-454-286");
    AddRow(1002, "Roy,Luc", "Montr\xE9" "al", "");
  }
  // Status, activity, preparer and e-mail are the same for every client; the billing and
  // file-cabinet tests expect these very values.
  void AddRow(int32_t client, const char* name, const char* city, const char* sin) {
    CLstRec r;
    r.Set(CLstRec::kClient, std::to_string(client));
    r.Set(CLstRec::kName, name);
    r.Set(CLstRec::kCity, city);
    r.Set(CLstRec::kIdNumber, sin);
    r.Set(CLstRec::kStatus1, "Not started");
    r.Set(CLstRec::kActivity, "01JAN26");
    r.Set(CLstRec::kPreparer, "AB");
    r.Set(CLstRec::kEmail, "a@b.example");
    rows[client] = r;
  }
  // Runs one export with the given columns selected. What `path` means depends on the mode: mostly
  // the output file, in mode 5 possibly a request name, and in mode 3 it is left empty.
  bool Run(int mode, std::initializer_list<int> tags, const std::string& path,
           std::vector<int32_t> clients = {1001, 1002}, bool append = false) {
    ExportOptionBlock o;
    o.SetMode(mode);
    for (int t : tags) o.Select(t);
    o.SetAppend(append);
    o.SetPath(path);
    std::vector<ExportEntry> entries;
    // Each client is its own family here: family number and client number are the same.
    for (int32_t c : clients) entries.push_back({c, c, 'A'});
    ExportEntryList batch(entries);
    return RunExport(ctx, batch, o);
  }

  SetupBlock setup;
  HeadlessProgressDlg progress;
  HeadlessMessageBox boxes;
  // Holds pointers to the three members above and a callback that captures the fixture, so it must
  // not be used after the test object is gone.
  ExportContext ctx;
  std::map<int32_t, CLstRec> rows;
};

TEST_F(ExportFilesTest, FixedWidthColumnsStandAtTheirWidths) {
  const std::string out = dir.File("list.txt");
  ASSERT_TRUE(Run(1, {1, 19, 2}, out));
  const std::string title1 = *ResourceString(58601, 'E'), title2 = *ResourceString(58602, 'E'),
                    title19 = *ResourceString(58618, 'E');
  // Pads or cuts to n characters, then adds the blank between columns: "Roy" at 30 becomes 31
  // characters, and a longer text loses its end.
  auto pad = [](std::string s, size_t n) { return (s + std::string(n, ' ')).substr(0, n) + " "; };
  // Table order (1, 2, 19), titles left-justified; values padded or cut, right-justified for 1.
  EXPECT_EQ(FileBytes(out),
            pad(title1, 10) + pad(title2, 30) + pad(title19, 20) + "\n" +
                "      1001 " + pad("C\xF4t\xE9 & \"Fils\" <Ltd>", 30) + pad("Laval, Nord", 20) +
                "\n      1002 " + pad("Roy", 30) + pad("Montr\xE9" "al", 20) + "\n");
  EXPECT_EQ(progress.Log(), (std::vector<std::string>{"Client 1001", "Client 1002"}));
  // Modes 12 and more write the same lines without the header.
  ASSERT_TRUE(Run(12, {1}, out, {1002}));
  // Without append the second run replaces the file, so the header and both lines of the first run
  // are gone.
  EXPECT_EQ(FileBytes(out), "      1002 \n");
}

TEST_F(ExportFilesTest, CommaSeparatedValuesSurviveACsvParser) {
  const std::string out = dir.File("list.csv");
  ASSERT_TRUE(Run(2, {1, 2, 3, 19}, out));
  auto csv = ReadCsv(FileBytes(out));
  // One header and two clients.
  ASSERT_EQ(csv.size(), 3u);
  // Every line ends with a comma: an empty last field.
  EXPECT_EQ(csv[1], (std::vector<std::string>{"1001", "C\xF4t\xE9 & \"Fils\" <Ltd>",
                                              "Am\xE9lie", "Laval  Nord", ""}));
  // The name is split at its comma into columns 2 and 3, with or without a blank after it.
  EXPECT_EQ(csv[2], (std::vector<std::string>{"1002", "Roy", "Luc", "Montr\xE9" "al", ""}));
  EXPECT_EQ(csv[0][0], *ResourceString(58601, 'E'));
  // Appending adds lines (and a header) to what is there.
  ASSERT_TRUE(Run(2, {1}, out, {1002}, true));
  csv = ReadCsv(FileBytes(out));
  // The three rows already there, a second header at index 3 and the new client at index 4.
  ASSERT_EQ(csv.size(), 5u);
  EXPECT_EQ(csv[4], (std::vector<std::string>{"1002", ""}));
}

TEST_F(ExportFilesTest, Utf8FilesBeginWithTheirByteOrderMark) {
  ctx.utf8 = true;
  const std::string out = dir.File("list.csv");
  ASSERT_TRUE(Run(2, {2}, out, {1001}));
  const std::string text = FileBytes(out);
  // Searching backwards from position 0 can match only at the very start of the text.
  ASSERT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
  // The three bytes of the mark are cut off first, or they would become part of the first title.
  auto csv = ReadCsv(text.substr(3));
  ASSERT_EQ(csv.size(), 2u);
  // The list's single bytes F4 and E9 come out as the pairs C3 B4 and C3 A9.
  EXPECT_EQ(csv[1][0], "C\xC3\xB4t\xC3\xA9 & \"Fils\" <Ltd>");
}

TEST_F(ExportFilesTest, TheBillingFileHasItsHeaderAnd22ValuesPerClient) {
  // With this set and no column selected, mode 2 writes the billing layout instead of a column
  // list.
  ctx.customBilling = true;
  setup.SetText(SetupBlock::kOfficeNumber, "OF0042");
  // Keyword 705 decides the fourth value: 1 and 2 have their own codes, and the other values
  // tried, 0 and 3, both give DEP.
  struct Case {
    const char* relation;
    const char* written;
  } cases[] = {{"1", "HH"}, {"2", "SPS"}, {"0", "DEP"}, {"3", "DEP"}};
  int32_t client = 2000;
  std::vector<int32_t> clients;
  for (const Case& c : cases) {
    ClientPages pages;
    pages.keywords = {{705, c.relation}, {107, "046 454 286"}};
    pages.pages.push_back({"L11", 0, {{51, "5.00"}, {100, "80.00"}}});
    pages.pages.push_back({"TZB", 0, {{4, "2026-01-15"}, {6, "92.00"}, {9, "QC"}}});
    ++client;
    ASSERT_TRUE(StoreClientPages(*db, kPlanT1, kYear, client, client, pages));
    // The row has no number, so the one expected in the file can only come from keyword 107.
    AddRow(client, "Roy, Luc", "Laval", "");
    clients.push_back(client);
  }
  AddRow(3000, "Nobody, Computed", "Laval", "");  // the page reader cannot start
  clients.push_back(3000);
  const std::string out = dir.File("bill.csv");
  ASSERT_TRUE(Run(2, {}, out, clients));
  const std::string text = FileBytes(out);
  // The header and its line break take 253 bytes. They are compared as text and cut off, so csv[0]
  // is already the first client, 2001.
  ASSERT_EQ(text.substr(0, 253), std::string(kBillingHeader) + "\n");
  auto csv = ReadCsv(text.substr(253));
  ASSERT_EQ(csv.size(), 5u);
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(csv[i].size(), 23u);  // 22 values and the empty field after the last comma
    EXPECT_EQ(csv[i][3], cases[i].written);
  }
  // Field 61 of L11 empty: field 100 instead, and taxes included.
  EXPECT_EQ(csv[0], (std::vector<std::string>{"OF0042", "046 454 286", "2001", "HH", "5.00",
                                              "80.00", "2026-01-15", "92.00", "", "", "QC", "",
                                              "", "", "", "true", "", "", "", "AB",
                                              "Not started", "01JAN26", ""}));
  // A client without stored pages still gets a line, with BAD after its number, and does not make
  // the run fail.
  EXPECT_EQ(csv[4][2], "3000 BAD");
}

TEST_F(ExportFilesTest, ClientXmlHoldsTheColumnsAndTheReturnOfEachClient) {
  ClientPages pages;
  pages.pages.push_back({"T1G", 0, {{101, "O'Neil & <Co>"}}});
  // Only client 1001 gets pages, so the second ClientInfo is expected without a Return.
  ASSERT_TRUE(StoreClientPages(*db, kPlanT1, kYear, 1001, 1001, pages));
  // Both modes get the same columns, but only mode 6 writes them; mode 10 gives the return alone.
  for (int mode : {6, 10}) {
    SCOPED_TRACE(mode);
    const std::string out = dir.File("clients" + std::to_string(mode) + ".xml");
    ASSERT_TRUE(Run(mode, {2, 3, 19}, out));
    auto x = testing::ParseXml(FileBytes(out));
    ASSERT_TRUE(x.ok) << FileBytes(out);
    EXPECT_EQ(x.rootNamespace, kClientXmlNamespace);
    std::vector<std::string> expected = {"ns0:ClientInfo"};
    if (mode == 6) expected.insert(expected.end(), {"ns0:ClientInfo/Name", "ns0:ClientInfo/FirstName", "ns0:ClientInfo/City"});
    expected.insert(expected.end(), {"ns0:ClientInfo/Return", "ns0:ClientInfo/Return/Page",
                                     "ns0:ClientInfo/Return/Page/Field", "ns0:ClientInfo"});
    if (mode == 6) expected.insert(expected.end(), {"ns0:ClientInfo/Name", "ns0:ClientInfo/FirstName", "ns0:ClientInfo/City"});
    // Compares every element in document order, so an extra, missing or misplaced one fails.
    EXPECT_EQ(x.Paths(), expected);
    if (mode == 6) {
      EXPECT_EQ(x.Text("ns0:ClientInfo/Name"), "C\xC3\xB4t\xC3\xA9 & \"Fils\" <Ltd>");
      EXPECT_EQ(x.Text("ns0:ClientInfo/City"), "Laval, Nord");
    }
    EXPECT_EQ(x.Text("ns0:ClientInfo/Return/Page/Field"), "O'Neil & <Co>");
  }
}

TEST_F(ExportFilesTest, FileCabinetRegistration) {
  setup.SetText(SetupBlock::kFileCabinetFolder, dir.File("cab"));
  setup.SetNumber(SetupBlock::kFcabExportEmail, 1);
  setup.SetNumber(SetupBlock::kFcabExportSin, 1);
  ASSERT_TRUE(Run(3, {}, ""));
  auto got = FileCabinet::Find(1001, dir.File("cab/"));
  ASSERT_TRUE(got);
  // The file cabinet gets the name whole, not split at the comma as in the column exports.
  EXPECT_EQ(got->name, kHardName);
  EXPECT_EQ(got->email, "a@b.example");
  EXPECT_EQ(got->sin, "046-454-286");
  got = FileCabinet::Find(1002, dir.File("cab/"));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->sin, "");  // an empty number is not registered
  // A client the list does not show this user (its row an empty record) is not registered.
  rows[1003] = CLstRec();
  // The run still succeeds; the client is just passed over.
  ASSERT_TRUE(Run(3, {}, "", {1003}));
  EXPECT_FALSE(FileCabinet::Find(1003, dir.File("cab/")));
}

// Mode 5 chooses its output from the path: RQ01 gives E_Out/RQ01.XML, while a full path gives the
// keyword export, which needs a request file in E_In. The order of the steps matters, because the
// first message is expected while that request file does not exist yet.
TEST_F(ExportFilesTest, Mode5WritesAnEfileRequestOrTheKeywordExport) {
  ClientPages pages;
  pages.pages.push_back({"T1G", 0, {{1, "x"}}});
  ASSERT_TRUE(StoreClientPages(*db, kPlanT1, kYear, 1001, 1001, pages));
  // Client 1002 has no stored pages, and the run succeeds all the same.
  ASSERT_TRUE(Run(5, {}, "RQ01", {1001, 1002}));
  auto x = testing::ParseXml(FileBytes(dir.File("E_Out/RQ01.XML")));
  ASSERT_TRUE(x.ok);
  EXPECT_EQ(x.rootName, "Return");
  EXPECT_NE(FileBytes(dir.File("E_Out/RQ01.XML")).find("form=\"kx1weq25\""), std::string::npos);
  // Nothing of the return of a client the list does not show this user.
  rows[1001] = CLstRec();
  // The result is left unchecked; what counts is that the file holds no return.
  Run(5, {}, "RQ02", {1001});
  EXPECT_EQ(FileBytes(dir.File("E_Out/RQ02.XML")).find("<Return"), std::string::npos);
  // Puts the row back for the later runs, which export client 1001 again.
  AddRow(1001, kHardName, "Laval, Nord", "046-454-286");
  // Five characters: no request; without the request file the export says so and ends.
  ASSERT_TRUE(Run(5, {}, dir.File("RQ012")));
  // The only box since the fixture was set up, so the request runs above showed none.
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_NE(boxes.Texts()[0].find("E_In/KORVAX_EXPORT_REQUEST.XML"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.File("RQ012")));
  // A request name cannot reach outside the E_Out folder.
  progress.Reset();
  // Taken from E_Out, T1013/.. leads back to E_Out and the next .. to the scratch folder, so the
  // file would be escape.XML there, the path checked next.
  EXPECT_FALSE(Run(5, {}, "T1013/../../escape"));
  EXPECT_FALSE(fs::exists(dir.File("escape.XML")));
  // With the request file: the families' keywords.
  fs::create_directories(dir.File("E_In"));
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // export reads it.
  std::ofstream(dir.File("E_In/KORVAX_EXPORT_REQUEST.XML")) << "<ExportRequest><Keyword id=\"102\"/></ExportRequest>";
  // The keyword export takes its values from the family's client record, not from the list row, so
  // keyword 102 is written there and committed before the run.
  auto fam = db->Families(kPlanT1)->Open(1001, kYear, true);
  fam->SetMember({1001, 1, false});
  ClientRecord perm;
  perm.Add(102, kHardName);
  perm.Write(*fam, 1001);
  ASSERT_TRUE(fam->Commit());
  ASSERT_TRUE(Run(5, {}, dir.File("kw.xml")));
  x = testing::ParseXml(FileBytes(dir.File("kw.xml")));
  ASSERT_TRUE(x.ok);
  EXPECT_EQ(x.Text("Family/Client/Keyword"), "C\xC3\xB4t\xC3\xA9 & \"Fils\" <Ltd>, Am\xC3\xA9lie");
  // A damaged request file is named; nothing is written.
  std::ofstream(dir.File("E_In/KORVAX_EXPORT_REQUEST.XML")) << "<ExportRequest><Keyword id=";
  // Drops the earlier message, so that the count below covers the next run alone.
  boxes.Clear();
  // The export returns true although it writes nothing; the message box is what reports the
  // damaged file.
  ASSERT_TRUE(Run(5, {}, dir.File("kw2.xml")));
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_NE(boxes.Texts()[0].find("KORVAX_EXPORT_REQUEST.XML is not a keyword export request"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir.File("kw2.xml")));
}

TEST_F(ExportFilesTest, AFileThatCannotBeOpenedOrACancelEndsTheExportWithFalse) {
  // Makes the messages French, which the words looked for in the log depend on.
  ctx.language = 'F';
  const std::string bad = dir.File("no/such/folder/x.txt");
  EXPECT_FALSE(Run(1, {1}, bad));
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_NE(boxes.Texts()[0].find(bad), std::string::npos);
  // The failure is reported twice, in a box that names the path and as the last line of the
  // progress log.
  EXPECT_NE(progress.Log().back().find("ne peut pas"), std::string::npos);
  // A cancel after the first client keeps the lines written.
  progress.CancelAfter(1);
  const std::string out = dir.File("cut.csv");
  EXPECT_FALSE(Run(2, {1}, out));
  // The header and client 1001; the cancel came before client 1002 was written.
  EXPECT_EQ(ReadCsv(FileBytes(out)).size(), 2u);
}

TEST_F(ExportFilesTest, TheFamilyBatchWritesOneFilePerFamilyNamedByTheHeadsNumber) {
  // Two families: 1 (head 1, members 2 and 3) and 4 (head 4, member 5).
  struct Member {
    // Only the heads have a number. The other members have 0, so a file named after one of them
    // would not be found below.
    int32_t client, fileId;
    int role;
    int32_t sin;
  } members[] = {{1, 1, 1, 146454286}, {2, 1, 2, 0}, {3, 1, 3, 0}, {4, 4, 1, 246454286}, {5, 4, 3, 0}};
  for (const Member& m : members) {
    KxDbRec_t rec;
    rec.SetClient(m.client);
    rec.SetFileId(m.fileId);
    SumRec_t sum;
    sum.SetNumber(m.sin);
    ASSERT_EQ(db->Clients(kPlanT1, kYear)->AddClient(&rec, &sum, m.role), 0);
    ClientPages pages;
    // Each return holds an accent, an ampersand and angle brackets, so a file that leaves them
    // unescaped or in the wrong encoding does not parse.
    pages.pages.push_back({"T1G", 0, {{1, "C\xF4t\xE9 & <" + std::to_string(m.client) + ">"}}});
    ASSERT_TRUE(StoreClientPages(*db, kPlanT1, kYear, m.fileId, m.client, pages));
  }
  // Each entry gives the family, then the client; the heads carry an 'A' and the other members a
  // blank.
  ExportEntryList batch({{1, 1, 'A'}, {1, 2, ' '}, {1, 3, ' '}, {4, 4, 'A'}, {4, 5, ' '}});
  fs::create_directories(dir.File("fam"));
  ASSERT_TRUE(RunFamilyXmlExport(ctx, batch, dir.File("fam")));
  struct Expect {
    const char* file;
    size_t clients;
  } files[] = {{"fam/146454286.xml", 3}, {"fam/246454286.xml", 2}};
  for (const Expect& f : files) {
    const std::string text = FileBytes(dir.File(f.file));
    auto x = testing::ParseXml(text);
    ASSERT_TRUE(x.ok) << f.file;
    EXPECT_EQ(x.rootName, "Vorla");
    size_t returns = 0;
    // Adds one for each Return element. Paths leave out the root, which is checked by its name
    // above.
    for (const auto& [path, value] : x.elements) returns += path == "Family/Return";
    EXPECT_EQ(returns, f.clients) << f.file;
  }
  // Three clients in the first family and two in the second.
  EXPECT_EQ(progress.Log().back(), "2 family files written for 5 clients.");
}

}  // namespace
}  // namespace kx::clist
