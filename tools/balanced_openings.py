#!/usr/bin/env python3
"""Balanced openings for matches between builds: random openings of three to five stones near the
centre of 15 x 15 and 20 x 20 boards, each searched by an engine to a fixed depth, kept when the
side to move stands near even (the mean of the two deepest iterations' values within the margin).
Paired, each is played with both colours: from a position either side would win, a match learns
nothing, and in freestyle most random openings are such.

    tools/balanced_openings.py ENGINE COUNT [--seed S] [--depth D] [--margin M] [--jobs J] > FILE

Each line of the output: the board size, then the stones in the order played (x,y from 0); half
of them 15 x 15, half 20 x 20."""

import argparse
import concurrent.futures
import random
import subprocess
import sys


def candidate(rng, size):
    centre = size // 2
    stones = []
    count = rng.choice([3, 4, 5])
    while len(stones) < count:
        square = (centre + rng.randint(-3, 3), centre + rng.randint(-3, 3))
        if square not in stones:
            stones.append(square)
    return stones


def steady_value(engine, size, stones, depth):
    """The mean of the last two iterations' values for the side to move, None when proven."""
    lines = [f"START {size}", f"INFO max_depth {depth}", "INFO show_detail 1", "BOARD"]
    mover = len(stones) % 2
    for i, (x, y) in enumerate(stones):
        lines.append(f"{x},{y},{1 if i % 2 == mover else 2}")
    lines += ["DONE", "END"]
    out = subprocess.run([engine], input="\n".join(lines) + "\n", capture_output=True,
                         text=True, timeout=600).stdout
    values = []
    for line in out.splitlines():
        words = line.split()
        if len(words) > 5 and words[:2] == ["MESSAGE", "depth"]:
            score = words[words.index("score") + 1]
            if score in ("win", "loss"):
                return None
            values.append(int(score))
    if len(values) < 2:
        return None
    return (values[-1] + values[-2]) / 2


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("engine")
    parser.add_argument("count", type=int)
    parser.add_argument("--seed", type=int, default=2026)
    parser.add_argument("--depth", type=int, default=8)
    parser.add_argument("--margin", type=float, default=150)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    kept = {15: [], 20: []}
    seen = set()
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        while min(len(v) for v in kept.values()) < args.count // 2:
            batch = []
            for _ in range(args.jobs * 4):
                size = rng.choice([15, 20])
                stones = candidate(rng, size)
                key = (size, tuple(stones))
                if key not in seen:
                    seen.add(key)
                    batch.append((size, stones))
            values = pool.map(lambda c: steady_value(args.engine, c[0], c[1], args.depth), batch)
            for (size, stones), value in zip(batch, values):
                if value is not None and abs(value) <= args.margin and \
                        len(kept[size]) < args.count // 2:
                    kept[size].append(stones)
    for i in range(args.count // 2):
        for size in (15, 20):
            print(size, " ".join(f"{x},{y}" for x, y in kept[size][i]))


if __name__ == "__main__":
    sys.exit(main())
