/*
 * Runs ImportCsv against real databases in scratch folders and reads the results back through the
 * same classes that other code uses. The tests cover refusals and their wording in both languages,
 * two imports at once, the agreement of a client's records, encodings, quoting, headers and
 * automatic numbering. Most work on a table of cases and share one database within a test, so
 * client numbers are chosen not to collide unless a collision is the point. Texts expected from
 * the database are written in Windows-1252 escapes, whatever the encoding of the input.
 */
#include "host/csv_import.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "suite/btrv_file.h"
#include "suite/client_db.h"
#include "suite/client_db_impl.h"
#include "suite/client_records.h"
#include "suite/clock.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"
#include "suite/scratch_dir.h"
#include "suite/sum_file.h"

namespace kx::host {
namespace {

constexpr int kYear = 2025;
// Passed as the activity time and compared with the stored times, so that no test depends on the
// real clock.
constexpr uint32_t kNow = 1750000000;

// googletest builds a new fixture for each test, so each starts with an empty practice of its own.
class CsvImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    db = ClientDb::Open(ClientDb::PathInFolder(dir.Path()), ClientDb::Mode::kCreateIfMissing,
                        &error);
    // Stops the test here if the database did not open; the helpers below dereference db without a
    // check.
    ASSERT_TRUE(db) << error;
  }
  // Leaves ImportOptions::language at its default, so reasons come in English. Tests of the French
  // texts call ImportCsv themselves.
  ImportResult Import(int plan, const std::string& csv) {
    return ImportCsv(*db, {plan, kYear, kNow}, csv);
  }
  bool Has(int plan, int32_t client) { return db->Clients(plan, kYear)->Exists(client); }
  // A missing client fails the test but does not stop it, and the caller then gets a record that
  // was not read.
  KxDbRec_t Rec(int plan, int32_t client) {
    KxDbRec_t r;
    EXPECT_TRUE(db->Clients(plan, kYear)->GetKxDbRec(client, &r)) << client;
    return r;
  }
  // Finds the summary through the client's record, so a failure may come from either of the two.
  CSumRec Sum(int plan, int32_t client) {
    CSumRec s;
    EXPECT_TRUE(db->Summaries(plan)->GetBestSumRec(Rec(plan, client), kYear, 0, &s, nullptr));
    return s;
  }
  // One line per refused row, mostly to make a failed check readable.
  static std::string Reasons(const ImportResult& r) {
    std::string s;
    for (const RefusedRow& row : r.refused) s += std::to_string(row.line) + ": " + row.reason + "\n";
    return s;
  }

  // Declared before db, so it is destroyed after it: the database is closed before its folder
  // goes.
  ScratchDir dir;
  std::unique_ptr<ClientDb> db;
};

