#!/usr/bin/env bash
# The Windows programs import only Windows' own DLLs: nothing that would have to lie beside them
# (the C++ runtime, winpthread, zlib, SDL). XInput is loaded at run time, so it is no import.
# usage: tests/windows/imports.sh PROGRAM.exe...
set -euo pipefail
allowed='^(KERNEL32|USER32|GDI32|WINMM|SHELL32|ADVAPI32|msvcrt|ole32|COMCTL32|IMM32)\.dll$'
failed=0
for program in "$@"; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
  if [ -z "$dlls" ]; then
    echo "$program: objdump shows no imported DLL at all" >&2
    failed=1
  fi
  while read -r dll; do
    if [ -n "$dll" ] && ! [[ $dll =~ $allowed ]]; then
      echo "$program: imports $dll, which is not part of Windows" >&2
      failed=1
    fi
  done <<<"$dlls"
  echo "$(basename "$program"): $(echo "$dlls" | tr '\n' ' ')"
done
exit "$failed"
