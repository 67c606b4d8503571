/*
 * Builds an XML document of clients for KX Practice and remembers which clients were handed over.
 * RunPracticeExport picks the clients and settles an ID for each, PracticeExport collects their
 * elements, and only then is the file written and the clients marked as exported in the
 * PracticeClients store. For the T1 plan, AddT1Details fills in personal data from the family
 * file, the summaries and the keywords. Text stays in Windows-1252 until FileText converts the
 * whole document at once.
 */
#include "clist/exchange/practice_export.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>

#include "clist/common/resource_strings.h"
#include "clist/exchange/practice_export_dlg.h"
#include "clist/exchange/practice_text.h"
#include "suite/latin1_xml.h"
#include "platform/message_box.h"
#include "suite/atomic_file.h"
#include "suite/batch_progress.h"
#include "suite/client_db.h"
#include "suite/client_records.h"
#include "suite/clock.h"
#include "suite/cp1252.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"
#include "suite/setup_block.h"
#include "suite/sum_file.h"

namespace kx::clist {

namespace {

// Formats in the machine's local time zone. The buffer holds 64 bytes with the terminator; the
// longest format used here gives 20 characters.
std::string LocalTime(int64_t now, const char* format) {
  std::time_t t = std::time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, format, &tm);
  return buf;
}

// Leading spaces are kept; only the padding at the end goes.
std::string TrimRightText(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A code outside the table gives null, and the caller then leaves the province element out instead
// of writing a wrong one.
const char* ProvinceAbbreviation(int code) {
  switch (code) {
    case 1: return "QC";
    case 2: return "NL";
    case 3: return "PE";
    case 4: return "NS";
    case 5: return "NB";
    case 6: return "ON";
    case 7: return "MB";
    case 8: return "SK";
    case 9: return "AB";
    case 10: return "BC";
    case 11: return "YT";
    case 12: return "NT";
    case 18: return "NU";
    default: return nullptr;
  }
}

// A number written in decimal at the start of a text; nothing when there is none.
std::optional<int> LeadingNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int v = 0, digits = 0;
  // At most six digits are taken, so the value cannot exceed 999999 and `v` cannot overflow. "  10
  // BC" gives 10; "BC" has no digit and gives nothing.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 6; ++i, ++digits)
    v = v * 10 + (text[i] - '0');
  if (digits == 0) return std::nullopt;
  return v;
}

// "dd-mm-yyyy" as "yyyy-mm-dd"; empty when there is no date.
std::string IsoDate(const std::string& date) {
  // The length test keeps the substr calls within the text. "05-03-1980" becomes "1980-03-05"; the
  // digits themselves are not checked.
  if (date.empty() || date[0] == ' ' || date.size() < 10) return "";
  return date.substr(6, 4) + "-" + date.substr(3, 2) + "-" + date.substr(0, 2);
}

// The social insurance number as the TIN: left out when it begins with "0".
std::string Tin(const std::string& sin) {
  // An empty result makes the caller leave the element out.
  if (sin.empty() || sin[0] == '0') return "";
  return sin;
}

// What one family member gives the export.
struct Member {
  // The record holds the permanent data and keywords, the summary the computed contact data. They
  // are read separately, so one can be filled while the other is not.
  ClientRecord rec;
  CSumRec sum;
  bool haveSum = false;
  std::string Text(ClientRecord::Text f) const { return CleanRecordText(rec.Get(f)); }
  // Without a summary the answer is empty, which lets FirstOf move on to the next source.
  std::string Sum(SumRec_t::Text f) const { return haveSum ? CleanRecordText(sum.Get(f)) : ""; }
  std::string Keyword(int code) const {
    return CleanRecordText(PracticeKeyword(code, rec.Entries(), rec.EntriesLength()));
  }
};

// The first of the values that is not empty.
std::string FirstOf(std::initializer_list<std::string> values) {
  // The order of the list is the order of preference. All values are computed before the call, so
  // a later source is read even when an earlier one wins.
  for (const std::string& v : values)
    if (!v.empty()) return v;
  return "";
}

}  // namespace

