# shellcheck shell=bash
# What .ci/run keeps track of while it runs: how long each stage took and which scripts needed
# a second try, told at the end whether CI passes or fails. Sourced, not run.

ci_retried=()
ci_stage_names=()
ci_stage_seconds=()
ci_stage_started=$SECONDS

# Ends the stage before, if any, and starts the one named.
ci_stage() {
  ci_stage_end
  ci_stage_names+=("$1")
  ci_stage_started=$SECONDS
  echo "== $1"
}
ci_stage_end() {
  local n=${#ci_stage_names[@]}
  if ((n > ${#ci_stage_seconds[@]})); then
    ci_stage_seconds+=($((SECONDS - ci_stage_started)))
  fi
}

# Runs a script and, when it fails, runs it once more. A second try is said at once and counted
# for the end of CI, so a script that only passes now and then shows up instead of passing
# quietly; the first attempt's output stays above the second's.
retry_once() {
  local name code=0
  name=$(basename "$1")
  # A script run by node is named by the script.
  if [[ $name == node && $# -gt 1 ]]; then name=$(basename -- "$2"); fi
  "$@" || code=$?
  ((code == 0)) && return 0
  echo "RETRY: $name failed once (exit code $code), trying again"
  ci_retried+=("$name")
  "$@"
}

# The last lines of CI: every stage's time, the scripts that needed a second try, and the
# verdict. Meant for an EXIT trap, where $? is the status CI ends with.
ci_report() {
  local code=$? i n retries="" stage=""
  ci_stage_end
  echo "== CI: seconds per stage"
  for ((i = 0; i < ${#ci_stage_names[@]}; i++)); do
    printf '%6d  %s\n' "${ci_stage_seconds[$i]}" "${ci_stage_names[$i]}"
  done
  printf '%6d  in all\n' "$SECONDS"
  if command -v ccache >/dev/null 2>&1 && [[ ${CMAKE_CXX_COMPILER_LAUNCHER:-} == ccache ]]; then
    echo "compiler cache: $(ccache --print-stats 2>/dev/null | awk -F'\t' '
      $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { hits += $2 }
      $1 == "cache_miss" { misses += $2 }
      END { printf "%d hits, %d misses", hits, misses }')"
  fi
  n=${#ci_stage_names[@]}
  ((n == 0)) || stage=" in \"${ci_stage_names[n - 1]}\""
  n=${#ci_retried[@]}
  if ((n == 1)); then
    retries="1 script needed a second try: ${ci_retried[0]}"
  elif ((n > 1)); then
    retries=$(printf ', %s' "${ci_retried[@]}")
    retries="$n scripts needed a second try: ${retries:2}"
  fi
  if ((code == 0)); then
    echo "CI: all passed${retries:+ ($retries)}"
  else
    echo "CI: FAILED$stage (exit code $code)${retries:+; before that, $retries}"
  fi
}
