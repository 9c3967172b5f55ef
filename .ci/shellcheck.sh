#!/usr/bin/env bash
# Runs shellcheck over every shell script in the repository: the files named *.sh and those that
# start with a sh or bash line, wherever they are. .shellcheckrc at the top says where sourced
# files are found. A finding fails the run; one kept on purpose is disabled on its line, with
# the reason beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh

need_packages shellcheck
scripts=()
while IFS= read -r -d '' file; do
  if [[ $file == *.sh ]] || head -n1 -- "$file" | grep -qE '^#!.*[/ ](ba)?sh( |$)'; then
    scripts+=("$file")
  fi
done < <(git ls-files -z)
shellcheck "${scripts[@]}"
echo "ok: ${#scripts[@]} scripts"
