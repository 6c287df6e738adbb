// Helpers shared by the model tests and the reader's fuzz target: comparing airfields bit for
// bit and filling every slot with a recognisable pattern.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/airfield.h"

namespace ostrane::test {

inline std::string PointDifference(const PointRec& a, const PointRec& b) {
    const float af[] = {a.x, a.y, a.z, a.u, a.v};
    const float bf[] = {b.x, b.y, b.z, b.u, b.v};
    const char* names = "xyzuv";
    for (int f = 0; f < 5; ++f) {
        const auto abits = std::bit_cast<uint32_t>(af[f]);
        const auto bbits = std::bit_cast<uint32_t>(bf[f]);
        if (abits != bbits) {
            return std::string(1, names[f]) + " bits " + std::to_string(abits) + " vs " +
                   std::to_string(bbits);
        }
    }
    return {};
}

inline std::string ElementDifference(const ElementRec& a, const ElementRec& b) {
    if (a.p1 == b.p1 && a.p2 == b.p2 && a.p3 == b.p3) return {};
    auto corners = [](const ElementRec& e) {
        return std::to_string(e.p1) + "," + std::to_string(e.p2) + "," + std::to_string(e.p3);
    };
    return corners(a) + " vs " + corners(b);
}

// The first difference between two sections, or empty when they are identical bit for bit.
// With `inuse` only the records within the counts are compared.
inline std::string SectionDifference(const SectionRec& a, const SectionRec& b, bool inuse) {
    if (a.texture != b.texture) return "texture \"" + a.texture + "\" vs \"" + b.texture + "\"";
    if (a.numpoints != b.numpoints) {
        return "numpoints " + std::to_string(a.numpoints) + " vs " + std::to_string(b.numpoints);
    }
    if (a.numelements != b.numelements) {
        return "numelements " + std::to_string(a.numelements) + " vs " +
               std::to_string(b.numelements);
    }
    const int np = inuse ? a.numpoints : kMaxPoints;
    for (int k = 0; k < np && k < kMaxPoints; ++k) {
        auto d = PointDifference(a.points[k], b.points[k]);
        if (!d.empty()) return "point " + std::to_string(k) + ": " + d;
    }
    const int ne = inuse ? a.numelements : kMaxElements;
    for (int k = 0; k < ne && k < kMaxElements; ++k) {
        auto d = ElementDifference(a.elements[k], b.elements[k]);
        if (!d.empty()) return "element " + std::to_string(k) + ": " + d;
    }
    return {};
}

// The first difference between two airfields over every slot, or empty when they are
// identical bit for bit (NaN payloads and the sign of zero included).
inline std::string AirfieldDifference(const Airfield& a, const Airfield& b) {
    if (a.numsections != b.numsections) {
        return "numsections " + std::to_string(a.numsections) + " vs " +
               std::to_string(b.numsections);
    }
    for (int s = 0; s < kMaxSections; ++s) {
        auto d = SectionDifference(a.sections[s], b.sections[s], false);
        if (!d.empty()) return "section index " + std::to_string(s) + ": " + d;
    }
    return {};
}

// The same over what a file holds: the sections in use and their records in use.
inline std::string InUseDifference(const Airfield& a, const Airfield& b) {
    if (a.numsections != b.numsections) {
        return "numsections " + std::to_string(a.numsections) + " vs " +
               std::to_string(b.numsections);
    }
    for (int s = 0; s < a.numsections && s < kMaxSections; ++s) {
        auto d = SectionDifference(a.sections[s], b.sections[s], true);
        if (!d.empty()) return "section index " + std::to_string(s) + ": " + d;
    }
    return {};
}

// Fills every slot, counts included, with non-zero values derived from `seed`, so that a
// reader that touches a slot it should leave alone is seen.
inline void FillPattern(Airfield& airfield, uint64_t seed) {
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    airfield.numsections = static_cast<int32_t>(next() % 66);
    for (SectionRec& sec : airfield.sections) {
        sec.texture = "old " + std::to_string(next() % 1000);
        sec.numpoints = static_cast<int32_t>(next() % 257);
        sec.numelements = static_cast<int32_t>(next() % 257);
        for (PointRec& pt : sec.points) {
            const uint64_t r = next();
            pt.x = std::bit_cast<float>(static_cast<uint32_t>(r) | 1u);
            pt.y = std::bit_cast<float>(static_cast<uint32_t>(r >> 32) | 1u);
            pt.z = std::bit_cast<float>(static_cast<uint32_t>(r >> 16) | 1u);
            pt.u = std::bit_cast<float>(static_cast<uint32_t>(r >> 8) | 1u);
            pt.v = std::bit_cast<float>(static_cast<uint32_t>(r >> 24) | 1u);
        }
        for (ElementRec& el : sec.elements) {
            const uint64_t r = next();
            el.p1 = static_cast<int16_t>(r | 1);
            el.p2 = static_cast<int16_t>((r >> 16) | 1);
            el.p3 = static_cast<int16_t>((r >> 32) | 1);
        }
    }
}

// A file's bytes built field by field, little-endian, in the order of the layout.
class FileBytes {
  public:
    FileBytes& Raw(std::initializer_list<uint8_t> raw) {
        bytes_.insert(bytes_.end(), raw);
        return *this;
    }
    FileBytes& Fill(std::size_t n, uint8_t value) {
        bytes_.insert(bytes_.end(), n, value);
        return *this;
    }
    FileBytes& Long(int32_t value) { return Le(static_cast<uint32_t>(value), 4); }
    FileBytes& Short(int16_t value) { return Le(static_cast<uint16_t>(value), 2); }
    FileBytes& Single(float value) { return Le(std::bit_cast<uint32_t>(value), 4); }
    // A 256-byte name field: the name's bytes, its ending zero, then `junk` up to the end.
    FileBytes& Name(std::string_view name, uint8_t junk = 0) {
        bytes_.insert(bytes_.end(), name.begin(), name.end());
        bytes_.push_back(0);
        return Fill(255 - name.size(), junk);
    }
    // A point record, in the file's order y, z, x, u, v.
    FileBytes& Point(float x, float y, float z, float u, float v) {
        return Single(y).Single(z).Single(x).Single(u).Single(v);
    }
    FileBytes& Element(int16_t p1, int16_t p2, int16_t p3) { return Short(p1).Short(p2).Short(p3); }

