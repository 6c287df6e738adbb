// The airfield as JSON text, and back.
//
// The document is an object with one member, "sections" (and optionally "$schema", a string
// naming the document's JSON Schema, which is ignored): an array of at most 65 sections,
// each an object with "texture" (a string), "points" (an array of at most 256 objects with
// the members "x", "y", "z", "u" and "v") and "elements" (an array of at most 256 arrays of
// three corners p1, p2, p3). A coordinate is a JSON number, or {"bits": "0x7fc00000"} for a
// float that no number stands for (NaN with any payload, and the infinities); the writer gives
// every finite float as the shortest decimal that reads back to the same bits, and negative
// zero as "-0.0", which JSON readers keep as a float.
// A corner is a whole number from -32768 to 32767.
#pragma once

#include <string>
#include <string_view>

#include "model/airfield.h"
#include "model/file3dz.h"

namespace ostrane::cli {

// Sections 0 to numsections - 1 with their records in use, one point or element to a line.
std::string AirfieldToJson(const Airfield& airfield);

// Reads a document into the airfield: numsections and, for each section listed, its texture,
// counts and records in use. A document that is not valid JSON or not of the form above is
// refused with what is wrong and where (a line and column, or a path such as
// "sections[2] (section 3).points[5].x"), at the first value that does not fit, so that no
// more of a document is read than an airfield can hold; the airfield may then be partly
// filled. Texture names are taken
// as they stand: whether the file can hold them is the writer's question.
FileError AirfieldFromJson(std::string_view text, Airfield& airfield);

// A text as a JSON string: in double quotes, with quotes, backslashes and control characters
// escaped, so that every name shows unambiguously on one line.
std::string QuotedText(const std::string& utf8);

// A text that a message echoes, cut after a few dozen characters ("...") so that a message
// stays one readable line whatever the input holds.
std::string Excerpt(std::string_view text);

}  // namespace ostrane::cli
