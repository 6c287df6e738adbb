#!/usr/bin/env python3
"""Prints the short table of a benchmark run: each case's median, its ratios to the Qt ways (the
first draft and item widgets with sprites for reference; model/view Qt and direct pixels, the
baselines the goals are judged against) and to the floors, the goals, and the resident memory
after a full load.

Usage: table.py RESULTS.json [RESULTS_SCALE2.json]
(Google Benchmark's JSON output, run with repetitions; the second file is the run at display
scale 2.)
"""
import json
import re
import sys

# The cases met in use, judged at both scales: (row label, editor case, draft Qt case, item
# widgets case, model/view case, direct pixels case, floor cases, floor label, goals).
# Goals: ("mv", n) model/view Qt takes at least n times as long; ("dp", n) direct pixels at
# least n times; ("floor", n) at most n times the floor; ("under", us) at most that long.
BASELINE_GOALS = [("mv", 3), ("dp", 1.2)]
USER_ROWS = [
    ("drag step, back to back, zoom 3000", "drag_b2b/zoom3000/editor", "drag_step/qt_way",
     "drag_step/item_widgets", "drag_b2b/zoom3000/model_view", "drag_b2b/zoom3000/direct_pixels",
     [], "", BASELINE_GOALS),
    ("drag step, mouse's pace, zoom 3000", "drag_paced/zoom3000/editor", None, None,
     "drag_paced/zoom3000/model_view", "drag_paced/zoom3000/direct_pixels", [], "",
     BASELINE_GOALS),
    ("drag step, back to back, zoom 500", "drag_b2b/zoom500/editor", None, None,
     "drag_b2b/zoom500/model_view", "drag_b2b/zoom500/direct_pixels", [], "", BASELINE_GOALS),
    ("drag step, mouse's pace, zoom 500", "drag_paced/zoom500/editor", None, None,
     "drag_paced/zoom500/model_view", "drag_paced/zoom500/direct_pixels", [], "",
     BASELINE_GOALS),
    ("single redraw, painted", "single_redraw_painted/editor", "single_redraw_painted/qt_way",
     "single_redraw_painted/item_widgets", "single_redraw_painted/model_view",
     "single_redraw_painted/direct_pixels", [], "", BASELINE_GOALS),
    ("all-sections redraw, painted", "all_sections_redraw_painted/editor",
     "all_sections_redraw_painted/qt_way", "all_sections_redraw_painted/item_widgets",
     "all_sections_redraw_painted/model_view", "all_sections_redraw_painted/direct_pixels",
     ["floor/all_sections_ink"], "ink floor", BASELINE_GOALS),
    ("  against every store", "all_sections_redraw_painted/editor", None, None, None, None,
     ["floor/all_sections_painted"], "store floor", []),
    ("  with Show Heights", "all_sections_redraw_painted/heights", None, None, None, None, [],
     "", [("within", "all_sections_redraw_painted/editor", 3)]),
]
# Scale 1 only: the parts of the cases and the file and start-up figures.
OTHER_ROWS = [
    ("drag step, back to back (real time)", "drag_step/editor", None, None, None, None,
     ["bare/image_fill", "bare/format_cells"], "fill + texts", []),
    ("  readout hidden", "drag_step/readout_hidden", None, None, None, None,
     ["bare/image_fill", "bare/format_cells"], "fill + texts", []),
    ("  Problems window open", "drag_step/problems_open", None, None, None, None,
     ["bare/image_fill", "bare/format_cells"], "fill + texts",
     [("within", "drag_step/editor", 1.05)]),
    ("  all 256 points of the section", "drag_step/group_256", None, None, None, None,
     ["bare/image_fill", "bare/format_cells"], "fill + texts",
     [("within", "drag_step/editor", 3)]),
    ("rubber band, a move", "band_step/editor", None, None, None, None,
     ["bare/image_fill"], "fill", [("within", "single_redraw_painted/editor", 1.5)]),
    ("  recovery copy due", "drag_step/recovery_armed", None, None, None, None,
     ["bare/image_fill", "bare/format_cells"], "fill + texts", []),
    ("recovery copy (after a drag)", "recovery/write_copy", None, None, None, None,
     ["bare/memcpy"], "memcpy", []),
    ("first load (window, offscreen)", "first_load/editor", None, None, None, None, [], "",
     [("under", 5000)]),
    ("single redraw, unpainted", "single_redraw/editor", None, None, None, None,
     ["bare/image_fill", "bare/format_cells"], "fill + texts", []),
    ("  plan view alone", "single_redraw/plan_view_alone", None, None, None, None,
     ["bare/format_cells"], "texts", []),
    ("all-sections redraw at 1000 x 1000, painted", "all_sections_redraw_painted_1000/editor",
     None, None, None, None, ["floor/all_sections_ink_1000"], "ink floor", [("floor", 2)]),
    ("all-sections redraw, unpainted", "all_sections_redraw/editor", None, None, None, None,
     ["bare/image_fill"], "fill", []),
    ("  plan view alone", "all_sections_redraw/plan_view_alone", None, None, None, None, [], "",
     []),
    ("load", "load/editor", None, None, None, None, ["bare/memcpy"], "memcpy", [("floor", 6)]),
    ("  layout check alone", "load/layout_check", None, None, None, None, ["bare/memcpy"],
     "memcpy", []),
    ("  from the file (page cache)", "load/from_disk", None, None, None, None, ["bare/memcpy"],
     "memcpy", []),
    ("save", "save/editor", None, None, None, None, ["bare/memcpy"], "memcpy", [("floor", 6)]),
    ("  into a new buffer", "save/new_buffer", None, None, None, None, ["bare/memcpy"], "memcpy",
     []),
]
# Only the floor of all sections at scale 1 is judged.
FLOOR_GOAL_SCALE1 = ("all-sections redraw, painted", 2)