// Each row of the table is one line of the file; a refused row gives its line and a reason
// containing `why`, and nothing of it is written.
TEST_F(CsvImportTest, GoodRowsAreAddedBadRowsRefusedWithLineAndReason) {
  // Puts number 500 into the practice, so that the row for 500 below collides with a stored client
  // and not with a row of its own file.
  ASSERT_EQ(Import(kPlanT1, "client,surname\n500,Taken\n").added, 1);
  // Family 700 of the practice, whose file id is no client's number.
  ASSERT_EQ(Import(kPlanT1, "client,surname,fileid\n600,Family,700\n").added, 1);
  // Rows 101 to 103 name file id 100 and so join the family of client 100. Row 119 is short on
  // purpose, with 7 values for 12 columns, and row 120 has two faults to show that both are
  // reported in one reason.
  const struct {
    const char* row;  // client,surname,given,number,date,province,language,restricted,user,
                      // relationship,fileid,postal
    const char* why;  // "" when the row is good
  } rows[] = {
      {"100,Côté,Amélie,046 454 286,1980-02-29,QC,F,Y,mb,H,,H2X 1Y4", ""},
      {"101,Roy,Luc,046-454-286,1981-02-28,on,e,n,,s,100,K1A 0B1", ""},
      {"102,Roy,Zoé,,,NU,,0,,3,100,", ""},
      {"103,Roy,Old,,,,,1,,O,100,", ""},
      {"104,Bad,Date,,2023-02-29,,,,,,,", "does not exist"},
      {"105,Bad,Form,,1980/02/29,,,,,,,", "YYYY-MM-DD"},
      {"106,Bad,Province,,,ZZ,,,,,,", "not a province"},
      {"107,Bad,Sin,046 454 287,,,,,,,,", "check-digit"},
      {"108,Bad,Short,12345,,,,,,,,", "9 digits"},
      {"109,Bad,Letters,04645428X,,,,,,,,", "9 digits"},
      {"0,Bad,Zero,,,,,,,,,", "1 to 99999999"},
      {"100000000,Bad,Big,,,,,,,,,", "1 to 99999999"},
      {"abc,Bad,Letters,,,,,,,,,", "1 to 99999999"},
      {"500,Bad,InPractice,,,,,,,,,", "already used"},
      {"100,Bad,InFile,,,,,,,,,", "already used (line 2)"},
      {"700,Bad,FamilyOfPractice,,,,,,,,,", "give fileid 700 to join that family"},
      {"701,Joins,FamilyOfPractice,,,,,,,D,700,", ""},
      {"110,,NoSurname,,,,,,,,,", "surname is empty"},
      {"111,123456789012345678901234567890,Thirty,,,,,,,,,", ""},
      {"112,1234567890123456789012345678901,ThirtyOne,,,,,,,,,", "longer than 30"},
      {"113,Bad,User,,,,,,ABCDE,,,", "user is longer than 4"},
      {"114,Bad,Postal,,,,,,,,,H2X 1Y45", "postal is longer than 7"},
      {"115,Bad,Language,,,,X,,,,,", "not E or F"},
      {"116,Bad,Restricted,,,,,maybe,,,,", "not 0, 1, N or Y"},
      {"117,Bad,Role,,,,,,,Z,,", "not H, S, D, O"},
      {"118,Bad,File,,,,,,,,0,", "fileid"},
      {"119,Bad,Count,,,,", "values"},
      {"120,Two,Faults,,2023-13-01,XX,,,,,,", "does not exist; province"},
  };
  std::string csv = "client,surname,given,number,date,province,language,restricted,user,"
                    "relationship,fileid,postal\n";
  for (const auto& r : rows) csv += std::string(r.row) + "\n";
  ImportResult res = Import(kPlanT1, csv);
  EXPECT_EQ(res.error, "");

  size_t refused = 0;
  for (size_t i = 0; i < std::size(rows); ++i) {
    int line = int(i) + 2;
    // atoi reads up to the first comma and gives 0 for "abc", a number that no client has.
    int32_t client = std::atoi(rows[i].row);
    const RefusedRow* found = nullptr;
    for (const RefusedRow& r : res.refused)
      if (r.line == line) found = &r;
    // A good row must be both absent from the refusals and present in the practice.
    if (*rows[i].why == 0) {
      EXPECT_EQ(found, nullptr) << rows[i].row << " refused: " << (found ? found->reason : "");
      EXPECT_TRUE(Has(kPlanT1, client)) << rows[i].row;
      continue;
    }
    ++refused;
    ASSERT_NE(found, nullptr) << rows[i].row;
    EXPECT_NE(found->reason.find(rows[i].why), std::string::npos)
        << rows[i].row << ": " << found->reason;
    if (client != 500 && client != 100) {
      EXPECT_FALSE(Has(kPlanT1, client)) << rows[i].row;
    }
  }
  // Catches refusals on lines that the loop did not look for, such as a row refused twice.
  EXPECT_EQ(res.refused.size(), refused) << Reasons(res);
  EXPECT_EQ(res.added, int64_t(std::size(rows) - refused));
  EXPECT_EQ(Rec(kPlanT1, 100).Name().substr(0, 3), "C\xF4t");  // row 100 is the good one
}

