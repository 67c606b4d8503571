/*
 * Turns the bytes of a CSV file into new clients of one plan and year. Run first maps the header's
 * fields to columns, then turns each record into a checked Row or a refusal with its reasons. Only
 * then does it open a write transaction, in which Number settles the client numbers, Fill copies
 * each Row into the two records of a new client, and the family records are written from what was
 * stored. The steps share result_, where refusals gather; a text in its error means that nothing
 * was committed.
 */
#include "host/csv_import.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "clist/common/resource_strings.h"
#include "clist/model/plan.h"
#include "host/check_digit.h"
#include "host/civil_date.h"
#include "host/csv_reader.h"
#include "host/family_records.h"
#include "host/province_code.h"
#include "suite/btrv_file.h"
#include "suite/client_db.h"
#include "suite/cp1252.h"
#include "suite/crash_point.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"
#include "suite/sum_file.h"
#include "suite/sum_rec.h"

namespace kx::host {
namespace {

constexpr int32_t kMaxClient = 99999999;

// The values index both kColumns and Row::text, so a new column needs its entry at the same
// position in kColumns, and kColumnCount must stay last.
enum Column {
  kClient, kFileId, kRelationship, kUser, kSurname, kGiven, kName, kNumber, kDate, kProvince,
  kLanguage, kPhone1, kPhone2, kPhone3, kStreet, kApartment, kCity, kPostal, kCountry, kEmail,
  kRestricted, kColumnCount
};

enum class For { kAll, kT1, kOthers };

// ReadHeader compares name with the header's text in lower case, so a name written here with a
// capital would match nothing.
struct ColumnSpec {
  const char* name;
  For plans;
  size_t width;  // texts: the width of their summary field; 0 for the other values
};

// In the order of Column.
const ColumnSpec kColumns[kColumnCount] = {
    {"client", For::kAll, 0},
    {"fileid", For::kAll, 0},
    {"relationship", For::kAll, 0},
    {"user", For::kAll, SumRec_t::kUser.width},
    {"surname", For::kT1, SumRec_t::kSurname.width},
    {"given", For::kT1, SumRec_t::kGiven.width},
    {"name", For::kOthers, SumRec_t::kName.width},
    {"number", For::kAll, 0},
    {"date", For::kAll, 0},
    {"province", For::kAll, 0},
    {"language", For::kAll, 0},
    {"phone1", For::kAll, SumRec_t::kPhone1.width},
    {"phone2", For::kAll, SumRec_t::kPhone2.width},
    {"phone3", For::kAll, SumRec_t::kPhone3.width},
    {"street", For::kAll, SumRec_t::kStreet.width},
    {"apartment", For::kAll, SumRec_t::kApartment.width},
    {"city", For::kAll, SumRec_t::kCity.width},
    {"postal", For::kAll, SumRec_t::kPostal.width},
    {"country", For::kAll, SumRec_t::kCountry.width},
    {"email", For::kAll, SumRec_t::kEmail.width},
    {"restricted", For::kAll, 0},
};

// The second test holds when both sides agree. For plan T2, "surname" gives true == false and is
// not accepted, while "name" gives false == false and is.
bool ColumnIsFor(const ColumnSpec& c, int plan) {
  return c.plans == For::kAll || (c.plans == For::kT1) == (plan == kPlanT1);
}

// Strict decoding, since the answer chooses the encoding of the whole file. Plain ASCII passes,
// and so does an empty text.
bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    uint8_t b = uint8_t(s[i]);
    // The lead byte tells the length of the sequence. A continuation byte or one from 0xF8 up
    // gives 0 and fails, as does a sequence cut off by the end of the text.
    size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3
                 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. C3 B4 gives 3, then 3 * 64 + 0x34 = 0xF4.
    uint32_t u = len == 1 ? b : b & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
      uint8_t c = uint8_t(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      u = (u << 6) | (c & 0x3F);
    }
    // The smallest code point that needs each length, indexed by length. C0 80 decodes to 0, below
    // 0x80, and is rejected as overlong; surrogate halves are rejected too.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (u < kMin[len] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

// A control character, or a byte that Windows-1252 leaves undefined.
bool IsControl(char c) {
  // The cast matters where char is signed: without it every byte from 0x80 up would be negative,
  // hence below 0x20, and accented letters would count as control characters.
  const uint8_t b = uint8_t(c);
  return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Strips blanks and tabs but no line breaks, so a quoted value that ends in one still reaches
// IsControl and is refused.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values other than EOF, which accented bytes would be as
  // signed chars.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool AllDigits(std::string_view s) {
  // False for an empty text, so a caller may pass what it accepts to std::stoi, which throws when
  // it finds no digits.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number from 1 to 99999999 (client numbers and file ids).
std::optional<int32_t> ClientNumber(std::string_view s) {
  // The length limit comes first so that std::stoi cannot overflow. It counts leading zeros:
  // "00000500" gives 500, but "000000001" has nine digits and is refused.
  if (!AllDigits(s) || s.size() > 8) return std::nullopt;
  int32_t n = std::stoi(std::string(s));
  if (n < 1 || n > kMaxClient) return std::nullopt;
  return n;
}

// Numbered string `id` in `lang`, each "%s" or "%d" in it replaced by the next of `args`.
std::string Text(int id, char lang, std::initializer_list<std::string> args = {}) {
  // Arguments come already formatted as strings, so %s and %d are treated alike. Placeholders left
  // over once the arguments run out are copied as they stand, and surplus arguments are ignored.
  const std::string format = clist::ResourceString(id, lang).value_or("");
  std::string out;
  auto arg = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd') &&
        arg != args.end()) {
      out += *arg++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

// One row, checked.
struct Row {
  int line = 0;
  std::optional<int32_t> client;  // none: the next free number
  int32_t fileId = 0;             // 0: the client's own number
  int role = 1;
  bool french = false, restricted = false;
  int province = 0;
  // Zero when the file gives no value. The date is packed as year, month and day: 1980-02-29
  // becomes 19800229.
  int32_t number = 0, date = 0;
  // Indexed by Column. A column missing from the file leaves its text empty, which Check treats
  // like an empty value.
  std::array<std::string, kColumnCount> text;  // the values, Windows-1252
};

// Serves one file: result_, columnOf_ and refusedNumbers_ are filled by Run and not reset, so each
// import needs its own object. It keeps a reference to the database, which must outlive it.
class Importer {
 public:
  Importer(ClientDb& db, const ImportOptions& o) : db_(db), opt_(o) {}
  ImportResult Run(std::string_view bytes);

 private:
  bool ReadHeader(const CsvRecord& header);
  // Checks a record's values; false (with the reasons) when the row is refused.
  bool Check(const CsvRecord& rec, bool utf8, Row* row, std::string* reasons);
  void Refuse(int line, std::string reason) { result_.refused.push_back({line, std::move(reason)}); }
  std::set<int32_t> refusedNumbers_;  // the client numbers of rows refused by their values
  // Gives every row its client number, refusing the rows whose number is already used.
  void Number(std::vector<Row>* rows);
  void Fill(const Row& row, CKxDb::NewClient* c) const;
  bool WriteFamilyRecords(const std::vector<int32_t>& clients);

  ClientDb& db_;
  ImportOptions opt_;
  ImportResult result_;
  std::vector<int> columnOf_;  // per field of a record: its Column
};

// Goes through the whole header before judging it, so that the message can name each unknown
// column. One kind of error is reported, in the order of the tests below.
bool Importer::ReadHeader(const CsvRecord& header) {
  std::vector<std::string> unknown, twice;
  std::set<int> seen;
  for (const std::string& raw : header.fields) {
    std::string name = Lower(Trim(raw));
    int found = -1;
    // A column that exists for another plan counts as unknown: "name" is not found for T1, nor
    // "surname" for T2.
    for (int c = 0; c < kColumnCount; ++c)
      if (name == kColumns[c].name && ColumnIsFor(kColumns[c], opt_.plan)) found = c;
    if (found < 0) {
      unknown.push_back("\"" + Trim(raw) + "\"");
    } else if (!seen.insert(found).second) {
      twice.push_back(name);
    }
    // An unknown column is recorded as -1 to keep the positions in step. It also makes the header
    // fail, so Check never uses -1 as an index.
    columnOf_.push_back(found);
  }
  auto list = [](const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& w : v) s += (s.empty() ? "" : ", ") + w;
    return s;
  };
  std::string plan = clist::PlanName(opt_.plan);
  if (!header.error.empty()) {
    result_.error = "line 1 (the column names): " + header.error;
  } else if (!unknown.empty()) {
    result_.error = "unknown column" + std::string(unknown.size() > 1 ? "s" : "") + " for " +
                    plan + ": " + list(unknown) +
                    (opt_.plan == kPlanT1 ? " (T1 clients have surname and given)"
                                          : " (" + plan + " clients have a name)");
  } else if (!twice.empty()) {
    result_.error = "column" + std::string(twice.size() > 1 ? "s" : "") + " named twice: " +
                    list(twice);
  } else if (!seen.count(opt_.plan == kPlanT1 ? kSurname : kName)) {
    // For T1 the column given may be absent; surname alone is enough.
    result_.error = std::string("the column ") + (opt_.plan == kPlanT1 ? "surname" : "name") +
                    " is required";
  }
  return result_.error.empty();
}

bool Importer::Check(const CsvRecord& rec, bool utf8, Row* row, std::string* reasons) {
  const char lang = opt_.language;
  // Adds to the reasons instead of stopping, so that one import shows each fault found in a row.
  // String 91917 separates them.
  auto refuse = [&](const std::string& why) {
    *reasons += (reasons->empty() ? "" : Text(91917, lang)) + why;
  };
  auto say = [lang](int id, std::initializer_list<std::string> args) { return Text(id, lang, args); };
  row->line = rec.line;
  // This and the next test return at once, because the values cannot be matched with columns. The
  // row's client number is then still unset, so Run reserves nothing for it.
  if (!rec.error.empty()) {
    refuse(rec.error);
    return false;
  }
  if (rec.fields.size() != columnOf_.size()) {
    refuse(say(91900, {std::to_string(rec.fields.size()), std::to_string(columnOf_.size())}));
    return false;
  }
  for (size_t i = 0; i < rec.fields.size(); ++i) {
    int col = columnOf_[i];
    std::string value = Trim(rec.fields[i]);
    if (utf8) {
      bool lossless = true;
      // A character with no place in Windows-1252 refuses the row; the altered text is not stored.
      value = Utf8ToCp1252(value, &lossless);
      if (!lossless) refuse(say(91901, {kColumns[col].name}));
    }
    // Must follow the conversion: Í is C3 8D in UTF-8, and its second byte would be taken for an
    // undefined character. Converted, it is the single byte CD.
    if (std::any_of(value.begin(), value.end(), IsControl))
      refuse(say(91902, {kColumns[col].name}));
    // Widths count Windows-1252 bytes, one per character. "Côté" takes 6 bytes in UTF-8 but 4
    // here.
    size_t width = kColumns[col].width;
    if (width && value.size() > width)
      refuse(say(91903, {kColumns[col].name, std::to_string(width), std::to_string(value.size())}));
    row->text[size_t(col)] = value;
  }
  const auto& t = row->text;
  auto shown = [](const std::string& v) { return "\"" + v + "\""; };

  if (!t[kClient].empty()) {
    // Set even if a later value refuses the row, since Run reads it to reserve the number.
    row->client = ClientNumber(t[kClient]);
    if (!row->client) refuse(say(91904, {"client", shown(t[kClient])}));
  }
  if (!t[kFileId].empty()) {
    // "0" is refused here, which leaves 0 in Row::fileId free to mean that no file id was given.
    auto f = ClientNumber(t[kFileId]);
    if (f) row->fileId = *f;
    else refuse(say(91904, {"fileid", shown(t[kFileId])}));
  }
  if (!t[kRelationship].empty()) {
    static const std::map<std::string, int> kRoles = {{"h", 1}, {"s", 2}, {"d", 3}, {"o", 4},
                                                      {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}};
    // Letters in either case or the digits 1 to 4. Plans other than T1 take role 1 alone, so H is
    // good for T2 and S is refused.
    auto it = kRoles.find(Lower(t[kRelationship]));
    if (it == kRoles.end())
      refuse(say(91905, {shown(t[kRelationship])}));
    else if (opt_.plan != kPlanT1 && it->second != 1)
      refuse(say(91906, {clist::PlanName(opt_.plan)}));
    else
      row->role = it->second;
  }
  if (t[opt_.plan == kPlanT1 ? kSurname : kName].empty())
    refuse(say(91907, {opt_.plan == kPlanT1 ? "surname" : "name"}));
  if (!t[kNumber].empty()) {
    std::string digits;
    bool clean = true;
    // Blanks and hyphens are dropped wherever they stand, so "046 454 286" and "046-454-286" give
    // the same digits. Another character spoils the number even if nine digits remain.
    for (char c : t[kNumber]) {
      if (c >= '0' && c <= '9') digits.push_back(c);
      else if (c != ' ' && c != '-') clean = false;
    }
    // T1 and T3 numbers must also pass the check digit; for the other plans nine digits are
    // enough.
    bool sin = opt_.plan == kPlanT1 || opt_.plan == kPlanT3;
    if (!clean || digits.size() != 9) {
      refuse(say(91908, {shown(t[kNumber]), Text(sin ? 91909 : 91910, lang)}));
    } else {
      // Nine digits fit in an int32_t. A leading zero is lost: 046454286 is held as 46454286.
      row->number = std::stoi(digits);
      if (sin && !PassesCheckDigit(row->number))
        refuse(say(91911, {shown(t[kNumber])}));
    }
  }
  if (!t[kDate].empty()) {
    const std::string& d = t[kDate];
    // The length is tested first, which keeps the indexes and substr calls within the text.
    bool form = d.size() == 10 && d[4] == '-' && d[7] == '-' && AllDigits(d.substr(0, 4)) &&
                AllDigits(d.substr(5, 2)) && AllDigits(d.substr(8, 2));
    // std::stoi runs only on a text of the right form. "1980/02/29" stops at the form, while
    // "2023-02-29" passes it and fails as a date.
    int y = form ? std::stoi(d.substr(0, 4)) : 0, m = form ? std::stoi(d.substr(5, 2)) : 0,
        day = form ? std::stoi(d.substr(8, 2)) : 0;
    if (!form)
      refuse(say(91912, {shown(d)}));
    else if (!IsValidDate(y, m, day))
      refuse(say(91913, {shown(d)}));
    else
      row->date = y * 10000 + m * 100 + day;
  }
  if (!t[kProvince].empty()) {
    // The code depends on the plan's table, and 0 means that the text is not a province of that
    // table.
    row->province = ProvinceCodeOf(opt_.plan, t[kProvince]);
    if (!row->province) refuse(say(91914, {shown(t[kProvince])}));
  }
  if (!t[kLanguage].empty()) {
    std::string l = Lower(t[kLanguage]);
    if (l != "e" && l != "f") refuse(say(91915, {shown(t[kLanguage])}));
    row->french = l == "f";
  }
  if (!t[kRestricted].empty()) {
    std::string r = Lower(t[kRestricted]);
    if (r != "0" && r != "1" && r != "n" && r != "y")
      refuse(say(91916, {shown(t[kRestricted])}));
    row->restricted = r == "1" || r == "y";
  }
  return reasons->empty();
}

// Works in two passes, numbers given in the file first. A row without a number thus cannot take
// one that a later row asks for. Afterwards rows holds the accepted rows in file order, each with
// its client number, as Fill requires.
void Importer::Number(std::vector<Row>* rows) {
  CKxDb* kx = db_.Clients(opt_.plan, opt_.year);
  // A family of the practice whose file id is that number: a client that takes the number as
  // its own file id would join it.
  auto familyIn = [kx](int32_t n) {
    // The number of the index on file ids. One record found there is enough, whichever member of
    // the family it is.
    constexpr int kKeyFileId = 2;
    CBtrvEx* f = kx->RecordFile();
    KxDbRec_t rec;
    int32_t pos;
    return f && f->GetEqual(kKeyFileId, KeyValue::Number(n), rec.bytes, int(KxDbRec_t::kSize),
                            &pos) == kBtrOk;
  };
  std::map<int32_t, int> taken;  // numbers given to earlier rows, with their lines
  std::vector<bool> refused(rows->size(), false);
  for (size_t i = 0; i < rows->size(); ++i) {
    const Row& r = (*rows)[i];
    if (!r.client) continue;
    std::string n = std::to_string(*r.client);
    auto earlier = taken.find(*r.client);
    // Taken as refused until the last branch accepts it, so each refusing branch needs just its
    // message.
    refused[i] = true;
    if (earlier != taken.end())
      Refuse(r.line, Text(91918, opt_.language, {n, std::to_string(earlier->second)}));
    else if (kx->Exists(*r.client))
      Refuse(r.line, Text(91919, opt_.language, {n}));
    else if (!r.fileId && familyIn(*r.client))
      Refuse(r.line, Text(91920, opt_.language, {n, n}));
    else
      taken[*r.client] = r.line, refused[i] = false;
  }
  for (int32_t n : refusedNumbers_) taken.emplace(n, 0);
  // The next free number: one more than the highest in use, in the practice or in the file;
  // past the last number, the lowest free one. A number that is the file id of a family in
  // the practice is not free: the client would join that family instead of having its own.
  int32_t highest = taken.empty() ? 0 : taken.rbegin()->first;
  KxDbRec_t last;
  int32_t pos;
  if (CBtrvEx* f = kx->RecordFile();
      f && f->GetLast(0, last.bytes, int(KxDbRec_t::kSize), &pos) == kBtrOk)
    highest = std::max(highest, last.Client());
  int32_t low = 1;
  std::vector<Row> kept;
  for (size_t i = 0; i < rows->size(); ++i) {
    Row& r = (*rows)[i];
    if (refused[i]) continue;
    if (!r.client) {
      // Stays 0 when no number is left. With 2002 the highest and 2003 the file id of a family,
      // the loop below moves highest to 2003 and the row gets 2004.
      int32_t n = 0;
      while (highest < kMaxClient && familyIn(highest + 1)) ++highest;
      if (highest < kMaxClient) {
        // No look into taken is needed, as highest is at least as large as each number in it.
        n = ++highest;
      } else {
        // FreeClientNumber does not know the numbers given to rows of this file, which are not
        // stored yet, so taken must be consulted too. The test against kMaxClient keeps the search
        // from starting past the last number.
        n = kx->FreeClientNumber(low, kMaxClient);
        while (n && (taken.count(n) || familyIn(n)))
          n = n < kMaxClient ? kx->FreeClientNumber(n + 1, kMaxClient) : 0;
        // The next row searches from here, as the numbers below have been tried.
        if (n) low = n + 1;
      }
      if (n == 0) {
        Refuse(r.line, Text(91921, opt_.language));
        continue;
      }
      r.client = n;
      taken[n] = r.line;
    }
    kept.push_back(std::move(r));
  }
  *rows = std::move(kept);
}

// Needs a Row that has passed Number, since it dereferences the client number. Both records get
// the same values and must stay in agreement.
void Importer::Fill(const Row& r, CKxDb::NewClient* c) const {
  const auto& t = r.text;
  std::string user = t[kUser];
  // The user is stored in capitals and padded with blanks to its full width, so "mb" becomes "MB
  // ". Check has already refused longer ones.
  for (char& ch : user) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  user.resize(KxDbRec_t::kUserWidth, ' ');
  c->role = r.role;
  KxDbRec_t& rec = c->rec;
  SumRec_t& s = c->sum;
  rec.SetClient(*r.client);
  rec.SetFileId(r.fileId ? r.fileId : *r.client);
  rec.SetUser(user);
  rec.SetNumber(r.number);
  rec.SetDate(r.date);
  rec.SetActivity(opt_.activityTime);
  rec.SetRestricted(r.restricted);
  s.Set(SumRec_t::kUser, user);
  if (opt_.plan == kPlanT1) {
    rec.SetT1Name(t[kSurname], t[kGiven]);
    s.Set(SumRec_t::kSurname, t[kSurname]);
    s.Set(SumRec_t::kGiven, t[kGiven]);
  } else {
    rec.SetName(t[kName]);
    s.Set(SumRec_t::kName, t[kName]);
  }
  s.SetNumber(r.number);
  s.SetDate(r.date);
  s.SetActivity(opt_.activityTime);
  s.SetFlagFields(r.restricted, r.role, r.french, r.province);
  s.SetAddrProvince(r.province);
  const std::pair<SumRec_t::Text, Column> texts[] = {
      {SumRec_t::kPhone1, kPhone1}, {SumRec_t::kPhone2, kPhone2},
      {SumRec_t::kPhone3, kPhone3}, {SumRec_t::kStreet, kStreet},
      {SumRec_t::kApartment, kApartment}, {SumRec_t::kCity, kCity},
      {SumRec_t::kPostal, kPostal}, {SumRec_t::kCountry, kCountry},
      {SumRec_t::kEmail, kEmail}};
  for (const auto& [field, col] : texts) s.Set(field, t[size_t(col)]);
}

ImportResult Importer::Run(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);  // UTF-8 byte-order mark
  // Decided once for the file: a single invalid byte anywhere makes every value be read as
  // Windows-1252.
  const bool utf8 = ValidUtf8(bytes);
  CsvReader reader(bytes, CsvReader::SeparatorOf(bytes));
  CsvRecord rec;
  if (!reader.Next(&rec) || rec.line != 1) {
    result_.error = "the first line must name the columns";
    return result_;
  }
  if (!ReadHeader(rec)) return result_;

  std::vector<Row> rows;
  while (reader.Next(&rec)) {
    // A row of empty values (as spreadsheets write below a table) holds no client.
    if (rec.error.empty() &&
        std::all_of(rec.fields.begin(), rec.fields.end(),
                    [](const std::string& f) { return Trim(f).empty(); }))
      continue;
    Row row;
    std::string reasons;
    if (Check(rec, utf8, &row, &reasons)) {
      rows.push_back(std::move(row));
    } else {
      Refuse(rec.line, reasons);
      // The number stays the refused row's: once mended, the row can be imported again.
      if (row.client) refusedNumbers_.insert(*row.client);
    }
  }
  // Numbers are checked and given out inside the write transaction: an import running at the
  // same time waits for this one, then finds its clients.
  ClientDb::Transaction tx(db_);
  if (!tx.ok()) {
    result_.error = "another program is changing the clients in " + db_.Path() +
                    "; none of them was added (try again when it has finished)";
    return result_;
  }
  Number(&rows);
  // Refusals by value came first and refusals by number after them, so the list is not yet in line
  // order.
  std::sort(result_.refused.begin(), result_.refused.end(),
            [](const RefusedRow& a, const RefusedRow& b) { return a.line < b.line; });

  size_t i = 0;
  int64_t stored = 0;
  // The clients and their family records are stored together or not at all, in the
  // transaction opened above.
  int st = db_.Clients(opt_.plan, opt_.year)->AddClients(
      [&](CKxDb::NewClient* c) {
        if (i == rows.size()) return false;
        Fill(rows[i++], c);
        return true;
      },
      &stored);
  if (st != kBtrOk) {
    result_.error = "the clients could not be stored (status " + std::to_string(st) +
                    "); none of them was added";
    return result_;
  }
  for (const Row& r : rows) result_.clients.push_back(*r.client);
  if (!WriteFamilyRecords(result_.clients)) {
    // Filled before the family records were written, so it must be emptied on failure or it would
    // list clients that were not added.
    result_.clients.clear();
    result_.error = "the clients' family records could not be stored; none of the clients was added";
    return result_;
  }
  CrashPoint("import-rows-stored");
  if (!tx.Commit()) {
    result_.clients.clear();
    result_.error = "the clients could not be written to " + db_.Path() + "; none of them was added";
    return result_;
  }
  // Set after the commit, so it is still 0 on each path that returns an error.
  result_.added = stored;
  return result_;
}

// Every imported client gets its permanent record and a client data record, as the demo
// practice's clients have, from its database and summary records as stored.
bool Importer::WriteFamilyRecords(const std::vector<int32_t>& clients) {
  CKxDb* kx = db_.Clients(opt_.plan, opt_.year);
  CSumFile* sums = db_.Summaries(opt_.plan)->Open(opt_.year);
  CFamFileMgr* families = db_.Families(opt_.plan);
  for (int32_t client : clients) {
    KxDbRec_t rec;
    CSumRec sum;
    // The client's record must be read first, because its SumIndex leads to the summary. A false
    // return here makes Run give up the whole import.
    if (!kx->GetKxDbRec(client, &rec) || !sums || sums->Read(rec.SumIndex(), &sum) != kBtrOk)
      return false;
    // Opened by file id, not client number. Members of one family share the file, so each client's
    // records are committed before the next client opens it.
    std::unique_ptr<CFamFile> family = families->Open(rec.FileId(), opt_.year, true);
    if (!family) return false;
    MakePermanentRecord(opt_.plan, rec, sum).Write(*family, client);
    MakeClientDataRecord(client, sum.Status()).Write(*family, client);
    if (!family->Commit()) return false;
  }
  return true;
}

}  // namespace

ImportResult ImportCsv(ClientDb& db, const ImportOptions& options, std::string_view bytes) {
  return Importer(db, options).Run(bytes);
}

}  // namespace kx::host
