/*
 * Turns the suite's setup block into the module's own Settings. ReadSettings fetches the fields
 * and the edition flags first, then fills a copy of the caller's settings and moves it back at the
 * end, so a failed read changes nothing. The rights methods test single masks against the bits
 * stored by that read.
 */
#include "clist/common/settings.h"

#include "suite/editions.h"
#include "suite/log_error.h"
#include "suite/paths.h"
#include "suite/setup_file.h"

namespace kx::clist {
namespace {

using B = SetupBlock;

// The values in the order the module reads them.
constexpr SetupField kReadOrder[] = {
    B::kPlan,          B::kChooserCode,      B::kConversionOption, B::kProcessingOption,
    B::kSummaryYearsBack, B::kNewClientLow,  B::kNewClientHigh,    B::kUserId,
    B::kUserNumber,    B::kUserRights,       B::kBatchOption,      B::kTaxListByte,
    B::kProcessingDigit, B::kEfileOptions,   B::kCurrentClient,    B::kCurrentFileId,
    B::kLanguage,      B::kDataFolder,       B::kClientFileHandle, B::kUserList,
    B::kConversionYear, B::kOfficeNumber,    B::kTaxesIncluded,    B::kYear};

// T1 shares the default branch with unknown plan numbers, so any value other than 2, 3 or 4 gives
// "KX".
const char* PlanPrefix(int plan) {
  switch (plan) {
    case 2: return "KX2";
    case 3: return "KX3";
    case 4: return "KX5013";
    default: return "KX";
  }
}

}  // namespace

bool Settings::SeesAllUsers() const { return rights & B::kRightAllUsers; }
bool Settings::MayActivate() const { return rights & B::kRightActivate; }
bool Settings::MayDelete() const { return rights & B::kRightDelete; }
bool Settings::AllVerifiedCommand() const { return rights & B::kRightAllVerified; }

bool ReadSettings(const SetupFile& setup, Settings* settings, std::string* error) {
  SetupBlock b;
  SuiteEditions editions;
  std::string why;
  // Both reads must succeed before anything is converted. The second is skipped when the first
  // fails, so the reason logged and handed back belongs to the read that failed.
  if (setup.ReadFields(kReadOrder, &b, &why) != kSetupDone ||
      !ReadSuiteEditions(setup, &editions, &why)) {
    LogError("the setup values cannot be read: " + why, kLogLevelError);
    if (error) *error = why;
    return false;
  }

  // Starting from the caller's values keeps what the setup block does not supply, such as
  // highContrast, and lets the plan test below see the plan of the earlier read.
  Settings s = *settings;
  // The prefix changes together with the plan, so a kept T2 plan also keeps "KX2" when the block
  // now names another plan.
  if (s.plan != 2) {
    s.plan = b.Plan();
    s.planPrefix = PlanPrefix(s.plan);
  }
  s.chooserCode = b.ChooserCode();
  s.conversionOption = uint8_t(b.Unsigned(B::kConversionOption));
  s.processingOption = uint8_t(b.Unsigned(B::kProcessingOption));
  s.summaryYearsBack = b.Signed(B::kSummaryYearsBack);
  s.newClientLow = b.Signed(B::kNewClientLow);
  s.newClientHigh = b.Signed(B::kNewClientHigh);
  s.userId = b.UserId();
  s.userNumber = b.Signed(B::kUserNumber);
  // Derived from the number just read, so the two must be set together; -3 gives "-3".
  s.userNumberText = std::to_string(s.userNumber);
  s.rights = uint16_t(b.Unsigned(B::kUserRights));
  // The field holds a character, so it is compared with the digit '1' and not with the number 1.
  s.batchOption = b.Unsigned(B::kBatchOption) == '1';
  s.taxListByte = uint8_t(b.Unsigned(B::kTaxListByte));
  s.processingBits = b.ProcessingBits();
  s.efileOptions = uint16_t(b.Unsigned(B::kEfileOptions));
  s.currentClient = b.Signed(B::kCurrentClient);
  s.currentFileId = b.Signed(B::kCurrentFileId);
  s.language = b.Language();
  s.setupDataFolder = b.DataFolder();
  s.dataPath = GetLongDataPath(setup.Folder());
  s.clientFileHandle = b.Unsigned(B::kClientFileHandle);
  s.userList = b.Text(B::kUserList);
  s.conversionYear = b.Signed(B::kConversionYear);
  s.officeNumber = b.Text(B::kOfficeNumber);
  s.taxesIncluded = b.Signed(B::kTaxesIncluded);
  s.year = b.Year();
  s.sixDigitUserIds = editions.IsCustomVersion(8);
  *settings = std::move(s);
  return true;
}

}  // namespace kx::clist
