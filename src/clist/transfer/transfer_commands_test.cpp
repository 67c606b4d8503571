// The transfer commands through the document: batch command 32805 with its option and
// questions, and the merge command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "clist/batch/batch_test_support.h"
#include "clist/model/doc_test_practice.h"
#include "clist/transfer/extract_dlgs.h"
#include "clist/transfer/extract_option.h"
#include "clist/transfer/merge_command.h"
#include "clist/transfer/transfer_ui.h"
#include "clist/transfer/xfer_test_support.h"
#include "platform/message_box.h"
#include "suite/audit.h"

namespace kx::clist {
namespace {

using testing::BatchFile;
using testing::DocPractice;

// Packs the option block as the raw bytes the batch writer of these tests takes.
std::vector<uint8_t> Option(int mode, const std::string& path, bool all = false) {
  ExtractOption o;
  o.SetFileMode(mode);
  o.SetPath(path);
  o.SetAllSections(all);
  return std::vector<uint8_t>(o.bytes, o.bytes + o.kSize);
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class TransferCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three clients in two families: 101 and 102 travel under file 101, and 201 stands alone.
    practice.Add({{101, "Adams", "Ann"}, {102, "Adams", "Bob", "ADM", 0, "", 0, false, 101, 2},
                  {201, "Brown", "Carl"}});
    doc = practice.Open();
    ui.messageBox = [this](std::string_view text, unsigned style) {
      boxes.emplace_back(text);
      // A box with only an OK button can return nothing else; every other box gets `answer`.
      return (style & kMbButtons) == kMbOk ? kIdOk : answer;
    };
    SetTransferUi(ui);
  }
  // The presenters are shared by the whole process and hold a lambda that captures this fixture,
  // so they are emptied before it goes.
  void TearDown() override { SetTransferUi({}); }

  // Members are destroyed in reverse order, so the document goes before the practice it was opened
  // from.
  DocPractice practice;
  std::unique_ptr<CClDoc> doc;
  TransferUi ui;
  std::vector<std::string> boxes;
  // No is neither OK nor Yes, so by default a question is declined and nothing is retried.
  int answer = kIdNo;
  ScratchDir work;
  std::string file = work.File("out.kxt");
};

TEST_F(TransferCommandsTest, ExtractWritesTheFamiliesLogsAndAudits) {
  BatchFile batch;
  ASSERT_TRUE(doc->BatchProc(batch.Write(32805, {{'P', 101, 101}, {'P', 101, 102}, {'P', 201, 201}},
                                         {}, Option(ExtractOption::kCreate, file))));
  const auto& log = batch.progress.Log();
  EXPECT_TRUE(Has(log, "Transfer file created: " + file));
  EXPECT_TRUE(Has(log, "Extracted #101  Adams, Ann"));
  EXPECT_TRUE(Has(log, "Extracted #102  Adams, Bob"));
  EXPECT_EQ(batch.progress.Transactions(), 3);
  EXPECT_EQ(batch.progress.StatusLine(1), "Extraction finished.");
  EXPECT_EQ(batch.progress.StatusLine(2), "3 clients extracted [" + file + "]");
  std::vector<int> events;
  for (const AuditEvent& e : ListAuditEvents(practice.Db())) events.push_back(e.event);
  // One event 18 for each of the three clients, then a single 135 for the finished file.
  EXPECT_EQ(events, (std::vector<int>{18, 18, 18, 135}));
  XferReader in;
  // Reading the file back checks the header itself and not just what the log claims; zero is the
  // success code.
  ASSERT_EQ(in.Open(file, kPlanT1, nullptr), 0);
  EXPECT_EQ(in.FirstHeader().Clients(), 3);
  EXPECT_EQ(in.FirstHeader().User(), "ADM");
  EXPECT_FALSE(in.FirstHeader().Continues());
}

TEST_F(TransferCommandsTest, ExtractRefusesWhatIsNoTransferTarget) {
  {  // no option 1
    BatchFile batch;
    // With no option 1 there is no target path, so the batch fails before it could ask anything.
    EXPECT_FALSE(doc->BatchProc(batch.Write(32805, {{'P', 101, 101}})));
    EXPECT_TRUE(Has(batch.progress.Log(), "The batch names no transfer file."));
  }
  struct Case {
    const char* what;
    std::string path;
    std::string box;
  } cases[] = {
      {"a folder", work.Path(), "A folder cannot be used as a transfer file."},
      {"the database", work.File("clients.db"),
       "The client database files cannot be used as a transfer file."},
  };
  for (const Case& c : cases) {
    boxes.clear();
    BatchFile batch;
    // Cancel at the box; the dialog is not offered again.
    EXPECT_FALSE(doc->BatchProc(batch.Write(32805, {{'P', 101, 101}}, {},
                                            Option(ExtractOption::kCreate, c.path))))
        << c.what;
    // Exactly one box shows that the refusal ended the batch and did not lead back to the
    // question.
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes[0], c.box) << c.what;
  }
  // Another file is replaced only when the user says so.
  std::ofstream(file) << "keep";
  // The boxes of the cases above would otherwise be counted here.
  boxes.clear();
  BatchFile batch;
  EXPECT_FALSE(doc->BatchProc(batch.Write(32805, {{'P', 201, 201}}, {}, Option(ExtractOption::kCreate, file))));
  ASSERT_EQ(boxes.size(), 1u);
  // Only the start is compared, since the text goes on with the file's modification time.
  EXPECT_EQ(boxes[0].rfind("The file " + file + " already exists (modified ", 0), 0u) << boxes[0];
  EXPECT_EQ(FileBytes(file), "keep");
}

