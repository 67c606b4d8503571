/*
 * Builds one list row from a client's summary record or, when none is given, from the database
 * record. BuildLstRec derives the status codes and passes them to FillLstRec, which picks the
 * source of the shared values and formats them by plan and interface language. FillFromSummary
 * adds the address, phones and other fields that need a summary. Status texts are kept in the
 * context, so rows filled with the same context share them.
 */
#include "row_fill.h"

#include <cstdio>

#include "address_line.h"
#include "clist/common/digits.h"
#include "clist/filters/time_text.h"
#include "display_name.h"
#include "phone_labels.h"
#include "province.h"
#include "return_kind.h"
#include "row_dates.h"

namespace kx::clist {

namespace {

constexpr int kT1 = 1, kT2 = 2, kT3 = 3, kT5013 = 4;
constexpr int kStatusWidth = 50;

using R = CLstRec;

// The identification number as the plan writes it: insurance number "123-456-789", business
// number "123456789RC" (T2) or "...RZ" (T5013).
std::string IdNumberText(int plan, int32_t n) {
  if (n < 0 || n > 999999999) {  // not nine digits: as printf writes it
    char buf[48];
    if (plan == kT2 || plan == kT5013)
      std::snprintf(buf, sizeof buf, "%9.9d%s", n, plan == kT2 ? "RC" : "RZ");
    else
      std::snprintf(buf, sizeof buf, "%3.3d-%3.3d-%3.3d", n / 1000000, n / 1000 % 1000,
                    n % 1000);
    return buf;
  }
  // Both forms are exactly 11 characters, and the length is passed on, so no terminator is
  // written.
  char buf[12];
  if (plan == kT2 || plan == kT5013) {
    PutDigits(buf, n, 9);
    buf[9] = 'R';
    buf[10] = plan == kT2 ? 'C' : 'Z';
    return std::string(buf, 11);
  }
  PutDigits(buf, n / 1000000, 3);
  buf[3] = '-';
  PutDigits(buf + 4, n / 1000 % 1000, 3);
  buf[7] = '-';
  PutDigits(buf + 8, n % 1000, 3);
  return std::string(buf, 11);
}

// The client decides the language and the interface its spelling: an English-speaking client reads
// "ang" in a French list.
std::string_view ClientLanguage(bool frenchClient, bool frenchInterface) {
  if (frenchClient) return frenchInterface ? "fr" : "Fr";
  return frenchInterface ? "ang" : "Eng";
}

// Bit 1 is A and bit 6 is F; bit 0 stands for no letter. 0x4A has bits 1, 3 and 6 and gives "ACF".
std::string Letters(uint8_t bits) {
  std::string s;
  for (int i = 1; i <= 6; ++i)
    if (bits & (1u << i)) s.push_back(char('A' + i - 1));
  return s;
}

// The fields only a summary record gives.
void FillFromSummary(R& r, const RowContext& ctx, const SumRec_t& s) {
  bool fr = ctx.French();
  r.Set(R::kLanguage, ClientLanguage(s.French(), fr));
  r.Set(R::kProvince, ProvinceLetters(ctx.plan, s.Province()));

  // The apartment label follows the client's language, while the phone labels below follow the
  // interface.
  r.Set(R::kAddress, AddressLine(s.View(SumRec_t::kStreet), s.View(SumRec_t::kApartment),
                                 ApartmentLabel(s.French())));
  r.Set(R::kCity, s.View(SumRec_t::kCity));
  r.Set(R::kPostal, s.View(SumRec_t::kPostal));
  r.Set(R::kAddrProvince, ProvinceLetters(ctx.plan, s.AddrProvince()));
  r.Set(R::kCountry, s.View(SumRec_t::kCountry));
  r.Set(R::kMemo, s.View(SumRec_t::kMemo));
  r.Set(R::kReference, s.View(SumRec_t::kReference));
  r.Set(R::kContact, s.View(SumRec_t::kContact));
  r.Set(R::kEmail, s.View(SumRec_t::kEmail));
  r.Set(R::kUser2, s.View(SumRec_t::kUser2));
  r.Set(R::kUser3, s.View(SumRec_t::kUser3));
  r.Set(R::kUser4, s.View(SumRec_t::kUser4));
  r.Set(R::kUser5, s.View(SumRec_t::kUser5));
  r.Set(R::kUser6, s.View(SumRec_t::kUser6));
  r.Set(R::kEfileMessage, s.View(SumRec_t::kEfileMessage));

  r.Set(R::kPhone1, PhoneField(1, ctx.plan, fr, s.View(SumRec_t::kPhone1)));
  r.Set(R::kPhone2, PhoneField(2, ctx.plan, fr, s.View(SumRec_t::kPhone2)));
  r.Set(R::kPhone3, PhoneField(3, ctx.plan, fr, s.View(SumRec_t::kPhone3)));

  r.Set(R::kLetters, Letters(s.Letters()));
  if (ctx.plan == kT3) r.Set(R::kIdNumber, s.View(SumRec_t::kTrustNumber));
  if (ctx.plan == kT2 || ctx.plan == kT5013)
    r.Set(R::kSecondNumber, s.View(SumRec_t::kSecondNumber));
  char activity[kTimeShortDateSize];
  TimeToShortDate(s.Activity(), activity);
  r.Set(R::kActivity, activity);
}

}  // namespace

CLstRec FillLstRec(const RowContext& ctx, const SumRec_t* sum, const KxDbRec_t& db,
                   int32_t client, const StatusCodes& codes) {
  R r;
  r.Set(R::kClient, std::to_string(client));

  // The values both records carry; the summary's win.
  int relationship, variant;
  bool restricted;
  std::string preparer, nameSource;
  int32_t number, date;
  // The choice is made for the whole record: a blank value in the summary is not filled from the
  // database record.
  if (sum) {
    relationship = sum->Relationship();
    restricted = sum->Restricted();
    preparer = sum->Get(SumRec_t::kUser);
    number = sum->Number();
    date = sum->Date();
    variant = sum->Variant();
    nameSource = NameSourceFromSummary(ctx.plan, *sum);
    FillFromSummary(r, ctx, *sum);
  } else {
    relationship = db.Relationship();
    restricted = db.Restricted();
    preparer = db.User();
    number = db.Number();
    date = db.Date();
    variant = db.StatusVariant();
    nameSource = NameSourceFromDb(ctx.plan, db);
  }
  // Done before the texts are looked up, so that the cache key and StatusText see the same
  // variant.
  if (variant > 15) variant = 0;

  r.Set(R::kName, DisplayName(ctx.plan, nameSource));
  if (ctx.plan == kT1) {
    // Indexed by relationship: 3 and 4 both show D, and the range check keeps other values out of
    // the table.
    static constexpr char kLetter[] = {' ', 'H', 'S', 'D', 'D'};
    r.SetByte(R::kRelation, uint8_t(relationship >= 1 && relationship <= 4
                                        ? kLetter[relationship] : ' '));
  } else {
    r.SetByte(R::kRelation, ' ');
  }
  r.SetByte(R::kRestricted, restricted ? 'R' : ' ');
  if (ctx.edition8 && ctx.userIdTo6) {
    // When the conversion gives nothing, the original id stays.
    if (auto six = ctx.userIdTo6(preparer)) preparer = *six;
  }
  r.Set(R::kPreparer, preparer);

  if (number != 0) r.Set(R::kIdNumber, IdNumberText(ctx.plan, number));
  if (date != 0) r.Set(R::kDate, DateField(ctx.plan, date, ctx.French()));
  // Needs no check for a zero date, as AgeField returns an empty text for it.
  r.Set(R::kAge, AgeField(ctx.listYear, date));

  auto text = [&](int code) -> const std::string& {
    // The code fills the upper half, then come variant, plan and language: code 3, variant 0, plan
    // 2, 'F' gives 0x300000246. The string function is not part of the key, so a context that has
    // cached texts must keep the one it has.
    const uint64_t key = uint64_t(uint32_t(code)) << 32 | uint64_t(variant & 0xFF) << 16 |
                         uint64_t(ctx.plan & 0xFF) << 8 | uint8_t(ctx.lang);
    auto it = ctx.statusTexts.find(key);
    if (it == ctx.statusTexts.end())
      it = ctx.statusTexts
               .emplace(key, StatusText(code, variant, kStatusWidth, ctx.plan, ctx.lang,
                                        ctx.strings))
               .first;
    return it->second;
  };
  r.SetByte(R::kNotStarted, codes.a == 0 || codes.a == 3 ? 1 : 0);
  r.Set(R::kStatus1, text(codes.a));
  r.SetByte(R::kClass1, StatusClass(codes.a));
  // A zero second code leaves the text unset, but its class is written either way.
  if (codes.b != 0) r.Set(R::kStatus2, text(codes.b));
  r.SetByte(R::kClass2, StatusClass(codes.b));
  if (ctx.plan == kT2) {
    // The third status is written even for code 0, unlike the second and fourth.
    r.Set(R::kStatus3, text(codes.c));
    if (codes.d != 0) {
      r.Set(R::kStatus4, text(codes.d));
      r.SetByte(R::kClass4, StatusClass(codes.d));
    }
  }
  r.SetByte(R::kEfile, uint8_t(codes.efileMark));
  r.Set(R::kKind, ReturnKindText(codes.kind, ctx.lang, ctx.strings));
  return r;
}

CLstRec BuildLstRec(const RowContext& ctx, const SumRec_t* sum, int sumYear,
                    const KxDbRec_t& db, int32_t client) {
  return FillLstRec(ctx, sum, db, client, DeriveStatus(sum, sumYear, ctx.ForStatus()));
}

}  // namespace kx::clist