PracticeSetup PracticeSetup::From(const SetupBlock& b) {
  // The padding of the fixed-width setup fields is trimmed, or it would end up in the path, the
  // IDs and the document.
  PracticeSetup s;
  // Windows-1252 text in the setup, a UTF-8 path for the system.
  s.folder = Cp1252ToUtf8(TrimRightText(b.Text(SetupBlock::kPracticeFolder)));
  s.idMode = int(b.Unsigned(SetupBlock::kPracticeIdMode));
  // Only the value 1 turns the prefix on.
  s.prefixOn = b.Unsigned(SetupBlock::kPracticeIdPrefixOn) == 1;
  s.prefix = TrimRightText(b.Text(SetupBlock::kPracticeIdPrefix));
  s.entity = TrimRightText(b.Text(SetupBlock::kPracticeEntity));
  return s;
}

PracticeExport::PracticeExport(const PracticeExportContext& context, int64_t now)
    : ctx_(context), now_(now) {
  // The root is entered here and not left again, so what AddClient adds later becomes its
  // children.
  doc_.AppendElement("IntegrationData");
  doc_.PutAttribute(doc_.CurrentPosition(), "xmlns", kNamespace);
  doc_.EnterElement();
  doc_.AppendElement("ApplicationID", std::to_string(ctx_.year) + " Korvax");
  doc_.AppendElement("DateTime", LocalTime(now_, "%Y-%m-%dT%H:%M:%S"));
}

// Adds one client element. Each EnterElement needs its LeaveElement, or the next client would be
// nested in this one; AddT1Details adds elements at the same level and may return early without
// upsetting that.
void PracticeExport::AddClient(int32_t fileId, int32_t client, const std::string& id) {
  doc_.AppendElement("SimpleClient");
  doc_.EnterElement();
  doc_.AppendElement("ClientID", id);
  if (ctx_.plan == kPlanT1) AddT1Details(fileId, client);
  doc_.LeaveElement();
  ++clients_;
}

