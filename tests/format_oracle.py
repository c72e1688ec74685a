#!/usr/bin/env python3
"""Dates written and read by formats against Python's strftime and strptime.

Between 1.3.1900 and 28.2.2100 this calendar and the Gregorian one have the
same leap years and weekdays, so every date written there by a format must
be what strftime writes, and every text that strptime reads there must read
as the same date. The days of the year and the ISO weeks (%j, %V, %G) count
from the start of a year, so for them both calendars agree from 1901 to
2099:

- every day of those spans by one format that holds each conversion;
- random dates by random formats of conversions and other characters;
- texts of random dates by the formats that read, with numbers padded or
  not, names whole or in three letters in any case, blanks of any number,
  read by strptime with the same format (%e as %d, and %b or %B as the name
  is written, since strptime takes only that one). Where numbers follow
  each other at once they are padded: strptime takes 2076531 for 31.5.2076
  as the ranges of the fields allow, where a format here takes each number
  at the width it is written with.

Given the program as well, it checks the same through its command line:
files of dates alone and of DATE COUNT written by -F, texts read by -i
(and moved) written by -I; and, against a model of this calendar that
counts its days year by year and month by month, the weekdays, days of the
year and ISO weeks of every day around 29.2.2100, which the civil calendar
lacks, and around year 0, written by -F through --seq.

    tests/format_oracle.py build/tests/format_driver [build/mdates]
"""
import datetime
import random
import re
import subprocess
import sys

FIRST = datetime.date(1900, 3, 1)
LAST = datetime.date(2100, 2, 28)
FIRST_YEAR = datetime.date(1901, 1, 1)
LAST_YEAR = datetime.date(2099, 12, 31)
US = "\x1f"
WRITTEN = "deYmyjaAbBuwVGF%"
EVERY_DAY = "%a %A %d %e %m %b %B %Y %y %u %w %F %%"
EVERY = EVERY_DAY + " %j %V %G"
READS = ["%d/%m/%Y", "%Y%m%d", "%d%m%Y", "%y%j", "%d %b %Y", "%e %B %Y", "%b %d, %Y", "%d.%m.%y", "%j %Y", "%Y-%j",
         "%Y-%m-%d", "%B %d %Y", "%d%b%Y", "day %j of %Y", "%m/%d/%y"]


def span(fmt):
    """The first and last dates on which both calendars write fmt alike."""
    if any(k in fmt for k in ("%j", "%V", "%G")):
        return FIRST_YEAR, LAST_YEAR
    return FIRST, LAST


def random_day(rng, fmt):
    first, last = span(fmt)
    return first + datetime.timedelta(days=rng.randrange((last - first).days + 1))


def dmy(d):
    return f"{d.day}.{d.month}.{d.year}"


def random_format(rng):
    parts = []
    for _ in range(rng.randint(1, 6)):
        if rng.random() < 0.7:
            parts.append("%" + rng.choice(WRITTEN))
        else:
            parts.append(rng.choice(["-", "/", " ", ".", ", ", "x", "W", "  ", ":"]))
    return "".join(parts)


def any_case(rng, name):
    return "".join(c.upper() if rng.random() < 0.5 else c.lower() for c in name)


def text_for(rng, fmt, d):
    """A text of d in fmt as people write it, and the format strptime reads it by."""
    text, py, i = [], [], 0
    adjacent = re.search("%[deYmyj]%[deYmyj]", fmt) is not None
    while i < len(fmt):
        c = fmt[i]
        if c == " ":
            blanks = "".join(rng.choice(" \t") for _ in range(rng.randint(1, 3)))
            text.append(blanks)
            py.append(" ")
        elif c != "%":
            text.append(c)
            py.append(c)
        else:
            i += 1
            k = fmt[i]
            unpadded = not adjacent and rng.random() < 0.4
            if k in "de":
                blank = k == "e" and rng.random() < 0.5  # as %e writes it
                text.append(str(d.day) if unpadded else f"{d.day:2}" if blank else f"{d.day:02}")
                py.append("%d")
            elif k == "m":
                text.append(str(d.month) if unpadded else f"{d.month:02}")
                py.append("%m")
            elif k == "j":
                j = d.timetuple().tm_yday
                text.append(str(j) if unpadded else f"{j:03}")
                py.append("%j")
            elif k in "bB":
                whole = rng.random() < 0.5
                name = d.strftime("%B" if whole else "%b")
                text.append(any_case(rng, name))
                py.append("%B" if whole else "%b")
            else:  # Y, y, %
                text.append(d.strftime("%" + k))
                py.append("%" + k)
        i += 1
    return "".join(text), "".join(py)


def run_program(program, args, lines):
    ran = subprocess.run([program] + args, input="\n".join(lines) + "\n", capture_output=True, text=True)
    if ran.returncode != 0 or ran.stderr:
        return [f"status {ran.returncode}: {ran.stderr.strip()}"]
    return ran.stdout.split("\n")[:-1]


def shifted(rng, d, fmt):
    """d moved by a few days, within the span where fmt is written alike."""
    first, last = span(fmt)
    n = rng.randint(max(-40, (first - d).days), min(40, (last - d).days))
    return n, d + datetime.timedelta(days=n)


# A model of this calendar: a leap year every fourth year, through year 0.
def month_days(y, m):
    return 29 if m == 2 and y % 4 == 0 else [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][m - 1]


