/*
 * Creates a whole invented practice in a folder: clients of four plans with their summaries,
 * permanent and data records, the computed pages of the T1 returns and the setup block.
 * CreateDemoPractice builds the database under a temporary name and renames it at the end.
 * Generator hands out clients one by one while they are stored, and afterwards derives their
 * records from what was stored; the clients must come first, because NextT1Family notes facts that
 * MakeRecords reads. Two random streams and a few counters are the state that passes from client
 * to client, so the order of calls decides what a seed gives.
 */
#include "host/demo_practice.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include "clist/model/province.h"
#include "host/check_digit.h"
#include "host/civil_date.h"
#include "host/demo_pages.h"
#include "host/family_records.h"
#include "host/province_code.h"
#include "suite/client_db.h"
#include "suite/client_records.h"
#include "suite/crash_point.h"
#include "suite/cp1252.h"
#include "suite/fam_file.h"
#include "suite/fold.h"
#include "suite/kx_db.h"
#include "suite/pages.h"
#include "suite/paths.h"
#include "suite/practice_setup.h"
#include "suite/setup_file.h"
#include "suite/status_words.h"
#include "suite/sum_file.h"

namespace kx::host {
namespace {

namespace fs = std::filesystem;

// ---- invented data -----------------------------------------------------------------------
// The lists are written in UTF-8 here and turned into Windows-1252 once.

using Words = std::vector<std::string>;

Words Cp1252List(std::initializer_list<const char*> utf8) {
  Words out;
  for (const char* w : utf8) out.push_back(Utf8ToCp1252(w));
  return out;
}

struct Pools {
  Words frSurnames = Cp1252List(
      {"Tremblay", "Gagnon", "Roy", "Côté", "Bouchard", "Gauthier", "Morin", "Lavoie", "Fortin",
       "Gagné", "Ouellet", "Pelletier", "Bélanger", "Lévesque", "Bergeron", "Leblanc",
       "Paquette", "Girard", "Simard", "Boucher", "Caron", "Beaulieu", "Cloutier", "Dubé",
       "Poirier", "Fournier", "Lapointe", "Leclerc", "Lefebvre", "Thériault", "Bérubé",
       "Hébert", "Désilets", "Ménard", "Séguin", "Brisson", "Charbonneau", "Lachance", "Légaré",
       "Nadeau", "D'Amours", "St-Pierre"});
  Words enSurnames = Cp1252List(
      {"Smith", "Brown", "Martin", "Wilson", "MacDonald", "Taylor", "Campbell", "Anderson",
       "Johnson", "Thompson", "White", "Williams", "Jones", "Miller", "O'Brien", "MacLeod",
       "Fraser", "Murphy", "Kelly", "Stewart", "Robertson", "Scott", "Young", "Clarke",
       "McKenzie", "Chan", "Singh", "Nguyen", "Patel", "Wong", "Li", "Kowalski"});
  Words frFemale = Cp1252List(
      {"Amélie", "Chloé", "Léa", "Noémie", "Zoé", "Émilie", "Hélène", "Geneviève", "Marie-Ève",
       "Josée", "Mélanie", "Véronique", "Gaëlle", "Andrée", "Céline", "Francine", "Sophie",
       "Isabelle", "Nathalie", "Maude", "Béatrice", "Élodie"});
  Words frMale = Cp1252List(
      {"François", "Jérôme", "Émile", "Joël", "Benoît", "René", "André", "Stéphane",
       "Jean-François", "Frédéric", "Sébastien", "Hugo", "Mathieu", "Luc", "Gaétan", "Réjean",
       "Michel", "Olivier", "Éric", "Raphaël", "Loïc", "Noël"});
  Words enFemale = Cp1252List({"Emily", "Olivia", "Sarah", "Jessica", "Emma", "Hannah",
                               "Megan", "Chloe", "Karen", "Linda", "Susan", "Margaret",
                               "Jennifer", "Rachel", "Zoë", "Renée", "Abigail", "Grace"});
  Words enMale = Cp1252List({"James", "Liam", "Noah", "William", "Michael", "David", "Robert",
                             "Ethan", "Owen", "Daniel", "Matthew", "Ryan", "Brian", "Kevin",
                             "Connor", "Patrick", "Thomas", "André"});
  Words frStreets = Cp1252List(
      {"rue Principale", "boul. Saint-Laurent", "rue de l'Église", "av. des Érables",
       "chemin du Lac", "rue Sainte-Catherine", "rue Notre-Dame", "boul. René-Lévesque",
       "rue des Pins", "rang Saint-Joseph", "montée du Moulin", "rue Champlain"});
  Words enStreets = Cp1252List({"Main Street", "Maple Avenue", "King Street West",
                                "Queen Street", "Elm Drive", "Lakeshore Road", "Church Street",
                                "Victoria Road", "Birch Crescent", "Water Street",
                                "Prince Albert Rd", "Oak Ridge Way"});
  Words frCompanies = Cp1252List(
      {"Les Entreprises {S} inc.", "Construction {S} ltée", "Boulangerie {S} inc.",
       "Plomberie {S} et Fils inc.", "Transport {S} ltée", "Gestion {G} {S} inc.",
       "{S} Électrique inc.", "Clinique dentaire {S} inc.", "Érablière {S} enr.",
       "Services comptables {S} inc."});
  Words enCompanies = Cp1252List(
      {"{S} Construction Ltd.", "{S} & Sons Plumbing Inc.", "{S} Consulting Inc.",
       "Northern {S} Holdings Ltd.", "{S} Auto Repair Ltd.", "{G} {S} Professional Corp.",
       "Maple Leaf {S} Bakery Inc.", "{S} Landscaping Ltd.", "Café {S} Inc."});
  Words frTrusts = Cp1252List({"Fiducie familiale {S}", "Fiducie testamentaire {G} {S}"});
  Words enTrusts = Cp1252List({"{S} Family Trust", "{G} {S} Spousal Trust"});
  Words frEstates = Cp1252List({"Succession {G} {S}", "Succession de feu {G} {S}"});
  Words enEstates = Cp1252List({"Estate of {G} {S}", "Estate of the late {G} {S}"});
  Words frPartnerships = Cp1252List(
      {"Société en nom collectif {S} et {T}", "{S} {T} S.E.N.C.R.L.", "Investissements {S} S.E.C.",
       "Ferme {S} et {T} S.E.N.C."});
  Words enPartnerships = Cp1252List({"{S}, {T} & Associates LLP", "{S} Real Estate LP",
                                     "{S} and {T} Partners", "{S} {T} Dental Group"});
};

// Built at the first call, then shared; a local static is initialised once even with several
// threads. Generator keeps a reference to it, which stays valid until the program ends.
const Pools& ThePools() {
  static const Pools pools;
  return pools;
}

struct ProvinceInfo {
  const char* letters;
  int weight;            // per thousand Canadians
  const char* postal;    // first letters of its postal codes
  const char* areaCodes; // area codes separated by blanks
  char sinDigit;         // first digit of social insurance numbers issued there
  int frenchPercent;     // share of French-speaking clients
  std::initializer_list<const char*> cities;  // UTF-8
};

// The order matters to Generator, whose cities_ list is indexed by position in this table. The
// weights are totalled at run time, so they need not add up to 1000 after an edit. Area codes must
// stay three digits with one blank between them, because NewAddress cuts them out by position.
const ProvinceInfo kProvinces[] = {
    {"ON", 385, "KLMNP", "416 647 613 905 519 705 807", '4', 4,
     {"Toronto", "Ottawa", "Mississauga", "Hamilton", "London", "Kingston", "Sudbury",
      "Thunder Bay", "Windsor", "Kitchener", "Hearst"}},
    {"QC", 225, "GHJ", "514 438 418 450 819 581", '2', 80,
     {"Montréal", "Québec", "Laval", "Gatineau", "Longueuil", "Sherbrooke", "Trois-Rivières",
      "Lévis", "Saguenay", "Rimouski", "Saint-Jérôme", "Drummondville", "Sept-Îles"}},
    {"BC", 135, "V", "604 250 778", '7', 2,
     {"Vancouver", "Victoria", "Surrey", "Burnaby", "Kelowna", "Kamloops", "Nanaimo"}},
    {"AB", 115, "T", "403 780 587", '6', 2,
     {"Calgary", "Edmonton", "Red Deer", "Lethbridge", "Saint-Albert"}},
    {"MB", 37, "R", "204", '6', 5, {"Winnipeg", "Brandon", "Steinbach", "Saint-Boniface"}},
    {"SK", 31, "S", "306", '6', 2, {"Regina", "Saskatoon", "Prince Albert", "Moose Jaw"}},
    {"NS", 27, "B", "902 782", '1', 4, {"Halifax", "Dartmouth", "Sydney", "Truro", "Chéticamp"}},
    {"NB", 21, "E", "506", '1', 33,
     {"Moncton", "Saint John", "Fredericton", "Dieppe", "Edmundston", "Caraquet"}},
    {"NL", 14, "A", "709", '1', 1, {"St. John's", "Mount Pearl", "Corner Brook", "Gander"}},
    {"PE", 4, "C", "902", '1', 3, {"Charlottetown", "Summerside"}},
    {"YT", 2, "Y", "867", '7', 4, {"Whitehorse", "Dawson"}},
    {"NT", 2, "X", "867", '6', 3, {"Yellowknife", "Inuvik"}},
    {"NU", 2, "X", "867", '6', 2, {"Iqaluit", "Rankin Inlet"}},
};

// The preparers of the practice and how many of the clients each one has (per hundred).
struct Preparer {
  const char* id;
  int weight;
};
// The weights must add up to 100, as PickPreparer draws below 100; any shortfall would go to the
// first entry.
const Preparer kPreparers[] = {{"ADM", 10}, {"MB", 30}, {"JFL", 25}, {"SAM", 20}, {"PAT", 15}};

// A deterministic random source: the same seed gives the same practice on every machine.
class Rng {
 public:
  // The C++ standard fixes the output of mt19937_64 for a given seed. The library's distributions
  // are not used, since their results may differ between implementations; the helpers below take
  // plain remainders.
  explicit Rng(uint64_t seed) : gen_(seed) {}
  uint64_t Next() { return gen_(); }
  // The result is from 0 to n - 1. For n of zero or less it is 0 and no number is drawn, so the
  // stream does not advance.
  int Below(int n) { return n <= 0 ? 0 : int(gen_() % uint64_t(n)); }
  // Both ends are included: Between(1, 6) is 1 + Below(6). When hi is below lo the result is lo.
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  bool Percent(int p) { return Below(100) < p; }
  template <typename T>
  const T& Pick(const std::vector<T>& v) { return v[size_t(Below(int(v.size())))]; }

