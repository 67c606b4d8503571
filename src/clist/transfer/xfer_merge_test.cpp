/*
 * Runs transfer files through extraction and merge and checks what the target practice holds
 * afterwards. A fixture fills a source practice with three families; a test extracts some of them,
 * merges the file into a second practice and compares snapshots of the two. The damage tests
 * change bytes between those two steps, at record offsets taken from a clean read. Tests that run
 * many cases close the target, delete its database file and open it anew, so that no case sees
 * what the one before it left. A callback answers the per-client question in place of a person.
 */
#include "clist/transfer/xfer_merge.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <set>

#include "clist/transfer/xfer_codes.h"
#include "clist/transfer/xfer_test_support.h"
#include "platform/headless_progress.h"
#include "suite/clock.h"
#include "suite/section_map.h"

namespace kx::clist {
namespace {

using namespace testing;

// Replaces the file whole. The stream is a temporary, closed at the end of the statement, so the
// bytes are written out before the caller opens the path again.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// "EXF 100", "EXY 2025", "EXC 100", "EXP 0", "EXR 1", "EXA", "EXT 3": what a file holds.
std::vector<std::string> Outline(const std::string& path) {
  XferReader in;
  // Opened with plan 0 instead of a return type; opening a T1 file for another type is refused.
  EXPECT_EQ(in.Open(path, 0, VolumesBeside(path)), 0);
  std::vector<std::string> out;
  XferRecord rec;
  // Stops at the first status that is not a record, so damage shortens the outline without a
  // failure here.
  while (in.Next(&rec) == XferReader::Status::kRecord) {
    std::string line(XferTagText(rec.tag));
    switch (rec.tag) {
      // A member record holds its client number as four little-endian bytes at offset 12: 64 00 00
      // 00 gives "EXC 100". A data record holds its section as two bytes at offset 8, and the
      // family record is listed by its tag alone.
      case XferTag::kMember: line += " " + std::to_string(GetLE32(rec.bytes.data() + 12)); break;
      case XferTag::kRecord: line += " " + std::to_string(GetLE16(rec.bytes.data() + 8)); break;
      case XferTag::kFamilyRecord: break;
      default: line += " " + std::to_string(XferIntRec::Value(rec.bytes.data()));
    }
    out.push_back(line);
  }
  return out;
}

// A source practice of three T1 families and an empty target.
class XferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src = OpenDb(srcDir.Path());
    dst = OpenDb(dstDir.Path());
    // Each member is given as number, role, name and sections; role 1 is the head and 2 the
    // spouse. 102 is put before 101 on purpose: the outline test expects them back as 100, 101,
    // 102. Surnames are padded to ten columns, and the merge log shows them as "TREMBLAY, LEO".
    AddFamily(*src, kPlanT1, kXferYear,
              {{100, 1, "TREMBLAY  JULIE", {1, 22}, true},
               {102, 3, "TREMBLAY  LEO", {1}},
               {101, 2, "TREMBLAY  MARC", {1, 7, 8, 22, 31}}});
    // Client 200 alone has the last flag set; the test of a client restricted to its preparer is
    // built on this one.
    AddFamily(*src, kPlanT1, kXferYear, {{200, 1, "COTE      AMELIE", {1, 22}, false, true}});
    // Section 12 here and section 31 of client 101 are the two that stay behind when an extraction
    // does not ask for all sections.
    AddFamily(*src, kPlanT1, kXferYear,
              {{300, 1, "ROY       PAUL", {1, 22, 12}}, {301, 4, "ROY       EMMA", {22}}});
    // Last year's family file of the first family.
    auto fam = src->Families(kPlanT1)->Open(100, kXferYear - 1, true);
    // Only 100 and 101 were members last year, and only 100 gets a section 1 record. That gives
    // family 100 two family files, so the tests can tell what is counted per client from what is
    // counted per year.
    fam->SetMember({100, 1, false});
    fam->SetMember({101, 2, false});
    auto b = SectionBytes(1100, 1);
    fam->SetClientRec(100, 1, b.data(), uint32_t(b.size()));
    ASSERT_TRUE(fam->Commit());
  }

  MergeResult Merge(const std::string& file, int answer = CMergeThisClientDlg::kReplaceAll,
                    HeadlessProgressDlg* progress = nullptr) {
    XferReader in;
    int rc = in.Open(file, kPlanT1, VolumesBeside(file));
    // A file that cannot be opened gives a result with only the code set; the merge is not started
    // and the target stays untouched.
    if (rc) return {rc};
    MergeOptions o;
    // The user is left unset, so the restricted client 200 is merged here like the others.
    o.year = kXferYear;
    MergeSinks s;
    s.progress = progress;
    // The count runs on over all merges of one test; a test that checks it per case sets it back
    // to 0 first.
    s.ask = [&, answer](CMergeThisClientDlg& dlg) {
      ++asked;
      // applyToAll is left alone, so through this helper only kMergeAll and kReplaceAll answer for
      // the clients still to come.
      dlg.choice = answer;
      return true;
    };
    s.audit = [&](int event, int32_t, int32_t client) { audits.emplace_back(event, client); };
    s.notify = [&](unsigned msg, int32_t client) { notified.emplace_back(msg, client); };
    return MergeTransferFile(*dst, o, in, s);
  }

  // The order of these members matters. They are destroyed in reverse, so the databases close
  // before the folders they lie in go away, and `file` is built from `work`, which must exist by
  // then.
  ScratchDir srcDir, dstDir, work;
  std::unique_ptr<ClientDb> src, dst;
  std::string file = work.File("families.kxt");
  int asked = 0;
  std::vector<std::pair<int, int32_t>> audits;
  std::vector<std::pair<unsigned, int32_t>> notified;
};

TEST_F(XferTest, RecordsComeFamilyByFamilyYearByYearHeadFirst) {
  ASSERT_EQ(Extract(*src, file, {{100, 100}, {100, 101}, {100, 102}}).code, 0);
  // The closing EXT 3 matches the three entries asked for, not the five EXC records the two years
  // hold. Client 101 has no section 1 record in 2024, hence its lone EXR 90 there.
  EXPECT_EQ(Outline(file),
            (std::vector<std::string>{
                "EXF 100", "EXY 2025",
                "EXC 100", "EXP 0", "EXR 1", "EXR 22", "EXR 90", "EXR 91",
                "EXC 101", "EXP 0", "EXR 1", "EXR 7", "EXR 8", "EXR 22", "EXR 90", "EXR 91",
                "EXC 102", "EXP 0", "EXR 1", "EXR 90", "EXR 91",
                "EXA",
                "EXY 2024",
                "EXC 100", "EXP 0", "EXR 1", "EXR 90", "EXR 91",
                "EXC 101", "EXP 0", "EXR 90",
                "EXA", "EXT 3"}));
  // Every section asked for: section 31 goes too; a year range of one year has no 2024.
  ExtractOptions all;
  all.allSections = true;
  all.yearLow = kXferYear;
  // One entry is enough to bring the whole family: only client 100 is asked for, yet section 31
  // belongs to 101. EXT still counts the entry, so it ends as 1.
  ASSERT_EQ(Extract(*src, file, {{100, 100}}, all).code, 0);
  auto outline = Outline(file);
  EXPECT_NE(std::find(outline.begin(), outline.end(), "EXR 31"), outline.end());
  EXPECT_EQ(std::find(outline.begin(), outline.end(), "EXY 2024"), outline.end());
  EXPECT_EQ(outline.back(), "EXT 1");
}

