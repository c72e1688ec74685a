#!/usr/bin/env python3
"""Files of operations as people write them: the forms of a line against the
plain one, threads into /dev/null, a file and a pipe, and a file of one line
against a one-shot call, side by side in one run.

    bench/files.py [BUILD] [--lines N] [--thread-lines N] [--rounds N]
                   [--jobs 1,2,4,8] [--skip SECTION,...] [--tmpdir DIR]
                   [--before PROGRAM]

BUILD is the build directory holding mdates (default build/release). From
random valid dates of the years 1901 to 2099 it writes, for D.M.Y
intervals and D.M.Y shifts, files of N lines (default 1,000,000) of the
plain form of a line (`1.2.2011 5.3.2011`, `1.2.2011 -3127`) and of its
variations, each giving the same results as the plain file but for the
padding of its years:

  forms      CR LF line ends; two blanks between the fields; a blank before
             the line and one after it; a tab between; runs of blanks and
             tabs around and between; the COUNT of a shift with leading
             zeros to 7, 8 and 9 digits; years with leading zeros to 5
             digits; --lenient on the plain file; and, giving other results,
             COUNTs of 7 and 8 digits, years of 5 digits, results in
             years before 0; blanks around and between the fields that
             take a line past 32 bytes, giving the same results; years of
             7 digits in intervals and in shifts, and intervals of 9
             digits (years of six digits and of up to five), giving
             others; one line
             in a hundred bad, and half of the lines bad, standard error into
             a file, against the plain file with standard error into one,
             and the floor of the second: their messages alone, written into
             the file by cat;
  threads    mdates -f -j J for each J on a file of --thread-lines lines
             (default 10^8) of the four plain shapes mixed, into
             /dev/null, into a regular file and through a pipe to cat;
             and the floor of the file: its results alone, written into
             it by cat;
  start      mdates -f on a file of one line against the one-shot call
             mdates 1.2.2011 5.3.2011.

With --before PROGRAM, an earlier build of mdates runs every command
beside this one, in the same rounds, and its figures follow this one's.

Every figure is the fastest and the median of interleaved rounds (each
round runs every command once, in an order of its own). The ratios are
those of the fastest, against the plain form of the same program. Before timing, the results
of each variation are compared with the plain file's, so that no figure is
the time of an error. The files take about 3 GB with the default sizes,
and are removed at the end.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import time
from datetime import date, timedelta

from batch import Failure, dmy, ms, run_in_folder, say

# A variation: its name, what it does to a line of the plain file (fields:
# the two texts of the line), and whether it gives the plain file's results.
FIRST, LAST = date(1901, 1, 1), date(2099, 12, 31)


def plain_lines(lines, kind, rng):
    span = (LAST - FIRST).days
    out = []
    for _ in range(lines):
        a = FIRST + timedelta(days=rng.randrange(span + 1))
        if kind == "interval":
            b = FIRST + timedelta(days=rng.randrange(span + 1))
            out.append((dmy(a), dmy(b)))
        else:
            out.append((dmy(a), str(rng.randint(-30000, 30000))))
    return out


def padded_count(count, digits):
    sign = "-" if count.startswith("-") else ""
    return sign + count.lstrip("-").rjust(digits, "0")


def padded_years(text, digits):
    if "." not in text:
        return text
    d, m, y = text.split(".")
    return f"{d}.{m}.{y.rjust(digits, '0')}"


def signed_year(text, sign):
    """A date of the plain form with a sign before its year, or a COUNT as it is."""
    return f"{text[:text.rindex('.') + 1]}{sign}{text[text.rindex('.') + 1:]}" if "." in text else text


def year_before_0(text, r):
    """A date of the plain form with a year of 5 digits before 0, or a COUNT as it is."""
    return f"{text[:text.rindex('.')]}.-{r.randint(10000, 99999)}" if "." in text else text


def year_of_7_digits(text, r):
    """A date of the plain form with a year of 7 digits, or a COUNT as it is."""
    return f"{text[:text.rindex('.')]}.{r.randint(1000000, 1000999)}" if "." in text else text


VARIATIONS = {
    # name: (kinds it applies to, line writer, same results as plain)
    "CR LF": (("interval", "shift"), lambda a, b, r: f"{a} {b}\r\n", True),
    "two blanks": (("interval", "shift"), lambda a, b, r: f"{a}  {b}\n", True),
    "blank around": (("interval", "shift"), lambda a, b, r: f" {a} {b} \n", True),
    "tab": (("interval", "shift"), lambda a, b, r: f"{a}\t{b}\n", True),
    "runs of blanks": (("interval", "shift"), lambda a, b, r: f" \t{a} \t {b}\t \n", True),
    "COUNT of 7 digits, zeros": (("shift",), lambda a, b, r: f"{a} {padded_count(b, 7)}\n", True),
    "COUNT of 8 digits, zeros": (("shift",), lambda a, b, r: f"{a} {padded_count(b, 8)}\n", True),
    "COUNT of 9 digits, zeros": (("shift",), lambda a, b, r: f"{a} {padded_count(b, 9)}\n", True),
    "years of 5 digits, zeros": (("interval",), lambda a, b, r: f"{padded_years(a, 5)} {padded_years(b, 5)}\n", True),
    "COUNT of 7 digits": (("shift",), lambda a, b, r: f"{a} {r.choice('-+')}{r.randint(1000000, 9999999)}\n", False),
    "COUNT of 8 digits": (("shift",), lambda a, b, r: f"{a} {r.choice('-+')}{r.randint(10000000, 99999999)}\n", False),
    "COUNT of 9 digits": (("shift",), lambda a, b, r: f"{a} {r.choice('-+')}{r.randint(100000000, 300000000)}\n", False),
    "years of 5 digits": (("interval",), lambda a, b, r: f"{a[:a.rindex('.')]}.{r.randint(10000, 99999)} "
                                                          f"{b[:b.rindex('.')]}.{r.randint(10000, 99999)}\n", False),
    "results before year 0": (("shift",), lambda a, b, r: f"{a} -{r.randint(700000, 760000)}\n", False),
    "blanks past 32 bytes": (("interval", "shift"), lambda a, b, r: f"{' ' * 12}{a}{' ' * 8}{b}{' ' * 8}\n", True),
    "years of 7 digits": (("interval", "shift"), lambda a, b, r: f"{a[:a.rindex('.')]}.{r.randint(1000000, 1000999)} "
                                                                   f"{year_of_7_digits(b, r)}\n", False),
    "intervals of 9 digits": (("interval",), lambda a, b, r: f"{a[:a.rindex('.')]}.{r.randint(300000, 999999)} "
                                                             f"{b[:b.rindex('.')]}.{r.randint(1, 20000)}\n", False),
    "years after a '+'": (("interval", "shift"), lambda a, b, r: f"{signed_year(a, '+')} {signed_year(b, '+')}\n", True),
    "years of 5 digits before 0": (("interval", "shift"), lambda a, b, r: f"{year_before_0(a, r)} {year_before_0(b, r)}\n",
                                   False),
}
BAD = ["30.2.2011 5", "1.2.2011 x", "x 5", "1.13.2011 1.1.2011", "2011-02-30 1", "1.2.2011 5 6"]


class Runs:
    """Commands timed in interleaved rounds, each with its standard input,
    output and error: a file name, or None for /dev/null; output may also
    be "pipe", through cat into /dev/null, or ("as error", NAME), a file
    opened as standard error is, cut to nothing when the command starts."""

    def __init__(self):
        self.commands = {}

    def add(self, name, argv, out=None, err=None):
        self.commands[name] = (argv, out, err)

    def time_one(self, argv, out, err):
        if isinstance(out, tuple):
            start = time.perf_counter()
            pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=self._actions(out[1], err))
            os.waitpid(pid, 0)
            return time.perf_counter() - start
        if out == "pipe":
            start = time.perf_counter()
            first = os.posix_spawn(argv[0], argv, os.environ, file_actions=self._actions(None, err, pipe_to=True))
            self._wait_all()
            return time.perf_counter() - start
        if out:
            # A new file each time, with what earlier runs wrote written
            # back: a file of 10^8 results is 0.8 GB, and the system holds
            # back a writer while much is yet to be written back.
            if os.path.exists(out):
                os.unlink(out)
            os.sync()
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=self._actions(out, err))
        _, status = os.waitpid(pid, 0)
        elapsed = time.perf_counter() - start
        if os.waitstatus_to_exitcode(status) not in (0, 1):
            raise Failure(f"{' '.join(argv)} ended with status {os.waitstatus_to_exitcode(status)}")
        return elapsed

    def _actions(self, out, err, pipe_to=False):
        self._pipe = None
        actions = [(os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0)]
        if pipe_to:
            r, w = os.pipe()
            self._pipe = (r, w)
            actions.append((os.POSIX_SPAWN_DUP2, w, 1))
            actions.append((os.POSIX_SPAWN_CLOSE, r))
        else:
            actions.append((os.POSIX_SPAWN_OPEN, 1, out or os.devnull, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644))
        actions.append((os.POSIX_SPAWN_OPEN, 2, err or os.devnull, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644))
        if pipe_to:
            cat = shutil.which("cat")
            r, w = self._pipe
            self._cat = os.posix_spawn(cat, [cat], os.environ, file_actions=[
                (os.POSIX_SPAWN_DUP2, r, 0), (os.POSIX_SPAWN_CLOSE, w),
                (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)])
            self._pids = [self._cat]
        return actions

    def _wait_all(self):
        r, w = self._pipe
        os.close(w)
        os.close(r)
        while True:
            try:
                os.wait()
            except ChildProcessError:
                break

    def rounds(self, rounds, seed=26):
        rng = random.Random(seed)
        times = {name: [] for name in self.commands}
        names = list(self.commands)
        for _ in range(rounds):
            rng.shuffle(names)
            for name in names:
                times[name].append(self.time_one(*self.commands[name]))
        return times


class Both:
    """The same commands of this program and, when given, of an earlier
    build, in the same rounds; each figure of a command is its fastest and
    median time and a ratio against another command of the same program."""

    def __init__(self, mdates, before):
        self.programs = {"": mdates}
        if before:
            self.programs[" (before)"] = before
        self.runs = Runs()
        self.names = []
        self.others = []

    def add(self, name, argv, out=None, err=None):
        self.names.append(name)
        for suffix, program in self.programs.items():
            self.runs.add(name + suffix, [program, *argv], out=out, err=err)

    def add_other(self, name, argv, out=None, err=None):
        """A command of no program of these, timed in the same rounds."""
        self.others.append(name)
        self.runs.add(name, argv, out=out, err=err)

    def rounds(self, rounds):
        return self.runs.rounds(rounds)

    def heading(self):
        return "; then the same of the earlier build" if len(self.programs) > 1 else ""

    def figures(self, times, name, ratio, digits=1):
        text = ""
        for suffix in self.programs:
            t = times[name + suffix]
            base = {n: times[n + suffix] for n in self.names}
            text += f" {ms(min(t), digits):>9} {ms(statistics.median(t), digits):>9} {ratio(t, base):6.2f}"
        return text


def results_of(mdates, path, args=()):
    done = subprocess.run([mdates, *args, "-j", "1", "-f", path], capture_output=True, text=True)
    return done.stdout.splitlines()


def strip_year_zeros(line):
    # The results of a file whose years were padded keep the padding.
    parts = line.split(".")
    if len(parts) == 3:
        return f"{parts[0]}.{parts[1]}.{int(parts[2])}"
    return line


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build/release")
    parser.add_argument("--lines", type=int, default=1_000_000)
    parser.add_argument("--thread-lines", type=int, default=100_000_000)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--jobs", default="1,2,4,8")
    parser.add_argument("--skip", default="")
    parser.add_argument("--tmpdir")
    parser.add_argument("--before")
    args = parser.parse_args()
    skip = set(filter(None, args.skip.split(",")))
    mdates = os.path.abspath(os.path.join(args.build, "mdates"))
    if args.before:
        args.before = os.path.abspath(args.before)

    def work(folder):
        for program in filter(None, (mdates, args.before)):
            if not os.path.exists(program):
                raise Failure(f"no program at {program}")
        rng = random.Random(2026)
        if "forms" not in skip:
            forms(mdates, folder, args, rng)
        if "threads" not in skip:
            threads(mdates, folder, args, rng)
        if "start" not in skip:
            start(mdates, folder, args)

    return run_in_folder("mdates-files-", args.tmpdir, work)


def forms(mdates, folder, args, rng):
    say(f"forms of a line, {args.lines:,} lines a file, -j 1 into /dev/null, {args.rounds} rounds: "
        "fastest, median, and the fastest against the plain form")
    for kind in ("interval", "shift"):
        lines = plain_lines(args.lines, kind, rng)
        plain = os.path.join(folder, f"{kind}-plain.txt")
        with open(plain, "w") as f:
            f.writelines(f"{a} {b}\n" for a, b in lines)
        want = results_of(mdates, plain)
        runs = Both(mdates, args.before)
        runs.add("plain", ["-j", "1", "-f", plain])
        runs.add("--lenient", ["-l", "-j", "1", "-f", plain])
        for name, (kinds, write, same) in VARIATIONS.items():
            if kind not in kinds:
                continue
            path = os.path.join(folder, f"{kind}-{len(runs.names)}.txt")
            with open(path, "w") as f:
                f.writelines(write(a, b, rng) for a, b in lines)
            if same:
                got = results_of(mdates, path)
                if [strip_year_zeros(x) for x in got] != want:
                    raise Failure(f"{name}: other results than the plain form's")
            runs.add(name, ["-j", "1", "-f", path])
        # Half of the lines bad, and the plain file, standard error to a file.
        bad = os.path.join(folder, f"{kind}-bad.txt")
        with open(bad, "w") as f:
            f.writelines((f"{a} {b}\n" if i % 2 == 0 else rng.choice(BAD) + "\n") for i, (a, b) in enumerate(lines))
        # And one line in a hundred bad, as in a file mostly right.
        some_bad = os.path.join(folder, f"{kind}-some-bad.txt")
        with open(some_bad, "w") as f:
            f.writelines((f"{a} {b}\n" if i % 100 else rng.choice(BAD) + "\n") for i, (a, b) in enumerate(lines))
        err = os.path.join(folder, "err.txt")
        runs.add("plain, errors to a file", ["-j", "1", "-f", plain], err=err)
        runs.add("a bad line in 100, errors to a file", ["-j", "1", "-f", some_bad], err=err)
        runs.add("half bad lines, errors to a file", ["-j", "1", "-f", bad], err=err)
        # The floor of the bad lines: their messages alone, written into a
        # file by cat as the program writes them into its standard error.
        messages = os.path.join(folder, f"{kind}-messages.txt")
        with open(messages, "wb") as f:
            f.write(subprocess.run([mdates, "-j", "1", "-f", bad], capture_output=True).stderr)
        runs.add_other("their messages alone, cat into a file", [shutil.which("cat"), messages], out=("as error", err))
        times = runs.rounds(args.rounds)
        say(f"  D.M.Y {kind}s{runs.heading()}")
        for name in runs.names:
            against = "plain, errors to a file" if "bad line" in name else "plain"
            say(f"    {name:36}" + runs.figures(times, name, lambda t, base: min(t) / min(base[against])))
        base = times["plain, errors to a file"]
        for name in runs.others:
            t = times[name]
            say(f"    {name:36} {ms(min(t), 1):>9} {ms(statistics.median(t), 1):>9} {min(t) / min(base):6.2f}"
                f" ({os.path.getsize(messages) / 1e6:.0f} MB)")


def threads(mdates, folder, args, rng):
    jobs = [int(j) for j in args.jobs.split(",")]
    path = os.path.join(folder, "threads.txt")
    # The four plain shapes, mixed, in a piece of 10^6 lines written again.
    piece = []
    span = (LAST - FIRST).days
    for i in range(1_000_000):
        a = FIRST + timedelta(days=rng.randrange(span + 1))
        b = FIRST + timedelta(days=rng.randrange(span + 1))
        count = rng.randint(-100000, 100000)
        piece.append([f"{dmy(a)} {dmy(b)}", f"{a.isoformat()} {b.isoformat()}", f"{dmy(a)} {count}",
                      f"{a.isoformat()} {count}"][i % 4] + "\n")
    text = "".join(piece)
    with open(path, "w") as f:
        for _ in range(max(1, args.thread_lines // 1_000_000)):
            f.write(text)
    size = os.path.getsize(path)
    say(f"threads, {args.thread_lines:,} lines of the four shapes mixed ({size / 1e9:.2f} GB), "
        f"{args.rounds} rounds: fastest, median, and the speed-up over -j 1")
    out = os.path.join(folder, "out.txt")
    # The floor of a file: the results alone, written into it by cat.
    results = os.path.join(folder, "results.txt")
    with open(results, "wb") as f:
        subprocess.run([mdates, "-f", path], stdout=f, check=True)
    for target, label in ((None, "/dev/null"), (out, "a file"), ("pipe", "a pipe to cat")):
        runs = Both(mdates, args.before)
        for j in jobs:
            runs.add(f"-j {j}", ["-j", str(j), "-f", path], out=target)
        if target == out:
            runs.add_other("the results alone, cat into the file", [shutil.which("cat"), results], out=out)
        times = runs.rounds(args.rounds)
        say(f"  into {label}{runs.heading()}")
        for name in runs.names:
            say(f"    {name:8}" + runs.figures(times, name, lambda t, base: min(base[f"-j {jobs[0]}"]) / min(t)))
        for name in runs.others:
            t, one = times[name], times[f"-j {jobs[0]}"]
            say(f"    {name:8} {ms(min(t), 1):>9} {ms(statistics.median(t), 1):>9} {min(one) / min(t):6.2f}"
                f" ({os.path.getsize(results) / 1e6:.0f} MB)")
    os.unlink(path)
    os.unlink(results)


def start(mdates, folder, args):
    one = os.path.join(folder, "one.txt")
    with open(one, "w") as f:
        f.write("1.2.2011 5.3.2011\n")
    runs = Both(mdates, args.before)
    runs.add("mdates 1.2.2011 5.3.2011", ["1.2.2011", "5.3.2011"])
    runs.add("mdates -f (one line)", ["-f", one])
    times = runs.rounds(max(args.rounds, 50) * 6)
    say(f"start: a file of one line against a one-shot call, fastest, median, and the medians' ratio{runs.heading()}")
    for name in runs.names:
        say(f"    {name:28}" + runs.figures(times, name,
                                           lambda t, base: statistics.median(t) / statistics.median(
                                               base["mdates 1.2.2011 5.3.2011"]), digits=2))


if __name__ == "__main__":
    sys.exit(main())
