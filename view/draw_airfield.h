// DrawAirfield: the one routine that shows the airfield, on the surface and in the lists.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/airfield.h"
#include "model/selection.h"
#include "view/controls.h"
#include "view/shading.h"

namespace ostrane {

// The controls of the main window that the plan view writes to and reads from.
class PlanViewControls {
  public:
    virtual ~PlanViewControls() = default;
    virtual SurfaceControl& Surface() = 0;
    virtual GridControl& PointsGrid() = 0;
    virtual GridControl& ElementsGrid() = 0;
    // Each sets the text of a box; setting txt_texture runs its change handler as typing does.
    virtual void SetTextureText(std::string_view text) = 0;
    virtual void SetPointsText(std::string_view text) = 0;
    virtual void SetElementsText(std::string_view text) = 0;
    // "Show Points?" is checked.
    virtual bool ShowPoints() = 0;
    // The elements of a section whose outlines show a problem, or nothing while "Show
    // Problems" is off.
    virtual const std::bitset<kMaxElements>* ProblemElements(int /*section*/) { return nullptr; }
    // The element whose sides are drawn as the selected one (single-section mode), or -1.
    virtual int ChosenElement() { return -1; }
    // The spacing in world units of the grid drawn under the picture; 0 draws none.
    virtual double ShownGridSpacing() { return 0; }
    // What the triangles are filled with under the markers and outlines.
    virtual Shading ShownShading() { return Shading::None; }
    // The ramp the last drawing filled them on, told after every drawing; nothing while no
    // triangle is filled.
    virtual void SetShadingRamp(const std::optional<ColourRamp>& /*ramp*/) {}
};

// What the plan view last wrote to the data rows of the two lists, so that a refill formats and
// writes only the rows whose records changed since: each row's record as it was then, bit for
// bit, and the grid's revision once the refill was done. Any other write to a grid, and any
// change of its row count, changes its revision, and the next refill writes every row again. A
// drag, which changes one or two points a move, then writes their changed cells alone.
class ListMemo {
  public:
    // One grid's rows; each record as the bits of the fields its row shows.
    template <size_t N>
    class Rows {
      public:
        using Record = std::array<uint32_t, N>;
        // Trusts what is remembered while the grid is as the last refill left it.
        void Begin(const GridControl& grid) { trusted_ = written_ && *written_ == grid.Revision(); }
        // The fields of row r whose shown text may differ from this record's, one bit each
        // (bit k for field k; every bit when the grid is not trusted), and remembers the record
        // as written: a group drag, which moves x and y of every point, writes neither u nor v.
        unsigned Stale(int r, const Record& record) {
            Record& kept = records_[static_cast<size_t>(r)];
            unsigned stale = 0;
            for (size_t k = 0; k < N; ++k) {
                if (!trusted_ || kept[k] != record[k]) stale |= 1u << k;
            }
            kept = record;
            return stale;
        }
        void End(const GridControl& grid) { written_ = grid.Revision(); }

      private:
        std::optional<uint64_t> written_;
        bool trusted_ = false;
        std::array<Record, kMaxPoints + 1> records_{};
    };
    static_assert(kMaxElements == kMaxPoints);

    Rows<4> points;    // x, y, u, v
    Rows<3> elements;  // p1, p2, p3
};

// Clears the surface and draws the plan view: the grid, the triangles' fills while a shading is
// shown (of every section before any marker or outline), then each section's markers and
// outlines. secnum -1 draws every section's markers and
// outlines and empties both lists; 0 to 64 draws that section, shows its texture name and
// counts, refills both lists and marks the point of the points grid's current row. With a
// memo, rows that already show their records are not written again; the lists end the same.
// A selection of two or more points marks those points in place of the current row's one.
void DrawAirfield(const Airfield& airfield, const EditorState& state, int secnum,
                  PlanViewControls& controls, ListMemo* memo = nullptr,
                  const PointSelection* selection = nullptr);

}  // namespace ostrane
