#!/usr/bin/env bash
# Builds the two libFuzzer targets with clang and runs each for N seconds (default 60),
# starting from the seed corpora in fuzz/corpus/. A crash fails the run and leaves its input
# in build-fuzz/artifacts/ to be added to the corpus once the fault is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
seconds=${1:-60}

need_packages "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLONTRIK_FUZZ=ON -DPLONTRIK_SANITIZE=ON -DPLONTRIK_TESTS=OFF -DPLONTRIK_WERROR=ON \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target gif_fuzz script_fuzz

mkdir -p build-fuzz/artifacts
for name in gif script; do
  echo "== ${name}_fuzz for ${seconds} s"
  # New inputs go to a scratch folder so the corpus in the repository stays small.
  work=build-fuzz/corpus-$name
  mkdir -p "$work"
  # A small quarantine: each script input builds a whole game, and with the default one every
  # run faults in fresh pages for its pictures, several times slower.
  ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/ "$work" "fuzz/corpus/$name"
done
echo "ok"
