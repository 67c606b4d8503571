#include "client_records.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "byte_layout.h"
#include "client_db.h"
#include "clock.h"
#include "fam_file.h"
#include "scratch_dir.h"

namespace kx {
namespace {

constexpr int kYear = 2025;
using Entries = std::vector<std::pair<int, std::string>>;

class ClientRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    db = ClientDb::Open(ClientDb::PathInFolder(dir.Path()), ClientDb::Mode::kCreateIfMissing,
                        &error);
    ASSERT_TRUE(db) << error;
  }
  std::unique_ptr<CFamFile> Family() { return db->Families(kPlanT1)->Open(100, kYear, true); }
  // Stores raw bytes as a member's record.
  void PutRaw(int32_t client, int type, const std::string& bytes) {
    auto f = Family();
    f->SetClientRec(client, type, reinterpret_cast<const uint8_t*>(bytes.data()),
                    uint32_t(bytes.size()));
    ASSERT_TRUE(f->Commit());
  }
  static std::string Raw(const ClientRecord& r) {
    return std::string(r.Bytes().begin(), r.Bytes().end());
  }

  ScratchDir dir;
  std::unique_ptr<ClientDb> db;
};

TEST_F(ClientRecordTest, RecordsWrittenToAFamilyFileReadBackWithTheirEntries) {
  ClientRecord perm(ClientRecord::kPermanentType);
  perm.Set(ClientRecord::Perm::kSurname, "C\xF4t\xE9");
  perm.Set(ClientRecord::Perm::kLanguage, "2");
  perm.SetByte(ClientRecord::Perm::kFlags, ClientRecord::Perm::kFlagOperatingName);
  ASSERT_TRUE(perm.Add(13270, "a@b.ca"));
  ASSERT_TRUE(perm.Add(30040, "31-12-2025"));
  ASSERT_TRUE(perm.Add(14622, ""));
  ClientRecord data(ClientRecord::kDataType);
  data.SetLE32(ClientRecord::Data::kClient, 1234);
  ASSERT_TRUE(data.Add(14999, "T1"));

  // The bytes as every reader of the records expects them.
  EXPECT_EQ(Raw(perm).substr(150), std::string("\xD6\x33" "a@b.ca\0" "\x58\x75" "31-12-2025\0"
                                               "\x1E\x39\0", 25));
  EXPECT_EQ(Raw(perm).substr(8, 5), std::string("C\xF4t\xE9\0", 5));
  EXPECT_EQ(perm.Bytes()[107], '2');
  EXPECT_EQ(Raw(data), std::string("\xD2\x04\0\0", 4) + std::string(16, '\0') +
                           std::string("\x97\x3A" "T1\0", 5));

  {
    auto f = Family();
    f->SetMember({1234, 1, false});
    perm.Write(*f, 1234);
    data.Write(*f, 1234);
    ASSERT_TRUE(f->Commit());
  }
  auto f = Family();
  ClientRecord readPerm, readData;
  ASSERT_EQ(ClientRecord::Read(*f, 1234, ClientRecord::kPermanentType, &readPerm), kBtrOk);
  ASSERT_EQ(ClientRecord::Read(*f, 1234, ClientRecord::kDataType, &readData), kBtrOk);
  EXPECT_EQ(readPerm.Bytes(), perm.Bytes());
  EXPECT_EQ(readPerm.EntryList(),
            (Entries{{13270, "a@b.ca"}, {30040, "31-12-2025"}, {14622, ""}}));
  EXPECT_EQ(readPerm.Get(ClientRecord::Perm::kSurname), "C\xF4t\xE9");
  EXPECT_EQ(readPerm.Get(ClientRecord::Perm::kLanguage), "2");
  EXPECT_EQ(readPerm.Value(30040), "31-12-2025");
  EXPECT_FALSE(readPerm.Value(701));
  EXPECT_EQ(readData.Type(), ClientRecord::kDataType);
  EXPECT_EQ(readData.EntryList(), (Entries{{14999, "T1"}}));
  EXPECT_EQ(readData.Bytes(), data.Bytes());

  ClientRecord none;
  ASSERT_TRUE(none.Add(1, "x"));
  EXPECT_EQ(ClientRecord::Read(*f, 1234, 23, &none), kBtrNotFound);
  EXPECT_EQ(ClientRecord::Read(*f, 999, ClientRecord::kPermanentType, &none), kBtrNotFound);
  EXPECT_EQ(none.EntriesLength(), 0u);  // emptied
}

TEST_F(ClientRecordTest, StoredRecordsOfAnyLengthRead) {
  // Shorter than the fixed part: completed with zeros, no entries.
  PutRaw(1, ClientRecord::kPermanentType, std::string(107, 'x') + "1");
  // Longer than the usual buffer: read whole; a 0xFB after an id is no part of the text.
  const std::string big(20000, 'y');
  PutRaw(2, ClientRecord::kPermanentType,
         std::string(150, '\0') + std::string("\x01\x00\xFB" "ab\0", 6) + "\x02" + '\0' + big +
             '\0');
  // A last entry without its NUL.
  PutRaw(3, ClientRecord::kDataType, std::string(20, '\0') + std::string("\x05\x00" "cut", 5));
  auto f = Family();
  ClientRecord r;
  ASSERT_EQ(ClientRecord::Read(*f, 1, ClientRecord::kPermanentType, &r), kBtrOk);
  EXPECT_EQ(r.Bytes().size(), 150u);
  EXPECT_EQ(r.Get(ClientRecord::Perm::kLanguage), "1");
  EXPECT_EQ(r.EntryList(), Entries{});
  ASSERT_EQ(ClientRecord::Read(*f, 2, ClientRecord::kPermanentType, &r), kBtrOk);
  EXPECT_EQ(r.EntryList(), (Entries{{1, "ab"}, {2, big}}));
  ASSERT_EQ(ClientRecord::Read(*f, 3, ClientRecord::kDataType, &r), kBtrOk);
  EXPECT_EQ(r.EntryList(), (Entries{{5, "cut"}}));
}

