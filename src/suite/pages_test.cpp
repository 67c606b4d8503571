/*
 * Exercises page storage against a real database file: storing, reading, bulk writing, copying,
 * and what is refused or reported. PagesTest opens an empty database in a scratch directory for
 * each test; the tests store pages for plan 1 and year 2024 under family 500 and read them back
 * through PQPageRdr or ReadClientPages. Several tests of a refusal also look at what was stored
 * before, so a partial write would show. PageCodeTest checks the normal form of codes and needs no
 * database.
 */
#include "pages.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "btrieve_status.h"
#include "client_db.h"
#include "client_db_impl.h"
#include "scratch_dir.h"
#include "test_db.h"

namespace kx {
namespace {

class PagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    db = ClientDb::Open(dir.File("clients.db"), ClientDb::Mode::kCreateIfMissing, &error);
    ASSERT_TRUE(db) << error;
  }

  // Pages are chosen for their edges: a lower-case code, a field with empty text, an occurrence 1
  // without an occurrence 0, no fields, and a keyword that repeats.
  static ClientPages Sample() {
    ClientPages p;
    p.pages.push_back({"T1G", 0, {{15000, "48250.00"}, {43500, "7312.40"}, {48400, "1204.17"}}});
    p.pages.push_back({"sc9", 0, {{12, "350"}, {112, ""}}});
    p.pages.push_back({"T4", 1, {{14, "31000.00"}}});  // the second slip
    p.pages.push_back({"L03", 0, {}});                  // a page without fields
    p.keywords = {{13270, "marie.roy@example.ca"}, {701, "1"}, {13270, "m.roy@example.ca"}};
    return p;
  }

  // Declared before db, so it is destroyed after it: the database goes before the directory that
  // holds its file.
  ScratchDir dir;
  std::unique_ptr<ClientDb> db;
};

TEST_F(PagesTest, RoundTripsPagesFieldsAndKeywords) {
  ASSERT_TRUE(StoreClientPages(*db, 1, 2024, 500, 17, Sample()));
  PQPageRdr rdr(*db, 1);
  int status = -1;
  ASSERT_TRUE(rdr.StartClient(500, 17, 2024, &status));
  EXPECT_EQ(status, kBtrOk);

  // `page` is whether the seek succeeds, `found` whether the field is then there. The padded code
  // gives its length, as a string_view from a plain literal would end at the NUL.
  struct Case {
    std::string_view code;
    int occurrence;
    bool page;
    int32_t field;
    bool found;
    const char* text;
  } cases[] = {
      {"T1G", 0, true, 15000, true, "48250.00"},
      {"t1g", 0, true, 48400, true, "1204.17"},  // letter case does not matter
      {std::string_view("SC9\0", 4), 0, true, 12, true, "350"},  // the 4-byte zero-padded form
      {"SC9", 0, true, 112, true, ""},   // present and empty
      {"SC9", 0, true, 13, false, ""},   // no such field
      {"T4 ", 1, true, 14, true, "31000.00"},
      {"T4", 0, false, 14, false, ""},   // no first slip was stored
      {"L03", 0, true, 12, false, ""},
      {"SC9:12", 0, true, 12, true, "350"},  // only the first 3 characters name the page
  };
  // One reader serves the cases in turn, so "L03" after the failed "T4" also shows that a seek
  // recovers from a failure.
  for (const Case& c : cases) {
    EXPECT_EQ(rdr.SeekPage(c.code, c.occurrence, 0, &status), c.page) << c.code;
    EXPECT_EQ(status, c.page ? kBtrOk : kBtrNotFound);
    // The marker shows that GetField leaves the text alone when it returns false, and does
    // overwrite it with an empty field.
    std::string text = "unchanged";
    EXPECT_EQ(rdr.GetField(c.field, &text, 0), c.found) << c.code << ":" << c.field;
    EXPECT_EQ(text, c.found ? c.text : "unchanged");
  }

  std::string kw;
  EXPECT_TRUE(rdr.GetKeywordDataFirst(13270, &kw));
  EXPECT_EQ(kw, "marie.roy@example.ca");  // the first of two
  EXPECT_TRUE(rdr.GetKeywordDataFirst(701, &kw));
  EXPECT_EQ(kw, "1");
  EXPECT_FALSE(rdr.GetKeywordDataFirst(14431, &kw));
}