TEST_F(XferTest, RoundTripIntoAnEmptyPracticeGivesTheSamePractice) {
  HeadlessProgressDlg progress;
  ExtractOptions all;
  all.allSections = true;
  auto entries = AllEntries(*src, kPlanT1, kXferYear);
  ASSERT_EQ(Extract(*src, file, entries, all).code, 0);
  MergeResult r = Merge(file, CMergeThisClientDlg::kReplaceAll, &progress);
  EXPECT_EQ(r.code, 0);
  // Clients are counted once each, however many years they come in: three of family 100, one of
  // 200 and two of 300 make 6, although 100 and 101 are also in the 2024 file.
  EXPECT_EQ(r.merged, 6);
  EXPECT_EQ(r.families, 3);
  EXPECT_EQ(asked, 1);  // replace for all
  EXPECT_EQ(Describe(Snap(*dst, kPlanT1, kXferYear)), Describe(Snap(*src, kPlanT1, kXferYear)));
  // Each member is told once per family file committed; audit 19 per member, 136 at the end.
  EXPECT_EQ(std::count(audits.begin(), audits.end(), std::pair<int, int32_t>{19, 101}), 1);
  EXPECT_EQ(audits.back(), (std::pair<int, int32_t>{136, 0}));
  // Client 100 is in the family files of 2025 and 2024, which are committed separately, so the
  // host hears of it twice.
  EXPECT_EQ(std::count(notified.begin(), notified.end(), std::pair<unsigned, int32_t>{32917, 100}), 2);
  EXPECT_EQ(progress.Transactions(), int(entries.size()));
  EXPECT_NE(std::find(progress.Log().begin(), progress.Log().end(), "Added #102  TREMBLAY, LEO"),
            progress.Log().end());
}

// Another program holding the practice for the whole merge: the log says so, naming the file,
// and the practice is left as it was.
TEST_F(XferTest, APracticeHeldByAnotherProgramIsLeftAsItWasAndTheLogSaysWhy) {
  ASSERT_EQ(Extract(*src, file, AllEntries(*src, kPlanT1, kXferYear)).code, 0);
  const auto before = Describe(Snap(*dst, kPlanT1, kXferYear));
  dst.reset();
  // The wait is a setting shared by the whole class. It is shortened only while this target is
  // opened, so that the merge gives up quickly on the lock, and the long wait is put back for
  // databases opened later.
  ClientDb::SetBusyWait(50);
  dst = OpenDb(dstDir.Path());
  ClientDb::SetBusyWait(30000);
  const std::string path = ClientDb::PathInFolder(dstDir.Path());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once without changing anything. A plain BEGIN
  // would take no lock until its first statement, and the merge would find the practice free.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  HeadlessProgressDlg progress;
  MergeResult r = Merge(file, CMergeThisClientDlg::kReplaceAll, &progress);
  // The lock is given up before the target is read again below, so the comparison does not depend
  // on what the other connection holds.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_NE(r.code, 0);
  const std::string held = "Another program is changing the practice's clients in " + path +
                           ": nothing was changed. Try again when it has finished.";
  EXPECT_NE(std::find(progress.Log().begin(), progress.Log().end(), held), progress.Log().end());
  EXPECT_EQ(Describe(Snap(*dst, kPlanT1, kXferYear)), before);
}

TEST_F(XferTest, WithoutAllSectionsTheOptionalOnesStayBehindAndReturnsAreToBeDoneAgain) {
  ASSERT_EQ(Extract(*src, file, AllEntries(*src, kPlanT1, kXferYear)).code, 0);
  ASSERT_EQ(Merge(file).code, 0);
  Snapshot got = Snap(*dst, kPlanT1, kXferYear), want = Snap(*src, kPlanT1, kXferYear);
  // The key is year, family, client, section. Checking that one record was erased proves that the
  // source did hold the section; otherwise its absence from the target would show nothing.
  EXPECT_EQ(want.recs.erase({kXferYear, 100, 101, 31}), 1u);
  EXPECT_EQ(want.recs.erase({kXferYear, 300, 300, 12}), 1u);
  // The returns are to be calculated and printed again: the client data records have those
  // status bits cleared; the summaries, which give the status the list shows, come as they were.
  int cleared = 0;
  for (auto& [key, bytes] : want.recs) {
    if (std::get<3>(key) != ClientRecord::kDataType) continue;
    uint8_t* word = bytes.data() + ClientRecord::Data::kStatus;
    // The mask drops bits 3, 4, 5 and 7, together 0xB8, and keeps the others: a status of 0xFF
    // would become 0x47.
    const uint32_t bits = GetLE32(word), kept = bits & ~uint32_t(1u << 3 | 1u << 4 | 1u << 5 | 1u << 7);
    // Counts the records the mask really changed. If the fixture had none with these bits set, the
    // comparison would pass without testing the clearing, which the check after the loop rules
    // out.
    cleared += kept != bits;
    PutLE32(word, kept);
  }
  EXPECT_GT(cleared, 0);
  EXPECT_EQ(Describe(got), Describe(want));
}

TEST_F(XferTest, VolumesOfACappedSizeMergeBackTheSame) {
  ExtractOptions all;
  all.allSections = true;
  ASSERT_EQ(Extract(*src, file, AllEntries(*src, kPlanT1, kXferYear), all, 700).code, 0);
  int volumes = 0;
  std::vector<XferVolumeHeader> heads;
  // Volumes are numbered from 1 without gaps, so the first number with no file ends the set.
  for (int v = 1; std::filesystem::exists(XferVolumePath(file, v)); ++v) {
    ++volumes;
    EXPECT_LE(std::filesystem::file_size(XferVolumePath(file, v)), 700u);
    std::string bytes = FileBytes(XferVolumePath(file, v));
    XferVolumeHeader h;
    std::copy(bytes.begin(), bytes.begin() + h.kSize, h.bytes);
    heads.push_back(h);
  }
  // Three volumes at least, so that there is a middle one besides the first and the last.
  ASSERT_GE(volumes, 3);
  for (size_t i = 0; i < heads.size(); ++i) {
    EXPECT_EQ(heads[i].Volume(), int(i + 1));
    // All volumes of a set carry the same creation stamp, which is how a volume of another set is
    // told apart; the next test relies on it.
    EXPECT_EQ(heads[i].Created(), heads[0].Created());
    // The flag is set on each volume but the last. With three volumes it reads true, true, false.
    EXPECT_EQ(heads[i].Continues(), i + 1 < heads.size());
  }
  EXPECT_EQ(Merge(file).code, 0);
  EXPECT_EQ(Describe(Snap(*dst, kPlanT1, kXferYear)), Describe(Snap(*src, kPlanT1, kXferYear)));
}

