#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "batch_ctrl_rdr.h"
#include "batch_ctrl_wtr.h"
#include "suite/scratch_dir.h"

namespace kx::clist {
namespace {

struct Entry {
  char code;
  long fileId, clientId;
  std::string text;
  bool operator==(const Entry&) const = default;
};

// An option block of `size` bytes whose payload (from byte 5) is `fill`.
std::vector<uint8_t> Option(unsigned size, uint8_t fill) {
  std::vector<uint8_t> b(size, fill);
  return b;
}

// Writes a whole file by path: header of `format` with `command`, the options, the entries.
void WriteFile(const std::string& path, int format, const std::vector<std::vector<uint8_t>>& opts,
               const std::vector<Entry>& entries, unsigned headerSize = 72) {
  CBatchCtrlWtr w;
  int err = -1;
  ASSERT_TRUE(w.Init(path.c_str(), true, &err));
  EXPECT_EQ(err, 0);
  std::vector<uint8_t> head(std::max(headerSize, 72u));
  auto* h = reinterpret_cast<_tag_BatchCtrl_t*>(head.data());
  h->SetCommand(32928);
  h->SetFormat(format);
  h->SetReserve(1, 3);
  ASSERT_TRUE(w.WriteBatchCtrl(h, headerSize, !opts.empty()));
  for (size_t i = 0; i < opts.size(); ++i) {
    auto o = opts[i];
    ASSERT_TRUE(w.WriteOption(o.data(), unsigned(o.size()), i + 1 < opts.size()));
  }
  for (auto& e : entries)
    ASSERT_TRUE(w.WriteClient(e.code, e.fileId, e.clientId, e.text.c_str()));
  ASSERT_TRUE(w.EndClients());
}

std::vector<Entry> ReadAll(CBatchCtrlRdr& r) {
  std::vector<Entry> out;
  Entry e{};
  char text[100];
  for (bool ok = r.GetFirstClient(&e.fileId, &e.clientId, &e.code, text, sizeof text); ok;
       ok = r.GetNextClient(&e.fileId, &e.clientId, &e.code, text, sizeof text)) {
    e.text = text;
    out.push_back(e);
    if (out.size() > 1000) break;  // a walk that does not end
  }
  return out;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Le32(int32_t v) {
  std::string s(4, '\0');
  PutLE32(reinterpret_cast<uint8_t*>(s.data()), uint32_t(v));
  return s;
}

// A raw header block of `length` stated bytes (`actual` present), flag and format.
std::string RawHeader(int32_t length, size_t actual, uint8_t flag, int32_t format) {
  std::string h(actual, '\0');
  h.replace(0, 4, Le32(length));
  if (actual > 4) h[4] = char(flag);
  if (actual >= 44) h.replace(40, 4, Le32(format));
  return std::string("BATCHPR\0", 8) + h;
}

class BatchCtrlTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string path = dir.File("batch.ctl");
};

// Every format with and without option chains reads back what was written; the codes survive
// only where the format has them, the texts only in format 3.
TEST_F(BatchCtrlTest, WrittenEntriesReadBackInEveryFormat) {
  const std::vector<Entry> entries = {
      {'A', 12, 345, "Smith"}, {'B', 12, 346, ""}, {'P', 99999999, 1, "Côté, Amélie"}};
  for (int format : {1, 2, 3}) {
    for (size_t nopts : {0u, 1u, 3u}) {
      SCOPED_TRACE("format " + std::to_string(format) + ", options " + std::to_string(nopts));
      std::vector<std::vector<uint8_t>> opts;
      for (size_t i = 0; i < nopts; ++i) opts.push_back(Option(unsigned(10 + 7 * i), uint8_t(i + 1)));
      WriteFile(path, format, opts, entries);
      CBatchCtrlRdr r;
      int err = -1;
      ASSERT_TRUE(r.Init(path.c_str(), &err));
      EXPECT_EQ(err, 0);
      const auto* h = r.GetBatchCtrl();
      EXPECT_EQ(h->Length(), 72);
      EXPECT_EQ(h->Command(), 32928);
      EXPECT_EQ(h->Count(), 3);
      EXPECT_EQ(h->Reserve(1), 3);
      EXPECT_EQ(h->OptionsFlag(), nopts ? 1 : 0);
      auto got = ReadAll(r);
      std::vector<Entry> want = entries;
      for (auto& e : want) {
        if (format != 3) e.text = "";
        if (format == 1) e.code = 0;
      }
      EXPECT_EQ(got, want);
      EXPECT_TRUE(r.OptionChainIntact());
    }
  }
}

// Option n: the buffer holds the size asked for, then the block from its flag on, cut or
// zero-filled; the chain's end and a header without options give false.
TEST_F(BatchCtrlTest, OptionsAreReadByNumber) {
  WriteFile(path, 3, {Option(10, 0xA1), Option(20, 0xB2), Option(8, 0xC3)}, {{'A', 1, 2, "x"}});
  CBatchCtrlRdr r;
  ASSERT_TRUE(r.Init(path.c_str(), nullptr));
  uint8_t buf[16];
  ASSERT_TRUE(r.ReadOption(buf, sizeof buf, 2));
  EXPECT_EQ(GetLE32(buf), 16u);  // the size asked for, not the stored 20
  EXPECT_EQ(buf[4], 1);          // the stored flag: another block follows
  for (int i = 5; i < 16; ++i) EXPECT_EQ(buf[i], 0xB2) << i;
  ASSERT_TRUE(r.ReadOption(buf, sizeof buf, 3));
  EXPECT_EQ(buf[4], 0);
  EXPECT_EQ(buf[7], 0xC3);
  EXPECT_EQ(buf[8], 0);  // past the 8-byte block: zero
  EXPECT_FALSE(r.ReadOption(buf, sizeof buf, 4));
  EXPECT_FALSE(r.ReadOption(buf, sizeof buf, 0));
  Entry e{};
  ASSERT_TRUE(r.GetFirstClient(&e.fileId, &e.clientId, &e.code));
  EXPECT_EQ(e.clientId, 2);

  WriteFile(path, 3, {}, {{'A', 1, 2, ""}});
  ASSERT_TRUE(r.Init(path.c_str(), nullptr));
  EXPECT_FALSE(r.ReadOption(buf, sizeof buf, 1));
  EXPECT_TRUE(r.GetFirstClient(&e.fileId, &e.clientId, &e.code));
}

// The line of a format-3 entry as other modules write it, and the overloads without ids.
TEST_F(BatchCtrlTest, FormatThreeLineIsTheFixedText) {
  WriteFile(path, 3, {}, {{'A', 12, 345, "Smith"}, {'B', 7, 8, ""}});
  std::string bytes = FileBytes(path);
  EXPECT_EQ(bytes.substr(80), std::string("A 00000012 00000345,Smith\r\n\0B 00000007 00000008,\r\n\0", 51));
  CBatchCtrlRdr r;
  ASSERT_TRUE(r.Init(path.c_str(), nullptr));
  long id;
  char code;
  EXPECT_FALSE(r.GetFirstClient(&id, &code));
  EXPECT_FALSE(r.GetNextClient(&id, &code));
}

// A header block longer than 72 bytes: its first 72 are the header, the options follow the
// whole block, and EndClients keeps the block's length.
TEST_F(BatchCtrlTest, LongerHeaderBlockIsSkippedWhole) {
  WriteFile(path, 2, {Option(12, 0x55)}, {{'T', 4, 5, ""}}, 100);
  CBatchCtrlRdr r;
  ASSERT_TRUE(r.Init(path.c_str(), nullptr));
  EXPECT_EQ(r.GetBatchCtrl()->Length(), 100);
  EXPECT_EQ(r.GetBatchCtrl()->Count(), 1);
  uint8_t buf[12];
  ASSERT_TRUE(r.ReadOption(buf, sizeof buf, 1));
  EXPECT_EQ(buf[11], 0x55);
  EXPECT_EQ(ReadAll(r), (std::vector<Entry>{{'T', 4, 5, ""}}));
}

// A writer on the handle of a file another module began keeps its header and options, writes
// after them and counts only its own entries.
TEST_F(BatchCtrlTest, WriterOnHandleAppendsAfterOptions) {
  WriteFile(path, 3, {Option(30, 0x11), Option(9, 0x22)}, {{'X', 1, 1, "old"}, {'X', 2, 2, "old"}});
  int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  {
    CBatchCtrlWtr w;
    ASSERT_TRUE(w.Init(fd, nullptr));
    ASSERT_TRUE(w.WriteClient('P', 30, 31, "new"));
    ASSERT_TRUE(w.EndClients());
    EXPECT_EQ(w.GetBatchCtrl()->Count(), 1);
  }
  CBatchCtrlRdr r;
  ASSERT_TRUE(r.Init(fd, nullptr));
  EXPECT_EQ(r.GetBatchCtrl()->Count(), 1);
  EXPECT_EQ(r.GetBatchCtrl()->Command(), 32928);
  uint8_t buf[9];
  ASSERT_TRUE(r.ReadOption(buf, sizeof buf, 2));
  EXPECT_EQ(buf[8], 0x22);
  EXPECT_EQ(ReadAll(r), (std::vector<Entry>{{'P', 30, 31, "new"}}));
  ::close(fd);

  // A writer that opened its file by path and wrote no header cannot append.
  CBatchCtrlWtr byPath;
  ASSERT_TRUE(byPath.Init(dir.File("other").c_str(), true, nullptr));
  EXPECT_FALSE(byPath.WriteClient('A', 1, 1, ""));
}

TEST_F(BatchCtrlTest, WriterRefusesWhatTheReaderCouldNotRead) {
  CBatchCtrlWtr w;
  ASSERT_TRUE(w.Init(path.c_str(), true, nullptr));
  _tag_BatchCtrl_t h;
  h.SetFormat(3);
  ASSERT_TRUE(w.WriteBatchCtrl(&h, 72, false));
  EXPECT_FALSE(w.WriteClient('A', 1, 2, "two\r\nlines"));
  EXPECT_FALSE(w.WriteClient('A', 1, 2, std::string(78, 'x').c_str()));
  EXPECT_TRUE(w.WriteClient('A', 1, 2, std::string(77, 'x').c_str()));
  h.SetFormat(4);
  ASSERT_TRUE(w.WriteBatchCtrl(&h, 72, false));
  EXPECT_FALSE(w.WriteClient('A', 1, 2, ""));
  EXPECT_EQ(w.GetBatchCtrl()->Count(), 0);
  w.SetReserveValue(5, 77);
  w.SetReserveValue(6, 88);
  EXPECT_EQ(w.GetBatchCtrl()->Reserve(5), 77);
}

// Damaged files: a clear failure, never a read past a buffer or a walk without end.
TEST_F(BatchCtrlTest, DamagedFilesFailCleanly) {
  const std::string opt0 = Le32(0) + std::string(1, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    int initError;   // expected Init error; 0 when Init succeeds
    bool chainOk;    // OptionChainIntact
    size_t entries;  // entries read
  } cases[] = {
      {"empty file", "", kBatchErrMarker, false, 0},
      {"wrong marker", std::string("BATCHPX\0", 8) + std::string(72, '\0'), kBatchErrMarker, false, 0},
      {"marker only", std::string("batchpr\0", 8), kBatchErrDamaged, false, 0},
      {"short header", RawHeader(72, 30, 0, 3), kBatchErrDamaged, false, 0},
      {"header length 0", RawHeader(0, 72, 0, 3), kBatchErrDamaged, false, 0},
      {"header length 2 GB", RawHeader(0x7fffffff, 72, 0, 3), kBatchErrDamaged, false, 0},
      {"negative header length", RawHeader(-8, 72, 0, 3), kBatchErrDamaged, false, 0},
      {"option length 0", RawHeader(72, 72, 1, 3) + opt0 + "A 1 2,x\r\n" + '\0', 0, false, 0},
      {"option past the end", RawHeader(72, 72, 1, 3) + Le32(0x7fffffff) + '\0', 0, false, 0},
      {"chain without end", RawHeader(72, 72, 1, 3) + Le32(5) + '\1' + Le32(5) + '\1', 0, false, 0},
      {"line without NUL", RawHeader(72, 72, 0, 3) + "A 00000001 00000002,x\r\n", 0, true, 0},
      {"endless line", RawHeader(72, 72, 0, 3) + std::string(300, 'A'), 0, true, 0},
      {"second line cut", RawHeader(72, 72, 0, 3) + std::string("A 1 2,x\r\n\0B 3 4,y", 17), 0, true, 1},
      {"half an entry", RawHeader(72, 72, 0, 1) + Le32(1) + Le32(2) + Le32(3), 0, true, 1},
      {"unknown format", RawHeader(72, 72, 0, 7) + Le32(1) + Le32(2), 0, true, 0},
      {"short header ok", RawHeader(44, 44, 0, 1) + Le32(1) + Le32(2), 0, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path, c.bytes);
    CBatchCtrlRdr r;
    int err = -1;
    EXPECT_EQ(r.Init(path.c_str(), &err), c.initError == 0);
    EXPECT_EQ(err, c.initError);
    if (c.initError) {
      EXPECT_EQ(r.GetBatchCtrl()->Command(), 0);
      continue;
    }
    EXPECT_EQ(r.OptionChainIntact(), c.chainOk);
    uint8_t buf[64];
    r.ReadOption(buf, sizeof buf, 9999);
    EXPECT_EQ(ReadAll(r).size(), c.entries);
  }
  CBatchCtrlRdr r;
  int err = 0;
  EXPECT_FALSE(r.Init(dir.File("missing").c_str(), &err));
  EXPECT_EQ(err, ENOENT);
}

// A copy reads on from the same place; only the reader that opened the file closes it.
TEST_F(BatchCtrlTest, CopyReadsOnAndNeverClosesTwice) {
  WriteFile(path, 1, {}, {{0, 1, 10, ""}, {0, 2, 20, ""}, {0, 3, 30, ""}});
  CBatchCtrlRdr r;
  ASSERT_TRUE(r.Init(path.c_str(), nullptr));
  long f, c;
  ASSERT_TRUE(r.GetFirstClient(&f, &c, nullptr));
  {
    CBatchCtrlRdr copy;
    copy = r;
    EXPECT_EQ(copy.GetFileHandle(), r.GetFileHandle());
    ASSERT_TRUE(copy.GetNextClient(&f, &c, nullptr));
    EXPECT_EQ(c, 20);
  }
  ASSERT_TRUE(r.GetNextClient(&f, &c, nullptr));  // the handle is still open
  EXPECT_EQ(c, 20);
}

}  // namespace
}  // namespace kx::clist
