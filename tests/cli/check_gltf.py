#!/usr/bin/env python3
"""Exports airfields with `ostrane-3dz to-gltf`, as .gltf and as .glb, with and without texture
images, and checks each asset three ways: against the .3dz file read here from its own bytes
(a node per section named as the OBJ objects, its extras, positions bit for bit in the OBJ's
axes, texture coordinates (u, 1 - v), the faces in element order, a material per texture), with
the Khronos glTF validator (no errors, no warnings), and read back by assimp.

The airfields: the given file (the sample), the texture names of check_obj.py's --names, one
written here with floats of every kind, a section of points without faces and corners that
name no point, and one of no sections.

Usage: check_gltf.py OSTRANE_3DZ VALIDATOR_DIR FILE.3dz
"""
import base64
import json
import math
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from check_obj import fail, materials_of, material_name, object_name, read_3dz  # noqa: E402
from check_obj import write_names_fixture  # noqa: E402

# A valid 1 x 1 PNG, for the images the materials name.
PNG = base64.b64decode("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQG"
                       "AhKmMIQAAAABJRU5ErkJggg==")


def bits(value):
    return struct.unpack("<I", struct.pack("<f", value))[0]


def exported(value):
    return value if math.isfinite(value) else 0.0


def write_floats_fixture(path):
    def f(b):
        return struct.unpack("<f", struct.pack("<I", b))[0]
    points = [  # x, y, z, u, v
        (0.1, -0.1, 16777217.0, 0.25, 0.1),
        (-0.0, 0.0, f(0x00000001), 1.0, 0.0),
        (f(0x7FC00001), 3.0, f(0xFF800000), f(0x7F800000), 0.75),
        (3e38, -3e38, 1e-38, 0.5, 1.0),
    ]
    data = struct.pack("<i", 3)
    data += b"floats".ljust(256, b"\0") + struct.pack("<i", len(points))
    for x, y, z, u, v in points:
        data += struct.pack("<5f", y, z, x, u, v)
    data += struct.pack("<i", 3) + struct.pack("<3h", 0, 1, 2) + struct.pack("<3h", 0, 4, 1)
    data += struct.pack("<3h", 3, 2, 1)
    # Points without faces: an element naming no point is left out.
    data += b"points only".ljust(256, b"\0") + struct.pack("<i", 2)
    data += struct.pack("<5f", 1, 2, 3, 0, 0) + struct.pack("<5f", 4, 5, 6, 0, 0)
    data += struct.pack("<i", 1) + struct.pack("<3h", 0, 1, -1)
    data += b"floats".ljust(256, b"\0") + struct.pack("<ii", 0, 0)
    Path(path).write_bytes(data)


def read_gltf(path):
    data = Path(path).read_bytes()
    if path.suffix == ".glb":
        magic, version, length = struct.unpack_from("<III", data, 0)
        if magic != 0x46546C67 or version != 2 or length != len(data):
            fail(f"{path}: a GLB header of {magic:#x}, version {version}, length {length}")
        size, kind = struct.unpack_from("<II", data, 12)
        if kind != 0x4E4F534A or size % 4:
            fail(f"{path}: the first chunk is not JSON padded to four bytes")
        doc = json.loads(data[20:20 + size])
        pos = 20 + size
        binary = b""
        if pos < len(data):
            size, kind = struct.unpack_from("<II", data, pos)
            if kind != 0x004E4942:
                fail(f"{path}: the second chunk is not BIN")
            binary = data[pos + 8:pos + 8 + size]
        if doc.get("buffers") and "uri" in doc["buffers"][0]:
            fail(f"{path}: a GLB buffer with a uri")
    else:
        doc = json.loads(data)
        binary = b""
        if doc.get("buffers"):
            prefix = "data:application/octet-stream;base64,"
            uri = doc["buffers"][0]["uri"]
            if not uri.startswith(prefix):
                fail(f"{path}: the buffer is not inline")
            binary = base64.b64decode(uri[len(prefix):])
    if doc.get("buffers") and doc["buffers"][0]["byteLength"] != len(binary):
        fail(f"{path}: the buffer's byteLength is not its length")
    return doc, binary


def accessor_values(doc, binary, index, fmt, width):
    accessor = doc["accessors"][index]
    view = doc["bufferViews"][accessor["bufferView"]]
    start = view["byteOffset"] + accessor.get("byteOffset", 0)
    size = struct.calcsize("<" + fmt)
    return [struct.unpack_from("<" + fmt * width, binary, start + k * size * width)
            for k in range(accessor["count"])]


