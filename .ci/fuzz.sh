#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/NAME_fuzz.cpp) with clang and runs each for SECONDS
# (default 60), starting from its seed corpus in fuzz/corpus/NAME/. A crash fails the run and
# leaves its input in build-fuzz/artifacts/ to be added to the corpus once the fault is fixed.
#   .ci/fuzz.sh [SECONDS [NAME...]]    every target, or only those named (gif, script, ...)
# CI gives each target well under a minute; a long run is `.ci/fuzz.sh 3600`, or for the slow
# whole-game target alone `.ci/fuzz.sh 3600 script`.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
seconds=${1:-60}
shift || true
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do
    name=${source#fuzz/}
    names+=("${name%_fuzz.cpp}")
  done
fi

need_packages "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLONTRIK_FUZZ=ON -DPLONTRIK_SANITIZE=ON -DPLONTRIK_TESTS=OFF -DPLONTRIK_WERROR=ON \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${names[@]/%/_fuzz}"

mkdir -p build-fuzz/artifacts
for name in "${names[@]}"; do
  echo "== ${name}_fuzz for ${seconds} s"
  # New inputs go to a scratch folder so the corpus in the repository stays small.
  work=build-fuzz/corpus-$name
  mkdir -p "$work"
  seeds=()
  if [ -d "fuzz/corpus/$name" ]; then seeds=("fuzz/corpus/$name"); fi
  # A small quarantine: each script input builds a whole game, and with the default one every
  # run faults in fresh pages for its pictures, several times slower.
  ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/ "$work" "${seeds[@]}"
done
echo "ok"