// All the reading comes before the first element is appended. A return for a missing family or
// record therefore leaves the client with its ID alone, not with half of its details.
void PracticeExport::AddT1Details(int32_t fileId, int32_t client) {
  if (!ctx_.db) return;
  CFamFileMgr* families = ctx_.db->Families(ctx_.plan);
  std::unique_ptr<CFamFile> fam;
  int year = ctx_.year;
  // Takes the newest family file of the last five years: for 2023 it tries 2023, 2022, 2021, 2020
  // and 2019 and stops at the first that opens.
  for (int back = 0; back <= 4 && !fam; ++back) {
    year = ctx_.year - back;
    fam = families->Open(fileId, year, false);
  }
  if (!fam) return;
  // The client database is that of the year the family file was found in, while the summaries
  // below are still searched from the export year.
  CKxDb* clients = ctx_.db->Clients(ctx_.plan, year);
  CSumFileMgr* sums = ctx_.db->Summaries(ctx_.plan);
  Member self, head, spouse, fileRec;
  int32_t headClient = 0, spouseClient = 0;
  int role = 0;
  bool inactive = false;
  for (const CFamMem& m : fam->Members()) {
    CSumRec sum;
    KxDbRec_t rec;
    int sumYear = 0;
    const bool have = clients->GetKxDbRec(m.client, &rec) &&
                      sums->GetBestSumRec(rec, ctx_.year, ctx_.summaryYearsBack, &sum, &sumYear);
    // The exported client can itself be the head or the spouse, so these tests are independent and
    // one member may fill both `self` and `head`.
    if (m.client == client) {
      self.sum = sum;
      self.haveSum = have;
      inactive = have && (sum.Status2() & 1);
      role = m.role;
    }
    if (m.role == 1) {
      head.sum = sum;
      head.haveSum = have;
      headClient = m.client;
    }
    if (m.role == 2) spouseClient = m.client;
  }
  (void)headClient;
  if (ClientRecord::Read(*fam, client, ClientRecord::kPermanentType, &self.rec) != 0) return;
  // The record stored under the file id stands for the head of the family: it is copied into
  // `head` below and serves as the other partner for a client with role 2.
  if (ClientRecord::Read(*fam, fileId, ClientRecord::kPermanentType, &fileRec.rec) != 0) return;
  if (spouseClient &&
      ClientRecord::Read(*fam, spouseClient, ClientRecord::kPermanentType, &spouse.rec) != 0)
    return;
  head.rec = fileRec.rec;

  using P = ClientRecord::Perm;
  using S = SumRec_t;
  const bool english = self.Text(P::kLanguage) == "1";
  // Leaves out an element that has no value, so the callers can pass an empty text without testing
  // it.
  auto put = [&](const char* name, const std::string& value) {
    if (!value.empty()) doc_.AppendElement(name, value);
  };
  // Trimmed after the cut, because cutting at 30 characters can leave a space at the end.
  const std::string surname = TrimRightText(self.Text(P::kSurname).substr(0, 30));
  const std::string given = TrimRightText(self.Text(P::kGiven).substr(0, 30));
  put("TIN", Tin(self.Text(P::kSin)));
  put("Entity", ctx_.setup.entity);
  put("FYE", std::to_string(ctx_.year) + "-12-31");
  put("Description", surname + ", " + given);
  if (inactive) put("Status", "Inactive");
  put("IndividualFirstName", given);
  put("IndividualLastName", surname);
  put("IndividualDateOfBirth", IsoDate(self.Text(P::kBirthDate)));
  const Member* other = nullptr;
  // The partner depends on who is exported: the head gets the spouse, the spouse gets the head.
  // Other roles, and a head without a spouse, get no spouse elements.
  if (role == 1 && spouseClient) other = &spouse;
  else if (role == 2) other = &fileRec;
  if (other) {
    put("SpouseFirstName", TrimRightText(other->Text(P::kGiven)));
    put("SpouseLastName", TrimRightText(other->Text(P::kSurname)));
    put("SpouseDateOfBirth", IsoDate(other->Text(P::kBirthDate)));
    put("SpouseTIN", Tin(other->Text(P::kSin)));
  }
  put("PrimaryPhoneNumberType", "Home");
  put("BusinessPhoneNumber", FirstOf({self.Sum(S::kPhone2), self.Keyword(1055)}));
  put("FaxPhoneNumber", FirstOf({self.Keyword(12343), self.Keyword(12893)}));
  // The client's own summary wins, then the head's, then the keywords in the same order, so a
  // member without a home phone gets the family's.
  put("HomePhoneNumber", FirstOf({self.Sum(S::kPhone1), head.Sum(S::kPhone1), self.Keyword(1020),
                                  head.Keyword(1020)}));
  put("MobilePhoneNumber", FirstOf({self.Sum(S::kPhone3), self.Keyword(14278)}));
  put("PrimaryAddressType", "Home");
  const std::string address1 = FirstOf(
      {self.Sum(S::kStreet), head.Sum(S::kStreet), self.Keyword(1016), head.Keyword(1016)});
  put("HomeAddress1", address1);
  // An apartment means nothing without a street, so it is looked up only when there is a first
  // address line.
  if (!address1.empty()) {
    const std::string apartment = FirstOf({self.Sum(S::kApartment), head.Sum(S::kApartment),
                                           self.Keyword(14622), head.Keyword(14622)});
    if (!apartment.empty())
      put("HomeAddress2", (english ? "Apartment " : "Appartement ") + apartment);
  }
  // Here the keywords come before the summaries, unlike the other address fields; the result is
  // cut to 40 characters.
  put("HomeCity", FirstOf({self.Keyword(1017), head.Keyword(1017), self.Sum(S::kCity),
                           head.Sum(S::kCity)})
                      .substr(0, 40));
  const S::Text province{S::kAddrProvince, S::kAddrProvinceWidth};
  // The sources may hold more than the code, so only the number at the start is used: "6" gives
  // "ON". Text without a number, or an unknown code, writes no element.
  if (auto code = LeadingNumber(FirstOf(
          {self.Sum(province), head.Sum(province), self.Keyword(7001), head.Keyword(7001)})))
    if (const char* abbr = ProvinceAbbreviation(*code)) put("HomeStateAbbreviation", abbr);
  put("HomePostalCode", FirstOf({self.Sum(S::kPostal), head.Sum(S::kPostal), self.Keyword(1019),
                                 head.Keyword(1019)}));
  const std::string country = FirstOf(
      {self.Sum(S::kCountry), head.Sum(S::kCountry), self.Keyword(12173), head.Keyword(12173)});
  if (!country.empty()) {
    const std::string c = TrimRightText(country);
    // The wording follows the client's language, not that of the user interface. An unknown
    // country is left out altogether and does not count as foreign.
    put("HomeCountry", c == "CAN" || c == "256" ? "Canada"
                       : english               ? "Outside of Canada"
                                               : "Exterieur du Canada");
  }
  put("Email", FirstOf({self.Keyword(13270), self.Sum(S::kEmail)}));
  // Two languages meet in this text: the labels follow the user interface and the code after the
  // first label follows the client. A French client under an English interface gives "Language:FR,
  // Accountant:" and then the user field.
  const bool frenchUi = ctx_.language == 'F';
  std::string url = english ? (frenchUi ? "Langue:ANG, Comptable:" : "Language:EN, Accountant:")
                            : (frenchUi ? "Langue:FR, Comptable:" : "Language:FR, Accountant:");
  doc_.AppendElement("Url", url + TrimRightText(self.Text(P::kUser)));
}