TEST_F(XferTest, AVolumeOfAnotherSetIsRefusedAndAskedForAgain) {
  ExtractOptions all;
  all.allSections = true;
  ASSERT_EQ(Extract(*src, file, AllEntries(*src, kPlanT1, kXferYear), all, 700).code, 0);
  // Volume 2 of another extraction set in the place of this one's.
  std::string other = work.File("other.kxt");
  ASSERT_EQ(Extract(*src, other, AllEntries(*src, kPlanT1, kXferYear), all, 700).code, 0);
  std::string v2 = FileBytes(XferVolumePath(other, 2));
  // Both sets come from the same practice, one right after the other, and could carry equal
  // stamps. Overwriting this one makes sure that the volume is seen as foreign.
  PutLE32(reinterpret_cast<uint8_t*>(v2.data()) + XferVolumeHeader::kCreated, 12345);
  WriteBytes(work.File("wrong.2"), v2);
  std::vector<int> problems;
  XferReader in;
  // The reader calls this for each further volume, with 0 when it first asks and with the reason
  // when it asks again after a refusal. The first call hands back the foreign volume and the later
  // ones the right file, so the merge can still finish.
  ASSERT_EQ(in.Open(file, kPlanT1, [&](int v, int problem) -> std::optional<std::string> {
    problems.push_back(problem);
    if (problems.size() == 1) return work.File("wrong.2");
    return XferVolumePath(file, v);
  }), 0);
  MergeOptions o;
  o.year = kXferYear;
  MergeSinks s;
  s.ask = [](CMergeThisClientDlg& d) { d.choice = CMergeThisClientDlg::kReplaceAll; return true; };
  EXPECT_EQ(MergeTransferFile(*dst, o, in, s).code, 0);
  // At least two, not exactly two: the volumes after the second are asked for through the same
  // callback.
  ASSERT_GE(problems.size(), 2u);
  EXPECT_EQ(problems[0], 0);
  EXPECT_EQ(problems[1], kXferOtherSet);
  EXPECT_EQ(XferVolumeProblemString(problems[1]), 58235);
  EXPECT_EQ(Describe(Snap(*dst, kPlanT1, kXferYear)), Describe(Snap(*src, kPlanT1, kXferYear)));
}

// Where each record of a file starts and ends, and its kind.
struct Span {
  // `end` is one past the record's last byte, so end - begin is its size.
  size_t begin, end;
  std::string what;
};
std::vector<Span> Spans(const std::string& path) {
  XferReader in;
  // No source of further volumes is given: the offsets are positions in one file, so this serves
  // only files written as a single volume.
  EXPECT_EQ(in.Open(path, 0, nullptr), 0);
  std::vector<Span> out;
  XferRecord rec;
  auto outline = Outline(path);
  // Pairs this pass with the outline by index. That holds because both read the same unchanged
  // file and so meet the same records in the same order.
  for (size_t i = 0; in.Next(&rec) == XferReader::Status::kRecord; ++i)
    out.push_back({size_t(rec.offset), size_t(rec.offset + rec.bytes.size()), outline[i]});
  return out;
}

TEST_F(XferTest, AFlippedByteInARecordsDataSkipsThatRecordOnly) {
  ExtractOptions all;
  all.allSections = true;
  ASSERT_EQ(Extract(*src, file, AllEntries(*src, kPlanT1, kXferYear), all).code, 0);
  const std::string clean = FileBytes(file);
  const Snapshot whole = Snap(*src, kPlanT1, kXferYear);
  int tried = 0;
  size_t family = 0;
  int member = 0;
  // The spans are taken once, before the loop begins, while the file is still whole; rewriting it
  // inside the loop does not disturb them.
  for (const Span& s : Spans(file)) {
    // A data record does not say whose it is in its outline line, so the latest EXF and EXC seen
    // are remembered as its family and member. substr(4) skips the tag and the blank.
    if (s.what.rfind("EXF", 0) == 0) family = std::stoul(s.what.substr(4));
    if (s.what.rfind("EXC", 0) == 0) member = std::stoi(s.what.substr(4));
    // One family-file record of each kind: permanent, client data, notes, optional.
    if (s.what != "EXR 1" && s.what != "EXR 22" && s.what != "EXR 7" && s.what != "EXR 31") continue;
    if (s.begin < 56 + 400 && s.what == "EXR 1" && tried > 0) continue;
    ++tried;
    // Starts from the clean bytes each time, so that a single record is damaged per round.
    std::string bytes = clean;
    // Inverts one bit of the data, past the record's head. The length and the section stay
    // readable, so the reader can step over the record. An inverted bit always differs from the
    // old one, where storing a fixed value might change nothing.
    bytes[s.begin + XferDataHead::kSize + 3] ^= 0x10;
    WriteBytes(file, bytes);
    // The connection has to be closed before its file is deleted: one still open could go on using
    // the old file, or keep it from being removed.
    dst.reset();
    std::filesystem::remove_all(dstDir.Path() + "/clients.db");
    dst = OpenDb(dstDir.Path());
    MergeResult r = Merge(file);
    // Damage inside a record's data does not end the merge: the file is read to its end and the
    // code stays 0.
    EXPECT_EQ(r.code, 0) << s.what << " at " << s.begin;
    Snapshot want = whole;
    int section = std::stoi(s.what.substr(4));
    // Which year: the record's place among the family's years.
    int year = kXferYear;
    // The last EXY before the record gives its year. The file is already damaged here, but only at
    // or after s.begin, so the spans that count are read as before.
    for (const Span& y : Spans(file))
      if (y.begin < s.begin && y.what.rfind("EXY", 0) == 0) year = std::stoi(y.what.substr(4));
    EXPECT_EQ(want.recs.erase({year, int32_t(family), member, section}), 1u) << s.what;
    EXPECT_EQ(Describe(Snap(*dst, kPlanT1, kXferYear)), Describe(want)) << s.what << " at " << s.begin;
  }
  // Guards against a filter that matches too little, which would let the loop pass without trying
  // anything.
  EXPECT_GE(tried, 5);
}

