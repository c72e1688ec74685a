#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus, fuzz/corpus/: a few blocks of every
shape of a line, mixed, and the lines near them (CR, tabs, runs of blanks,
signs, long counts and years, today, dates off the calendar, counts with
units); and formats,
each a first line the fuzzer takes as a format, with a text in it after.

    fuzz/make_corpus.py [DIR]

fuzz_dates reads its numbers and flags from the end of an input and the
text from the front (libFuzzer's FuzzedDataProvider), so each seed is its
lines followed by bytes for the numbers and flags, which vary from seed to
seed.
"""
import os
import random
import sys

SHAPES = [
    "1.2.2011 5.3.2011", "01.02.2011 -5", "2011-02-01 2011-03-05", "2011-03-05 40", "1.2.2011 2011-03-05",
    "2011-02-01 5.3.2011", "1.2.44 +7", "31.12.9999 1", "0000-01-01 -1", "29.2.2012 -123456", "1.1.1 99999999",
    "1.2.2011\t5", "1.2.2011  5", " 1.2.2011 5", "1.2.2011 5 ", "1.2.2011 5\r", "2011-02-01 2011-03-05\r",
    "1.2.2011\r5", "30.2.2011 1", "1.13.2011 1", "today 5", "1.2.2011 today", "1.2.20111 5", "-0044-03-15 1",
    "1.2.2011 1234567890123", "1.2.2011 x", "",
    "1.2.2011 5.3.2011 7", "11111111111111.1.1 1", "1.2.2011 +-5",
    "31.1.2011 1m", "2011-02-01 -1y2m3d", "29.2.2012 +1y", "1.2.2011 2w", "1.2.2011 1d1m", "1.2.2011 1.5m",
    "2011-02-01", "01.02.2011", " 1.2.2011\r", "30.2.2011", "yesterday 1", "1.2.2011 tomorrow",
    "1.2.2011 -000000005", "1.2.2011 100000005", "2011-02-01 +1234567", "31.12.9999 12345678",
    "1.2.12011 5.3.12011", "01.02.02011 5", "12011-02-01 -5", "31.12.99999 99999999", "1.1.0001 -1000",
    "1.2.2011 -12345678", "1.2.2011 x12345678", "1.2.-44 5", "-0044-03-15 -0044-01-01", "1.2.123456 5.3.123456",
    "31.12.999999 99999999", "1.2.1000000 5.3.1000000", "1.1.10000000 1.1.21758980", "1.1.2147483647 1.1.2147483640",
    "1.2.1234567 5", "01.02.0123456 -99999999", "1000000-02-29 1", "1.2.00012345 5", "31.12.9999999 1",
    "            1.2.2011        5.3.2011        ", "  1.2.2011   5\r ",
    "1.2.+2011 5.3.+2011", "+2011-02-01 +5", "1.2.*2011 5", "-12345-02-01 -5", "1.1.-999999 -99999999",
    "1.1.-9999999 1.1.9999999", "1.2.+44 1.2.-44", "1.2.2011 -123456789", "2011-02-01 0123456789",
]


FORMATS = [
    ("%d/%m/%Y", "01/02/2011"), ("%a %d %b %Y", "Fri 25 Dec 2026"), ("%e %B %y", " 1 February 11"),
    ("%j %Y", "032 2011"), ("%Y%m%d", "20110201"), ("%G-W%V-%u %A", "2026-W52-5 Friday"), ("%F %%", "2011-02-01 %"),
    ("%b %e, %Y", "feb  1, 2011"), ("%d.%m.%y", "1.2.44"),
    # Formats with lines after them in the format, alone and with a COUNT
    # or a second date.
    ("%d/%m/%Y", "01/02/2011 5\n1/2/2011 05/03/2011\n31/1/2011 1m\n1.2.2011 01/03/2011"),
    ("%e %b %Y", " 1 Feb 2011 \t 2w\n25 dec 2026\n1 Feb 2011 20110301"),
    ("%Y%m%d", "20110201 5\n1.2.2011 20110301\n20110231"),
]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(2026)
    for n in range(24):
        lines = [rng.choice(SHAPES) for _ in range(rng.randint(1, 12))]
        text = "\n".join(lines) + ("\n" if n % 3 else "")
        numbers = bytes(rng.randrange(256) for _ in range(32))
        with open(os.path.join(folder, f"lines-{n:02d}"), "wb") as f:
            f.write(text.encode() + numbers)
    for n, (form, text) in enumerate(FORMATS):
        numbers = bytes(rng.randrange(256) for _ in range(32))
        with open(os.path.join(folder, f"format-{n:02d}"), "wb") as f:
            f.write(f"{form}\n{text}\n".encode() + numbers)


if __name__ == "__main__":
    main()
