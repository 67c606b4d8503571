// kxclients list on demo practices: the rows the row window holds, for the setup block's
// current user, read against the practice's own database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "clist/common/resource_strings.h"
#include "e2e_support.h"
#include "suite/client_db.h"
#include "suite/cp1252.h"
#include "suite/kx_db.h"
#include "suite/kx_db_rec.h"

namespace kx::e2e {
namespace {

constexpr int kYear = 2025;

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream in(text);
  while (std::getline(in, cell, sep)) out.push_back(cell);
  return out;
}

// The TSV output of a list: its rows by column name, and the closing percentage.
struct Listing {
  std::vector<std::map<std::string, std::string>> rows;
  int percent = -1;

  std::vector<int32_t> Clients() const {
    std::vector<int32_t> out;
    for (const auto& r : rows) out.push_back(std::stoi(r.at("client")));
    return out;
  }
};

Listing Parse(const std::string& out) {
  Listing l;
  std::vector<std::string> lines = Split(out, '\n');
  EXPECT_FALSE(lines.empty());
  if (lines.empty()) return l;
  std::vector<std::string> names = Split(lines[0], '\t');
  EXPECT_EQ(names, (std::vector<std::string>{"client", "fileid", "rel", "name", "number", "date",
                                             "status1", "user", "group_end"}));
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].rfind("# percent=", 0) == 0) {
      l.percent = std::stoi(lines[i].substr(10));
      EXPECT_EQ(i + 1, lines.size()) << "the percentage closes the output";
      break;
    }
    std::vector<std::string> cells = Split(lines[i] + "\t", '\t');
    cells.resize(names.size());  // the split drops a trailing empty cell
    std::map<std::string, std::string> row;
    for (size_t c = 0; c < names.size(); ++c) {
      EXPECT_TRUE(cells[c].empty() || cells[c].back() != ' ') << lines[i];
      row[names[c]] = cells[c];
    }
    l.rows.push_back(row);
  }
  EXPECT_GE(l.percent, 0) << "no percentage line";
  return l;
}

// One client as the database holds it.
struct Stored {
  int32_t client, fileId;
  std::string user;
  bool restricted;
};

std::vector<Stored> StoredClients(const std::string& folder, int plan) {
  auto db = OpenPractice(folder);
  std::vector<Stored> out;
  if (!db) return out;
  db->Clients(plan, kYear)->WalkPhysical([&out](const KxDbRec_t& r, int32_t) {
    out.push_back({r.Client(), r.FileId(), r.User(), r.Restricted()});
    return true;
  });
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.client < b.client; });
  return out;
}

// The clients a user may see, in client-number order: his own always; another user's when he
// has the all-users right or that user is on his list, unless the client is restricted.
std::vector<int32_t> Visible(const std::vector<Stored>& stored, const std::string& user,
                             bool allUsers, const std::vector<std::string>& list = {}) {
  std::vector<int32_t> out;
  for (const Stored& s : stored) {
    const std::string owner = Trimmed(s.user);
    bool listed = std::find(list.begin(), list.end(), owner) != list.end();
    if (owner == user || owner.empty() || (!s.restricted && (allUsers || listed)))
      out.push_back(s.client);
  }
  return out;
}

// One demo practice for the tests that only read it.
class ListCliTest : public DemoPracticeTest<ListCliTest> {
 public:
  static constexpr const char* kDemoOptions = "--clients 300 --seed 5";

 protected:
  static Outcome List(const std::string& args) { return Run("list", args); }
};