def check_asset(path, sections, ext):
    doc, binary = read_gltf(path)
    where = f"{path}: "
    if doc["asset"]["version"] != "2.0":
        fail(where + "not glTF 2.0")
    textures = materials_of(sections)
    materials = doc.get("materials", [])
    if [m["name"] for m in materials] != [material_name(textures, t) for t in textures]:
        fail(where + f"the materials {[m['name'] for m in materials]}")
    for m, texture in zip(materials, textures):
        if m["extras"] != {"texture": texture}:
            fail(where + f"material {m['name']} has the extras {m['extras']}")
        base = m["pbrMetallicRoughness"].get("baseColorTexture")
        if ext and texture:
            image = doc["images"][doc["textures"][base["index"]]["source"]]
            if urllib.parse.unquote(image["uri"]) != texture + "." + ext:
                fail(where + f"material {m['name']} names the image {image['uri']}")
        elif base is not None:
            fail(where + f"material {m['name']} has an image")
    nodes = doc.get("nodes", [])
    if doc["scenes"][doc["scene"]].get("nodes", []) != list(range(len(sections))):
        fail(where + "the scene does not hold one node per section, in order")
    if len(nodes) != len(sections):
        fail(where + f"{len(nodes)} nodes for {len(sections)} sections")
    for s, (sec, node) in enumerate(zip(sections, nodes), 1):
        name = object_name(s, sec["texture"])
        extras = {"section": s, "texture": sec["texture"]}
        if node["name"] != name or node["extras"] != extras:
            fail(where + f"node {s - 1} is {node['name']!r} with {node['extras']}")
        np = len(sec["points"])
        if np == 0:
            if "mesh" in node:
                fail(where + f"the empty section {s} has a mesh")
            continue
        mesh = doc["meshes"][node["mesh"]]
        if mesh["name"] != name or mesh["extras"] != extras:
            fail(where + f"the mesh of section {s} is {mesh['name']!r} with {mesh['extras']}")
        (primitive,) = mesh["primitives"]
        if primitive["material"] != textures.index(sec["texture"]):
            fail(where + f"section {s} uses material {primitive['material']}")
        positions = accessor_values(doc, binary, primitive["attributes"]["POSITION"], "I", 3)
        coords = accessor_values(doc, binary, primitive["attributes"]["TEXCOORD_0"], "I", 2)
        for k, (x, y, z, u, v) in enumerate(sec["points"]):
            want = (bits(exported(x)), bits(exported(z)), bits(0.0 - exported(y)))
            if positions[k] != want:
                fail(where + f"section {s} point {k}: position bits {positions[k]}, expected {want}")
            want = (bits(exported(u)), bits(1.0 - exported(v)))
            if coords[k] != want:
                fail(where + f"section {s} point {k}: texture coordinate bits {coords[k]}, "
                     f"expected {want}")
        faces = [c for el in sec["elements"] if all(0 <= c < np for c in el) for c in el]
        if faces:
            got = [i for (i,) in accessor_values(doc, binary, primitive["indices"], "H", 1)]
            if got != faces or primitive.get("mode", 4) != 4:
                fail(where + f"section {s}: the faces {got}, expected {faces}")
        elif primitive.get("mode") != 0 or "indices" in primitive:
            fail(where + f"section {s}, which has no faces, is not given as points")


def check_validator(node_dir, script, paths):
    program = shutil.which("node")
    if program is None:
        fail("node is missing (Debian package nodejs, which scripts/test.sh installs)")
    run = subprocess.run([program, str(script), str(node_dir), "--no-warnings"] +
                         [str(p) for p in paths], capture_output=True, text=True)
    if run.returncode != 0:
        fail("the glTF validator finds fault:\n" + run.stdout + run.stderr)
    return run.stdout


def check_assimp(path, sections):
    program = shutil.which("assimp")
    if program is None:
        fail("assimp is missing (Debian package assimp-utils, which scripts/test.sh installs)")
    run = subprocess.run([program, "info", str(path)], capture_output=True, text=True)
    if run.returncode != 0 or "Importing file ...                   OK" not in run.stdout:
        fail(f"assimp did not import {path}:\n" + run.stdout + run.stderr)
    meshes = re.findall(r"^\s+\d+ \((.*)\): \[(\d+) / \d+ / (\d+) \| (\w+)\]$", run.stdout, re.M)
    expected = []
    for s, sec in enumerate(sections, 1):
        np = len(sec["points"])
        if np == 0:
            continue
        nf = sum(all(0 <= c < np for c in el) for el in sec["elements"])
        expected.append((object_name(s, sec["texture"]), str(np), str(nf or np),
                         "triangle" if nf else "point"))
    if meshes != expected:
        fail(f"assimp read the meshes {meshes} from {path}, expected {expected}:\n" + run.stdout)
    nodes = re.findall(r"^\s*[├└]╴(\S+)", run.stdout, re.M)
    names = [object_name(s, sec["texture"]) for s, sec in enumerate(sections, 1)]
    if nodes != names:
        fail(f"assimp read the nodes {nodes} from {path}, expected {names}:\n" + run.stdout)


def main():
    if len(sys.argv) != 4:
        fail("usage: check_gltf.py OSTRANE_3DZ VALIDATOR_DIR FILE.3dz")
    program, node_dir, sample = sys.argv[1], sys.argv[2], sys.argv[3]
    script = Path(__file__).resolve().parent / "validate_gltf.js"
    checked = 0
    with tempfile.TemporaryDirectory() as folder:
        folder = Path(folder)
        write_names_fixture(folder / "names.3dz")
        write_floats_fixture(folder / "floats.3dz")
        (folder / "nothing.3dz").write_bytes(struct.pack("<i", 0))
        assets = []
        for airfield, exts in ((Path(sample), ("", "png")), (folder / "floats.3dz", ("", "png")),
                               (folder / "names.3dz", ("",)), (folder / "nothing.3dz", ("",))):
            sections = read_3dz(airfield)
            for ext in exts:
                if ext:
                    for texture in materials_of(sections):
                        if texture:
                            (folder / (texture + "." + ext)).write_bytes(PNG)
                for suffix in (".gltf", ".glb"):
                    out = folder / f"{airfield.stem}{'_' + ext if ext else ''}{suffix}"
                    args = [program, "to-gltf", str(airfield), "-o", str(out)]
                    if ext:
                        args += ["--texture-ext", ext]
                    run = subprocess.run(args, capture_output=True, text=True)
                    if run.returncode != 0 or run.stdout:
                        fail(f"to-gltf exited {run.returncode}: {run.stdout}{run.stderr}")
                    check_asset(out, sections, ext)
                    # assimp refuses any scene without a material, as one of no sections is.
                    if sections:
                        check_assimp(out, sections)
                    assets.append(out)
                    checked += 1
        report = check_validator(node_dir, script, assets)
    print(report, end="")
    print(f"check_gltf: {checked} assets as the files hold them; the validator and assimp agree")


if __name__ == "__main__":
    main()
