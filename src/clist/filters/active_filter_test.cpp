/*
 * Runs ActiveFilter against small practices built by hand and checks which clients pass each
 * criterion, alone and through the list cursors. A test first picks a plan with Use (plan 1 when
 * it doesn't), adds clients with AddClient and, where a criterion needs them, family records or
 * pages, then activates a FilterRec_t and compares Passes with a table of expected results. The
 * fixture shares one fixed clock, one practice, one filter and the list of messages the filter
 * sent. The filter points into the practice's database, so the practice has to exist before the
 * filter reads anything and must outlive that use.
 */
#include "clist/filters/active_filter.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clist/filters/day_numbers.h"
#include "clist/filters/filter_catalogue.h"
#include "clist/model/db_trav.h"
#include "clist/model/fam_grp.h"
#include "clist/model/list_filters.h"
#include "clist/model/module_state.h"
#include "clist/model/test_practice.h"
#include "suite/clock.h"
#include "suite/fam_file.h"
#include "suite/log_error.h"
#include "suite/pages.h"
#include "suite/practice_setup.h"
#include "suite/setup_file.h"
#include "suite/status_words.h"
#include "suite/sum_file.h"

namespace kx::clist {
namespace {

using testing::Client;
using testing::kYear;
using testing::Practice;
using V = std::vector<int32_t>;

// Local noon of a day, as the suite's 32-bit times count.
uint32_t Noon(int day, int month, int year) {
  // mktime reads the fields as local time, and tm_isdst = -1 lets the library decide on daylight
  // saving. Starting at noon keeps whole-day steps on the intended date even when a clock change
  // shifts the hour by one.
  std::tm tm{};
  tm.tm_mday = day;
  tm.tm_mon = month - 1;
  tm.tm_year = year - 1900;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  return uint32_t(std::mktime(&tm));
}
constexpr uint32_t kDay = 86400;

// A keyword data run: id, text, NUL for each entry.
std::string Entries(std::initializer_list<std::pair<int, std::string>> entries) {
  // The id goes out low byte first, so 13270 (0x33D6) becomes D6 33. Only 16 bits are kept, and a
  // text must not contain a NUL because NUL ends the entry.
  std::string out;
  for (const auto& [id, text] : entries) {
    out += char(id & 0xFF);
    out += char(id >> 8);
    out += text;
    out += '\0';
  }
  return out;
}

// A small practice whose clients get summary records, family records and pages by hand.
class ActiveFilterTest : public ::testing::Test {
 protected:
  // The module state is global, so it is reset before and after each test to keep one test's year
  // out of the next. The clock stands at noon on 15 June, which makes day counts independent of
  // the real date.
  void SetUp() override {
    Module().Reset();
    Module().year = kYear;
    clock_.Set(Noon(15, 6, kYear));
  }
  void TearDown() override { Module().Reset(); }

  // Replaces the whole practice, so clients added earlier are gone. The filter still holds the old
  // database pointer until SetEnvironment runs, so no client may be tested in between. The
  // notifier is installed only here: before the first Use or P call, told_ collects nothing.
  void Use(int plan) {
    practice_ = std::make_unique<Practice>(plan);
    FilterEnvironment env;
    env.db = &practice_->Db();
    env.plan = plan;
    env.year = kYear;
    filter_.SetEnvironment(env);
    filter_.SetNotifier([this](const std::string& m) { told_.push_back(m); });
  }
  // Creates a plan 1 practice on first need. A test for another plan has to call Use before it
  // adds clients.
  Practice& P() {
    if (!practice_) Use(1);
    return *practice_;
  }

