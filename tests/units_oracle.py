#!/usr/bin/env python3
"""Shifts by calendar units and intervals in units (-u) of the program
against a model of the calendar that steps one month or one day at a time,
and the model against Python's dateutil.relativedelta.

The model is the calendar's rules done literally, in plain loops: a month
step moves to the next month (or the one before) and the day is clamped to
that month's length; the whole months between two dates are counted by
stepping the earlier one until one more step would pass the later one; the
days left by stepping days. It is checked against relativedelta, which no
one here wrote, from 1.3.1900 to 28.2.2100, where this calendar and the
Gregorian one have the same leap years; the program is then checked
against the model on random dates of any year, the ends of the 32-bit
years included, in every choice of units, with and without -s.

    tests/units_oracle.py build/mdates
"""
import datetime
import random
import subprocess
import sys

try:
    from dateutil.relativedelta import relativedelta
except ImportError:  # the check against relativedelta needs it
    relativedelta = None

INT32_MIN, INT32_MAX = -2**31, 2**31 - 1
LENGTHS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
UNITS = ["y", "m", "w", "d", "ym", "yw", "yd", "mw", "md", "wd", "ymw", "ymd", "ywd", "mwd", "ymwd"]


# The model ------------------------------------------------------------------

def month_length(y, m):
    return 29 if m == 2 and y % 4 == 0 else LENGTHS[m - 1]


def step_months(date, n):
    """date moved n months, one at a time, the day clamped at the end."""
    d, m, y = date
    for _ in range(abs(n)):
        m += 1 if n > 0 else -1
        if m == 13:
            m, y = 1, y + 1
        elif m == 0:
            m, y = 12, y - 1
    return (min(d, month_length(y, m)), m, y)


def step_days(date, n):
    d, m, y = date
    for _ in range(abs(n)):
        if n > 0:
            d += 1
            if d > month_length(y, m):
                d, m = 1, m + 1
                if m == 13:
                    m, y = 1, y + 1
        else:
            d -= 1
            if d == 0:
                m -= 1
                if m == 0:
                    m, y = 12, y - 1
                d = month_length(y, m)
    return (d, m, y)


def later(a, b):
    return (a[2], a[1], a[0]) > (b[2], b[1], b[0])


def shift(date, months, days):
    return step_days(step_months(date, months), days)


def days_from(a, b):
    """Days from a to a later b, a day at a time."""
    n = 0
    while a != b:
        a = step_days(a, 1)
        n += 1
    return n


def whole_months(a, b):
    """The most months the earlier date steps by without passing the later
    one, a month at a time."""
    if later(a, b):
        a, b = b, a
    months = 0
    while not later(step_months(a, months + 1), b):
        months += 1
    return months


