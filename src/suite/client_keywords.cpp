/*
 * Looks up a client's keyword values by number from two stored records, data and perm, which Read
 * fills and Value searches.
 */
#include "suite/client_keywords.h"

#include "suite/client_db.h"
#include "suite/fam_file.h"

namespace kx {

bool ClientKeywords::Read(CFamFile& fam, int32_t client) {
  int p = ClientRecord::Read(fam, client, ClientRecord::kPermanentType, &perm);
  int d = ClientRecord::Read(fam, client, ClientRecord::kDataType, &data);
  // A record that could not be read is replaced by a blank one, so no values of a client read
  // earlier remain.
  if (p != kBtrOk) perm = ClientRecord(ClientRecord::kPermanentType);
  if (d != kBtrOk) data = ClientRecord(ClientRecord::kDataType);
  return p == kBtrOk || d == kBtrOk;
}

std::optional<std::string> ClientKeywords::FixedValue(int id) const {
  using P = ClientRecord::Perm;
  const bool t1 = plan_ == kPlanT1;
  ClientRecord::Text field{};
  switch (id) {
    case 102: field = t1 ? P::kSurname : P::kName; break;
    case 103: if (!t1) return std::nullopt; field = P::kGiven; break;
    case 107: field = P::kSin; break;
    case 108: field = P::kBirthDate; break;
    case 701: field = P::kMarital; break;
    case 702: field = P::kSex; break;
    case 703: field = P::kProvince; break;
    case 704: field = P::kLanguage; break;
    case 705: field = P::kRelation; break;
    case 706: field = P::kRestricted; break;
    default: return std::nullopt;
  }
  std::string text = perm.Get(field);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  // Blank text counts as no value, and 706 counts only when it is "1", so Value goes on to its
  // last source.
  if (text.empty() || (id == 706 && text != "1")) return std::nullopt;
  return text;
}

// The first source with a value wins: for 103 on a plan other than T1, FixedValue gives nothing
// and perm.Value(103) decides.
std::optional<std::string> ClientKeywords::Value(int id) const {
  if (auto v = data.Value(id)) return v;
  if (auto v = FixedValue(id)) return v;
  return perm.Value(id);
}

}  // namespace kx