 private:
  std::mt19937_64 gen_;
};

std::string Pad4(std::string_view id) {
  std::string s(id);
  // Pads with blanks or cuts to exactly four bytes: "MB" becomes "MB" and two blanks.
  s.resize(4, ' ');
  return s;
}

// Lower-case ASCII letters of a Windows-1252 text, for e-mail addresses.
std::string AsciiLetters(std::string_view text) {
  std::string out;
  for (char c : text) {
    // The casts to unsigned char keep accented bytes from becoming negative, which std::isalpha
    // does not accept. A byte that FoldByte does not turn into a letter is dropped.
    unsigned char f = FoldByte(static_cast<unsigned char>(c));
    if (std::isalpha(f)) out.push_back(char(std::tolower(f)));
  }
  return out;
}

// "Given Surname".
std::string PersonName(const std::string& given, const std::string& surname) {
  std::string out;
  out.reserve(given.size() + 1 + surname.size());
  out.append(given).append(" ").append(surname);
  return out;
}

// A name pattern with {S}, {T} (surnames) and {G} (given name) filled in.
std::string Fill(std::string pattern, const std::string& s, const std::string& t,
                 const std::string& g) {
  for (auto [mark, value] : {std::pair{"{S}", &s}, std::pair{"{T}", &t}, std::pair{"{G}", &g}}) {
    // Repeats until the mark is gone, so a value must not hold the mark that it replaces, or the
    // loop would not end. With s "Roy" and g "Luc", "{G} {S} Spousal Trust" becomes "Luc Roy
    // Spousal Trust". The 3 is the length of a mark.
    for (size_t at; (at = pattern.find(mark)) != std::string::npos;)
      pattern.replace(at, 3, *value);
  }
  return pattern;
}

// Where a client lives.
struct Address {
  const ProvinceInfo* province = nullptr;
  std::string street, apartment, city, postal, phone, areaCode;
};

// The stage a return has reached this year.
enum class Stage {
  // The order is part of the logic: SetStatus compares these values as numbers to decide which
  // milestones a return has passed. A new stage must go where its progress belongs; kPaper and
  // kInactive stand at the end and are handled as exceptions there.
  kNotStarted, kCarriedForward, kStarted, kInProgress, kCalculated, kCalcErrors, kComplete,
  kReviewed, kPrinted, kMarked, kQueued, kSent, kRejected, kAccepted, kChangedAfterFiling,
  kAmended, kAssessed, kReassessed, kPaper, kInactive
};

struct StageWeight {
  Stage stage;
  int weight;
};
// PickStage totals the weights itself, so they are relative and need not make 100; here they make
// 101.
const StageWeight kStages[] = {
    {Stage::kNotStarted, 10}, {Stage::kCarriedForward, 5}, {Stage::kStarted, 8},
    {Stage::kInProgress, 14}, {Stage::kCalculated, 11},    {Stage::kCalcErrors, 3},
    {Stage::kComplete, 6},    {Stage::kReviewed, 5},       {Stage::kPrinted, 6},
    {Stage::kMarked, 3},      {Stage::kQueued, 4},         {Stage::kSent, 3},
    {Stage::kRejected, 2},    {Stage::kAccepted, 11},      {Stage::kChangedAfterFiling, 1},
    {Stage::kAmended, 1},     {Stage::kAssessed, 5},       {Stage::kReassessed, 1},
    {Stage::kPaper, 1},       {Stage::kInactive, 1}};

// What a T1 client's permanent record tells beyond its database and summary records, as one
// byte per client number: bit 3 female, bits 0-2 the marital status (keyword 701).
struct PersonFacts {
  bool female = false;
  int marital = 6;
  // A woman with marital status 2 packs to 8 | 2 = 10, and Unpack(10) gives both back. Three bits
  // hold a status up to 7.
  uint8_t Packed() const { return uint8_t((female ? 8 : 0) | (marital & 7)); }
  static PersonFacts Unpack(uint8_t b) { return {(b & 8) != 0, b & 7}; }
};

std::string PlanName(int plan) {
  return plan == kPlanT1 ? "T1" : plan == kPlanT2 ? "T2" : plan == kPlanT3 ? "T3" : "T5013";
}

// ---- the generator -------------------------------------------------------------------------

class Generator {
 public:
  Generator(uint64_t seed, int year)
      : rng_(seed), records_(seed ^ 0x9E3779B97F4A7C15ull), year_(year) {
    // SetStatus and Carry count back from this moment to date the activity of a return, so
    // activity dates do not depend on the day the practice is made.
    int64_t base = EpochSecondsOf(year + 1, 4, 30);  // the busy season of the year's returns
    seasonEnd_ = base;
    for (const ProvinceInfo& p : kProvinces) {
      // One list is added per province, in table order, so that position i here and in kProvinces
      // mean the same province.
      cities_.push_back({});
      for (const char* c : p.cities) cities_.back().push_back(Utf8ToCp1252(c));
      provinceWeightTotal_ += p.weight;
    }
    // These draws come before those of the first client. The offsets make the number series start
    // at different places for different seeds.
    for (int i = 0; i < 10; ++i) sinOffset_[i] = int32_t(rng_.Next() % 10000000);
    bnOffset_ = int32_t(rng_.Next() % 90000000);
    trustOffset_ = int32_t(rng_.Next() % 100000000);
  }