// A French practice reads every reason in French; the English stay as they are.
TEST_F(CsvImportTest, ReasonsAreInThePracticesLanguage) {
  const struct {
    int plan;
    const char* csv;
    const char* english;
    // Some literals are split after an escape, as in \xE9 followed by "crite", because a hex
    // escape takes in each hex digit that follows and c is one.
    const char* french;  // Windows-1252
  } cases[] = {
      {kPlanT1, "surname,given\nRoy\n", "it has 1 values where the column names are 2",
       "elle a 1 valeurs pour 2 noms de colonnes"},
      {kPlanT1, "surname\nC\xC5\x8D" "t\xC3\xA9\n",
       "surname holds a character that cannot be stored (not in Windows-1252)",
       "la colonne surname contient un caract\xE8re qui ne peut pas \xEAtre enregistr\xE9 "
       "(absent de Windows-1252)"},
      {kPlanT1, "surname\nRo\x01y\n", "surname holds a line break or a control character",
       "la colonne surname contient un saut de ligne ou un caract\xE8re de contr\xF4le"},
      {kPlanT1, "surname,user\nRoy,ABCDE\n", "user is longer than 4 characters (5)",
       "la colonne user d\xE9passe 4 caract\xE8res (5)"},
      {kPlanT1, "client,surname\nabc,Roy\n", "client \"abc\" is not a number from 1 to 99999999",
       "client \"abc\" n'est pas un nombre de 1 \xE0 99999999"},
      {kPlanT1, "fileid,surname\n0,Roy\n", "fileid \"0\" is not a number from 1 to 99999999",
       "fileid \"0\" n'est pas un nombre de 1 \xE0 99999999"},
      {kPlanT1, "relationship,surname\nZ,Roy\n",
       "relationship \"Z\" is not H, S, D, O or 1 to 4",
       "la valeur \"Z\" de relationship n'est pas H, S, D, O ni de 1 \xE0 4"},
      {kPlanT2, "relationship,name\nS,Roy Inc\n",
       "T2 clients have no family relationship other than head",
       "les clients T2 n'ont aucun lien familial autre que chef"},
      {kPlanT1, "surname,given\n,Luc\n", "surname is empty", "la colonne surname est vide"},
      {kPlanT2, "name,number\n,1\n",
       "name is empty; number \"1\" is not a business number (9 digits, blanks and hyphens "
       "allowed)",
       "la colonne name est vide ; le num\xE9ro \"1\" n'est pas un num\xE9ro d'entreprise "
       "(9 chiffres, blancs et traits d'union permis)"},
      {kPlanT1, "surname,number\nRoy,12345\n",
       "number \"12345\" is not a social insurance number (9 digits, blanks and hyphens allowed)",
       "le num\xE9ro \"12345\" n'est pas un num\xE9ro d'assurance sociale (9 chiffres, blancs et "
       "traits d'union permis)"},
      {kPlanT1, "surname,number\nRoy,046 454 287\n",
       "number \"046 454 287\" fails the check-digit test of social insurance numbers",
       "le num\xE9ro \"046 454 287\" ne passe pas le test du chiffre de contr\xF4le des num\xE9ros "
       "d'assurance sociale"},
      {kPlanT1, "surname,date\nRoy,1980/02/29\n", "date \"1980/02/29\" is not written YYYY-MM-DD",
       "la date \"1980/02/29\" n'est pas \xE9" "crite AAAA-MM-JJ"},
      {kPlanT1, "surname,date\nRoy,2023-02-29\n", "date \"2023-02-29\" does not exist",
       "la date \"2023-02-29\" n'existe pas"},
      {kPlanT1, "surname,province\nRoy,ZZ\n", "province \"ZZ\" is not a province",
       "la province \"ZZ\" n'est pas une province"},
      {kPlanT1, "surname,language\nRoy,X\n", "language \"X\" is not E or F",
       "la langue \"X\" n'est ni E ni F"},
      {kPlanT1, "surname,restricted\nRoy,maybe\n", "restricted \"maybe\" is not 0, 1, N or Y",
       "la valeur \"maybe\" de restricted n'est pas 0, 1, N ni Y"},
  };
  // Refusals of the numbers given: number 9 is in the practice, family 80 has no client 80.
  ASSERT_EQ(Import(kPlanT1, "client,surname,fileid\n9,Roy,\n81,Roy,80\n").added, 2);
  const struct {
    char lang;
    const char* csv;
    const char* reason;  // of the last row
  } numbers[] = {
      {'E', "client,surname\n9,Roy\n", "client number 9 is already used"},
      {'F', "client,surname\n9,Roy\n", "le num\xE9ro de client 9 est d\xE9j\xE0 pris"},
      {'E', "client,surname\n70,Roy\n70,Roy\n", "client number 70 is already used (line 2)"},
      {'F', "client,surname\n71,Roy\n71,Roy\n",
       "le num\xE9ro de client 71 est d\xE9j\xE0 pris (ligne 2)"},
      {'E', "client,surname\n80,Roy\n",
       "client number 80 is the file id of a family in the practice; give fileid 80 to join "
       "that family"},
      {'F', "client,surname\n80,Roy\n",
       "le num\xE9ro de client 80 est le num\xE9ro de famille d'une famille du cabinet ; donnez "
       "fileid 80 pour la rejoindre"},
  };
  for (const auto& c : numbers) {
    SCOPED_TRACE(std::string(c.csv) + " " + c.lang);
    // The language is set apart from the other three options, which are given in the order of the
    // struct.
    ImportOptions o{kPlanT1, kYear, kNow};
    o.language = c.lang;
    ImportResult r = ImportCsv(*db, o, c.csv);
    ASSERT_FALSE(r.refused.empty());
    // Looks at the last refusal, since the row under test is the last of its file.
    EXPECT_EQ(r.refused.back().reason, c.reason);
  }
  for (const auto& c : cases) {
    // The same file can be imported in both languages because its one row is refused, so the first
    // run leaves nothing behind for the second to collide with.
    for (char lang : {'E', 'F'}) {
      SCOPED_TRACE(std::string(c.csv) + " " + lang);
      ImportOptions o{c.plan, kYear, kNow};
      o.language = lang;
      ImportResult r = ImportCsv(*db, o, c.csv);
      // A refused row is no error of the file: error stays empty even when no row was good.
      EXPECT_EQ(r.error, "");
      ASSERT_EQ(r.refused.size(), 1u);
      EXPECT_EQ(r.refused[0].reason, lang == 'F' ? c.french : c.english);
    }
  }
}

