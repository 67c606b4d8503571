// Walks of whole lists on generated practices: every list type paged down from its start and
// up from its end shows every client the user may see exactly once and stops, and locating a
// client shows the list from where the walk shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "module_state.h"
#include "row_test_support.h"
#include "row_window.h"
#include "sort_kinds.h"
#include "suite/kx_db_rec.h"

namespace kx::clist {
namespace {

using testing::ListPractice;
using testing::Person;

constexpr int kHead = 1, kSpouse = 2;

// Who looks at the list.
struct Viewer {
  const char* id;
  bool allUsers;
  const char* userList;
};

// What the list is asked to show.
struct ListSetup {
  int plan;
  Viewer viewer;
  bool filtered;         // clients whose number ends in 0 or 5 fail the filter
  const char* preparer;  // the filter's preparer, or empty
};

bool FilterPasses(int32_t client) { return client % 5 != 0; }

// The rules a list applies to one client, written out plainly.
class Oracle {
 public:
  Oracle(const ListSetup& s, const std::vector<Person>& people) : s_(s), people_(people) {}

  std::string Prefix() const {
    if (!s_.viewer.allUsers && std::string(s_.viewer.userList).empty()) return s_.viewer.id;
    return s_.filtered ? s_.preparer : "";
  }
  bool MatchesPrefix(const Person& p) const {
    std::string pre = Prefix();
    return pre.empty() || pre == p.user;
  }
  bool Visible(const Person& p) const {
    if (std::string(p.user) == s_.viewer.id) return true;
    if (p.restricted) return false;
    if (s_.viewer.allUsers) return true;
    std::string list = s_.viewer.userList;
    for (size_t i = 0; i < list.size();) {
      size_t end = list.find_first_of(" ,.;/|", i);
      if (end == std::string::npos) end = list.size();
      if (end > i && list.substr(i, end - i) == p.user) return true;
      i = end + 1;
    }
    return false;
  }
  bool HeadVisible(const Person& p) const { return MatchesPrefix(p) && Visible(p); }
  bool Accepts(const Person& p) const {
    return HeadVisible(p) && (!s_.filtered || FilterPasses(p.client));
  }

  // Each shown client with the first client of its block.
  std::map<int32_t, int32_t> Shown(bool families) const {
    std::map<int32_t, int32_t> out;
    if (!families || s_.plan != kPlanT1) {
      for (const Person& p : people_)
        if (Accepts(p)) out[p.client] = p.client;
      return out;
    }
    std::map<int32_t, std::vector<const Person*>> byFile;
    for (const Person& p : people_) byFile[p.fileId ? p.fileId : p.client].push_back(&p);
    for (auto& [fileId, members] : byFile) {
      std::sort(members.begin(), members.end(),
                [](const Person* a, const Person* b) { return a->client < b->client; });
      std::vector<const Person*> loaded;
      const Person* head = nullptr;
      bool stopped = false;
      for (const Person* m : members) {
        if (m->role == kHead) {
          if (!HeadVisible(*m)) {
            stopped = true;
            break;
          }
          head = m;  // a later head leads
        } else if (s_.filtered && !FilterPasses(m->client)) {
          continue;
        }
        loaded.push_back(m);
      }
      // Without a head shown, the first spouse leads; in a family without any head, else
      // the first member.
      const Person* lead = head;
      if (!lead)
        for (const Person* m : loaded)
          if (m->role == kSpouse) {
            lead = m;
            break;
          }
      if (!lead && !stopped && !loaded.empty()) lead = loaded.front();
      if (!lead || !HeadVisible(*lead) || !Accepts(*lead)) continue;
      for (const Person* m : loaded) out[m->client] = lead->client;
    }
    return out;
  }