  // The next family (T1) or client (other plans) with its client numbers from `*number` on.
  void NextT1Family(int32_t* number, int64_t room, std::deque<CKxDb::NewClient>* out);
  void NextOther(int plan, int32_t* number, std::deque<CKxDb::NewClient>* out);

  // A client's permanent record from its database and best summary records, and for a return
  // calculated this year (`sumYear` is the summary's year) its client data record.
  void MakeRecords(int plan, const KxDbRec_t& rec, const SumRec_t& sum, int sumYear,
                   ClientRecord* perm, std::optional<ClientRecord>* data);

 private:
  const Pools& pools_ = ThePools();
  Rng rng_;
  // Draws of the family records only, so that a seed gives the same clients and summaries
  // with them as without them.
  Rng records_;
  // Grown and filled by NextT1Family, read by MakeRecords. Numbers skipped between families hold
  // 0.
  std::vector<uint8_t> t1Facts_;  // PersonFacts by client number
  int year_;
  int64_t seasonEnd_;
  std::vector<Words> cities_;
  int provinceWeightTotal_ = 0;
  // Indexed by the first digit of the number, so the series of one digit does not use up those of
  // another.
  int32_t sinOffset_[10];
  int32_t sinCount_[10] = {};
  int32_t bnOffset_, bnCount_ = 0, trustOffset_, trustCount_ = 0;

  const ProvinceInfo& PickProvince() {
    // Walks the weights until the draw falls inside one: a draw of 400 is past Ontario's 385,
    // leaving 15, which is below Quebec's 225. Ontario thus takes 0 to 384 and Quebec 385 to 609.
    // The draw is below the total, so the loop finds an entry.
    int r = rng_.Below(provinceWeightTotal_);
    for (const ProvinceInfo& p : kProvinces) {
      if (r < p.weight) return p;
      r -= p.weight;
    }
    return kProvinces[0];
  }
  std::string PickPreparer() {
    int r = rng_.Below(100);
    for (const Preparer& p : kPreparers) {
      if (r < p.weight) return Pad4(p.id);
      r -= p.weight;
    }
    return Pad4(kPreparers[0].id);
  }
  Stage PickStage() {
    int total = 0;
    for (const StageWeight& s : kStages) total += s.weight;
    int r = rng_.Below(total);
    for (const StageWeight& s : kStages) {
      if (r < s.weight) return s.stage;
      r -= s.weight;
    }
    return Stage::kNotStarted;
  }

  // Unique numbers that pass the check-digit test: a permutation of a counter for each
  // first digit (social insurance numbers) or for all (business numbers).
  int32_t NewSin(char firstDigit) {
    int d = firstDigit - '0';
    // 7919 shares no factor with 10000000, so the bodies of one first digit do not repeat until
    // ten million have been given out. With an offset of 0 they run 0, 7919, 15838 and so on. The
    // product is taken in 64 bits because it would pass the 32-bit range after about 271000
    // numbers.
    int32_t body = int32_t((int64_t(sinCount_[d]++) * 7919 + sinOffset_[d]) % 10000000);
    return WithCheckDigit(d * 10000000 + body);
  }
  int32_t NewBusinessNumber() {
    // The same scheme over 90000000 values. Adding 10000000 keeps the body at eight digits with a
    // first digit other than zero.
    int32_t body = 10000000 + int32_t((int64_t(bnCount_++) * 104729 + bnOffset_) % 90000000);
    return WithCheckDigit(body);
  }
  std::string NewTrustAccount() {
    // The multiplier ends in 3 and so shares no factor with 100000000, which keeps the accounts
    // distinct for that many trusts. No check digit is added here.
    int32_t n = int32_t((int64_t(trustCount_++) * 15485863 + trustOffset_) % 100000000);
    char buf[16];
    std::snprintf(buf, sizeof buf, "T%08d", n);
    return buf;
  }