// Another program imports at the same time: its write is still open when this import starts.
TEST_F(CsvImportTest, AnImportBesideAnotherWaitsForItThenFindsItsClients) {
  ASSERT_EQ(Import(kPlanT1, "client,surname\n1,Before\n").added, 1);  // the practice's files exist
  std::string error;
  // A second connection to the same database file stands in for the other program.
  auto other = ClientDb::Open(db->Path(), ClientDb::Mode::kOpenExisting, &error);
  ASSERT_TRUE(other) << error;
  // Tells the main thread when the other import has written its client but not yet committed. It
  // is atomic because both threads use it.
  std::atomic<bool> holding{false};
  std::thread first([&] {
    // Opened around ImportCsv, which opens a transaction of its own. The outer one keeps the write
    // pending after the import has returned, until the Commit below.
    ClientDb::Transaction tx(*other);
    ImportResult r = ImportCsv(*other, {kPlanT1, kYear, kNow}, "client,surname\n5001,First\n");
    EXPECT_EQ(r.added, 1) << r.error;
    // Set after the import and before the pause, so the main thread starts its own import while
    // the write is still held.
    holding = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(tx.Commit());
  });
  while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The two rows show when numbers are checked. Were it done before the wait, 5001 would look
  // free; done after it, 5001 is refused and the row without a number gets 5002.
  ImportResult r = Import(kPlanT1, "client,surname\n5001,Second\n,Third\n");
  // Joined before the checks, so that r is compared once the other thread has finished and
  // reported its own failures.
  first.join();
  EXPECT_EQ(r.error, "");
  EXPECT_NE(Reasons(r).find("2: client number 5001 is already used"), std::string::npos) << Reasons(r);
  EXPECT_EQ(r.clients, std::vector<int32_t>{5002});
  // The client stored first keeps its name; the refused row changed nothing.
  EXPECT_EQ(Sum(kPlanT1, 5001).DisplayName(kPlanT1), "First");
}