TEST_F(PagesTest, MissingClientPageAndFieldAreReported) {
  ASSERT_TRUE(StoreClientPages(*db, 1, 2024, 500, 17, Sample()));
  PQPageRdr rdr(*db, 1);
  int status = -1;
  std::string text;
  // Nothing computed: another client, another family, another year, another return type.
  EXPECT_FALSE(rdr.StartClient(500, 18, 2024, &status));
  EXPECT_EQ(status, kBtrNotFound);
  // Client 17 has a row here, but with file_id 500, so the family check turns it down.
  EXPECT_FALSE(rdr.StartClient(501, 17, 2024, &status));
  EXPECT_EQ(status, kBtrNotFound);
  // Only the tables of plan 1 and 2024 exist, so this year, and plan 2 below, fail when the
  // statement is prepared rather than for want of a row.
  EXPECT_FALSE(rdr.StartClient(500, 17, 2023, &status));
  EXPECT_EQ(status, kBtrNotFound);
  EXPECT_FALSE(PQPageRdr(*db, 2).StartClient(500, 17, 2024, &status));
  EXPECT_EQ(status, kBtrNotFound);
  // Without a started client nothing can be sought.
  EXPECT_FALSE(rdr.SeekPage("T1G", 0, 0, &status));
  EXPECT_FALSE(rdr.GetField(15000, &text));
  EXPECT_FALSE(rdr.GetKeywordDataFirst(13270, &text));

  ASSERT_TRUE(rdr.StartClient(500, 17, 2024, &status));
  ASSERT_TRUE(rdr.SeekPage("T1G", 0, 0, &status));
  EXPECT_FALSE(rdr.SeekPage("XYZ", 0, 0, &status));
  EXPECT_EQ(status, kBtrNotFound);
  EXPECT_FALSE(rdr.GetField(15000, &text)) << "a failed seek leaves no current page";
  EXPECT_FALSE(rdr.SeekPage("", 0, 0, &status));
}

TEST_F(PagesTest, StoringReplacesTheClientsPagesAndOnlyThose) {
  ASSERT_TRUE(StoreClientPages(*db, 1, 2024, 500, 17, Sample()));
  ASSERT_TRUE(StoreClientPages(*db, 1, 2024, 500, 18, Sample()));
  // Holds less than Sample, so anything left of the first store would show: field 43500, page SC9
  // and the keywords must be gone.
  ClientPages second;
  second.pages.push_back({"T1G", 0, {{15000, "51000.00"}}});
  ASSERT_TRUE(StoreClientPages(*db, 1, 2024, 500, 17, second));

  PQPageRdr rdr(*db, 1);
  int status;
  std::string text;
  ASSERT_TRUE(rdr.StartClient(500, 17, 2024, &status));
  ASSERT_TRUE(rdr.SeekPage("T1G", 0, 0, &status));
  EXPECT_TRUE(rdr.GetField(15000, &text));
  EXPECT_EQ(text, "51000.00");
  EXPECT_FALSE(rdr.GetField(43500, &text));
  EXPECT_FALSE(rdr.SeekPage("SC9", 0, 0, &status));
  EXPECT_FALSE(rdr.GetKeywordDataFirst(13270, &text));

  ASSERT_TRUE(rdr.StartClient(500, 18, 2024, &status));  // the other client keeps its own
  ASSERT_TRUE(rdr.SeekPage("SC9", 0, 0, &status));

  ASSERT_TRUE(RemoveClientPages(*db, 1, 2024, 18));
  EXPECT_FALSE(rdr.StartClient(500, 18, 2024, &status));
  EXPECT_TRUE(RemoveClientPages(*db, 3, 2024, 18));  // nothing there is no failure
}

TEST_F(PagesTest, InvalidPagesAreRefusedWholly) {
  ASSERT_TRUE(StoreClientPages(*db, 1, 2024, 500, 17, Sample()));
  // Adds one page to a valid Sample, so a refusal can only come from that page. The field numbers
  // 0 and 99999 lie just outside the range.
  auto with = [](ComputedPage page) {
    ClientPages p = Sample();
    p.pages.push_back(std::move(page));
    return p;
  };
  std::vector<ClientPages> bad = {
      with({"", 0, {}}),
      with({"ABCD", 0, {}}),
      with({"A B", 0, {}}),
      with({"T1G", 0, {}}),          // the same page twice
      with({"S03", 0, {{0, "1"}}}),
      with({"S03", 0, {{99999, "1"}}}),
      with({"S03", 0, {{5, "1"}, {5, "2"}}}),
      with({"S03", -1, {}}),
  };
  for (const ClientPages& p : bad) EXPECT_FALSE(StoreClientPages(*db, 1, 2024, 500, 17, p));
  EXPECT_FALSE(StoreClientPages(*db, 1, 2024, 500, 0, Sample()));

  PQPageRdr rdr(*db, 1);
  int status;
  std::string text;
  ASSERT_TRUE(rdr.StartClient(500, 17, 2024, &status));  // the first store stands
  ASSERT_TRUE(rdr.SeekPage("T1G", 0, 0, &status));
  EXPECT_TRUE(rdr.GetField(43500, &text));
  EXPECT_FALSE(rdr.SeekPage("S03", 0, 0, &status));
}

