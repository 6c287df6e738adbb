// The main window: it owns the airfield and the editor state, hosts the plan view, the two
// lists and every command, with the menu bar above them, and handles their events.
#pragma once

#include <QMainWindow>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/airfield.h"
#include "model/history.h"
#include "model/mesh_problems.h"
#include "model/recovery_copy.h"
#include "model/selection.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "ui/commands.h"
#include "ui/one_modal.h"
#include "view/draw_airfield.h"
#include "view/plan_view_size.h"
#include "view/transform.h"
#include "view/view_zoom.h"

class QAction;
class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QTimer;

namespace ostrane {

class AirfieldDrop;
class CaptionFrame;
class CursorReadout;
class DrawingSurface;
class ListGrid;
class ProblemList;
class ProblemsWindow;
class RecentFiles;
class RecoveryKeeper;
class frm_element;
class frm_point;
class frm_transform;

class frm_main : public QMainWindow, private PlanViewControls {
    Q_OBJECT
  public:
    // The file dialog and the message box may be replaced, as tests do; by default they are
    // Qt's own.
    explicit frm_main(std::unique_ptr<CommonDialog> dialog = nullptr,
                      std::unique_ptr<MessageBox> msgbox = nullptr);
    ~frm_main() override;

    // The airfield (numsections and sections) and the view and drag state.
    Airfield airfield;
    EditorState state;

    // Controls, each with its name as objectName.
    QPushButton* cmd_Load;
    QPushButton* cmd_Save;
    CaptionFrame* fra_sections;
    QLabel* Label5;
    QLineEdit* txt_sections;
    QLabel* Label10;
    QLineEdit* txt_currsec;
    QScrollBar* hscr_currsec;
    QLabel* Label6;
    QLineEdit* txt_texture;
    QLabel* Label1;
    QLabel* Label3;
    QLineEdit* txt_points;
    QPushButton* cmd_point_add;
    QPushButton* cmd_point_delete;
    ListGrid* flx_points;
    QLabel* Label7;
    QCheckBox* chk_reorder;
    QLabel* Label2;
    QLabel* Label4;
    QLineEdit* txt_elements;
    QPushButton* cmd_elem_add;
    QPushButton* cmd_elem_delete;
    ListGrid* flx_elements;
    QLabel* Label8;
    CaptionFrame* fra_view;
    QPushButton* cmd_zoomin;
    QPushButton* cmd_zoomout;
    QPushButton* cmd_u;
    QPushButton* cmd_l;
    QPushButton* cmd_c;
    QPushButton* cmd_r;
    QPushButton* cmd_d;
    QCheckBox* chk_textures;
    QCheckBox* chk_allsec;
    QCheckBox* chk_points;
    QCheckBox* chk_seldbl;
    QLabel* Label9;
    DrawingSurface* pic_airfield;
    // The cursor readout right of the view frame: world position under the cursor and zoom.
    QLabel* Label_readout;
    // Around the fixed layout, so that a window smaller than its design scrolls.
    QScrollArea* scr_form;

    CommonDialog& cmdiag() { return *cmdiag_; }
    frm_point& PointDialog();
    frm_element& ElementDialog();
    frm_transform& TransformDialog();

    // Redraws one section and refills its lists, or all sections for -1.
    void DrawAirfield(int secnum);

    // The steps that undo and redo take back and do again.
    const EditHistory& history() const { return history_; }

    // Loads the named file (its path's bytes) exactly as a choice confirmed in the open dialog
    // does; the dialogs then propose it. The command line comes in here. True when the file was
    // loaded.
    bool OpenAirfield(const std::string& path);
    // The same after the unsaved-changes question, as "Load Airfield" asks it. The command line
    // and the recent files come in here.
    void OpenAirfieldAsking(const std::string& path);
    // The file last loaded or saved, which the dialogs propose; empty before the first. A file
    // that was refused or could not be written is never it.
    std::string AirfieldFile() const { return file_.value_or(std::string()); }