RSS_GOAL_MB = 45


def medians(results):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    out = {}
    for b in results["benchmarks"]:
        if b.get("run_type") != "aggregate" or b.get("aggregate_name") != "median":
            continue
        name = re.sub(r"/iterations:\d+", "", b["run_name"])
        name = re.sub(r"/(real|manual)_time$", "", name)
        out[name] = b["real_time"] * scale[b["time_unit"]]
        if b.get("error_occurred"):
            sys.exit(f"{name}: {b.get('error_message')}")
    return out


def show(us):
    if us is None:
        return "-"
    if us >= 1000:
        return f"{us / 1000:.2f} ms"
    return f"{us:.1f} us" if us < 100 else f"{us:.0f} us"


def table(m, rows, scale):
    header = ("case", "editor", "draft Qt", "item widgets", "model/view Qt", "mv/it",
              "direct pixels", "dp/it", "floor", "it/floor", "goals")
    lines = []
    missed = []
    for label, case, draft, items, mv, dp, floor, floor_label, goals in rows:
        needed = [c for c in [case, draft, items, mv, dp, *floor] if c]
        needed += [g[1] for g in goals if g[0] == "within"]
        absent = [c for c in needed if c not in m]
        if absent:
            sys.exit("no median for: " + ", ".join(absent))
        t = m[case]
        mv_t = m[mv] if mv else None
        dp_t = m[dp] if dp else None
        floor_t = sum(m[b] for b in floor) if floor else None
        goals = list(goals)
        if scale == 1 and label == FLOOR_GOAL_SCALE1[0]:
            goals.append(("floor", FLOOR_GOAL_SCALE1[1]))
        verdicts = []
        for kind, *goal in goals:
            n = goal[-1]
            if kind == "within":
                ok, text = t <= n * m[goal[0]], f"<= {n}x {goal[0]}"
            elif kind == "mv":
                ok, text = mv_t / t >= n, f"mv >= {n}x"
            elif kind == "dp":
                ok, text = dp_t / t >= n, f"dp >= {n}x"
            elif kind == "floor":
                ok, text = t / floor_t <= n, f"{floor_label} <= {n}x"
            else:
                ok, text = t <= n, f"<= {show(n)}"
            verdicts.append(f"{text} {'met' if ok else 'MISSED'}")
            if not ok:
                missed.append(f"scale {scale}: {label.strip()}: {text}")
        ratio = lambda base: f"{base / t:.2f}x" if base else "-"
        lines.append((label, show(t),
                      f"{show(m[draft])} ({m[draft] / t:.1f}x)" if draft else "-",
                      f"{show(m[items])} ({m[items] / t:.1f}x)" if items else "-",
                      show(mv_t), ratio(mv_t), show(dp_t), ratio(dp_t),
                      f"{floor_label} {show(floor_t)}" if floor else "-",
                      f"{t / floor_t:.2f}x" if floor else "-", "; ".join(verdicts) or "-"))
    widths = [max(len(r[i]) for r in [header, *lines]) for i in range(len(header))]
    for r in [header, *lines]:
        print("  ".join(cell.ljust(w) if i in (0, 8, 10) else cell.rjust(w)
                        for i, (cell, w) in enumerate(zip(r, widths))).rstrip())
    return missed


def main():
    runs = []
    for path in sys.argv[1:3]:
        with open(path) as f:
            runs.append(json.load(f))
    first = runs[0]
    reps = next(b["repetitions"] for b in first["benchmarks"] if "repetitions" in b)
    ctx = first["context"]
    print(f"Full airfield: 65 sections x 256 points x 256 elements, {ctx['file_bytes']} bytes; "
          f"medians of {reps} runs; mv/it and dp/it: how many times the editor is faster")
    missed = []
    for results in runs:
        c = results["context"]
        scale = round(float(c.get("display_scale", "1")))
        print()
        print(f"Display scale {scale} (picture {c.get('picture_device_pixels', '?')} device "
              f"pixels); model/view Qt's picture differs from the editor's in "
              f"{c.get('model_view_differing_pixels', '?')} pixels, direct pixels' in none")
        m = medians(results)
        missed += table(m, USER_ROWS + (OTHER_ROWS if scale == 1 else []), scale)
    if len(runs) < 2:
        missed.append("no run at display scale 2")

    rss_mb = int(ctx["vmrss_kib_after_full_load"]) / 1024
    before_mb = int(ctx["vmrss_kib_before_load"]) / 1024
    ok = rss_mb <= RSS_GOAL_MB
    if not ok:
        missed.append("resident memory")
    print(f"Resident memory (VmRSS) after a full load: {rss_mb:.1f} MB "
          f"(<= {RSS_GOAL_MB} MB {'met' if ok else 'MISSED'}); "
          f"{before_mb:.1f} MB with the window shown, before the load")
    if missed:
        print(f"{len(missed)} goals missed:")
        for what in missed:
            print(f"  {what}")
    else:
        print("Every goal met.")


if __name__ == "__main__":
    main()
