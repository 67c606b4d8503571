/*
 * Tests the setup block at two levels: the in-memory image with its offsets and decodings, and
 * setup.bin as SetupFile creates, reads and replaces it. The fixture gives each file test its own
 * scratch folder and sends the error log there, so bytes on disk and log lines can be compared
 * directly. A file test usually puts a block in place first, since opening a folder without
 * setup.bin fails. Where another program is needed, the test takes the same lock through a
 * separate descriptor.
 */
#include "setup_block.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "log_error.h"
#include "practice_setup.h"
#include "scratch_dir.h"
#include "setup_file.h"

namespace kx {
namespace {

using B = SetupBlock;

class SetupFileTest : public ::testing::Test {
 protected:
  // Log lines go to the scratch folder, where a test can read them through ErrorLogPath().
  // TearDown changes the log folder again while `dir` still exists, as members are destroyed after
  // it.
  void SetUp() override { SetErrorLogFolder(dir.Path()); }
  void TearDown() override { SetErrorLogFolder(""); }

  // Writes `size` bytes of the given block as setup.bin.
  void WriteRaw(const SetupBlock& b, size_t size) {
    // Writes setup.bin in place, without the lock or the rename, so a test can make a file of a
    // length that SetupFile would not create. `size` must not exceed kSize, as the bytes come
    // straight from the block.
    std::ofstream out(SetupFile::PathInFolder(dir.Path()), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.Data()), std::streamsize(size));
  }
  // For openings that must succeed: a failure is reported with its reason. Tests that expect a
  // refusal call SetupFile::Open themselves.
  std::unique_ptr<SetupFile> Open() {
    std::string error;
    auto f = SetupFile::Open(dir.Path(), &error);
    EXPECT_TRUE(f) << error;
    return f;
  }
  std::string Bytes() { return FileBytes(SetupFile::PathInFolder(dir.Path())); }