  std::string Phone(const Address& a) {
    char buf[20];
    // Numbers from 555-0100 to 555-0199 are set aside for fictional use in North America, so an
    // invented client does not get a real person's number.
    std::snprintf(buf, sizeof buf, "(%s) 555-01%02d", a.areaCode.c_str(), rng_.Below(100));
    return buf;
  }
  // An address in a province; the street comes with the client's language.
  Address NewAddress() {
    Address a;
    a.province = &PickProvince();
    // The pointer must point into kProvinces itself, not to a copy, for this difference to be its
    // index in cities_.
    size_t pi = size_t(a.province - kProvinces);
    a.city = rng_.Pick(cities_[pi]);
    std::string codes = a.province->areaCodes;
    // A code and its blank take four characters and the last code has no blank, hence the + 1:
    // Ontario's 27 characters give 28 / 4 = 7 codes. A draw of 2 starts at character 8 and gives
    // 613.
    size_t count = (codes.size() + 1) / 4;
    a.areaCode = codes.substr(size_t(rng_.Below(int(count))) * 4, 3);
    if (rng_.Percent(15)) {
      static const char* kApts[] = {"1", "2", "3", "4", "101", "201", "305", "1204", "A", "B"};
      a.apartment = kApts[rng_.Below(10)];
    }
    // The 20 letters used in Canadian postal codes, which leave out D, F, I, O, Q and U. The draws
    // below use 20 as the count, so the two must change together.
    static const char kLetters[] = "ABCEGHJKLMNPRSTVWXYZ";
    std::string_view first = a.province->postal;
    char p[8];
    p[0] = first[size_t(rng_.Below(int(first.size())))];
    p[1] = char('0' + rng_.Below(10));
    p[2] = kLetters[rng_.Below(20)];
    p[3] = ' ';
    p[4] = char('0' + rng_.Below(10));
    p[5] = kLetters[rng_.Below(20)];
    p[6] = char('0' + rng_.Below(10));
    p[7] = 0;
    a.postal = p;
    a.phone = Phone(a);
    return a;
  }
  bool FrenchIn(const Address& a) { return rng_.Percent(a.province->frenchPercent); }
  std::string Street(bool french) {
    return std::to_string(rng_.Between(1, 9999)) + " " +
           rng_.Pick(french ? pools_.frStreets : pools_.enStreets);
  }
  // Quebec and Ontario have two first digits.
  char SinDigit(const ProvinceInfo& p) {
    // The digit '2' gives 2 or 3 and '4' gives 4 or 5; the other provinces keep their one digit
    // and draw nothing.
    if (p.sinDigit == '2' || p.sinDigit == '4') return char(p.sinDigit + rng_.Below(2));
    return p.sinDigit;
  }
  const std::string& Surname(bool french) {
    // The comparison serves both languages: with 85% odds the name comes from the client's own
    // language, otherwise from the other. For an English client, a failed draw equals french (both
    // false) and picks a French surname.
    return rng_.Pick(rng_.Percent(85) == french ? pools_.frSurnames : pools_.enSurnames);
  }
  const std::string& Given(bool french, bool female) {
    if (french) return rng_.Pick(female ? pools_.frFemale : pools_.frMale);
    return rng_.Pick(female ? pools_.enFemale : pools_.enMale);
  }
  int32_t RandomDate(int fromYear, int toYear) {
    int y = rng_.Between(fromYear, toYear), m = rng_.Between(1, 12);
    // Dates are numbers of the form yyyymmdd, such as 19850214. The day is drawn last because its
    // limit depends on the year and month.
    return y * 10000 + m * 100 + rng_.Between(1, DaysInMonth(y, m));
  }
  int32_t YearEnd(int monthEndPercent) {
    // Gives December 31 unless the draw falls within the percentage; then it is the last day of a
    // month from January to November, such as 20250630.
    if (!rng_.Percent(monthEndPercent)) return year_ * 10000 + 1231;
    int m = rng_.Between(1, 11);
    return year_ * 10000 + m * 100 + DaysInMonth(year_, m);
  }

