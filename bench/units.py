#!/usr/bin/env python3
"""Calendar units: mdates against dateutils, side by side in one run.

    bench/units.py [BUILD] [--lines N] [--rounds N] [--tmpdir DIR]

BUILD is the build directory holding mdates (default build/release). On
files of N lines (default 1,000,000) of random valid dates of the years
1901 to 2099, it times, in interleaved rounds (fastest and median):

  shifts     mdates -f on lines DATE +1m, ISO and D.M.Y, against
             dateutils.dadd +1mo on a file of the same dates, one a line
             (dadd reads one date a line and adds one duration given once);
  intervals  mdates -u ymd -f on lines DATE DATE (ISO), against
             dateutils.ddiff -f '%yy %mm %dd' 2000-01-01 on the first date
             of each line (ddiff reads one date a line against one given
             once, so it reads half as many dates);
  sequences  mdates --seq 2000-01-01 2999-12-31 against dateutils.dseq of
             the same thousand years of days (365,250 and 365,243 dates:
             this calendar has more leap years).

On files mdates runs with -j 1, and with its default threads (a file of
10^6 lines is large enough for them) as a user runs it. Before timing, the first
lines of every command's output are checked: mdates's against Python's
dateutil.relativedelta (the calendars agree from 1901 to 2099), dadd's too,
ddiff's for its form, and the first thousand dates of the sequences against
each other, so that no figure is the time of an error message. Needs
Debian's dateutils and python3-dateutil.
"""
import argparse
import os
import random
import re
import shutil
import sys
from datetime import date

from batch import Failure, dmy, output_of, positive, rounds_of, run_in_folder, say, say_against

try:
    from dateutil.relativedelta import relativedelta
except ImportError:
    relativedelta = None

CHECKED = 1000
SEQ_FIRST, SEQ_LAST = date(2000, 1, 1), date(2999, 12, 31)


def write_files(folder, lines):
    rng = random.Random(2012)
    first, last = date(1901, 1, 1).toordinal(), date(2099, 12, 31).toordinal()
    a = [date.fromordinal(rng.randint(first, last)) for _ in range(lines)]
    b = [date.fromordinal(rng.randint(first, last)) for _ in range(lines)]
    files = {}

    def write(name, rows):
        files[name] = os.path.join(folder, name)
        with open(files[name], "w") as f:
            f.writelines(rows)

    write("iso-shifts", (f"{d.isoformat()} +1m\n" for d in a))
    write("dmy-shifts", (f"{dmy(d)} +1m\n" for d in a))
    write("iso-dates", (f"{d.isoformat()}\n" for d in a))
    write("dmy-dates", (f"{dmy(d)}\n" for d in a))
    write("iso-intervals", (f"{d.isoformat()} {e.isoformat()}\n" for d, e in zip(a, b)))
    return files, a, b


def span_text(x, y):
    r = relativedelta(max(x, y), min(x, y))
    return f"{r.years}y {r.months}m {r.days}d"


