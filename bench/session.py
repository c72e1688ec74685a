#!/usr/bin/env python3
"""Times whole piped sessions of the program: 2,000 passes with dates a day
apart against 2,000 passes with dates 2,000 years apart.

    bench/session.py build/mdates

Each figure is the median of seven runs.
"""
import statistics
import subprocess
import sys
import time

PASSES = 2000


def session(date1, date2):
    return ("".join(f"{date1}\n{date2}\nx\n" for _ in range(PASSES - 1))
            + f"{date1}\n{date2}\n\033").encode()


def seconds(program, data):
    runs = []
    for _ in range(7):
        start = time.perf_counter()
        done = subprocess.run([program], input=data, stdout=subprocess.DEVNULL)
        runs.append(time.perf_counter() - start)
        assert done.returncode == 0
    return statistics.median(runs)


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/mdates"
    near = seconds(program, session("1 2 2011", "2 2 2011"))
    far = seconds(program, session("1 2 11", "1 2 2011"))
    print(f"{PASSES} passes, dates a day apart:        {near * 1000:8.1f} ms")
    print(f"{PASSES} passes, dates 2,000 years apart:  {far * 1000:8.1f} ms")
    print(f"ratio far / near: {far / near:.2f}")


if __name__ == "__main__":
    main()