// The declared encoding and the conversion belong together: changing one without the other would
// make accented names unreadable.
std::string PracticeExport::FileText() const {
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + Cp1252ToLatin1Xml(doc_.GetText());
}

// Puts the document into the SimpleClient folder, which is created when needed. On success `path`
// is set; on failure only `error` is, with the path turned back to Windows-1252 for display.
bool PracticeExport::Write(std::string* path, std::string* error) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = fs::path(ctx_.setup.folder) / "SimpleClient";
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder)) {
    *error = "cannot create the folder " + Utf8ToCp1252(folder.string());
    return false;
  }
  // Uses the moment given to the constructor, so the file name and the DateTime element always
  // agree.
  const std::string stem = "export_" + LocalTime(now_, "%Y-%m-%dT%Hh%Mm%Ss");
  fs::path target = folder / (stem + ".xml");
  // An earlier export is not overwritten: if the name is taken, "_2", "_3" and so on are tried
  // until one is free.
  for (int n = 2; fs::exists(target); ++n) target = folder / (stem + "_" + std::to_string(n) + ".xml");
  if (!WriteFileWhole(target.string(), FileText())) {
    *error = "cannot write " + Utf8ToCp1252(target.string());
    return false;
  }
  *path = target.string();
  return true;
}

std::string PracticeFolderInvalidText(char language) {
  // The text is in Windows-1252. A hex escape takes in every hex digit that follows, so the
  // literal is split after "\xE9" where the next letter is "f"; joined, it would be read as one
  // longer escape.
  return language == 'F'
             ? "Le r\xE9pertoire d'export de KX Practice est invalide.  Veuillez s\xE9lectionner "
               "un r\xE9pertoire valide dans les pr\xE9" "f\xE9rences."
             : "Invalid KX Practice export directory.  Please select a valid directory in the "
               "preferences.";
}

std::string PracticeExportFinishedText(char language) {
  // Split for the same reason: the "e" after "\xE9" is a hex digit too.
  return language == 'F' ? "Exportation des donn\xE9" "es vers KX Practice termin\xE9" "e."
                         : "Export of data to KX Practice finished.";
}