TEST_F(ListCliTest, TheWholeNumberListShowsEveryVisibleClientOnceInKeyOrder) {
  struct Case {
    const char* plan;
    int planNo;
    int rows;
  } cases[] = {{"T1", 1, 7}, {"T1", 1, 40}, {"T2", 2, 5}, {"T5013", 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.plan) + ", rows " + std::to_string(c.rows));
    const std::vector<Stored> stored = StoredClients(Data(), c.planNo);
    // The demo's user sees every user's clients but not their restricted ones.
    const std::vector<int32_t> expected = Visible(stored, "ADM", true);
    if (c.planNo == 1) {
      ASSERT_LT(expected.size(), stored.size()) << "some are restricted";
    }
    ASSERT_GT(expected.size(), size_t(3 * c.rows));

    Outcome r = List("--plan " + std::string(c.plan) + " --type 2 --all --tsv --rows " +
                     std::to_string(c.rows));
    ASSERT_EQ(r.status, 0) << r.err;
    Listing l = Parse(r.out);
    EXPECT_EQ(l.Clients(), expected);
    EXPECT_EQ(l.percent, 10000);
    std::map<int32_t, int32_t> fileOf;
    for (const Stored& s : stored) fileOf[s.client] = s.fileId;
    for (const auto& row : l.rows) {
      EXPECT_EQ(std::stoi(row.at("fileid")), fileOf[std::stoi(row.at("client"))]);
      EXPECT_EQ(row.at("group_end"), "1");  // one row per client
      EXPECT_FALSE(row.at("name").empty());
    }
  }
}

TEST_F(ListCliTest, PagingUpFromTheEndGivesTheSameClientsInReverse) {
  const std::vector<int32_t> all = Visible(StoredClients(Data(), 1), "ADM", true);
  const int rows = 10;
  // Each page's rows are one stretch of the list; each page starts a page above the last.
  std::vector<int32_t> seen;  // the list rebuilt from the pages, from its end
  int lastTop = int(all.size());
  for (int up = 0;; ++up) {
    SCOPED_TRACE("pages up " + std::to_string(up));
    Outcome r = List("--plan T1 --type 2 --from end --tsv --rows " + std::to_string(rows) +
                     " --pages -" + std::to_string(up));
    ASSERT_EQ(r.status, 0) << r.err;
    Listing l = Parse(r.out);
    std::vector<int32_t> page = l.Clients();
    ASSERT_FALSE(page.empty());
    auto at = std::find(all.begin(), all.end(), page.front());
    ASSERT_NE(at, all.end());
    const int top = int(at - all.begin());
    ASSERT_LE(size_t(top) + page.size(), all.size());
    EXPECT_EQ(page, std::vector<int32_t>(at, at + long(page.size())));
    if (up == 0) {
      EXPECT_EQ(top + int(page.size()), int(all.size())) << "the end shows the last clients";
      EXPECT_GT(l.percent, 5000);
      seen.assign(page.rbegin(), page.rend());
    } else {
      EXPECT_EQ(top, std::max(lastTop - rows, 0));
      for (int i = lastTop - 1; i >= top; --i) seen.push_back(all[size_t(i)]);
    }
    if (top == 0) {
      EXPECT_EQ(l.percent, 0);
      break;
    }
    ASSERT_LT(top, lastTop) << "paging up moved nothing";
    lastTop = top;
  }
  EXPECT_EQ(seen, std::vector<int32_t>(all.rbegin(), all.rend()));

  // Beyond the ends the scrolling stops without an error.
  Outcome r = List("--plan T1 --type 2 --tsv --rows 10 --from end --pages -100000");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Parse(r.out).Clients(), std::vector<int32_t>(all.begin(), all.begin() + 10));
  r = List("--plan T1 --type 2 --tsv --rows 10 --pages 100000");
  ASSERT_EQ(r.status, 0) << r.err;
  Listing end = Parse(r.out);
  EXPECT_EQ(end.percent, 10000);
  EXPECT_EQ(end.Clients().back(), all.back());
}

// --rows K prints the K rows of the page; from the end, the last K.
TEST_F(ListCliTest, APageIsItsRowsAndTheEndItsLastRows) {
  const std::vector<int32_t> all = Visible(StoredClients(Data(), 1), "ADM", true);
  for (int rows : {1, 5, 12}) {
    SCOPED_TRACE(rows);
    const std::string k = " --rows " + std::to_string(rows);
    Outcome r = List("--plan T1 --type 2 --tsv" + k);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Parse(r.out).Clients(), std::vector<int32_t>(all.begin(), all.begin() + rows));
    r = List("--plan T1 --type 2 --tsv --from end" + k);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Parse(r.out).Clients(), std::vector<int32_t>(all.end() - rows, all.end()));
  }
}

