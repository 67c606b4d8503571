/*
 * Checks the question's text in both languages and the choice each typed line leaves in the
 * dialog. No terminal is needed, as both functions work on strings and a dialog object.
 */
#include "host/merge_question.h"

#include <gtest/gtest.h>

namespace kx::host {
namespace {

using Dlg = clist::CMergeThisClientDlg;

TEST(MergeQuestionTest, AskedInThePracticesLanguageWithTheLastChoiceOffered) {
  Dlg en(1001, "White, William", true, Dlg::kReplace, 'E');
  const std::string e = MergeQuestionText(en, 'E');
  EXPECT_EQ(e.rfind("#1001  White, William\n", 0), 0u) << e;
  EXPECT_NE(e.find("m merge"), std::string::npos) << e;
  // The six characters at the end hold the offered key: space, bracket, r, bracket, colon, space.
  EXPECT_EQ(e.substr(e.size() - 6), " [r]: ");

  Dlg fr(1001, "L\xE9gar\xE9, Ethan", false, Dlg::kMergeAll, 'F');
  const std::string f = MergeQuestionText(fr, 'F');
  EXPECT_EQ(f.rfind("#1001  L\xC3\xA9gar\xC3\xA9, Ethan\n", 0), 0u) << f;  // in UTF-8
  EXPECT_NE(f.find("m fusionner"), std::string::npos) << f;
  EXPECT_NE(f.find("R remplacer tous"), std::string::npos) << f;
  EXPECT_EQ(f.find("merge"), std::string::npos) << f;
  EXPECT_EQ(f.substr(f.size() - 6), " [M]: ");
}

TEST(MergeQuestionTest, EachKeyGivesItsChoiceAndAnyOtherStops) {
  struct Case {
    const char* line;
    bool taken;
    int choice;
  } cases[] = {{"m", true, Dlg::kMerge},     {"r", true, Dlg::kReplace},
               {"s", true, Dlg::kSkip},      {"M", true, Dlg::kMergeAll},
               {"R yes", true, Dlg::kReplaceAll}, {"", true, Dlg::kSkip},  // the one offered
               {"q", false, Dlg::kSkip},     {"x", false, Dlg::kSkip}};
  // Each case starts from a fresh dialog offering kSkip, so a refused key must leave kSkip in
  // place, and "R yes" shows that the first character alone decides.
  for (const Case& c : cases) {
    Dlg dlg(5, "A", false, Dlg::kSkip, 'F');
    EXPECT_EQ(TakeMergeAnswer(c.line, &dlg), c.taken) << c.line;
    EXPECT_EQ(dlg.choice, c.choice) << c.line;
  }
}

}  // namespace
}  // namespace kx::host
