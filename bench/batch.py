#!/usr/bin/env python3
"""Files of operations: mdates -f against the machine, dateutils and Python.

    bench/batch.py [BUILD] [--lines N] [--rounds N] [--threads-lines N]
                   [--jobs 1,2,4,8] [--skip SECTION,...] [--tmpdir DIR]

BUILD is the build directory holding mdates and bench/batch_floor
(default build/release). The script makes files of random valid dates of
the years 1901 to 2099, 1,000,000 lines each, in the four shapes of a line
(D.M.Y intervals, ISO intervals, D.M.Y shifts, ISO shifts; counts from
-100000 to 100000), checks on their first lines that every command below
gives the expected results, and then reports:

  times      mdates -f (with -j 1 when the program takes it), the floor
             (bench/batch_floor: the file read and its line ends found, no
             more), cat FILE > /dev/null, dateutils and a Python datetime
             loop, on each shape, from interleaved rounds: fastest and
             median, and their ratios against the targets;
  threads    mdates -f -j 1, 2, 4, 8 on 10^7 lines of D.M.Y intervals from
             a regular file, and the speed-up over -j 1;
  memory     the maximum resident memory of mdates -f on 10^5, 10^6 and
             10^7 lines, with -j 1 and with the default threads (GNU time);
  single     one call of mdates against one of dateutils.ddiff (hyperfine
             when installed, else a loop of 300 runs of each here);
  callgrind  instructions a line on 10^5 lines of each shape, and of the
             four in turn, one thread (valgrind).

Sections whose tools are missing are skipped with a note; --skip leaves out
any of dateutils, python, threads, memory, single, callgrind. The Debian
packages are dateutils, time, hyperfine and valgrind.
"""
import argparse
import itertools
import os
import random
import re
import shlex
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from datetime import date, timedelta

SHAPES = {  # name: (notation, operation)
    "D.M.Y intervals": ("dmy", "interval"),
    "ISO intervals": ("iso", "interval"),
    "D.M.Y shifts": ("dmy", "shift"),
    "ISO shifts": ("iso", "shift"),
}
SECTIONS = ("dateutils", "python", "threads", "memory", "single", "callgrind")
CHECKED_LINES = 1000

# The plain Python loops, one a shape: fields split, numbers with int(),
# ISO dates with date.fromisoformat, results written in the notation read.
# Python's calendar has the century rule, mdates's has not; the two agree
# from 1901 to 2099, so a shift that leaves those years gives another date
# here, at the same cost.
PYTHON_PRELUDE = """import sys
from datetime import date, timedelta
out = []
for line in sys.stdin:
"""
PYTHON_BODY = {
    ("dmy", "interval"): """    a, b = line.split()
    d, m, y = a.split(".")
    e, n, z = b.split(".")
    out.append(str(abs((date(int(z), int(n), int(e)) - date(int(y), int(m), int(d))).days)))
""",
    ("iso", "interval"): """    a, b = line.split()
    out.append(str(abs((date.fromisoformat(b) - date.fromisoformat(a)).days)))
""",
    ("dmy", "shift"): """    a, c = line.split()
    d, m, y = a.split(".")
    r = date(int(y), int(m), int(d)) + timedelta(days=int(c))
    out.append(f"{r.day}.{r.month}.{r.year}")
""",
    ("iso", "shift"): """    a, c = line.split()
    out.append((date.fromisoformat(a) + timedelta(days=int(c))).isoformat())
""",
}
PYTHON_END = """sys.stdout.write("\\n".join(out) + "\\n")
"""