TEST_F(TransferCommandsTest, TheFileDialogAndTheAppendQuestion) {
  int dialogs = 0;
  // Set on the presenters already installed by SetUp; changing the fixture's `ui` would need
  // another SetTransferUi call.
  GetTransferUi().chooseExtractFile = [&](CExtractFileDlg& d) {
    ++dialogs;
    d.path = file;
    return true;
  };
  // Captured by reference, so the later change to kCancel reaches the same lambda.
  int appendChoice = CExtractAppendDlg::kAppend;
  GetTransferUi().askAppend = [&](CExtractAppendDlg& d) {
    EXPECT_EQ(d.path, file);
    d.choice = appendChoice;
    return true;
  };
  BatchFile first;
  // Mode 99 with an empty path makes the batch ask for its file, and the lambda supplies it.
  ASSERT_TRUE(doc->BatchProc(first.Write(32805, {{'P', 201, 201}}, {}, Option(ExtractOption::kAskFile, ""))));
  EXPECT_EQ(dialogs, 1);
  const std::string one = FileBytes(file);
  // The same file again: appended, the header counting both batches.
  BatchFile second;
  // Mode 0 asks before touching an existing file. This one is already a transfer file of the same
  // return type, so the question is whether to append.
  ASSERT_TRUE(doc->BatchProc(second.Write(32805, {{'P', 101, 101}}, {}, Option(ExtractOption::kCreate, file))));
  EXPECT_TRUE(Has(second.progress.Log(), "Appending to the transfer file: " + file));
  XferReader in;
  ASSERT_EQ(in.Open(file, kPlanT1, nullptr), 0);
  // One client from the first batch and one from the second. Client 102 is not added with 101,
  // because the batch takes its entries as they are given.
  EXPECT_EQ(in.FirstHeader().Clients(), 2);
  EXPECT_GT(FileBytes(file).size(), one.size());
  // Cancel leaves it as it was.
  const std::string two = FileBytes(file);
  appendChoice = CExtractAppendDlg::kCancel;
  BatchFile third;
  EXPECT_FALSE(doc->BatchProc(third.Write(32805, {{'P', 101, 101}}, {}, Option(ExtractOption::kCreate, file))));
  // Comparing all the bytes also catches a header rewritten before the question was answered.
  EXPECT_EQ(FileBytes(file), two);
}

