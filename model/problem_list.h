// The mesh's findings kept between edits, for the Problems window and the plan view: a section
// is checked again only when its records differ from those it was last checked with, so that a
// change of one section costs the check of that one.
#pragma once

#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "model/airfield.h"
#include "model/mesh_problems.h"

namespace ostrane {

class ProblemList {
  public:
    // Checks again each section whose points or elements in use changed since its last check,
    // and every section after a change of the grade limit. True when the findings changed.
    bool Update(const Airfield& field, double grade_limit);

    // Every finding, section by section, in the order SectionProblems gives.
    const std::vector<Problem>& Problems() const { return all_; }
    // The elements of a section (0-based) that a finding names.
    const std::bitset<kMaxElements>& ElementsWithProblems(int section) const;

  private:
    struct Checked {
        bool valid = false;
        int32_t numpoints = 0, numelements = 0;
        std::array<PointRec, kMaxPoints> points{};
        std::array<ElementRec, kMaxElements> elements{};
        // Its findings: all_[first] and the count - 1 that follow.
        std::size_t first = 0, count = 0;
        std::bitset<kMaxElements> elements_named;
    };
    std::array<Checked, kMaxSections> sections_{};
    std::vector<Problem> all_;
    double grade_limit_ = kDefaultGradeLimit;
    bool any_checked_ = false;
};

// The records a finding names, as the lists number them: "point 3", "points 3, 4",
// "elements 1, 5", both parts with "; " between; empty for a finding about the whole section.
std::string RecordsText(const Problem& problem);

// The finding after (step 1) or before (step -1) finding `at` of `count`, round the end; the
// first or the last when none is current (at -1); -1 when there is none.
int StepProblem(int count, int at, int step);

}  // namespace ostrane
