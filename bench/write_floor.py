#!/usr/bin/env python3
"""The floor of a file of half bad lines, side by side in one run: the
time of their messages' bytes alone written into a file, by one thread
and by several writing pieces of it at once, against mdates on the plain
file and on the file of half bad lines, each with standard error into a
file.

    bench/write_floor.py [BUILD] [--lines N] [--rounds N] [--threads 1,2,4,8]
                         [--tmpdir DIR]

BUILD is the build directory holding mdates (default build/release). The
files are those of files.py: N lines (default 1,000,000) of D.M.Y
intervals of random valid dates of 1901 to 2099, and the same with every
other line one of its bad lines. The messages are what mdates writes
for the second into its standard error. The file of errors is removed
before each command, so that none is timed cutting what the one before
wrote; each writer then creates it and writes the messages in pieces of
1 MiB, thread k the pieces k, k + T, ... at their offsets; only the
writing is timed. Every figure is the fastest and the median of
interleaved rounds; the ratios are of the fastest against mdates -j 1 on
the plain file.
"""
import argparse
import os
import random
import statistics
import subprocess
import threading
import time

from batch import ms, run_in_folder, say
from files import BAD, Runs, plain_lines

PIECE = 1 << 20


def write_by(threads, data, path):
    """Seconds to write data into path by `threads` threads at once."""
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
    view = memoryview(data)

    def work(k):
        for at in range(k * PIECE, len(data), threads * PIECE):
            piece = view[at:at + PIECE]
            while piece:
                n = os.pwrite(fd, piece, at)
                piece, at = piece[n:], at + n

    workers = [threading.Thread(target=work, args=(k,)) for k in range(threads)]
    start = time.perf_counter()
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    elapsed = time.perf_counter() - start
    os.close(fd)
    return elapsed


def measure(mdates, folder, args):
    rng = random.Random(26)
    lines = plain_lines(args.lines, "interval", rng)
    plain = os.path.join(folder, "plain.txt")
    with open(plain, "w") as f:
        f.writelines(f"{a} {b}\n" for a, b in lines)
    bad = os.path.join(folder, "bad.txt")
    with open(bad, "w") as f:
        f.writelines((f"{a} {b}\n" if i % 2 == 0 else rng.choice(BAD) + "\n") for i, (a, b) in enumerate(lines))
    messages = subprocess.run([mdates, "-j", "1", "-f", bad], capture_output=True).stderr
    err = os.path.join(folder, "err.txt")

    runs = Runs()
    programs = {
        "mdates -j 1, plain": ["-j", "1", "-f", plain],
        "mdates -j 1, half bad": ["-j", "1", "-f", bad],
        "mdates, plain": ["-f", plain],
        "mdates, half bad": ["-f", bad],
    }
    for name, argv in programs.items():
        runs.add(name, [mdates, *argv], err=err)
    writers = {f"messages by {t} thread{'s' if t > 1 else ''}": t for t in (int(x) for x in args.threads.split(","))}
    times = {name: [] for name in [*programs, *writers]}
    order = list(times)
    shuffle = random.Random(7)
    for _ in range(args.rounds):
        shuffle.shuffle(order)
        for name in order:
            if os.path.exists(err):
                os.unlink(err)
            if name in writers:
                times[name].append(write_by(writers[name], messages, err))
            else:
                times[name].append(runs.time_one(*runs.commands[name]))

    base = min(times["mdates -j 1, plain"])
    say(f"{args.lines} lines, half of them bad: {len(messages) / 1e6:.1f} MB of messages; "
        f"fastest and median of {args.rounds} rounds, ms, and the fastest against mdates -j 1 on the plain file")
    for name in times:
        t = times[name]
        say(f"  {name:26} {ms(min(t), 1):>8} {ms(statistics.median(t), 1):>8} {min(t) / base:6.2f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build/release")
    parser.add_argument("--lines", type=int, default=1_000_000)
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--threads", default="1,2,4,8")
    parser.add_argument("--tmpdir")
    args = parser.parse_args()
    mdates = os.path.abspath(os.path.join(args.build, "mdates"))
    run_in_folder("mdates-write-floor-", args.tmpdir, lambda folder: measure(mdates, folder, args))


if __name__ == "__main__":
    main()
