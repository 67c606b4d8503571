// The keyword values a family member's own records hold, as the exports read them: the client
// data record's entries first, then the permanent record, whose fixed part holds the
// identifying keywords (names, SIN, birth date, marital status, sex, province, language,
// relationship, restricted flag) and whose entries hold the address, telephones and e-mail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "suite/client_records.h"

namespace kx {

class CFamFile;

class ClientKeywords {
 public:
  explicit ClientKeywords(int plan) : plan_(plan) {}
  // Reads the member's permanent and client data records; false when it has neither (or the
  // file could not be read); a missing one reads as empty.
  bool Read(CFamFile& fam, int32_t client);

  // The first value of keyword `id`; nothing when the records hold none (a blank fixed field
  // holds none).
  std::optional<std::string> Value(int id) const;
  // The value that the permanent record's fixed part gives keyword `id`.
  std::optional<std::string> FixedValue(int id) const;

  ClientRecord data{ClientRecord::kDataType}, perm{ClientRecord::kPermanentType};

 private:
  int plan_;
};

}  // namespace kx