// The families of the source that lie wholly before `cut` bytes of the file.
std::set<int32_t> FamiliesBefore(const std::vector<Span>& spans, size_t cut) {
  std::set<int32_t> done;
  int32_t family = 0;
  for (const Span& s : spans) {
    if (s.what.rfind("EXF", 0) == 0) family = std::stoi(s.what.substr(4));
    // A family is complete only once its EXT is there to the last byte. With an EXT ending at 500,
    // a cut at 500 keeps the family and a cut at 499 loses it.
    if (s.what.rfind("EXT", 0) == 0 && s.end <= cut) done.insert(family);
  }
  return done;
}

TEST_F(XferTest, ATruncatedFileKeepsTheFamiliesBeforeTheCutAndNothingOfTheRest) {
  ExtractOptions one;
  one.yearLow = kXferYear;  // one family file per family: a family is wholly in or out
  ASSERT_EQ(Extract(*src, file, AllEntries(*src, kPlanT1, kXferYear), one).code, 0);
  const std::string clean = FileBytes(file);
  const std::vector<Span> spans = Spans(file);
  // What the whole file gives.
  ASSERT_EQ(Merge(file).code, 0);
  // Taken from the target and not from the source: an extraction without all sections leaves some
  // behind and clears status bits, so the source would not match even a complete merge.
  const Snapshot whole = Snap(*dst, kPlanT1, kXferYear);
  // Three cuts per record. For a record of 12 bytes at offset 100 they are 100, 103 and 107; the
  // first record's own start leaves a file with nothing after its volume header.
  std::vector<size_t> cuts;
  for (const Span& s : spans) {
    cuts.push_back(s.begin);                       // at the boundary
    cuts.push_back(s.begin + 3);                   // inside the length
    cuts.push_back(s.begin + (s.end - s.begin) / 2 + 1);  // inside the record
  }
  for (size_t cut : cuts) {
    WriteBytes(file, clean.substr(0, cut));
    dst.reset();
    std::filesystem::remove_all(dstDir.Path() + "/clients.db");
    dst = OpenDb(dstDir.Path());
    MergeResult r = Merge(file);
    std::set<int32_t> kept = FamiliesBefore(spans, cut);
    // Also at a family's end: the header counts the batch's clients.
    EXPECT_EQ(r.code, kXferTruncated) << "cut at " << cut;
    Snapshot want = whole;
    std::erase_if(want.dbRecs, [&](const auto& e) {
      return !kept.count(int32_t(GetLE32(e.second.data() + KxDbRec_t::kFileId)));
    });
    // Must come after the database records were thinned out: a summary is kept when its client is
    // still among them.
    std::erase_if(want.sums, [&](const auto& e) { return !want.dbRecs.count(e.first.second); });
    std::erase_if(want.members, [&](const auto& e) { return !kept.count(std::get<1>(e.first)); });
    std::erase_if(want.recs, [&](const auto& e) { return !kept.count(std::get<1>(e.first)); });
    EXPECT_EQ(Describe(Snap(*dst, kPlanT1, kXferYear)), Describe(want)) << "cut at " << cut;
  }
}

TEST_F(XferTest, ADamagedRecordEndsTheMergeWithTheFamiliesBeforeItKept) {
  ASSERT_EQ(Extract(*src, file, AllEntries(*src, kPlanT1, kXferYear)).code, 0);
  const std::string clean = FileBytes(file);
  const std::vector<Span> spans = Spans(file);
  // The first record of the second family.
  auto second = std::find_if(spans.begin() + 1, spans.end(),
                             [](const Span& s) { return s.what.rfind("EXF", 0) == 0; });
  // Checked before `second` is used, since the lines below step two records on from it.
  ASSERT_NE(second, spans.end());
  auto exc = second + 2;  // EXF, EXY, then its first member
  // Each case overwrites four bytes at `at`. A record starts with its length, and its tag follows
  // at offset 4, so the first three cases spoil the length of the member record and the last one
  // its tag.
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    int code;
  } cases[] = {
      {"a length of 0", exc->begin, 0, kXferBadLength},
      {"a length of 2 GB", exc->begin, 0x80000000u, kXferBadLength},
      {"a length past the end", exc->begin, 0x7FFFu, kXferBadLength},
      {"an unknown tag", exc->begin + 4, 0x00515845u, kXferBadRecord},
  };
  for (const Case& c : cases) {
    std::string bytes = clean;
    PutLE32(reinterpret_cast<uint8_t*>(bytes.data()) + c.at, c.value);
    WriteBytes(file, bytes);
    dst.reset();
    std::filesystem::remove_all(dstDir.Path() + "/clients.db");
    dst = OpenDb(dstDir.Path());
    HeadlessProgressDlg progress;
    MergeResult r = Merge(file, CMergeThisClientDlg::kReplaceAll, &progress);
    EXPECT_EQ(r.code, c.code) << c.what;
    // The damage lies in the second family, so the first is already committed and stays, while the
    // error is still reported in the code.
    EXPECT_EQ(r.families, 1) << c.what;
    Snapshot got = Snap(*dst, kPlanT1, kXferYear);
    EXPECT_EQ(got.dbRecs.size(), 3u) << c.what;  // the first family only
    EXPECT_EQ(progress.StatusLine(1), "The transfer ended with an error.") << c.what;
  }
}

// Any damage: the merge ends, and every member it kept in a family file has its database
// record. (A member record carries no CRC: what a damaged one says is taken as it says.)
TEST_F(XferTest, RandomDamageEndsTheMergeAndLeavesNoMemberWithoutItsRecord) {
  ExtractOptions all;
  all.allSections = true;
  ASSERT_EQ(Extract(*src, file, AllEntries(*src, kPlanT1, kXferYear), all, 900).code, 0);
  std::vector<std::string> clean;
  for (int v = 1; std::filesystem::exists(XferVolumePath(file, v)); ++v)
    clean.push_back(FileBytes(XferVolumePath(file, v)));
  // A fixed seed gives the same damage on each run, so a round that fails can be repeated.
  std::mt19937 rng(20261225);
  for (int round = 0; round < 30; ++round) {
    std::vector<std::string> volumes = clean;
    std::string& bytes = volumes[rng() % volumes.size()];
    const int flips = 1 + int(rng() % 4);
    for (int i = 0; i < flips; ++i) bytes[rng() % bytes.size()] = char(rng());
    // About one round in three also cuts the volume short, possibly down to nothing.
    if (rng() % 3 == 0) bytes.resize(rng() % bytes.size());
    // Writes all volumes back, not just the damaged one, so that the damage of the round before is
    // gone.
    for (size_t v = 0; v < volumes.size(); ++v) WriteBytes(XferVolumePath(file, int(v + 1)), volumes[v]);
    dst.reset();
    std::filesystem::remove_all(dstDir.Path() + "/clients.db");
    dst = OpenDb(dstDir.Path());
    // The result is not looked at: random damage may hit a place the reader cannot notice. What
    // has to hold is that the merge returns and leaves the two kinds of record consistent.
    Merge(file);
    const Snapshot got = Snap(*dst, kPlanT1, kXferYear);
    // The third part of a member's key is the client number, under which the database record is
    // looked up. The reverse is not checked.
    for (const auto& [key, role] : got.members)
      EXPECT_EQ(got.dbRecs.count(std::get<2>(key)), 1u) << "round " << round;
  }
}