  // Adds a client with a summary record edited by `sum` (none when null).
  KxDbRec_t AddClient(int32_t client, const std::function<void(SumRec_t&)>& sum,
                      int32_t fileId = 0) {
    // The family file number defaults to the client number, which gives each client its own file;
    // passing the same fileId for several clients puts them in one family.
    Client c;
    c.client = client;
    c.user = "ADM";
    c.name = "CLIENT";
    c.fileId = fileId ? fileId : client;
    c.relationship = 1;
    P().Add(c);
    KxDbRec_t rec = testing::RecordOf(c);
    if (sum) {
      // The key fields are copied from the database record so that the filter finds this summary
      // for that client. The caller's edit runs last and may override them.
      CSumRec s;
      s.SetClient(client);
      s.SetFileId(rec.FileId());
      s.SetIndex(rec.SumIndex());
      s.SetYear(kYear);
      sum(s);
      // EXPECT is needed here because the ASSERT macros return without a value and can't be used
      // in a function that returns a record.
      EXPECT_EQ(P().Db().Summaries(P().Plan())->OpenOrCreate(kYear)->Write(s), kBtrOk);
    }
    return rec;
  }
  // Gives a client its permanent record (type 1) and client data record (type 22).
  void Records(const KxDbRec_t& rec, const std::string& perm, const std::string& data = "") {
    // An empty perm or data string means that record is not stored at all, which differs from a
    // record with a fixed part and no entries.
    auto fam = P().Db().Families(P().Plan())->Open(rec.FileId(), kYear, true);
    fam->SetMember({rec.Client(), 1, false});
    if (!perm.empty())
      fam->SetClientRec(rec.Client(), 1, reinterpret_cast<const uint8_t*>(perm.data()),
                        uint32_t(perm.size()));
    if (!data.empty())
      fam->SetClientRec(rec.Client(), 22, reinterpret_cast<const uint8_t*>(data.data()),
                        uint32_t(data.size()));
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(fam->Commit());
  }
  // A permanent record: fixed part with the language, deceased and flag bytes, then entries.
  static std::string Perm(char language, char deceased, uint8_t flags, const std::string& kw) {
    // The fixed part is 150 zero bytes and the keyword entries start right behind it, at offset
    // 150. The tests use language '1' for English and '2' for French, and deceased '1' for yes.
    std::string p(150, '\0');
    p[107] = language;
    p[124] = deceased;
    p[126] = char(flags);
    return p + kw;
  }
  // The data record has a shorter fixed part: its entries start at offset 20.
  static std::string Data(const std::string& kw) { return std::string(20, '\0') + kw; }

  // A new practice's setup block and its filter catalogue, as user ADM sees it.
  struct StoredCatalogue {
    // A constructor can't use ASSERT, so a failed open leaves cat null and each test asserts on
    // cat before using it. The members are destroyed in reverse order: the catalogue goes before
    // the setup file it was built from, and the directory last.
    StoredCatalogue() {
      std::string error;
      EXPECT_TRUE(WriteNewPracticeSetup(dir.Path(), {"ADM", kYear}, &error)) << error;
      setup = SetupFile::Open(dir.Path(), &error);
      ctx.year = kYear;
      ctx.userId = "ADM ";
      if (setup) cat = std::make_unique<FilterCatalogue>(*setup, ctx);
    }
    ScratchDir dir;
    std::unique_ptr<SetupFile> setup;
    FilterContext ctx;
    std::unique_ptr<FilterCatalogue> cat;
  };

  // Starts with every criterion open (any user, no day or date limits) and derives the flags after
  // the edit, since a criterion whose flag is not set is not tested. The queue tests skip this
  // helper and set their flag directly.
  static FilterRec_t Record(const std::function<void(FilterRec_t&)>& edit) {
    FilterRec_t r;
    r.SetUserId("*");
    r.SetDays(kFilterUnset, kFilterUnset);
    r.SetDates(kFilterUnset, kFilterUnset);
    edit(r);
    ComputeFilterFlags(&r);
    return r;
  }
  bool Passes(const KxDbRec_t& rec) { return filter_.ClientPasses(rec.bytes, 0); }