    // The selected points of the current section: a selection of many, or else the points
    // grid's current row's point.
    PointSelection Selected() const;

    // The clock the arrow keys' runs are timed by; tests give one of their own.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    // The commands of the menus, the buttons and the keys.
    const MainCommands& commands() const { return *commands_; }

    // Fills a menu with the recent files, newest first, then "Clear Recent"; choosing a file
    // opens it as OpenAirfieldAsking does, and one that cannot be loaded leaves the list.
    void FillRecentMenu(QMenu* menu);
    RecentFiles& recent() { return *recent_; }
    // Offers, one by one, the recovery copies of editors that ended before their changes were
    // saved, until one is recovered. Called once at start, before a file of the command line.
    void OfferRecovery();
    RecoveryKeeper& recovery() { return *recovery_; }

    // The mesh's findings as they stand now, and the window that lists them (made when first
    // shown; nullptr before).
    const std::vector<Problem>& Problems();
    void ShowProblemsWindow();
    ProblemsWindow* problemsWindow() const { return problems_window_; }

  protected:
    void showEvent(QShowEvent* event) override;
    // Closing while the airfield holds unsaved changes asks whether to save them first.
    void closeEvent(QCloseEvent* event) override;
    // "+" and "-" zoom wherever the focus is but in a text box.
    void keyPressEvent(QKeyEvent* event) override;
    // The texture field's own events for undo (TextureFieldEvent), and the section selector's
    // keys (SectionBarKey).
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    void WrapInScrollArea();
    void CreateMenus();
    void ConnectHandlers();
    void CreateShortcuts();
    void Form_Load();

    // Load and save: "Save Airfield" and Save As show the save dialog, Save writes to the
    // airfield's file without one. Each save tells whether it wrote the file.
    void cmd_Load_Click();
    void cmd_Save_Click() { SaveAs(); }
    void act_save_Click() { SaveInPlace(); }
    bool SaveAs();
    bool SaveInPlace();
    bool WriteAirfield(const std::string& path);
    void ShowEmptyAirfield();
    void ShowLoadedAirfield();
    // A file was loaded from or saved to: it is the airfield's file and the newest recent one.
    void FileLoaded(const std::string& path);
    void FileSaved(const std::string& path);
    // The recent files and the recovery copy, set up with the window.
    void SetUpPersistence();
    void OpenRecent(const std::string& path);
    // The airfield changed: a recovery copy follows.
    void KeepRecovery();
    std::optional<RecoveryCopy> RecoverySource() const;
    // Asks whether to save unsaved changes before they are lost; true when the caller may go on.
    bool SaveBeforeLosing(const std::string& question);
    // The caption names the airfield's file, with "*" while the airfield holds changes that
    // are not saved.
    void ShowFile(const std::string& path);
    void ShowModified();
    void ShowChanging();
    static constexpr const char* kBeforeLoading =
        "Save the changes to the airfield before loading another?";

    // View navigation.
    void RedrawCurrentView();
    void cmd_zoomin_Click();
    void cmd_zoomout_Click();
    void cmd_l_Click();
    void cmd_r_Click();
    void cmd_u_Click();
    void cmd_d_Click();
    void cmd_c_Click();
    void chk_allsec_Click();
    void chk_points_Click();
    void hscr_currsec_Change(int value);
    void act_section_previous_Click();
    void act_section_next_Click();
    void ShowSectionCommands();
    // The section selector's keys, once Tab has reached it. True when the event is taken.
    bool SectionBarKey(QEvent* event);
    void flx_points_Click();
    void flx_elements_Click();
    void EnableEditing();
    // Zoom to fit the current view's points, or the selection's.
    void act_zoom_fit_Click();
    void act_zoom_selection_Click();
    void FitView(const std::optional<WorldBox>& box);
    // The points the selection commands act on: the current element's triangle when the
    // elements list was chosen last, otherwise the current point.
    PointSelection SelectedPoints();