class Span:
    """The interval of two dates, from the earlier, in any units: its whole
    months, and the days left after them, after the whole years and in all,
    each counted a day at a time."""

    def __init__(self, a, b):
        if later(a, b):
            a, b = b, a
        self.months = whole_months(a, b)
        self.after_months = days_from(step_months(a, self.months), b)
        self.after_years = days_from(step_months(a, self.months - self.months % 12), b)
        self.days = days_from(a, b)

    def parts(self, units):
        """The parts in the order y m w d of the units asked for."""
        months = self.months if "m" in units else self.months - self.months % 12 if "y" in units else 0
        rest = self.after_months if "m" in units else self.after_years if "y" in units else self.days
        parts = {"y": months // 12 if "y" in units else 0}
        parts["m"] = months - 12 * parts["y"]
        parts["w"] = rest // 7 if "w" in units else 0
        parts["d"] = rest - 7 * parts["w"] if "d" in units else 0
        return [parts[u] for u in units]


# The model against relativedelta ----------------------------------------------

FIRST = datetime.date(1900, 3, 1)
LAST = datetime.date(2100, 2, 28)


def tuple_of(day):
    return (day.day, day.month, day.year)


def check_model(rng):
    wrong = []
    for _ in range(3000):
        a = FIRST + datetime.timedelta(days=rng.randrange((LAST - FIRST).days + 1))
        y, m, w, d = rng.randint(0, 30), rng.randint(0, 30), rng.randint(0, 10), rng.randint(0, 40)
        sign = rng.choice([1, -1])
        delta = relativedelta(years=sign * y, months=sign * m, weeks=sign * w, days=sign * d)
        try:
            theirs = a + delta
        except (ValueError, OverflowError):
            continue
        if FIRST <= theirs <= LAST and shift(tuple_of(a), sign * (12 * y + m), sign * (7 * w + d)) != tuple_of(theirs):
            wrong.append(("shift", a, delta))
        b = a + datetime.timedelta(days=rng.randint(-4000, 4000) if rng.random() < 0.5 else rng.randint(-70, 70))
        if not FIRST <= b <= LAST:
            continue
        r = relativedelta(max(a, b), min(a, b))
        model = Span(tuple_of(a), tuple_of(b))
        for units, want in (("ymd", [r.years, r.months, r.days]),
                            ("ymwd", [r.years, r.months, r.days // 7, r.days % 7]),
                            ("md", [12 * r.years + r.months, r.days]),
                            ("d", [abs((b - a).days)])):
            if model.parts(units) != want:
                wrong.append((units, a, b))
    return wrong


# The program against the model -------------------------------------------------

def random_date(rng):
    pick = rng.random()
    if pick < 0.05:  # near the ends of the 32-bit years
        y = rng.choice([INT32_MIN + rng.randint(0, 3), INT32_MAX - rng.randint(0, 3)])
    elif pick < 0.5:
        y = rng.randint(1899, 2101)
    else:
        y = rng.randint(-3000, 3000)
    m = rng.randint(1, 12)
    d = rng.choice([rng.randint(1, month_length(y, m)), month_length(y, m), 28, 29, 30, 31])
    return (min(d, month_length(y, m)), m, y)


def text_of(date):
    d, m, y = date
    return f"{d}.{m}.{y}"


def in_years(date):
    return INT32_MIN <= date[2] <= INT32_MAX


def count_text(rng):
    """A COUNT with units, and its months and days."""
    text, months, days = "", 0, 0
    for unit, weight, big in (("y", 12, 30), ("m", 1, 200), ("w", 7, 60), ("d", 1, 100)):
        if rng.random() < 0.5:
            n = rng.randint(0, big if rng.random() < 0.8 else 4)
            text += f"{n}{unit}"
            months += n * weight if unit in "ym" else 0
            days += n * weight if unit in "wd" else 0
    if not text:
        text, months = "1m", 1
    sign = rng.choice(["", "+", "-"])
    factor = -1 if sign == "-" else 1
    return sign + text, factor * months, factor * days


def run(program, args, lines):
    done = subprocess.run([program] + args + ["-f", "-"], input="\n".join(lines) + "\n", capture_output=True,
                          text=True)
    return done.stdout.splitlines()


def check_program(program, rng):
    wrong = []
    # Shifts: DATE COUNT, past the years or not.
    lines, expected = [], []
    for _ in range(8000):
        a = random_date(rng)
        text, months, days = count_text(rng)
        moved = shift(a, months, days)
        lines.append(f"{text_of(a)} {text}")
        expected.append(text_of(moved) if in_years(moved) else "")
    wrong += [(line, got, want) for line, got, want in zip(lines, run(program, [], lines), expected) if got != want]
    # Intervals in every choice of units, either way, signed or not.
    pairs = []
    for _ in range(1500):
        a = random_date(rng)
        b = shift(a, rng.randint(-120, 120), rng.randint(-40, 40)) if rng.random() < 0.9 else random_date(rng)
        if in_years(b) and abs(a[2] - b[2]) <= 10:  # the model steps every day between
            pairs.append((a, b, Span(a, b)))
    for units in UNITS:
        for signed in (False, True):
            lines = [f"{text_of(a)} {text_of(b)}" for a, b, _ in pairs]
            expected = []
            for a, b, model in pairs:
                negative = signed and later(a, b)
                parts = model.parts(units)
                expected.append(" ".join(f"{-n if negative and n else n}{u}" for n, u in zip(parts, units)))
            args = ["-u", units] + (["-s"] if signed else [])
            got = run(program, args, lines)
            wrong += [(units, signed, line, g, w) for line, g, w in zip(lines, got, expected) if g != w]
            if len(got) != len(lines):
                wrong.append((units, signed, f"{len(got)} results for {len(lines)} lines"))
    return wrong


def main():
    program = sys.argv[1]
    rng = random.Random(2011)
    if relativedelta is None:
        print("dateutil not found (Debian: python3-dateutil): the model is not checked against relativedelta")
    else:
        wrong = check_model(rng)
        if wrong:
            print("the model differs from relativedelta; first cases:", wrong[:5])
            return 1
        print("the model agrees with relativedelta")
    wrong = check_program(program, rng)
    if wrong:
        print(f"{len(wrong)} results differ from the model; first ones:", wrong[:5])
        return 1
    print("shifts and intervals in units agree with the model")
    return 0


if __name__ == "__main__":
    sys.exit(main())