TEST_F(ListCliTest, PositionsOnAClientOrAPercentage) {
  const std::vector<int32_t> all = Visible(StoredClients(Data(), 1), "ADM", true);
  const int32_t middle = all[all.size() / 2];
  Outcome r = List("--plan T1 --type 2 --tsv --rows 5 --from client:" + std::to_string(middle));
  ASSERT_EQ(r.status, 0) << r.err;
  Listing l = Parse(r.out);
  ASSERT_EQ(l.rows.size(), 5u);  // the page, not the row the view shows in part below it
  EXPECT_EQ(l.Clients().front(), middle);
  EXPECT_NEAR(l.percent, 5000, 600);

  r = List("--plan T1 --type 2 --tsv --rows 5 --from percent:2500");
  ASSERT_EQ(r.status, 0) << r.err;
  l = Parse(r.out);
  auto at = std::find(all.begin(), all.end(), l.Clients().front());
  ASSERT_NE(at, all.end());
  EXPECT_NEAR(double(at - all.begin()) / double(all.size()), 0.25, 0.06);
  EXPECT_NEAR(l.percent, 2500, 600);

  // A client the list does not hold.
  r = List("--plan T1 --type 2 --tsv --from client:99999999");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");  // not even the column names
  EXPECT_NE(r.err.find("99999999"), std::string::npos) << r.err;
}

TEST_F(ListCliTest, FamilyRowsCloseEachFamilyThatAPageShowsWhole) {
  const int rows = 9;
  Outcome r = List("--plan T1 --type 0 --all --tsv --rows " + std::to_string(rows));
  ASSERT_EQ(r.status, 0) << r.err;
  Listing l = Parse(r.out);
  const std::vector<Stored> stored = StoredClients(Data(), 1);
  std::map<int32_t, int32_t> fileOf;
  for (const Stored& s : stored) fileOf[s.client] = s.fileId;
  // Each family is one block of rows sharing its file id, every client once. Its last row
  // closes it, also when the family began on the page before (the whole list is read a page
  // at a time).
  std::vector<int32_t> clients = l.Clients();
  std::sort(clients.begin(), clients.end());
  EXPECT_EQ(std::adjacent_find(clients.begin(), clients.end()), clients.end());
  int closed = 0;
  for (size_t i = 0; i < l.rows.size(); ++i) {
    const auto& row = l.rows[i];
    EXPECT_EQ(std::stoi(row.at("fileid")), fileOf[std::stoi(row.at("client"))]);
    bool last = i + 1 == l.rows.size() || l.rows[i + 1].at("fileid") != row.at("fileid");
    EXPECT_EQ(row.at("group_end"), last ? "1" : "0") << row.at("client");
    closed += row.at("group_end") == "1";
  }
  EXPECT_GT(closed, 20);
  EXPECT_GE(clients.size(), Visible(stored, "ADM", true).size() * 9 / 10);
}

// The status texts of the French list are the French forms of the English list's.
TEST_F(ListCliTest, FrenchTextsWithLangF) {
  Outcome en = List("--plan T1 --type 2 --tsv --rows 60 --lang E");
  Outcome fr = List("--plan T1 --type 2 --tsv --rows 60 --lang F");
  ASSERT_EQ(en.status, 0) << en.err;
  ASSERT_EQ(fr.status, 0) << fr.err;
  Listing e = Parse(en.out), f = Parse(fr.out);
  ASSERT_EQ(e.Clients(), f.Clients());
  std::map<std::string, int> idOf;
  for (const auto& s : clist::EnglishStrings()) idOf.emplace(Cp1252ToUtf8(s.text), s.id);
  int translated = 0;
  bool accented = false;
  for (size_t i = 0; i < e.rows.size(); ++i) {
    const std::string& english = e.rows[i].at("status1");
    auto id = idOf.find(english);
    ASSERT_NE(id, idOf.end()) << english;
    std::string french = Cp1252ToUtf8(clist::ResourceString(id->second, 'F').value_or("?"));
    EXPECT_EQ(f.rows[i].at("status1"), french);
    translated += french != english;
    accented |= french.find("\xC3") != std::string::npos;  // UTF-8, not Windows-1252
    EXPECT_EQ(f.rows[i].at("name"), e.rows[i].at("name"));
  }
  EXPECT_GT(translated, 10);
  EXPECT_TRUE(accented);

  // The readable table's titles too.
  Outcome table = List("--plan T1 --type 2 --rows 3 --lang F");
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("Nom"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("\xC3\x89tat"), std::string::npos) << table.out;  // "État"
  EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), 1 + 3 + 1);
}

