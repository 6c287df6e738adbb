/*
 * Each section owns one contiguous run of a flat findings list and a copy of the records it was
 * last checked with. Update first goes through the sections, checks those that need it and
 * compares the result with the old run, then rebuilds the flat list if something differed. The
 * first pass therefore relies on the old list staying untouched until the second.
 * ElementsWithProblems reads the sets Update leaves behind, while RecordsText and StepProblem work
 * on their arguments alone.
 */
#include "model/problem_list.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

namespace ostrane {

namespace {

// The records in use of the two, bit for bit: a NaN is the same NaN, -0 differs from 0.
bool SameRecords(int32_t np, int32_t ne, const std::array<PointRec, kMaxPoints>& points,
                 const std::array<ElementRec, kMaxElements>& elements, const SectionRec& sec) {
    if (np != sec.numpoints || ne != sec.numelements) return false;
    // The counts may lie outside the arrays, so the clamp bounds what memcmp reads. A change in a
    // slot past the count goes unnoticed and causes no new check.
    const size_t p = static_cast<size_t>(std::clamp(np, 0, kMaxPoints));
    const size_t e = static_cast<size_t>(std::clamp(ne, 0, kMaxElements));
    return std::memcmp(points.data(), sec.points.data(), p * sizeof(PointRec)) == 0 &&
           std::memcmp(elements.data(), sec.elements.data(), e * sizeof(ElementRec)) == 0;
}

std::string Numbers(const std::vector<int>& list) {
    std::string out;
    for (const int k : list) {
        if (!out.empty()) out += ", ";
        out += std::to_string(k);
    }
    return out;
}

}  // namespace

bool ProblemList::Update(const Airfield& field, double grade_limit) {
    // A NaN limit differs from itself, so it has every section in use checked on each call.
    const bool new_limit = !any_checked_ || grade_limit != grade_limit_;
    grade_limit_ = grade_limit;
    any_checked_ = true;
    const int n = std::clamp(field.numsections, 0, kMaxSections);
    // The findings of the sections whose findings changed; the others keep theirs in all_.
    std::array<std::optional<std::vector<Problem>>, kMaxSections> fresh;
    bool changed = false;
    for (int s = 0; s < kMaxSections; ++s) {
        Checked& c = sections_[static_cast<size_t>(s)];
        if (s >= n) {
            if (c.valid) {
                // A section that dropped out counts as a change only if it had findings. Clearing
                // its copy makes it be checked anew should it come back.
                changed = changed || c.count != 0;
                c = Checked{};
                fresh[static_cast<size_t>(s)].emplace();
            }
            continue;
        }
        const SectionRec& sec = field.sections[s];
        if (c.valid && !new_limit &&
            SameRecords(c.numpoints, c.numelements, c.points, c.elements, sec))
            continue;
        std::vector<Problem> found = SectionProblems(sec, s, grade_limit);
        // The records are remembered even if the findings prove the same; otherwise the next call
        // would check this section again.
        c.valid = true;
        c.numpoints = sec.numpoints;
        c.numelements = sec.numelements;
        c.points = sec.points;
        c.elements = sec.elements;
        const auto same = [](const Problem& a, const Problem& b) {
            return a.kind == b.kind && a.section == b.section && a.points == b.points &&
                   a.elements == b.elements && a.text == b.text;
        };
        // For a section never checked, first and count are 0 and this run is empty, so finding
        // nothing there is no change.
        const auto before = all_.begin() + static_cast<std::ptrdiff_t>(c.first);
        if (std::equal(found.begin(), found.end(), before,
                       before + static_cast<std::ptrdiff_t>(c.count), same))
            continue;
        c.elements_named.reset();
        for (const Problem& p : found) {
            for (const int e : p.elements) {
                if (e >= 0 && e < kMaxElements) c.elements_named.set(static_cast<size_t>(e));
            }
        }
        fresh[static_cast<size_t>(s)] = std::move(found);
        changed = true;
    }
    if (changed) {
        // Findings move into their new places rather than being copied: a load of a large
        // airfield has thousands.
        std::vector<Problem> next;
        for (int s = 0; s < kMaxSections; ++s) {
            Checked& c = sections_[static_cast<size_t>(s)];
            const std::size_t first = next.size();
            if (auto& found = fresh[static_cast<size_t>(s)]) {
                next.insert(next.end(), std::make_move_iterator(found->begin()),
                            std::make_move_iterator(found->end()));
            } else {
                // The run's old place is read here before first is overwritten below. With runs of
                // 2, 3 and 1 findings, if the middle section now has one, the last run goes from
                // first 5 to first 3.
                const auto from = all_.begin() + static_cast<std::ptrdiff_t>(c.first);
                next.insert(next.end(), std::make_move_iterator(from),
                            std::make_move_iterator(from + static_cast<std::ptrdiff_t>(c.count)));
            }
            c.first = first;
            c.count = next.size() - first;
        }
        all_ = std::move(next);
    }
    return changed;
}

const std::bitset<kMaxElements>& ProblemList::ElementsWithProblems(int section) const {
    static const std::bitset<kMaxElements> none;
    if (section < 0 || section >= kMaxSections) return none;
    return sections_[static_cast<size_t>(section)].elements_named;
}

std::string RecordsText(const Problem& problem) {
    std::string out;
    if (!problem.points.empty())
        out += (problem.points.size() == 1 ? "point " : "points ") + Numbers(problem.points);
    if (!problem.elements.empty()) {
        if (!out.empty()) out += "; ";
        out +=
            (problem.elements.size() == 1 ? "element " : "elements ") + Numbers(problem.elements);
    }
    return out;
}

int StepProblem(int count, int at, int step) {
    if (count <= 0) return -1;
    if (at < 0 || at >= count) return step > 0 ? 0 : count - 1;
    // The remainder of a negative number is negative in C++, hence the added count: from 0 of 5
    // with step -1, -1 + 5 gives 4.
    return ((at + step) % count + count) % count;
}

}  // namespace ostrane
