#!/usr/bin/env bash
# Builds the libFuzzer programs (clang, in build-fuzz/) and runs each for SECONDS seconds
# (default 60), starting from its seed corpus. An input that breaks a target is written to
# build-fuzz/artifacts/<target>/; keep it in fuzz/regressions/<target>/ once mended, so the
# ordinary tests run it. Exit status 1 when a target broke. The runs start from seed KX_FUZZ_SEED
# (default 1), so that a short run repeats the start of a longer one made here with the same
# seed; KX_FUZZ_SEED=0 takes a new seed each run, for exploring.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
if ! command -v clang++ >/dev/null; then
  echo "fuzz/run.sh: clang++ is not installed (scripts/deps.sh installs it); nothing fuzzed"
  exit 0
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKX_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"${KX_JOBS:-6}" --target fuzz_all >/dev/null

failed=()
for dir in fuzz/corpus/*/; do
  target="$(basename "$dir")"
  work="build-fuzz/corpus/$target" artifacts="build-fuzz/artifacts/$target"
  mkdir -p "$work" "$artifacts"
  cp -n "$dir"* "$work/" 2>/dev/null || true
  echo "fuzzing $target for ${seconds}s"
  if ! build-fuzz/fuzz/fuzz_"$target" "$work" -max_total_time="$seconds" -timeout=10 \
      -seed="${KX_FUZZ_SEED:-1}" -rss_limit_mb=2048 -artifact_prefix="$artifacts/" >"build-fuzz/$target.log" 2>&1; then
    echo "  $target broke: see build-fuzz/$target.log and $artifacts/"
    failed+=("$target")
  else
    echo "  $(tail -n 1 "build-fuzz/$target.log")"
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "broken: ${failed[*]}"; exit 1; }
