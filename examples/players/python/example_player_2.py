#!/usr/bin/env python3
"""The example player for game type 2; the board runs this file as the program of a side."""

import sys

sys.dont_write_bytecode = True  # leave no cache folder next to the players
import example_player  # found next to this file

sys.exit(example_player.main(game_type=2))
