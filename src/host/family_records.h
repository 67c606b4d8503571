// A client's permanent record (family-file record type 1) made from its database and summary
// records: the fixed part (user, name, numbers, language, province, relationship, the
// restricted flag) and the keyword entries of its address, telephones, e-mail and, for the
// other plans, their own identifying entries. The demo practice and the import both write it.
#pragma once

#include <string>

#include "suite/client_records.h"
#include "suite/kx_db_rec.h"
#include "suite/sum_rec.h"

namespace kx::host {

// What the summary does not hold; empty values are left out.
struct PermanentExtras {
  std::string marital;      // T1: keyword 701
  std::string sex;          // T1: "M" or "F"
  std::string signingRole;  // T2: keyword 20530, who signs (the contact)
};

ClientRecord MakePermanentRecord(int plan, const KxDbRec_t& rec, const SumRec_t& sum,
                                 const PermanentExtras& extras = {});

// A client data record (type 22) holding only the client number and the status word.
ClientRecord MakeClientDataRecord(int32_t client, uint32_t statusBits);

}  // namespace kx::host
