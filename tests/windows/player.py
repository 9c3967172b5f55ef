"""Plays one shift in the Windows window under wine (tests/shift_player.py), from the moment it
starts; returns once the closing panel shows.
Environment: SIM (plontrik-sim), REC (the recording being written).
"""

import os
import sys
import time

# No compiled copy left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from shift_player import play, throws, wait_for  # noqa: E402

wait_for(lambda s: s["gameState"] == 3, 5)
play(75, len(throws()))
wait_for(lambda s: s["gameState"] == 5, 15)
time.sleep(0.5)
