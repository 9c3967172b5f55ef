#!/usr/bin/env python3
"""The cues a window host logged (PLONTRIK_CUE_LOG) against the ones the rules start.

usage: cues.py SIM RECORDING LOG [--need=NAME,...] [--one-voice]

plontrik-sim runs the recording with a dump after every line, which tells the cues that line's
time started; the log must hold the same cues in the same order, each at a time inside its
line's, and the cues named by --need (kasse.wav, ...) among them.

A log line is `TIME PATH`, the time on the scheduler's clock. The SDL host adds what its mixer
said once the cue was started: `silent` when the mixer was not playing it, `voices N` when
N voices sounded, and `cut PREV` when the cue stopped PREV, still sounding. With --one-voice
every cue must be sounding alone, and a cue started within 100 ms of the one before (the anger
sequence starts argh three times 50 ms apart; every cue lasts over half a second) must have cut
that one off.
"""
import json
import subprocess
import sys

ONE_VOICE_MS = 100


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    one_voice = "--one-voice" in sys.argv[1:]
    need = [n for a in sys.argv[1:] if a.startswith("--need=") for n in a[7:].split(",")]
    sim, rec, log = args
    script = []
    for line in open(rec, encoding="utf-8").read().splitlines():
        script += [line, "dump"]
    out = subprocess.run([sim], input="\n".join(script) + "\n", capture_output=True, text=True,
                         check=True).stdout
    want, before = [], 0
    for row in out.splitlines():
        s = json.loads(row)
        for sound in s["sounds"]:
            want.append((before, s["t"], sound))
        before = s["t"]
    got = []
    for row in open(log, encoding="utf-8").read().splitlines():
        words = row.split()
        got.append((int(words[0]), words[1], words[2:]))
    if len(got) != len(want):
        sys.exit("the window started %d cues, the rules %d" % (len(got), len(want)))
    for (t, cue, _), (lo, hi, sound) in zip(got, want):
        if cue != sound or not lo <= t <= hi:
            sys.exit("cue %s at %d ms; the rules started %s between %d and %d ms"
                     % (cue, t, sound, lo, hi))
    names = {c.rsplit("\\", 1)[-1] for _, c, _ in got}
    for name in need:
        if name not in names:
            sys.exit("no %s was started" % name)
    cuts = 0
    if one_voice:
        last = None
        for t, cue, said in got:
            if said[:1] == ["silent"] or said[:1] == ["voices"]:
                sys.exit("cue %s at %d ms: the mixer said %s" % (cue, t, " ".join(said)))
            cut = said[1] if said[:1] == ["cut"] else None
            if cut is not None and (last is None or cut != last[1]):
                sys.exit("cue %s at %d ms cut off %s, which was not the one before" % (cue, t, cut))
            if last and t - last[0] < ONE_VOICE_MS and cut != last[1]:
                sys.exit("cue %s at %d ms did not cut off %s, started at %d ms"
                         % (cue, t, last[1], last[0]))
            cuts += cut is not None
            last = (t, cue)
        if not cuts:
            sys.exit("no cue cut off another")
    print("%d cues, each when the rules started it%s"
          % (len(got), ", %d cutting off the one before" % cuts if one_voice else ""))


if __name__ == "__main__":
    main()
