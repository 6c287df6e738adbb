// The edit history: undo and redo restore every slot bit for bit, a step spans a whole drag or
// run of typing, new edits drop the redo steps, the saved state is known, and the bound holds at
// full capacity.
#include <gtest/gtest.h>

#include <malloc.h>

#include <bit>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/edits.h"
#include "model/file3dz.h"
#include "model/history.h"
#include "tests/support/airfield_testing.h"

namespace ostrane {
namespace {

using test::AirfieldDifference;

std::unique_ptr<Airfield> Patterned(uint64_t seed, int numsections) {
    auto field = std::make_unique<Airfield>();
    test::FillPattern(*field, seed);
    field->numsections = numsections;
    return field;
}

std::vector<uint8_t> Saved(const Airfield& field) {
    std::vector<uint8_t> out;
    EXPECT_FALSE(WriteAirfield(field, out));
    return out;
}

// One random edit of the kinds the window makes, on a random section, as one step.
void RandomEdit(std::mt19937& rng, Airfield& field, EditHistory& history) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int s = pick(field.numsections);
    SectionRec& sec = field.sections[s];
    const auto anyfloat = [&] { return std::bit_cast<float>(static_cast<uint32_t>(rng())); };
    const int np = std::max(sec.numpoints, 1);
    const int ne = std::max(sec.numelements, 1);
    history.Begin(field, s, pick(np));
    switch (pick(8)) {
        case 0:
            AddPoint(sec);
            break;
        case 1:
            AddElement(sec);
            break;
        case 2:
            DeletePoint(sec, pick(np), pick(2) == 0);
            break;
        case 3:
            DeleteElement(sec, pick(ne));
            break;
        case 4:
            SetPoint(sec, pick(np),
                     PointDialogValues{anyfloat(), anyfloat(), int16_t(rng()), int16_t(rng()),
                                       pick(2) == 0, pick(2) == 0, pick(2) == 0, pick(2) == 0});
            break;
        case 5:
            SetElementCorners(sec, pick(ne), ElementRec{int16_t(rng()), int16_t(rng()), 0});
            break;
        case 6:  // a drag of many moves
            for (int m = 0; m < 5; ++m) {
                MoveDragPoints(sec, {int16_t(pick(np)), int16_t(pick(3) - 1)}, anyfloat(),
                               anyfloat());
            }
            break;
        default:  // a run of typing
            for (int m = 0; m < 3; ++m)
                SetTexture(sec, sec.texture + char('a' + pick(26)));
            break;
    }
    history.End(field);
}

// Against a reference of the states each step leaves: undo and redo restore them, and the
// airfield counts as unchanged exactly at the state last saved, whose bytes it then holds.
TEST(EditHistory, UndoAndRedoRestoreEverySlotBitForBit) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        auto field = Patterned(seed, 4);  // every slot random bits: NaN payloads included
        std::mt19937 rng(static_cast<uint32_t>(seed));
        EditHistory history;
        std::vector<std::unique_ptr<Airfield>> states;
        states.push_back(std::make_unique<Airfield>(*field));
        const std::vector<uint8_t> loaded = Saved(*field);
        std::size_t saved_state = 0;
        std::vector<uint8_t> saved = loaded;
        const auto check_saved = [&](std::size_t state) {
            EXPECT_EQ(history.AtSaved(), state == saved_state) << "at state " << state;
            if (history.AtSaved()) {
                EXPECT_EQ(Saved(*field), saved) << "at state " << state;
            }
        };
        for (int i = 0; i < 60; ++i) {
            RandomEdit(rng, *field, history);
            if (history.UndoCount() == states.size())
                states.push_back(std::make_unique<Airfield>(*field));
            ASSERT_EQ(AirfieldDifference(*field, *states.back()), "") << "edits leave a step";
            if (rng() % 8 == 0) {
                history.MarkSaved();
                saved_state = states.size() - 1;
                saved = Saved(*field);
            }
            check_saved(states.size() - 1);
        }
        ASSERT_GT(states.size(), 50u);
        for (size_t k = states.size() - 1; k > 0; --k) {
            ASSERT_TRUE(history.Undo(*field));
            ASSERT_EQ(AirfieldDifference(*field, *states[k - 1]), "") << "undo to " << k - 1;
            check_saved(k - 1);
        }
        EXPECT_FALSE(history.Undo(*field));
        EXPECT_EQ(Saved(*field), loaded);
        for (size_t k = 1; k < states.size(); ++k) {
            ASSERT_TRUE(history.Redo(*field));
            ASSERT_EQ(AirfieldDifference(*field, *states[k]), "") << "redo to " << k;
            check_saved(k);
        }
        EXPECT_FALSE(history.Redo(*field));
    }
}