// Records outside a family, and a family that another begins before its end, leave nothing.
TEST_F(XferTest, RecordsOutsideAFamilyAndAFamilyNeverEndedLeaveNothing) {
  ASSERT_EQ(Extract(*src, file, {{200, 200}}).code, 0);
  const std::string one = FileBytes(file);
  ASSERT_EQ(Extract(*src, file, {{300, 300}, {300, 301}}).code, 0);
  const std::string two = FileBytes(file);
  const std::vector<Span> spans = Spans(file);
  // Family 300 without its "EXT", followed by family 200 whole; then family 200's records with
  // its "EXF" left out.
  const std::string body1 = one.substr(XferVolumeHeader::kSize);
  // Ends where the last record begins, which cuts off the closing EXT and nothing else.
  const std::string body2 = two.substr(XferVolumeHeader::kSize, spans.back().begin - XferVolumeHeader::kSize);
  // The second copy of family 200 loses its first 12 bytes, the EXF record, so its records arrive
  // with no family open. Only the whole copy in the middle may be committed.
  WriteBytes(file, two.substr(0, XferVolumeHeader::kSize) + body2 + body1 + body1.substr(12));
  MergeResult r = Merge(file);
  EXPECT_EQ(r.families, 1);
  Snapshot got = Snap(*dst, kPlanT1, kXferYear);
  EXPECT_EQ(got.dbRecs.size(), 1u);
  EXPECT_EQ(got.dbRecs.count(200), 1u);
}

// Calls OnOk without showing a dialog. `decision` is for the client in question and `forAll` for
// those after it. kMergeAll and kReplaceAll answer for all without the box being ticked, kSkip
// with the box ticked also stops the merge, and no choice at all stops it without a decision.
TEST(MergeClientDlgTest, EachChoiceAndApplyToAll) {
  struct Case {
    int choice;
    bool all;
    int decision, forAll;
    bool stop;
  } cases[] = {
      {CMergeThisClientDlg::kMerge, false, kDecMerge, kDecNone, false},
      {CMergeThisClientDlg::kMerge, true, kDecMerge, kDecMerge, false},
      {CMergeThisClientDlg::kReplace, false, kDecReplace, kDecNone, false},
      {CMergeThisClientDlg::kReplace, true, kDecReplace, kDecReplace, false},
      {CMergeThisClientDlg::kSkip, false, kDecSkip, kDecNone, false},
      {CMergeThisClientDlg::kSkip, true, kDecSkip, kDecSkip, true},
      {CMergeThisClientDlg::kMergeAll, false, kDecMerge, kDecMerge, false},
      {CMergeThisClientDlg::kReplaceAll, false, kDecReplace, kDecReplace, false},
      {CMergeThisClientDlg::kNoChoice, false, kDecNone, kDecNone, true},
  };
  for (const Case& c : cases) {
    CMergeThisClientDlg dlg(7, "ROY, PAUL", true, 0, 'E');
    dlg.choice = c.choice;
    dlg.applyToAll = c.all;
    auto out = dlg.OnOk();
    EXPECT_EQ(out.decision, c.decision) << c.choice << c.all;
    EXPECT_EQ(out.forAll, c.forAll) << c.choice << c.all;
    EXPECT_EQ(out.stop, c.stop) << c.choice << c.all;
  }
  // The fourth argument is the choice the dialog starts with, and the third says that the client
  // is new to the database, which the third line then tells in French.
  CMergeThisClientDlg dlg(7, "ROY, PAUL", true, 3, 'F');
  EXPECT_EQ(dlg.choice, 3);
  EXPECT_EQ(dlg.Line1(), "#7  ROY, PAUL");
  EXPECT_EQ(dlg.Line3(), "Ce client n'est pas encore dans la base.");
  // Closing the dialog without OK stops the merge, whatever was chosen.
  EXPECT_TRUE(CMergeThisClientDlg::OnClose().stop);
}

TEST_F(XferTest, TheQuestionIsAskedPerClientUntilAnAnswerForAll) {
  ASSERT_EQ(Extract(*src, file, AllEntries(*src, kPlanT1, kXferYear)).code, 0);
  // Merge and replace ask for all six clients, since nothing is settled for the later ones.
  // Skipping asks only for the heads 100, 200 and 300; their families still count as gone through,
  // which gives 3 families with 0 clients merged. With no choice, the first question ends it all.
  struct Case {
    int answer;
    int asked;        // questions
    int64_t merged;
    int64_t families;
    bool stopped;
  } cases[] = {
      {CMergeThisClientDlg::kMerge, 6, 6, 3, false},
      {CMergeThisClientDlg::kReplace, 6, 6, 3, false},
      {CMergeThisClientDlg::kSkip, 3, 0, 3, false},  // without their head, 101, 102 and 301 are refused
      {CMergeThisClientDlg::kMergeAll, 1, 6, 3, false},
      {CMergeThisClientDlg::kReplaceAll, 1, 6, 3, false},
      {CMergeThisClientDlg::kNoChoice, 1, 0, 0, true},
  };
  for (const Case& c : cases) {
    dst.reset();
    std::filesystem::remove_all(dstDir.Path() + "/clients.db");
    dst = OpenDb(dstDir.Path());
    // The fixture's count goes on from merge to merge, so each case starts it again.
    asked = 0;
    MergeResult r = Merge(file, c.answer);
    EXPECT_EQ(asked, c.asked) << c.answer;
    EXPECT_EQ(r.merged, c.merged) << c.answer;
    EXPECT_EQ(r.families, c.families) << c.answer;
    EXPECT_EQ(r.stopped, c.stopped) << c.answer;
  }
}

TEST_F(XferTest, SkipForAllStopsAtOnceKeepingTheFamiliesBefore) {
  ASSERT_EQ(Extract(*src, file, AllEntries(*src, kPlanT1, kXferYear)).code, 0);
  XferReader in;
  ASSERT_EQ(in.Open(file, kPlanT1, nullptr), 0);
  MergeOptions o;
  o.year = kXferYear;
  MergeSinks s;
  int n = 0;
  s.ask = [&](CMergeThisClientDlg& d) {
    // Replace the first family's three members one by one, then skip all.
    d.choice = ++n <= 3 ? CMergeThisClientDlg::kReplace : CMergeThisClientDlg::kSkip;
    // n was already raised on the line above, so the box is ticked from the fourth question on.
    // That one concerns client 200, when family 100 is already committed.
    d.applyToAll = n > 3;
    return true;
  };
  MergeResult r = MergeTransferFile(*dst, o, in, s);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.families, 1);
  EXPECT_EQ(Snap(*dst, kPlanT1, kXferYear).dbRecs.size(), 3u);
}

