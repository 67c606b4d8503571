// Filling a list row's field block from a client's database record and best summary record.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lst_rec.h"
#include "status_codes.h"
#include "clist/common/string_lookup.h"
#include "suite/kx_db_rec.h"
#include "suite/sum_rec.h"

namespace kx::clist {

// The 6-digit form of a 4-character user id; nothing when it cannot be converted.
using UserIdConverter = std::function<std::optional<std::string>(std::string_view user4)>;

// What the fill needs to know of the list it belongs to.
struct RowContext {
  int plan = 1;              // 1 T1, 2 T2, 3 T3, 4 T5013
  int listYear = 0;
  char lang = 'E';           // interface language: 'F' French, anything else English
  bool efileOption = false;  // e-file marks shown (setup offset 1012, bit 0)
  int queueMode = 0;         // 0, 1 print queue, 5 e-file queue
  bool edition8 = false;     // user ids shown in their 6-digit form
  UserIdConverter userIdTo6;
  StringLookup strings;
  StatusFromBitsFn fromBits = nullptr;  // null: the suite's StatusFromBits
  // Status texts looked up so far, by code, variant, plan and language (the numbered strings
  // stay as they are for the context's life): each is looked up once, not once a row.
  mutable std::unordered_map<uint64_t, std::string> statusTexts;

  bool French() const { return lang == 'F'; }
  StatusContext ForStatus() const { return {plan, listYear, queueMode, efileOption, fromBits}; }
};

// The field block of one row from the records and the status codes already derived. `sum` is
// null when the client has no summary record yet; `client` is the number shown.
CLstRec FillLstRec(const RowContext& ctx, const SumRec_t* sum, const KxDbRec_t& db,
                   int32_t client, const StatusCodes& codes);

// Derives the status codes (DeriveStatus with the summary's year) and fills the block.
CLstRec BuildLstRec(const RowContext& ctx, const SumRec_t* sum, int sumYear,
                    const KxDbRec_t& db, int32_t client);

}  // namespace kx::clist