  ScratchDir dir;
};

// Each named value, set through its accessor, lands at its offset in the file's bytes and
// reads back the same.
TEST_F(SetupFileTest, NamedValuesSitAtTheirOffsetsInTheFile) {
  struct Case {
    const char* what;
    void (*set)(SetupBlock&);
    uint32_t offset;
    std::string bytes;
  };
  // Numbers are little-endian: 99999999 is 0x05F5E0FF and lands as FF E0 F5 05, -2 in two bytes as
  // FE FF, and edition 8 as bit 8, the lowest bit of the second byte. Texts holding NULs are built
  // with an explicit length, because a plain literal would end at the first NUL.
  const Case cases[] = {
      {"plan T5013", [](B& b) { b.SetPlan(4); }, 776, std::string("\x04", 1)},
      {"office", [](B& b) { b.SetText(B::kOfficeNumber, "OF1234"); }, 789, "OF1234"},
      {"chooser", [](B& b) { b.SetText(B::kChooserCode, "12"); }, 840, "12"},
      {"low", [](B& b) { b.SetNumber(B::kNewClientLow, 0x01020304); }, 902, "\x04\x03\x02\x01"},
      {"high", [](B& b) { b.SetNumber(B::kNewClientHigh, 99999999); }, 906, "\xFF\xE0\xF5\x05"},
      {"user", [](B& b) { b.SetUserId("JD"); }, 980, "JD  "},
      {"user number", [](B& b) { b.SetNumber(B::kUserNumber, -2); }, 984, "\xFE\xFF"},
      {"rights", [](B& b) { b.SetNumber(B::kUserRights, 0x4011); }, 986, "\x11\x40"},
      {"efile", [](B& b) { b.SetNumber(B::kEfileOptions, 0x81); }, 1012, std::string("\x81\x00", 2)},
      {"years back", [](B& b) { b.SetNumber(B::kSummaryYearsBack, 3); }, 1014, std::string("\x03\x00", 2)},
      {"file id", [](B& b) { b.SetNumber(B::kCurrentFileId, 77); }, 1020, std::string("\x4D\0\0\0", 4)},
      {"client", [](B& b) { b.SetNumber(B::kCurrentClient, 258); }, 1058, std::string("\x02\x01\0\0", 4)},
      {"language", [](B& b) { b.SetLanguage('F'); }, 1062, "F"},
      {"year", [](B& b) { b.SetYear(2025); }, 2130, "\xE9\x07"},
      {"folder", [](B& b) { b.SetDataFolder("/p/"); }, 5042, std::string("/p/\0", 4)},
      {"handle", [](B& b) { b.SetNumber(B::kClientFileHandle, 7); }, 5106, std::string("\x07\0\0\0", 4)},
      {"user list", [](B& b) { b.SetText(B::kUserList, "AB, CD;EF"); }, 8625, std::string("AB, CD;EF\0", 10)},
      {"editions", [](B& b) { b.SetCustomEdition(8, true); }, 21200, std::string("\x00\x01\0\0", 4)},
  };
  for (const Case& c : cases) {
    // Each case starts from a zeroed block and Create replaces the file of the case before, so a
    // non-zero byte can only come from this case's setter.
    SetupBlock b;
    c.set(b);
    std::string error;
    ASSERT_TRUE(SetupFile::Create(dir.Path(), b, &error)) << error;
    std::string file = Bytes();
    ASSERT_EQ(file.size(), B::kSize);
    EXPECT_EQ(file.substr(c.offset, c.bytes.size()), c.bytes) << c.what;
    // Nothing else was touched.
    EXPECT_EQ(file.find_first_not_of('\0', c.offset + c.bytes.size()), std::string::npos) << c.what;
    // The first non-zero byte need not be the field's first: "editions" begins with a zero byte,
    // so it is expected at 21200 + 1 = 21201. With the check above, no non-zero byte can hide
    // before or after the expected ones.
    EXPECT_EQ(file.find_first_not_of('\0'), c.bytes.find_first_not_of('\0') + c.offset) << c.what;
    auto f = Open();
    SetupBlock back;
    ASSERT_EQ(f->ReadAll(&back, &error), kSetupDone) << error;
    EXPECT_EQ(std::memcmp(back.Data(), b.Data(), B::kSize), 0) << c.what;
  }
}

// Every field (filters included) carries its own pattern through the file, read back field by
// field: no two fields share a byte and none is lost.
TEST_F(SetupFileTest, EveryFieldRoundTripsByteForByte) {
  SetupBlock b;
  const auto& fields = B::AllFields();
  // Byte j of field i holds i * 31 + j + 1 modulo 256, so field 2 starts with 63 and field 3 with
  // 94.
  for (size_t i = 0; i < fields.size(); ++i)
    for (uint32_t j = 0; j < fields[i].width; ++j) b.At(fields[i])[j] = uint8_t(i * 31 + j + 1);
  std::string error;
  ASSERT_TRUE(SetupFile::Create(dir.Path(), b, &error)) << error;
  auto f = Open();
  SetupBlock back;
  ASSERT_EQ(f->ReadFields(fields, &back, &error), kSetupDone) << error;
  for (size_t i = 0; i < fields.size(); ++i)
    ASSERT_EQ(std::memcmp(back.At(fields[i]), b.At(fields[i]), fields[i].width), 0)
        << "field at " << fields[i].offset;
  // The bytes between the fields are zero in both blocks, so the whole images must agree although
  // only the listed fields were read.
  EXPECT_EQ(std::memcmp(back.Data(), b.Data(), B::kSize), 0);
}

// The heads follow each other at 20000 + 110 * n: number 1 starts at 20110 and number 9 ends at
// 20990 + 110 = 21100, below the edition switches at 21200. The older copy of number 2 sits at
// 2480 + 98 * 2 = 2676.
TEST(SetupBlockTest, FilterRecordPartsSitWhereTheCatalogueKeepsThem) {
  EXPECT_EQ(B::FilterHead(1).offset, 20110u);
  EXPECT_EQ(B::FilterHead(9).End(), 21100u);
  EXPECT_EQ(B::FilterOlderCopy(2).offset, 2676u);
  EXPECT_EQ(B::FilterOlderCopy(2).width, 98u);
  // This table has no entry for number 0, unlike the one in the header, hence the index n - 1.
  const uint32_t expr[] = {152, 302, 452, 602, 2132, 7179, 9082, 9232, 9382};
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(B::FilterExpression(n).offset, expr[n - 1]) << n;
    EXPECT_EQ(B::FilterExpression(n).width, 120u);
  }
  // Numbers outside 1-9 give a zero-width field, which SetupFile refuses as a range outside the
  // block.
  for (int n : {0, 10, -1}) {
    EXPECT_EQ(B::FilterHead(n).width, 0u);
    EXPECT_EQ(B::FilterExpression(n).width, 0u);
  }
}

