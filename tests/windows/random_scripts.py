#!/usr/bin/env python3
"""Writes plontrik-sim scripts of random play, the same ones for the same seed.

usage: random_scripts.py SEED COUNT FOLDER

Each script walks the panels and plays with random keys, waits and random values, with a dump
now and then and one at the end: a table of runs to compare between two builds of the
program, byte for byte. Each first line names the seed plontrik-sim is to run it with.
"""
import os
import random
import sys

KEYS = ["Space", "Enter", "Left", "Right", "Up", "Down", "J", "N", "80", "27", "65", "17"]
# The keys that move the game along, more often than the rest.
PLAY = ["Left", "Right", "Space", "Left", "Right", "Space", "Enter", "Up", "Down"]


def script(rng):
    lines = [f"# seed {rng.randrange(1 << 32)}"]
    if rng.random() < 0.3:
        lines.append("language " + rng.choice(["da", "en"]))
    # Usually into a shift: the panels, with a length chosen by Up and Down.
    if rng.random() < 0.8:
        lines += ["tap Space", "wait 10"]
        for _ in range(rng.randrange(4)):
            lines += ["tap " + rng.choice(["Up", "Down"]), "wait 10"]
        lines += ["tap Enter", "wait 10", "tap Space"]
    held = set()
    for _ in range(rng.randrange(20, 120)):
        r = rng.random()
        if r < 0.35:
            lines.append(f"wait {rng.choice([1, 5, 10, 16, 40, 100, 250, 700, 1500, 4000])}")
        elif r < 0.55:
            lines.append("tap " + rng.choice(PLAY))
        elif r < 0.65:
            key = rng.choice(["Left", "Right", "Space"])
            lines.append(("up " if key in held else "down ") + key)
            held ^= {key}
        elif r < 0.7:
            lines.append("tap " + rng.choice(KEYS))
        elif r < 0.75:
            lines.append("release " + rng.choice(KEYS))
        elif r < 0.85:
            lines.append(f"random {rng.random():.6f}")
        elif r < 0.9:
            lines.append("dump")
        elif r < 0.93:
            lines.append(f"wait {rng.choice([10000, 30000, 65000])}")
        else:
            lines.append(f"wait {rng.randrange(1, 3000)}")
    lines.append("dump")
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip())
    seed, count, folder = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        with open(os.path.join(folder, f"random{i:04}.sim"), "w", encoding="utf-8") as out:
            out.write(script(rng))


if __name__ == "__main__":
    main()
