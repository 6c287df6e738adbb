/*
 * Keeps undo and redo as differences: Begin copies one section, and End compares that copy with
 * the section as it now stands and hands the changed records to Push. The steps form one list
 * split by done_; Undo and Redo move that split by one step and let Apply put back the values from
 * before or after. A state is known by its position, dropped_ plus done_, which is also how the
 * saved state is remembered. Each step stores plain values rather than operations, so steps must
 * be applied strictly in order.
 */
#include "model/history.h"

#include <utility>

#include "model/same_bits.h"

namespace ostrane {

namespace {

// The heap a string's text takes beyond the string itself.
std::size_t HeapOf(const std::string& text) {
    // Text short enough for the string's inline buffer takes no heap; the extra 1 is the ending
    // zero.
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

}  // namespace

EditHistory::EditHistory() = default;
EditHistory::~EditHistory() = default;

void EditHistory::Begin(const Airfield& airfield, int section, int point) {
    if (IsOpen()) End(airfield);
    // A step that was open has been ended by now, so a section out of range leaves none open.
    if (section < 0 || section >= kMaxSections) return;
    if (!open_) open_ = std::make_unique<SectionRec>();
    *open_ = airfield.sections[section];
    open_section_ = section;
    open_point_ = point;
}

bool EditHistory::End(const Airfield& airfield) {
    if (!IsOpen()) return false;
    const SectionRec& was = *open_;
    const SectionRec& now = airfield.sections[open_section_];
    Step step;
    step.place = {open_section_, open_point_};
    // Closed before the comparison, so the early return below leaves no step open either; the copy
    // itself stays in place for `was` to refer to.
    open_section_ = -1;

    step.numpoints_before = was.numpoints;
    step.numpoints_after = now.numpoints;
    step.numelements_before = was.numelements;
    step.numelements_after = now.numelements;
    if (was.texture != now.texture) {
        step.renamed = true;
        step.texture_before = was.texture;
        step.texture_after = now.texture;
    }
    // All slots are compared, including those beyond the counts, so undo also restores what an
    // action left there. Counting first lets each list reserve just what it needs, which matters
    // because BytesOf charges for capacity.
    std::size_t points = 0, elements = 0;
    for (int i = 0; i < kMaxPoints; ++i)
        points += !SameBits(was.points[i], now.points[i]);
    for (int i = 0; i < kMaxElements; ++i)
        elements += !SameBits(was.elements[i], now.elements[i]);
    if (!step.renamed && points == 0 && elements == 0 && was.numpoints == now.numpoints &&
        was.numelements == now.numelements) {
        return false;
    }
    step.points.reserve(points);
    for (int i = 0; i < kMaxPoints; ++i) {
        if (!SameBits(was.points[i], now.points[i])) {
            step.points.push_back({static_cast<uint16_t>(i), was.points[i], now.points[i]});
        }
    }
    step.elements.reserve(elements);
    for (int i = 0; i < kMaxElements; ++i) {
        if (!SameBits(was.elements[i], now.elements[i])) {
            step.elements.push_back({static_cast<uint16_t>(i), was.elements[i], now.elements[i]});
        }
    }
    Push(std::move(step));
    return true;
}

namespace {

// The changes of two steps to the records of one kind, each sorted by index, as one: a record
// changed by both goes from the first's before to the second's after, and one that ends as it
// began is left out.
template <typename Change>
std::vector<Change> JoinedChanges(const std::vector<Change>& first,
                                  const std::vector<Change>& second) {
    // A merge that relies on the ascending indexes End produces. With slot 2 going A to B and slot
    // 5 C to D in the first step, then slot 2 B to A and slot 7 E to F in the second, only slots 5
    // and 7 remain.
    std::vector<Change> joined;
    joined.reserve(first.size() + second.size());
    auto a = first.begin(), b = second.begin();
    while (a != first.end() || b != second.end()) {
        Change c;
        if (b == second.end() || (a != first.end() && a->index < b->index)) {
            c = *a++;
        } else if (a == first.end() || b->index < a->index) {
            c = *b++;
        } else {
            c = {a->index, a->before, b->after};
            ++a;
            ++b;
        }
        if (!SameBits(c.before, c.after)) joined.push_back(c);
    }
    return joined;
}

}  // namespace

EditHistory::Step EditHistory::Joined(const Step& first, const Step& second) {
    Step step;
    step.place = first.place;
    step.numpoints_before = first.numpoints_before;
    step.numpoints_after = second.numpoints_after;
    step.numelements_before = first.numelements_before;
    step.numelements_after = second.numelements_after;
    if (first.renamed || second.renamed) {
        // A step without a rename holds empty names, so the name comes from whichever step has
        // one. Renaming a to b and back to a ends as no rename.
        step.texture_before = first.renamed ? first.texture_before : second.texture_before;
        step.texture_after = second.renamed ? second.texture_after : first.texture_after;
        step.renamed = step.texture_before != step.texture_after;
        if (!step.renamed) step.texture_before = step.texture_after = std::string();
    }
    step.points = JoinedChanges(first.points, second.points);
    step.elements = JoinedChanges(first.elements, second.elements);
    return step;
}

bool EditHistory::ChangesNothing(const Step& step) {
    return !step.renamed && step.points.empty() && step.elements.empty() &&
           step.numpoints_before == step.numpoints_after &&
           step.numelements_before == step.numelements_after;
}

bool EditHistory::JoinLast() {
    // With undone steps still at the back, the pops below would remove those instead of the two
    // being joined.
    if (IsOpen() || done_ < 2 || done_ != steps_.size()) return false;
    const Step& first = steps_[done_ - 2];
    const Step& second = steps_[done_ - 1];
    if (first.place.section != second.place.section) return false;
    // With 3 steps dropped and 5 done, this is 8 and the state between the two steps is 7. Joining
    // leaves the later state at 7, or at 6 if the two cancel out.
    const uint64_t after = dropped_ + done_;
    if (saved_at_ && *saved_at_ == after - 1) return false;
    Step joined = Joined(first, second);
    // Must come before the pops, which end the life of both references.
    bytes_ -= BytesOf(first) + BytesOf(second);
    steps_.pop_back();
    steps_.pop_back();
    done_ -= 2;
    if (!ChangesNothing(joined)) {
        bytes_ += BytesOf(joined);
        steps_.push_back(std::move(joined));
        ++done_;
    }
    // The state after both keeps its place in the count of steps done.
    if (saved_at_ && *saved_at_ == after) saved_at_ = dropped_ + done_;
    return true;
}

void EditHistory::Push(Step step) {
    // A new step after an undo replaces the steps that could have been redone; a saved state
    // among them can no longer be reached.
    const uint64_t position = dropped_ + done_;
    if (saved_at_ && *saved_at_ > position) saved_at_.reset();
    while (steps_.size() > done_) {
        bytes_ -= BytesOf(steps_.back());
        steps_.pop_back();
    }
    bytes_ += BytesOf(step);
    steps_.push_back(std::move(step));
    ++done_;
    // All steps are done at this point, so the front one is too. Moving one from done_ to dropped_
    // keeps their sum, so saved_at_ needs no change: the 1001st step leaves 1000 done and 1
    // dropped, still position 1001.
    while (steps_.size() > kMaxSteps || (bytes_ > kMaxBytes && steps_.size() > 1)) {
        bytes_ -= BytesOf(steps_.front());
        steps_.pop_front();
        --done_;
        ++dropped_;
    }
}

// Kept steps are not altered, so the amount subtracted on removal equals the amount added by Push.
std::size_t EditHistory::BytesOf(const Step& step) {
    return sizeof(Step) + step.points.capacity() * sizeof(PointChange) +
           step.elements.capacity() * sizeof(ElementChange) + HeapOf(step.texture_before) +
           HeapOf(step.texture_after);
}

// Right only when the airfield is in the state on the step's other side, since slots the step does
// not list are left alone.
void EditHistory::Apply(const Step& step, bool forward, Airfield& airfield) {
    SectionRec& sec = airfield.sections[step.place.section];
    sec.numpoints = forward ? step.numpoints_after : step.numpoints_before;
    sec.numelements = forward ? step.numelements_after : step.numelements_before;
    if (step.renamed) sec.texture = forward ? step.texture_after : step.texture_before;
    for (const PointChange& c : step.points)
        sec.points[c.index] = forward ? c.after : c.before;
    for (const ElementChange& c : step.elements)
        sec.elements[c.index] = forward ? c.after : c.before;
}

std::optional<StepPlace> EditHistory::UndoPlace() const {
    if (done_ == 0) return std::nullopt;
    return steps_[done_ - 1].place;
}

std::optional<StepPlace> EditHistory::RedoPlace() const {
    if (done_ == steps_.size()) return std::nullopt;
    return steps_[done_].place;
}

bool EditHistory::Undo(Airfield& airfield) {
    if (IsOpen() || done_ == 0) return false;
    // The step before the split is the last one done; in Redo the step at the split is the first
    // one undone.
    Apply(steps_[--done_], false, airfield);
    return true;
}

bool EditHistory::Redo(Airfield& airfield) {
    if (IsOpen() || done_ == steps_.size()) return false;
    Apply(steps_[done_++], true, airfield);
    return true;
}

// An open step is abandoned unrecorded. Position and saved position are both 0 afterwards, so
// AtSaved holds.
void EditHistory::Clear() {
    steps_.clear();
    done_ = 0;
    bytes_ = 0;
    dropped_ = 0;
    saved_at_ = 0;
    open_section_ = -1;
}

void EditHistory::MarkSaved() {
    saved_at_ = dropped_ + done_;
}

bool EditHistory::AtSaved() const {
    // Positions are compared, not contents: after a save at 4, undo gives false and redo true
    // again, while retyping the old value by hand is a new step and gives false.
    return saved_at_ && *saved_at_ == dropped_ + done_;
}

}  // namespace ostrane