TEST_F(XferTest, ASpouseWithoutAHeadIsRefusedAndTheFamilyGoesOn) {
  // The head stays behind: only spouse and dependant travel.
  ASSERT_EQ(Extract(*src, file, {{100, 101}}).code, 0);
  // Without the head in the file, the family file of each year holds it: refuse it by
  // removing it from the file's families.
  auto fam = src->Families(kPlanT1)->Open(100, kXferYear, false);
  // The head has to go from the file of each year it is in, here and in the one for the year
  // before; left in either, it would travel with the family.
  fam->RemoveMember(100);
  ASSERT_TRUE(fam->Commit());
  auto fam2 = src->Families(kPlanT1)->Open(100, kXferYear - 1, false);
  fam2->RemoveMember(100);
  ASSERT_TRUE(fam2->Commit());
  // Extracted a second time because the file written at the start was made while the family still
  // had its head.
  ASSERT_EQ(Extract(*src, file, {{100, 101}}).code, 0);
  HeadlessProgressDlg progress;
  MergeResult r = Merge(file, CMergeThisClientDlg::kReplaceAll, &progress);
  // A refused client is no error: the file is read to its end, and the refusals show in the log
  // and in the empty target.
  EXPECT_EQ(r.code, 0);
  const auto& log = progress.Log();
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "Client 101 refused: the spouse's family has no head in the database."),
            log.end());
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "Client 102 refused: the family has no head in the database."),
            log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Not merged #101  TREMBLAY, MARC"), log.end());
  EXPECT_TRUE(Snap(*dst, kPlanT1, kXferYear).dbRecs.empty());
}

TEST_F(XferTest, MergeKeepsTheNewerPermanentRecordAndItsPriorYearSection) {
  // The target holds family 100 already, with section 1 and 8 records of its own.
  ASSERT_EQ(Extract(*src, file, {{100, 100}, {100, 101}, {100, 102}}).code, 0);
  // Gives the target the same family first, so that each case below meets a client that exists on
  // both sides.
  ASSERT_EQ(Merge(file).code, 0);
  // Writes sections 1 and 8 of client 101 filled with one byte value and puts the revision into
  // section 1. The first byte keeps the fill and tells later whose record was kept.
  auto mark = [&](ClientDb& db, int32_t revision, uint8_t fill) {
    auto fam = db.Families(kPlanT1)->Open(100, kXferYear, false);
    std::vector<uint8_t> perm(180, fill), prior(60, fill);
    PutLE32(perm.data() + ClientRecord::Perm::kRevision, uint32_t(revision));
    fam->SetClientRec(101, 1, perm.data(), uint32_t(perm.size()));
    fam->SetClientRec(101, 8, prior.data(), uint32_t(prior.size()));
    ASSERT_TRUE(fam->Commit());
  };
  // The higher revision wins: 8 replaces 7, and 6 does not. On a tie the existing record stays, as
  // with 7 and 7, except at revision 1, where the incoming one is written.
  struct Case {
    int32_t incoming, existing;
    bool written;
  } cases[] = {{7, 7, false}, {8, 7, true}, {6, 7, false}, {1, 1, true}};
  for (const Case& c : cases) {
    // Both sides are marked anew in each case, so what the case before left in the target plays no
    // part.
    mark(*src, c.incoming, 0xAA);
    mark(*dst, c.existing, 0x55);
    ASSERT_EQ(Extract(*src, file, {{100, 100}, {100, 101}, {100, 102}}).code, 0);
    ASSERT_EQ(Merge(file, CMergeThisClientDlg::kMergeAll).code, 0);
    auto fam = dst->Families(kPlanT1)->Open(100, kXferYear, false);
    // Section 8 has no revision of its own here; it is taken or left together with section 1.
    for (int section : {1, 8}) {
      uint8_t buf[200];
      uint32_t len = 0;
      ASSERT_EQ(fam->GetClientRec(101, section, buf, sizeof buf, &len), kBtrOk);
      EXPECT_EQ(buf[0], c.written ? 0xAA : 0x55)
          << "section " << section << " " << c.incoming << " over " << c.existing;
    }
  }
}

// Both practices hold family 100; each changes some of its records later, through the
// program's own writers. "Keep the newer" takes, record by record, the one changed last.
TEST_F(XferTest, KeepTheNewerTakesWhicheverSideChangedARecordLast) {
  // The clock stands still between the calls to Advance, so which side changed a record last
  // depends on the steps below and not on how fast the test runs.
  FixedClock clock(1767100000);
  ScopedClock scoped(clock);
  const auto entries = std::vector<XferEntry>{{100, 100}, {100, 101}, {100, 102}};
  // A note added to a member's record; the first one replaces the fixture's bytes.
  auto edit = [](ClientDb& db, int32_t client, int type, const std::string& note) {
    auto fam = db.Families(kPlanT1)->Open(100, kXferYear, false);
    ClientRecord r(type);
    if (note != "first") {
      ASSERT_EQ(ClientRecord::Read(*fam, client, type, &r), kBtrOk) << client << " " << type;
    }
    // Each note is added after the earlier ones under the same code, so the last entry of the
    // record names the side that changed it last.
    ASSERT_TRUE(r.Add(9000, note));
    r.Write(*fam, client);
    ASSERT_TRUE(fam->Commit());
  };
  auto last = [](ClientDb& db, int32_t client, int type) {
    auto fam = db.Families(kPlanT1)->Open(100, kXferYear, false);
    ClientRecord r;
    EXPECT_EQ(ClientRecord::Read(*fam, client, type, &r), kBtrOk) << client << " " << type;
    auto list = r.EntryList();
    // Gives an empty text when the last entry is not such a note, so a record that lost its notes
    // fails the comparison and is not read past its end.
    return list.empty() || list.back().first != 9000 ? std::string() : list.back().second;
  };
  for (int32_t c : {100, 101}) {
    edit(*src, c, ClientRecord::kPermanentType, "first");
    edit(*src, c, ClientRecord::kDataType, "first");
  }
  ASSERT_EQ(Extract(*src, file, entries).code, 0);
  ASSERT_EQ(Merge(file).code, 0);
  clock.Advance(600);  // the practice changes client 100
  edit(*dst, 100, ClientRecord::kPermanentType, "practice");
  edit(*dst, 100, ClientRecord::kDataType, "practice");
  clock.Advance(600);  // then the other office changes client 101, and 100's data record
  edit(*src, 101, ClientRecord::kPermanentType, "office");
  edit(*src, 101, ClientRecord::kDataType, "office");
  edit(*src, 100, ClientRecord::kDataType, "office");
  ASSERT_EQ(Extract(*src, file, entries).code, 0);
  ASSERT_EQ(Merge(file, CMergeThisClientDlg::kMergeAll).code, 0);
  EXPECT_EQ(last(*dst, 101, ClientRecord::kPermanentType), "office");
  EXPECT_EQ(last(*dst, 101, ClientRecord::kDataType), "office");
  // The two records of client 100 go different ways. The practice changed both at 600 seconds; the
  // office changed only the data record, at 1200. So the permanent record stays the practice's and
  // the data record becomes the office's.
  EXPECT_EQ(last(*dst, 100, ClientRecord::kPermanentType), "practice");
  EXPECT_EQ(last(*dst, 100, ClientRecord::kDataType), "office");
  // The same file again changes nothing: what came in keeps the stamps it came with.
  const Snapshot before = Snap(*dst, kPlanT1, kXferYear);
  ASSERT_EQ(Merge(file, CMergeThisClientDlg::kMergeAll).code, 0);
  EXPECT_EQ(Describe(Snap(*dst, kPlanT1, kXferYear)), Describe(before));
}

