#!/usr/bin/env python3
"""Exports an airfield with `ostrane-3dz to-obj` and reads the OBJ back twice: with the strict
reader below and with assimp, the Open Asset Import Library that many 3D viewers load OBJ files
with. Both must find each section as an object named s<NN>_<texture> (the section's number from
1 in two digits, then the texture with every character outside A-Z a-z 0-9 _ . - as "_"), with
a vertex and a texture coordinate for every point and a face for every element, as the .3dz
file (read here from its own bytes) holds them, and no face may name a vertex beyond those
written. The material library beside the OBJ must hold one material per texture name, in the
order of first use, and each object must use its texture's.

With --names instead of a file, the airfield checked is one written here whose texture names
are those that broke OBJ readers: a trailing backslash, blanks, "#", a name twice, an empty
name, an empty section, characters outside ASCII and a name of 255 bytes.

Usage: check_obj.py OSTRANE_3DZ FILE.3dz|--names
"""
import json
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path


def fail(message):
    print(Path(sys.argv[0]).stem + ": " + message, file=sys.stderr)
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


def write_names_fixture(path):
    """Sections of three points and one face each, but for the empty one."""
    long_name = bytes((0x21 + k % 94) if k % 3 else (0xA0 + k % 96) for k in range(255))
    names = [b"tex\\", b"two  words", b"# not a comment", b"dup", b"dup", b"", None,
             b"a.b-c_d", b"tab\there\x01", "caf\u00e9 \u20ac".encode("cp1252"), long_name]
    data = struct.pack("<i", len(names))
    for s, name in enumerate(names):
        field = (b"empty" if name is None else name).ljust(256, b"\0")
        data += field
        if name is None:
            data += struct.pack("<ii", 0, 0)
            continue
        data += struct.pack("<i", 3)
        for k in range(3):
            # y, z, x, u, v
            data += struct.pack("<5f", 10.0 * s + k, 0.5 * k, -3.0 * s - k, k / 4, 1 - k / 8)
        data += struct.pack("<i", 1) + struct.pack("<3h", 0, 1, 2)
    Path(path).write_bytes(data)


def object_name(number, texture):
    return f"s{number:02d}_" + re.sub(r"[^A-Za-z0-9_.-]", "_", texture)


def materials_of(sections):
    textures = []
    for sec in sections:
        if sec["texture"] not in textures:
            textures.append(sec["texture"])
    return textures


def material_name(textures, texture):
    return object_name(textures.index(texture) + 1, texture).replace("s", "t", 1)


def image_of(texture):
    """The image a material names with --texture-ext png, or None when an MTL file cannot
    name it (a blank, "#", a backslash or a control character) or the texture has no name."""
    if not texture or re.search(r"[\x00-\x20\x7f#\\]", texture + ".png"):
        return None
    return texture + ".png"


def read_mtl(path):
    """Every line a comment, a new material with a one-word name, its colour or its image."""
    names, images = [], {}
    for number, line in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if line.endswith("\\"):
            fail(f"{path}:{number}: a line that a reader joins with the next")
        if words[0] == "newmtl" and len(words) == 2:
            names.append(words[1])
        elif words[0] == "Kd" and len(words) == 4 and names:
            continue
        elif words[0] == "map_Kd" and len(words) == 2 and names and names[-1] not in images:
            images[names[-1]] = words[1]
        else:
            fail(f"{path}:{number}: an unknown line: {line}")
    return names, images


def read_obj(path):
    """A strict reader: every line must be a comment, an object, a vertex of three numbers, a
    texture coordinate of two, or a triangle of three vertex/texture index pairs that name
    lines already read."""
    objects, vertices, coords, library = [], [], [], None
    for number, line in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        where = f"{path}:{number}: "
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if line.endswith("\\"):
            fail(where + "a line that a reader joins with the next")
        kind, args = words[0], words[1:]
        if kind == "mtllib":
            if library is not None or objects or len(args) != 1:
                fail(where + "mtllib must name one library, once, before the objects")
            library = args[0]
            continue
        if kind == "o":
            if len(args) != 1:
                fail(where + "an object name that is not one word: " + line)
            objects.append({"name": args[0], "v": 0, "vt": 0, "f": [], "mtl": None})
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
        elif kind == "usemtl":
            if len(args) != 1 or obj["mtl"] is not None:
                fail(where + "usemtl must name one material, once per object")
            obj["mtl"] = args[0]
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
    return objects, vertices, coords, library


