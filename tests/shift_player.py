"""Plays a shift in a window through xdotool, reading the recording as it is written.

The random values of a throw say where the part will come down, and plontrik-sim run over the
lines so far says where Morv stands and what he holds. Every fourth throw is left to fall, for a
miss and its anger sequence. The Linux window (tests/real_window/record.sh) and the Windows one
under wine (tests/windows/player.py) are played by the same hands.
Environment: SIM (plontrik-sim), REC (the recording being written).
"""

import json
import math
import os
import subprocess
import sys
import time

sim, rec = os.environ["SIM"], os.environ["REC"]


def key(action, name):
    subprocess.run(["xdotool", action, name], check=True)


def press(name):
    key("keydown", name)
    time.sleep(0.05)
    key("keyup", name)
    time.sleep(0.1)


def lines():
    with open(rec) as f:
        text = f.read()
    # A line being written as we read is left for the next look.
    return text[: text.rfind("\n") + 1].splitlines()


def state(then=""):
    # The recording so far is a script; the state after its last line is the game's when that
    # line was written (no key is held while the player asks). `then` looks further ahead.
    script = "\n".join(lines()) + "\n" + then + "dump\n"
    out = subprocess.run([sim], input=script, capture_output=True, text=True).stdout
    return json.loads(out.splitlines()[-1]) if out else None


def walk_to(x):
    # 100 twips every 10 ms tick.
    s = state()
    dx = x - s["workerX"]
    if abs(dx) < 150:
        return
    name = "Right" if dx > 0 else "Left"
    key("keydown", name)
    time.sleep(abs(dx) / 10000.0)
    key("keyup", name)


def wait_for(pred, seconds):
    end = time.time() + seconds
    s = None
    while time.time() < end:
        s = state()
        if s is not None and pred(s):
            return s
        time.sleep(0.2)
    sys.exit("the game did not get there: %s" % json.dumps(s)[:300])


def pause():
    # P with the part in the air, and P again after more than a second: the recording must not
    # grow meanwhile (it writes the state every second of the game's time), and plontrik-sim
    # running it to the end says no tick was lost or added.
    press("p")
    time.sleep(0.3)
    held = len(lines())
    time.sleep(1.2)
    if len(lines()) != held:
        sys.exit("the recording grew during the pause")
    press("p")


def throws():
    r = [float(l.split()[1]) for l in lines() if l.startswith("random ")]
    return [(int(math.floor(r[i] * 3)), -math.floor(r[i + 1] * 136 + 45))
            for i in range(0, len(r) - 1, 2)]


# Where Morv stands to let go of a part over its box (CPU, RAM, GFX): the part in his hands
# is 800 twips ahead of him, and a part 900 twips wide lies wholly in a box 2190 wide that
# begins at 720, 3120 or 5520 when it starts up to 1290 twips into it: the middle of that.
BOX_AT = [565, 2965, 5365]


def play(seconds, seen, pause_at=None):
    """Catches and sorts for `seconds` or until the shift ends, `seen` throws already gone by;
    pauses by P with the `pause_at`th throw in the air."""
    end = time.time() + seconds
    n = 0
    while time.time() < end:
        s = state()
        if s is None:
            continue
        if s["gameState"] != 3:
            return
        t = throws()
        if s["itemCaught"]:
            # Whatever is in his hands goes to its box.
            walk_to(BOX_AT[t[-1][0]])
            press("space")
            time.sleep(0.3)
            continue
        if len(t) <= seen:
            time.sleep(0.05)
            continue
        seen = len(t)
        n += 1
        kind, vx = t[-1]
        if n % 4 == 0:
            continue  # left to fall: a miss and Morv's anger
        if n == pause_at:
            pause()
        # The part comes down through his hands 51 flight ticks after the throw; he reaches it
        # from 400 twips behind him to his front, 1800 twips ahead: he stands to have it in
        # the middle.
        walk_to(min(max(9000 + 51 * vx - 700, -200), 6200))
        time.sleep(0.1)
        # Nothing but the flight happens until the part is caught or comes down.
        if state("until itemCaught true 2000\n") is not None:
            time.sleep(0.8)