TEST_F(PagesTest, AFailedStoreInsideALargerChangeLeavesNothing) {
  {
    // StoreClientPages commits its own transaction inside this one, yet leaving the block without
    // committing the outer one must undo it.
    ClientDb::Transaction tx(*db);
    ASSERT_TRUE(StoreClientPages(*db, 1, 2024, 500, 17, Sample()));
    // not committed
  }
  PQPageRdr rdr(*db, 1);
  int status;
  EXPECT_FALSE(rdr.StartClient(500, 17, 2024, &status));
}

TEST_F(PagesTest, ChangesInsideATransactionThatCouldNotBeginAreRefused) {
  ASSERT_TRUE(StoreClientPages(*db, 1, 2024, 500, 17, Sample()));
  ClientPages other;
  other.pages.push_back({"S03", 0, {{1, "x"}}});
  {
    // Both calls must fail before their deletes take effect, so client 17 still has T1G and not
    // S03 afterwards.
    LockedOutTransaction tx(*db);
    ASSERT_FALSE(tx.ok());
    EXPECT_FALSE(StoreClientPages(*db, 1, 2024, 500, 17, other));
    EXPECT_FALSE(RemoveClientPages(*db, 1, 2024, 17));
  }
  PQPageRdr rdr(*db, 1);
  int status;
  ASSERT_TRUE(rdr.StartClient(500, 17, 2024, &status));
  EXPECT_TRUE(rdr.SeekPage("T1G", 0, 0, &status));
  EXPECT_FALSE(rdr.SeekPage("S03", 0, 0, &status));
}

TEST_F(PagesTest, TheWriterStoresWhatStoringOneByOneStores) {
  ClientPages other;
  other.pages.push_back({"S03", 0, {{199, "250.00"}}});
  ASSERT_TRUE(StoreClientPages(*db, 1, 2024, 500, 17, Sample()));
  ASSERT_TRUE(StoreClientPages(*db, 1, 2024, 500, 18, other));
  ClientPages want17, want18;
  // The expected pages are read back from storage, not taken from Sample, whose page order and
  // letter case differ from what a read returns: "sc9" comes back as "SC9", after "L03".
  ASSERT_EQ(ReadClientPages(*db, 1, 2024, 500, 17, &want17), kBtrOk);
  ASSERT_EQ(ReadClientPages(*db, 1, 2024, 500, 18, &want18), kBtrOk);

  ScratchDir otherDir;
  std::string error;
  auto fresh = ClientDb::Open(otherDir.File("clients.db"), ClientDb::Mode::kCreateIfMissing,
                              &error);
  ASSERT_TRUE(fresh) << error;
  ClientPagesWriter writer(*fresh, 1, 2024);
  // Also shows that a refused Add does not spoil the writer, which is used again below.
  EXPECT_FALSE(writer.Add(500, 17, Sample())) << "only inside a transaction";
  {
    ClientDb::Transaction tx(*fresh);
    ASSERT_TRUE(writer.Add(500, 17, Sample()));
    ASSERT_TRUE(writer.Add(500, 18, other));
    ASSERT_TRUE(tx.Commit());
  }
  ClientPages got;
  ASSERT_EQ(ReadClientPages(*fresh, 1, 2024, 500, 17, &got), kBtrOk);
  EXPECT_EQ(got.keywords, want17.keywords);
  ASSERT_EQ(got.pages.size(), want17.pages.size());
  for (size_t i = 0; i < got.pages.size(); ++i) {
    EXPECT_EQ(got.pages[i].code, want17.pages[i].code);
    EXPECT_EQ(got.pages[i].occurrence, want17.pages[i].occurrence);
    EXPECT_EQ(got.pages[i].fields, want17.pages[i].fields);
  }
  ASSERT_EQ(ReadClientPages(*fresh, 1, 2024, 500, 18, &got), kBtrOk);
  ASSERT_EQ(got.pages.size(), 1u);
  EXPECT_EQ(got.pages[0].fields, want18.pages[0].fields);
}