def day_count(y, m, d):
    """Days from 1.1.0, year by year and month by month."""
    days = sum(366 if k % 4 == 0 else 365 for k in range(0, y)) - sum(366 if k % 4 == 0 else 365 for k in range(y, 0))
    return days + sum(month_days(y, k) for k in range(1, m)) + d - 1


def from_count(n):
    y = 0
    while n < 0:
        y -= 1
        n += 366 if y % 4 == 0 else 365
    while n >= (366 if y % 4 == 0 else 365):
        n -= 366 if y % 4 == 0 else 365
        y += 1
    m = 1
    while n >= month_days(y, m):
        n -= month_days(y, m)
        m += 1
    return y, m, n + 1


FRIDAY = day_count(2026, 12, 25)  # a Friday: weekdays count on from it
NAMES = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]


def modelled(n):
    """'%F %a %A %u %w %j %G %V' of day n, by the model."""
    y, m, d = from_count(n)
    weekday = (n - FRIDAY + 4) % 7  # 0 = Monday
    thursday = from_count(n + 3 - weekday)
    week = (day_count(*thursday) - day_count(thursday[0], 1, 1)) // 7 + 1
    year = lambda v: ("-" if v < 0 else "") + f"{abs(v):04d}"
    return (f"{year(y)}-{m:02d}-{d:02d} {NAMES[weekday][:3]} {NAMES[weekday]} {weekday + 1} {(weekday + 1) % 7} "
            f"{n - day_count(y, 1, 1) + 1:03d} {year(thursday[0])} {week:02d}")


def check_program(program, rng):
    """The same through the command line; the wrong ones, or None."""
    wrong = []
    formats = [EVERY_DAY, EVERY] + [random_format(rng) for _ in range(12)]
    for fmt in formats:
        lines, expected = [], []
        for i in range(2000):
            d = random_day(rng, fmt)
            text = d.isoformat() if i % 2 else dmy(d)
            if i % 3:
                lines.append(text)
                expected.append(d.strftime(fmt))
            else:
                n, moved = shifted(rng, d, fmt)
                lines.append(f"{text} {n}")
                expected.append(moved.strftime(fmt))
        got = run_program(program, ["-F", fmt, "-f", "-"], lines)
        wrong += [(fmt, line, g, w) for line, g, w in zip(lines, got + [None] * len(lines), expected) if g != w]
    for fmt in READS:
        lines, expected = [], []
        for i in range(2000):
            d = random_day(rng, fmt)
            text, py = text_for(rng, fmt, d)
            read = datetime.datetime.strptime(text, py).date()
            if i % 2:
                lines.append(text)
                expected.append(read.isoformat())
            else:
                n, moved = shifted(rng, read, fmt)
                lines.append(f"{text} {n}")
                expected.append(moved.isoformat())
        got = run_program(program, ["-i", fmt, "-I", "-f", "-"], lines)
        wrong += [(fmt, line, g, w) for line, g, w in zip(lines, got + [None] * len(lines), expected) if g != w]
    # Around the leap day of 2100 and around year 0.
    for first, last in (((2099, 12, 1), (2101, 3, 31)), ((-2, 12, 1), (2, 1, 31))):
        dates = [f"{d}.{m}.{y}" for y, m, d in (first, last)]
        got = run_program(program, ["-F", "%F %a %A %u %w %j %G %V", "--seq"] + dates, [])
        expected = [modelled(n) for n in range(day_count(*first), day_count(*last) + 1)]
        wrong += [("model", n, g, w) for n, (g, w) in enumerate(zip(got + [None] * len(expected), expected)) if g != w]
    return wrong


def main():
    driver = sys.argv[1]
    rng = random.Random(2026)
    lines, expected = [], []
    for fmt in (EVERY_DAY, EVERY):
        day, last = span(fmt)
        while day <= last:
            lines.append(f"w{US}{fmt}{US}{dmy(day)}")
            expected.append(day.strftime(fmt))
            day += datetime.timedelta(days=1)
    for _ in range(20000):
        fmt = random_format(rng)
        d = random_day(rng, fmt)
        lines.append(f"w{US}{fmt}{US}{dmy(d)}")
        expected.append(d.strftime(fmt))
    for _ in range(20000):
        fmt = rng.choice(READS)
        d = random_day(rng, fmt)
        text, py = text_for(rng, fmt, d)
        read = datetime.datetime.strptime(text, py).date()
        lines.append(f"r{US}{fmt}{US}{text}")
        expected.append(dmy(read))  # d, but for %y of a year outside 1969 to 2068
    out = subprocess.run([driver], input="\n".join(lines) + "\n", capture_output=True, text=True,
                         check=True).stdout.split("\n")[:-1]
    wrong = [(line, got, want) for line, got, want in zip(lines, out, expected) if got != want]
    if len(out) != len(expected) or wrong:
        print(f"{len(out)} answers for {len(expected)} cases; first mismatches:", wrong[:5])
        return 1
    print(f"{len(expected)} dates agree with strftime and strptime")
    if len(sys.argv) > 2:
        wrong = check_program(sys.argv[2], rng)
        if wrong:
            print("the program differs; first mismatches:", wrong[:5])
            return 1
        print("and so do the program's, and its weeks agree with the model around 29.2.2100 and year 0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
