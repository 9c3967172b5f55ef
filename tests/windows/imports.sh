#!/usr/bin/env bash
# The Windows programs import only Windows' own DLLs: nothing that would have to lie beside them
# (the C++ runtime, winpthread, zlib, SDL). XInput is loaded at run time, so it is no import.
# The programs the zip ships also carry their icon, version information (naming their own file)
# and manifest.
# usage: tests/windows/imports.sh SHIPPED.exe... [--test TEST.exe...]
set -euo pipefail
allowed='^(KERNEL32|USER32|GDI32|WINMM|SHELL32|ADVAPI32|msvcrt|ole32|COMCTL32|IMM32)\.dll$'
# The resource types each shipped program holds: icon, icon group, version, manifest.
resource_types=(0x000003 0x00000e 0x000010 0x000018)
failed=0
shipped=1
for program in "$@"; do
  if [[ $program == --test ]]; then
    shipped=0
    continue
  fi
  headers=$(x86_64-w64-mingw32-objdump -p "$program")
  dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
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
  ((shipped)) || continue
  # The type table's entries are the first level of the resource directory: three spaces in.
  types=$(sed -n '/^The .rsrc Resource Directory section/,$s/^[0-9a-f]\{3\}   Entry: ID: \(0x[0-9a-f]*\),.*/\1/p' <<<"$headers")
  for type in "${resource_types[@]}"; do
    grep -qx "$type" <<<"$types" || {
      echo "$program: no resource of type $type" >&2
      failed=1
    }
  done
  # The version information's strings are UTF-16; each value follows its name.
  name=$(strings -el "$program" | sed -n '/^OriginalFilename$/{n;p;q}')
  description=$(strings -el "$program" | sed -n '/^FileDescription$/{n;p;q}')
  [[ $name == "$(basename "$program")" ]] || {
    echo "$program: its version information names '$name', not the program" >&2
    failed=1
  }
  echo "  resources: $(echo "$types" | tr '\n' ' ')version of $name, \"$description\""
done
exit "$failed"