TEST_F(PagesTest, TheWriterRefusesAClientStoredAlreadyAndInvalidPages) {
  ASSERT_TRUE(StoreClientPages(*db, 1, 2024, 500, 17, Sample()));
  ClientPagesWriter writer(*db, 1, 2024);
  ClientPages twice = Sample();
  twice.pages.push_back({"T1G", 0, {}});
  ClientDb::Transaction tx(*db);
  // Fails on the client row's primary key, before any page is written, so the transaction can go
  // on.
  EXPECT_FALSE(writer.Add(500, 17, Sample()));
  // Refused by the checks before the first write, so client 19 can still be added at the end.
  EXPECT_FALSE(writer.Add(500, 19, twice));
  EXPECT_FALSE(writer.Add(500, 0, Sample()));
  EXPECT_TRUE(writer.Add(500, 19, Sample()));
}

TEST_F(PagesTest, CopiedPagesReadAsTheyWereWrittenAndAClientStoredAlreadyStopsTheCopy) {
  ScratchDir otherDir;
  const std::string from = otherDir.File("pages.db");
  {
    // The block ends before the copy starts, so the source is committed and closed by then.
    std::string error;
    auto source = ClientDb::Open(from, ClientDb::Mode::kBuild, &error);
    ASSERT_TRUE(source) << error;
    ClientPagesWriter writer(*source, 1, 2024);
    ClientDb::Transaction tx(*source);
    ASSERT_TRUE(writer.Add(500, 17, Sample()));
    ASSERT_TRUE(writer.Add(500, 18, Sample()));
    ASSERT_TRUE(tx.Commit());
  }
  EXPECT_TRUE(CopyClientPages(*db, from, 1, 2023)) << "no pages of that year: nothing to copy";
  ASSERT_TRUE(CopyClientPages(*db, from, 1, 2024));
  for (int32_t client : {17, 18}) {
    ClientPages got;
    ASSERT_EQ(ReadClientPages(*db, 1, 2024, 500, client, &got), kBtrOk) << client;
    EXPECT_EQ(got.keywords, Sample().keywords);
    EXPECT_EQ(got.pages.size(), Sample().pages.size());
  }
  EXPECT_FALSE(CopyClientPages(*db, from, 1, 2024)) << "the same clients again";
  EXPECT_FALSE(CopyClientPages(*db, otherDir.File("missing.db"), 1, 2024));
  // SQLite creates a missing file when it is attached; the stat in CopyClientPages keeps that from
  // happening.
  EXPECT_FALSE(std::filesystem::exists(otherDir.File("missing.db")));
  {
    ClientDb::Transaction tx(*db);
    EXPECT_FALSE(CopyClientPages(*db, from, 1, 2024)) << "not inside a transaction";
  }
  // With the clients gone the copy succeeds again; it could not if a failed call had left kx_copy
  // attached, as the name would be taken.
  ASSERT_TRUE(RemoveClientPages(*db, 1, 2024, 17));
  ASSERT_TRUE(RemoveClientPages(*db, 1, 2024, 18));
  EXPECT_TRUE(CopyClientPages(*db, from, 1, 2024)) << "the database is usable after each";
}

TEST_F(PagesTest, DamagedPageDataIsAStorageFailure) {
  ASSERT_TRUE(StoreClientPages(*db, 1, 2024, 500, 17, Sample()));
  // Field number 12, length 255 and no text bytes, so Decode finds fewer bytes left than the
  // length asks for. The cast is needed because SQLite never finds a text equal to a blob.
  ASSERT_TRUE(db->impl().Exec("UPDATE pqpage_1_2024 SET fields=x'0C000000FF00' "
                              "WHERE code=CAST('T1G' AS BLOB)"));
  ASSERT_EQ(sqlite3_changes(db->impl().db), 1);
  PQPageRdr rdr(*db, 1);
  int status;
  std::string text;
  ASSERT_TRUE(rdr.StartClient(500, 17, 2024, &status));
  EXPECT_FALSE(rdr.SeekPage("T1G", 0, 0, &status));  // a length past the end of the data
  EXPECT_EQ(status, kBtrIoError);
  EXPECT_FALSE(rdr.GetField(12, &text));
  EXPECT_TRUE(rdr.SeekPage("SC9", 0, 0, &status));  // the other pages still read
}

// Unlike SeekPage, PageCode does not cut a long code, so "ABCD" gives an empty result instead of
// "ABC". The explicit length 5 carries the "x" past the NUL, which must be dropped.
TEST(PageCodeTest, NormalForms) {
  struct Case {
    std::string_view in;
    const char* out;
  } cases[] = {{"sc9", "SC9"}, {"T1 ", "T1"}, {std::string_view("L03\0x", 5), "L03"},
               {"a42", "A42"}, {"", ""}, {"   ", ""}, {"ABCD", ""}, {"A\tB", ""}};
  for (const Case& c : cases) EXPECT_EQ(PQPageRdr::PageCode(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kx
