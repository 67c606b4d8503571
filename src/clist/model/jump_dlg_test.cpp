/*
 * Tests the name key, the checks of the dialog's OK, and the jumps a search makes. The tests of
 * the key and the dialog need no list; JumpTest opens a document over six clients and calls JumpTo
 * directly, then goes through JumpSearch. The headless host records message boxes and holds a
 * profile, so refusals and saved kinds can be read back. Requests to change the client gather in
 * p.changes, which is cleared before a jump whose requests are counted.
 */
#include "jump_dlg.h"

#include <gtest/gtest.h>

#include "doc_test_practice.h"
#include "clist/common/resource_strings.h"

namespace kx::clist {
namespace {

using testing::DocPractice;

TEST(NameSearchKey, ACommaSplitsSurnameAndGivenNameIntoTheKeyFields) {
  struct Case {
    const char* typed;
    const char* key;
  } cases[] = {
      {"Smith", "Smith"},
      {"Smith, John", "Smith     John"},      // five letters, a comma, a blank
      {"Smith,John", "Smith     John"},
      {"Li,   Alexandrina-Marie", "Li        Alexandrin"},  // given name cut at 10
      {",Zoe", "          Zoe"},
      {"Abcdefghijk, Bob", "Abcdefghijk, Bob"},  // the comma beyond the first 10 characters
  };
  for (const Case& c : cases) EXPECT_EQ(NameSearchKey(c.typed), c.key) << c.typed;
  // Without a comma only the 80-character limit applies.
  EXPECT_EQ(NameSearchKey(std::string(100, 'x')).size(), 80u);
}

TEST(CDlgCLstJmp, OkChecksTheTextOfItsKindAndKeepsTheKind) {
  struct Case {
    int kind;
    const char* text;
    int refusal;  // 0 accepted
  } cases[] = {
      {kSearchSin, "123456789", 0},       {kSearchSin, "123-456-789", 0},
      {kSearchSin, "123 456 789", 0},     {kSearchSin, "1234567890", kStrSinForm},
      {kSearchSin, "12a456789", kStrSinForm}, {kSearchSin, "", kStrSinForm},
      {kSearchNumber, "1234", 0},         {kSearchNumber, "12 34", kStrNumberDigitsOnly},
      {kSearchName, "O'Neil, Ann", 0},    {kSearchPhone, "555-0101", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new host for each case, so that boxes and profile values of an earlier case cannot satisfy
    // the checks of a later one.
    HeadlessApp host;
    // Plan 4 is the one whose value is named NumSearchT5013, the name read back below.
    JumpDialogEnv env{&host.boxes, &host.profile(), 4, 'E'};
    CDlgCLstJmp dlg(c.kind, true, true);
    dlg.text = c.text;
    EXPECT_EQ(dlg.Ok(env), c.refusal == 0);
    if (c.refusal) {
      ASSERT_EQ(host.boxes.Boxes().size(), 1u);
      EXPECT_EQ(host.boxes.Boxes()[0].text, *ResourceString(c.refusal, 'E'));
      // The default of -1 is no search kind, so getting it back shows that a refused text wrote
      // nothing.
      EXPECT_EQ(host.profile().GetInt("Client list", "NumSearchT5013", -1), -1);
    } else {
      EXPECT_TRUE(host.boxes.Boxes().empty());
      // Written to "Client List", read from "Client list": the same section.
      EXPECT_EQ(host.profile().GetInt("Client list", "NumSearchT5013", -1),
                c.kind == kSearchName ? -1 : c.kind);
    }
  }
}

TEST(CDlgCLstJmp, DisabledChoicesCannotBeChosen) {
  CDlgCLstJmp dlg(kSearchNumber, false, false);
  EXPECT_FALSE(dlg.Choose(kSearchName));
  EXPECT_FALSE(dlg.Choose(kSearchSin));
  EXPECT_FALSE(dlg.Choose(7));
  EXPECT_TRUE(dlg.Choose(kSearchPhone));
  EXPECT_EQ(dlg.kind, kSearchPhone);
}

class JumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data serves particular cases: clients 40 and 60 share a number for the repeated search,
    // Smith and Smithers share a prefix, and the accented surname must be found by plain "COTE".
    // The clients are added in neither name nor number order, so a right answer cannot come from
    // the order of insertion.
    p.Add({{30, "C\xF4t\xE9", "Anne", "ADM", 111222333, "(514) 555-0101"},
           {10, "Abbott", "Paul", "ADM", 222333444, "418-555-0202"},
           {50, "Smithers", "Al", "ADM", 333444555, ""},
           {20, "Brown", "Lea", "ADM", 444555666, "819 555 0303"},
           {40, "Smith", "John", "ADM", 555666777, ""},
           {60, "Smith", "Adam", "ADM", 555666777, ""}});
    // Client 10 is the current one at the start; the failing jumps further down expect it to be so
    // still.
    p.SetStart(10, 10);
    doc = p.Open();
  }
  int32_t Top() const { return DocPractice::Rows(*doc).at(0); }

