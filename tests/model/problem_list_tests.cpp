/*
 * Drives a problem list through edits of an airfield and checks what it reports after each one.
 * Update takes the airfield and a grade limit in percent, brings the findings up to date and
 * returns whether they changed, so Problems and ElementsWithProblems are read after it. A
 * problem's section counts from 1, while its points and elements, and the index given to
 * ElementsWithProblems, count from 0. The last test covers the helpers that word a problem's
 * records and step through a list.
 */
#include "model/problem_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "tests/support/airfield_testing.h"

namespace ostrane {
namespace {

using test::CleanSection;

std::unique_ptr<Airfield> Field(int sections) {
    auto f = std::make_unique<Airfield>();
    f->numsections = sections;
    for (int s = 0; s < sections; ++s)
        CleanSection(f->sections[s]);
    return f;
}

TEST(ProblemList, FollowsEditsSectionBySection) {
    auto field = Field(3);
    ProblemList list;
    EXPECT_FALSE(list.Update(*field, 2));  // clean: nothing found, nothing changed
    EXPECT_TRUE(list.Problems().empty());

    field->sections[2].elements[1].p3 = 9;  // a corner past the points
    EXPECT_TRUE(list.Update(*field, 2));
    ASSERT_FALSE(list.Problems().empty());
    EXPECT_EQ(list.Problems()[0].kind, ProblemKind::CornerNotAPoint);
    EXPECT_EQ(list.Problems()[0].section, 3);
    EXPECT_EQ(list.Problems()[0].elements, std::vector<int>{1});
    EXPECT_TRUE(list.ElementsWithProblems(2).test(1));
    EXPECT_FALSE(list.ElementsWithProblems(2).test(0));
    EXPECT_TRUE(list.ElementsWithProblems(0).none());

    // A NaN in section 1 comes before section 3's findings; the same NaN again is no change.
    field->sections[0].points[4].x = std::numeric_limits<float>::quiet_NaN();
    // A NaN is unequal to itself, so records compared as floats would look edited at every call;
    // the second Update below, with nothing touched, has to return false.
    EXPECT_TRUE(list.Update(*field, 2));
    EXPECT_EQ(list.Problems().front().section, 1);
    EXPECT_EQ(list.Problems().back().section, 3);
    EXPECT_FALSE(list.Update(*field, 2));

    // Undone, the findings go; fewer sections take theirs with them.
    field->sections[0].points[4].x = 100;
    EXPECT_TRUE(list.Update(*field, 2));
    EXPECT_EQ(list.Problems().front().section, 3);
    field->numsections = 2;
    EXPECT_TRUE(list.Update(*field, 2));
    EXPECT_TRUE(list.Problems().empty());
    // The third section's record still holds the bad corner but lies past the count now; its index
    // may still be asked for and gives no elements.
    EXPECT_TRUE(list.ElementsWithProblems(2).none());
}

TEST(ProblemList, ARecordPastTheCountsIsNoChangeButACountIs) {
    auto field = Field(1);
    ProblemList list;
    list.Update(*field, 2);
    field->sections[0].points[7].x = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(list.Update(*field, 2));
    field->sections[0].numpoints = 8;  // now in use: no number, and in no triangle
    EXPECT_TRUE(list.Update(*field, 2));
    // Infinity counts as not a number too, and this finding stands first.
    EXPECT_EQ(list.Problems().front().kind, ProblemKind::NotANumber);
    EXPECT_EQ(list.Problems().front().points, std::vector<int>{7});
}

TEST(ProblemList, ANewGradeLimitChecksEverySectionAgain) {
    auto field = Field(1);
    SectionRec& sec = field->sections[0];
    // A fourth point beside the upper triangle, 3 high: its triangle rises 3 in 100, a grade
    // of 3 percent beside a level neighbour.
    sec.numpoints = 7;
    sec.points[6] = {100, 100, 3};
    sec.numelements = 3;
    sec.elements[2] = {1, 6, 2};
    ProblemList list;
    list.Update(*field, 2);
    auto grade_changes = [&] {
        int n = 0;
        for (const Problem& p : list.Problems())
            n += p.kind == ProblemKind::GradeChange;
        return n;
    };
    // The grade of 3 is over the limit of 2, under 5 and over 2.5 again. No record is edited in
    // between, so both later changes come from the limit alone.
    EXPECT_EQ(grade_changes(), 1);
    EXPECT_TRUE(list.Update(*field, 5));
    EXPECT_EQ(grade_changes(), 0);
    EXPECT_TRUE(list.Update(*field, 2.5));
    EXPECT_EQ(grade_changes(), 1);
}

TEST(ProblemList, RecordsAndSteps) {
    Problem p{ProblemKind::DriftedPartners, 1, {3, 4}, {}, ""};
    // Points come before elements, one record takes the singular and several the plural, and an
    // empty list is left out together with its semicolon.
    EXPECT_EQ(RecordsText(p), "points 3, 4");
    p.points = {7};
    p.elements = {2};
    EXPECT_EQ(RecordsText(p), "point 7; element 2");
    p.points.clear();
    p.elements = {1, 5};
    EXPECT_EQ(RecordsText(p), "elements 1, 5");
    p.elements.clear();
    EXPECT_EQ(RecordsText(p), "");

    struct Case {
        int count, at, step, next;
    };
    // An empty list gives -1. From -1, no position, a step forward gives the first problem and a
    // step back the last. Steps wrap at both ends, and a position past the end goes to 0: from 7
    // in a list of 3, wrapping 8 would give 2 instead.
    const Case cases[] = {
        {0, -1, 1, -1}, {0, 3, -1, -1}, {3, -1, 1, 0}, {3, -1, -1, 2},
        {3, 0, 1, 1},   {3, 2, 1, 0},   {3, 0, -1, 2}, {3, 7, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepProblem(c.count, c.at, c.step), c.next) << c.count << " " << c.at;
}

}  // namespace
}  // namespace ostrane
