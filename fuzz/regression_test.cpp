// The fuzz targets' seed corpora and the inputs of faults found by fuzzing, through the same
// entry functions, in the ordinary tests: a fault that comes back stops its test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_entries.h"
#include "suite/scratch_dir.h"

namespace kx::fuzz {
namespace {

struct Target {
  const char* name;
  Entry entry;
};

const Target kTargets[] = {
    {"csv_import", CsvImport},   {"expression", Expression},        {"setup_block", SetupBlock},
    {"records", Records},        {"text_date", TextDate},           {"client_db", ClientDatabase},
    {"batch_control", BatchControl},  {"xfer_merge", TransferFile},      {"settings_files", SettingsFiles},
};

class FuzzInputsTest : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzInputsTest, SeedsAndFaultInputsPassTheirTarget) {
  namespace fs = std::filesystem;
  int inputs = 0;
  for (const char* set : {"corpus", "regressions"}) {
    fs::path dir = fs::path(KX_FUZZ_DIR) / set / GetParam().name;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    for (const auto& e : fs::directory_iterator(dir)) {
      SCOPED_TRACE(e.path().string());
      std::string bytes = FileBytes(e.path().string());
      GetParam().entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << "no seed for " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputsTest, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kx::fuzz