TEST(SetupBlockTest, DecodedValues) {
  struct {
    int32_t stored;
    int year;
  } years[] = {{80, 1980}, {99, 1999}, {0, 2000}, {79, 2079}, {125, 2025}, {2025, 2025}, {1999, 1999}};
  // The remainder by 100 counts from 1900, and a result below 1980 moves up a century: 79 gives
  // 1979 and then 2079, 125 gives 25, 1925 and then 2025. The full year 2025 takes the same steps
  // and comes back as itself.
  for (auto y : years) EXPECT_EQ(B::DecodeYear(y.stored), y.year) << y.stored;

  B b;
  EXPECT_EQ(b.Plan(), 1);
  // 255 is the largest value the one-byte field can hold.
  for (int raw : {0, 1, 5, 255}) {
    b.SetNumber(B::kPlan, raw);
    EXPECT_EQ(b.Plan(), 1) << raw;
  }
  b.SetNumber(B::kPlan, 3);
  EXPECT_EQ(b.Plan(), 3);

  EXPECT_EQ(b.Language(), 'E');
  b.At(B::kLanguage)[0] = 'x';
  EXPECT_EQ(b.Language(), 'E');

  // 70 characters are cut to 63, so that byte 63 of the 64-byte field stays a NUL.
  b.SetDataFolder(std::string(70, 'a'));
  EXPECT_EQ(b.DataFolder(), std::string(63, 'a'));
  EXPECT_EQ(b.At(B::kDataFolder)[63], 0);

  EXPECT_EQ(b.ProcessingBits(), 0);
  b.SetText(B::kProcessingDigit, "8");
  EXPECT_EQ(b.ProcessingBits(), 7);
  // "9" lies outside "1".."8" and gives 0, the same result as "1" or a zero byte, so a caller
  // cannot tell these apart.
  b.SetText(B::kProcessingDigit, "9");
  EXPECT_EQ(b.ProcessingBits(), 0);

  // The leading zero must not make this an octal number.
  b.SetText(B::kChooserCode, "09");
  EXPECT_EQ(b.ChooserCode(), 9);
  b.SetText(B::kChooserCode, "12");
  EXPECT_EQ(b.ChooserCode(), 12);
}

