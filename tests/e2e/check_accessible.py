#!/usr/bin/env python3
"""Reads the editor's window through the desktop's accessibility tree (AT-SPI), as a screen
reader does, and fails for a control that takes the focus without a name. Also checks the
names the window promises, that the points grid exposes its cells, and that a row the grid
gains (a point added by pressing "Add Point" through the reader) reads back at once.

Usage: check_accessible.py EXPECTED_CELL...   (the first data row of the points grid)
"""
import sys
import time

import pyatspi


def find_app(name, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name and app.name.lower() == name:
                # The window's controls arrive once it is shown.
                for window in app:
                    if window is not None and window.childCount > 0:
                        return app
        time.sleep(0.2)
    sys.exit(f"FAIL: no application '{name}' in the accessibility tree")


def walk(node, depth=0):
    yield node
    if depth > 40:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def check_added_row_reads(app, points):
    """Presses "Add Point" as a reader's user does; the grid's new row then reads back."""
    buttons = [n for n in walk(app) if n.getRoleName() == "push button" and n.name == "Add Point"]
    if not buttons:
        return ["no button named 'Add Point'"]
    rows_before = points.queryTable().nRows
    action = buttons[0].queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    action.doAction(names.index("press") if "press" in names else 0)
    end = time.time() + 5
    while points.queryTable().nRows == rows_before and time.time() < end:
        time.sleep(0.1)
    table = points.queryTable()
    if table.nRows != rows_before + 1:
        return [f"the points grid has {table.nRows} rows after Add Point, not {rows_before + 1}"]
    # The added point lies at the origin, its map values 0.
    got = [table.getAccessibleAt(rows_before, c).name for c in range(4)]
    if got != ["0", "0", "0", "0"]:
        return [f"the added point's row reads {got}"]
    return []


def main():
    expected_cells = sys.argv[1:]
    app = find_app("ostrane")
    failures = []
    named = {}
    focusable = 0
    for node in walk(app):
        states = node.getState()
        role = node.getRoleName()
        if role == "table cell":
            continue  # the cells are checked below, through the table
        if states.contains(pyatspi.STATE_FOCUSABLE) and states.contains(pyatspi.STATE_SHOWING):
            focusable += 1
            if not node.name.strip():
                failures.append(f"a focusable {role} without a name")
        if node.name:
            named.setdefault(node.name, role)

    if focusable < 20:
        failures.append(f"only {focusable} focusable controls found")
    for name in ("Texture name", "Number of sections", "Current section", "Number of points",
                 "Number of elements", "Points", "Elements", "Plan view", "Pan up", "Pan left",
                 "Pan right", "Pan down", "Centre the view", "Zoom in", "Zoom out",
                 "Load Airfield", "Save Airfield"):
        if name not in named:
            failures.append(f"no control named '{name}'")

    # The points grid's first data row, cell by cell, as the reader announces it.
    tables = [n for n in walk(app) if n.getRoleName() == "table" and n.name == "Points"]
    if not tables:
        failures.append("no table named 'Points'")
    else:
        table = tables[0].queryTable()
        got = [table.getAccessibleAt(0, c).name for c in range(len(expected_cells))]
        if got != expected_cells:
            failures.append(f"the points grid's first row reads {got}, not {expected_cells}")
        headers = [table.getColumnDescription(c) for c in range(table.nColumns)]
        if headers[:4] != ["X", "Y", "X_Map", "Y_Map"]:
            failures.append(f"the points grid's headers read {headers}")

        failures += check_added_row_reads(app, tables[0])

    for f in failures:
        print("FAIL:", f)
    print(f"checked {focusable} focusable controls")
    sys.exit(1 if failures else 0)


main()