  // The status words, e-file codes and queues of a return at a stage.
  void SetStatus(SumRec_t* s, int plan, Stage stage, bool provincial, int jurisdiction);
  // What both records of a client share.
  void Common(CKxDb::NewClient* c, int plan, int32_t client, int32_t fileId,
              const std::string& user, bool restricted, bool french, const Address& a);
  void Carry(CKxDb::NewClient* c, int plan, bool provincial, int jurisdiction);
  int MaritalStatus(int role, bool couple, int birth);
};

int Generator::MaritalStatus(int role, bool couple, int birth) {
  // Role 3, a child of the family, gets status 6 without a draw. The head and the spouse of a
  // couple get 1 or 2; the others depend on age. The draws come from records_, so a change here
  // leaves the clients drawn from rng_ as they were.
  if (role == 3) return 6;
  if (couple && role <= 2) return records_.Percent(75) ? 1 : 2;
  // The age counts calendar years only: someone born on 19901130 is 35 for 2025, and so falls in
  // the middle group.
  int age = year_ - birth / 10000;
  int r = records_.Below(100);
  if (age < 35) return r < 90 ? 6 : 5;
  if (age >= 70) return r < 55 ? 3 : r < 75 ? 4 : 6;
  return r < 40 ? 6 : r < 75 ? 4 : r < 90 ? 5 : 3;
}

void Generator::MakeRecords(int plan, const KxDbRec_t& rec, const SumRec_t& s, int sumYear,
                            ClientRecord* permOut, std::optional<ClientRecord>* dataOut) {
  *permOut = ClientRecord(ClientRecord::kPermanentType);
  // The caller reuses its objects from client to client, so the last client's data record must be
  // cleared before the early returns below.
  dataOut->reset();
  PermanentExtras extras;
  if (plan == kPlanT1) {
    const size_t at = size_t(rec.Client());
    // A client number past the end of the facts reads as 0, which unpacks to not female with
    // marital status 0.
    const PersonFacts facts = PersonFacts::Unpack(at < t1Facts_.size() ? t1Facts_[at] : 0);
    extras.marital = std::to_string(facts.marital);
    extras.sex = facts.female ? "F" : "M";
  } else if (plan == kPlanT2) {
    extras.signingRole = records_.Percent(60) ? "7" : "5";  // the contact signs
  }
  *permOut = MakePermanentRecord(plan, rec, s, extras);

  // The calculation of this year's return leaves the kind of return, and for T1 what the
  // client paid.
  if (sumYear != year_ || !GetStatusBit(s.Status(), kStBitCalculated)) return;
  ClientRecord& data = dataOut->emplace(ClientRecord::kDataType);
  data.SetLE32(ClientRecord::Data::kClient, uint32_t(rec.Client()));
  data.Add(14999, PlanName(plan));
  if (plan != kPlanT1) return;
  if (records_.Percent(8)) data.Add(12769, records_.Percent(50) ? "SENIOR" : "STUDENT");
  // A payment is noted for 70% of the returns that were printed or filed; a return still in
  // preparation has none.
  if ((GetStatusBit(s.Status(), kStBitPrinted) || GetStatusBit(s.Status(), kStBitFedEfiled)) &&
      records_.Percent(70)) {
    char amount[16];
    // A multiple of five from 30.00 to 200.00, as 6 * 5 = 30 and 40 * 5 = 200.
    std::snprintf(amount, sizeof amount, "%d.00", records_.Between(6, 40) * 5);
    static const char* kPayments[] = {"Interac", "Cheque", "Cash", "Credit card"};
    data.Add(15035, amount);
    data.Add(15037, kPayments[records_.Below(4)]);
  }
}

void Generator::SetStatus(SumRec_t* s, int plan, Stage stage, bool provincial,
                          int jurisdiction) {
  uint32_t bits = 0, second = 0, printQ = 0;
  int code = kEfNone;
  auto set = [&](std::initializer_list<int> ns) {
    for (int n : ns) SetStatusBit(&bits, n);
  };
  int order = int(stage);
  // True when the stage is at or past st in the order of the enum. An inactive return, though last
  // in that order, passes none of these tests. For kAccepted the tests below set started, in
  // progress, calculated, complete, reviewed, printed, sent and filed.
  auto atLeast = [&](Stage st) { return order >= int(st) && stage != Stage::kInactive; };
  if (stage == Stage::kCarriedForward) set({kStBitYearMismatch});
  if (atLeast(Stage::kStarted)) set({kStBitStarted});
  if (atLeast(Stage::kInProgress)) set({kStBitInProgress});
  if (atLeast(Stage::kCalculated)) set({kStBitCalculated});
  if (stage == Stage::kCalcErrors) set({kStBitCalcErrors});
  if (atLeast(Stage::kComplete) && stage != Stage::kCalcErrors) set({kStBitComplete});
  if (atLeast(Stage::kReviewed)) set({kStBitReviewed});
  if (atLeast(Stage::kPrinted)) set({kStBitPrinted});
  // The code is overwritten as the stage goes further, so the order of these blocks matters: an
  // accepted return goes through kEfMarked and kEfSent before it ends with kEfAccepted.
  if (atLeast(Stage::kMarked)) code = kEfMarked;
  if (stage == Stage::kQueued) set({kStBitFedEfileQueue});
  if (atLeast(Stage::kSent) && stage != Stage::kPaper) {
    set({kStBitFedEfileSent});
    code = kEfSent;
  }
  if (stage == Stage::kRejected) {
    set({kStBitFedEfileRejected});
    code = kEfRejected;
  }
  if (atLeast(Stage::kAccepted) && stage != Stage::kPaper) {
    set({kStBitFedEfiled});
    code = kEfAccepted;
  }
  if (stage == Stage::kChangedAfterFiling || stage == Stage::kAmended)
    set({kStBitFedChangedAfterFiling});
  if (stage == Stage::kAmended) set({kStBitFedAmended});
  if (stage == Stage::kAssessed || stage == Stage::kReassessed) set({kStBitFedAssessed});
  if (stage == Stage::kReassessed) set({kStBitFedReassessed});
  // Paper stands late in the enum, so the tests above gave it the preparation bits and the code
  // kEfMarked. The sent and filed blocks skip it, and the code is taken back here.
  if (stage == Stage::kPaper) {
    set({kStBitPaperFiled});
    code = kEfNone;
  }
  if (stage == Stage::kInactive) {
    SetStatusBit(&second, kSt2Inactive);
    set({kStBitStarted});
  }
  // A return ready to print is sometimes waiting in the print queue; a filed one for its copy.
  if ((stage == Stage::kCalculated || stage == Stage::kComplete || stage == Stage::kReviewed ||
       stage == Stage::kAccepted) &&
      rng_.Percent(stage == Stage::kAccepted ? 10 : 25))
    printQ = kPrintQFed;

  // The provincial return follows the federal one.
  int provCode = kEfNone;
  // Needs the federal bits to be complete, since it copies from them. A return that is not
  // calculated gets no provincial bits and keeps kEfNone as its provincial code.
  if (provincial && GetStatusBit(bits, kStBitCalculated)) {
    set({plan == kPlanT1 ? kStBitT1Quebec : kStBitProvReturn});
    const std::pair<int, int> mirror[] = {
        {kStBitFedEfileQueue, kStBitProvEfileQueue}, {kStBitFedEfileSent, kStBitProvEfileSent},
        {kStBitFedEfileRejected, kStBitProvEfileRejected}, {kStBitFedEfiled, kStBitProvEfiled},
        {kStBitFedAmended, kStBitProvAmended}, {kStBitFedAssessed, kStBitProvAssessed},
        {kStBitFedReassessed, kStBitProvReassessed}};
    // Changed-after-filing has no pair in the table, so that mark stays federal only.
    for (auto [fed, prov] : mirror)
      if (GetStatusBit(bits, fed)) SetStatusBit(&bits, prov);
    provCode = code;
    if (printQ) printQ |= kPrintQProv;
  }
  s->SetStatus(bits);
  s->SetStatus2(second);
  s->SetAdjust(printQ);
  // E-file codes: T1 byte 47 federal, byte 46 provincial; others 4-bit codes.
  if (plan == kPlanT1) {
    s->SetInputs(uint16_t(code << 8 | provCode));
  } else {
    // Four codes of four bits: federal in bits 12 to 15, Ontario in 8 to 11, Alberta in 4 to 7 and
    // the other provincial one in 0 to 3. A code above 15 would spill into its neighbour.
    uint16_t w = uint16_t(code << 12 | provCode);
    if (plan == kPlanT2 && jurisdiction == 3) w |= uint16_t(code << 8);  // Ontario
    if (plan == kPlanT2 && jurisdiction == 4) w |= uint16_t(code << 4);  // Alberta
    s->SetInputs(w);
  }
  s->SetKind(1);
  // The time of the last activity: during the season, or last year for untouched returns.
  int64_t t = stage == Stage::kNotStarted || stage == Stage::kCarriedForward
                  ? seasonEnd_ - 365 * 86400 - rng_.Below(60) * 86400
                  : seasonEnd_ - int64_t(rng_.Below(200)) * 86400 - rng_.Below(86400);
  // An untouched return is dated 365 to 424 days before the end of the season, others less than
  // 200 days before it.
  s->SetActivity(uint32_t(t));
  // Sets a single bit from 1 to 6; a draw of 3 gives 8.
  if (rng_.Percent(6)) s->SetLetters(uint8_t(1u << rng_.Between(1, 6)));
}

void Generator::Common(CKxDb::NewClient* c, int plan, int32_t client, int32_t fileId,
                       const std::string& user, bool restricted, bool french,
                       const Address& a) {
  // c->role must be set before this call, because SetFlagFields below stores it in the summary.
  // Name, number and date are left to the caller.
  int province = ProvinceCodeOf(plan, a.province->letters);
  c->rec.SetClient(client);
  c->rec.SetFileId(fileId);
  c->rec.SetUser(user);
  c->rec.SetRestricted(restricted);
  SumRec_t& s = c->sum;
  s.Set(SumRec_t::kUser, user);
  s.SetFlagFields(restricted, c->role, french, province);
  s.SetAddrProvince(province);
  s.Set(SumRec_t::kStreet, a.street);
  s.Set(SumRec_t::kApartment, a.apartment);
  s.Set(SumRec_t::kCity, a.city);
  s.Set(SumRec_t::kPostal, a.postal);
  s.Set(SumRec_t::kCountry, "CAN");
  s.Set(SumRec_t::kPhone1, a.phone);
}

// Some clients also have last year's return, and a few have only that one.
void Generator::Carry(CKxDb::NewClient* c, int plan, bool provincial, int jurisdiction) {
  // Must run after SetStatus on this year's summary: it takes the activity time from there and
  // copies the summary, address and name included, as the base of last year's.
  c->rec.SetActivity(c->sum.Activity());
  if (!rng_.Percent(35)) return;
  c->withPriorSum = true;
  c->priorSum = c->sum;
  c->priorSum.SetYear(year_ - 1);
  static const Stage kPrior[] = {Stage::kAssessed, Stage::kAssessed, Stage::kAccepted,
                                 Stage::kReassessed, Stage::kPaper};
  // Replaces the status words and e-file codes copied from this year. kAssessed stands twice in
  // the list, so it has two chances in five.
  SetStatus(&c->priorSum, plan, kPrior[rng_.Below(5)], provincial, jurisdiction);
  // SetStatus may have put an accepted return in the print queue and has dated it in this season;
  // both are corrected here for a return of last year.
  c->priorSum.SetAdjust(0);
  c->priorSum.SetActivity(uint32_t(seasonEnd_ - 365 * 86400 - rng_.Below(150) * 86400));
  // About 3.5% of the clients (10% of 35%) have only last year's summary. Their database record
  // then takes its activity time from that one, so that the two agree.
  if (rng_.Percent(10)) {  // not yet brought into this year
    c->withSum = false;
    c->rec.SetActivity(c->priorSum.Activity());
  }
}

// Makes one household: its members share an address, a language, a preparer, the restricted mark
// and a family file. room is how many clients are still wanted and must be at least 1. *number
// ends after the last member, possibly with a gap, and the members are added to *out with the head
// first.
void Generator::NextT1Family(int32_t* number, int64_t room, std::deque<CKxDb::NewClient>* out) {
  Address home = NewAddress();
  bool french = FrenchIn(home);
  home.street = Street(french);
  std::string user = PickPreparer();
  bool restricted = rng_.Percent(4);
  bool quebec = std::string_view(home.province->letters) == "QC";
  std::string familyName = Surname(french);
  int headBirth = rng_.Between(1938, year_ - 20);

  struct Member {
    int role;
    std::string surname, given;
    int32_t birth;
    bool female;
  };
  std::vector<Member> members;
  bool headFemale = rng_.Percent(45);
  // Days stop at 28 so that the date is valid in any month without asking for its length.
  members.push_back({1, familyName, Given(french, headFemale),
                     headBirth * 10000 + rng_.Between(1, 12) * 100 + rng_.Between(1, 28),
                     headFemale});
  if (rng_.Percent(60)) {
    bool female = rng_.Percent(92) ? !headFemale : headFemale;
    // Within six years of the head, but not before 1930 and at least 18 years before the return's
    // year. For 2025, a head born in 2005 with a draw of +6 gives 2011, which is brought back to
    // 2007.
    int by = std::min(year_ - 18, std::max(1930, headBirth + rng_.Between(-6, 6)));
    members.push_back({2, rng_.Percent(50) ? familyName : Surname(french), Given(french, female),
                       RandomDate(by, by), female});
  }
  int kids = 0;
  if (headBirth > year_ - 60) {
    int r = rng_.Below(100);
    // No child in 40% of these families, one in 22%, two in 26% and three in 12%.
    kids = r < 40 ? 0 : r < 62 ? 1 : r < 88 ? 2 : 3;
  }
  for (int k = 0; k < kids; ++k) {
    bool female = rng_.Percent(50);
    // Children are born when the head is 18 or older and are at most 24 in the year of the return.
    // For 2025 and a head born in 1980 that is the later of 1998 and 2001, so from 2001 to 2024.
    int from = std::max(headBirth + 18, year_ - 24);
    members.push_back({3, familyName, Given(french, female),
                       RandomDate(std::min(from, year_ - 1), year_ - 1), female});
  }
  if (rng_.Percent(3)) {  // a parent living with the family
    bool female = rng_.Percent(60);
    members.push_back({4, Surname(french), Given(french, female), RandomDate(1925, 1950), female});
  }
  // Cuts from the end of the list, so the head stays and the plan gets exactly the number of
  // clients asked for.
  if (int64_t(members.size()) > room) members.resize(size_t(room));

  // The family file takes the head's client number; the loop below gives the head that number
  // first.
  int32_t fileId = *number;
  // Looked up after the cut, so a head whose spouse did not fit is not given a couple's marital
  // status.
  const bool couple = std::any_of(members.begin(), members.end(),
                                  [](const Member& m) { return m.role == 2; });
  for (const Member& m : members) {
    CKxDb::NewClient c;
    c.role = m.role;
    int32_t client = (*number)++;
    Common(&c, kPlanT1, client, fileId, user, restricted, french, home);
    bool adult = m.birth / 10000 <= year_ - 18;
    // An adult gets a number without a draw, a minor in 70% of the cases; 0 stands for no number.
    int32_t sin = (adult || rng_.Percent(70)) ? NewSin(SinDigit(*home.province)) : 0;
    c.rec.SetT1Name(m.surname, m.given);
    c.rec.SetNumber(sin);
    c.rec.SetDate(m.birth);
    SumRec_t& s = c.sum;
    s.Set(SumRec_t::kSurname, m.surname);
    s.Set(SumRec_t::kGiven, m.given);
    s.SetNumber(sin);
    s.SetDate(m.birth);
    if (adult) {
      if (rng_.Percent(35)) s.Set(SumRec_t::kPhone2, Phone(home));
      if (rng_.Percent(65)) s.Set(SumRec_t::kPhone3, Phone(home));
      if (rng_.Percent(55)) {
        std::string mail = AsciiLetters(m.given) + "." + AsciiLetters(m.surname) + "@example." +
                           (rng_.Percent(50) ? "com" : "org");
        // An address wider than its field is left out, as a shortened one would be a different
        // address.
        if (mail.size() <= SumRec_t::kEmail.width) s.Set(SumRec_t::kEmail, mail);
      }
    }
    Stage stage = PickStage();
    // The jurisdiction is 0 because SetStatus looks at it for T2 only.
    SetStatus(&s, kPlanT1, stage, quebec, 0);
    Carry(&c, kPlanT1, quebec, 0);
    // Grows by a quarter and 1024 more, so that few calls have to move the list: client 1001 makes
    // room for 1251 + 1024 = 2275 entries. Added entries are 0.
    if (t1Facts_.size() <= size_t(client)) t1Facts_.resize(size_t(client) * 5 / 4 + 1024);
    const PersonFacts facts{m.female, MaritalStatus(m.role, couple, m.birth)};
    t1Facts_[size_t(client)] = facts.Packed();
    out->push_back(c);
  }
  if (rng_.Percent(10)) *number += rng_.Between(1, 5);  // numbers of former clients
}

// Makes one company, estate, trust or partnership, alone in its family file. Which numbers it gets
// depends on the plan: a T2 and a T5013 have a business number, an estate a social insurance
// number and a trust only an account number, with number9 left at 0.
void Generator::NextOther(int plan, int32_t* number, std::deque<CKxDb::NewClient>* out) {
  Address office = NewAddress();
  bool french = FrenchIn(office);
  office.street = Street(french);
  std::string letters = office.province->letters;
  std::string s1 = Surname(french), s2 = Surname(french);
  std::string g = Given(french, rng_.Percent(50));
  std::string name;
  int32_t number9 = 0, date = 0;
  std::string secondNumber, trustAccount;
  int jurisdiction = 0;
  bool provincial = letters == "QC";
  if (plan == kPlanT2) {
    if (rng_.Percent(20)) {
      // Numbered companies
      char buf[64];
      // The Quebec literal is split after \xE9 because a hex escape takes in as many hex digits as
      // follow, and b, e and c are hex digits.
      if (letters == "QC")
        std::snprintf(buf, sizeof buf, "9%03d-%04d Qu\xE9" "bec inc.", rng_.Below(1000),
                      rng_.Below(10000));
      else if (letters == "ON")
        std::snprintf(buf, sizeof buf, "%07d Ontario Inc.", rng_.Between(1000000, 2999999));
      else
        std::snprintf(buf, sizeof buf, "%07d %s Ltd.", rng_.Between(1000000, 2999999),
                      letters == "BC" ? "B.C." : letters == "AB" ? "Alberta" : "Canada");
      name = buf;
    } else {
      name = Fill(rng_.Pick(french ? pools_.frCompanies : pools_.enCompanies), s1, s2, g);
    }
    number9 = NewBusinessNumber();
    date = YearEnd(40);
    // Ten digits derived from the business number without a draw: 123456782 leaves 23456782 after
    // the remainder, and adding 40000000 gives 1163456782.
    if (letters == "QC")
      secondNumber = "11" + std::to_string(40000000 + number9 % 50000000);  // enterprise no.
    if (letters == "ON") jurisdiction = 3;
    if (letters == "AB") jurisdiction = 4;
  } else if (plan == kPlanT3) {
    if (rng_.Percent(45)) {  // an estate: the deceased's number
      name = Fill(rng_.Pick(french ? pools_.frEstates : pools_.enEstates), s1, s2, g);
      number9 = NewSin(SinDigit(*office.province));
      date = YearEnd(70);
    } else {
      name = Fill(rng_.Pick(french ? pools_.frTrusts : pools_.enTrusts), s1, s2, g);
      trustAccount = NewTrustAccount();
      date = year_ * 10000 + 1231;
    }
  } else {
    name = Fill(rng_.Pick(french ? pools_.frPartnerships : pools_.enPartnerships), s1, s2, g);
    number9 = NewBusinessNumber();
    date = YearEnd(10);
  }

  CKxDb::NewClient c;
  // Set before Common, which writes it into the summary's flags.
  c.role = 1;
  int32_t client = (*number)++;
  Common(&c, plan, client, client, PickPreparer(), rng_.Percent(4), french, office);
  c.rec.SetName(name);
  c.rec.SetNumber(number9);
  c.rec.SetDate(date);
  SumRec_t& s = c.sum;
  s.Set(SumRec_t::kName, name);
  s.SetNumber(number9);
  s.SetDate(date);
  s.Set(SumRec_t::kSecondNumber, secondNumber);
  s.Set(SumRec_t::kTrustNumber, trustAccount);
  s.Set(SumRec_t::kContact, PersonName(Given(french, rng_.Percent(50)), Surname(french)));
  if (rng_.Percent(50)) s.Set(SumRec_t::kPhone2, Phone(office));
  if (rng_.Percent(40)) s.Set(SumRec_t::kPhone3, Phone(office));
  if (rng_.Percent(60)) {
    // Cutting the name to 20 letters limits the address to 5 + 20 + 12 = 37 characters.
    const std::string mail = "info@" + AsciiLetters(s1).substr(0, 20) + ".example.com";
    s.Set(SumRec_t::kEmail, mail);
  }
  SetStatus(&s, plan, PickStage(), provincial, jurisdiction);
  Carry(&c, plan, provincial, jurisdiction);
  out->push_back(c);
  if (rng_.Percent(5)) *number += rng_.Between(1, 3);
}

// ---- the folder --------------------------------------------------------------------------

// Puts the clients' records into their family files.
class RecordWriter {
 public:
  RecordWriter(ClientDb& db, int plan, int year) : records_(db, plan, year) {}

