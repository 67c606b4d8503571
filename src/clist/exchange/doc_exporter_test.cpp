// The exports as the document runs them: from a batch control file, with the list's own rows.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "clist/batch/batch_ctrl_rdr.h"
#include "clist/batch/batch_test_support.h"
#include "clist/exchange/export_options.h"
#include "clist/model/cl_doc.h"
#include "clist/model/doc_test_practice.h"
#include "suite/client_db.h"
#include "suite/client_records.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"
#include "suite/practice_clients.h"
#include "suite/sum_file.h"
#include "suite/scratch_dir.h"
#include "suite/xml_test_support.h"

namespace kx::clist {
namespace {

using testing::BatchFile;
using testing::DocPractice;

// Makes the option bytes that BatchFile stores with a batch, by filling an ExportOptionBlock and
// copying its 338 bytes. The block starts out zeroed, so tags not listed stay unselected. An empty
// path is allowed, as the practice export test uses it.
std::vector<uint8_t> Options(int mode, std::initializer_list<int> tags, const std::string& path,
                             bool append = false) {
  ExportOptionBlock o;
  o.SetMode(mode);
  for (int t : tags) o.Select(t);
  o.SetAppend(append);
  o.SetPath(path);
  return std::vector<uint8_t>(o.bytes, o.bytes + ExportOptionBlock::kSize);
}

// Gives a client of the practice its names where the list and the practice export read them:
// its summary record and its permanent record.
void Name(DocPractice& practice, int32_t client, const char* surname, const char* given) {
  // The summary row is reached through the client's index record: client number, then GetKxDbRec,
  // then SumIndex, then Read. The client must therefore have been added to the practice before
  // this is called. A failed ASSERT here leaves only this helper, and the calling test goes on.
  CSumFile* sums = practice.Db().Summaries(kPlanT1)->Open(testing::kDocYear);
  KxDbRec_t rec;
  ASSERT_TRUE(practice.Db().Clients(kPlanT1, testing::kDocYear)->GetKxDbRec(client, &rec));
  CSumRec sum;
  ASSERT_EQ(sums->Read(rec.SumIndex(), &sum), 0);
  sum.Set(SumRec_t::kSurname, surname);
  sum.Set(SumRec_t::kGiven, given);
  ASSERT_EQ(sums->Write(sum), 0);
  // The permanent record lives in the client's family file, apart from the summary. Both get the
  // same names, so a test sees the same client whichever of the two an export reads.
  auto fam = practice.Db().Families(kPlanT1)->Open(client, testing::kDocYear, false);
  ASSERT_TRUE(fam);
  ClientRecord perm;
  perm.Set(ClientRecord::Perm::kSurname, surname);
  perm.Set(ClientRecord::Perm::kGiven, given);
  perm.Write(*fam, client);
  ASSERT_TRUE(fam->Commit());
}

// Runs a comma-separated export of two clients with columns 1, 2 and 3. The first surname holds
// accented Windows-1252 bytes as well as "&", "<" and ">", which shows that this format writes
// them as they are and does not escape them as XML.
TEST(DocExporter, ExportsTheBatchsClientsWithTheListsRows) {
  DocPractice practice;
  practice.Add({{101, "C\xF4t\xE9 & <Fils>", "Am\xE9lie"}, {102, "Roy", "Luc"}});
  Name(practice, 101, "C\xF4t\xE9 & <Fils>", "Am\xE9lie");
  Name(practice, 102, "Roy", "Luc");
  auto doc = practice.Open();
  const std::string out = practice.Folder() + "/list.txt";
  BatchFile batch;
  // Mode 2 and the output path are given twice, in the option block here and as arguments of
  // Exporter below, and the two must agree for the test to describe one export.
  batch.Write(32920, {{'P', 101, 101}, {'P', 102, 102}}, {}, Options(2, {1, 2, 3}, out));
  CBatchCtrlRdr reader;
  int error = 0;
  ASSERT_TRUE(reader.Init(batch.Path().c_str(), &error));
  ASSERT_TRUE(doc->Exporter(&reader, 2, out.c_str()));
  const std::string text = FileBytes(out);
  // The search text starts with a line feed, so the first client must begin a line after the
  // header. Client 102 must follow directly, which fixes the batch's order. A comma ends each
  // field, the last one too, as AppendTextField adds it after the value.
  EXPECT_NE(text.find("\n101,C\xF4t\xE9 & <Fils>,Am\xE9lie,\n102,Roy,Luc,\n"), std::string::npos)
      << text;
  // The progress log holds one line per client, in batch order, and nothing else.
  EXPECT_EQ(batch.progress.Log(), (std::vector<std::string>{"Client 101", "Client 102"}));
  // Without a reader there is no batch to walk, and the export reports failure.
  EXPECT_FALSE(doc->Exporter(nullptr, 2, out.c_str()));
}

// The fixed-width header names every column chosen, the first name too, each title padded to
// its column's width and a blank, in the practice's language.
TEST(DocExporter, TheTextHeaderTitlesEveryColumnInThePracticesLanguage) {
  struct Case {
    char language;
    const char* header;
  };
  // The padding follows the column widths 10, 30, 20 and 12, plus one blank each. "Client #" has 8
  // characters and gets 3 blanks, 11 in all; the French title has 9 and gets 2. Titles are
  // left-justified even over the client number, whose positive width right-justifies its values.
  const Case cases[] = {
      {'E', "Client #   Name                           First name           SIN          \n"},
      {'F', "N\xB0 client  Nom                            Pr\xE9nom               NAS          \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    DocPractice practice;
    practice.Add({{101, "Roy", "Luc"}});
    Name(practice, 101, "Roy", "Luc");
    // The language comes from the practice's setup block, not from an argument of the export, and
    // it is set before the document is opened.
    practice.Block().SetText(SetupBlock::kLanguage, std::string(1, c.language));
    auto doc = practice.Open();
    const std::string out = practice.Folder() + "/list.txt";
    BatchFile batch;
    batch.Write(32920, {{'P', 101, 101}}, {}, Options(1, {1, 2, 3, 4}, out));
    CBatchCtrlRdr reader;
    int error = 0;
    ASSERT_TRUE(reader.Init(batch.Path().c_str(), &error));
    ASSERT_TRUE(doc->Exporter(&reader, 1, out.c_str()));
    const std::string text = FileBytes(out);
    // Takes the first line with its line feed. If the file has no line feed, find gives npos, npos
    // + 1 wraps to 0 and the comparison is made with an empty string, so the test fails as it
    // should.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.header) << text;
  }
}

// Mode 4 takes neither columns nor a path: its files go to the SimpleClient folder under the
// practice folder set here. With ID mode 2, client 101 ends up with the ID "P101".
TEST(DocExporter, ThePracticeExportWritesIntoTheIntegrationFolderOnce) {
  DocPractice practice;
  practice.Add({{101, "Tremblay", "Jean"}});
  Name(practice, 101, "Tremblay", "Jean");
  practice.Block().SetText(SetupBlock::kPracticeFolder, practice.Folder());
  practice.Block().SetNumber(SetupBlock::kPracticeIdMode, 2);
  auto doc = practice.Open();
  // Both runs use the same document and client, but a new batch file and reader. The second run
  // must succeed as well, although it has nothing left to write.
  for (int run = 0; run < 2; ++run) {
    BatchFile batch;
    batch.Write(32920, {{'P', 101, 101}}, {}, Options(4, {}, ""));
    CBatchCtrlRdr reader;
    int error = 0;
    ASSERT_TRUE(reader.Init(batch.Path().c_str(), &error));
    ASSERT_TRUE(doc->Exporter(&reader, 4, ""));
  }
  // The mark that the client was exported is read back from the practice's database, not from the
  // exported file. It is what keeps a later run from writing the client again.
  PracticeClientInfo info;
  ASSERT_TRUE(PracticeClients(practice.Db(), 1).GetPracticeClientInfo(&info, 101));
  EXPECT_EQ(info.Id(), "P101");
  EXPECT_TRUE(info.Exported());
  int files = 0;
  for (const auto& f : std::filesystem::directory_iterator(practice.Folder() + "/SimpleClient")) {
    auto x = kx::testing::ParseXml(FileBytes(f.path().string()));
    ASSERT_TRUE(x.ok);
    EXPECT_EQ(x.Text("SimpleClient/IndividualLastName"), "Tremblay");
    ++files;
  }
  EXPECT_EQ(files, 1);  // the second run found the client exported
}

// Checks the family export, which starts from BatchProc and takes a different option block than
// the other exports. Client 102 is linked to 101, while 201 stands alone, so the three clients
// make two families.
TEST(DocExporter, TheFamilyBatchReadsItsFolderFromTheOptionBlock) {
  DocPractice practice;
  practice.Add({{101, "Roy", "Luc", "ADM", 146454286},
                {102, "Roy", "Ann", "ADM", 0, "", 0, false, 101, 2},
                {201, "Tremblay", "Jean", "ADM", 246454286}});
  auto doc = practice.Open();
  const std::string folder = practice.Folder() + "/families";
  std::filesystem::create_directories(folder);
  // In this block the folder starts at byte 20, not at 78 as in ExportOptionBlock. The buffer is
  // zeroed first, so the copied path is followed by its terminating zero as long as it is shorter
  // than 340 bytes.
  std::vector<uint8_t> option(360, 0);
  std::copy(folder.begin(), folder.end(), option.begin() + 20);
  BatchFile batch;
  // An entry with "A" begins a family and the blank one continues it: 101 and 102 share file id
  // 101, then 201 begins the second family.
  EXPECT_TRUE(doc->BatchProc(
      batch.Write(33280, {{'A', 101, 101}, {' ', 101, 102}, {'A', 201, 201}}, {}, option)));
  // Each family gives one file, named by the identity number of the client that begins it. Client
  // 102 has no number and no file of its own.
  for (const char* name : {"/146454286.xml", "/246454286.xml"}) {
    auto x = kx::testing::ParseXml(FileBytes(folder + name));
    EXPECT_TRUE(x.ok) << name;
    EXPECT_EQ(x.rootName, "Vorla");
  }
  // The closing line counts files and clients separately, here 2 and 3.
  EXPECT_EQ(batch.progress.Log().back(), "2 family files written for 3 clients.");
}

}  // namespace
}  // namespace kx::clist
