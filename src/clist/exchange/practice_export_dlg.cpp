/*
 * Gathers what the prompt for one client's practice ID shows and judges the answer. The
 * constructor goes back through the family files until it can read the client's permanent record
 * and takes name and number from there; Accept later checks the ID that the caller has put in with
 * SetId.
 */
#include "clist/exchange/practice_export_dlg.h"

#include "clist/exchange/practice_text.h"
#include "suite/client_db.h"
#include "suite/client_records.h"
#include "suite/fam_file.h"
#include "suite/setup_block.h"

namespace kx::clist {

namespace {
std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
}  // namespace

PracticeExportDlg::PracticeExportDlg(ClientDb* db, int plan, int year, char language,
                                     int32_t fileId, int32_t client)
    : language_(language), fileId_(fileId), client_(client), clientText_(std::to_string(client)) {
  if (!db) return;
  CFamFileMgr* families = db->Families(plan);
  // A missing file or an unreadable record moves the search on to the year before, down to
  // kFirstYear. When no year serves, name and number stay empty.
  for (int y = year; y >= SetupBlock::kFirstYear; --y) {
    auto fam = families->Open(fileId, y, false);
    if (!fam) continue;
    ClientRecord rec;
    if (ClientRecord::Read(*fam, client, ClientRecord::kPermanentType, &rec) != 0) continue;
    using P = ClientRecord::Perm;
    if (plan == kPlanT1)
      name_ = TrimRight(CleanRecordText(rec.Get(P::kGiven))) + " " +
              TrimRight(CleanRecordText(rec.Get(P::kSurname)));
    else
      name_ = TrimRight(CleanRecordText(rec.Get(P::kName)));
    const std::string number = TrimRight(CleanRecordText(rec.Get(P::kSin)));
    std::string digits;
    for (char c : number)
      if (c >= '0' && c <= '9') digits += c;
    // Nine digits of a T1 client are regrouped, so 046454286 shows as 046-454-286; other numbers
    // appear as stored, less their trailing blanks.
    if (plan == kPlanT1 && digits.size() == 9)
      number_ = digits.substr(0, 3) + "-" + digits.substr(3, 3) + "-" + digits.substr(6);
    else
      number_ = number;
    break;
  }
}

bool PracticeExportDlg::Accept(std::string* error) const {
  // An empty ID is refused too; on success `error` is left untouched.
  bool ok = !id_.empty();
  for (char c : id_)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) ok = false;
  if (!ok && error) *error = InvalidIdText(language_);
  return ok;
}

std::string PracticeExportDlg::InvalidIdText(char language) {
  return language == 'F'
             ? "L'ID client est invalide. Il ne peut contenir que des chiffres et des lettres (en "
               "excluant les caract\xE8res accentu\xE9s). Veuillez saisir un ID valide."
             : "ID is not valid. ID can only include numbers and letters (excludes accented "
               "characters). Please enter a valid value.";
}

}  // namespace kx::clist