# dateutils has no mode that reads an operation a line. ddiff reads one
# date a line from its standard input and gives the days from a reference
# date given once; dadd reads one date a line and adds one duration given
# once (or reads durations against one date). Given a whole line of two
# dates, ddiff reads the first and ignores the rest, and dadd -S moves the
# dates it finds by the one duration. So dateutils gets files of the first
# date of each line, in the shape's notation: as many lines and dates
# parsed as mdates has lines, half as many dates as the intervals hold.
# dadd's time grows with the duration (here 0.11 s for 10^6 dates at +5d,
# 1.06 s at +50000d), so the lines' own counts would flatter mdates: +5d is
# dadd's fast case.
DDIFF_REFERENCE = date(2000, 1, 1)
DADD_DAYS = 5


class Failure(Exception):
    """A problem that ends the run, with a message for the user."""


def say(text=""):
    print(text, flush=True)


def note(text):
    print(f"batch.py: {text}", file=sys.stderr, flush=True)


# Text of dates -----------------------------------------------------------

def dmy(d):
    return f"{d.day}.{d.month}.{d.year}"


def iso(d):
    return d.isoformat()


NOTATION = {"dmy": dmy, "iso": iso}


def year_of(text, notation):
    return int(text.rsplit(".", 1)[1] if notation == "dmy" else text[:4])


def write_shapes(folder, lines):
    """The four files of operations, on the same dates and counts, and the
    files of the first date of each line for dateutils."""
    rng = random.Random(2011)
    first, last = date(1901, 1, 1).toordinal(), date(2099, 12, 31).toordinal()
    days = [date.fromordinal(n) for n in range(first, last + 1)]
    text = {name: [f(d) for d in days] for name, f in NOTATION.items()}
    a = [rng.randrange(len(days)) for _ in range(lines)]
    b = [rng.randrange(len(days)) for _ in range(lines)]
    counts = [rng.randint(-100000, 100000) for _ in range(lines)]
    files, dates = {}, {}
    for shape, (notation, operation) in SHAPES.items():
        t = text[notation]
        path = os.path.join(folder, f"{notation}-{operation}")
        with open(path, "w") as f:
            if operation == "interval":
                f.writelines(f"{t[i]} {t[j]}\n" for i, j in zip(a, b))
            else:
                f.writelines(f"{t[i]} {c}\n" for i, c in zip(a, counts))
        files[shape] = path
        dates[notation] = os.path.join(folder, f"{notation}-dates")
        if not os.path.exists(dates[notation]):
            with open(dates[notation], "w") as f:
                f.writelines(f"{t[i]}\n" for i in a)
    return files, dates


_line_counts = {}