TEST_F(CsvImportTest, ADatabaseHeldPastTheWaitIsNamedAsHeldByAnotherProgram) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db->Path().c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything, which is enough
  // to keep the import from starting its transaction.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_busy_timeout(db->impl().db, 0);  // the wait, cut short
  ImportResult r = Import(kPlanT1, "client,surname\n7,Seven\n");
  // Releases the lock before db is used again to look for client 7.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_NE(r.error.find("another program"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(db->Path()), std::string::npos) << r.error;
  EXPECT_EQ(r.added, 0);
  EXPECT_FALSE(Has(kPlanT1, 7));
}

TEST_F(CsvImportTest, BothRecordsOfAClientAgreeAndHoldTheValues) {
  // Holds the clock at the same value that Import passes as the activity time, so the stamps
  // checked at the end can be compared exactly.
  FixedClock clock(kNow);
  ScopedClock scoped(clock);
  // Names all 20 columns open to T1, in another order than the importer's table and in mixed case,
  // so values can land rightly only by their names. Client comes last and is empty, which leaves
  // the number to the importer.
  ImportResult res = Import(
      kPlanT1,
      "Restricted,EMAIL,Phone1,phone2,PHONE3,Street,Apartment,City,Postal,Country,Province,"
      "Language,User,Surname,Given,Number,Date,Relationship,FileId,Client\n"
      "y,a@example.com,(514) 555-0100,,555-0199,12 rue Principale,4,Montr\xC3\xA9" "al,H2X 1Y4,"
      "CAN,QC,F,mb,Charbonneau-L\xC3\xA9vesque,Marie-\xC3\x88ve,046 454 286,1980-02-29,S,777,\n");
  ASSERT_EQ(res.error, "");
  ASSERT_EQ(res.added, 1) << Reasons(res);
  ASSERT_EQ(res.clients.size(), 1u);
  int32_t client = res.clients[0];
  EXPECT_EQ(client, 1);  // the next free number of an empty practice

  // The raw name field compared further down has 20 bytes: ten characters of the surname, then the
  // given name, here nine characters and a zero byte.
  KxDbRec_t r = Rec(kPlanT1, client);
  CSumRec s = Sum(kPlanT1, client);
  // The file id given wins over the client's own number, which is 1.
  EXPECT_EQ(r.FileId(), 777);
  EXPECT_EQ(s.FileId(), 777);
  EXPECT_EQ(s.Client(), client);
  // The record's SumIndex is the link to its summary; the importer follows it as well when it
  // writes the family records.
  EXPECT_EQ(s.Index(), r.SumIndex());
  // Relationship S is stored as role 2, in both records and in the family's list of members.
  EXPECT_EQ(r.Relationship(), 2);
  EXPECT_EQ(s.Relationship(), 2);
  EXPECT_TRUE(r.Restricted());
  EXPECT_TRUE(s.Restricted());
  // Typed "mb" in the file: stored in capitals and padded to four characters.
  EXPECT_EQ(r.User(), "MB  ");
  EXPECT_EQ(s.Get(SumRec_t::kUser), "MB  ");
  // The number is held as an integer, so the leading zero of 046 454 286 is gone; the permanent
  // record, checked below, shows it again with its hyphens.
  EXPECT_EQ(r.Number(), 46454286);
  EXPECT_EQ(s.Number(), 46454286);
  EXPECT_EQ(r.Date(), 19800229);
  EXPECT_EQ(s.Date(), 19800229);
  EXPECT_EQ(r.Activity(), kNow);
  EXPECT_EQ(s.Activity(), kNow);
  // The key field holds the leading characters; the summary the whole names, in Windows-1252.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.bytes + KxDbRec_t::kName), 20),
            std::string("CharbonneaMarie-\xC8ve\0", 20));
  EXPECT_EQ(s.Get(SumRec_t::kSurname), "Charbonneau-L\xE9vesque");
  EXPECT_EQ(s.Get(SumRec_t::kGiven), "Marie-\xC8ve");
  EXPECT_TRUE(s.French());
  EXPECT_EQ(s.Province(), 1);  // QC in the T1 table
  EXPECT_EQ(s.AddrProvince(), 1);
  EXPECT_EQ(s.Get(SumRec_t::kCity), "Montr\xE9" "al");
  EXPECT_EQ(s.Get(SumRec_t::kStreet), "12 rue Principale");
  EXPECT_EQ(s.Get(SumRec_t::kApartment), "4");
  EXPECT_EQ(s.Get(SumRec_t::kPostal), "H2X 1Y4");
  EXPECT_EQ(s.Get(SumRec_t::kCountry), "CAN");
  EXPECT_EQ(s.Get(SumRec_t::kEmail), "a@example.com");
  EXPECT_EQ(s.Get(SumRec_t::kPhone1), "(514) 555-0100");
  // An empty value for the second phone is accepted and stored as an empty text.
  EXPECT_EQ(s.Get(SumRec_t::kPhone2), "");
  EXPECT_EQ(s.Get(SumRec_t::kPhone3), "555-0199");
  EXPECT_EQ(s.Status(), 0u);
  EXPECT_EQ(s.Year(), kYear);
  // The family is found under file id 777, not under the client's number.
  auto fam = db->Families(kPlanT1)->Open(777, kYear, false);
  ASSERT_TRUE(fam);
  // The client is alone in the family although its role is 2: the import does not ask for a head
  // to be there.
  ASSERT_EQ(fam->Members().size(), 1u);
  EXPECT_EQ(fam->Members()[0].role, 2);

  // The family file holds the permanent record, its restricted flag in step, and a client data
  // record.
  using P = ClientRecord::Perm;
  ClientRecord perm, data;
  ASSERT_EQ(ClientRecord::Read(*fam, client, ClientRecord::kPermanentType, &perm), kBtrOk);
  EXPECT_EQ(perm.Get(P::kRestricted), "1");
  EXPECT_EQ(perm.Get(P::kUser), "MB  ");
  EXPECT_EQ(perm.Get(P::kSurname), "Charbonneau-L\xE9vesque");
  EXPECT_EQ(perm.Get(P::kSin), "046-454-286");
  EXPECT_EQ(perm.Get(P::kLanguage), "2");
  EXPECT_EQ(perm.Value(1016), "12 rue Principale");
  EXPECT_EQ(perm.Value(1017), "Montr\xE9" "al");
  EXPECT_EQ(perm.Value(1020), "(514) 555-0100");
  // nullopt means that the record has no such value at all; an empty string would not pass.
  EXPECT_EQ(perm.Value(1055), std::nullopt);
  EXPECT_EQ(perm.Value(14278), "555-0199");
  EXPECT_EQ(perm.Value(13270), "a@example.com");
  ASSERT_EQ(ClientRecord::Read(*fam, client, ClientRecord::kDataType, &data), kBtrOk);
  EXPECT_EQ(data.LE32(ClientRecord::Data::kClient), uint32_t(client));
  // Both are stamped with the time of the import, what a merge compares.
  EXPECT_EQ(perm.Revision(), int32_t(kNow));
  EXPECT_EQ(data.Revision(), int32_t(kNow));
}