    // "Large Plan View" (frm_main_large_view.cpp): the window resizable, the plan view the
    // largest square its form holds; turned off, both at their design sizes again.
    void act_large_view_Click(bool on);
    void FitPlanView();
    QSize DesignPlace() const;

    // The mesh's problems: checked again after changes, listed, gone to one by one.
    void ScheduleProblemCheck();
    void CheckProblems(bool redraw);
    void act_show_problems_Click();
    void act_problem_next_Click();
    void act_problem_previous_Click();
    void GoToProblem(int index);

    // Heights and slopes (frm_main_shading.cpp): the two exclusive view options, and what the
    // readout shows of them.
    void ConnectShading();
    void act_show_shading_Toggled(bool checked);
    std::optional<float> ShadedHeightUnder(const std::optional<WorldPoint>& cursor);
    std::string ShadingRampText();

    // Editing. shift: 1 Shift, 2 Ctrl, 4 Alt, as the surface passes them.
    void pic_airfield_MouseDown(float x, float y, int16_t shift);
    void pic_airfield_MouseMove(float x, float y, int16_t shift);
    void pic_airfield_MouseUp(float x, float y, int16_t shift);
    void EndDrag();

    // The selection of many points (frm_main_selection.cpp).
    void SetSelection(const PointSelection& selection);
    void ForgetSelection();
    void FitSelection();
    void act_select_all_Click();
    void act_select_none_Click();
    void act_weld_Click();
    void act_select_partners_Click();
    void act_transform_Click();
    // Copy, cut and paste (frm_main_clipboard.cpp). True when the points were copied.
    bool CopySelected();
    void act_copy_Click();
    void act_cut_Click();
    void act_paste_Click();
    void CancelDrag();
    void flx_points_RangeClick();
    void flx_points_ToggleClick(int row);
    void BandMove(float x, float y);
    void BandEnd(float x, float y, int16_t shift);
    // The arrow keys on the plan view move the selection. True when the event is taken.
    bool PlanViewKey(QEvent* event);
    void ShowSelectionRows();
    // Where snapping puts the dragged point the cursor (surface x, y) places at `at`; Ctrl
    // turns snapping on when both kinds are off, and off when either is on.
    // The point it snaps onto is kept in snap_target_ for its ring.
    WorldXY Snapped(WorldXY at, float x, float y, bool ctrl);
    void DrawSnapRing();
    void cmd_point_add_Click();
    void cmd_point_delete_Click();
    void cmd_elem_add_Click();
    void cmd_elem_delete_Click();
    void flx_points_DblClick();
    void flx_elements_DblClick();
    bool Ask(const std::string& question);
    void txt_texture_Change(const QString& text);

    // Help.
    void act_shortcuts_Click();
    void act_about_Click();

    // Undo and redo, and how each edit becomes one step of the history.
    void UndoEdit();
    void RedoEdit();
    void ShowStep(const StepPlace& place, bool (EditHistory::*apply)(Airfield&));
    void BeginEdit(int point);
    void EndEdit();
    void EndOpenEdits();
    bool Edit(int point, const std::function<bool(SectionRec&)>& change);
    // Leaving the texture field ends a run of typing, and the window's undo and redo keys are
    // the window's there too. True when the event is taken.
    bool TextureFieldEvent(QEvent* event);

    // The wheel over the plan view zooms about the cursor; the readout follows the cursor.
    void pic_airfield_MouseWheel(int angle, float x, float y);
    void pic_airfield_MouseOver(float x, float y);
    void pic_airfield_MouseLeave();
    void ShowReadout();

    SectionRec& CurrentSection() { return airfield.sections[state.currsec]; }

    // What the plan view writes to and reads from.
    SurfaceControl& Surface() override;
    GridControl& PointsGrid() override;
    GridControl& ElementsGrid() override;
    void SetTextureText(std::string_view text) override;
    void SetPointsText(std::string_view text) override;
    void SetElementsText(std::string_view text) override;
    bool ShowPoints() override;
    const std::bitset<kMaxElements>* ProblemElements(int section) override;
    int ChosenElement() override;
    double ShownGridSpacing() override;
    Shading ShownShading() override;
    void SetShadingRamp(const std::optional<ColourRamp>& ramp) override;

