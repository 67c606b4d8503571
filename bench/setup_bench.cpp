// Reading the settings copy from a practice's setup block (document creation and every setup
// change), and one filter-sized write (each write replaces the whole file).
#include <benchmark/benchmark.h>

#include "clist/common/settings.h"
#include "suite/practice_setup.h"
#include "suite/scratch_dir.h"
#include "suite/setup_file.h"

namespace kx {
namespace {

void BM_ReadSettings(benchmark::State& state) {
  ScratchDir dir;
  NewPracticeSetup np;
  np.year = 2025;
  WriteNewPracticeSetup(dir.Path(), np, nullptr);
  auto setup = SetupFile::Open(dir.Path(), nullptr);
  clist::Settings s;
  for (auto _ : state) benchmark::DoNotOptimize(clist::ReadSettings(*setup, &s, nullptr));
}
BENCHMARK(BM_ReadSettings);

void BM_WriteFilterHead(benchmark::State& state) {
  ScratchDir dir;
  WriteNewPracticeSetup(dir.Path(), NewPracticeSetup{"ADM", 2025}, nullptr);
  auto setup = SetupFile::Open(dir.Path(), nullptr);
  uint8_t head[SetupBlock::kFilterHeadWidth] = {' ', ' ', 'F'};
  const SetupField f = SetupBlock::FilterHead(3);
  for (auto _ : state)
    benchmark::DoNotOptimize(lSeekReadOrWrite(f.offset, head, f.width, setup.get(), 1, 0));
}
BENCHMARK(BM_WriteFilterHead);

}  // namespace
}  // namespace kx
