#!/usr/bin/env python3
"""Runs the date benchmark and prints the ratios that matter.

    bench/ratios.py [build/bench/dates_bench] [runs]

The benchmarks run interleaved in random order, repetition by repetition,
so that a ratio is not the accident of a noisy moment; each figure is the
median of the repetitions of one run. With runs > 1 the whole benchmark is
run that many times and each ratio is shown as its range over the runs.
"""
import json
import subprocess
import sys

CHECKS = [
    # label, numerator, denominator, comparison, target
    ("interval 5,000,000 years / 2,000 years", "BM_Interval/5000000_years", "BM_Interval/2000_years", "<=", 1.2),
    ("interval 1 day / 2,000 years", "BM_Interval/1_day", "BM_Interval/2000_years", "<=", 1.2),
    ("stepping / interval, 2,000 years", "BM_SteppingInterval/2000_years", "BM_Interval/2000_years", ">=", 10000),
    ("interval / std::chrono difference", "BM_Interval/2000_years", "BM_ChronoDifference/2000_years", "<=", 0.8),
    ("shift by 5 / std::chrono shift", "BM_Shift/5", "BM_ChronoShift/5", "<=", 1.0),
    ("shift by 1,000,000 / std::chrono shift", "BM_Shift/1000000", "BM_ChronoShift/1000000", "<=", 0.8),
    ("read d.m.y / std::from_chars", "BM_ReadDate/dmy", "BM_FromChars/dmy", None, None),
    ("read ISO / std::from_chars", "BM_ReadDate/iso", "BM_FromChars/dmy", None, None),
    ("write d.m.y / std::to_chars", "BM_WriteDate/dmy", "BM_ToChars/dmy", None, None),
    ("write ISO / std::to_chars", "BM_WriteDate/iso", "BM_ToChars/dmy", None, None),
    ("write '%a %d %b %Y' / std::to_chars", "BM_WriteFormat/a_d_b_Y", "BM_ToChars/dmy", None, None),
    ("read '%d/%m/%Y' / std::from_chars", "BM_ReadFormat/d_m_Y", "BM_FromChars/dmy", None, None),
    ("write '%a %d %b %Y', general / shorter", "BM_WriteFormat/a_d_b_Y_general", "BM_WriteFormat/a_d_b_Y", None, None),
    ("read '%d/%m/%Y', general / shorter", "BM_ReadFormat/d_m_Y_general", "BM_ReadFormat/d_m_Y", None, None),
]


def medians(binary):
    out = subprocess.run(
        [binary, "--benchmark_format=json", "--benchmark_repetitions=7",
         "--benchmark_enable_random_interleaving=true",
         "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    ns = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            assert b["time_unit"] == "ns", b
            ns[b["run_name"]] = b["real_time"]
    return ns


def span(values, fmt):
    lo, hi = min(values), max(values)
    return fmt.format(lo) if len(values) == 1 or fmt.format(lo) == fmt.format(hi) else \
        f"{fmt.format(lo)} to {fmt.format(hi)}"


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/bench/dates_bench"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    results = [medians(binary) for _ in range(runs)]
    for name in results[0]:
        print(f"{name:34} {span([r[name] for r in results], '{:.2f}'):>22} ns")
    print()
    for label, num, den, op, target in CHECKS:
        ratios = [r[num] / r[den] for r in results]
        text = span(ratios, "{:.2f}")
        if op is None:
            print(f"{label:40} {text:>16}")
            continue
        met = all(x <= target if op == "<=" else x >= target for x in ratios)
        print(f"{label:40} {text:>16}   target {op} {target:<6} {'met' if met else 'NOT MET'}")


if __name__ == "__main__":
    main()
