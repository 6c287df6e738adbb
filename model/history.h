// The edit history behind undo and redo, and whether the airfield still holds what was last
// loaded or saved. A step is one user action on one section; it keeps only the records that
// the action changed, each before and after, so that undoing and redoing restore them bit for
// bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/airfield.h"

namespace ostrane {

// Where a step took place: its section, and the point it concerned (the dragged, edited, added
// or deleted one), -1 for none.
struct StepPlace {
    int section = 0;
    int point = -1;
};

class EditHistory {
  public:
    // At least this many of the latest steps are kept; older ones are dropped.
    static constexpr std::size_t kMaxSteps = 1000;
    // What the kept steps may hold together. Steps of records alone stay far below it at full
    // capacity; only texture names far beyond what a file can hold reach it, and then older
    // steps are dropped early. The newest step is always kept.
    static constexpr std::size_t kMaxBytes = 48u << 20;

    EditHistory();
    ~EditHistory();

    // Opens a step on one section, keeping a copy of it as it stands; a step already open is
    // ended first. The records the action changes are found when the step ends, so an action
    // may run over many events (a drag, a run of typing).
    void Begin(const Airfield& airfield, int section, int point = -1);
    // Ends the open step: records what changed in its section since Begin, dropping the steps
    // that could have been redone. A step that changed nothing is not recorded. True when a
    // step was recorded; false also when no step was open.
    bool End(const Airfield& airfield);
    bool IsOpen() const { return open_ != nullptr && open_section_ >= 0; }
    // Joins the last step done to the one before it, as one step from the state before the
    // earlier to the state after the later, so that one undo takes both back: where no step is
    // open, both are on one section, none was undone after them and the state between them is
    // not the saved one. A joined step that changes nothing is dropped. True when joined.
    bool JoinLast();
    int OpenSection() const { return open_section_; }

    // The step that Undo or Redo would take back or do again.
    std::optional<StepPlace> UndoPlace() const;
    std::optional<StepPlace> RedoPlace() const;
    // Take back the last step done, or do again the last step undone, restoring its records;
    // false when there is none (or a step is open: end it first).
    bool Undo(Airfield& airfield);
    bool Redo(Airfield& airfield);

    // Forgets every step, as a load does; the airfield then holds what was loaded.
    void Clear();
    // The airfield now holds what was saved.
    void MarkSaved();
    // The airfield holds changes that no file has, as a recovered one does: no state of the
    // history counts as saved until the next save.
    void MarkChanged() { saved_at_.reset(); }
    // True while the steps done since the last load or save cancel out: the airfield holds
    // what was last loaded or saved. An open step is not counted: end it first.
    bool AtSaved() const;

    std::size_t UndoCount() const { return done_; }
    std::size_t RedoCount() const { return steps_.size() - done_; }
    // The memory the kept steps take, their own records and names included.
    std::size_t MemoryBytes() const { return bytes_; }

  private:
    struct PointChange {
        uint16_t index;
        PointRec before, after;
    };
    struct ElementChange {
        uint16_t index;
        ElementRec before, after;
    };
    struct Step {
        StepPlace place;
        int32_t numpoints_before = 0, numpoints_after = 0;
        int32_t numelements_before = 0, numelements_after = 0;
        bool renamed = false;
        std::string texture_before, texture_after;
        std::vector<PointChange> points;
        std::vector<ElementChange> elements;
    };
    static std::size_t BytesOf(const Step& step);
    static Step Joined(const Step& first, const Step& second);
    static bool ChangesNothing(const Step& step);
    static void Apply(const Step& step, bool forward, Airfield& airfield);
    void Push(Step step);

    std::deque<Step> steps_;
    std::size_t done_ = 0;   // steps_[0, done_) are done, the rest undone
    std::size_t bytes_ = 0;  // of the kept steps
    uint64_t dropped_ = 0;   // steps dropped from the front since the last Clear
    // The number of steps done, counted from the last Clear, at which the airfield held what
    // was saved; none once that state can no longer be reached.
    std::optional<uint64_t> saved_at_ = 0;

    std::unique_ptr<SectionRec> open_;  // the section as it stood at Begin, kept for reuse
    int open_section_ = -1;
    int open_point_ = -1;
};

}  // namespace ostrane