TEST_F(CsvImportTest, FilesInUtf8AndInWindows1252GiveTheSameTexts) {
  // Each file uses its own client number, 1 to 4, so none is refused for a number stored by an
  // earlier case. The Windows-1252 file is not valid UTF-8, because F4 announces a sequence of
  // four bytes and a plain t follows it.
  const struct {
    const char* what;
    std::string csv;
    bool refused;
  } cases[] = {
      {"UTF-8", "client,surname,given\n1,C\xC3\xB4t\xC3\xA9,Na\xC3\xAF" "ve\n", false},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "client,surname,given\n2,C\xC3\xB4t\xC3\xA9,Na\xC3\xAF" "ve\n", false},
      {"Windows-1252", "client,surname,given\n3,C\xF4t\xE9,Na\xEF" "ve\n", false},
      {"UTF-8 outside Windows-1252", "client,surname,given\n4,C\xC3\xB4t\xC3\xA9,\xC5\x81ukasz\n", true},
  };
  for (const auto& c : cases) {
    ImportResult res = Import(kPlanT1, c.csv);
    EXPECT_EQ(res.error, "") << c.what;
    EXPECT_EQ(res.refused.size(), c.refused ? 1u : 0u) << c.what << "\n" << Reasons(res);
    // Ł has no place in Windows-1252, so the row is refused and not stored with a substitute
    // letter.
    if (c.refused) {
      EXPECT_NE(res.refused[0].reason.find("Windows-1252"), std::string::npos);
      continue;
    }
    ASSERT_EQ(res.clients.size(), 1u) << c.what;
    CSumRec s = Sum(kPlanT1, res.clients[0]);
    // The same bytes are expected from each accepted file, which shows that the UTF-8 ones were
    // converted before they were stored.
    EXPECT_EQ(s.Get(SumRec_t::kSurname), "C\xF4t\xE9") << c.what;
    EXPECT_EQ(s.Get(SumRec_t::kGiven), "Na\xEFve") << c.what;
  }
}