TEST_F(TransferCommandsTest, MergeCommandTellsTheHostAndRefreshes) {
  BatchFile batch;
  ASSERT_TRUE(doc->BatchProc(batch.Write(32805, {{'P', 101, 101}, {'P', 101, 102}}, {},
                                         Option(ExtractOption::kCreate, file))));
  // Into another practice holding only client 201.
  DocPractice other;
  other.Add({{201, "Brown", "Carl"}});
  auto target = other.Open();
  std::vector<int32_t> told;
  // The host hears of each merged client through message 32917, with the client number in lParam.
  other.host.window.OnMessage(32917, [&](const Message& m) {
    told.push_back(int32_t(m.lParam));
    return LResult(0);
  });
  int chosen = 0;
  GetTransferUi().chooseMergeFile = [&](const std::string&) -> std::optional<std::string> {
    // The first call returns the file and later ones cancel, so an unexpected retry would end
    // instead of looping.
    if (chosen++) return std::nullopt;
    return file;
  };
  GetTransferUi().askMerge = [](CMergeThisClientDlg& d) {
    // This one answer covers both incoming clients, as it sets replace for the current client and
    // for all that follow.
    d.choice = CMergeThisClientDlg::kReplaceAll;
    return true;
  };
  ASSERT_TRUE(target->OnCommand(kCmdMerge));
  EXPECT_EQ(told, (std::vector<int32_t>{101, 102}));
  // The new rows appear without any call from the test, so the command itself must have refreshed
  // the list; 201 was there before and stays.
  EXPECT_EQ(DocPractice::Rows(*target), (std::vector<int32_t>{101, 102, 201}));
  std::vector<std::pair<int, int32_t>> events;
  for (const AuditEvent& e : ListAuditEvents(other.Db())) events.emplace_back(e.event, e.client);
  // Event 19 comes once per client, and 136 closes the merge with client 0 because it belongs to
  // the run.
  EXPECT_EQ(events, (std::vector<std::pair<int, int32_t>>{{19, 101}, {19, 102}, {136, 0}}));
}

TEST_F(TransferCommandsTest, MergeOfAFileOfAnotherKindShowsTheReturnTypesMessage) {
  std::ofstream(file) << "not a transfer file at all, but long enough to have a header in it.";
  std::vector<std::string> starts;
  GetTransferUi().chooseMergeFile = [&](const std::string& start) -> std::optional<std::string> {
    starts.push_back(start);
    // The chooser is called three times: it returns the file twice and cancels on the third. Each
    // of the two returns ends in one box, which gives two boxes and three starts.
    if (starts.size() > 2) return std::nullopt;
    return file;
  };
  // OK in the warning box is what sends OnMerge round again.
  answer = kIdOk;  // retry once, then the dialog is cancelled
  doc->OnMerge();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "This is not a T1 transfer file.");
  EXPECT_EQ(starts.size(), 3u);
  // The second dialog starts at the file just rejected.
  EXPECT_EQ(starts[1], file);
}