    MainCommands* commands_ = nullptr;
    QDialog* shortcuts_window_ = nullptr;
    // The file the airfield was last loaded from or saved to, as its path's bytes; Save
    // writes to it unless the last load was refused.
    std::optional<std::string> file_;
    bool load_refused_ = false;
    std::unique_ptr<CommonDialog> cmdiag_;
    std::unique_ptr<MessageBox> msgbox_;
    frm_point* point_dialog_ = nullptr;
    frm_element* element_dialog_ = nullptr;
    frm_transform* transform_dialog_ = nullptr;
    // Every dialog and message box the window opens is shown through it.
    OneModal modal_;
    // Counts loads and edits: a dialog's answer is taken only while the airfield stands as it
    // was when the dialog opened, and the same section is on show.
    uint64_t airfield_version_ = 0;
    bool centred_ = false;
    ListMemo lists_memo_;  // what the plan view last wrote to the lists' rows
    EditHistory history_;
    bool typing_ = false;  // a run of typing in the texture field is the open step
    Clock clock_ = [] { return std::chrono::steady_clock::now(); };
    // The last press of an arrow that moved points on the plan view, and the airfield's version
    // it left.
    struct Nudge {
        int key;
        bool shift;
        int section;
        PointSelection moved;
        std::chrono::steady_clock::time_point at;
        uint64_t version;
    };
    std::optional<Nudge> last_nudge_;
    QAction* act_undo_ = nullptr;
    QAction* act_redo_ = nullptr;
    std::unique_ptr<ProblemList> problems_;
    ProblemsWindow* problems_window_ = nullptr;
    QTimer* problems_timer_ = nullptr;
    int problem_at_ = -1;  // the finding last gone to
    bool problems_stale_ = true;
    double grade_limit_ = kDefaultGradeLimit;
    bool element_chosen_ = false;             // the elements list was chosen after the points list
    std::optional<SurfacePoint> cursor_;      // over the plan view, in surface pixels
    std::optional<ColourRamp> shading_ramp_;  // what the plan view's fills were last drawn on
    WheelNotches wheel_;
    CursorReadout* readout_ = nullptr;
    AirfieldDrop* drop_ = nullptr;
    RecentFiles* recent_ = nullptr;
    // Two or more selected points; empty when the selection is the points grid's current row
    // alone, as it is without a selection of many.
    PointSelection selection_;
    // A drag under way: the section as it was at the press, to put back on Esc and to move a
    // group from, the press in world units, and whether the selection moves with it.
    struct DragStart {
        SectionRec before;
        float press_x = 0, press_y = 0;
        float at_x = 0, at_y = 0;  // where the cursor placed the pressed point last
        bool group = false;
    };
    std::optional<DragStart> drag_start_;
    // A rubber band under way, in surface pixels: the press and the cursor.
    struct Band {
        float x0, y0, x1, y1;
        bool moved = false;
    };
    std::optional<Band> band_;
    std::optional<int> snap_target_;  // the point a drag is snapped onto, ringed meanwhile
    // The design sizes: the window's, its form's and the plan view's place in the form.
    QSize window_design_;
    QSize form_design_;
    QRect pic_design_;
    CentreKeeper centre_keeper_;  // the world at the plan view's centre through its resizes
    // Last, so that it goes first: its end may still take a copy of the airfield.
    std::unique_ptr<RecoveryKeeper> recovery_;
};

// The window as the editor opens it for a user: "Show Problems" on, and "Large Plan View" as
// the user last left it. A window made without it, as tests make it, starts with every view
// option off and draws as the plain editor does.
void StartAsTheUserDoes(frm_main& window);

}  // namespace ostrane