// A status changed in the other office: its client data record is newer, its summary (what
// the list shows) holds the same word but no later activity. "Keep the newer" takes the
// return's state with the client data record, so the list shows the status that record
// holds; the summary's other fields (a city the practice changed) stay the practice's.
TEST_F(XferTest, TheSummaryFollowsTheClientDataRecordItKeepsTheStatusOf) {
  FixedClock clock(1767100000);
  ScopedClock scoped(clock);
  // Hands its values back through pointers because GoogleTest's ASSERT macros work only in
  // functions that return nothing.
  auto status = [](ClientDb& db, uint32_t* sumBits, uint32_t* dataBits) {
    KxDbRec_t rec;
    ASSERT_TRUE(db.Clients(kPlanT1, kXferYear)->GetKxDbRec(100, &rec));
    // The summary is reached through the database record's SumIndex, looked up afresh in the
    // database at hand and not carried over from the other practice.
    CSumRec sum;
    ASSERT_EQ(db.Summaries(kPlanT1)->Open(kXferYear)->Read(rec.SumIndex(), &sum), kBtrOk);
    *sumBits = sum.Status();
    auto fam = db.Families(kPlanT1)->Open(100, kXferYear, false);
    ClientRecord data;
    ASSERT_EQ(ClientRecord::Read(*fam, 100, ClientRecord::kDataType, &data), kBtrOk);
    *dataBits = data.LE32(ClientRecord::Data::kStatus);
  };
  ASSERT_EQ(Extract(*src, file, {{100, 100}}).code, 0);
  ASSERT_EQ(Merge(file).code, 0);
  auto summaryOf = [](ClientDb& db, CSumFile** file, CSumRec* sum) {
    KxDbRec_t rec;
    ASSERT_TRUE(db.Clients(kPlanT1, kXferYear)->GetKxDbRec(100, &rec));
    *file = db.Summaries(kPlanT1)->Open(kXferYear);
    ASSERT_EQ((*file)->Read(rec.SumIndex(), sum), kBtrOk);
  };
  {
    CSumFile* sums = nullptr;
    CSumRec sum;
    summaryOf(*dst, &sums, &sum);
    // Only the city is changed on the practice's side, before the clock moves on, so the office's
    // change below is the later one.
    sum.Set(SumRec_t::kCity, "Montreal");
    ASSERT_EQ(sums->Write(sum), kBtrOk);
  }
  clock.Advance(600);
  {
    KxDbRec_t rec;
    ASSERT_TRUE(src->Clients(kPlanT1, kXferYear)->GetKxDbRec(100, &rec));
    CSumFile* sums = src->Summaries(kPlanT1)->Open(kXferYear);
    CSumRec sum;
    ASSERT_EQ(sums->Read(rec.SumIndex(), &sum), kBtrOk);
    sum.SetStatus(0x1003);
    ASSERT_EQ(sums->Write(sum), kBtrOk);
    auto fam = src->Families(kPlanT1)->Open(100, kXferYear, false);
    // Builds a new data record instead of reading the old one. The status is set here as well as
    // in the summary, so both hold the same word in the source.
    ClientRecord data(ClientRecord::kDataType);
    data.SetLE32(ClientRecord::Data::kStatus, 0x1003);
    data.Write(*fam, 100);
    ASSERT_TRUE(fam->Commit());
  }
  ExtractOptions all;
  all.allSections = true;
  ASSERT_EQ(Extract(*src, file, {{100, 100}}, all).code, 0);
  ASSERT_EQ(Merge(file, CMergeThisClientDlg::kMergeAll).code, 0);
  uint32_t sumBits = 0, dataBits = 0;
  status(*dst, &sumBits, &dataBits);
  EXPECT_EQ(dataBits, 0x1003u);
  EXPECT_EQ(sumBits, 0x1003u);
  CSumFile* sums = nullptr;
  CSumRec sum;
  summaryOf(*dst, &sums, &sum);
  EXPECT_EQ(sum.Get(SumRec_t::kCity), "Montreal");
}

// The other way round: the other office changed the client's address (permanent record and
// summary), the practice its status (client data record and summary). Each side's newer part
// of the summary is kept.
TEST_F(XferTest, TheSummaryTakesItsAddressWithThePermanentRecordAndKeepsThePracticesStatus) {
  FixedClock clock(1767100000);
  ScopedClock scoped(clock);
  ASSERT_EQ(Extract(*src, file, {{100, 100}}).code, 0);
  ASSERT_EQ(Merge(file).code, 0);
  // A change of a record of type `type` and of the summary, through `edit`.
  auto change = [](ClientDb& db, int type, const std::function<void(CSumRec&)>& edit) {
    KxDbRec_t rec;
    ASSERT_TRUE(db.Clients(kPlanT1, kXferYear)->GetKxDbRec(100, &rec));
    CSumFile* sums = db.Summaries(kPlanT1)->Open(kXferYear);
    CSumRec sum;
    ASSERT_EQ(sums->Read(rec.SumIndex(), &sum), kBtrOk);
    edit(sum);
    ASSERT_EQ(sums->Write(sum), kBtrOk);
    auto fam = db.Families(kPlanT1)->Open(100, kXferYear, false);
    ClientRecord r;
    // The record is written back just as it was read. Writing it at the clock's present time is
    // enough to make it the newer one, without a change in its content.
    ASSERT_EQ(ClientRecord::Read(*fam, 100, type, &r), kBtrOk);
    r.Write(*fam, 100);
    ASSERT_TRUE(fam->Commit());
  };
  clock.Advance(600);
  // The practice changes its data record and status at 600 seconds, the office its permanent
  // record and city at 1200. The status must not follow the later change, because that one touched
  // another record.
  change(*dst, ClientRecord::kDataType, [](CSumRec& s) { s.SetStatus(0x1003); });
  clock.Advance(600);
  change(*src, ClientRecord::kPermanentType, [](CSumRec& s) { s.Set(SumRec_t::kCity, "Quebec"); });
  ASSERT_EQ(Extract(*src, file, {{100, 100}}).code, 0);
  ASSERT_EQ(Merge(file, CMergeThisClientDlg::kMergeAll).code, 0);
  KxDbRec_t rec;
  ASSERT_TRUE(dst->Clients(kPlanT1, kXferYear)->GetKxDbRec(100, &rec));
  CSumRec sum;
  ASSERT_EQ(dst->Summaries(kPlanT1)->Open(kXferYear)->Read(rec.SumIndex(), &sum), kBtrOk);
  EXPECT_EQ(sum.Get(SumRec_t::kCity), "Quebec");
  EXPECT_EQ(sum.Status(), 0x1003u);
}