TEST_F(SetupFileTest, MissingOrShortFileIsAnErrorNotZeros) {
  std::string error;
  // The scratch folder exists, so the message is the one for a missing setup.bin and not the one
  // for a missing folder.
  EXPECT_FALSE(SetupFile::Open(dir.Path(), &error));
  EXPECT_NE(error.find("setup.bin is missing"), std::string::npos) << error;

  SetupBlock b;
  b.SetYear(2024);
  WriteRaw(b, 2131);  // ends inside the year
  // Opening asks only for a regular file, so a short one opens and each read checks the length it
  // needs. Offsets 0-2130 exist here, but the two-byte year needs 2132 bytes.
  auto f = Open();
  uint8_t buf[2] = {0xAA, 0xAA};
  EXPECT_EQ(f->Read(B::kYear.offset, buf, 2, &error), kSetupShort);
  EXPECT_NE(error.find("offset 2130"), std::string::npos) << error;
  EXPECT_EQ(buf[0], 0xAA);  // nothing invented
  // The plan at 776 lies inside the short file and can still be read.
  EXPECT_EQ(f->Read(B::kPlan.offset, buf, 1, &error), kSetupDone);

  SetupBlock all;
  EXPECT_EQ(f->ReadFields(std::vector<SetupField>{B::kPlan, B::kYear}, &all, &error), kSetupShort);
  EXPECT_EQ(f->ReadAll(&all, &error), kSetupShort);

  // The utility entry point reports and logs it.
  EXPECT_EQ(lSeekReadOrWrite(2130, buf, 2, f.get(), 0, 0), kSetupShort);
  // The methods only fill `error`; the log line comes from lSeekReadOrWrite.
  EXPECT_NE(FileBytes(ErrorLogPath()).find("offset 2130"), std::string::npos);

  // A SetupFile works by path and opens the file anew for each read, so the removal is noticed at
  // once. The null handle below is refused before a file is touched.
  std::filesystem::remove(f->Path());
  EXPECT_EQ(f->Read(0, buf, 1, &error), kSetupMissing);
  EXPECT_EQ(lSeekReadOrWrite(0, buf, 1, nullptr, 0, 0), kSetupOutside);
}

TEST_F(SetupFileTest, RangesOutsideTheBlockAreRefused) {
  ASSERT_TRUE(SetupFile::Create(dir.Path(), SetupBlock(), nullptr));
  auto f = Open();
  uint8_t buf[8] = {};
  std::string error;
  // This range starts inside the block and ends 4 bytes past it. At offset kSize even a single
  // byte is too many, and -1 is refused before it is turned into an unsigned offset.
  EXPECT_EQ(f->Read(B::kSize - 4, buf, 8, &error), kSetupOutside);
  EXPECT_EQ(f->Write(B::kSize, buf, 1, &error), kSetupOutside);
  EXPECT_EQ(f->Read(0, nullptr, 1, &error), kSetupOutside);
  EXPECT_EQ(lSeekReadOrWrite(-1, buf, 1, f.get(), 0, 0), kSetupOutside);
}

TEST_F(SetupFileTest, WritesChangeOnlyTheirBytesAndNeverGrowAShortFile) {
  SetupBlock b;
  b.SetUserId("AB");
  ASSERT_TRUE(SetupFile::Create(dir.Path(), b, nullptr));
  auto f = Open();
  std::string before = Bytes();

  int16_t year = 2026;
  // The value is stored as its bytes lie in memory: 2026 is 0x07EA, which is EA 07 on a
  // little-endian machine.
  ASSERT_EQ(lSeekReadOrWrite(2130, &year, 2, f.get(), 1, 0), kSetupDone);
  std::string after = Bytes();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(2130, 2), "\xEA\x07");
  // With the two old bytes put back the content must equal the former one, which shows that the
  // write changed nothing else.
  after.replace(2130, 2, before.substr(2130, 2));
  EXPECT_EQ(after, before);

  SetupBlock read;
  ASSERT_EQ(rwSetup(f.get(), false, 980, read.At(B::kUserId), 4), kSetupDone);
  EXPECT_EQ(read.UserId(), "AB  ");

  // A file too short for the range stays as it was.
  WriteRaw(b, 1000);
  before = Bytes();
  std::string error;
  EXPECT_EQ(f->Write(2130, &year, 2, &error), kSetupShort);
  SetupBlock change;
  change.SetYear(2030);
  // The plan at 776 would fit into the 1000 bytes, but the year does not. The plan has then been
  // changed only in memory and is dropped, so no part of the change reaches the file.
  EXPECT_EQ(f->WriteFields(change, std::vector<SetupField>{B::kPlan, B::kYear}, &error),
            kSetupShort);
  EXPECT_EQ(Bytes(), before);
}