    std::size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    FileBytes& Le(uint32_t value, int n) {
        for (int k = 0; k < n; ++k)
            bytes_.push_back(static_cast<uint8_t>(value >> (8 * k)));
        return *this;
    }
    std::vector<uint8_t> bytes_;
};

// One triangle on each face of three vertex pairs: points 0-2 above, 3-5 below on the same
// spots (0, 0), (100, 0), (0, 100). Nothing is wrong with its mesh.
inline void CleanSection(SectionRec& sec) {
    const PointRec corners[] = {{0, 0}, {100, 0}, {0, 100}};
    sec.numpoints = 6;
    for (int i = 0; i < 3; ++i)
        sec.points[i] = sec.points[i + 3] = corners[i];
    sec.numelements = 2;
    sec.elements[0] = {0, 1, 2};
    sec.elements[1] = {3, 5, 4};
}

// Two sections of one square each: section s has the points (0, 0), (300, 0), (0, 300) and
// (300, 300) shifted 600 * s along x, and the triangles 0-1-2 and 1-3-2. In SquaresView
// 300 world units are 31.25 pixels: x 312, 343 (343.25) and y 312, 281 (280.75); section 1's
// x 374 (374.5) and 406 (405.75).
inline std::unique_ptr<Airfield> TwoSquareSections() {
    auto f = std::make_unique<Airfield>();
    f->numsections = 2;
    for (int s = 0; s < 2; ++s) {
        SectionRec& sec = f->sections[s];
        const float dx = 600.0f * static_cast<float>(s);
        sec.numpoints = 4;
        sec.points[0] = {dx, 0};
        sec.points[1] = {dx + 300, 0};
        sec.points[2] = {dx, 300};
        sec.points[3] = {dx + 300, 300};
        sec.numelements = 2;
        sec.elements[0] = {0, 1, 2};
        sec.elements[1] = {1, 3, 2};
    }
    return f;
}

// Zoom 3000 with the origin at (312, 312).
inline EditorState SquaresView() {
    EditorState st;
    st.zoom = 3000;
    st.xorigin = 312;
    st.yorigin = 312;
    return st;
}

}  // namespace ostrane::test
