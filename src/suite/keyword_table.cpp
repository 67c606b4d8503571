// The suite's keyword dictionary: every keyword the client list, its filters, exports and
// portal exchanges read or write.
#include "keyword_list.h"

namespace kx {
namespace {

// The fourth value of a row says where the keyword belongs: the fixed fields of the permanent
// record, that record's entries, the client data record, or the calculated values. The flag in the
// row decides this, not the heading the row stands under. RETURN_TYPE, PAYMENT_AMOUNT and
// PAYMENT_TYPE are listed with the client data record but carry C.
constexpr int F = kKwInPermanentFixed, P = kKwInPermanentData, D = kKwInDataRecord,
              C = kKwCalculated;
// The fifth value is the kind of data and the sixth its width in characters, separators included:
// a SIN written as 046-454-286 fills its 11, a dd-mm-yyyy date its 10. These constants and the
// ones above are all plain ints, so the compiler does not notice a row whose fourth and fifth
// values are swapped. Coded values with a numeric code, such as MARITAL_STATUS, are NUM; those
// with letters, such as SEX, are TXT.
constexpr int TXT = kKwText, NUM = kKwNumber, AMT = kKwAmount, DAT = kKwDate, YN = kKwYesNo;
// The seventh value is a set of return types joined with |, so T1 | T3 on SIN covers individuals
// and trusts. The same fact often has a different keyword for each type: a street is 1016 for T1,
// 20180 for T2 and T5013, and 30013 for T3. The codes differ too: Quebec is 1 in ADDRESS_PROVINCE
// but 2 in ENTITY_PROVINCE and TRUST_PROVINCE, so a value cannot be copied from one keyword to the
// other unchanged.
constexpr unsigned T1 = kKwT1, T2 = kKwT2, T3 = kKwT3, T5 = kKwT5013, ALL = kKwAllPlans;

// The optional eighth value is the group a keyword belongs to, named by the id of the keyword that
// heads it; the head carries its own id, as 20170, 20530 and 30062 do. Rows without it leave that
// member at its default. Rows are arranged by subject, not by id (116 follows 28763, and 11035
// stands among the 30000s), so a binary search by id cannot run on this order. Each id and each
// name appears once, and the ids stay within the 1 to 65535 that the XML export accepts in a
// request.
constexpr KeywordDef kTable[] = {
    // Fixed fields of the permanent record.
    {102, "NAME", "Surname, or the name of the corporation, trust or partnership", F, TXT, 60, ALL},
    {103, "GIVEN_NAME", "Given name; for corporations and partnerships, the operating-name flag", F, TXT, 30, ALL},
    {107, "SIN", "Social insurance number", F, TXT, 11, T1 | T3},
    {108, "BIRTH_DATE", "Date of birth", F, DAT, 10, T1},
    {701, "MARITAL_STATUS", "Marital status (1 married, 2 common-law, 3 widowed, 4 divorced, 5 separated, 6 single)", F, NUM, 2, T1},
    {702, "SEX", "Sex (M or F)", F, TXT, 1, T1},
    {703, "PROVINCE", "Province or territory of residence on December 31", F, TXT, 2, T1},
    {704, "LANGUAGE", "Language of correspondence (1 English, 2 French)", F, NUM, 1, ALL},
    {705, "RELATION", "Relationship in the family (1 head, 2 spouse, 3 dependant)", F, NUM, 2, T1},
    {706, "DECEASED", "The client died in the year", F, YN, 1, T1},

    // Entries of the permanent record.
    {1016, "STREET", "Street address", P, TXT, 40, T1},
    {1017, "CITY", "City", P, TXT, 30, T1},
    {1019, "POSTAL_CODE", "Postal code", P, TXT, 7, T1},
    {1020, "HOME_PHONE", "Home telephone", P, TXT, 15, T1},
    {1055, "WORK_PHONE", "Work telephone", P, TXT, 15, T1},
    {7001, "ADDRESS_PROVINCE", "Province of the mailing address (1 QC ... 18 NU)", P, NUM, 2, T1},
    {12173, "COUNTRY", "Country of the mailing address", P, TXT, 30, T1},
    {12343, "FAX", "Fax number", P, TXT, 15, T1},
    {12893, "OFFICE_FAX", "Office fax number", P, TXT, 15, T1},
    {13270, "EMAIL", "E-mail address", P, TXT, 60, T1},
    {14278, "CELL_PHONE", "Cell phone", P, TXT, 15, T1},
    {14279, "PAGER", "Pager", P, TXT, 15, T1},
    {14431, "INACTIVE", "Inactive client (a code; absent while the client is active)", P, TXT, 4, ALL},
    {14622, "APARTMENT", "Apartment or suite", P, TXT, 10, T1},
    {14623, "PO_BOX", "Post office box", P, TXT, 10, T1},
    {14876, "RURAL_ROUTE", "Rural route", P, TXT, 10, T1},
    {28763, "PRIOR_CONFIRMATION", "Confirmation number of the return filed for a prior year", P, TXT, 20, T2},

    // Corporations and partnerships: identity, addresses (group 20170) and officers (group 20530).
    {116, "ENTITY_EMAIL", "E-mail address of the corporation, trust or partnership", P, TXT, 60, T2 | T3 | T5},
    {20030, "ACCOUNT_NUMBER", "Business number or partnership account number", P, TXT, 15, T2 | T5},
    {20170, "ADDRESS_TYPE", "Kind of address (head office, mailing, books and records)", P, NUM, 2, T2 | T5, 20170},
    {20180, "ENTITY_STREET", "Street address", P, TXT, 40, T2 | T5, 20170},
    {20185, "ENTITY_SUITE", "Suite", P, TXT, 10, T2 | T5, 20170},
    {20186, "ENTITY_PO_BOX", "Post office box", P, TXT, 10, T2 | T5, 20170},
    {20190, "ENTITY_CITY", "City", P, TXT, 30, T2 | T5, 20170},
    {20200, "ENTITY_PROVINCE", "Province (2 QC ... 16 NU)", P, NUM, 2, T2 | T5, 20170},
    {20220, "ENTITY_POSTAL_CODE", "Postal code", P, TXT, 10, T2 | T5, 20170},
    {20240, "CONTACT_NAME", "Contact person", P, TXT, 40, T2, 20170},
    {20250, "ENTITY_PHONE", "Telephone", P, TXT, 15, T2 | T5, 20170},
    {20260, "ENTITY_FAX", "Fax number", P, TXT, 15, T2, 20170},
    {20608, "ENTITY_PHONE_NIGHT", "Evening telephone", P, TXT, 15, T2, 20170},
    {23340, "PARTNERSHIP_PHONE_EXT", "Telephone extension", P, TXT, 6, T5, 20170},
    {27168, "ENTITY_STREET2", "Second address line", P, TXT, 40, T2 | T5, 20170},
    {28405, "ENTITY_PHONE_EXT", "Telephone extension", P, TXT, 6, T2, 20170},
    {20530, "OFFICER_KIND", "Officer (4 director, 5 signing officer, 7 both)", P, NUM, 2, T2, 20530},
    {20540, "OFFICER_LAST_NAME", "Officer's surname", P, TXT, 30, T2, 20530},
    {20541, "OFFICER_FIRST_NAME", "Officer's given name", P, TXT, 30, T2, 20530},
    {20625, "OFFICER_PHONE", "Officer's telephone", P, TXT, 15, T2, 20530},
    {20627, "OFFICER_FAX", "Officer's fax number", P, TXT, 15, T2, 20530},
    {28328, "OFFICER_EMAIL", "Officer's e-mail address", P, TXT, 60, T2, 20530},
    {28700, "OFFICER_PHONE_EXT", "Officer's telephone extension", P, TXT, 6, T2, 20530},

    // Trusts: trustee, reference date, addresses (group 30062).
    {30001, "TRUSTEE_LAST_NAME", "Trustee's surname", P, TXT, 30, T3},
    {30011, "TRUST_ACCOUNT", "Trust account number", P, TXT, 15, T3},
    {30012, "TRUST_ID_NUMBER", "Identification number of the trust", P, TXT, 15, T3},
    {30040, "TRUST_REFERENCE_DATE", "Reference date of the trust (dd-mm-yyyy)", P, DAT, 10, T3},
    {30486, "TRUSTEE_FIRST_NAME", "Trustee's given name", P, TXT, 30, T3},
    {30627, "TRUSTEE_TITLE", "Trustee's title (1 Mr., 2 Mrs., 3 Ms., 4 Miss)", P, NUM, 1, T3},
    {30062, "TRUST_ADDRESS_TYPE", "Kind of address", P, NUM, 2, T3, 30062},
    {11035, "TRUST_PHONE_OFFICE", "Office telephone", P, TXT, 15, T3, 30062},
    {30013, "TRUST_STREET", "Street address", P, TXT, 40, T3, 30062},
    {30014, "TRUST_CITY", "City", P, TXT, 30, T3, 30062},
    {30015, "TRUST_PROVINCE", "Province (2 QC ... 16 NU)", P, NUM, 2, T3, 30062},
    {30017, "TRUST_POSTAL_CODE", "Postal code", P, TXT, 10, T3, 30062},
    {30031, "TRUST_PHONE", "Telephone", P, TXT, 15, T3, 30062},
    {30032, "TRUST_FAX", "Fax number", P, TXT, 15, T3, 30062},
    {30035, "TRUST_SUITE", "Suite", P, TXT, 10, T3, 30062},
    {30694, "TRUST_STREET2", "Second address line", P, TXT, 40, T3, 30062},
    {30756, "TRUST_PHONE_EXT", "Telephone extension", P, TXT, 6, T3, 30062},

    // The client data record: online link, billing, processing.
    {9998, "GROUP_BEGIN", "Start of a group of entries (its value names the group)", D, NUM, 4, ALL},
    {9999, "GROUP_END", "End of a group of entries", D, NUM, 4, ALL},
    {12769, "BILL_TYPE_OVERRIDE", "Billing: fee type chosen for the client", D, TXT, 10, T1},
    {12771, "BILL_SPOUSE_OVERRIDE", "Billing: fee for the spouse's return", D, AMT, 12, T1},
    {12772, "BILL_DEPENDANT_OVERRIDE", "Billing: fee for a dependant's return", D, AMT, 12, T1},
    {14375, "LINK_ID", "Online link: the client's link id", D, TXT, 64, ALL},
    {14376, "LINK_ACCESS_CODE", "Online link: the client's access code", D, TXT, 31, ALL},
    {14997, "PROCESSING_ORDER", "Sort key of the client in processing lists", D, TXT, 20, ALL},
    {14999, "RETURN_TYPE", "Kind of return billed", C, TXT, 10, ALL},
    {15035, "PAYMENT_AMOUNT", "Billing: amount paid", C, AMT, 12, T1},
    {15037, "PAYMENT_TYPE", "Billing: method of payment", C, TXT, 10, T1},
};

}  // namespace

// The span covers the whole array and takes its length from it, so a new row needs no count
// changed elsewhere. The table is a compile-time constant with static lifetime: callers may keep
// pointers to its rows, and may call this even while other static objects are still being set up.
std::span<const KeywordDef> SuiteKeywordTable() { return kTable; }

}  // namespace kx