// The readable table keeps its columns in line, in both languages, also when a status is as
// long as a status can be ("Not started this year (prior-year data)"): every row's accountant
// starts under the title of its column.
TEST_F(ListCliTest, TheTableKeepsItsColumnsInLineWhateverTheStatus) {
  // Characters (not bytes) before `at`.
  const auto column = [](const std::string& line, size_t at) {
    return std::count_if(line.begin(), line.begin() + long(at),
                         [](char c) { return (uint8_t(c) & 0xC0) != 0x80; });
  };
  for (const char* lang : {"E", "F"}) {
    SCOPED_TRACE(lang);
    Outcome r = List(std::string("--plan T1 --type 2 --rows 300 --lang ") + lang);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = Split(r.out, '\n');
    ASSERT_GT(lines.size(), 2u);
    const std::string title = Cp1252ToUtf8(clist::ResourceString(58612, lang[0]).value_or("?"));
    const size_t at = lines[0].find(title);
    ASSERT_NE(at, std::string::npos) << lines[0];
    const long user = column(lines[0], at);
    const std::string longest = Cp1252ToUtf8(clist::ResourceString(58503, lang[0]).value_or("?"));
    int checked = 0;
    bool longSeen = false;
    for (size_t i = 1; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line.empty() || line[0] == '#') continue;
      const size_t last = line.find_last_of(' ');
      ASSERT_NE(last, std::string::npos) << line;
      EXPECT_EQ(column(line, last + 1), user) << line;
      longSeen |= line.find(longest) != std::string::npos;
      ++checked;
    }
    EXPECT_GT(checked, 100);
    EXPECT_TRUE(longSeen) << "no client of status " << longest << " in the list";
  }
}

TEST_F(ListCliTest, TheFilterOfYourOwnClients) {
  Outcome r = List("--plan T1 --type 2 --all --tsv --filter 1");
  ASSERT_EQ(r.status, 0) << r.err;
  Listing l = Parse(r.out);
  const std::vector<Stored> stored = StoredClients(Data(), 1);
  std::vector<int32_t> own;
  for (const Stored& s : stored)
    if (Trimmed(s.user) == "ADM") own.push_back(s.client);
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(l.Clients(), own);
}

// A sort by a column, as a header click does: the whole list in the order of the column's
// values (T1 column 5: the age), each visible client once, its progress on stderr.
TEST_F(ListCliTest, SortedByAColumnTheListFollowsItsValues) {
  for (const char* type : {"", " --type 12"}) {
    SCOPED_TRACE(type);
    Outcome r = List(std::string("--plan T1 --sort-column 5 --all --tsv --rows 25") + type);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Sorting the list by column"), std::string::npos) << r.err;
    Listing l = Parse(r.out);
    std::vector<int32_t> clients = l.Clients();
    std::sort(clients.begin(), clients.end());
    EXPECT_EQ(clients, Visible(StoredClients(Data(), 1), "ADM", true));
    if (*type) continue;  // type 12 keeps families together
    // Younger first: the birth years never rise.
    for (size_t i = 1; i < l.rows.size(); ++i)
      EXPECT_GE(l.rows[i - 1].at("date").substr(0, 4), l.rows[i].at("date").substr(0, 4))
          << "row " << i;
  }
}