// Two writers changing different bytes at the same time (each through its own handle, as two
// programs would) both keep every change.
TEST_F(SetupFileTest, ConcurrentWritersKeepEveryChange) {
  ASSERT_TRUE(SetupFile::Create(dir.Path(), SetupBlock(), nullptr));
  constexpr int kWrites = 40;
  // Each write replaces the whole file, so without the lock one thread could rename an image over
  // the other's latest change and lose it. Locks taken with flock through separate openings
  // conflict even inside one process, so two threads behave here as two programs would.
  auto writer = [&](uint32_t base) {
    auto f = SetupFile::Open(dir.Path(), nullptr);
    ASSERT_TRUE(f);
    for (int i = 0; i < kWrites; ++i) {
      // Values start at 1, so a lost write shows as 0.
      uint8_t v = uint8_t(i + 1);
      std::string error;
      ASSERT_EQ(f->Write(base + uint32_t(i), &v, 1, &error), kSetupDone) << error;
    }
  };
  std::thread a(writer, 4000), b(writer, 5000);
  a.join();
  b.join();
  const std::string bytes = Bytes();
  for (uint32_t base : {4000u, 5000u})
    for (int i = 0; i < kWrites; ++i)
      EXPECT_EQ(uint8_t(bytes[base + i]), uint8_t(i + 1)) << "offset " << base + i;
}

