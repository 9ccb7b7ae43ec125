"""Example player for the TAV board: one run plays one random move that the board accepts
without asking, then ends. Start your own player from here.

A position file does not say which game type is played and the board passes no arguments, so
each game type has a launcher next to this file (example_player_1.py, example_player_2.py,
example_player_3.py) that calls main() with its game type.

Set the environment variable TAV_SEED to an integer for repeatable games; without it the
choices are seeded from the clock.
"""

import os
import random
import sys
import time

POSITION_FILE = "matrix.txt"
# The board asks its user before it reads a step above this one, so the move that writes it
# has to end the game.
LAST_STEP = 61
KNOWN_SYMBOLS = set("-AB12*")
KNIGHT_JUMPS = [(1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2)]


class Position:
    """One position file. board[y][x]: row y from the top (line 4 of the file is y = 0)."""

    def __init__(self, text):
        # Whitespace-separated items, as the board reads them.
        items = text.split()
        if len(items) < 7:
            raise ValueError("the first three lines of matrix.txt cannot be read")
        self.team = items[0]  # the side to move: "A" or "B"
        if self.team not in ("A", "B"):
            raise ValueError("the team symbol is neither A nor B")
        self.step = int(items[1])  # odd: side A moves, even: side B
        self.state = items[2]  # "U" the game goes on, "D" a draw, "A" or "B" the winner
        self.score_a, self.time_a = int(items[3]), float(items[4])  # time: seconds left
        self.score_b, self.time_b = int(items[5]), float(items[6])
        symbols = "".join(items[7:])
        if len(symbols) < 64:
            raise ValueError("matrix.txt ends before its 64 board symbols")
        unknown = set(symbols[:64]) - KNOWN_SYMBOLS
        if unknown:
            raise ValueError("unknown board symbol " + min(unknown))
        self.board = [list(symbols[y * 8 : y * 8 + 8]) for y in range(8)]

    def text(self):
        # General notation with four significant digits: 30.0 is written 30, 29.5312 as 29.53.
        lines = [
            f"{self.team} {self.step} {self.state}",
            f"{self.score_a} {self.time_a:.4g}",
            f"{self.score_b} {self.time_b:.4g}",
        ] + ["".join(row) for row in self.board]
        return "".join(line + "\r\n" for line in lines)


def opponent(side):
    return "B" if side == "A" else "A"


def on_board(x, y):
    return 0 <= x < 8 and 0 <= y < 8


def moves_of(game_type, board, side):
    """Every move of `side` that the board's referee accepts without a question, as
    (from_x, from_y, to_x, to_y, jumped) with jumped the cell of a checker jumped over."""
    moves = []
    for y in range(8):
        for x in range(8):
            if board[y][x] != side:
                continue
            if game_type == 1:
                # Like a chess knight, onto any cell without a checker of its own; landing on
                # the other side's checker captures it.
                for dx, dy in KNIGHT_JUMPS:
                    to_x, to_y = x + dx, y + dy
                    if on_board(to_x, to_y) and board[to_y][to_x] != side:
                        moves.append((x, y, to_x, to_y, None))
            elif game_type == 2:
                # One row forward, straight or diagonally, onto an empty cell ("*" blocks);
                # or two rows over a checker of the other side, which is removed.
                forward = -1 if side == "A" else 1
                for dx in (-1, 0, 1):
                    step_x, step_y = x + dx, y + forward
                    if not on_board(step_x, step_y):
                        continue
                    if board[step_y][step_x] == "-":
                        moves.append((x, y, step_x, step_y, None))
                    land_x, land_y = x + 2 * dx, y + 2 * forward
                    if (
                        board[step_y][step_x] == opponent(side)
                        and on_board(land_x, land_y)
                        and board[land_y][land_x] == "-"
                    ):
                        moves.append((x, y, land_x, land_y, (step_x, step_y)))
            else:
                # Anywhere but onto a checker of its own or a star; onto the other side's
                # checker captures it.
                for to_y in range(8):
                    for to_x in range(8):
                        if board[to_y][to_x] not in (side, "*"):
                            moves.append((x, y, to_x, to_y, None))
    return moves


def make_move(board, move):
    from_x, from_y, to_x, to_y, jumped = move
    board[to_y][to_x] = board[from_y][from_x]
    board[from_y][from_x] = "-"
    if jumped:
        board[jumped[1]][jumped[0]] = "-"


def has_checkers(board, side):
    return any(side in row for row in board)


def state_after_move(game_type, position, mover):
    """The state symbol after `mover` has moved and the step has gone up."""
    other = opponent(mover)
    if not has_checkers(position.board, other):
        return mover
    if not moves_of(game_type, position.board, other) or position.step >= LAST_STEP:
        return "D"
    return "U"


def make_random(step):
    seed = os.environ.get("TAV_SEED")
    if seed is not None:
        try:
            # The step joins the seed so that every turn of a repeated game draws afresh.
            return random.Random(f"{int(seed)}/{step}")
        except ValueError:
            print("example player: TAV_SEED is not a number, seeding from the clock",
                  file=sys.stderr)
    return random.Random(time.time_ns())


def main(game_type):
    started = time.monotonic()
    try:
        with open(POSITION_FILE, encoding="ascii") as file:
            position = Position(file.read())
    except (OSError, ValueError) as problem:
        print(f"example player: {problem}", file=sys.stderr)
        return 1
    if position.state != "U":
        return 0  # the game is over: nothing to play

    me = position.team
    moves = moves_of(game_type, position.board, me)
    position.team = opponent(me)
    position.step += 1
    if not moves:
        # Only a hand-made map gets here: after every move of ours the game ends when the
        # other side is left without a move. The board will question the unchanged board.
        print(f"example player: no move for {me}", file=sys.stderr)
        position.state = "D" if has_checkers(position.board, me) else opponent(me)
    else:
        make_move(position.board, make_random(position.step).choice(moves))
        position.state = state_after_move(game_type, position, me)

    # Take this run's time off our clock; a negative time would be questioned by the board.
    used = time.monotonic() - started
    if me == "A":
        position.time_a = max(0.0, position.time_a - used)
    else:
        position.time_b = max(0.0, position.time_b - used)

    try:
        with open(POSITION_FILE, "w", encoding="ascii", newline="") as file:
            file.write(position.text())
    except OSError as problem:
        print(f"example player: {problem}", file=sys.stderr)
        return 1
    return 0