// A column with an order of its own sorts as its title's click does: the name, the client
// number and the date of birth give the list types of their own order, without a walk.
TEST_F(ListCliTest, AColumnWithItsOwnOrderGivesItsListType) {
  const struct {
    int column, type;
  } cases[] = {{0, 2}, {2, 1}, {3, 8}, {4, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    Outcome byColumn = List("--plan T1 --all --tsv --sort-column " + std::to_string(c.column));
    Outcome byType = List("--plan T1 --all --tsv --type " + std::to_string(c.type));
    ASSERT_EQ(byColumn.status, 0) << byColumn.err;
    EXPECT_EQ(byColumn.out, byType.out);
    EXPECT_EQ(byColumn.err.find("Sorting"), std::string::npos);
  }
  Outcome r = List("--plan T1 --sort-column 2 --type 12");
  EXPECT_EQ(r.status, 2);
}

// kxclients columns lists the numbers --sort-column takes, with their titles and order.
TEST_F(ListCliTest, ColumnsListsTheColumnsAndHowTheySort) {
  Outcome r = Kx(Dir(), "columns --plan T1 --tsv");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = Split(r.out, '\n');
  ASSERT_EQ(lines.size(), 1u + 32u);
  EXPECT_EQ(lines[0], "column\ttag\ttitle\tshown\torder");
  EXPECT_EQ(lines[1], "0\t1\t" + Cp1252ToUtf8(*clist::ResourceString(58601, 'E')) + "\t1\ttype 2");
  EXPECT_EQ(Split(lines[6], '\t')[4], "values");  // the age
  r = Kx(Dir(), "columns --plan T2 --lang F");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("ordre propre"), std::string::npos);
  EXPECT_EQ(Kx(Dir(), "columns --plan T7").status, 2);
}

TEST_F(ListCliTest, RefusesUnusableArguments) {
  struct Case {
    const char* args;
    int status;
  } cases[] = {
      {"--plan T9", 2},
      {"--type 13", 2},
      {"--rows 0", 2},
      {"--rows 401", 2},
      {"--from middle", 2},
      {"--from percent:10001", 2},
      {"--all --from end", 2},
      {"--all --pages 2", 2},
      {"--lang D", 2},
      {"extra", 2},
      {"--filter 12", 1},  // T1 2025 has no predefined expression filter
      {"--type 11", 2},    // a column sort needs its column
      {"--sort-column 32", 2},
      {"--type 2 --sort-column 5", 2},
  };
  for (const Case& c : cases) {
    Outcome r = List(std::string("--plan T1 ") + c.args);
    EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
    EXPECT_FALSE(r.err.empty()) << c.args;
  }
  Outcome r = Kx(Dir(), "list --data " + Dir().File("nowhere") + " --plan T1");
  EXPECT_EQ(r.status, 1);
}

// Users of their own practice: the setup block's current user and his rights decide.
TEST(ListCliUserTest, AnotherUserSeesOnlyHisOwnClients) {
  ScratchDir dir;
  const std::string data = PracticeIn(dir);
  ASSERT_EQ(MakeDemo(dir, "--clients 150 --seed 9").status, 0);
  const std::vector<Stored> stored = StoredClients(data, 1);
  struct Case {
    const char* set;
    std::vector<std::string> list;
  } cases[] = {
      {"--set user=MB --set rights=0", {}},
      {"--set user=MB --set rights=0 --set user-list=JFL", {"JFL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    Outcome r = Kx(dir, "setup --data " + data + " " + c.set);
    ASSERT_EQ(r.status, 0) << r.err;
    r = Kx(dir, "list --data " + data + " --plan T1 --type 2 --all --tsv --rows 6");
    ASSERT_EQ(r.status, 0) << r.err;
    Listing l = Parse(r.out);
    std::vector<int32_t> expected = Visible(stored, "MB", false, c.list);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(l.Clients(), expected);
    for (const auto& row : l.rows) {
      const std::string& user = row.at("user");
      EXPECT_TRUE(user == "MB" || (!c.list.empty() && user == "JFL")) << user;
    }
  }
}


TEST(ListCliEmptyTest, AnEmptyListIsItsHeaderAndPercentage) {
  ScratchDir dir;
  const std::string data = PracticeIn(dir);
  ASSERT_EQ(MakeDemo(dir, "--clients 0").status, 0);
  for (const char* args : {"--type 2 --all", "--type 0 --from end --pages -3", "--type 2 --from percent:5000"}) {
    Outcome r = Kx(dir, "list --data " + data + " --plan T1 --tsv " + std::string(args));
    ASSERT_EQ(r.status, 0) << args << ": " << r.err;
    Listing l = Parse(r.out);
    EXPECT_TRUE(l.rows.empty()) << args;
    EXPECT_EQ(l.percent, 0) << args;
  }
}

}  // namespace
}  // namespace kx::e2e