TEST_F(CsvImportTest, QuotedValuesAndLineNumbersAcrossLineBreaks) {
  ImportResult res = Import(kPlanT2,
                            "name,street,number\r\n"
                            "\"Roy, Tremblay & \"\"Fils\"\" inc.\",\"1, rue A\",123456789\r\n"
                            "\"Two\r\nLines inc.\",,\r\n"
                            "Bad Number inc.,,12\r\n");
  EXPECT_EQ(res.error, "");
  EXPECT_EQ(res.added, 1);
  ASSERT_EQ(res.refused.size(), 2u) << Reasons(res);
  // The line on which the row starts, not the one on which it ends.
  EXPECT_EQ(res.refused[0].line, 3);
  // The quoted line break is read as part of the value, and it is the value that is then refused.
  EXPECT_NE(res.refused[0].reason.find("line break"), std::string::npos);
  // Would be 4 if records were counted instead of lines.
  EXPECT_EQ(res.refused[1].line, 5);
  CSumRec s = Sum(kPlanT2, res.clients[0]);
  EXPECT_EQ(s.Get(SumRec_t::kName), "Roy, Tremblay & \"Fils\" inc.");
  EXPECT_EQ(s.Get(SumRec_t::kStreet), "1, rue A");
  EXPECT_EQ(s.Number(), 123456789);  // business numbers have no check digit to pass
}

