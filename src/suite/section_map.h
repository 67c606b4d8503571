// The record sections of a client, in the order the suite lists them. Sections 1 to 39 are the
// member's records in its family file (by record type); the family's own record is section
// 14; sections 90 and 91 carry what the client database keeps outside the family file.
#pragma once

#include <span>

namespace kx {

constexpr int kSecPermanent = 1;    // the permanent record
constexpr int kSecNotes = 7;        // stored whole
constexpr int kSecPrior = 8;        // follows the permanent record's write decision
constexpr int kSecFamily = 14;      // the family's own record, not a member's
constexpr int kSecClientData = 22;  // the client data record
constexpr int kSecDbRecord = 90;    // the client's 90-byte database record
constexpr int kSecSummary = 91;     // the client's summary record of a year

// The member sections in order: 1 to 13, 15 to 39, then 90 and 91.
std::span<const int> SectionMap();
// A member section of the map.
bool IsMemberSection(int section);
// Sections left out of a transfer unless every section is asked for: 11, 12 and 30 to 39.
bool IsOptionalSection(int section);

}  // namespace kx