// Other programs' files: recognised by name and first bytes; their conversions, when
// installed, report what they merged.
TEST(XferSourceTest, RecognisesEachKindInItsOrder) {
  XferVolumeHeader h = testing::NewHeader(kPlanT1, 1);
  // Built with an explicit length, because a header holds binary fields and a zero byte would end
  // a plain C string early.
  const std::string transfer(reinterpret_cast<const char*>(h.bytes), h.kSize);
  XferVolumeHeader v2 = h;
  // The same header as a second volume: a merge has to begin with the first one, so this must not
  // pass as a transfer file.
  v2.SetVolume(2);
  const std::string second(reinterpret_cast<const char*>(v2.bytes), v2.kSize);
  // Neighbouring rows mostly differ in one fact. The same header is a transfer file under plan 1
  // but not under plan 2, and with year 2025 the ending tt24 is accepted while TT25 is not.
  struct Case {
    const char* name;
    std::string head;
    int plan, year;
    bool edition1;
    XferSource kind;
  } cases[] = {
      {"a.kxt", transfer, 1, 2025, false, XferSource::kTransfer},
      {"a.kxt", transfer, 2, 2025, false, XferSource::kOther},
      {"a.kxt", second, 1, 2025, false, XferSource::kOther},
      {"w.dat", "#[V2 data", 1, 2025, false, XferSource::kPreviousGeneration},
      {"w.dat", "#{2 data", 2, 2025, false, XferSource::kPreviousGeneration},
      {"w.dat", "#{2 data", 1, 2025, false, XferSource::kOther},
      {"w.dat", std::string("#[\0x3", 5), 1, 2025, false, XferSource::kPreviousGeneration},
      {"c.csv", "1,\"2024", 1, 2025, false, XferSource::kCommaFile},
      {"tx1.txt", "12345 rest", 1, 2025, false, XferSource::kNumberedText},
      {"ty1.txt", "12345 rest", 1, 2025, false, XferSource::kOther},
      {"data.tt24", "x", 1, 2025, false, XferSource::kTtFile},
      {"data.TT25", "x", 1, 2025, false, XferSource::kOther},
      {"data.u25", "x", 1, 2025, true, XferSource::kUFile},
      {"data.U25X", "UBXN....", 1, 2025, true, XferSource::kUfxFile},
      {"data.u25", "x", 2, 2025, true, XferSource::kOther},
      {"data.h25", "x", 3, 2025, true, XferSource::kHFile},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DetectXferSource(c.name, c.head, {c.plan, c.year, c.edition1}), c.kind)
        << c.name << " plan " << c.plan;
}

class ScriptedConverter : public XferConverter {
 public:
  bool Installed(XferSource) const override { return true; }
  int Convert(XferSource kind, const std::string&, int64_t* merged) override {
    // Each call is noted, so the test can tell that the converter was reached and how often.
    kinds.push_back(kind);
    *merged = 7;
    return result;
  }
  int result = 0;
  std::vector<XferSource> kinds;
};

TEST_F(TransferCommandsTest, ConversionsEndWithTheirMessage) {
  // These first bytes alone make it a previous-generation file, as the name out.kxt says nothing
  // of that kind.
  std::ofstream(file) << "#[V1 previous generation work file";
  {  // not installed here: said, nothing changes
    HeadlessProgressDlg progress;
    MergeFileResult r = MergeFile(*doc, file, &progress);
    EXPECT_EQ(r.kind, XferSource::kPreviousGeneration);
    // Since `ran` stays false, OnMerge would not refresh the list in this case.
    EXPECT_FALSE(r.ran);
    EXPECT_EQ(progress.StatusLine(1), "The conversion of this file is not installed. Nothing was changed.");
  }
  ScriptedConverter conv;
  // The converter is a local object, so it has to be unregistered before the test returns.
  SetXferConverter(&conv);
  struct Case {
    int result;
    const char* status;
  } cases[] = {{0, "7 clients merged."},
               {4, "ERROR! Conversion extraction utility version does not match Korvax."},
               {3, "The transfer ended with an error."}};
  // Result 0 gives the count, 4 has a message of its own, and 3 stands for the other failures,
  // which share the general one.
  for (const Case& c : cases) {
    conv.result = c.result;
    HeadlessProgressDlg progress;
    MergeFileResult r = MergeFile(*doc, file, &progress);
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(progress.StatusLine(1), c.status);
    EXPECT_TRUE(Has(progress.Log(), c.status));
  }
  SetXferConverter(nullptr);
  // One call for each result; the attempt made before the converter was registered adds none.
  EXPECT_EQ(conv.kinds.size(), 3u);
}

}  // namespace
}  // namespace kx::clist