  DocPractice p;
  std::unique_ptr<CClDoc> doc;
};

TEST_F(JumpTest, EachKindFindsItsClientAndTellsTheHost) {
  struct Case {
    int kind;
    const char* text;
    int32_t found;
  } cases[] = {
      {kSearchName, "Smith, John", 40},  {kSearchName, "smi", 60},   // folded; Adam first
      {kSearchName, "COTE", 30},         {kSearchNumber, "20", 20},
      {kSearchSin, "111-222-333", 30},   {kSearchSin, "444555666", 20},
      {kSearchPhone, "5550202", 10},     {kSearchPhone, "555-0303", 20},
  };
  // The cases share one document, so each search starts with the client found by the case before
  // it as the current one. The telephone cases omit the area code: "5550202" has to find
  // "418-555-0202", whatever the punctuation.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    p.changes.clear();
    EXPECT_TRUE(doc->JumpTo(c.text, c.kind));
    ASSERT_EQ(p.changes.size(), 1u);
    EXPECT_EQ(p.changes[0].id.client, c.found);
    EXPECT_EQ(p.changes[0].id.fileId, c.found);
    EXPECT_EQ(doc->GetCurrentClient(), c.found);  // the host's answer
    // Only the name and number kinds are required to bring the client found to the top row.
    if (c.kind <= kSearchNumber) {
      EXPECT_EQ(Top(), c.found);
    }
  }
}

TEST_F(JumpTest, RepeatingANumberSearchFindsTheNextClientWithIt) {
  ASSERT_TRUE(doc->JumpTo("555666777", kSearchSin));
  // Whether 40 or 60 comes first is left open. With just two clients sharing the number, the
  // second search must give the other one and the third must come back to this one.
  const int32_t first = doc->GetCurrentClient();
  ASSERT_TRUE(doc->JumpTo("555666777", kSearchSin));
  EXPECT_NE(doc->GetCurrentClient(), first);
  ASSERT_TRUE(doc->JumpTo("555666777", kSearchSin));
  EXPECT_EQ(doc->GetCurrentClient(), first);  // wrapped
}

TEST_F(JumpTest, AMissingNumberOnAClientNumberListShowsTheNextAndFails) {
  ASSERT_EQ(doc->ChangeListType(4, false), 1);  // client numbers
  p.changes.clear();
  EXPECT_FALSE(doc->JumpTo("35", kSearchNumber));
  // No client 35 exists, so the list moves to the next higher number, 40, yet the jump counts as
  // failed and the host is not asked to change the client.
  EXPECT_EQ(Top(), 40);
  EXPECT_TRUE(p.changes.empty());
  EXPECT_EQ(doc->GetCurrentClient(), 10);
  // 99 lies above the highest client number, 60, so there is no next client to show either.
  EXPECT_FALSE(doc->JumpTo("99", kSearchNumber));
  EXPECT_FALSE(doc->JumpTo("7777", kSearchPhone));
  EXPECT_FALSE(doc->JumpTo("x", 4));  // no such kind
  EXPECT_TRUE(p.changes.empty());
}

TEST_F(JumpTest, OpeningTheDialogFollowsTheListAndTheTypedCharacter) {
  JumpSearch search;
  HeadlessApp& host = p.host;
  // A name list: a letter searches by name, a digit by the plan's number kind.
  CDlgCLstJmp byLetter = search.Open(*doc, 's', &host.profile());
  EXPECT_EQ(byLetter.kind, kSearchName);
  EXPECT_EQ(byLetter.text, "s");
  EXPECT_TRUE(byLetter.caretAtEnd);
  EXPECT_TRUE(byLetter.NameEnabled());
  EXPECT_TRUE(byLetter.SinEnabled());  // a T1 list
  host.profile().SetInt("Client List", "NumSearchT1", kSearchPhone);
  // Nothing has been confirmed yet, so the remembered kind is still the name kind and the digit
  // takes the kind from the profile. After a confirmed number kind the profile would not be
  // consulted.
  EXPECT_EQ(search.Open(*doc, '5', &host.profile()).kind, kSearchPhone);

  // Confirmed: the text and kind are remembered; a failure is shown with the text.
  CDlgCLstJmp dlg = search.Open(*doc, 0, &host.profile());
  dlg.text = "Zzz";
  JumpDialogEnv env{&host.boxes, &host.profile(), 1, 'E'};
  EXPECT_FALSE(search.Confirm(*doc, dlg, env));
  EXPECT_EQ(host.boxes.Texts().back(), "Can't find: Zzz");
  EXPECT_EQ(search.Open(*doc, 0, &host.profile()).text, "Zzz");

  // A client-number list: the name choice is disabled, a letter keeps the last kind (or 1).
  ASSERT_EQ(doc->ChangeListType(4, false), 1);
  // A new object starts with the name kind, which this list does not allow, hence the number kind
  // expected next.
  JumpSearch fresh;
  CDlgCLstJmp onNumbers = fresh.Open(*doc, 'a', &host.profile());
  EXPECT_EQ(onNumbers.kind, kSearchNumber);
  EXPECT_FALSE(onNumbers.NameEnabled());
  onNumbers.kind = kSearchPhone;
  onNumbers.text = "555";
  // The answer is ignored because the kind is remembered whether or not "555" is found. The letter
  // typed afterwards cannot switch to a name search on this list, so the telephone kind stays.
  fresh.Confirm(*doc, onNumbers, env);
  EXPECT_EQ(fresh.Open(*doc, 'b', &host.profile()).kind, kSearchPhone);
}

}  // namespace
}  // namespace kx::clist
