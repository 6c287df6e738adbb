// The airfield as the editor holds it in memory, and the editor's view and drag state.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ostrane {

// Capacities: every array exists at full size for the whole life of the editor.
inline constexpr int kMaxSections = 65;
inline constexpr int kMaxPoints = 256;
inline constexpr int kMaxElements = 256;

// One point: plan position x, y (world units, y grows upwards), a third coordinate z that is
// carried but never shown, and map coordinates u, v held as fractions (1.0 is map value 255).
struct PointRec {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

// One triangle: three 0-based indices into the points of the same section.
struct ElementRec {
    int16_t p1 = 0;
    int16_t p2 = 0;
    int16_t p3 = 0;
};

// One section. Slots at and above a count belong to no record and keep what they last held.
struct SectionRec {
    std::string texture;  // UTF-8; every character has a single-byte code in a valid file
    int32_t numpoints = 0;
    std::array<PointRec, kMaxPoints> points{};
    int32_t numelements = 0;
    std::array<ElementRec, kMaxElements> elements{};
};

// The whole airfield: the part of the editor's state that the reader and writer work on.
struct Airfield {
    int32_t numsections = 0;
    std::array<SectionRec, kMaxSections> sections{};
};

// The view and drag state. Zoom, origins and the current section are all 0 until a load.
struct EditorState {
    int16_t currsec = 0;   // 0-based index of the section drawn, listed and edited
    int16_t zoom = 0;      // world units spanned by half the surface's width (and height)
    int16_t xorigin = 0;   // surface column of world x = 0
    int16_t yorigin = 0;   // surface row of world y = 0
    int16_t dragpt = -1;   // point being dragged, -1 when no drag is under way
    int16_t dragpt2 = -1;  // coincident partner dragged along, -1 when there is none
};

}  // namespace ostrane
