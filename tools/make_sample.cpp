// Writes the sample airfield examples/runway.3dz: a runway, a taxiway and an apron, each a
// section of its own, laid out so that the whole field shows in the view a load opens with.
//
// Usage: make_sample OUTPUT.3dz
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/airfield.h"
#include "model/airfield_file.h"

namespace {

using ostrane::Airfield;
using ostrane::ElementRec;
using ostrane::PointRec;
using ostrane::SectionRec;

// A rectangle of pavement split into cols x rows quads, two triangles each. The surface is
// two-sided, which is why every vertex carries two points at one position: point 2k belongs to
// the upper face and point 2k + 1 to the lower face, whose triangles run the other way round
// and whose map runs mirrored in u so that the texture reads the same from either side. The
// map spans the whole rectangle once; counts of quads that are powers of two keep every map
// value an exact fraction.
struct Pavement {
    const char* texture;
    float x0, y0, x1, y1;  // corners of the rectangle in plan
    int cols, rows;
};

int UpperPoint(const Pavement& p, int i, int j) {
    return 2 * (j * (p.cols + 1) + i);
}

ElementRec Triangle(int a, int b, int c) {
    return ElementRec{static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(c)};
}

void AddPavement(Airfield& airfield, const Pavement& p) {
    SectionRec& sec = airfield.sections[airfield.numsections++];
    sec.texture = p.texture;
    sec.numpoints = 0;
    for (int j = 0; j <= p.rows; ++j) {
        for (int i = 0; i <= p.cols; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(p.cols);
            const float v = static_cast<float>(j) / static_cast<float>(p.rows);
            const float x = p.x0 + (p.x1 - p.x0) * u;
            const float y = p.y0 + (p.y1 - p.y0) * v;
            sec.points[sec.numpoints++] = PointRec{x, y, 0.0f, u, v};
            sec.points[sec.numpoints++] = PointRec{x, y, 0.0f, 1.0f - u, v};
        }
    }
    sec.numelements = 0;
    for (int j = 0; j < p.rows; ++j) {
        for (int i = 0; i < p.cols; ++i) {
            // Corners counter-clockwise seen from above: a, b along the lower edge, c, d above.
            const int a = UpperPoint(p, i, j);
            const int b = UpperPoint(p, i + 1, j);
            const int c = UpperPoint(p, i + 1, j + 1);
            const int d = UpperPoint(p, i, j + 1);
            sec.elements[sec.numelements++] = Triangle(a, b, c);
            sec.elements[sec.numelements++] = Triangle(a, c, d);
            sec.elements[sec.numelements++] = Triangle(a + 1, c + 1, b + 1);
            sec.elements[sec.numelements++] = Triangle(a + 1, d + 1, c + 1);
        }
    }
}

// The field in plan, in world units: a runway along the top, a taxiway leading down from its
// middle to an apron below. A load shows the square from -3000 to 3000 on both axes.
void BuildSample(Airfield& airfield) {
    AddPavement(airfield, {"runway_asphalt", -2400.0f, 600.0f, 2400.0f, 900.0f, 8, 1});
    AddPavement(airfield, {"taxiway_concrete", -100.0f, -600.0f, 100.0f, 600.0f, 1, 4});
    AddPavement(airfield, {"apron_concrete", -1000.0f, -1800.0f, 1000.0f, -600.0f, 4, 2});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.3dz\n", argv[0]);
        return 2;
    }
    // The records are large; keep them off the stack.
    static Airfield airfield;
    BuildSample(airfield);
    if (ostrane::FileError error = ostrane::SaveAirfieldFile(argv[1], airfield)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error->c_str());
        return 1;
    }
    return 0;
}