 private:
  ListSetup s_;
  const std::vector<Person>& people_;
};

// A practice of random families: 0, 1 or 2 heads, spouses and dependants, T2 to T5013 clients
// sharing file ids, accented names and names above "ZZZZZZZZ", three users, some restricted.
std::vector<Person> Generate(int plan, std::mt19937& rng, std::vector<std::string>& names) {
  static const char* kSurnames[] = {"Abbott", "C\xF4t\xE9", "\xC9mond", "Martin",  "Mart\xEDn",
                                    "Zulu",   "ZZZZZZZZZZ", "Zzzzzzzzzy", "~Tilde",  "Young",
                                    "\xD6ller", "Baker"};
  static const char* kUsers[] = {"ADM", "BOB", "CAT"};
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  std::vector<Person> out;
  names.clear();
  names.reserve(400);
  int32_t next = 1;
  const int families = 8 + pick(8);
  for (int f = 0; f < families; ++f) {
    const int32_t fileId = next;
    const int size = plan == kPlanT1 ? 1 + pick(4) : 1 + pick(3);
    int heads = plan == kPlanT1 ? (pick(5) == 0 ? 0 : pick(4) == 0 ? 2 : 1) : 1;
    for (int m = 0; m < size; ++m, ++next) {
      Person p;
      p.client = next;
      p.fileId = fileId;
      names.push_back(kSurnames[pick(12)]);
      p.surname = names.back().c_str();
      names.push_back("G" + std::to_string(next));
      p.given = names.back().c_str();
      if (plan == kPlanT1) {
        if (heads > 0 && (m > 0 || pick(2) == 0) && pick(2) == 0) {
          p.role = kHead;
          --heads;
        } else {
          p.role = 2 + pick(3);
        }
        if (m == size - 1 && heads > 0) p.role = kHead;
      }
      p.user = kUsers[pick(3)];
      p.restricted = pick(6) == 0;
      p.number = 100000000 + next * 7;
      out.push_back(p);
    }
  }
  return out;
}

struct Walked {
  std::vector<int32_t> rows;
  bool ended = false;
};

std::vector<int32_t> WindowRows(const CRowWindow& w) {
  std::vector<int32_t> out;
  for (int i = 0; i < w.RowCount(); ++i) {
    int32_t file = 0, client = 0;
    w.GetRowClient(i, &file, &client);
    out.push_back(client);
  }
  return out;
}

// Pages down from the start (or up from the end) until the list stops; a walk that has not
// stopped after `bound` pages is reported as not ended.
Walked Page(CRowWindow& w, bool down, int bound) {
  Walked out;
  const int page = w.WindowSize();
  if (down) {
    w.GoHome();
    out.rows = WindowRows(w);
    out.rows.resize(std::min<size_t>(out.rows.size(), size_t(page)));
  } else {
    w.GoEnd();
    std::vector<int32_t> rows = WindowRows(w);
    out.rows.assign(rows.rbegin(), rows.rend());
  }
  for (int i = 0; i < bound; ++i) {
    int32_t moved = 0;
    w.ScrollRows(down ? page : -page, &moved);
    if (moved == 0) {
      out.ended = true;
      break;
    }
    std::vector<int32_t> rows = WindowRows(w);
    if (down) {
      const size_t from = size_t(std::max(0, page - int(moved)));
      for (size_t r = from; r < rows.size() && r < size_t(page); ++r) out.rows.push_back(rows[r]);
    } else {
      for (int r = -int(moved) - 1; r >= 0 && r < int(rows.size()); --r)
        out.rows.push_back(rows[size_t(r)]);
    }
  }
  if (!down) std::reverse(out.rows.begin(), out.rows.end());
  return out;
}

std::string Describe(const ListSetup& s, unsigned listType, int rows) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "plan %d viewer %s%s list type %u filter %d/%s rows %d",
                s.plan, s.viewer.id, s.viewer.allUsers ? "(all)" : s.viewer.userList, listType,
                s.filtered, s.preparer, rows);
  return buf;
}