TEST(EditHistory, AStepKeepsOnlyTheRecordsItChanged) {
    auto field = Patterned(7, 2);
    EditHistory history;
    SectionRec& sec = field->sections[1];
    sec.numpoints = 200;
    history.Begin(*field, 1, 3);
    MoveDragPoints(sec, {3, 4}, 10, 20);
    ASSERT_TRUE(history.End(*field));
    const std::size_t drag = history.MemoryBytes();
    // Two points, before and after, and the step itself: far less than the section's 6.7 KB.
    EXPECT_LT(drag, 400u);

    history.Begin(*field, 1);
    DeletePoint(sec, 0, true);  // 199 points move down; corners above 0 are lowered
    ASSERT_TRUE(history.End(*field));
    EXPECT_LT(history.MemoryBytes() - drag, 199 * 44 + 256 * 14 + 400u);
    EXPECT_EQ(history.UndoPlace()->section, 1);
}

TEST(EditHistory, ADragOrARunOfTypingIsOneStepAndNothingChangedIsNone) {
    auto field = Patterned(3, 1);
    SectionRec& sec = field->sections[0];
    sec.numpoints = 10;
    const Airfield before = *field;
    EditHistory history;

    history.Begin(*field, 0, 2);
    for (int m = 0; m < 50; ++m)
        MoveDragPoints(sec, {2, 5}, float(m), float(-m));
    EXPECT_TRUE(history.End(*field));

    history.Begin(*field, 0);
    for (const char* name : {"r", "ru", "run", "runw", "runway"})
        SetTexture(sec, name);
    EXPECT_TRUE(history.End(*field));
    ASSERT_EQ(history.UndoCount(), 2u);
    EXPECT_EQ(history.UndoPlace()->point, -1);

    // A drag that ends where it started, typing that ends with the name it began with, and a
    // step that changes nothing leave no step.
    const PointRec p = sec.points[2];
    history.Begin(*field, 0, 2);
    MoveDragPoints(sec, {2, -1}, 1, 1);
    MoveDragPoints(sec, {2, -1}, p.x, p.y);
    EXPECT_FALSE(history.End(*field));
    history.Begin(*field, 0);
    SetTexture(sec, "runways");
    SetTexture(sec, "runway");
    EXPECT_FALSE(history.End(*field));
    const int32_t count = sec.numpoints;
    sec.numpoints = kMaxPoints;  // a refused add
    const Airfield full = *field;
    history.Begin(*field, 0);
    EXPECT_FALSE(AddPoint(sec));
    EXPECT_FALSE(history.End(*field));
    EXPECT_EQ(AirfieldDifference(*field, full), "");
    sec.numpoints = count;
    EXPECT_FALSE(history.End(*field));  // nothing open
    EXPECT_EQ(history.UndoCount(), 2u);

    history.Undo(*field);
    EXPECT_EQ(sec.texture, before.sections[0].texture);
    EXPECT_EQ(history.UndoPlace()->point, 2);
    history.Undo(*field);
    EXPECT_EQ(AirfieldDifference(*field, before), "");
}

TEST(EditHistory, BeginEndsTheOpenStepAndAnOpenStepBlocksUndo) {
    auto field = Patterned(4, 2);
    EditHistory history;
    history.Begin(*field, 0);
    SetTexture(field->sections[0], "one");
    EXPECT_TRUE(history.IsOpen());
    EXPECT_EQ(history.OpenSection(), 0);
    EXPECT_FALSE(history.Undo(*field));  // the open step is not yet in the history
    history.Begin(*field, 1);            // another edit ends the run
    SetTexture(field->sections[1], "two");
    history.End(*field);
    EXPECT_EQ(history.UndoCount(), 2u);
    EXPECT_EQ(history.UndoPlace()->section, 1);
}

TEST(EditHistory, SignallingNaNsAndNegativeZeroComeBackAsTheyWere) {
    auto field = std::make_unique<Airfield>();
    field->numsections = 1;
    SectionRec& sec = field->sections[0];
    sec.numpoints = 2;
    const uint32_t bits[] = {0x7F800001u, 0xFFC01234u, 0x80000000u, 0x7F800000u, 0x00000001u};
    sec.points[0] = PointRec{std::bit_cast<float>(bits[0]), std::bit_cast<float>(bits[1]),
                             std::bit_cast<float>(bits[2]), std::bit_cast<float>(bits[3]),
                             std::bit_cast<float>(bits[4])};
    const Airfield before = *field;
    EditHistory history;
    history.Begin(*field, 0, 0);
    sec.points[0] = PointRec{};  // 0 and -0 differ: every field changed
    sec.points[1].x = std::bit_cast<float>(0x7FA00000u);
    ASSERT_TRUE(history.End(*field));
    const Airfield after = *field;
    history.Undo(*field);
    EXPECT_EQ(AirfieldDifference(*field, before), "");
    history.Redo(*field);
    EXPECT_EQ(AirfieldDifference(*field, after), "");
}

