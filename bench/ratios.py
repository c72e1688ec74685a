#!/usr/bin/env python3
"""Runs the date benchmark and prints the ratios that matter.

    bench/ratios.py build/bench/dates_bench

Each figure is the median of five repetitions in one run.
"""
import json
import subprocess
import sys


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/bench/dates_bench"
    out = subprocess.run(
        [binary, "--benchmark_format=json", "--benchmark_repetitions=5",
         "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    ns = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            assert b["time_unit"] == "ns", b
            ns[b["run_name"]] = b["real_time"]
    for name, t in ns.items():
        print(f"{name:34} {t:14.2f} ns")

    interval = ns["BM_Interval/2000_years"]
    checks = [
        ("interval 5,000,000 years / 2,000 years", ns["BM_Interval/5000000_years"] / interval, "<=", 1.2),
        ("interval 1 day / 2,000 years", ns["BM_Interval/1_day"] / interval, "<=", 1.2),
        ("stepping / interval, 2,000 years", ns["BM_SteppingInterval/2000_years"] / interval, ">=", 10000),
        ("interval / std::chrono difference", interval / ns["BM_ChronoDifference/2000_years"], "<=", 1.5),
    ]
    print()
    for label, ratio, op, target in checks:
        met = ratio <= target if op == "<=" else ratio >= target
        print(f"{label:40} {ratio:12.2f}   target {op} {target:<6} {'met' if met else 'NOT MET'}")


if __name__ == "__main__":
    main()
