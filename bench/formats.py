#!/usr/bin/env python3
"""Dates written and read by formats: mdates against dateutils' dconv, side
by side in one run.

    bench/formats.py [BUILD] [--lines N] [--rounds N] [--tmpdir DIR]

BUILD is the build directory holding mdates (default build/release). On
files of N lines (default 1,000,000) of random valid dates of the years
1901 to 2099, one a line, it times, in interleaved rounds (fastest and
median):

  written   mdates -F '%a %d %b %Y' -f on ISO dates, against
            dateutils.dconv -f '%a %d %b %Y' on the same file;
  read      mdates -i %d/%m/%Y -I -f on dates as 01/02/2011, against
            dateutils.dconv -i %d/%m/%Y (which writes ISO dates).

mdates runs with -j 1, and with its default threads, as a user runs it.
Before timing, the first lines of every command's output are checked
against Python's strftime (the calendars agree from 1901 to 2099), so that
no figure is the time of an error message. Needs Debian's dateutils.
"""
import argparse
import os
import random
import shutil
import sys
from datetime import date

from batch import Failure, output_of, positive, rounds_of, run_in_folder, say, say_against

CHECKED = 1000
WRITTEN = "%a %d %b %Y"
READ = "%d/%m/%Y"


def write_files(folder, lines):
    rng = random.Random(2026)
    first, last = date(1901, 1, 1).toordinal(), date(2099, 12, 31).toordinal()
    dates = [date.fromordinal(rng.randint(first, last)) for _ in range(lines)]
    files = {}
    for name, text in (("iso-dates", date.isoformat), ("slash-dates", lambda d: d.strftime(READ))):
        files[name] = os.path.join(folder, name)
        with open(files[name], "w") as f:
            f.writelines(text(d) + "\n" for d in dates)
    return files, dates


class Bench:
    def __init__(self, args, folder):
        self.args = args
        self.mdates = os.path.abspath(os.path.join(args.build, "mdates"))
        if not os.access(self.mdates, os.X_OK):
            raise Failure(f"no program {self.mdates}: build it first (cmake --preset release && "
                          "cmake --build --preset release)")
        self.dconv = shutil.which("dateutils.dconv")
        if not self.dconv:
            raise Failure("dateutils.dconv is needed (Debian: dateutils)")
        self.files, self.dates = write_files(folder, args.lines)
        self.folder = folder
        m, f = self.mdates, self.files
        self.runs = {  # name: (ours, theirs), each (argv, stdin)
            f"-F '{WRITTEN}', ISO dates": (([m, "-F", WRITTEN, "-f", f["iso-dates"]], None),
                                            ([self.dconv, "-f", WRITTEN], f["iso-dates"])),
            f"-i {READ} -I": (([m, "-i", READ, "-I", "-f", f["slash-dates"]], None),
                              ([self.dconv, "-i", READ], f["slash-dates"])),
        }

    def head(self, path, n):
        out = os.path.join(self.folder, "head-" + os.path.basename(path))
        with open(path) as src, open(out, "w") as dst:
            for _, line in zip(range(n), src):
                dst.write(line)
        return out

    def check(self):
        n = min(CHECKED, self.args.lines)
        expected = [[d.strftime(WRITTEN) for d in self.dates[:n]], [d.isoformat() for d in self.dates[:n]]]
        for (name, (ours, theirs)), want in zip(self.runs.items(), expected):
            for who, (argv, stdin) in (("mdates", ours), ("dconv", theirs)):
                if stdin is None:  # the file is the last argument
                    argv, stdin_path = argv[:-1] + [self.head(argv[-1], n)], None
                else:
                    stdin_path = self.head(stdin, n)
                got = output_of(argv, stdin_path)
                if got != want:
                    first = next((g, e) for g, e in zip(got + [None] * n, want) if g != e)
                    raise Failure(f"{who} on {name}: {first}")

    def times(self):
        runs = {}
        for name, (ours, theirs) in self.runs.items():
            runs[(name, "mdates -j 1")] = ([ours[0][0], "-j", "1"] + ours[0][1:], ours[1])
            runs[(name, "mdates")] = ours
            runs[(name, "dconv")] = theirs
        times = rounds_of(runs, self.args.rounds)
        say(f"{self.args.lines:,} lines a file, {self.args.rounds} interleaved rounds: fastest, median")
        for name in self.runs:
            say_against(name, times, ("mdates -j 1", "mdates"), "dconv")
        say(f"  the commands: {' | '.join(' '.join(o[0]) for o, _ in self.runs.values())}")


def main():
    parser = argparse.ArgumentParser(description="Formats: mdates against dateutils' dconv.")
    parser.add_argument("build", nargs="?", default="build/release", help="build directory holding mdates")
    parser.add_argument("--lines", type=positive, default=1_000_000, help="lines a file (default 1,000,000)")
    parser.add_argument("--rounds", type=positive, default=7, help="interleaved rounds (default 7)")
    parser.add_argument("--tmpdir", help="where the files go (default the system's; about 25 MB)")
    args = parser.parse_args()

    def work(folder):
        bench = Bench(args, folder)
        bench.check()
        bench.times()

    return run_in_folder("mdates-formats-", args.tmpdir, work)


if __name__ == "__main__":
    sys.exit(main())
