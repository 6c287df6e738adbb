// The main window: it owns the airfield and the editor state, hosts the plan view, the two
// lists and every command, and handles their events.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/airfield.h"
#include "model/history.h"
#include "model/recovery_copy.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "view/draw_airfield.h"
#include "view/transform.h"
#include "view/view_zoom.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QTimer;

namespace ostrane {

class CaptionFrame;
class DrawingSurface;
class ListGrid;
class RecentFiles;
class RecoveryKeeper;
class frm_element;
class frm_point;

class frm_main : public QWidget, private PlanViewControls {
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

    // Redraws one section and refills its lists, or all sections for -1.
    void DrawAirfield(int secnum);

    // The steps that undo and redo take back and do again.
    const EditHistory& history() const { return history_; }

    // Loads the named file (its path's bytes) exactly as a choice confirmed in the open dialog
    // does; the dialog then proposes it. True when the file was loaded.
    bool OpenAirfield(const std::string& path);
    // The same after the unsaved-changes question, as "Load Airfield" asks it. The command line
    // and the recent files come in here.
    void OpenAirfieldAsking(const std::string& path);

    // Fills a menu with the recent files, newest first, then "Clear Recent"; choosing a file
    // opens it as OpenAirfieldAsking does, and one that cannot be loaded leaves the list.
    void FillRecentMenu(QMenu* menu);
    RecentFiles& recent() { return *recent_; }
    // Offers, one by one, the recovery copies of editors that ended before their changes were
    // saved, until one is recovered. Called once at start, before a file of the command line.
    void OfferRecovery();
    RecoveryKeeper& recovery() { return *recovery_; }

  protected:
    void showEvent(QShowEvent* event) override;
    // Closing while the airfield holds unsaved changes asks whether to save them first.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The texture field's own events for undo (TextureFieldEvent) and the text boxes' drops
    // (BoxDropEvent).
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    void ConnectHandlers();
    void CreateShortcuts();
    void Form_Load();

    // Load and save. The save tells whether it wrote the file.
    void cmd_Load_Click();
    bool cmd_Save_Click();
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
    void flx_points_Click();
    void flx_elements_Click();
    void EnableEditing();

    // Editing.
    void pic_airfield_MouseDown(float x, float y);
    void pic_airfield_MouseMove(float x, float y);
    void pic_airfield_MouseUp();
    void EndDrag();
    void cmd_point_add_Click();
    void cmd_point_delete_Click();
    void cmd_elem_add_Click();
    void cmd_elem_delete_Click();
    void flx_points_DblClick();
    void flx_elements_DblClick();
    void txt_texture_Change(const QString& text);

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

    // The desktop around the window: the readout, the scroll area, dropped files, the wheel
    // and the keys.
    void SetUpDesktop();
    void WrapInScrollArea();
    void pic_airfield_MouseWheel(int angle, float x, float y);
    void ShowReadout();
    void PutReadout();
    // A text box leaves whatever carries files or links to the window. True when taken.
    bool BoxDropEvent(QEvent* event);

    SectionRec& CurrentSection() { return airfield.sections[state.currsec]; }

    // What the plan view writes to and reads from.
    SurfaceControl& Surface() override;
    GridControl& PointsGrid() override;
    GridControl& ElementsGrid() override;
    void SetTextureText(std::string_view text) override;
    void SetPointsText(std::string_view text) override;
    void SetElementsText(std::string_view text) override;
    bool ShowPoints() override;

    std::unique_ptr<CommonDialog> cmdiag_;
    std::unique_ptr<MessageBox> msgbox_;
    frm_point* point_dialog_ = nullptr;
    frm_element* element_dialog_ = nullptr;
    bool centred_ = false;
    ListMemo lists_memo_;  // what the plan view last wrote to the lists' rows
    EditHistory history_;
    bool typing_ = false;  // a run of typing in the texture field is the open step
    QAction* act_undo_ = nullptr;
    QAction* act_redo_ = nullptr;
    std::optional<SurfacePoint> cursor_;  // over the plan view, in surface pixels
    WheelNotches wheel_;
    QString readout_;  // the readout's newest text, shown at the latest a frame later
    QTimer* readout_frame_ = nullptr;
    QElapsedTimer readout_shown_;
    RecentFiles* recent_ = nullptr;
    // The file the airfield was last loaded from or saved to, or recovered for; empty for none.
    std::string airfield_file_;
    // Last, so that it goes first: its end may still take a copy of the airfield.
    std::unique_ptr<RecoveryKeeper> recovery_;
};

}  // namespace ostrane
