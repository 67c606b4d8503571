// The records of a client as stored: the database record, the summary record and the keyword
// entries, decoded as the list and the filters decode them.
#include <algorithm>
#include <cstring>
#include <string>

#include "clist/common/settings.h"
#include "clist/filters/keyword_data.h"
#include "clist/model/row_context.h"
#include "clist/model/row_fill.h"
#include "fuzz_entries.h"
#include "suite/client_records.h"
#include "suite/kx_db_rec.h"
#include "suite/sum_file.h"

namespace kx::fuzz {

int Records(const uint8_t* data, size_t size) {
  KxDbRec_t db;
  CSumRec sum;
  // The input is cut in order: database record, summary record, then keyword entries. An input
  // shorter than the first record leaves rest, m and entriesLength at 0.
  size_t n = std::min(size, KxDbRec_t::kSize);
  // memcpy must not get a null pointer even for zero bytes, and an empty input may come with one.
  if (n) std::memcpy(db.bytes, data, n);
  size_t rest = size - n, m = std::min(rest, SumRec_t::kSize);
  if (m) std::memcpy(sum.bytes, data + n, m);
  const uint8_t* entries = data + n + m;
  size_t entriesLength = rest - m;

  for (int plan = 1; plan <= 4; ++plan) {
    // These results are dropped: the calls only have to survive arbitrary bytes.
    sum.DisplayName(plan);
    sum.BelongsTo(db);
    sum.IsOnPrintQ();
    sum.IsOnEfileQ();
    clist::Settings settings;
    settings.plan = plan;
    settings.year = 2025;
    settings.language = plan % 2 ? 'E' : 'F';
    clist::RowContext ctx = clist::RowContextFor(settings, plan == 1 ? 0 : 5);
    // The input's length picks a year from 2020 to 2029, before, at or after the list's 2025: 1237
    // bytes give 2027.
    int sumYear = 2020 + int(size % 10);
    // An input that ends within the database record also covers a row built without a summary.
    clist::CLstRec row = clist::BuildLstRec(ctx, m ? &sum : nullptr, sumYear, db, db.Client());
    (void)row;
  }
  db.Name();
  db.User();
  db.Relationship();
  db.StatusVariant();

  for (int id : {1, 2, 100, 0xFFFF}) {
    auto value = clist::KeywordDataValue(entries, entriesLength, id);
    if (value) Expect(value->size() <= entriesLength, "a keyword value longer than its record");
    clist::KeywordDataHas(entries, entriesLength, id, 1);
    FirstKeywordValue(entries, entriesLength, id);
  }
  return 0;
}

}  // namespace kx::fuzz