TEST(EditHistory, ANewEditDropsTheRedoSteps) {
    auto field = Patterned(5, 1);
    EditHistory history;
    for (const char* name : {"a", "b", "c"}) {
        history.Begin(*field, 0);
        SetTexture(field->sections[0], name);
        history.End(*field);
    }
    history.Undo(*field);
    history.Undo(*field);
    EXPECT_EQ(history.RedoCount(), 2u);
    EXPECT_EQ(history.RedoPlace()->section, 0);
    history.Begin(*field, 0);
    SetTexture(field->sections[0], "d");
    history.End(*field);
    EXPECT_EQ(history.RedoCount(), 0u);
    EXPECT_FALSE(history.Redo(*field));
    EXPECT_FALSE(history.RedoPlace());
    history.Undo(*field);
    EXPECT_EQ(field->sections[0].texture, "a");
}

TEST(EditHistory, KnowsWhenTheAirfieldHoldsWhatWasSaved) {
    auto field = Patterned(6, 1);
    EditHistory history;
    auto edit = [&](const char* name) {
        history.Begin(*field, 0);
        SetTexture(field->sections[0], name);
        history.End(*field);
    };
    EXPECT_TRUE(history.AtSaved());  // as loaded
    edit("a");
    EXPECT_FALSE(history.AtSaved());
    history.Undo(*field);
    EXPECT_TRUE(history.AtSaved());  // undone back to what was loaded
    history.Redo(*field);
    edit("b");
    history.MarkSaved();
    EXPECT_TRUE(history.AtSaved());
    history.Undo(*field);
    EXPECT_FALSE(history.AtSaved());
    history.Redo(*field);
    EXPECT_TRUE(history.AtSaved());

    // Undone past the saved state, a new edit makes that state unreachable: the counts of
    // steps match again, the contents do not.
    history.Undo(*field);
    history.Undo(*field);
    edit("c");
    edit("d");
    EXPECT_FALSE(history.AtSaved());
    history.Undo(*field);
    EXPECT_FALSE(history.AtSaved());
    history.Clear();  // a load
    EXPECT_TRUE(history.AtSaved());
    EXPECT_EQ(history.UndoCount(), 0u);

    // A recovered airfield holds changes no file has: neither its first state nor an undo
    // back to it counts as saved, until a save.
    history.MarkChanged();
    EXPECT_FALSE(history.AtSaved());
    edit("e");
    history.Undo(*field);
    EXPECT_FALSE(history.AtSaved());
    history.MarkSaved();
    EXPECT_TRUE(history.AtSaved());
}