def head(path, lines, out):
    """The file `out` of the first `lines` lines of `path`, repeated as
    often as needed."""
    if path not in _line_counts:
        with open(path, "rb") as f:
            _line_counts[path] = sum(block.count(b"\n") for block in iter(lambda: f.read(1 << 20), b""))
    whole = _line_counts[path]
    if whole == 0:
        raise Failure(f"{path} has no lines")
    with open(out, "wb") as dst:
        for _ in range(lines // whole):
            with open(path, "rb") as src:
                shutil.copyfileobj(src, dst, 1 << 20)
        with open(path, "rb") as src:
            dst.writelines(itertools.islice(src, lines % whole))
    return out


# Running and timing --------------------------------------------------------

def command_text(argv, stdin=None):
    return " ".join(shlex.quote(a) for a in argv) + (f" < {shlex.quote(stdin)}" if stdin else "")


def run_timed(argv, stdin=None):
    """The wall time of one run, output into /dev/null. Started with
    posix_spawn, which costs less than subprocess, so that short runs such
    as cat's are not mostly the starting."""
    actions = [
        (os.POSIX_SPAWN_OPEN, 0, stdin or os.devnull, os.O_RDONLY, 0),
        (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
        (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0),
    ]
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    try:
        _, status = os.waitpid(pid, 0)
    except BaseException:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        raise
    elapsed = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        raise Failure(f"{command_text(argv, stdin)} ended with status {code}; run it by hand to see why")
    return elapsed


def output_of(argv, stdin=None):
    with open(stdin or os.devnull, "rb") as f:
        done = subprocess.run(argv, stdin=f, capture_output=True, text=True)
    if done.returncode != 0:
        message = done.stderr.strip().splitlines()[:3]
        raise Failure(f"{command_text(argv, stdin)} ended with status {done.returncode}: " + " / ".join(message))
    return done.stdout.splitlines()


def rounds_of(runs, rounds, seed=7):
    """Each run's times over `rounds` rounds; every round runs each once, in
    an order of its own, so that a disturbance falls on all alike."""
    rng = random.Random(seed)
    times = {name: [] for name in runs}
    names = list(runs)
    for _ in range(rounds):
        rng.shuffle(names)
        for name in names:
            times[name].append(run_timed(*runs[name]))
    return times


def verdict(value, target, goal, at_most):
    meets = (lambda v, limit: v <= limit) if at_most else (lambda v, limit: v >= limit)
    sign = "<=" if at_most else ">="
    text = f"target {sign} {target:g}: {'met' if meets(value, target) else 'MISSED'}"
    if goal is not None:
        text += f", goal {goal:g}: {'met' if meets(value, goal) else 'not yet'}"
    return text


def ms(seconds, places=1):
    return f"{seconds * 1000:9.{places}f} ms"


# The program --------------------------------------------------------------

def find_programs(build):
    mdates = os.path.abspath(os.path.join(build, "mdates"))
    if not os.access(mdates, os.X_OK):
        raise Failure(f"no program {mdates}: build it first, e.g.\n"
                      f"  cmake -S . -B {build} -DCMAKE_BUILD_TYPE=Release -DMDATES_TESTS=OFF"
                      f" && cmake --build {build} -j8")
    floor = os.path.abspath(os.path.join(build, "bench", "batch_floor"))
    if not os.access(floor, os.X_OK):
        note(f"no {floor}: the floor is left out (bench/ is built when Google Benchmark,"
             " libbenchmark-dev, is found; the target is batch_floor)")
        floor = None
    return mdates, floor


def takes_jobs(mdates):
    """Whether the program takes -j: asked once, on one operation."""
    done = subprocess.run([mdates, "-j", "1", "1.2.2011", "5.3.2011"], capture_output=True, text=True)
    if done.returncode == 0 and done.stdout == "32\n":
        return True
    if done.returncode == 2:  # wrong use: an option it does not know
        return False
    raise Failure(f"{mdates} -j 1 1.2.2011 5.3.2011 gave status {done.returncode}, output {done.stdout!r}"
                  f" and {done.stderr.strip()!r}")


def first_difference(got, expected, keep=lambda i: True):
    if len(got) != len(expected):
        return f"{len(got)} lines of output for {len(expected)}"
    for i, (g, e) in enumerate(zip(got, expected)):
        if keep(i) and g != e:
            return f"line {i + 1} gives {g!r}, expected {e!r}"
    return None


# The sections ---------------------------------------------------------------

class Bench:
    def __init__(self, args, folder):
        self.args = args
        self.folder = folder
        self.lines = args.lines
        self.mdates, self.floor = find_programs(args.build)
        self.jobs = takes_jobs(self.mdates)
        self.one_thread = ["-j", "1"] if self.jobs else []
        self.cat = shutil.which("cat")
        self.ddiff = shutil.which("dateutils.ddiff") if "dateutils" not in args.skip else None
        self.dadd = shutil.which("dateutils.dadd") if "dateutils" not in args.skip else None
        self.python = "python" not in args.skip
        self.files, self.dates = write_shapes(folder, self.lines)
        self.loops = {}
        for key, body in PYTHON_BODY.items():
            path = os.path.join(folder, f"loop-{key[0]}-{key[1]}.py")
            with open(path, "w") as f:
                f.write(PYTHON_PRELUDE + body + PYTHON_END)
            self.loops[key] = path
        self.sized = {}

    def path(self, name):
        return os.path.join(self.folder, name)

    def dmy_intervals(self, lines):
        """A regular file of D.M.Y intervals of `lines` lines, made from the
        file of the timed rounds."""
        if lines == self.lines:
            return self.files["D.M.Y intervals"]
        if lines not in self.sized:
            self.sized[lines] = head(self.files["D.M.Y intervals"], lines, self.path(f"dmy-interval-{lines}"))
        return self.sized[lines]

    def mdates_run(self, shape):
        return [self.mdates] + self.one_thread + ["-f", self.files[shape]], None

    def dateutils_run(self, shape):
        notation, operation = SHAPES[shape]
        ref = NOTATION[notation](DDIFF_REFERENCE)
        if operation == "interval" and self.ddiff:
            fmt = ["-i", "%d.%m.%Y"] if notation == "dmy" else []
            return [self.ddiff] + fmt + ["-f", "%d", ref], self.dates[notation]
        if operation == "shift" and self.dadd:
            fmt = ["-i", "%d.%m.%Y", "-f", "%-d.%-m.%Y"] if notation == "dmy" else []
            return [self.dadd] + fmt + [f"+{DADD_DAYS}d"], self.dates[notation]
        return None

    def python_run(self, shape):
        return [sys.executable, self.loops[SHAPES[shape]]], self.files[shape]

    def describe(self):
        say(f"mdates: {self.mdates}")
        say("  -j 1 taken: one thread asked for with -j 1" if self.jobs
            else "  -j not taken by this mdates: run as it is, on one thread")
        say(f"floor: {self.floor or 'not built'}")
        for shape in SHAPES:
            run = self.dateutils_run(shape)
            if run:
                say(f"dateutils, {shape}: {command_text(*run)}")
        say()

    def check(self):
        """The first lines of each shape through every command, against
        Python's results: a timing of wrong output, or of messages, would
        mean nothing."""
        n = min(CHECKED_LINES, self.lines)
        for shape, (notation, operation) in SHAPES.items():
            sample = head(self.files[shape], n, self.path("check"))
            expected = output_of([sys.executable, self.loops[(notation, operation)]], sample)
            got = output_of([self.mdates] + self.one_thread + ["-f", sample])
            # A shift out of 1901-2099 differs between the calendars.
            keep = lambda i: operation == "interval" or 1901 <= year_of(expected[i], notation) <= 2099
            problem = first_difference(got, expected, keep)
            if problem:
                raise Failure(f"mdates -f on {shape}: {problem}")
            if self.floor:
                count = output_of([self.floor, sample])
                if count != [str(n)]:
                    raise Failure(f"{self.floor} counts {count} lines in {n}")
            run = self.dateutils_run(shape)
            if run:
                dates = head(run[1], n, self.path("check-dates"))
                first = [line.split()[0] for line in open(sample)]
                parse = date.fromisoformat if notation == "iso" else \
                    (lambda t: date(*reversed([int(x) for x in t.split(".")])))
                if operation == "interval":
                    want = [str((parse(t) - DDIFF_REFERENCE).days) for t in first]
                else:
                    want = [NOTATION[notation](parse(t) + timedelta(days=DADD_DAYS)) for t in first]
                problem = first_difference(output_of(run[0], dates), want)
                if problem:
                    raise Failure(f"{command_text(*run)}: {problem}")
        os.remove(self.path("check"))
        if os.path.exists(self.path("check-dates")):
            os.remove(self.path("check-dates"))

    def times(self):
        runs = {}
        for shape in SHAPES:
            runs[("mdates", shape)] = self.mdates_run(shape)
            if self.floor:
                runs[("floor", shape)] = [self.floor, self.files[shape]], None
            runs[("cat", shape)] = [self.cat, self.files[shape]], None
            if self.dateutils_run(shape):
                runs[("dateutils", shape)] = self.dateutils_run(shape)
            if self.python:
                runs[("Python", shape)] = self.python_run(shape)
        runs[("start", "")] = [shutil.which("true")], None
        times = rounds_of(runs, self.args.rounds)
        fast = {k: min(v) for k, v in times.items()}
        mid = {k: statistics.median(v) for k, v in times.items()}

        label = {"mdates": "mdates -f" + (" -j 1" if self.jobs else ""), "floor": "floor", "cat": "cat",
                 "dateutils": "dateutils", "Python": "Python datetime"}
        say(f"{self.lines:,} lines a file, {self.args.rounds} interleaved rounds: fastest, median, lines a second")
        for shape in SHAPES:
            size = os.path.getsize(self.files[shape]) / 1e6
            say(f"  {shape} ({size:.1f} MB)")
            for what in label:
                if (what, shape) in fast:
                    t = fast[(what, shape)]
                    say(f"    {label[what]:18} {ms(t)} {ms(mid[(what, shape)])} {self.lines / t / 1e6:8.2f} M")
        say(f"  start and end of a process (true): {ms(fast[('start', '')])} {ms(mid[('start', '')])}")

        say("\nratios, from the fastest rounds (from the medians):")

        def ratio(top, bottom, shape, target, goal, at_most):
            if (top, shape) in fast and (bottom, shape) in fast:
                r = fast[(top, shape)] / fast[(bottom, shape)]
                m = mid[(top, shape)] / mid[(bottom, shape)]
                text = verdict(r, target, goal, at_most) if target is not None else ""
                say(f"    {shape:16} {r:7.2f} ({m:.2f})   {text}")

        for title, args in (("mdates / cat", ("mdates", "cat", 4, 3, True)),
                            ("mdates / floor", ("mdates", "floor", None, None, True)),
                            ("dateutils / mdates", ("dateutils", "mdates", 12, 15, False)),
                            ("Python / mdates", ("Python", "mdates", 60, 80, False))):
            if any((args[0], s) in fast and (args[1], s) in fast for s in SHAPES):
                say(f"  {title}")
                for shape in SHAPES:
                    ratio(args[0], args[1], shape, *args[2:])

    def threads(self):
        if not self.jobs:
            say("\nthreads: left out, this mdates does not take -j")
            return
        lines = self.args.threads_lines
        path = self.dmy_intervals(lines)
        runs = {j: ([self.mdates, "-j", str(j), "-f", path], None) for j in self.args.jobs}
        runs["cat"] = [self.cat, path], None
        if self.floor:
            runs["floor"] = [self.floor, path], None
        times = rounds_of(runs, self.args.rounds)
        fast = {k: min(v) for k, v in times.items()}
        mid = {k: statistics.median(v) for k, v in times.items()}
        base = self.args.jobs[0]
        say(f"\nthreads: {lines:,} lines of D.M.Y intervals ({os.path.getsize(path) / 1e6:.0f} MB, a regular file)"
            f" into /dev/null, {self.args.rounds} rounds: fastest, median, speed-up over -j {base}")
        for j in self.args.jobs:
            s, sm = fast[base] / fast[j], mid[base] / mid[j]
            text = "   " + verdict(s, 2.5, None, False) if j == 4 and base == 1 else ""
            say(f"  -j {j:<3} {ms(fast[j])} {ms(mid[j])} {s:6.2f} ({sm:.2f}){text}")
        for k in ("cat", "floor"):
            if k in fast:
                say(f"  {k:6} {ms(fast[k])} {ms(mid[k])}")

    def memory(self):
        gnu_time = "/usr/bin/time"
        if not os.access(gnu_time, os.X_OK):
            say("\nmemory: left out, no GNU time (Debian package time)")
            return
        sizes = sorted({max(1, self.lines // 10), self.lines, self.args.threads_lines})
        report = self.path("time")
        variants = [("-j 1", ["-j", "1"]), ("default threads", [])] if self.jobs else [("one thread", [])]
        say("\nmaximum resident memory of mdates -f, from a regular file into /dev/null (KiB):")
        say("  " + " " * 18 + "".join(f"{n:>14,}" for n in sizes))
        for name, option in variants:
            row = []
            for n in sizes:
                argv = [gnu_time, "-f", "%M", "-o", report, self.mdates] + option + ["-f", self.dmy_intervals(n)]
                run_timed(argv)
                with open(report) as f:
                    row.append(int(f.read().split()[-1]))
            say(f"  {name:18}" + "".join(f"{kib:>14,}" for kib in row) +
                f"   largest / smallest {max(row) / min(row):.2f}")
        os.remove(report)

    def single(self):
        ddiff = shutil.which("dateutils.ddiff")
        if not ddiff:
            say("\na single call: left out, no dateutils.ddiff (Debian package dateutils)")
            return
        ours = [self.mdates, "1.2.2011", "5.3.2011"]
        theirs = [ddiff, "2011-02-01", "2011-03-05"]
        if output_of(ours) != ["32"] or output_of(theirs) != ["32"]:
            raise Failure("a single call does not give 32 days")
        runs = 300
        hyperfine = shutil.which("hyperfine")
        result = None
        if hyperfine:
            report = self.path("hyperfine.json")
            done = subprocess.run([hyperfine, "-N", "--warmup", "20", "--runs", str(runs), "--export-json", report,
                                   command_text(ours), command_text(theirs)],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if done.returncode == 0:
                import json
                with open(report) as f:
                    r = json.load(f)["results"]
                result = "hyperfine -N", [(x["median"], x["min"]) for x in r]
            else:
                note(f"hyperfine failed ({done.stderr.strip()}); timing the calls here instead")
        if result is None:
            times = rounds_of({"ours": (ours, None), "theirs": (theirs, None)}, runs)
            result = "timed here, interleaved", [(statistics.median(times[k]), min(times[k]))
                                                       for k in ("ours", "theirs")]
        (om, of), (tm, tf) = result[1]
        say(f"\na single call ({result[0]}, {runs} runs each): median, fastest")
        say(f"  {command_text(ours)}\n  {'':40} {ms(om, 2)} {ms(of, 2)}")
        say(f"  {command_text(theirs)}\n  {'':40} {ms(tm, 2)} {ms(tf, 2)}")
        say(f"  mdates / ddiff {om / tm:.2f} (fastest {of / tf:.2f})   {verdict(om / tm, 1.0, None, True)}")

    def callgrind(self):
        valgrind = shutil.which("valgrind")
        if not valgrind:
            say("\ninstructions a line: left out, no valgrind (Debian package valgrind)")
            return
        lines = max(1, self.lines // 10)
        out = self.path("callgrind.out")
        empty = self.path("empty")
        open(empty, "w").close()

        def instructions(argv):
            done = subprocess.run([valgrind, "--tool=callgrind", f"--callgrind-out-file={out}", "--"] + argv,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if done.returncode != 0:
                raise Failure(f"valgrind on {command_text(argv)} ended with status {done.returncode}:"
                              f" {done.stderr.strip()[-300:]}")
            with open(out) as f:
                for line in f:
                    m = re.match(r"(?:summary|totals): (\d+)", line)
                    if m:
                        return int(m.group(1))
            raise Failure(f"no total of instructions in callgrind's output for {command_text(argv)}")

        programs = [("mdates -f" + (" -j 1" if self.jobs else ""), [self.mdates] + self.one_thread + ["-f"])]
        if self.floor:
            programs.append(("floor", [self.floor]))
        # And the four shapes in turn, a line of each, as batches of them
        # mixed take another way than batches of one.
        mixed = self.path("callgrind-mixed")
        with open(mixed, "w") as f:
            shapes = [open(self.files[shape]) for shape in SHAPES]
            for i in range(lines):
                f.write(shapes[i % 4].readline())
            for shape in shapes:
                shape.close()
        say(f"\ninstructions a line (callgrind, {lines:,} lines, less a run on an empty file):")
        for name, argv in programs:
            start = instructions(argv + [empty])
            cells = []
            for shape in SHAPES:
                sample = head(self.files[shape], lines, self.path("callgrind-lines"))
                cells.append(f"{shape} {(instructions(argv + [sample]) - start) / lines:6.1f}")
            cells.append(f"the four mixed {(instructions(argv + [mixed]) - start) / lines:6.1f}")
            say(f"  {name:14} " + ", ".join(cells) + f"; at start and end {start:,}")
        for path in (out, empty, mixed, self.path("callgrind-lines")):
            os.remove(path)


def positive(text):
    value = int(text.replace(",", "").replace("_", ""))
    if value <= 0:
        raise argparse.ArgumentTypeError(f"not a positive number: {text}")
    return value


def say_against(name, times, ours, peer):
    """The fastest and median of each of ours and of the peer on `name`
    (times keyed by (name, who)), then the peer's time over each of ours,
    against the target of 10."""
    fast = {k: min(v) for k, v in times.items()}
    mid = {k: statistics.median(v) for k, v in times.items()}
    say(f"  {name}")
    for who in list(ours) + [peer]:
        say(f"    {who:12} {ms(fast[(name, who)])} {ms(mid[(name, who)])}")
    for who in ours:
        r = fast[(name, peer)] / fast[(name, who)]
        m = mid[(name, peer)] / mid[(name, who)]
        say(f"    {peer} / {who:12} {r:6.1f} ({m:.1f})   target >= 10: {'met' if r >= 10 else 'MISSED'}")


def run_in_folder(prefix, tmpdir, work):
    """work(folder) in a temporary folder, removed after it, also when
    stopped by a signal; the exit status: 1 after a Failure, said."""
    for s in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(s, lambda number, frame: sys.exit(128 + number))
    try:
        with tempfile.TemporaryDirectory(prefix=prefix, dir=tmpdir) as folder:
            work(folder)
    except Failure as problem:
        note(str(problem))
        return 1
    except KeyboardInterrupt:
        return 130
    return 0


def main():
    parser = argparse.ArgumentParser(description="Files of operations: mdates -f against the machine,"
                                                 " dateutils and Python.")
    parser.add_argument("build", nargs="?", default="build/release",
                        help="build directory holding mdates and bench/batch_floor (default build/release)")
    parser.add_argument("--lines", type=positive, default=1_000_000, help="lines a file (default 1,000,000)")
    parser.add_argument("--rounds", type=positive, default=7, help="interleaved rounds (default 7)")
    parser.add_argument("--threads-lines", type=positive, default=10_000_000,
                        help="lines of the file for threads and memory (default 10,000,000)")
    parser.add_argument("--jobs", default="1,2,4,8", help="thread counts to time, the first the base (default 1,2,4,8)")
    parser.add_argument("--skip", default="", help="sections left out, comma-separated: " + ", ".join(SECTIONS))
    parser.add_argument("--tmpdir", help="where the files go (default the system's; 10^7 lines take 200 MB)")
    args = parser.parse_args()
    try:
        args.jobs = [positive(j) for j in args.jobs.split(",")]
    except (ValueError, argparse.ArgumentTypeError):
        parser.error(f"--jobs takes positive numbers separated by commas, not {args.jobs!r}")
    args.skip = {s for s in args.skip.split(",") if s}
    if args.skip - set(SECTIONS):
        parser.error(f"--skip: unknown section {', '.join(sorted(args.skip - set(SECTIONS)))}")

    def work(folder):
        bench = Bench(args, folder)
        bench.describe()
        bench.check()
        bench.times()
        for section in ("threads", "memory", "single", "callgrind"):
            if section not in args.skip:
                getattr(bench, section)()

    return run_in_folder("mdates-batch-", args.tmpdir, work)


if __name__ == "__main__":
    sys.exit(main())