// Client 200 is restricted to its preparer AB: another user's extraction leaves it out,
// saying so, and his merge does not change it in a practice that holds it.
TEST_F(XferTest, ARestrictedClientStaysWithItsPreparer) {
  UserAccess other;
  other.ownId = "ZZ";
  // Access to all users' clients is switched on, and the restricted client is refused all the
  // same.
  other.allUsers = true;
  HeadlessProgressDlg progress;
  ExtractOptions o;
  o.user = other;
  ASSERT_EQ(Extract(*src, file, {{100, 100}, {200, 200}}, o).code, 0);
  const auto outline = Outline(file);
  EXPECT_EQ(std::count(outline.begin(), outline.end(), "EXC 200"), 0);
  EXPECT_EQ(std::count(outline.begin(), outline.end(), "EXC 101"), 2);  // both years
  o.plan = kPlanT1;
  o.year = kXferYear;
  XferVolumeWriter out;
  ASSERT_EQ(out.Create(file, NewHeader(kPlanT1, 1), {}), 0);
  // Called directly, so that the log and the number of clients left out can be checked.
  ExtractResult r = ExtractFamilies(*src, o, std::vector<XferEntry>{{200, 200}}, out, &progress, {});
  // The client counts as left out, not as extracted.
  EXPECT_EQ(r.clients, 0);
  EXPECT_EQ(r.leftOut, 1);
  EXPECT_NE(std::find(progress.Log().begin(), progress.Log().end(),
                      "Client #200 is restricted to its preparer: left out of the transfer file."),
            progress.Log().end());

  // Its preparer's file, merged by the other user into a practice holding the client.
  ASSERT_EQ(Extract(*src, file, {{200, 200}}).code, 0);
  // This merge goes without a user, so nothing is refused and the practice comes to hold client
  // 200.
  ASSERT_EQ(Merge(file).code, 0);
  {
    auto fam = src->Families(kPlanT1)->Open(200, kXferYear, false);
    ClientRecord perm;
    ASSERT_EQ(ClientRecord::Read(*fam, 200, ClientRecord::kPermanentType, &perm), kBtrOk);
    // Changes the source after the practice got its copy. Without a difference, a merge that wrote
    // the client would look the same as one that refused it.
    ASSERT_TRUE(perm.Add(9000, "changed"));
    perm.Write(*fam, 200);
    ASSERT_TRUE(fam->Commit());
  }
  ASSERT_EQ(Extract(*src, file, {{200, 200}}).code, 0);
  const Snapshot before = Snap(*dst, kPlanT1, kXferYear);
  XferReader in;
  ASSERT_EQ(in.Open(file, kPlanT1, nullptr), 0);
  MergeOptions mo;
  mo.year = kXferYear;
  mo.user = other;
  MergeSinks sinks;
  HeadlessProgressDlg merging;
  sinks.progress = &merging;
  sinks.ask = [](CMergeThisClientDlg& dlg) {
    dlg.choice = CMergeThisClientDlg::kReplaceAll;
    return true;
  };
  MergeResult m = MergeTransferFile(*dst, mo, in, sinks);
  EXPECT_EQ(m.code, 0);
  EXPECT_EQ(m.merged, 0);
  EXPECT_EQ(Describe(Snap(*dst, kPlanT1, kXferYear)), Describe(before));
  EXPECT_NE(std::find(merging.Log().begin(), merging.Log().end(),
                      "Client 200 refused: the client is restricted to its preparer."),
            merging.Log().end());
  // A restricted client new to the practice comes in whole: the year after the one that
  // added it is not refused.
  {
    auto fam = src->Families(kPlanT1)->Open(200, kXferYear - 1, true);
    fam->SetMember({200, 1, false});
    auto b = SectionBytes(200, 1);
    fam->SetClientRec(200, 1, b.data(), uint32_t(b.size()));
    ASSERT_TRUE(fam->Commit());
  }
  ASSERT_EQ(Extract(*src, file, {{200, 200}}).code, 0);
  ScratchDir emptyDir;
  auto empty = OpenDb(emptyDir.Path());
  XferReader again;
  ASSERT_EQ(again.Open(file, kPlanT1, nullptr), 0);
  // Counts 1 although the client comes in two years. After the first year's file is committed the
  // practice holds the client, and the second must still be accepted because this same merge added
  // it.
  EXPECT_EQ(MergeTransferFile(*empty, mo, again, sinks).merged, 1);
  const Snapshot got = Snap(*empty, kPlanT1, kXferYear);
  EXPECT_TRUE(got.recs.count({kXferYear - 1, 200, 200, 1}));
  EXPECT_TRUE(got.recs.count({kXferYear, 200, 200, 1}));
}

TEST_F(XferTest, AnotherReturnTypesFileIsRefusedAtOpening) {
  ASSERT_EQ(Extract(*src, file, {{200, 200}}).code, 0);
  XferReader in;
  // A file of another return type is answered with the same code as a file that is not there.
  EXPECT_EQ(in.Open(file, kPlanT2, nullptr), kXferFileMissing);
  EXPECT_EQ(XferCodeString(kXferFileMissing, kPlanT2), 58647);
  // The format character: 55 and up, 18 and below.
  std::string bytes = FileBytes(file);
  // 19 and 54 are the outermost formats still accepted, 18 and 55 the first refused on either
  // side.
  for (auto [format, code] : {std::pair<int, int>{55, kXferFormatTooNew},
                              std::pair<int, int>{18, kXferFormatTooOld}, std::pair<int, int>{19, 0},
                              std::pair<int, int>{54, 0}}) {
    bytes[XferVolumeHeader::kFormat] = char(format);
    WriteBytes(file, bytes);
    // A new reader for each format, so that an opening that failed leaves nothing behind for the
    // next one.
    XferReader again;
    EXPECT_EQ(again.Open(file, kPlanT1, nullptr), code) << format;
  }
  XferReader missing;
  EXPECT_EQ(missing.Open(work.File("none.kxt"), kPlanT1, nullptr), kXferFileMissing);
}

}  // namespace
}  // namespace kx::clist
