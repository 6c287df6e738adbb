#!/usr/bin/env python3
"""Times ostrane-3dz's conversions of the full airfield as whole commands, beside `jq empty`
on the same document, and judges the goals: from-json within 2 times to-json, both within 3
times jq empty. Runs are interleaved, so that the machine's changing load falls on every
command alike; the figures are medians.

usage: cli_commands.py OSTRANE_3DZ FULL.3DZ WORKDIR [RUNS]
"""
import os
import statistics
import subprocess
import sys
import time


def run(args, stdout):
    """The command's wall-clock time and the processor time it took (user and system)."""
    start = time.perf_counter()
    child = subprocess.Popen(args, stdout=stdout, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{' '.join(args)} failed with status {child.returncode}")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    program, full, work = sys.argv[1:4]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 21
    doc = os.path.join(work, "full.json")
    out = os.path.join(work, "back.3dz")
    subprocess.run([program, "to-json", full, "-o", doc], check=True)
    subprocess.run([program, "from-json", doc, "-o", out], check=True)
    with open(full, "rb") as a, open(out, "rb") as b:
        if a.read() != b.read():
            sys.exit("from-json did not give back the file that to-json came from")

    # Each writes to /dev/null through its standard output, so that no disk time is counted;
    # from-json -o FILE adds the save's flush to the disk, shown apart.
    cases = {
        "to-json": [program, "to-json", full],
        "from-json": [program, "from-json", doc, "-o", "-"],
        "from-json -o FILE": [program, "from-json", doc, "-o", out],
        "jq empty": ["jq", "empty", doc],
    }
    walls = {name: [] for name in cases}
    cpus = {name: [] for name in cases}
    with open(os.devnull, "wb") as null:
        for _ in range(runs):
            for name, args in cases.items():
                wall, cpu = run(args, null)
                walls[name].append(wall)
                cpus[name].append(cpu)
    wall = {name: statistics.median(t) for name, t in walls.items()}
    cpu = {name: statistics.median(t) for name, t in cpus.items()}

    print(f"ostrane-3dz on the full airfield ({os.path.getsize(full)} bytes, JSON "
          f"{os.path.getsize(doc)} bytes), medians of {runs} runs:")
    print(f"  {'':<22} {'wall':>8} {'processor':>10}")
    for name in cases:
        print(f"  {name:<22} {wall[name] * 1000:5.1f} ms {cpu[name] * 1000:7.1f} ms")
    # Judged on the wall-clock time, as a script waits for it; the processor time beside it
    # shows how much of a miss the machine's other load may explain.
    goals = [
        ("from-json / to-json", "from-json", "to-json", 2.0),
        ("to-json / jq empty", "to-json", "jq empty", 3.0),
        ("from-json / jq empty", "from-json", "jq empty", 3.0),
    ]
    for name, a, b, goal in goals:
        ratio = wall[a] / wall[b]
        verdict = "met" if ratio <= goal else "MISSED"
        print(f"  {name:<22} {ratio:5.2f}    {cpu[a] / cpu[b]:7.2f}    goal <= {goal:.0f}: {verdict}")

if __name__ == "__main__":
    main()
