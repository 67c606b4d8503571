/*
 * Shows or changes the values in a practice's setup block from the command line. The words are
 * split into names and values before the file is opened; then all known fields are read into one
 * block in memory. Changes are parsed into that block in the order given, checked together, and
 * written back in a single call, after which the new values are printed from the same block.
 * Status 2 means unusable words and 1 a refusal.
 */
#include <cstdio>
#include <vector>

#include "host/args.h"
#include "host/cmd_setup_values.h"
#include "host/commands.h"
#include "suite/log_error.h"
#include "suite/setup_file.h"

namespace kx::host {
namespace {

constexpr const char* kUsage =
    "usage: kxclients setup --data DIR [--set NAME=VALUE ...]\n"
    "  without --set: every value with its name and offset; the names are those it prints";

void PrintValue(const SetupValueInfo& v, const SetupBlock& b) {
  std::printf("%-22s %5u  %s\n", v.name, unsigned(v.field.offset), FormatSetupValue(v, b).c_str());
}

int Refuse(const std::string& message) {
  std::fprintf(stderr, "kxclients setup: %s\n", message.c_str());
  return 1;
}

}  // namespace

// Shows the setup values of a practice (name, offset, value), or changes the values named by
// --set NAME=VALUE: every change is checked first, and one refused change writes nothing.
int RunSetup(const Words& words) {
  Args args(words, {});
  if (args.HelpAsked()) return PrintUsage(kUsage);
  if (!args.ok() || !args.OnlyKnown({"data", "set"}) || !args.Positional().empty() ||
      !args.Has("data")) {
    std::fprintf(stderr, "kxclients setup: %s\n%s\n",
                 args.ok() && !args.Positional().empty() ? "unexpected words"
                 : args.ok()                             ? "--data DIR is needed"
                                                         : args.error().c_str(),
                 kUsage);
    return 2;
  }

  // Parse every --set first: unusable ones end the command before anything is read.
  struct Change {
    const SetupValueInfo* info;
    std::string value;
  };
  std::vector<Change> changes;
  for (const std::string& set : args.GetAll("set")) {
    auto eq = set.find('=');
    if (eq == std::string::npos || eq == 0) {
      std::fprintf(stderr, "kxclients setup: --set needs NAME=VALUE, not \"%s\"\n", set.c_str());
      return 2;
    }
    const SetupValueInfo* info = FindSetupValue(std::string_view(set).substr(0, eq));
    // An unknown name counts as a refusal (status 1), unlike a word without a name or "=" (status
    // 2).
    if (!info) return Refuse("unknown setup value \"" + set.substr(0, eq) + "\"");
    changes.push_back({info, set.substr(eq + 1)});
  }

  std::string error;
  auto setup = SetupFile::OpenWhole(*args.Get("data"), &error);
  if (!setup) return Refuse(error);
  SetErrorLogFolder(setup->Folder());
  std::vector<SetupField> fields;
  for (const auto& v : SetupValues()) fields.push_back(v.field);
  SetupBlock block;
  if (setup->ReadFields(fields, &block, &error) != kSetupDone) return Refuse(error);

  if (changes.empty()) {
    for (const auto& v : SetupValues()) PrintValue(v, block);
    return 0;
  }

  std::vector<SetupField> changed;
  bool rangeChanged = false;
  for (const Change& c : changes) {
    rangeChanged |= c.info->field.offset == SetupBlock::kNewClientLow.offset ||
                    c.info->field.offset == SetupBlock::kNewClientHigh.offset;
    // Changes only the block in memory, so returning here drops the earlier changes as well.
    if (!ParseSetupValue(*c.info, c.value, &block, &error)) return Refuse(error + "; nothing changed");
    changed.push_back(c.info->field);
  }
  // Read after all changes are in the block, so one new limit is compared with the stored other
  // one, and the order of the two --set words doesn't matter.
  int32_t low = block.Signed(SetupBlock::kNewClientLow);
  int32_t high = block.Signed(SetupBlock::kNewClientHigh);
  // Tested only when a limit was named, so a stored range that is already crossed does not block
  // changes to other values.
  if (rangeChanged && low > high)
    return Refuse("new-client-low (" + std::to_string(low) + ") is above new-client-high (" +
                  std::to_string(high) + "); nothing changed");
  if (setup->WriteFields(block, changed, &error) != kSetupDone)
    return Refuse(error + "; nothing changed");
  for (const Change& c : changes) PrintValue(*c.info, block);
  return 0;
}

}  // namespace kx::host