TEST_F(CsvImportTest, TheColumnsOfTheFileAreCheckedBeforeAnyRow) {
  // A column of another plan is as unknown as a misspelt one: "name" for T1, "surname" for T2. The
  // last header is empty, so the file's first line names nothing.
  const struct {
    int plan;
    std::string header;
    const char* why;  // "" when the header is good
  } cases[] = {
      {kPlanT1, "SURNAME,Client", ""},
      {kPlanT1, " surname , given ", ""},
      {kPlanT1, "surname,colour,Weight", "unknown columns for T1: \"colour\", \"Weight\""},
      {kPlanT1, "surname,name", "unknown column for T1: \"name\""},
      {kPlanT2, "name,surname", "unknown column for T2: \"surname\""},
      {kPlanT1, "given,city", "the column surname is required"},
      {kPlanT3, "client,city", "the column name is required"},
      {kPlanT1, "surname,City,city", "named twice: city"},
      {kPlanT1, "", "first line"},
  };
  // Each case has its own database, so that the count of 0 records at the end speaks for this case
  // alone.
  for (const auto& c : cases) {
    ScratchDir d;
    std::string error;
    auto fresh = ClientDb::Open(ClientDb::PathInFolder(d.Path()),
                                ClientDb::Mode::kCreateIfMissing, &error);
    // The row of three values does not fit the good headers, which have two columns. It is then
    // refused as a row, and error stays empty.
    ImportResult res = ImportCsv(*fresh, {c.plan, kYear, kNow}, c.header + "\nA,B,C\n");
    if (*c.why == 0) {
      EXPECT_EQ(res.error, "") << c.header;
      continue;
    }
    EXPECT_NE(res.error.find(c.why), std::string::npos) << c.header << ": " << res.error;
    EXPECT_EQ(res.added, 0);
    // Read from the record file itself, so it would also show a client stored but missing from the
    // result.
    EXPECT_EQ(fresh->Clients(c.plan, kYear)->RecordFile()->RecordCount(), 0) << c.header;
  }
}

TEST_F(CsvImportTest, EmptyNumbersTakeTheNextFreeAndProvincesFollowThePlan) {
  // Gives the practice a highest number, 1000, below the 2000 that the next file names.
  ASSERT_EQ(Import(kPlanT2, "client,name\n1000,Existing\n").added, 1);
  // The highest number in use is 2000, from the file's own second row, so the rows without a
  // number get 2001 and 2002, even the one that stands before it. The row with S is refused by its
  // value and uses up no number.
  ImportResult res = Import(kPlanT2,
                            "client,name,province,relationship\n"
                            ",First,QC,\n"
                            "2000,Given,nl,H\n"
                            ",Second,NU,1\n"
                            ",Spouse,,S\n"
                            ",,,\n");  // a row of empty values holds no client
  EXPECT_EQ(res.error, "");
  ASSERT_EQ(res.refused.size(), 1u) << Reasons(res);
  EXPECT_EQ(res.refused[0].line, 5);
  EXPECT_NE(res.refused[0].reason.find("no family relationship"), std::string::npos);
  // In the order of the rows, not of the numbers.
  EXPECT_EQ(res.clients, (std::vector<int32_t>{2001, 2000, 2002}));
  EXPECT_EQ(Sum(kPlanT2, 2001).Province(), 2);   // QC in the table of T2, T3 and T5013
  EXPECT_EQ(Sum(kPlanT2, 2000).Province(), 3);   // NL: the first of its two codes
  EXPECT_EQ(Sum(kPlanT2, 2002).Province(), 16);  // NU
  EXPECT_EQ(Rec(kPlanT2, 2001).FileId(), 2001);  // a family of its own

  // The next number is the file id of a family of the practice: it is passed over, so that the
  // new client does not join that family.
  ASSERT_EQ(Import(kPlanT2, "client,name,fileid\n1500,Member,2003\n").added, 1);
  res = Import(kPlanT2, "name\nOwn Family\n");
  // The highest client is 2002, so 2003 would be next; it is skipped as a family's file id.
  ASSERT_EQ(res.clients, (std::vector<int32_t>{2004})) << Reasons(res);
  EXPECT_EQ(Rec(kPlanT2, 2004).FileId(), 2004);
}

}  // namespace
}  // namespace kx::host
