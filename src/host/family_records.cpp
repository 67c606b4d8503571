/*
 * Builds in memory the records a client has in a family file: the permanent record from the
 * database record, the summary and some extras, and the client data record from a number and
 * status bits. The plan decides under which keyword numbers the permanent record keeps its values.
 * Nothing is written to disk here; the caller receives each record by value.
 */
#include "host/family_records.h"

#include <cstdio>
#include <utility>

#include "clist/model/province.h"
#include "suite/client_db.h"

namespace kx::host {
namespace {

// "999-999-999" of a social insurance number; empty for none.
std::string SinText(int32_t sin) {
  if (sin <= 0) return "";
  char buf[16];
  // Leading zeros are kept: 12345678 gives 012-345-678.
  std::snprintf(buf, sizeof buf, "%03d-%03d-%03d", sin / 1000000, sin / 1000 % 1000, sin % 1000);
  return buf;
}

// "dd-mm-yyyy" of a yyyymmdd date; empty for none.
std::string DateText(int32_t date) {
  if (date <= 0) return "";
  char buf[16];
  // 20240305 gives 05-03-2024.
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", date % 100, date / 100 % 100, date / 10000);
  return buf;
}

// "Given Surname" split at its first blank.
std::pair<std::string, std::string> GivenAndSurname(const std::string& name) {
  // "Marie Anne Roy" gives "Marie" and "Anne Roy". A single word is taken as the surname, with an
  // empty given name.
  size_t at = name.find(' ');
  if (at == std::string::npos) return {"", name};
  return {name.substr(0, at), name.substr(at + 1)};
}

}  // namespace

ClientRecord MakePermanentRecord(int plan, const KxDbRec_t& rec, const SumRec_t& s,
                                 const PermanentExtras& extras) {
  using P = ClientRecord::Perm;
  ClientRecord perm(ClientRecord::kPermanentType);
  // An empty text gets no entry, so a reader can tell an absent value from a stored one.
  auto add = [&](int id, const std::string& text) {
    if (!text.empty()) perm.Add(id, text);
  };
  perm.Set(P::kUser, s.Get(SumRec_t::kUser));
  perm.Set(P::kLanguage, s.French() ? "2" : "1");
  // Kept in step with the restricted bits of the database and summary records.
  if (rec.Restricted() || s.Restricted()) perm.Set(P::kRestricted, "1");
  // The mailing address under the keyword numbers of the plan.
  struct AddressIds {
    int street, apartment, city, province, postal;
  };
  auto addAddress = [&](const AddressIds& ids) {
    add(ids.street, s.Get(SumRec_t::kStreet));
    add(ids.apartment, s.Get(SumRec_t::kApartment));
    add(ids.city, s.Get(SumRec_t::kCity));
    // Without this test a missing province would be stored as the text "0", which `add` doesn't
    // skip.
    if (s.AddrProvince() > 0) add(ids.province, std::to_string(s.AddrProvince()));
    add(ids.postal, s.Get(SumRec_t::kPostal));
  };
  if (plan == kPlanT1) {
    perm.Set(P::kSurname, s.Get(SumRec_t::kSurname));
    perm.Set(P::kGiven, s.Get(SumRec_t::kGiven));
    perm.Set(P::kSin, SinText(s.Number()));
    perm.Set(P::kBirthDate, DateText(s.Date()));
    perm.Set(P::kMarital, extras.marital);
    perm.Set(P::kSex, extras.sex);
    perm.Set(P::kProvince, clist::ProvinceLetters(plan, s.Province()));
    // The role comes from the database record, while the name, number and date above come from the
    // summary.
    perm.Set(P::kRelation, std::to_string(rec.Relationship()));
    addAddress({1016, 14622, 1017, 7001, 1019});
    add(12173, s.Get(SumRec_t::kCountry));
    add(1020, s.Get(SumRec_t::kPhone1));
    add(1055, s.Get(SumRec_t::kPhone2));
    add(14278, s.Get(SumRec_t::kPhone3));
    add(13270, s.Get(SumRec_t::kEmail));
  } else {
    perm.Set(P::kName, s.Get(SumRec_t::kName));
    add(116, s.Get(SumRec_t::kEmail));
    auto [contactGiven, contactSurname] = GivenAndSurname(s.Get(SumRec_t::kContact));
    if (plan == kPlanT3) {
      perm.Set(P::kSin, SinText(s.Number()));  // an estate: the deceased's number
      add(30011, s.Get(SumRec_t::kTrustNumber));
      add(30040, DateText(s.Date()));
      add(30001, contactSurname);
      add(30486, contactGiven);
      add(30062, "1");
      addAddress({30013, 30035, 30014, 30015, 30017});
      add(30031, s.Get(SumRec_t::kPhone1));
    } else {
      char account[24];
      // Only T2 and T5013 arrive here. Nine digits, two letters and four digits make 15
      // characters, so a corporation numbered 123456789 gets 123456789RC0001.
      std::snprintf(account, sizeof account, "%09d%s0001", s.Number(),
                    plan == kPlanT2 ? "RC" : "RZ");
      add(20030, account);
      add(20170, "1");  // head office
      addAddress({20180, 20185, 20190, 20200, 20220});
      add(20250, s.Get(SumRec_t::kPhone1));
      if (plan == kPlanT2) {
        add(20240, s.Get(SumRec_t::kContact));
        add(20530, extras.signingRole);
        add(20540, contactSurname);
        add(20541, contactGiven);
      }
    }
  }
  return perm;
}

// Sets only the client number and status, at their fixed places in little-endian order; keyword
// entries are left to the caller.
ClientRecord MakeClientDataRecord(int32_t client, uint32_t statusBits) {
  ClientRecord data(ClientRecord::kDataType);
  data.SetLE32(ClientRecord::Data::kClient, uint32_t(client));
  data.SetLE32(ClientRecord::Data::kStatus, statusBits);
  return data;
}

}  // namespace kx::host