class Bench:
    def __init__(self, args, folder):
        self.args = args
        self.mdates = os.path.abspath(os.path.join(args.build, "mdates"))
        if not os.access(self.mdates, os.X_OK):
            raise Failure(f"no program {self.mdates}: build it first (cmake --preset release && "
                          "cmake --build --preset release)")
        self.dadd, self.ddiff, self.dseq = (shutil.which(f"dateutils.{t}") for t in ("dadd", "ddiff", "dseq"))
        if not (self.dadd and self.ddiff and self.dseq):
            raise Failure("dateutils.dadd, dateutils.ddiff and dateutils.dseq are needed (Debian: dateutils)")
        if relativedelta is None:
            raise Failure("dateutil is needed for the checks (Debian: python3-dateutil)")
        self.files, self.a, self.b = write_files(folder, args.lines)
        self.folder = folder
        m = self.mdates
        f = self.files
        self.runs = {  # name: (ours, theirs), each (argv, stdin)
            "shifts by +1m, ISO": (([m, "-f", f["iso-shifts"]], None),
                                   ([self.dadd, "+1mo"], f["iso-dates"])),
            "shifts by +1m, D.M.Y": (([m, "-f", f["dmy-shifts"]], None),
                                     ([self.dadd, "-i", "%d.%m.%Y", "-f", "%-d.%-m.%Y", "+1mo"], f["dmy-dates"])),
            "-u ymd intervals, ISO": (([m, "-u", "ymd", "-f", f["iso-intervals"]], None),
                                      ([self.ddiff, "-f", "%yy %mm %dd", "2000-01-01"], f["iso-dates"])),
            "--seq, 1000 years of days": (([m, "--seq", SEQ_FIRST.isoformat(), SEQ_LAST.isoformat()], None),
                                          ([self.dseq, SEQ_FIRST.isoformat(), SEQ_LAST.isoformat()], None)),
        }

    def head(self, path, n):
        out = os.path.join(self.folder, "head-" + os.path.basename(path))
        with open(path) as src, open(out, "w") as dst:
            for _, line in zip(range(n), src):
                dst.write(line)
        return out

    def check(self):
        n = min(CHECKED, self.args.lines)
        a, b = self.a[:n], self.b[:n]
        want = {
            "iso-shifts": [(d + relativedelta(months=1)).isoformat() for d in a],
            "dmy-shifts": [dmy(d + relativedelta(months=1)) for d in a],
            "iso-intervals": [span_text(x, y) for x, y in zip(a, b)],
        }
        for name, expected in want.items():
            args = ["-u", "ymd"] if name == "iso-intervals" else []
            got = output_of([self.mdates] + args + ["-f", self.head(self.files[name], n)])
            if got != expected:
                raise Failure(f"mdates on {name}: {next((g, e) for g, e in zip(got + [None], expected) if g != e)}")
        for name, argv in (("iso-dates", [self.dadd, "+1mo"]),
                           ("dmy-dates", [self.dadd, "-i", "%d.%m.%Y", "-f", "%-d.%-m.%Y", "+1mo"])):
            got = output_of(argv, self.head(self.files[name], n))
            expected = want["iso-shifts" if name == "iso-dates" else "dmy-shifts"]
            if got != expected:
                raise Failure(f"dadd on {name} does not give the dates of relativedelta")
        got = output_of([self.ddiff, "-f", "%yy %mm %dd", "2000-01-01"], self.head(self.files["iso-dates"], n))
        if len(got) != n or not all(re.fullmatch(r"-?\d+y \d+m \d+d", g) for g in got):
            raise Failure(f"ddiff does not give one interval a line: {got[:3]}")
        ours = output_of(self.runs["--seq, 1000 years of days"][0][0])
        theirs = output_of(self.runs["--seq, 1000 years of days"][1][0])
        if ours[:CHECKED] != theirs[:CHECKED] or ours[-1] != SEQ_LAST.isoformat() or theirs[-1] != ours[-1]:
            raise Failure("the sequences differ at their start or end")
        self.seq_lines = (len(ours), len(theirs))

    def times(self):
        runs = {}
        for name, (ours, theirs) in self.runs.items():
            if "-f" in ours[0]:  # a file, on one thread and on the default ones
                runs[(name, "mdates -j 1")] = ([ours[0][0], "-j", "1"] + ours[0][1:], ours[1])
            runs[(name, "mdates")] = ours
            runs[(name, "dateutils")] = theirs
        times = rounds_of(runs, self.args.rounds)
        say(f"{self.args.lines:,} lines a file, {self.args.rounds} interleaved rounds: fastest, median;"
            f" --seq writes {self.seq_lines[0]:,} dates, dseq {self.seq_lines[1]:,}")
        for name in self.runs:
            say_against(name, times, [who for who in ("mdates -j 1", "mdates") if (name, who) in times], "dateutils")
        say(f"  the commands: {' | '.join(' '.join(o[0]) for o, _ in self.runs.values())}")


def main():
    parser = argparse.ArgumentParser(description="Calendar units: mdates against dateutils.")
    parser.add_argument("build", nargs="?", default="build/release", help="build directory holding mdates")
    parser.add_argument("--lines", type=positive, default=1_000_000, help="lines a file (default 1,000,000)")
    parser.add_argument("--rounds", type=positive, default=7, help="interleaved rounds (default 7)")
    parser.add_argument("--tmpdir", help="where the files go (default the system's; about 100 MB)")
    args = parser.parse_args()

    def work(folder):
        bench = Bench(args, folder)
        bench.check()
        bench.times()

    return run_in_folder("mdates-units-", args.tmpdir, work)


if __name__ == "__main__":
    sys.exit(main())