// Two steps joined are undone and redone as one, from the state before the first to the state
// after the second, bit for bit; steps that must stay apart are not joined.
TEST(EditHistory, TheLastTwoStepsJoinedAreUndoneAndRedoneAsOne) {
    auto field = Patterned(11, 2);
    EditHistory history;
    // Each move puts the point at a place no earlier move used, so that every move is a step.
    float place = 1;
    const auto move = [&](int s, int p) {
        history.Begin(*field, s, p);
        field->sections[s].points[p].x = place++;
        history.End(*field);
    };
    const auto rename = [&](const std::string& name) {
        history.Begin(*field, 0);
        SetTexture(field->sections[0], name);
        history.End(*field);
    };

    move(0, 1);  // a step before, which stays apart
    const Airfield before = *field;
    move(0, 3);
    rename(field->sections[0].texture + "x");
    move(0, 3);  // the same point again
    move(0, 5);
    const Airfield after = *field;
    EXPECT_TRUE(history.JoinLast());
    EXPECT_TRUE(history.JoinLast());
    EXPECT_TRUE(history.JoinLast());
    EXPECT_EQ(history.UndoCount(), 2u);
    ASSERT_TRUE(history.Undo(*field));
    EXPECT_EQ(AirfieldDifference(*field, before), "");
    ASSERT_TRUE(history.Redo(*field));
    EXPECT_EQ(AirfieldDifference(*field, after), "");

    // A step on another section, after an undo, with a saved state between, alone, or open:
    // not joined.
    struct Refused {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Refused> refused = {
        {"other section", [&] { move(0, 2), move(1, 2); }},
        {"after an undo", [&] { move(0, 2), move(0, 4), history.Undo(*field); }},
        {"saved between", [&] { move(0, 2), history.MarkSaved(), move(0, 4); }},
        {"one step", [&] { history.Clear(), move(0, 2); }},
        {"open", [&] { move(0, 2), move(0, 4), history.Begin(*field, 0); }},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        r.make();
        const std::size_t count = history.UndoCount();
        EXPECT_FALSE(history.JoinLast());
        EXPECT_EQ(history.UndoCount(), count);
        history.End(*field);
    }

    // The state saved after both stays the saved one; two steps that cancel out leave none.
    history.Clear();
    const std::string name = field->sections[0].texture;
    move(0, 2);
    move(0, 2);
    history.MarkSaved();
    EXPECT_TRUE(history.JoinLast());
    EXPECT_TRUE(history.AtSaved());
    history.Undo(*field);
    EXPECT_FALSE(history.AtSaved());
    history.Redo(*field);
    EXPECT_TRUE(history.AtSaved());
    rename(name + "y");
    rename(name);
    EXPECT_TRUE(history.JoinLast());
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_TRUE(history.AtSaved());
}

// The saved state is counted across the steps dropped from the front.
TEST(EditHistory, ASaveAfterMoreThan1000StepsIsKnown) {
    auto field = Patterned(8, 1);
    EditHistory history;
    for (int k = 0; k < 1005; ++k) {
        history.Begin(*field, 0);
        SetTexture(field->sections[0], "name " + std::to_string(k));
        history.End(*field);
    }
    ASSERT_EQ(history.UndoCount(), EditHistory::kMaxSteps);
    EXPECT_FALSE(history.AtSaved());
    history.MarkSaved();
    EXPECT_TRUE(history.AtSaved());
    for (int k = 0; k < 10; ++k)
        ASSERT_TRUE(history.Undo(*field));
    EXPECT_FALSE(history.AtSaved());
    for (int k = 0; k < 10; ++k)
        ASSERT_TRUE(history.Redo(*field));
    EXPECT_TRUE(history.AtSaved());
}

// The largest step there is: every point and element of a full section and a name of 255
// characters that each take three bytes, changed.
void FullStep(Airfield& field, EditHistory& history, int k) {
    SectionRec& sec = field.sections[0];
    history.Begin(field, 0, k);
    sec.numpoints = sec.numelements = kMaxPoints;
    for (int i = 0; i < kMaxPoints; ++i) {
        sec.points[i] = PointRec{float(k), float(i), 1, 2, 3};
        sec.elements[i] = ElementRec{int16_t(k), int16_t(i), 0};
    }
    sec.texture.clear();
    for (int c = 0; c < 255; ++c)
        sec.texture += k % 2 ? "\xE2\x82\xAC" : "\xE2\x80\xA0";  // "€" or "†"
    ASSERT_TRUE(history.End(field));
}

TEST(EditHistory, KeepsTheLast1000StepsUnder64MegabytesAtFullCapacity) {
    auto field = std::make_unique<Airfield>();
    field->numsections = 1;
    EditHistory history;
    const std::size_t heap_before = mallinfo2().uordblks;
    for (int k = 0; k < 1000; ++k)
        FullStep(*field, history, k);
    const std::size_t heap_after = mallinfo2().uordblks;
    EXPECT_EQ(history.UndoCount(), 1000u);
    EXPECT_LT(history.MemoryBytes(), 64u << 20);
    // The history's own account agrees with what the allocator handed out, where the
    // allocator is the C library's (a sanitizer's allocator reports nothing here).
    if (heap_after > heap_before) {
        EXPECT_LT(heap_after - heap_before, 64u << 20);
        EXPECT_GT(history.MemoryBytes(), (heap_after - heap_before) * 9 / 10);
    }
    // One more drops the oldest: the 1000 kept ones all undo, down to the state after step 1.
    auto want = std::make_unique<Airfield>();
    want->numsections = 1;
    EditHistory replay;
    FullStep(*want, replay, 0);
    FullStep(*field, history, 1000);
    EXPECT_EQ(history.UndoCount(), 1000u);
    EXPECT_LT(history.MemoryBytes(), 64u << 20);
    for (int k = 0; k < 1000; ++k)
        ASSERT_TRUE(history.Undo(*field));
    EXPECT_FALSE(history.Undo(*field));
    EXPECT_EQ(AirfieldDifference(*field, *want), "");
    EXPECT_FALSE(history.AtSaved());  // the loaded state is no longer reachable
}

TEST(EditHistory, NamesFarBeyondWhatAFileHoldsDropOlderStepsEarly) {
    auto field = std::make_unique<Airfield>();
    field->numsections = 1;
    EditHistory history;
    for (int k = 0; k < 600; ++k) {
        history.Begin(*field, 0);
        field->sections[0].texture = std::string(100'000, char('a' + k % 26));
        history.End(*field);
    }
    EXPECT_LE(history.MemoryBytes(), EditHistory::kMaxBytes);
    EXPECT_LT(history.UndoCount(), 600u);
    EXPECT_GT(history.UndoCount(), 100u);
    ASSERT_TRUE(history.Undo(*field));
    EXPECT_EQ(field->sections[0].texture, std::string(100'000, char('a' + 598 % 26)));
}

}  // namespace
}  // namespace ostrane
