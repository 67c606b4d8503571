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
  std::snprintf(buf, sizeof buf, "%03d-%03d-%03d", sin / 1000000, sin / 1000 % 1000, sin % 1000);
  return buf;
}

// "dd-mm-yyyy" of a yyyymmdd date; empty for none.
std::string DateText(int32_t date) {
  if (date <= 0) return "";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", date % 100, date / 100 % 100, date / 10000);
  return buf;
}

// "Given Surname" split at its first blank.
std::pair<std::string, std::string> GivenAndSurname(const std::string& name) {
  size_t at = name.find(' ');
  if (at == std::string::npos) return {"", name};
  return {name.substr(0, at), name.substr(at + 1)};
}

}  // namespace

ClientRecord MakePermanentRecord(int plan, const KxDbRec_t& rec, const SumRec_t& s,
                                 const PermanentExtras& extras) {
  using P = ClientRecord::Perm;
  ClientRecord perm(ClientRecord::kPermanentType);
  auto add = [&](int id, const std::string& text) {
    if (!text.empty()) perm.Add(id, text);
  };
  perm.Set(P::kUser, s.Get(SumRec_t::kUser));
  perm.Set(P::kLanguage, s.French() ? "2" : "1");
  // Kept in step with the restricted bits of the database and summary records.
  if (rec.Restricted() || s.Restricted()) perm.Set(P::kRestricted, "1");
  const std::string addrProvince = std::to_string(s.AddrProvince());
  if (plan == kPlanT1) {
    perm.Set(P::kSurname, s.Get(SumRec_t::kSurname));
    perm.Set(P::kGiven, s.Get(SumRec_t::kGiven));
    perm.Set(P::kSin, SinText(s.Number()));
    perm.Set(P::kBirthDate, DateText(s.Date()));
    perm.Set(P::kMarital, extras.marital);
    perm.Set(P::kSex, extras.sex);
    perm.Set(P::kProvince, clist::ProvinceLetters(plan, s.Province()));
    perm.Set(P::kRelation, std::to_string(rec.Relationship()));
    add(1016, s.Get(SumRec_t::kStreet));
    add(14622, s.Get(SumRec_t::kApartment));
    add(1017, s.Get(SumRec_t::kCity));
    add(7001, addrProvince);
    add(1019, s.Get(SumRec_t::kPostal));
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
      add(30013, s.Get(SumRec_t::kStreet));
      add(30035, s.Get(SumRec_t::kApartment));
      add(30014, s.Get(SumRec_t::kCity));
      add(30015, addrProvince);
      add(30017, s.Get(SumRec_t::kPostal));
      add(30031, s.Get(SumRec_t::kPhone1));
    } else {
      char account[24];
      std::snprintf(account, sizeof account, "%09d%s0001", s.Number(),
                    plan == kPlanT2 ? "RC" : "RZ");
      add(20030, account);
      add(20170, "1");  // head office
      add(20180, s.Get(SumRec_t::kStreet));
      add(20185, s.Get(SumRec_t::kApartment));
      add(20190, s.Get(SumRec_t::kCity));
      add(20200, addrProvince);
      add(20220, s.Get(SumRec_t::kPostal));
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

ClientRecord MakeClientDataRecord(int32_t client, uint32_t statusBits) {
  ClientRecord data(ClientRecord::kDataType);
  data.SetLE32(ClientRecord::Data::kClient, uint32_t(client));
  data.SetLE32(ClientRecord::Data::kStatus, statusBits);
  return data;
}

}  // namespace kx::host