// A writer killed between writing its new file and renaming it leaves "setup.bin.XXXXXX"; the
// next opening or change removes it (never while another program holds the writer lock), and
// only such files.
TEST_F(SetupFileTest, NewFilesOfChangesCutOffAreRemovedNextTime) {
  ASSERT_TRUE(SetupFile::Create(dir.Path(), SetupBlock(), nullptr));
  const std::string left = dir.File("setup.bin.aB3dE9");
  // Each name misses one condition: a suffix of only three characters, a character that is neither
  // letter nor digit, and a suffix of seven characters.
  const std::string kept[] = {dir.File("setup.bin.new"), dir.File("setup.bin.a-3dE9"),
                              dir.File("setup.bin.aB3dE9x")};
  for (const std::string& name : kept) std::ofstream(name) << "x";
  auto leave = [&] { std::ofstream(left) << "half a setup block"; };

  leave();
  {
    int other = ::open(dir.File("setup.bin.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);  // another program is changing the block
    // An opening tries the lock once without waiting, so it succeeds here and leaves the
    // unfinished file alone.
    Open();
    EXPECT_TRUE(std::filesystem::exists(left));
    ::close(other);
  }
  auto f = Open();
  EXPECT_FALSE(std::filesystem::exists(left));
  leave();
  uint8_t v = 7;
  // Write takes the lock itself, which clears the leftover before the change makes its own new
  // file.
  ASSERT_EQ(f->Write(4000, &v, 1, nullptr), kSetupDone);
  EXPECT_FALSE(std::filesystem::exists(left));
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(name)) << name;
}

// A program that keeps the writer lock (hung) holds up a change only for the wait; the change
// then fails, says why and writes nothing.
TEST_F(SetupFileTest, AChangeGivesUpWhileAnotherProgramKeepsTheLock) {
  ASSERT_TRUE(SetupFile::Create(dir.Path(), SetupBlock(), nullptr));
  auto f = Open();
  const std::string before = Bytes();
  int other = ::open(dir.File("setup.bin.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  // With 50 the lock is tried at about 0, 10, 20, 30, 40 and 50 ms before the change gives up.
  SetupFile::SetLockWait(50);
  uint8_t v = 9;
  std::string error;
  // An EXPECT lets the test go on to set the wait back. The wait is shared by the whole process,
  // so later tests would otherwise run with 50 ms.
  EXPECT_EQ(f->Write(4000, &v, 1, &error), kSetupIoError);
  SetupFile::SetLockWait(30000);
  ::close(other);
  EXPECT_NE(error.find("another program"), std::string::npos) << error;
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(f->Write(4000, &v, 1, &error), kSetupDone) << error;
}

// A new practice's block waits beside it until its client database is in place; an opening
// finishes what a killed creation left only when the database is there.
TEST_F(SetupFileTest, AWaitingBlockIsPutInPlaceOnceTheDatabaseIsThere) {
  SetupBlock b;
  b.SetUserId("NEW");
  ASSERT_TRUE(SetupFile::CreatePending(dir.Path(), b, nullptr));
  EXPECT_FALSE(SetupFile::Open(dir.Path(), nullptr));  // no database: no practice yet
  // Only the presence of the database is asked for, so an empty file is enough.
  std::ofstream(dir.File("clients.db")) << "";
  auto f = Open();
  ASSERT_TRUE(f);
  SetupBlock read;
  ASSERT_EQ(f->ReadAll(&read, nullptr), kSetupDone);
  EXPECT_EQ(read.UserId(), "NEW ");
  EXPECT_FALSE(std::filesystem::exists(SetupFile::PendingPathInFolder(dir.Path())));
  // Never over a block that is there.
  ASSERT_TRUE(SetupFile::CreatePending(dir.Path(), SetupBlock(), nullptr));
  // The second waiting block is blank. The rename refuses to replace the existing setup.bin, so
  // the user id stays "NEW".
  EXPECT_FALSE(SetupFile::CompletePending(dir.Path(), nullptr));
  ASSERT_EQ(Open()->ReadAll(&read, nullptr), kSetupDone);
  EXPECT_EQ(read.UserId(), "NEW ");
}

TEST_F(SetupFileTest, CommitFlushesAndChecksItsKeyList) {
  ASSERT_TRUE(SetupFile::Create(dir.Path(), SetupBlock(), nullptr));
  auto f = Open();
  // An empty string ends the list just as a null pointer does; the second list fails because of
  // the space in its key.
  const char* keys[] = {"Filter.3", "Filter.4", ""};
  EXPECT_TRUE(CommitSetupToINI(f.get(), keys));
  const char* bad[] = {"Filter 3", nullptr};
  EXPECT_FALSE(CommitSetupToINI(f.get(), bad));
  EXPECT_FALSE(CommitSetupToINI(nullptr, keys));
}

TEST_F(SetupFileTest, NewPracticeBlockIsCompleteAndUsable) {
  NewPracticeSetup np;
  np.userId = "ME";
  np.year = 2025;
  std::string error;
  ASSERT_TRUE(WriteNewPracticeSetup(dir.Path(), np, &error)) << error;
  EXPECT_EQ(Bytes().size(), B::kSize);
  SetupBlock b;
  ASSERT_EQ(Open()->ReadAll(&b, &error), kSetupDone);
  EXPECT_EQ(b.Plan(), 1);
  EXPECT_EQ(b.Year(), 2025);
  EXPECT_EQ(b.UserId(), "ME  ");
  EXPECT_EQ(b.Language(), 'E');
  EXPECT_TRUE(b.Unsigned(B::kUserRights) & B::kRightAllUsers);
  EXPECT_EQ(b.Signed(B::kNewClientLow), 1);
  EXPECT_EQ(b.Signed(B::kNewClientHigh), 99999999);
  EXPECT_EQ(b.Unsigned(B::kClientFileHandle), 0u);
  std::string folder = b.DataFolder();
  np.year = 2085;  // would read back as 1985
  EXPECT_FALSE(WriteNewPracticeSetup(dir.Path(), np, &error));
  EXPECT_NE(error.find("2079"), std::string::npos) << error;
  EXPECT_EQ(folder.back(), '/');
  // A text of 63 characters may have been cut to fit its field, so only a shorter one is compared,
  // and by the folder it leads to, not by its spelling.
  if (folder.size() < 63) {
    EXPECT_TRUE(std::filesystem::equivalent(folder, dir.Path()));
  }
}

}  // namespace
}  // namespace kx
