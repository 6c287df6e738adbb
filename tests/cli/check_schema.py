#!/usr/bin/env python3
"""Validates JSON documents against the airfield's JSON Schema (draft 2020-12) with
python3-jsonschema: every given document must meet it, and documents that from-json refuses for
their form must not, so that the schema says what the reader takes.

Usage: check_schema.py SCHEMA.json DOCUMENT.json...
"""
import json
import sys

try:
    import jsonschema
except ImportError:
    print("check_schema: jsonschema is missing (Debian package python3-jsonschema, which "
          "scripts/test.sh installs)", file=sys.stderr)
    sys.exit(1)


def fail(message):
    print("check_schema: " + message, file=sys.stderr)
    sys.exit(1)


def section(texture="t", points=(), elements=()):
    return {"texture": texture, "points": list(points), "elements": list(elements)}


def point(x=0):
    return {"x": x, "y": 0, "z": 0, "u": 0, "v": 0}


# Documents of a form that from-json refuses, each with why.
REFUSED = [
    ("66 sections", {"sections": [section()] * 66}),
    ("an unknown member", {"sections": [], "version": 1}),
    ("no sections", {}),
    ("a $schema that is no string", {"$schema": 1, "sections": []}),
    ("a texture of 256 characters", {"sections": [section("a" * 256)]}),
    ("a texture with a character without a single-byte code", {"sections": [section("\u0100")]}),
    ("a texture with a zero character", {"sections": [section("a\u0000")]}),
    ("257 points", {"sections": [section(points=[point()] * 257)]}),
    ("257 elements", {"sections": [section(elements=[[0, 0, 0]] * 257)]}),
    ("a point without v", {"sections": [section(points=[{"x": 0, "y": 0, "z": 0, "u": 0}])]}),
    ("a coordinate that is a string", {"sections": [section(points=[point("1")])]}),
    ("bits of seven digits", {"sections": [section(points=[point({"bits": "0x7fc0000"})])]}),
    ("bits beside another member",
     {"sections": [section(points=[point({"bits": "0x7fc00000", "nan": True})])]}),
    ("a corner above 16 bits", {"sections": [section(elements=[[0, 32768, 0]])]}),
    ("a corner with a fraction", {"sections": [section(elements=[[1.5, 0, 0]])]}),
    ("an element of two corners", {"sections": [section(elements=[[0, 0]])]}),
    ("an element of four corners", {"sections": [section(elements=[[0, 0, 0, 0]])]}),
]

# Documents that from-json takes, at the limits.
TAKEN = [
    ("a $schema member", {"$schema": "airfield.schema.json", "sections": []}),
    ("65 sections", {"sections": [section()] * 65}),
    ("a texture of 255 characters", {"sections": [section("\u20ac" * 255)]}),
    ("bits in capitals", {"sections": [section(points=[point({"bits": "0x7FC00000"})])]}),
    ("corners at the ends of 16 bits", {"sections": [section(elements=[[-32768, 32767, 0]])]}),
]


def single_byte(ch):
    """Whether a character has a code in the names' single-byte text: Windows-1252, with the
    five bytes it leaves undefined standing for the control characters of the same code."""
    if ch == "\u0000":
        return False
    if ord(ch) in (0x81, 0x8D, 0x8F, 0x90, 0x9D):
        return True
    try:
        return len(ch.encode("cp1252")) == 1
    except UnicodeEncodeError:
        return False


def main():
    if len(sys.argv) < 3:
        fail("usage: check_schema.py SCHEMA.json DOCUMENT.json...")
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    if schema.get("$schema") != "https://json-schema.org/draft/2020-12/schema":
        fail("the schema is not of draft 2020-12")
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    for path in sys.argv[2:]:
        with open(path, encoding="utf-8") as f:
            errors = list(validator.iter_errors(json.load(f)))
        if errors:
            fail(f"{path} does not meet the schema: {errors[0].message[:200]} at "
                 f"{list(errors[0].absolute_path)}")
    for what, document in REFUSED:
        if validator.is_valid(document):
            fail(f"the schema takes {what}, which from-json refuses")
    for what, document in TAKEN:
        if not validator.is_valid(document):
            fail(f"the schema refuses {what}, which from-json takes")
    texture = schema["$defs"]["section"]["properties"]["texture"]
    names = jsonschema.Draft202012Validator(texture)
    for code in list(range(0x10000)) + [0x1F600, 0x10FFFF]:
        ch = chr(code)
        if 0xD800 <= code <= 0xDFFF:
            continue
        if names.is_valid(ch) != single_byte(ch):
            fail(f"the schema {'takes' if names.is_valid(ch) else 'refuses'} the name "
                 f"U+{code:04X}")
    print(f"check_schema: {len(sys.argv) - 2} documents meet the schema; it refuses the "
          f"{len(REFUSED)} refused forms and takes every single-byte character and no other")


main()
