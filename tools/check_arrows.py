#!/usr/bin/env python3
"""Checks that the build's arrows point one way: core <- rules <- session <- hosts <- programs.

- No file of the layers below the hosts (platform/, game/, play/, render/, session/) includes
  a host's header (hosts/), SDL, Emscripten or <windows.h>. platform/system/, the system's own
  calls behind platform/os_files.h (one file per system), is the one place below the hosts
  that may include <windows.h>, and only in a source file.
- Each of those layers includes only its own and the ones below it: the core services
  (platform/) nothing above them, the rules (game/, play/, render/) nothing of session/.
- Each program's own source (its main) is compiled into one target only, and that target is a
  program: no program compiles another's, no library holds one.
- The programs named with --no-sdl need no SDL library at exec.

Usage: check_arrows.py --source DIR --build DIR [--no-sdl PROGRAM]...
The build folder must hold compile_commands.json and the target kinds the build writes
(target_kinds.txt). Exits 1 and names every fault found; 2 when it cannot look.
"""

import argparse
import glob
import json
import os
import re
import shlex
import subprocess
import sys

# The layers below the hosts.
LOWER_LAYERS = ["platform/**/*", "game/**/*", "play/**/*", "render/**/*", "session/**/*"]
# What each lower layer may not include of the layers above it, as the include's path reads
# (the hosts are left to FORBIDDEN, which names them).
RULES_ABOVE = re.compile(r"^(session|label_text|app|tools)/")
ABOVE = {
    "platform/": re.compile(r"^(game|play|render|session|label_text|app|tools)/"),
    "game/": RULES_ABOVE,
    "play/": RULES_ABOVE,
    "render/": RULES_ABOVE,
    "session/": re.compile(r"^(label_text|app|tools)/"),
}
SYSTEM_SOURCE = re.compile(r"^platform/system/[^/]+\.cpp$")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# What a lower layer must not include, as the include's path reads.
FORBIDDEN = [
    (re.compile(r"^hosts/"), "a host's header"),
    (re.compile(r"^SDL2?/|^SDL[_.]", re.IGNORECASE), "SDL"),
    (re.compile(r"^emscripten[/.]"), "Emscripten"),
    (re.compile(r"^windows\.h$", re.IGNORECASE), "<windows.h>"),
]

# The sources that hold a program's main.
PROGRAM_SOURCES = ["app/*.cpp", "tools/plontrik-sim/main.cpp", "tools/embed/*.cpp", "bench/*.cpp"]
OBJECT_DIR = re.compile(r"(?:^|/)CMakeFiles/([^/]+)\.dir/")


def lower_layer_faults(source):
    faults = []
    for pattern in LOWER_LAYERS:
        for path in sorted(glob.glob(os.path.join(source, pattern), recursive=True)):
            if not path.endswith(SOURCE_SUFFIXES) or not os.path.isfile(path):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    rel = os.path.relpath(path, source)
                    if ABOVE[rel.split("/", 1)[0] + "/"].search(m.group(2)):
                        faults.append(f"{rel}:{number}: reaches up to {m.group(2)}")
                    for forbidden, what in FORBIDDEN:
                        if what == "<windows.h>" and SYSTEM_SOURCE.match(rel):
                            continue
                        if forbidden.search(m.group(2)):
                            faults.append(f"{rel}:{number}: includes {what} ({m.group(2)})")
    return faults


def output_of(entry):
    if "output" in entry:
        return entry["output"]
    words = entry.get("arguments") or shlex.split(entry["command"])
    for i, word in enumerate(words[:-1]):
        if word == "-o":
            return words[i + 1]
    return ""


def program_source_faults(source, build):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    kinds = {}
    with open(os.path.join(build, "target_kinds.txt"), encoding="utf-8") as f:
        for line in f:
            if line.strip():
                name, kind = line.split()
                kinds[name] = kind
    programs = set()
    for pattern in PROGRAM_SOURCES:
        programs.update(os.path.realpath(p) for p in glob.glob(os.path.join(source, pattern)))
    owners = {}
    for entry in entries:
        file = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if file not in programs:
            continue
        m = OBJECT_DIR.search(output_of(entry))
        owners.setdefault(file, set()).add(m.group(1) if m else "?")
    faults = []
    for file, targets in sorted(owners.items()):
        rel = os.path.relpath(file, source)
        if len(targets) > 1:
            faults.append(f"{rel}: compiled into {len(targets)} targets: {', '.join(sorted(targets))}")
        for target in sorted(targets):
            if kinds.get(target) != "EXECUTABLE":
                faults.append(f"{rel}: compiled into {target}, which is no program "
                              f"({kinds.get(target, 'unknown')})")
    if not owners:
        faults.append("compile_commands.json compiles no program source: is it this build's?")
    return faults


def sdl_faults(program):
    out = subprocess.run(["readelf", "-d", program], capture_output=True, text=True, check=True)
    needed = re.findall(r"\(NEEDED\).*\[([^\]]+)\]", out.stdout)
    if not needed:
        return [f"{program}: readelf shows no needed library at all"]
    return [f"{program}: needs {lib} at exec" for lib in needed if lib.startswith("libSDL2")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--no-sdl", action="append", default=[], metavar="PROGRAM")
    args = parser.parse_args()
    try:
        faults = lower_layer_faults(args.source) + program_source_faults(args.source, args.build)
        for program in args.no_sdl:
            faults += sdl_faults(program)
    except (OSError, ValueError, subprocess.CalledProcessError) as e:
        print(f"check_arrows: {e}", file=sys.stderr)
        return 2
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