TEST_F(ClientRecordTest, EntriesThatDoNotFitOrCannotBeReadBackAreRefused) {
  struct Case {
    int id;
    std::string text;
  };
  const Case refused[] = {{0, "x"}, {-1, "x"}, {65536, "x"}, {701, std::string("a\0b", 3)}};
  for (int type : {ClientRecord::kPermanentType, ClientRecord::kDataType}) {
    ClientRecord r(type);
    for (const Case& c : refused) EXPECT_FALSE(r.Add(c.id, c.text)) << c.id << " " << type;
    EXPECT_EQ(r.EntriesLength(), 0u);
    EXPECT_TRUE(r.Add(65535, "x"));

    // Fill the room exactly: one more byte is refused and changes nothing.
    r = ClientRecord(type);
    const size_t room = ClientRecord::KeywordRoom(type);
    const std::string chunk(996, 'z');  // 999 bytes an entry
    while (r.EntriesLength() + 999 <= room) ASSERT_TRUE(r.Add(20, chunk));
    const size_t left = room - r.EntriesLength();
    ASSERT_GE(left, 3u);
    const std::vector<uint8_t> before = r.Bytes();
    EXPECT_FALSE(r.Add(21, std::string(left - 2, 'w')));
    EXPECT_EQ(r.Bytes(), before);
    EXPECT_TRUE(r.Add(21, std::string(left - 3, 'w')));
    EXPECT_EQ(r.EntriesLength(), room);
    EXPECT_FALSE(r.Add(22, ""));
  }
  EXPECT_EQ(ClientRecord::KeywordRoom(ClientRecord::kDataType), 32000u);
}

TEST_F(ClientRecordTest, FixedFieldsStayInsideTheFixedPartOfTheirType) {
  ClientRecord data(ClientRecord::kDataType);
  data.Set(ClientRecord::Perm::kLanguage, "2");  // byte 107: not in a 20-byte fixed part
  data.SetByte(ClientRecord::Perm::kFlags, 2);
  EXPECT_EQ(data.Bytes().size(), 20u);
  EXPECT_EQ(data.Get(ClientRecord::Perm::kLanguage), "");
  EXPECT_EQ(data.Byte(ClientRecord::Perm::kFlags), 0);
  ClientRecord perm;
  perm.Set(ClientRecord::Perm::kName, std::string(70, 'N'));  // cut at its 60 characters
  EXPECT_EQ(perm.Get(ClientRecord::Perm::kName), std::string(60, 'N'));
  EXPECT_EQ(perm.Bytes()[68], 0);
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Every write stamps the record: the time of the change, and always more than the stamp it
// had, so a record changed twice in a second, or one stamped by a clock ahead of this one,
// still moves on.
TEST_F(ClientRecordTest, EachWriteStampsTheRecordLaterThanItWas) {
  constexpr int64_t kNow = 1767100000;
  FixedClock clock(kNow);
  ScopedClock scoped(clock);
  struct Case {
    int type;
    int32_t had;
    int32_t stamped;
  } cases[] = {
      {ClientRecord::kPermanentType, 0, kNow},  // never stamped
      {ClientRecord::kDataType, 0, kNow},
      {ClientRecord::kPermanentType, kNow, kNow + 1},  // changed again in the same second
      {ClientRecord::kDataType, kNow + 50, kNow + 51},  // stamped by a clock ahead
      {ClientRecord::kDataType, -5, kNow},             // a damaged stamp
      {ClientRecord::kPermanentType, 0x7FFFFFFF, 0x7FFFFFFF},  // the largest stays
  };
  for (const Case& c : cases) {
    ClientRecord r(c.type);
    const size_t at = c.type == ClientRecord::kPermanentType ? ClientRecord::Perm::kRevision
                                                             : ClientRecord::Data::kRevision;
    r.SetLE32(at, uint32_t(c.had));
    EXPECT_EQ(r.Revision(), c.had);
    {
      auto f = Family();
      f->SetMember({1234, 1, false});
      r.Write(*f, 1234);
      ASSERT_TRUE(f->Commit());
    }
    EXPECT_EQ(r.Revision(), c.stamped) << c.type << " " << c.had;
    ClientRecord back;
    auto f = Family();
    ASSERT_EQ(ClientRecord::Read(*f, 1234, c.type, &back), kBtrOk);
    EXPECT_EQ(back.Revision(), c.stamped);
  }
  // Raw records: too short to hold the stamp, or of a type without one, read 0 and stay as
  // they are.
  std::vector<uint8_t> shortRec(ClientRecord::Data::kRevision + 3, 0xAA), other(200, 0xAA);
  ClientRecord::StampRevision(ClientRecord::kDataType, shortRec.data(), shortRec.size());
  ClientRecord::StampRevision(8, other.data(), other.size());
  EXPECT_EQ(shortRec, std::vector<uint8_t>(shortRec.size(), 0xAA));
  EXPECT_EQ(other, std::vector<uint8_t>(200, 0xAA));
  EXPECT_EQ(ClientRecord::RevisionOf(ClientRecord::kDataType, shortRec.data(), shortRec.size()), 0);
  EXPECT_EQ(ClientRecord::RevisionOf(8, other.data(), other.size()), 0);
}

}  // namespace
}  // namespace kx