def check_strict(sections, objects, vertices, coords, library):
    if len(objects) != len(sections):
        fail(f"{len(objects)} objects for {len(sections)} sections")
    textures = materials_of(sections)
    wanted = [material_name(textures, t) for t in textures]
    materials, images = library
    if materials != wanted:
        fail(f"the material library holds {materials}, expected {wanted}")
    wanted_images = {material_name(textures, t): image_of(t) for t in textures if image_of(t)}
    if images != wanted_images:
        fail(f"the materials' images are {images}, expected {wanted_images}")
    base = 0
    for s, (sec, obj) in enumerate(zip(sections, objects), 1):
        np = len(sec["points"])
        if obj["name"] != object_name(s, sec["texture"]):
            fail(f"object {s} is named {obj['name']!r}, its texture {sec['texture']!r}")
        if obj["mtl"] != material_name(textures, sec["texture"]):
            fail(f"object {s} uses the material {obj['mtl']!r}")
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
    # assimp drops an object without faces; the names keep the others' numbers.
    kept = [(s, sec) for s, sec in enumerate(sections, 1) if sec["elements"]]
    expected = [(str(i), object_name(s, sec["texture"]), str(len(sec["points"])),
                 str(sum(all(0 <= c < len(sec["points"]) for c in el) for el in sec["elements"])))
                for i, (s, sec) in enumerate(kept)]
    if meshes != expected:
        fail(f"assimp read the meshes {meshes}, expected {expected}:\n" + run.stdout)
    # Its node list keeps every object, those without faces too, in section order.
    nodes = re.findall(r"^[├└]╴(\S+)", run.stdout, re.M)
    names = [object_name(s, sec["texture"]) for s, sec in enumerate(sections, 1)]
    if nodes != names:
        fail(f"assimp read the objects {nodes}, expected {names}:\n" + run.stdout)
    points = [p for sec in sections for p in sec["points"]]
    # + 0.0 makes -0 into 0, as assimp shows it.
    low = tuple(min(c) + 0.0 for c in zip(*[(x, z, -y) for x, y, z, _, _ in points]))
    high = tuple(max(c) + 0.0 for c in zip(*[(x, z, -y) for x, y, z, _, _ in points]))
    for label, bound in (("Minimum point", low), ("Maximum point", high)):
        text = "(" + " ".join(f"{c:f}" for c in bound) + ")"
        if f"{label}      {text}" not in run.stdout:
            fail(f"assimp's {label.lower()} is not {text}:\n" + run.stdout)
    # assimp merges materials that are alike, as those without an image are, and drops those
    # that no face uses.
    textures = materials_of(sections)
    used = {sec["texture"] for _, sec in kept}
    for texture in filter(lambda t: image_of(t) and t in used, textures):
        if f"    '{material_name(textures, texture)}' (prop)" not in run.stdout:
            fail(f"assimp did not read the material of {texture!r}:\n" + run.stdout)


def main():
    if len(sys.argv) != 3:
        fail("usage: check_obj.py OSTRANE_3DZ FILE.3dz|--names")
    program, airfield = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        if airfield == "--names":
            airfield = str(Path(folder) / "names.3dz")
            write_names_fixture(airfield)
        sections = read_3dz(airfield)
        obj_path = Path(folder) / "airfield.obj"
        run = subprocess.run([program, "to-obj", airfield, "-o", str(obj_path), "--texture-ext",
                              "png"], capture_output=True, text=True)
        textures = materials_of(sections)
        warnings = "".join(
            f"{airfield}: warning: the image {json.dumps(t + '.png', ensure_ascii=False)} cannot "
            "be named in an MTL file (a blank, \"#\", \"\\\" or a control character); its "
            "material has no map_Kd\n" for t in textures if t and not image_of(t))
        if run.returncode != 0 or run.stdout or run.stderr != warnings:
            fail(f"to-obj exited {run.returncode}: {run.stdout}{run.stderr}\nexpected: {warnings}")
        objects, vertices, coords, library = read_obj(obj_path)
        if library != "airfield.mtl":
            fail(f"the OBJ names the material library {library!r}, not airfield.mtl")
        check_strict(sections, objects, vertices, coords, read_mtl(Path(folder) / library))
        check_assimp(sections, obj_path)
    total_faces = sum(len(o["f"]) for o in objects)
    print(f"check_obj: {len(objects)} objects, {len(vertices)} vertices, {len(coords)} texture "
          f"coordinates and {total_faces} faces, as the file holds them; assimp agrees")


if __name__ == "__main__":
    main()
