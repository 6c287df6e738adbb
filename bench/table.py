#!/usr/bin/env python3
"""Prints the short table of a benchmark run: each case's median, its ratios to the first
draft of the Qt way, to the competent Qt way (the baseline the goals are judged against) and to
the floor, the goals, and the resident memory after a full load.

Usage: table.py RESULTS.json (Google Benchmark's JSON output, run with repetitions)
"""
import json
import re
import sys

# (case, row label, draft Qt way case, competent Qt way case, floor cases, floor label, goals)
# Goals: ("competent", n) the competent Qt way takes at least n times as long; ("floor", n) at
# most n times the floor; ("under", us) at most that many microseconds; ("within", case, n) at
# most n times the median of another case.
ROWS = [
    ("drag_step/editor", "drag step", "drag_step/qt_way", "drag_step/competent",
     ["bare/image_fill", "bare/format_cells"], "fill + texts",
     [("competent", 10), ("within", "drag_step/readout_hidden", 1.05)]),
    ("drag_step/readout_hidden", "  readout hidden", None, None,
     ["bare/image_fill", "bare/format_cells"], "fill + texts", []),
    ("drag_step/problems_open", "  Problems window open", None, None,
     ["bare/image_fill", "bare/format_cells"], "fill + texts",
     [("within", "drag_step/editor", 1.05)]),
    ("drag_step/recovery_armed", "  recovery copy due", None, None,
     ["bare/image_fill", "bare/format_cells"], "fill + texts", []),
    ("recovery/write_copy", "recovery copy (after a drag)", None, None, ["bare/memcpy"],
     "memcpy", []),
    ("first_load/editor", "first load (window, offscreen)", None, None, [], "",
     [("under", 5000)]),
    ("single_redraw/editor", "single redraw", None, None,
     ["bare/image_fill", "bare/format_cells"], "fill + texts", []),
    ("single_redraw/plan_view_alone", "  plan view alone", None, None,
     ["bare/format_cells"], "texts", []),
    ("single_redraw_painted/editor", "single redraw, painted", "single_redraw_painted/qt_way",
     "single_redraw_painted/competent", ["bare/image_fill", "bare/format_cells"],
     "fill + texts", [("competent", 5)]),
    ("all_sections_redraw/editor", "all-sections redraw", None, None,
     ["bare/image_fill"], "fill", []),
    ("all_sections_redraw/plan_view_alone", "  plan view alone", None, None, [], "", []),
    ("all_sections_redraw_painted/editor", "all-sections redraw, painted",
     "all_sections_redraw_painted/qt_way", "all_sections_redraw_painted/competent",
     ["floor/all_sections_painted"], "floor", [("competent", 10), ("floor", 2)]),
    ("load/editor", "load", None, None, ["bare/memcpy"], "memcpy", [("floor", 6)]),
    ("save/editor", "save", None, None, ["bare/memcpy"], "memcpy", [("floor", 6)]),
]

RSS_GOAL_MB = 45


def medians(results):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    out = {}
    for b in results["benchmarks"]:
        if b.get("run_type") != "aggregate" or b.get("aggregate_name") != "median":
            continue
        name = re.sub(r"/iterations:\d+", "", b["run_name"].removesuffix("/real_time"))
        out[name] = b["real_time"] * scale[b["time_unit"]]
        if b.get("error_occurred"):
            sys.exit(f"{name}: {b.get('error_message')}")
    return out


def show(us):
    if us >= 1000:
        return f"{us / 1000:.2f} ms"
    return f"{us:.1f} us" if us < 100 else f"{us:.0f} us"


def main():
    with open(sys.argv[1]) as f:
        results = json.load(f)
    m = medians(results)
    missing = [c for row in ROWS for c in [row[0], row[2], row[3], *row[4]] if c and c not in m]
    missing += [g[1] for row in ROWS for g in row[6] if g[0] == "within" and g[1] not in m]
    if missing:
        sys.exit("no median for: " + ", ".join(missing))

    reps = next(b["repetitions"] for b in results["benchmarks"] if "repetitions" in b)
    ctx = results["context"]
    print(f"Full airfield: 65 sections x 256 points x 256 elements, {ctx['file_bytes']} bytes; "
          f"medians of {reps} runs")
    header = ("case", "median", "draft Qt", "draft/it", "competent Qt", "competent/it",
              "floor", "it/floor", "goals")
    lines = []
    all_met = True
    for case, label, draft, competent, floor, floor_label, goals in ROWS:
        t = m[case]
        draft_t = m[draft] if draft else None
        comp_t = m[competent] if competent else None
        floor_t = sum(m[b] for b in floor) if floor else None
        verdicts = []
        for kind, *goal in goals:
            n = goal[-1]
            if kind == "within":
                ok = t <= n * m[goal[0]]
                other = next(r[1].strip() for r in ROWS if r[0] == goal[0])
                verdicts.append(f"<= {n}x {other} {'met' if ok else 'MISSED'}")
            elif kind == "competent":
                ok = comp_t / t >= n
                verdicts.append(f"competent >= {n}x {'met' if ok else 'MISSED'}")
            elif kind == "floor":
                ok = t / floor_t <= n
                verdicts.append(f"floor <= {n}x {'met' if ok else 'MISSED'}")
            else:
                ok = t <= n
                verdicts.append(f"<= {show(n)} {'met' if ok else 'MISSED'}")
            all_met = all_met and ok
        lines.append((label, show(t), show(draft_t) if draft else "-",
                      f"{draft_t / t:.1f}x" if draft else "-",
                      show(comp_t) if competent else "-",
                      f"{comp_t / t:.1f}x" if competent else "-",
                      f"{floor_label} {show(floor_t)}" if floor else "-",
                      f"{t / floor_t:.2f}x" if floor else "-", "; ".join(verdicts) or "-"))
    widths = [max(len(r[i]) for r in [header, *lines]) for i in range(len(header))]
    for r in [header, *lines]:
        print("  ".join(cell.ljust(w) if i in (0, 6, 8) else cell.rjust(w)
                        for i, (cell, w) in enumerate(zip(r, widths))).rstrip())

    rss_mb = int(ctx["vmrss_kib_after_full_load"]) / 1024
    before_mb = int(ctx["vmrss_kib_before_load"]) / 1024
    ok = rss_mb <= RSS_GOAL_MB
    all_met = all_met and ok
    print(f"Resident memory (VmRSS) after a full load: {rss_mb:.1f} MB "
          f"(<= {RSS_GOAL_MB} MB {'met' if ok else 'MISSED'}); "
          f"{before_mb:.1f} MB with the window shown, before the load")
    print("Every goal met." if all_met else "Some goals missed.")


if __name__ == "__main__":
    main()
