#!/usr/bin/env python3
"""Exports an airfield with `ostrane-3dz to-obj` and reads the OBJ back twice: with the strict
reader below and with assimp, the Open Asset Import Library that many 3D viewers load OBJ files
with. Both must find each section as an object named after its texture, with a vertex and a
texture coordinate for every point and a face for every element, as the .3dz file (read here
from its own bytes) holds them, and no face may name a vertex beyond those written.

Usage: check_obj.py OSTRANE_3DZ FILE.3dz
"""
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path


def fail(message):
    print("check_obj: " + message, file=sys.stderr)
    sys.exit(1)


def single(value):
    """The value rounded to a 32-bit float, as the file holds it."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def read_3dz(path):
    data = Path(path).read_bytes()
    (count,) = struct.unpack_from("<i", data, 0)
    pos = 4
    sections = []
    for _ in range(count):
        field = data[pos:pos + 256]
        texture = field[:field.index(0)].decode("cp1252")
        pos += 256
        (np,) = struct.unpack_from("<i", data, pos)
        pos += 4
        points = []
        for _ in range(np):
            y, z, x, u, v = struct.unpack_from("<5f", data, pos)
            points.append((x, y, z, u, v))
            pos += 20
        (ne,) = struct.unpack_from("<i", data, pos)
        pos += 4
        elements = [struct.unpack_from("<3h", data, pos + 6 * k) for k in range(ne)]
        pos += 6 * ne
        sections.append({"texture": texture, "points": points, "elements": elements})
    return sections


def read_obj(path):
    """A strict reader: every line must be a comment, an object, a vertex of three numbers, a
    texture coordinate of two, or a triangle of three vertex/texture index pairs that name
    lines already read."""
    objects, vertices, coords = [], [], []
    for number, line in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        where = f"{path}:{number}: "
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        kind, args = words[0], words[1:]
        if kind == "o":
            objects.append({"name": line[2:], "v": 0, "vt": 0, "f": []})
            continue
        if not objects:
            fail(where + "a record before the first object")
        obj = objects[-1]
        if kind in ("v", "vt"):
            if len(args) != (3 if kind == "v" else 2):
                fail(where + f"{kind} with {len(args)} numbers")
            try:
                values = tuple(float(a) for a in args)
            except ValueError:
                fail(where + "a number that does not read: " + line)
            (vertices if kind == "v" else coords).append(values)
            obj[kind] += 1
        elif kind == "f":
            if len(args) != 3:
                fail(where + f"a face of {len(args)} corners")
            face = []
            for arg in args:
                parts = arg.split("/")
                if len(parts) != 2 or not all(p.isdigit() for p in parts):
                    fail(where + "a corner that is not v/vt: " + arg)
                v, vt = int(parts[0]), int(parts[1])
                if not (1 <= v <= len(vertices)) or not (1 <= vt <= len(coords)):
                    fail(where + f"a corner {arg} beyond the {len(vertices)} vertices read")
                if v != vt:
                    fail(where + f"vertex {v} paired with texture coordinate {vt}")
                face.append(v)
            obj["f"].append(tuple(face))
        else:
            fail(where + "an unknown record: " + kind)
    return objects, vertices, coords


def check_strict(sections, objects, vertices, coords):
    if len(objects) != len(sections):
        fail(f"{len(objects)} objects for {len(sections)} sections")
    base = 0
    for s, (sec, obj) in enumerate(zip(sections, objects), 1):
        np = len(sec["points"])
        if obj["name"] != sec["texture"]:
            fail(f"object {s} is named {obj['name']!r}, its texture {sec['texture']!r}")
        if obj["v"] != np or obj["vt"] != np:
            fail(f"section {s}: {obj['v']} vertices and {obj['vt']} texture coordinates "
                 f"for {np} points")
        for k, (x, y, z, u, v) in enumerate(sec["points"]):
            got = tuple(single(c) for c in vertices[base + k])
            if got != (x, z, single(-y)):
                fail(f"section {s} point {k}: vertex {got}, expected {(x, z, -y)}")
            if tuple(single(c) for c in coords[base + k]) != (u, v):
                fail(f"section {s} point {k}: texture coordinate {coords[base + k]}")
        wanted = [tuple(base + c + 1 for c in el) for el in sec["elements"]
                  if all(0 <= c < np for c in el)]
        if obj["f"] != wanted:
            fail(f"section {s}: {len(obj['f'])} faces, expected {len(wanted)} in element order")
        base += np


def check_assimp(sections, obj_path):
    program = shutil.which("assimp")
    if program is None:
        fail("assimp is missing (Debian package assimp-utils, which scripts/test.sh installs)")
    run = subprocess.run([program, "info", str(obj_path), "-v"], capture_output=True, text=True)
    if run.returncode != 0 or "Importing file ...                   OK" not in run.stdout:
        fail("assimp did not import the OBJ:\n" + run.stdout + run.stderr)
    meshes = re.findall(r"^\s+(\d+) \((.*)\): \[(\d+) / \d+ / (\d+) \| triangle\]$", run.stdout,
                        re.M)
    expected = [(str(i), sec["texture"], str(len(sec["points"])),
                 str(sum(all(0 <= c < len(sec["points"]) for c in el) for el in sec["elements"])))
                for i, sec in enumerate(sections) if sec["elements"]]
    if meshes != expected:
        fail(f"assimp read the meshes {meshes}, expected {expected}:\n" + run.stdout)
    points = [p for sec in sections for p in sec["points"]]
    low = tuple(min(c) for c in zip(*[(x, z, -y) for x, y, z, _, _ in points]))
    high = tuple(max(c) for c in zip(*[(x, z, -y) for x, y, z, _, _ in points]))
    for label, bound in (("Minimum point", low), ("Maximum point", high)):
        text = "(" + " ".join(f"{c:f}" for c in bound) + ")"
        if f"{label}      {text}" not in run.stdout:
            fail(f"assimp's {label.lower()} is not {text}:\n" + run.stdout)


def main():
    if len(sys.argv) != 3:
        fail("usage: check_obj.py OSTRANE_3DZ FILE.3dz")
    program, airfield = sys.argv[1], sys.argv[2]
    sections = read_3dz(airfield)
    with tempfile.TemporaryDirectory() as folder:
        obj_path = Path(folder) / "airfield.obj"
        run = subprocess.run([program, "to-obj", airfield, "-o", str(obj_path)],
                             capture_output=True, text=True)
        if run.returncode != 0 or run.stdout or run.stderr:
            fail(f"to-obj exited {run.returncode}: {run.stdout}{run.stderr}")
        objects, vertices, coords = read_obj(obj_path)
        check_strict(sections, objects, vertices, coords)
        check_assimp(sections, obj_path)
    total_faces = sum(len(o["f"]) for o in objects)
    print(f"check_obj: {len(objects)} objects, {len(vertices)} vertices, {len(coords)} texture "
          f"coordinates and {total_faces} faces, as the file holds them; assimp agrees")


main()