  // Stamps each record, as a change through a family file does; false when it could not be
  // written.
  bool Put(const KxDbRec_t& rec, ClientRecord& perm, std::optional<ClientRecord>& data) {
    // Stamped before Bytes is read, so that the stored bytes hold the stamp. The data record is
    // written only when the permanent one was.
    perm.Stamp();
    if (data) data->Stamp();
    return records_.Put(rec.FileId(), rec.Client(), perm.Type(), perm.Bytes()) &&
           (!data || records_.Put(rec.FileId(), rec.Client(), data->Type(), data->Bytes()));
  }

 private:
  CFamRecordWriter records_;
};

// The setup block of the practice is written here, under its waiting name, before the client
// database is put in place; false (with the reason) stops the creation.
bool WriteDemoSetupBlock(const DemoOptions& options, std::string* error) {
  NewPracticeSetup setup;
  setup.year = options.year;
  return SetupFile::CreatePending(options.folder, NewPracticeSetupBlock(options.folder, setup),
                                  error);
}

void RemoveDatabaseFiles(const std::string& path) {
  // Errors are ignored, and a file that is not there is not an error for fs::remove. The suffixes
  // are those of SQLite's side files, which must go together with the database they belong to.
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix, ec);
}

}  // namespace

// Checks the options, builds the database beside its final place, then puts it in place. Until the
// rename, a failure or a cancel removes the built files and returns a reason in the result;
// result.ok is set at the very end.
DemoResult CreateDemoPractice(const DemoOptions& options) {
  DemoResult result;
  auto fail = [&](std::string why) {
    result.error = std::move(why);
    return result;
  };
  if (options.clients < 0 || options.clients > kMaxDemoClients)
    return fail("the number of clients must be from 0 to " + std::to_string(kMaxDemoClients));
  if (options.year < kFirstDemoYear || options.year > kLastDemoYear)
    return fail("the year must be from " + std::to_string(kFirstDemoYear) + " to " +
                std::to_string(kLastDemoYear));
  if (options.folder.empty()) return fail("no data folder given");

  std::error_code ec;
  fs::create_directories(options.folder, ec);
  // The folder itself is tested rather than the error of its creation, so one that already exists
  // is accepted.
  if (!fs::is_directory(options.folder, ec))
    return fail("the data folder " + options.folder + " cannot be created");
  const std::string finalPath = ClientDb::PathInFolder(options.folder);
  for (const std::string& held : {finalPath, (fs::path(options.folder) / "setup.bin").string()})
    if (fs::exists(held, ec))
      return fail("the folder " + options.folder + " already holds a practice (" + held +
                  "); nothing was changed");

  // Built under other names and put in place when complete: the client database is renamed
  // first, which makes the practice; its setup block follows (or, after a kill, is put in place
  // when the folder is next opened). What an earlier creation cut short left goes first.
  const std::string buildPath = finalPath + ".new";
  RemoveDatabaseFiles(buildPath);
  const std::string pendingSetup = SetupFile::PendingPathInFolder(options.folder);
  fs::remove(pendingSetup, ec);
  std::string error;
  auto db = ClientDb::Open(buildPath, ClientDb::Mode::kBuild, &error);
  if (!db) return fail(error);

  const int64_t n = options.clients;
  int64_t planCount[4];
  planCount[0] = n * 70 / 100;
  planCount[1] = n * 15 / 100;
  planCount[2] = n * 10 / 100;
  // The last plan takes what rounding down leaves, so the four add up to n: 7 clients give 4, 1, 0
  // and 2.
  planCount[3] = n - planCount[0] - planCount[1] - planCount[2];

  // One generator serves the four plans, so its counters keep the numbers it gives out distinct
  // across plans as well.
  Generator gen(options.seed, options.year);
  int64_t done = 0;
  bool ok = true;
  auto cancelledNow = [&] {
    // Once set, the cancelled mark stays, even if the callback answers no on a later call.
    if (options.cancelled && options.cancelled()) result.cancelled = true;
    return result.cancelled;
  };
  // Every T1 return gets its computed pages, so that expression filters have values to test:
  // made in a thread of their own into a file of their own while the clients' records are
  // written, and moved into the practice at the end.
  const std::string pagesPath = buildPath + "-pages";
  RemoveDatabaseFiles(pagesPath);
  std::vector<std::pair<int32_t, int32_t>> t1Clients;  // (file id, client) as stored
  std::optional<DemoPagesBuild> pages;
  {
    ClientDb::Transaction tx(*db);
    ok = tx.ok();
    // The plan values are used as 1 to 4 here: plan - 1 indexes planCount and result.perPlan.
    for (int plan = kPlanT1; ok && plan <= kPlanT5013; ++plan) {
      const int64_t want = planCount[plan - 1];
      int64_t made = 0;
      // Client numbers start again at 1001 for each plan, so a number identifies a client only
      // together with its plan.
      int32_t number = 1001;
      std::deque<CKxDb::NewClient> pending;
      // AddClients pulls clients through this; false ends the supply, either because enough were
      // made or because of a cancel. Families arrive several members at a time, so pending holds
      // those not yet handed over. Since room is want - made, the queue is empty when the count is
      // reached.
      auto next = [&](CKxDb::NewClient* c) {
        if (made == want) {
          if (options.step && want > 0)
            options.step("Building the indexes of the " + PlanName(plan) + " clients");
          return false;
        }
        if (pending.empty()) {
          if (plan == kPlanT1)
            gen.NextT1Family(&number, want - made, &pending);
          else
            gen.NextOther(plan, &number, &pending);
        }
        *c = pending.front();
        pending.pop_front();
        if (plan == kPlanT1) t1Clients.emplace_back(c->rec.FileId(), c->rec.Client());
        ++made;
        ++done;
        // done runs across the plans, so the caller sees one count up to n rather than four.
        if (options.progress && !options.progress(done, n)) {
          result.cancelled = true;
          return false;
        }
        return true;
      };
      int64_t stored = 0;
      int st = db->Clients(plan, options.year)->AddClients(next, &stored);
      // Every plan has its summary file of the year, even without clients.
      if (st == kBtrOk && !db->Summaries(plan)->OpenOrCreate(options.year)) st = kBtrIoError;
      // A cancel ends the supply like a normal end does, so the status alone does not show it and
      // the mark is tested too.
      if (st != kBtrOk || result.cancelled) {
        ok = false;
        if (!result.cancelled)
          result.error = "the clients could not be stored in " + buildPath + " (status " +
                         std::to_string(st) + ")";
      }
      result.perPlan[plan - 1] = stored;
      // Starts once the T1 list is complete, so the pages are made while the other plans are still
      // being written. The list is moved away, which is fine because the later plans add nothing
      // to it.
      if (ok && plan == kPlanT1 && stored > 0)
        pages.emplace(pagesPath, options.year, options.seed, std::move(t1Clients));
    }
    // Every client gets its permanent record, and a calculated return its client data record,
    // so that keyword conditions have data to search. Written apart from the clients: family
    // files committed while the clients' own insert is still open cost more with every one.
    for (int plan = kPlanT1; ok && plan <= kPlanT5013; ++plan) {
      if (result.perPlan[plan - 1] == 0) continue;
      if (options.step) options.step("Writing the records of the " + PlanName(plan) + " clients");
      RecordWriter records(*db, plan, options.year);
      CSumFileMgr* sums = db->Summaries(plan);
      ClientRecord perm;
      std::optional<ClientRecord> data;
      db->Clients(plan, options.year)->WalkPhysical([&](const KxDbRec_t& r, int32_t) {
        if (cancelledNow()) return ok = false;
        CSumRec sum;
        int sumYear = 0;
        // A client without a usable summary gets no records, and this is not a failure.
        // MakeRecords takes its draws in the order of this walk.
        if (!sums->GetBestSumRec(r, options.year, 1, &sum, &sumYear)) return true;
        gen.MakeRecords(plan, r, sum, sumYear, &perm, &data);
        return ok = records.Put(r, perm, data);
      });
      // After a cancel this text is wrong for the moment; it is replaced below, where the
      // cancelled mark is tested.
      if (!ok) result.error = "the clients' records could not be stored in " + buildPath;
    }
    if (ok && options.step) options.step("Writing the practice");
    // The last question before the commit; a cancel after it still discards the files, as they
    // have their temporary name.
    if (ok && cancelledNow()) ok = false;
    if (ok && !tx.Commit()) {
      ok = false;
      result.error = "the practice could not be written to " + buildPath;
    }
  }
  if (pages) {
    if (ok && options.step) options.step("Computing the pages of the T1 returns");
    // Polls every 20 ms instead of going straight to Finish, which would block and leave the
    // caller unable to cancel.
    while (ok && !cancelledNow() && !pages->Done())
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (result.cancelled) ok = false;
    if (!ok) pages->Stop();
    std::string why;
    // Finish stands first in the condition so that the thread is joined even after a failure. Its
    // reason is taken only when nothing failed before, so an earlier error is kept.
    if (!pages->Finish(&why) && ok) {
      ok = false;
      result.error = why;
    }
    // Must wait for Finish: the pages are complete only when their own transaction has been
    // committed.
    if (ok && !CopyClientPages(*db, pagesPath, kPlanT1, options.year)) {
      ok = false;
      result.error = "the computed pages could not be stored in " + buildPath;
    }
    // The thread has ended by now, so its files can be removed.
    pages.reset();
    RemoveDatabaseFiles(pagesPath);
  }
  if (ok && !db->FinishBuild()) {
    ok = false;
    result.error = "the practice could not be written to " + buildPath;
  }
  // Lets go of the database before its files are removed or renamed below.
  db.reset();
  if (!ok) {
    RemoveDatabaseFiles(buildPath);
    // The counts were set while storing; nothing remains of those clients, so the result must not
    // report them.
    for (int64_t& c : result.perPlan) c = 0;
    if (result.cancelled) result.error = "cancelled; nothing was created";
    return result;
  }

  // Written before the rename, so that a practice in place has a setup block waiting for it even
  // if the process ends in between.
  if (!WriteDemoSetupBlock(options, &result.error)) {
    RemoveDatabaseFiles(buildPath);
    return result;
  }
  CrashPoint("demo-setup-written");
  // The test for an existing practice was made before a long build, so the rename must itself
  // refuse to replace a file. On failure the waiting setup block goes too, as it belongs to a
  // practice that was not created.
  if (!RenameNoReplace(buildPath, finalPath)) {
    RemoveDatabaseFiles(buildPath);
    fs::remove(pendingSetup, ec);
    return fail("the client database could not be put in place at " + finalPath +
                " (a practice may have appeared there meanwhile)");
  }
  CrashPoint("demo-database-in-place");
  // From here on nothing is removed, because the database is already in place. A failure leaves ok
  // false and the reason in the result.
  if (!SetupFile::CompletePending(options.folder, &result.error)) return result;
  result.ok = true;
  return result;
}

}  // namespace kx::host