void CheckEveryListType(const ListSetup& s, const std::vector<Person>& people) {
  ListPractice p(s.plan);
  p.settings.userId = s.viewer.id;
  p.settings.userId.resize(4, ' ');
  p.settings.rights = s.viewer.allUsers ? 0x0001 : 0;
  p.settings.userList = s.viewer.userList;
  Module().SetUserId(p.settings.userId);
  p.filters.entries.push_back({s.preparer, [](const KxDbRec_t& r) {
                                 return FilterPasses(r.Client());
                               }});
  p.Add(people);
  const Oracle oracle(s, people);
  for (unsigned type = 0; type <= kMaxListType; ++type) {
    const int kind = SortKindOfListType(type, s.plan);
    const bool families = IsFamilySortKind(kind);
    const std::map<int32_t, int32_t> shown = oracle.Shown(families);
    for (int rows : {1, 4}) {
      const std::string what = Describe(s, type, rows);
      CRowWindow w(p.Source(), &p.Db(), p.File(), nullptr);
      if (type >= 11) {
        w.SetSortKind(kind);
        ASSERT_TRUE(w.SortByColumn(3, nullptr)) << what;
      }
      w.SetSortKind(kind);
      w.SetFilter(s.filtered ? 1 : 0, false);
      w.SetWindowSize(rows);
      const int bound = 4 * int(people.size()) + 8;
      const Walked downWalk = Page(w, true, bound);
      const Walked upWalk = Page(w, false, bound);
      EXPECT_TRUE(downWalk.ended) << what;
      EXPECT_TRUE(upWalk.ended) << what;
      EXPECT_EQ(downWalk.rows, upWalk.rows) << what;
      std::set<int32_t> once(downWalk.rows.begin(), downWalk.rows.end());
      EXPECT_EQ(once.size(), downWalk.rows.size()) << what << ": a client shown twice";
      std::set<int32_t> expected;
      for (auto [client, lead] : shown) expected.insert(client);
      EXPECT_EQ(once, expected) << what;
      if (::testing::Test::HasFailure()) return;
      // A jump by a fraction of the list lands on the start of a block and shows the list
      // from there as the walk does.
      std::set<int32_t> leads;
      for (auto [client, lead] : shown) leads.insert(lead);
      for (int32_t fraction : {2500, 5000, 9000}) {
        w.GoHome();
        if (!w.ScrollRows(fraction, nullptr)) continue;  // a jump may find nothing to land on
        const std::vector<int32_t> rowsNow = WindowRows(w);
        ASSERT_FALSE(rowsNow.empty()) << what;
        EXPECT_TRUE(leads.count(rowsNow.front())) << what << " jump " << fraction;
        auto at = std::find(downWalk.rows.begin(), downWalk.rows.end(), rowsNow.front());
        ASSERT_NE(at, downWalk.rows.end()) << what;
        const size_t n = std::min<size_t>(size_t(downWalk.rows.end() - at), rowsNow.size());
        EXPECT_EQ(rowsNow, std::vector<int32_t>(at, at + long(n))) << what << " jump " << fraction;
      }
      // Locating a client shows the list from its block on, as the walk does.
      for (auto [client, lead] : shown) {
        ASSERT_TRUE(w.Locate(client)) << what << " client " << client;
        auto at = std::find(downWalk.rows.begin(), downWalk.rows.end(), lead);
        ASSERT_NE(at, downWalk.rows.end());
        const size_t from = size_t(at - downWalk.rows.begin());
        const size_t n = std::min(downWalk.rows.size() - from, size_t(rows + 1));
        std::vector<int32_t> want(at, at + long(n));
        EXPECT_EQ(WindowRows(w), want) << what << " client " << client;
      }
    }
  }
}

TEST(ListWalk, EveryListTypeShowsEveryVisibleClientOnceBothWaysOnGeneratedPractices) {
  const Viewer viewers[] = {{"ADM", true, ""}, {"BOB", false, ""}, {"BOB", false, "BOB;CAT"}};
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    ListSetup s;
    s.plan = 1 + int(seed % 4);
    s.viewer = viewers[seed % 3];
    s.filtered = (seed / 3) % 2 == 1;
    s.preparer = seed % 4 == 1 ? "CAT" : "";
    std::vector<std::string> names;
    const std::vector<Person> people = Generate(s.plan, rng, names);
    SCOPED_TRACE("seed " + std::to_string(seed));
    CheckEveryListType(s, people);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace kx::clist
