#!/usr/bin/env bash
# Runs shellcheck over every shell script in the repository: the files named *.sh and those that
# start with a sh or bash line, wherever they are. .shellcheckrc at the top says where sourced
# files are found. A finding fails the run; one kept on purpose is disabled on its line, with
# the reason beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh

need_packages shellcheck
# One awk reads the first line of every file, not a process or two for each. Listed in a command
# substitution, not a process substitution: a step of it that fails then fails the run (pipefail)
# instead of leaving a shorter list to check.
list=$(git ls-files -z | xargs -0 awk '
  FILENAME ~ /\.sh$/ || /^#!.*[\/ ](ba)?sh( |$)/ { print FILENAME }
  { nextfile }' | sort -u)
mapfile -t scripts <<<"$list"
shellcheck "${scripts[@]}"
echo "ok: ${#scripts[@]} scripts"
