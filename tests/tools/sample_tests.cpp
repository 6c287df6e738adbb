// The committed sample airfield is what a new user loads first: it must read, show whole in the
// opening view, and have the two points per vertex that "Select Both Points" expects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "model/airfield.h"
#include "model/airfield_file.h"

namespace {

using ostrane::Airfield;
using ostrane::SectionRec;

class SampleTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        airfield_ = std::make_unique<Airfield>();
        load_error_ = ostrane::LoadAirfieldFile(OSTRANE_SAMPLE, *airfield_);
    }
    static void TearDownTestSuite() { airfield_.reset(); }

    void SetUp() override {
        ASSERT_FALSE(load_error_) << *load_error_;
        ASSERT_EQ(airfield_->numsections, 3);
    }

    static const SectionRec& Section(int s) { return airfield_->sections[s]; }

    static std::unique_ptr<Airfield> airfield_;
    static ostrane::FileError load_error_;
};

std::unique_ptr<Airfield> SampleTest::airfield_;
ostrane::FileError SampleTest::load_error_;

TEST_F(SampleTest, SectionsAreRunwayTaxiwayApron) {
    EXPECT_EQ(Section(0).texture, "runway_asphalt");
    EXPECT_EQ(Section(1).texture, "taxiway_concrete");
    EXPECT_EQ(Section(2).texture, "apron_concrete");
    for (int s = 0; s < 3; ++s) {
        EXPECT_GT(Section(s).numpoints, 0) << "section " << s;
        EXPECT_GT(Section(s).numelements, 0) << "section " << s;
    }
}

// The opening view spans -3000 to 3000 on both axes; the field lies flat and its map values
// are fractions of the texture.
TEST_F(SampleTest, PointsLieInTheOpeningViewWithPlausibleValues) {
    for (int s = 0; s < 3; ++s) {
        for (int k = 0; k < Section(s).numpoints; ++k) {
            const ostrane::PointRec& p = Section(s).points[k];
            SCOPED_TRACE(testing::Message() << "section " << s << " point " << k);
            EXPECT_LT(std::fabs(p.x), 3000.0f);
            EXPECT_LT(std::fabs(p.y), 3000.0f);
            EXPECT_EQ(p.z, 0.0f);
            EXPECT_GE(p.u, 0.0f);
            EXPECT_LE(p.u, 1.0f);
            EXPECT_GE(p.v, 0.0f);
            EXPECT_LE(p.v, 1.0f);
        }
    }
}

// Every point has exactly one partner at its plan position, and no other point comes within
// the pick distance of a drag (25 units on each axis), so grabbing a vertex moves one pair.
TEST_F(SampleTest, EveryVertexIsOneCoincidentPair) {
    for (int s = 0; s < 3; ++s) {
        const SectionRec& sec = Section(s);
        for (int k = 0; k < sec.numpoints; ++k) {
            int partners = 0;
            int near = 0;
            for (int m = 0; m < sec.numpoints; ++m) {
                if (m == k) continue;
                const float dx = std::fabs(sec.points[m].x - sec.points[k].x);
                const float dy = std::fabs(sec.points[m].y - sec.points[k].y);
                if (dx == 0.0f && dy == 0.0f) {
                    ++partners;
                } else if (dx < 50.0f && dy < 50.0f) {
                    ++near;
                }
            }
            EXPECT_EQ(partners, 1) << "section " << s << " point " << k;
            EXPECT_EQ(near, 0) << "section " << s << " point " << k;
        }
    }
}

// Corners name points of their own section, every point is a corner of some triangle, and no
// triangle is flat.
TEST_F(SampleTest, TrianglesUseEveryPointAndHaveArea) {
    for (int s = 0; s < 3; ++s) {
        const SectionRec& sec = Section(s);
        std::set<int> used;
        for (int e = 0; e < sec.numelements; ++e) {
            const ostrane::ElementRec& el = sec.elements[e];
            SCOPED_TRACE(testing::Message() << "section " << s << " element " << e);
            bool in_range = true;
            for (int corner : {el.p1, el.p2, el.p3}) {
                EXPECT_GE(corner, 0);
                EXPECT_LT(corner, sec.numpoints);
                in_range = in_range && corner >= 0 && corner < sec.numpoints;
                used.insert(corner);
            }
            if (!in_range) continue;
            const ostrane::PointRec& a = sec.points[el.p1];
            const ostrane::PointRec& b = sec.points[el.p2];
            const ostrane::PointRec& c = sec.points[el.p3];
            const double area2 = (double{b.x} - a.x) * (double{c.y} - a.y) -
                                 (double{c.x} - a.x) * (double{b.y} - a.y);
            EXPECT_NE(area2, 0.0);
        }
        EXPECT_EQ(static_cast<int>(used.size()), sec.numpoints) << "section " << s;
    }
}

}  // namespace
