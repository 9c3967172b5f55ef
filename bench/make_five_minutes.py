#!/usr/bin/env python3
"""Writes tests/scripts/five_minutes.sim: a five-minute shift of busy play, for timing the
headless runner. The player walks to and fro, drops now and then, and keys come every 50 ms."""
import os
import random

rng = random.Random(5)
lines = ["# A five-minute shift of busy play; written by bench/make_five_minutes.py.",
         "tap Space", "wait 10"]
lines += ["tap Up", "wait 10"] * 3
lines += ["tap Enter", "wait 10", "tap Space", "wait 10"]
t = 0
held = None
while t < 302_000:
    r = rng.random()
    if r < 0.4:
        key = rng.choice(["Left", "Right"])
        if held:
            lines.append(f"up {held}")
        lines.append(f"down {key}")
        held = key
    elif r < 0.6:
        # Held over at least one main tick, as a finger does.
        lines += ["down Space", "wait 30", "up Space"]
        t += 30
    elif held:
        lines.append(f"up {held}")
        held = None
    lines.append("wait 50")
    t += 50
lines += ["until gameState 5 20000", "wait 20", "dump"]
out = os.path.join(os.path.dirname(__file__), "..", "tests", "scripts", "five_minutes.sim")
with open(out, "w") as f:
    f.write("\n".join(lines) + "\n")
