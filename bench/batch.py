#!/usr/bin/env python3
"""Files of operations: mdates -f against a floor, dateutils and Python.

    bench/batch.py [build]

Makes files of 1,000,000 lines of random valid dates of the years 1901 to
2099 and times, repeatedly and interleaved, in one run:
  - mdates -f on intervals (d.m.y and ISO) and on shifts (d.m.y COUNT);
  - build/bench/batch_floor on the same files: the file read, its numbers
    converted with std::from_chars and one number a line written, with no
    date arithmetic;
  - dateutils.ddiff and dateutils.dadd on as many dates, when installed
    (Debian package dateutils);
  - a Python loop with datetime.date.fromisoformat on the ISO intervals.
Then the maximum resident memory of mdates -f for 10^5 and 10^7 lines
(GNU time, Debian package time), and,
with hyperfine (Debian package hyperfine), a single call of mdates against
a single call of dateutils.ddiff.
"""
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

LINES = 1_000_000
ROUNDS = 7

PYTHON_LOOP = """
import sys
from datetime import date
out = []
for line in sys.stdin:
    a, b = line.split()
    out.append(str(abs((date.fromisoformat(b) - date.fromisoformat(a)).days)))
sys.stdout.write("\\n".join(out) + "\\n")
"""


def random_dates(rng, n):
    for _ in range(n):
        y = rng.randrange(1901, 2100)
        m = rng.randrange(1, 13)
        d = rng.randrange(1, 29 if m == 2 and y % 4 else 30 if m == 2 else
                          31 if m in (4, 6, 9, 11) else 32)
        yield y, m, d


def write_files(folder):
    rng = random.Random(2011)
    a = list(random_dates(rng, LINES))
    b = list(random_dates(rng, LINES))
    paths = {}

    def write(name, lines):
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        paths[name] = path

    write("dmy", (f"{d}.{m}.{y} {e}.{n}.{z}" for (y, m, d), (z, n, e) in zip(a, b)))
    write("iso", (f"{y:04}-{m:02}-{d:02} {z:04}-{n:02}-{e:02}" for (y, m, d), (z, n, e) in zip(a, b)))
    write("shift", (f"{d}.{m}.{y} {rng.randrange(-100000, 100000)}" for y, m, d in a))
    write("dates", (f"{y:04}-{m:02}-{d:02}" for y, m, d in a))
    return paths


def seconds(command, stdin_path=None):
    with open(stdin_path or os.devnull, "rb") as stdin:
        start = time.perf_counter()
        subprocess.run(command, stdin=stdin, stdout=subprocess.DEVNULL, check=True)
        return time.perf_counter() - start


def max_rss_kib(command, feed_path, copies):
    """The command's maximum resident memory, with the file fed `copies`
    times to its standard input through a pipe. GNU time measures it: a
    process forked from this one would count this one's memory too."""
    cat = subprocess.Popen(["cat"] + [feed_path] * copies, stdout=subprocess.PIPE)
    done = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdin=cat.stdout,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    cat.stdout.close()
    cat.wait()
    return int(done.stderr.split()[-1])


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    mdates = os.path.join(build, "mdates")
    floor = os.path.join(build, "bench", "batch_floor")
    ddiff, dadd = shutil.which("dateutils.ddiff"), shutil.which("dateutils.dadd")
    hyperfine = shutil.which("hyperfine")

    with tempfile.TemporaryDirectory() as folder:
        files = write_files(folder)
        py = os.path.join(folder, "loop.py")
        with open(py, "w") as f:
            f.write(PYTHON_LOOP)

        runs = {
            "mdates -f, d.m.y intervals": ([mdates, "-f", files["dmy"]], None),
            "mdates -f, ISO intervals": ([mdates, "-f", files["iso"]], None),
            "mdates -f, d.m.y shifts": ([mdates, "-f", files["shift"]], None),
            "floor, d.m.y intervals": ([floor, files["dmy"]], None),
            "floor, ISO intervals": ([floor, files["iso"]], None),
            "floor, d.m.y shifts": ([floor, files["shift"]], None),
            "Python datetime, ISO intervals": ([sys.executable, py], files["iso"]),
        }
        if ddiff:
            runs["dateutils.ddiff, ISO intervals"] = ([ddiff, "2000-01-01"], files["dates"])
        if dadd:
            runs["dateutils.dadd +5d, ISO shifts"] = ([dadd, "+5d"], files["dates"])
        times = {name: [] for name in runs}
        for _ in range(ROUNDS):  # interleaved: each round runs everything once
            for name, (command, stdin) in runs.items():
                times[name].append(seconds(command, stdin))

        # Ratios from the fastest of the rounds: on a shared machine the
        # least disturbed run is the best estimate of the cost itself.
        print(f"{LINES:,} lines, {ROUNDS} interleaved rounds (fastest, median):")
        t = {name: min(v) for name, v in times.items()}
        for name, v in t.items():
            median = statistics.median(times[name])
            print(f"  {name:34} {v * 1000:8.1f} ms {median * 1000:8.1f} ms   {LINES / v / 1e6:6.2f} M lines/s")
        print("\nratios:")
        for kind in ("d.m.y intervals", "ISO intervals", "d.m.y shifts"):
            r = t[f"mdates -f, {kind}"] / t[f"floor, {kind}"]
            print(f"  mdates / floor, {kind:16} {r:8.2f}   goal <= 1.2")
        iso = t["mdates -f, ISO intervals"]
        if ddiff:
            print(f"  ddiff / mdates, intervals       {t['dateutils.ddiff, ISO intervals'] / iso:8.1f}   goal >= 10")
        if dadd:
            shift = t["mdates -f, d.m.y shifts"]
            print(f"  dadd / mdates, shifts           {t['dateutils.dadd +5d, ISO shifts'] / shift:8.1f}   goal >= 10")
        print(f"  Python / mdates, intervals      {t['Python datetime, ISO intervals'] / iso:8.1f}   goal >= 50")

        # 10^5 lines: the first tenth of the file; 10^7: the file ten times.
        tenth = os.path.join(folder, "tenth")
        with open(files["dmy"]) as src, open(tenth, "w") as dst:
            for _, line in zip(range(LINES // 10), src):
                dst.write(line)
        small = max_rss_kib([mdates, "-f", "-"], tenth, 1)
        large = max_rss_kib([mdates, "-f", "-"], files["dmy"], 10)
        print(f"\nmaximum resident memory: 10^5 lines {small} KiB, 10^7 lines {large} KiB")

    if hyperfine and ddiff:
        with tempfile.NamedTemporaryFile(suffix=".json") as report:
            subprocess.run([hyperfine, "-N", "--warmup", "20", "--runs", "300", "--export-json", report.name,
                            f"{mdates} 1.2.2011 5.3.2011", f"{ddiff} 2011-02-01 2011-03-05"],
                           check=True, stdout=subprocess.DEVNULL)
            results = json.load(open(report.name))["results"]
        one, other = (r["mean"] for r in results)
        print(f"\na single call: mdates {one * 1000:.2f} ms, dateutils.ddiff {other * 1000:.2f} ms"
              f" (mdates / ddiff {one / other:.2f}, goal <= 1.0)")


if __name__ == "__main__":
    main()