  // Declaration order matters: clock_ must exist before scoped_ installs it, and filter_ is
  // destroyed before the practice whose database it points to.
  FixedClock clock_{0};
  ScopedClock scoped_{clock_};
  std::unique_ptr<Practice> practice_;
  ActiveFilter filter_;
  std::vector<std::string> told_;
};

// The user id is left to the cursor, so a filter for JD passes a client without looking at its
// user. What still fails is a mode other than 0 or a null record.
TEST_F(ActiveFilterTest, UserCriterionAloneLeavesEveryClientToTheCursor) {
  ActiveFilter bare;  // no database at all: nothing is read
  bare.ActivateFilter(Record([](FilterRec_t& r) { r.SetUserId("JD"); }));
  KxDbRec_t rec;
  rec.SetClient(5);
  EXPECT_TRUE(bare.ClientPasses(rec.bytes, 0));
  EXPECT_FALSE(bare.ClientPasses(rec.bytes, -1));
  EXPECT_FALSE(bare.ClientPasses(nullptr, 0));
  std::string id;
  EXPECT_TRUE(bare.FilterUserId(&id));
  // The id comes back padded with spaces to 4 characters, while the comparison accepts the
  // unpadded "jd" in lower case.
  EXPECT_EQ(id, "JD  ");
  EXPECT_TRUE(bare.MatchesFilterUser("jd"));
  EXPECT_FALSE(bare.MatchesFilterUser("JE"));
  bare.ActivateFilter(Record([](FilterRec_t& r) { r.SetUserId("J*"); }));
  EXPECT_TRUE(bare.MatchesFilterUser("JOE"));
  bare.ActivateFilter(Record([](FilterRec_t&) {}));
  // The user "*" switches the criterion off. The string must then be emptied, not left holding "JD
  // " from the earlier call.
  EXPECT_FALSE(bare.FilterUserId(&id));
  EXPECT_EQ(id, "");
  EXPECT_TRUE(bare.MatchesFilterUser("ANY"));
}

TEST_F(ActiveFilterTest, DaysSinceTheLastChangeIncludeBothBounds) {
  const uint32_t now = Noon(15, 6, kYear);
  struct Case {
    uint32_t activity;
    bool today, oneToTen;
  };
  // One hour before noon is still day 0, and tomorrow fails both ranges. The last activity, 5 days
  // ago plus 2209100000, must still count as lying between 1 and 10 days back.
  const Case cases[] = {
      {now - 3600, true, false},          {now - kDay, false, true},
      {now - 10 * kDay, false, true},     {now - 11 * kDay, false, false},
      {now + kDay, false, false},         {now - 5 * kDay + 2209100000u, false, true},
  };
  std::vector<KxDbRec_t> recs;
  for (size_t i = 0; i < std::size(cases); ++i)
    recs.push_back(AddClient(int32_t(i + 1), [&](SumRec_t& s) { s.SetActivity(cases[i].activity); }));
  // Without a summary record there is no activity time to count from, so the client fails.
  KxDbRec_t none = AddClient(99, nullptr);

  filter_.ActivateFilter(Record([](FilterRec_t& r) { r.SetDays(0, 0); }));
  for (size_t i = 0; i < recs.size(); ++i) EXPECT_EQ(Passes(recs[i]), cases[i].today) << i;
  EXPECT_FALSE(Passes(none));
  // Both ends belong to the range: 1 and 10 days pass, 0 and 11 fail.
  filter_.ActivateFilter(Record([](FilterRec_t& r) { r.SetDays(10, 1); }));
  for (size_t i = 0; i < recs.size(); ++i) EXPECT_EQ(Passes(recs[i]), cases[i].oneToTen) << i;
}

TEST_F(ActiveFilterTest, DateRangeOfTheReferenceDate) {
  struct Case {
    int plan;
    // Packed as year, month, day: 20240331 is 31 March 2024. The value 315 is 15 March with year
    // 0, which plans 2 and 4 complete to 15 March 2024 and so inside the range; 0 has no day or
    // month and fails.
    int32_t date;
    int32_t from, to;
    bool passes;
  };
  const int32_t jan1 = DayNumber(1, 1, 2024), mar31 = DayNumber(31, 3, 2024);
  const int32_t a1867 = DayNumber(1, 1, 1867), b1867 = DayNumber(31, 3, 1867);
  const Case cases[] = {
      {1, 20231231, jan1, mar31, false}, {1, 20240101, jan1, mar31, true},
      {1, 20240331, jan1, mar31, true},  {1, 20240401, jan1, mar31, false},
      // Both bounds in 1867: day and month of any year.
      {1, 19800215, a1867, b1867, true}, {1, 20250331, a1867, b1867, true},
      {1, 19800401, a1867, b1867, false},
      // No year: T2 and T5013 take the year of the lower bound, T1 fails.
      {2, 315, jan1, mar31, true},       {4, 315, jan1, mar31, true},
      {1, 315, jan1, mar31, false},      {2, 0, jan1, mar31, false},
  };
  for (const Case& c : cases) {
    // A fresh practice for each case sets the plan and lets client 7 be added again.
    Use(c.plan);
    KxDbRec_t rec = AddClient(7, [&](SumRec_t& s) { s.SetDate(c.date); });
    // The later bound is given first here, while the trust test gives the earlier one first. Both
    // must describe the same range.
    filter_.ActivateFilter(Record([&](FilterRec_t& r) { r.SetDates(c.to, c.from); }));
    EXPECT_EQ(Passes(rec), c.passes) << c.plan << " " << c.date;
  }
}

TEST_F(ActiveFilterTest, TrustsTakeTheReferenceDateFromTheFamilyFile) {
  Use(3);
  struct Case {
    std::string value;
    bool passes;
  };
  // The value must read day-month-year with dashes and a four-digit year; a stray 0xFB byte inside
  // it is ignored. The literal is split after \xFB because a hex escape would otherwise swallow
  // the digits 02 that follow.
  const Case cases[] = {
      {"15-02-2024", true},         {"15-\xFB" "02-2024", true},  {"15-04-2024", false},
      {"15/02/2024", false},        {"15-02-202", false},         {"", false},
  };
  int32_t client = 1;
  filter_.ActivateFilter(Record([](FilterRec_t& r) {
    r.SetDates(DayNumber(1, 1, 2024), DayNumber(31, 3, 2024));
  }));
  for (const Case& c : cases) {
    KxDbRec_t rec = AddClient(client++, nullptr);  // no summary: the trust date is enough
    // Entry 30039 comes first so that the search has to step over another entry to reach the date
    // in 30040.
    Records(rec, Perm('1', '0', 0, Entries({{30039, "x"}, {30040, c.value}})));
    EXPECT_EQ(Passes(rec), c.passes) << c.value;
  }
  KxDbRec_t noFamily = AddClient(50, nullptr);
  EXPECT_FALSE(Passes(noFamily));
}

// The "accepted" item takes the returns filed online that await their notice as well.
TEST_F(ActiveFilterTest, TheAcceptedItemTakesOnlineReturnsAwaitingTheirNotice) {
  // The returned lambda copies the initializer_list but not the numbers behind it, which live only
  // to the end of the full expression. It therefore has to be passed straight to AddClient, which
  // calls it at once, and not kept in a variable.
  auto filed = [](std::initializer_list<int> bits) {
    return [bits](SumRec_t& s) {
      uint32_t w = 0;
      for (int n : bits) SetStatusBit(&w, n);
      s.SetStatus(w);
    };
  };
  KxDbRec_t efiled = AddClient(1, filed({kStBitCalculated, kStBitFedEfiled}));
  KxDbRec_t online =
      AddClient(2, filed({kStBitCalculated, kStBitFedEfiled, kStBitFedEfiledOnline}));
  KxDbRec_t calc = AddClient(3, filed({kStBitCalculated}));
  filter_.ActivateFilter(Record([](FilterRec_t& r) {
    r.SetStatusItem(0, 15);
    r.SetStatusMode(1);
  }));
  EXPECT_TRUE(Passes(efiled));
  EXPECT_TRUE(Passes(online));
  EXPECT_FALSE(Passes(calc));
}

TEST_F(ActiveFilterTest, StatusItemsAndModes) {
  auto calculated = [](SumRec_t& s) {
    uint32_t bits = 0;
    SetStatusBit(&bits, kStBitCalculated);
    s.SetStatus(bits);
  };
  auto quebecSent = [](SumRec_t& s) {  // calculated; the Quebec return transmitted
    uint32_t bits = 0;
    SetStatusBit(&bits, kStBitCalculated);
    SetStatusBit(&bits, kStBitT1Quebec);
    SetStatusBit(&bits, kStBitProvEfileSent);
    s.SetStatus(bits);
    s.SetFlagFields(false, 1, false, 1);
  };
  // A Quebec client with no status bits, so its code is 0. It separates the modes that look at the
  // province from those that look at the status.
  auto quebecOnly = [](SumRec_t& s) { s.SetFlagFields(false, 1, false, 1); };
  KxDbRec_t calc = AddClient(1, calculated);
  KxDbRec_t qc = AddClient(2, quebecSent);
  KxDbRec_t fresh = AddClient(3, [](SumRec_t&) {});
  KxDbRec_t qcFresh = AddClient(4, quebecOnly);
  KxDbRec_t none = AddClient(5, nullptr);

  struct Case {
    std::vector<int> items;
    int mode;
    bool calc, qc, fresh, qcFresh;
  };
  // Items are alternatives, and the mode says which return is compared. For the client whose
  // Quebec return was sent, item 27 passes in mode 0 but fails in mode 3, where both returns must
  // be "calculated". With no valid item the mode alone decides, by whether the client is a Quebec
  // one.
  const Case cases[] = {
      {{27}, 0, true, true, false, false},      // calculated (code 5)
      {{1}, 0, false, false, true, true},       // not started (code 0)
      {{13}, 0, false, true, false, false},     // transmitted: the Quebec mark "!"
      {{13}, 1, false, false, false, false},    // federal only: nobody is transmitted
      {{13}, 4, false, true, false, false},     // Quebec only
      {{27}, 3, true, false, false, false},     // both: the Quebec return is not "calculated"
      {{16, 200}, 0, true, true, true, true},   // no valid item, mode 0: everybody
      {{}, 4, false, true, false, true},        // no item, mode 4: Quebec clients only
      {{}, 1, true, false, true, false},        // no item, mode 1: all but Quebec clients
      {{2, 27}, 9, false, false, false, false}, // an unknown mode passes on no item
  };
  for (const Case& c : cases) {
    filter_.ActivateFilter(Record([&](FilterRec_t& r) {
      for (size_t i = 0; i < c.items.size(); ++i) r.SetStatusItem(int(i), c.items[i]);
      r.SetStatusMode(c.mode);
    }));
    std::string what = "items";
    for (int i : c.items) what += " " + std::to_string(i);
    what += " mode " + std::to_string(c.mode);
    EXPECT_EQ(Passes(calc), c.calc) << what;
    EXPECT_EQ(Passes(qc), c.qc) << what;
    EXPECT_EQ(Passes(fresh), c.fresh) << what;
    EXPECT_EQ(Passes(qcFresh), c.qcFresh) << what;
    // A client without a summary fails even where everybody else passes, as with items 16 and 200
    // in mode 0: the criterion is on, and there is no record to test.
    EXPECT_FALSE(Passes(none)) << what;
  }

  // The status switch: tested even without a status criterion, and code 0 never passes.
  filter_.SetStatusSwitch(true);
  // The switch is set before this activation and must survive it. The record itself has no
  // criterion, so the failures below come from the switch alone.
  filter_.ActivateFilter(Record([](FilterRec_t&) {}));
  EXPECT_TRUE(Passes(calc));
  EXPECT_FALSE(Passes(fresh));
  EXPECT_FALSE(Passes(none));
}

TEST_F(ActiveFilterTest, KeywordConditions) {
  Use(1);
  // 13270 (e-mail) lives in the permanent record's entries, 14999 in the data record,
  // 706 (deceased) is a fixed byte.
  KxDbRec_t mail = AddClient(1, nullptr);
  Records(mail, Perm('1', '0', 0, Entries({{13270, "a@b.ca"}})));
  KxDbRec_t billed = AddClient(2, nullptr);
  // The 701 entry stands before 14999, so the search has to pass it to find the text "12 kinds".
  Records(billed, Perm('2', '1', 0, ""), Data(Entries({{701, "x"}, {14999, "12 kinds"}})));
  KxDbRec_t bare = AddClient(3, nullptr);
  Records(bare, Perm('1', '0', 0, ""));
  KxDbRec_t noFamily = AddClient(4, nullptr);

  struct Case {
    const char* what;
    // A negative id asks for the opposite. Value 0 accepts any content; another value is compared
    // with the number the text starts with, so "12 kinds" matches 12 and not 13.
    std::vector<std::pair<int, int>> conditions;  // id, value
    bool mail, billed, bare;
  };
  // Ordinary keywords are alternatives, but a language condition must hold as well. In "not
  // French, e-mail" the bare client is not French yet fails for lack of an e-mail; were the two
  // alternatives, it would pass.
  const Case cases[] = {
      {"has e-mail", {{13270, 0}}, true, false, false},
      {"no e-mail", {{-13270, 0}}, false, true, true},
      {"either", {{13270, 0}, {14999, 0}}, true, true, false},
      {"value 12", {{14999, 12}}, false, true, false},
      {"value 13", {{14999, 13}}, false, false, false},
      {"deceased", {{706, 0}}, false, true, false},
      {"not deceased", {{-706, 0}}, true, false, true},
      {"English", {{1, 0}}, true, false, true},
      {"French and billed", {{2, 0}, {14999, 0}}, false, true, false},
      {"not French, e-mail", {{-2, 0}, {13270, 0}}, true, false, false},
      {"kind-1 keyword everybody has", {{701, 0}}, true, true, true},
      {"unknown keyword", {{31999, 0}}, false, false, false},
      {"unknown keyword negated", {{-31999, 0}}, true, true, true},
  };
  for (const Case& c : cases) {
    filter_.ActivateFilter(Record([&](FilterRec_t& r) {
      for (size_t i = 0; i < c.conditions.size(); ++i)
        r.SetKeyword(int(i), c.conditions[i].first, c.conditions[i].second);
    }));
    EXPECT_EQ(Passes(mail), c.mail) << c.what;
    EXPECT_EQ(Passes(billed), c.billed) << c.what;
    EXPECT_EQ(Passes(bare), c.bare) << c.what;
    // Without a family file a client fails even the negated conditions. A missing file is not read
    // as a missing keyword.
    EXPECT_FALSE(Passes(noFamily)) << c.what;
  }
}

TEST_F(ActiveFilterTest, KeywordsOfOtherReturnTypesAlsoSearchTheDataRecord) {
  Use(2);
  // 103 on T2 is a flag bit of the permanent record; 13270 found in the data record.
  KxDbRec_t flagged = AddClient(1, nullptr);
  Records(flagged, Perm('1', '0', 2, ""));
  KxDbRec_t inData = AddClient(2, nullptr);
  Records(inData, Perm('1', '0', 0, ""), Data(Entries({{13270, "x@y.ca"}})));
  // Each keyword must find only its own client, which shows that the flag bit and the data entry
  // are looked up in different places.
  filter_.ActivateFilter(Record([](FilterRec_t& r) { r.SetKeyword(0, 103, 0); }));
  EXPECT_TRUE(Passes(flagged));
  EXPECT_FALSE(Passes(inData));
  filter_.ActivateFilter(Record([](FilterRec_t& r) { r.SetKeyword(0, 13270, 0); }));
  EXPECT_FALSE(Passes(flagged));
  EXPECT_TRUE(Passes(inData));
}

TEST_F(ActiveFilterTest, QueueEntries) {
  auto with = [](uint32_t bits, uint32_t adjust, uint16_t inputs, const char* message) {
    // Captures by value because the lambda is kept in the case table and runs later. The message
    // is copied as a pointer only, which holds for the string literals used here.
    return [=](SumRec_t& s) {
      s.SetStatus(bits);
      s.SetAdjust(adjust);
      s.SetInputs(inputs);
      s.Set(SumRec_t::kEfileMessage, message);
    };
  };
  auto bits = [](std::initializer_list<int> ns) {
    uint32_t w = 0;
    for (int n : ns) SetStatusBit(&w, n);
    return w;
  };
  struct Case {
    const char* what;
    std::function<void(SumRec_t&)> sum;
    bool print, efile;
  };
  // A status word of 0 keeps a client out of both queues. For e-filing, bit 11 cancels the federal
  // code and bit 31 the provincial one. Inputs 0x0200 queue the return while 0x0600, with 6 in the
  // same digit, do not. Bits 11 and 24 together queue it again, unless bit 21 is set too.
  const Case cases[] = {
      {"no summary", nullptr, false, false},
      {"queued for printing", with(bits({3}), 1, 0, ""), true, false},
      {"queue word but no status", with(0, 1, 0x0200, ""), false, false},
      {"federal code marked", with(bits({3}), 0, 0x0200, ""), false, true},
      {"federal marked but accepted", with(bits({3, 11}), 0, 0x0200, ""), false, false},
      {"provincial code rejected", with(bits({3}), 0, 0x0004, ""), false, true},
      {"provincial code, provincial accepted", with(bits({3, 31}), 0, 0x0004, ""), false, false},
      {"request in the message", with(bits({3}), 0, 0, "T1:REQ 12"), false, true},
      {"accepted and changed", with(bits({11, 24}), 0, 0, ""), false, true},
      {"accepted, changed, amended", with(bits({11, 21, 24}), 0, 0, ""), false, false},
      {"accepted code 6", with(bits({3}), 0, 0x0600, ""), false, false},
  };
  int32_t client = 1;
  for (const Case& c : cases) {
    KxDbRec_t rec = AddClient(client++, c.sum);
    // Each client is tested against both queues in turn, so a case also shows that one queue's
    // marks don't put it in the other.
    FilterRec_t print;
    print.SetFlags(kFltPrintQueue);
    filter_.ActivateFilter(print);
    EXPECT_EQ(Passes(rec), c.print) << c.what;
    FilterRec_t efile;
    efile.SetFlags(kFltEfileQueue);
    filter_.ActivateFilter(efile);
    EXPECT_EQ(Passes(rec), c.efile) << c.what;
  }
}

TEST_F(ActiveFilterTest, T2FurtherJurisdictionsCountForTheEfileQueue) {
  Use(2);
  KxDbRec_t third = AddClient(1, [](SumRec_t& s) {
    s.SetStatus(1u << 3);
    s.SetInputs(0x0200);  // code C marked
  });
  // Same status as the other client but no code marked, which shows that the status alone does not
  // queue a return.
  KxDbRec_t none = AddClient(2, [](SumRec_t& s) { s.SetStatus(1u << 3); });
  FilterRec_t efile;
  efile.SetFlags(kFltEfileQueue);
  filter_.ActivateFilter(efile);
  EXPECT_TRUE(Passes(third));
  EXPECT_FALSE(Passes(none));
}

TEST_F(ActiveFilterTest, ExpressionReadsThePagesOncePerClient) {
  Use(1);
  // std::to_string writes six decimals, so 0.0001 is stored as "0.000100" and stays different from
  // 0. A value below 0.0000005 would be stored as zero.
  auto pages = [](double a42, double sc9, double s03) {
    ClientPages p;
    p.pages.push_back({"A42", 0, {{2044, std::to_string(a42)}}});
    p.pages.push_back({"SC9", 0, {{12, std::to_string(sc9)}, {112, "0"}}});
    p.pages.push_back({"S03", 0, {{360, std::to_string(s03)}}});
    return p;
  };
  KxDbRec_t tiny = AddClient(1, nullptr);
  ASSERT_TRUE(StoreClientPages(P().Db(), 1, kYear, 1, 1, pages(0.0001, 0, 0)));
  KxDbRec_t both = AddClient(2, nullptr);
  ASSERT_TRUE(StoreClientPages(P().Db(), 1, kYear, 2, 2, pages(0, 5, 7)));
  KxDbRec_t zero = AddClient(3, nullptr);
  ASSERT_TRUE(StoreClientPages(P().Db(), 1, kYear, 3, 3, pages(0, 5, 0)));
  // This client has no stored pages. Its references count as 0, so it fails the expressions
  // without a message.
  KxDbRec_t nothing = AddClient(4, nullptr);

  FilterRec_t value = Record([](FilterRec_t& r) { r.SetExpression("%A42:2044"); });
  ASSERT_TRUE(filter_.ActivateFilter(value));
  EXPECT_TRUE(Passes(tiny));  // any value other than 0
  EXPECT_FALSE(Passes(both));
  EXPECT_FALSE(Passes(nothing));

  // Both halves must hold. The second client has 5 in SC9:12 and 7 in S03:360 and passes; the
  // third has the 5 but 0 in both fields of the right half; the first has only A42:2044 and fails
  // on the left.
  FilterRec_t three = Record([](FilterRec_t& r) {
    r.SetExpression(
        "((%SC9:12 > 0) %OR (%sc9:12 > 1) %OR (%SC9:112 > 0)) %AND ((%S03:360 > 0) %OR "
        "(%A42:2044 > 0))");
  });
  ASSERT_TRUE(filter_.ActivateFilter(three));
  // Five references are written, but %SC9:12 and %sc9:12 are the same field, which leaves 4.
  EXPECT_EQ(filter_.References().size(), 4);  // page codes compared ignoring case
  EXPECT_FALSE(Passes(tiny));
  EXPECT_TRUE(Passes(both));
  EXPECT_FALSE(Passes(zero));
  EXPECT_FALSE(Passes(nothing));
  // The ids are those of the client tested last, even though it failed.
  EXPECT_EQ(filter_.ClientId(), 4);
  EXPECT_TRUE(told_.empty());
}

TEST_F(ActiveFilterTest, ExpressionRefusedAtActivationIsToldAndSwitchedOff) {
  KxDbRec_t rec = AddClient(1, nullptr);
  struct Case {
    const char* text;
    int error;
  };
  // The first text lacks a closing parenthesis. The second is well formed but fails the trial run,
  // where the reference is 0 and 10 is divided by it. The third is refused for field number 0.
  const Case cases[] = {{"(%A42:2044 > 0", 2}, {"10 / %A42:2044", 7}, {"%SC9:0", 4}};
  for (const Case& c : cases) {
    told_.clear();
    FilterRec_t r = Record([&](FilterRec_t& f) { f.SetExpression(c.text); });
    EXPECT_FALSE(filter_.ActivateFilter(r)) << c.text;
    ASSERT_EQ(told_.size(), 1u) << c.text;
    EXPECT_NE(told_[0].find("error " + std::to_string(c.error)), std::string::npos) << told_[0];
    EXPECT_FALSE(filter_.Record().Has(kFltExpression));
    // The client has no pages, yet it passes, because the expression was switched off in the
    // active copy.
    EXPECT_TRUE(Passes(rec));  // nothing else is asked
  }
}

// Damaged entries of the setup block activate safely and the user is told which one it is.
TEST_F(ActiveFilterTest, DamagedStoredEntryIsToldAndAppliedSafely) {
  StoredCatalogue stored;
  ASSERT_TRUE(stored.cat);
  FilterCatalogue& cat = *stored.cat;
  // Three defects in one entry: a status item out of range, a keyword the list doesn't know and an
  // unclosed expression. They must produce a single message.
  FilterRec_t r = Record([](FilterRec_t& f) {
    f.SetName("Broken");
    f.SetStatusItem(0, 200);
    f.SetKeyword(0, -31999, 0);
    f.SetExpression("(1 +");
  });
  ASSERT_TRUE(cat.SaveFilter(8, r));

  // The client gets both a summary and a permanent record, because the status and keyword criteria
  // stay on and would fail it for a missing record.
  KxDbRec_t rec = AddClient(1, [](SumRec_t&) {});
  Records(rec, Perm('1', '0', 0, ""));
  // Returns true although the expression is switched off: here false means only that the entry did
  // not load, as with entry 12 below.
  ASSERT_TRUE(filter_.ActivateEntry(cat, 8));
  ASSERT_EQ(told_.size(), 1u);
  // rfind with start position 0 can match only at the beginning, so a result of 0 means the
  // message starts with this text.
  EXPECT_EQ(told_[0].rfind("Filter 8 (Broken) is damaged:", 0), 0u) << told_[0];
  EXPECT_FALSE(filter_.Record().Has(kFltExpression));
  EXPECT_TRUE(Passes(rec));  // no valid status item and an unknown negated keyword

  told_.clear();
  ASSERT_TRUE(filter_.ActivateEntry(cat, 3));  // never saved: no message
  EXPECT_TRUE(told_.empty());
  EXPECT_FALSE(filter_.ActivateEntry(cat, 12));
}

// The cursors skip every client that fails the active filter.
TEST_F(ActiveFilterTest, CursorsSkipClientsThatFail) {
  Use(1);
  // Clients 1 to 4 share family file 1 and the others have their own, so the cursor must skip
  // failing clients both within a family and between families. Only 3 and 6 are queued for
  // printing.
  for (int32_t c = 1; c <= 8; ++c)
    AddClient(c, [c](SumRec_t& s) { s.SetAdjust(c % 3 == 0 ? 1 : 0); s.SetStatus(8); },
              c <= 4 ? 1 : c);
  FilterRec_t print;
  print.SetFlags(kFltPrintQueue);
  filter_.ActivateFilter(print);
  CDbTrav cursor(P().File(), 0, 1, 0, "ADM", "", true, "", true, &filter_);
  EXPECT_EQ(testing::Walk(cursor), (V{3, 6}));
  EXPECT_EQ(testing::Walk(cursor, false), (V{6, 3}));

  // The cursor keeps a pointer to the filter, so a new activation applies to its next walk. No
  // client has an activity time of today, so the walk is empty.
  filter_.ActivateFilter(Record([](FilterRec_t& r) { r.SetDays(0, 0); }));
  EXPECT_EQ(testing::Walk(cursor), V{});
}

// The list window's status switch holds for every catalogue entry, "no filter" included: the
// cursors always hold the active filter, so a switch set while entry 0 is active is applied
// and kept for the entry chosen next.
TEST_F(ActiveFilterTest, StatusSwitchHoldsForEveryCatalogueEntry) {
  StoredCatalogue stored;
  ASSERT_TRUE(stored.cat);
  FilterCatalogue& cat = *stored.cat;
  CatalogueFilters filters(cat, filter_);
  // The first AddClient creates the practice and gives the filter its database, so it has to come
  // before the activation and the cursor below.
  AddClient(1, [](SumRec_t& s) { s.SetStatus(8); });
  AddClient(2, [](SumRec_t&) {});  // nothing done yet: status code 0
  AddClient(3, [](SumRec_t& s) { s.SetStatus(8); });
  ASSERT_TRUE(filters.Activate(kFilterNone, nullptr));
  CDbTrav cursor(P().File(), 0, 1, 0, "ADM", "", true, "", true, filters.Active());
  EXPECT_EQ(testing::Walk(cursor), (V{1, 2, 3}));
  // The flag reaches the filter through the cursor and takes effect without a new activation:
  // client 2, with status code 0, drops out.
  cursor.SetFilterFlag(true);
  EXPECT_EQ(testing::Walk(cursor), (V{1, 3}));
  ASSERT_TRUE(filters.Activate(kFilterOwnClients, nullptr));
  cursor.SetRecordFilter(filters.Active());
  EXPECT_EQ(testing::Walk(cursor), (V{1, 3}));
  // With the switch off client 2 returns, which shows that the own-clients entry did not exclude
  // it; only the switch did.
  cursor.SetFilterFlag(false);
  EXPECT_EQ(testing::Walk(cursor), (V{1, 2, 3}));
}

}  // namespace
}  // namespace kx::clist
