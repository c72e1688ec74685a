#!/usr/bin/env python3
"""Intervals and shifts of the program against Python's datetime.

Between 1.3.1900 and 28.2.2100 this calendar and the Gregorian one have the
same leap years, so every interval and shift that stays in that window must
agree with datetime, which no one here wrote.

    tests/oracle.py build/mdates

With MDATES_KERNEL set, the program answers the file on that kernel; where
this processor lacks it (the program says so), the test is skipped with
status 77.
"""
import datetime
import random
import subprocess
import sys

FIRST = datetime.date(1900, 3, 1)
LAST = datetime.date(2100, 2, 28)
SPAN = (LAST - FIRST).days


def day(rng):
    return FIRST + datetime.timedelta(days=rng.randrange(SPAN + 1))


def dmy(d):
    return f"{d.day}.{d.month}.{d.year}"


def main():
    program = sys.argv[1]
    rng = random.Random(1900)
    lines, expected = [], []
    for i in range(50000):
        a = day(rng)
        iso = rng.random() < 0.5
        text = a.isoformat() if iso else dmy(a)
        if i % 2:
            b = day(rng)
            lines.append(f"{text} {b.isoformat() if rng.random() < 0.5 else dmy(b)}")
            expected.append(str(abs((b - a).days)))
        else:
            lo, hi = (FIRST - a).days, (LAST - a).days
            n = rng.randint(lo, hi) if rng.random() < 0.5 else rng.randint(max(lo, -40), min(hi, 40))
            moved = a + datetime.timedelta(days=n)
            lines.append(f"{text} {n}")
            expected.append(moved.isoformat() if iso else dmy(moved))
    ran = subprocess.run([program, "-f", "-"], input="\n".join(lines) + "\n", capture_output=True,
                         text=True, check=True)
    if "MDATES_KERNEL: " in ran.stderr:
        print(ran.stderr.strip())
        return 77
    out = ran.stdout.splitlines()
    wrong = [(line, got, want) for line, got, want in zip(lines, out, expected) if got != want]
    if len(out) != len(expected) or wrong:
        print(f"{len(out)} results for {len(expected)} lines; first mismatches:", wrong[:5])
        return 1
    print(f"{len(expected)} operations agree with datetime")
    return 0


if __name__ == "__main__":
    sys.exit(main())