// The result starts as a failure and `ok` is set only at the end, so each early return reports
// one. `path` is filled as soon as the file is written, `exported` only once the clients are
// marked as well.
PracticeExportResult RunPracticeExport(const PracticeExportContext& ctx, ExportBatch& batch) {
  PracticeExportResult result;
  std::error_code ec;
  if (ctx.setup.folder.empty() || !std::filesystem::is_directory(ctx.setup.folder, ec)) {
    if (ctx.messageBox) ctx.messageBox->Show(PracticeFolderInvalidText(ctx.language), "", kMbOk | kMbIconError);
    return result;
  }
  if (!ctx.db) return result;
  PracticeClients store(*ctx.db, ctx.plan);
  PracticeExport doc(ctx, Now());
  std::vector<PracticeClientInfo> kept;
  bool cancelled = false;
  ExportEntry e;
  for (bool more = batch.First(&e); more; more = batch.Next(&e)) {
    if (ctx.progress) {
      ctx.progress->CheckForMessages();
      if (ctx.progress->GetCancelled()) {
        cancelled = true;
        break;
      }
      ctx.progress->NextBatchTransaction();
    }
    PracticeClientInfo info;
    const bool known = store.GetPracticeClientInfo(&info, e.client);
    // Already handed over in an earlier run, so the client is not sent twice.
    if (known && info.Exported()) continue;
    std::string id = known ? info.Id() : "";
    if (id.empty()) {
      // In mode 1 only clients that already have an ID are exported; the others are passed over
      // without a message.
      if (ctx.setup.idMode == 1) continue;
      if (ctx.setup.idMode != 0) {
        // Builds the ID from the client number: client 123 becomes "P123", or "AB123" when the
        // prefix is on and set to "AB".
        id = (ctx.setup.prefixOn ? ctx.setup.prefix : std::string("P")) + std::to_string(e.client);
      } else {
        // Mode 0 asks the user for each missing ID; with nobody to ask, the client is passed over.
        if (!ctx.askId) continue;
        PracticeExportDlg dlg(ctx.db, ctx.plan, ctx.year, ctx.language, e.fileId, e.client);
        const int answer = ctx.askId(dlg);
        if (answer == PracticeExportDlg::kSkip) continue;
        if (answer != PracticeExportDlg::kOk) return result;  // nothing written, nothing kept
        id = dlg.Id();
      }
    }
    doc.AddClient(e.fileId, e.client, id);
    // Only collected here: the store is not changed until the file has been written.
    PracticeClientInfo done;
    done.SetClient(e.client);
    done.SetId(id);
    done.SetExported(true);
    kept.push_back(done);
    if (ctx.progress) ctx.progress->PostToLog(std::to_string(e.client) + " " + id);
  }
  if (!kept.empty()) {
    // The file first: a client marked exported is in a file, whatever happens after.
    std::string error;
    if (!doc.Write(&result.path, &error)) {
      if (ctx.progress) ctx.progress->PostToLog(error);
      if (ctx.messageBox) ctx.messageBox->Show(error, "", kMbOk | kMbIconError);
      return result;
    }
    // If marking fails, the file stays on disk and the clients stay unmarked, so the next run
    // takes them again.
    if (!store.AddOrUpdateAll(kept)) {
      if (ctx.progress && ctx.db->HeldByAnother())
        ctx.progress->PostToLog(ClientsHeldByAnotherText(ctx.db->Path(), ctx.language));
      if (ctx.progress) ctx.progress->PostToLog("the exported clients could not be marked exported");
      return result;
    }
  }
  result.exported = int(kept.size());
  // A cancel from the progress dialog still writes and marks the clients gathered so far, with
  // their count in `exported`, but `ok` is false. A run with nothing to export is ok and has no
  // path.
  result.ok = !cancelled;
  return result;
}

// Adds an entry without an ID for each client the store does not know yet; known clients keep
// their ID and exported mark. Returns true when there was nothing to add.
bool RegisterPracticeClients(ClientDb& db, int plan, const std::vector<int32_t>& clients) {
  PracticeClients store(db, plan);
  std::vector<PracticeClientInfo> added;
  for (int32_t client : clients) {
    PracticeClientInfo info;
    if (store.GetPracticeClientInfo(&info, client)) continue;
    // Starts from a blank entry, so nothing the failed lookup may have left in `info` gets stored.
    info = PracticeClientInfo{};
    info.SetClient(client);
    added.push_back(info);
  }
  return added.empty() || store.AddOrUpdateAll(added);
}

}  // namespace kx::clist
