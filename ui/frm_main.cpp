#include "ui/frm_main.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "model/airfield_file.h"
#include "model/edits.h"
#include "model/file3dz.h"
#include "model/numbers.h"
#include "model/problem_list.h"
#include "platform/drawing_surface.h"
#include "platform/file_dialog.h"
#include "platform/list_grid.h"
#include "platform/message_box.h"
#include "ui/accessible_names.h"
#include "ui/airfield_drop.h"
#include "ui/caption_frame.h"
#include "ui/cursor_readout.h"
#include "ui/first_place.h"
#include "ui/form_layout.h"
#include "ui/frm_element.h"
#include "ui/frm_point.h"
#include "ui/help_windows.h"
#include "ui/problems_window.h"
#include "ui/recent_files.h"
#include "ui/recovery.h"
#include "ui/settings.h"
#include "ui/wrapping_check_box.h"
#include "view/transform.h"
#include "view/view_steps.h"

namespace ostrane {

namespace {

constexpr const char* kFilter = "Airfield 3DZ|*.3dz";

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Sets a box's text only when it differs, as a text box raises its change event only then.
void SetBoxText(QLineEdit* box, const QString& text) {
    if (box->text() != text) box->setText(text);
}

}  // namespace

frm_main::frm_main(std::unique_ptr<CommonDialog> dialog, std::unique_ptr<MessageBox> msgbox)
    : cmdiag_(dialog ? std::move(dialog) : std::make_unique<CommonDialog>(this)),
      msgbox_(msgbox ? std::move(msgbox) : std::make_unique<MessageBox>(this)),
      problems_(std::make_unique<ProblemList>()) {
    CreateControls();
    Form_Load();
    commands_ = new MainCommands(this);
    CreateShortcuts();
    WrapInScrollArea();
    CreateMenus();
    drop_ = new AirfieldDrop(this);
    SetUpPersistence();
    ConnectHandlers();
    EnableEditing();
    ShowReadout();
    NameForScreenReaders(*this);
}

frm_main::~frm_main() = default;

void frm_main::CreateControls() {
    setObjectName(QStringLiteral("frm_main"));
    setWindowTitle(QStringLiteral("Ostrane"));
    setFont(FormFont());
    resize(Px(14790), Px(11625));
    const QFont bold = FormFont(true);

    cmd_Load = Place<QPushButton>(this, "cmd_Load", TwipRect(120, 120, 2415, 375),
                                  QStringLiteral("&Load Airfield"));
    cmd_Save = Place<QPushButton>(this, "cmd_Save", TwipRect(2760, 120, 2415, 375),
                                  QStringLiteral("&Save Airfield"));

    fra_sections = Place<CaptionFrame>(this, "fra_sections", TwipRect(120, 600, 3855, 1095),
                                       QStringLiteral("SECTIONS:"));
    fra_sections->SetBoldCaption(true);
    Label5 = Place<QLabel>(fra_sections, "Label5", TwipRect(120, 240, 1095, 255),
                           QStringLiteral("Number:"));
    txt_sections = Place<QLineEdit>(fra_sections, "txt_sections", TwipRect(840, 240, 855, 285));
    Label10 = Place<QLabel>(fra_sections, "Label10", TwipRect(120, 720, 1335, 255),
                            QStringLiteral("Current Section:"));
    txt_currsec = Place<QLineEdit>(fra_sections, "txt_currsec", TwipRect(1320, 705, 855, 285),
                                   QStringLiteral("1"));
    hscr_currsec = Place<QScrollBar>(fra_sections, "hscr_currsec", TwipRect(2280, 720, 1455, 255),
                                     Qt::Horizontal);
    hscr_currsec->setRange(1, 10);
    hscr_currsec->setValue(1);
    hscr_currsec->setSingleStep(1);
    hscr_currsec->setPageStep(1);
    hscr_currsec->setFocusPolicy(Qt::TabFocus);  // a click leaves the focus where it is

    Label6 = Place<QLabel>(this, "Label6", TwipRect(120, 2160, 1575, 255),
                           QStringLiteral("TEXTURE NAME:"));
    Label6->setFont(bold);
    txt_texture = Place<QLineEdit>(this, "txt_texture", TwipRect(1920, 2040, 3255, 375));
    Label1 =
        Place<QLabel>(this, "Label1", TwipRect(120, 2520, 1095, 255), QStringLiteral("POINTS:"));
    Label1->setFont(bold);
    Label3 = Place<QLabel>(this, "Label3", TwipRect(240, 2820, 1335, 255),
                           QStringLiteral("Number of Points:"));
    txt_points = Place<QLineEdit>(this, "txt_points", TwipRect(1920, 2760, 735, 375));
    cmd_point_add = Place<QPushButton>(this, "cmd_point_add", TwipRect(2760, 2760, 1095, 375),
                                       QStringLiteral("Add Point"));
    cmd_point_delete = Place<QPushButton>(this, "cmd_point_delete", TwipRect(4080, 2760, 1095, 375),
                                          QStringLiteral("Delete Point"));
    flx_points = Place<ListGrid>(this, "flx_points", TwipRect(120, 3240, 5055, 3255), 2, 5);
    Label7 = Place<QLabel>(this, "Label7", TwipRect(120, 6600, 2775, 255),
                           QStringLiteral("Double click to enter values manually"));
    chk_reorder = Place<QCheckBox>(this, "chk_reorder", TwipRect(3000, 6600, 2175, 255),
                                   QStringLiteral("Automatically Reorder?"));
    chk_reorder->setChecked(true);

    Label2 =
        Place<QLabel>(this, "Label2", TwipRect(120, 6960, 1335, 255), QStringLiteral("ELEMENTS:"));
    Label2->setFont(bold);
    Label4 = Place<QLabel>(this, "Label4", TwipRect(240, 7260, 1575, 255),
                           QStringLiteral("Number of Elements:"));
    txt_elements = Place<QLineEdit>(this, "txt_elements", TwipRect(1920, 7200, 735, 375));
    cmd_elem_add = Place<QPushButton>(this, "cmd_elem_add", TwipRect(2760, 7200, 1095, 375),
                                      QStringLiteral("Add Element"));
    cmd_elem_delete = Place<QPushButton>(this, "cmd_elem_delete", TwipRect(4080, 7200, 1095, 375),
                                         QStringLiteral("Del Element"));
    flx_elements = Place<ListGrid>(this, "flx_elements", TwipRect(120, 7680, 5055, 3495), 2, 4);
    Label8 = Place<QLabel>(this, "Label8", TwipRect(120, 11280, 5055, 255),
                           QStringLiteral("Double click to enter values manually"));
    Label8->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    fra_view = Place<CaptionFrame>(this, "fra_view", TwipRect(5280, 120, 3855, 1455));
    cmd_zoomin = Place<QPushButton>(fra_view, "cmd_zoomin", TwipRect(120, 240, 855, 495),
                                    QStringLiteral("Zoom +"));
    cmd_zoomout = Place<QPushButton>(fra_view, "cmd_zoomout", TwipRect(120, 840, 855, 495),
                                     QStringLiteral("Zoom -"));
    // The pan buttons form a cross around "C".
    cmd_u =
        Place<QPushButton>(fra_view, "cmd_u", TwipRect(1440, 240, 375, 375), QStringLiteral("U"));
    cmd_l =
        Place<QPushButton>(fra_view, "cmd_l", TwipRect(1080, 600, 375, 375), QStringLiteral("L"));
    cmd_c =
        Place<QPushButton>(fra_view, "cmd_c", TwipRect(1440, 600, 375, 375), QStringLiteral("C"));
    cmd_r =
        Place<QPushButton>(fra_view, "cmd_r", TwipRect(1800, 600, 375, 375), QStringLiteral("R"));
    cmd_d =
        Place<QPushButton>(fra_view, "cmd_d", TwipRect(1440, 960, 375, 375), QStringLiteral("D"));
    chk_textures = Place<QCheckBox>(fra_view, "chk_textures", TwipRect(2400, 240, 1335, 255),
                                    QStringLiteral("Textures?"));
    chk_textures->setEnabled(false);
    chk_textures->setToolTip(QStringLiteral("Display textures?"));
    chk_allsec = Place<QCheckBox>(fra_view, "chk_allsec", TwipRect(2400, 480, 1215, 255),
                                  QStringLiteral("Show All?"));
    chk_allsec->setToolTip(QStringLiteral("Show all sections at once? (disables editing)"));
    chk_points = Place<QCheckBox>(fra_view, "chk_points", TwipRect(2400, 720, 1335, 255),
                                  QStringLiteral("Show Points?"));
    chk_points->setChecked(true);
    chk_points->setToolTip(QStringLiteral("Display the points on the screen"));
    chk_seldbl = Place<WrappingCheckBox>(fra_view, "chk_seldbl", TwipRect(2400, 960, 1335, 375),
                                         QStringLiteral("Select Both Points"));
    chk_seldbl->setChecked(true);
    chk_seldbl->setToolTip(QStringLiteral(
        "At each vertex, there are 2 points.  Check this to select and move both together"));

    Label9 = Place<QLabel>(this, "Label9", TwipRect(5280, 1680, 3495, 255),
                           QStringLiteral("NOTE: Textures are not currently implemented"));
    pic_airfield = Place<DrawingSurface>(this, "pic_airfield", TwipRect(5280, 2040, 9375, 9375));
    readout_ = new CursorReadout(this);
    Label_readout = readout_->label();

    for (QLineEdit* box : {txt_sections, txt_currsec, txt_points, txt_elements}) {
        box->setReadOnly(true);
    }
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label != Label8) label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

void frm_main::Form_Load() {
    flx_points->SetColWidth(0, 450);
    flx_points->SetColWidth(1, 1100);
    flx_points->SetColWidth(2, 1100);
    flx_points->SetTextMatrix(0, 1, "X");
    flx_points->SetTextMatrix(0, 2, "Y");
    flx_points->SetTextMatrix(0, 3, "X_Map");
    flx_points->SetTextMatrix(0, 4, "Y_Map");
    flx_elements->SetColWidth(0, 450);
    flx_elements->SetTextMatrix(0, 1, "Point 1");
    flx_elements->SetTextMatrix(0, 2, "Point 2");
    flx_elements->SetTextMatrix(0, 3, "Point 3");
    SetDrag(state, DragPoints{});
}

// The controls keep their design places inside a form of the design size, which the scroll
// area shows at the window's top left, without a frame: at the design size the window looks as
// it would without it, and a smaller window scrolls instead of cutting its contents off.
void frm_main::WrapInScrollArea() {
    const QList<QWidget*> controls = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("form"));
    form->setFixedSize(size());
    form_design_ = size();
    pic_design_ = pic_airfield->geometry();
    // Moved within the same window, the controls keep their places and their tab order.
    for (QWidget* w : controls) {
        if (!w->isWindow()) w->setParent(form);
    }
    scr_form = new QScrollArea(this);
    scr_form->setObjectName(QStringLiteral("scr_form"));
    scr_form->setFrameShape(QFrame::NoFrame);
    scr_form->setFocusPolicy(Qt::NoFocus);
    scr_form->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scr_form->setWidget(form);
    setCentralWidget(scr_form);
}

// The menu bar above the form: the window grows by its height, and the form keeps its size.
void frm_main::CreateMenus() {
    menuBar()->setObjectName(QStringLiteral("mnu_bar"));
    commands_->FillMenuBar(menuBar());
    resize(width(), height() + menuBar()->sizeHint().height());
    window_design_ = size();
}

// Every control event and command reaches its handler here.
void frm_main::ConnectHandlers() {
    // The recent files, listed afresh each time their menu opens: another editor may have
    // changed the list meanwhile.
    connect(recent_, &RecentFiles::Chosen, this, &frm_main::OpenRecent);
    if (auto* menu = menuBar()->findChild<QMenu*>(QStringLiteral("mnu_file_recent"))) {
        FillRecentMenu(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillRecentMenu(menu); });
    }
    // The buttons and boxes that are commands of the menus trigger them.
    const MainCommands& c = *commands_;
    c.Bind(cmd_Load, Command::Open);
    c.Bind(cmd_Save, Command::SaveAs);
    c.Bind(cmd_zoomin, Command::ZoomIn);
    c.Bind(cmd_zoomout, Command::ZoomOut);
    c.Bind(cmd_u, Command::PanUp);
    c.Bind(cmd_l, Command::PanLeft);
    c.Bind(cmd_r, Command::PanRight);
    c.Bind(cmd_d, Command::PanDown);
    c.Bind(cmd_c, Command::Centre);
    c.Bind(chk_allsec, Command::ShowAll);
    c.Bind(chk_points, Command::ShowPoints);
    const std::pair<Command, void (frm_main::*)()> handlers[] = {
        {Command::Open, &frm_main::cmd_Load_Click},
        {Command::Save, &frm_main::act_save_Click},
        {Command::SaveAs, &frm_main::cmd_Save_Click},
        {Command::Undo, &frm_main::UndoEdit},
        {Command::Redo, &frm_main::RedoEdit},
        {Command::ZoomIn, &frm_main::cmd_zoomin_Click},
        {Command::ZoomOut, &frm_main::cmd_zoomout_Click},
        {Command::PreviousSection, &frm_main::act_section_previous_Click},
        {Command::NextSection, &frm_main::act_section_next_Click},
        {Command::PanUp, &frm_main::cmd_u_Click},
        {Command::PanLeft, &frm_main::cmd_l_Click},
        {Command::PanRight, &frm_main::cmd_r_Click},
        {Command::PanDown, &frm_main::cmd_d_Click},
        {Command::Centre, &frm_main::cmd_c_Click},
        {Command::KeyboardShortcuts, &frm_main::act_shortcuts_Click},
        {Command::About, &frm_main::act_about_Click},
        {Command::ZoomToFit, &frm_main::act_zoom_fit_Click},
        {Command::ZoomToSelection, &frm_main::act_zoom_selection_Click},
        {Command::NextProblem, &frm_main::act_problem_next_Click},
        {Command::PreviousProblem, &frm_main::act_problem_previous_Click},
        {Command::SelectAll, &frm_main::act_select_all_Click},
        {Command::ClearSelection, &frm_main::act_select_none_Click},
        {Command::WeldPoints, &frm_main::act_weld_Click},
        {Command::SelectPartners, &frm_main::act_select_partners_Click},
        {Command::TransformSelection, &frm_main::act_transform_Click},
        {Command::Copy, &frm_main::act_copy_Click},
        {Command::Cut, &frm_main::act_cut_Click},
        {Command::Paste, &frm_main::act_paste_Click},
    };
    for (const auto& [command, handler] : handlers)
        connect(c[command], &QAction::triggered, this, handler);
    connect(c[Command::Quit], &QAction::triggered, this, &QWidget::close);
    // A check box's click handler runs for every change of its value, as with a click, from
    // the box or from the menu.
    connect(c[Command::ShowAll], &QAction::toggled, this, &frm_main::chk_allsec_Click);
    connect(c[Command::ShowPoints], &QAction::toggled, this, &frm_main::chk_points_Click);
    connect(c[Command::ShowProblems], &QAction::toggled, this, &frm_main::act_show_problems_Click);
    connect(c[Command::ShowGrid], &QAction::toggled, this, &frm_main::RedrawCurrentView);
    connect(c[Command::LargePlanView], &QAction::toggled, this, &frm_main::act_large_view_Click);
    connect(c[Command::LargePlanView], &QAction::triggered, this, &RememberLargePlanView);
    ConnectShading();
    connect(hscr_currsec, &QScrollBar::valueChanged, this, &frm_main::hscr_currsec_Change);
    connect(hscr_currsec, &QScrollBar::valueChanged, this, &frm_main::ShowSectionCommands);
    connect(hscr_currsec, &QScrollBar::rangeChanged, this, &frm_main::ShowSectionCommands);
    connect(flx_points, &ListGrid::Click, this, &frm_main::flx_points_Click);
    connect(flx_elements, &ListGrid::Click, this, &frm_main::flx_elements_Click);
    connect(flx_points, &ListGrid::DblClick, this, &frm_main::flx_points_DblClick);
    connect(flx_points, &ListGrid::RangeClick, this, &frm_main::flx_points_RangeClick);
    connect(flx_points, &ListGrid::ToggleClick, this, &frm_main::flx_points_ToggleClick);
    connect(flx_elements, &ListGrid::DblClick, this, &frm_main::flx_elements_DblClick);
    connect(txt_texture, &QLineEdit::textChanged, this, &frm_main::txt_texture_Change);
    connect(cmd_point_add, &QPushButton::clicked, this, &frm_main::cmd_point_add_Click);
    connect(cmd_point_delete, &QPushButton::clicked, this, &frm_main::cmd_point_delete_Click);
    connect(cmd_elem_add, &QPushButton::clicked, this, &frm_main::cmd_elem_add_Click);
    connect(cmd_elem_delete, &QPushButton::clicked, this, &frm_main::cmd_elem_delete_Click);
    // Every mouse button acts alike, with or without the shift keys.
    // Shift and Ctrl matter only to a rubber band and to a drag's axis.
    connect(
        pic_airfield, &DrawingSurface::MouseDown, this,
        [this](int16_t, int16_t shift, float x, float y) { pic_airfield_MouseDown(x, y, shift); });
    connect(
        pic_airfield, &DrawingSurface::MouseMove, this,
        [this](int16_t, int16_t shift, float x, float y) { pic_airfield_MouseMove(x, y, shift); });
    connect(
        pic_airfield, &DrawingSurface::MouseUp, this,
        [this](int16_t, int16_t shift, float x, float y) { pic_airfield_MouseUp(x, y, shift); });
    connect(pic_airfield, &DrawingSurface::MouseMove, this,
            [this](int16_t, int16_t, float x, float y) { pic_airfield_MouseOver(x, y); });
    connect(pic_airfield, &DrawingSurface::MouseLeave, this, &frm_main::pic_airfield_MouseLeave);
    connect(pic_airfield, &DrawingSurface::MouseWheel, this,
            [this](int16_t, int angle, float x, float y) { pic_airfield_MouseWheel(angle, x, y); });
    // The keys of the grids open and delete their records as a double click and the delete
    // buttons do.
    connect(flx_points, &ListGrid::OpenKey, this, &frm_main::flx_points_DblClick);
    connect(flx_elements, &ListGrid::OpenKey, this, &frm_main::flx_elements_DblClick);
    connect(flx_points, &ListGrid::DeleteKey, this, &frm_main::cmd_point_delete_Click);
    connect(flx_elements, &ListGrid::DeleteKey, this, &frm_main::cmd_elem_delete_Click);
    connect(drop_, &AirfieldDrop::Dropped, this, [this](const std::string& path) {
        if (SaveBeforeLosing(kBeforeLoading)) OpenAirfield(path);
    });
    // Leaving the texture field ends a run of typing; its undo keys are the window's.
    txt_texture->installEventFilter(this);
    hscr_currsec->installEventFilter(this);
    // The plan view takes the focus on a click, so that the arrow keys move the selection.
    pic_airfield->setFocusPolicy(Qt::ClickFocus);
    pic_airfield->installEventFilter(this);
    scr_form->widget()->installEventFilter(this);  // the plan view follows the form's size
}

void frm_main::showEvent(QShowEvent* event) {
    if (!centred_) {
        centred_ = true;
        PlaceOnFirstShow(this, scr_form->verticalScrollBar()->sizeHint().width());
    }
    QMainWindow::showEvent(event);
}

bool frm_main::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txt_texture && TextureFieldEvent(event)) return true;
    if (watched == hscr_currsec && SectionBarKey(event)) return true;
    if (watched == pic_airfield && PlanViewKey(event)) return true;
    if (watched == scr_form->widget() && event->type() == QEvent::Resize) FitPlanView();
    return QMainWindow::eventFilter(watched, event);
}

void frm_main::DrawAirfield(int secnum) {
    if (problems_stale_ && state.dragpt == -1) CheckProblems(false);
    FitSelection();
    ostrane::DrawAirfield(airfield, state, secnum, *this, &lists_memo_,
                          secnum >= 0 ? &selection_ : nullptr);
    ShowSelectionRows();
    ShowModified();                                      // undo, redo and a load end with a redraw
    if (ShownShading() != Shading::None) ShowReadout();  // the ramp's ends follow the heights
}

// ---- Load and save

void frm_main::cmd_Load_Click() {
    if (modal_.Open() || !SaveBeforeLosing(kBeforeLoading)) return;
    CommonDialog& dlg = *cmdiag_;
    dlg.DialogTitle = "Load Airfield";
    dlg.Filter = kFilter;
    dlg.FilterIndex = 1;
    dlg.FileName = AirfieldFile();
    if (!modal_.Run([&] { return dlg.ShowOpen(); }) || dlg.FileName.empty()) return;
    OpenAirfield(dlg.FileName);
}

bool frm_main::OpenAirfield(const std::string& path) {
    const std::string chosen = path;  // path may be the dialog's own FileName
    if (FileError error = LoadAirfieldFile(chosen, airfield)) {
        // A refused file is never proposed, so that no save replaces it unasked; Save then
        // asks where to, rather than write the old file.
        load_refused_ = true;
        cmdiag_->FileName = AirfieldFile();
        modal_.Run([&] { msgbox_->Show("Could not load \"" + chosen + "\".\n\n" + *error); });
        return false;
    }
    cmdiag_->FileName = chosen;
    ShowLoadedAirfield();
    ShowFile(chosen);
    FileLoaded(chosen);
    return true;
}

// The view and the lists of an airfield just read, from a file or a recovery copy.
void frm_main::ShowLoadedAirfield() {
    ++airfield_version_;
    EndDrag();
    ForgetSelection();
    history_.Clear();
    ScheduleProblemCheck();
    element_chosen_ = false;
    txt_sections->setText(Text(FormatInt(airfield.numsections).view()));
    state.currsec = 0;
    state.zoom = kLoadZoom;
    state.xorigin = CentreOrigin(pic_airfield->ScaleWidth());
    state.yorigin = CentreOrigin(pic_airfield->ScaleHeight());
    EnableEditing();
    ShowReadout();
    if (airfield.numsections == 0) {
        ShowEmptyAirfield();
        return;
    }
    DrawAirfield(state.currsec);
    hscr_currsec->setMaximum(airfield.numsections);
    hscr_currsec->setValue(1);
    // After an airfield without sections the selector's text was cleared; the selector already
    // stands at 1, so its change handler does not run to show it.
    if (txt_currsec->text().isEmpty()) txt_currsec->setText(QStringLiteral(" 1"));
    // Section 1 has filled the lists; while "Show All?" is checked the view is every section.
    if (chk_allsec->isChecked()) RedrawCurrentView();
}

// An airfield without sections: nothing of an earlier file stays on show, and the selector,
// whose range would be 1 to 0, is out of use with the rest of the editing controls.
void frm_main::ShowEmptyAirfield() {
    DrawAirfield(-1);
    for (QLineEdit* box : {txt_texture, txt_points, txt_elements, txt_currsec})
        box->clear();
    const QSignalBlocker quiet(hscr_currsec);
    hscr_currsec->setRange(1, 1);
    hscr_currsec->setValue(1);
}

bool frm_main::SaveAs() {
    if (modal_.Open()) return false;
    EndOpenEdits();  // what is saved is one state of the history
    CommonDialog& dlg = *cmdiag_;
    dlg.DialogTitle = "Save Airfield";
    dlg.Filter = kFilter;
    dlg.FilterIndex = 1;
    dlg.FileName = AirfieldFile();
    if (!modal_.Run([&] { return dlg.ShowSave(); }) || dlg.FileName.empty()) return false;
    return WriteAirfield(dlg.FileName);
}

// Writes to the file the airfield was last loaded from or saved to, without a dialog; with no
// such file, or after a refused load, it asks where as Save As does.
bool frm_main::SaveInPlace() {
    if (modal_.Open()) return false;
    if (!file_ || load_refused_) return SaveAs();
    EndOpenEdits();
    return WriteAirfield(*file_);
}

bool frm_main::WriteAirfield(const std::string& path) {
    const std::string chosen = path;  // path may be the dialog's own FileName or file_
    if (FileError error = SaveAirfieldFile(chosen, airfield)) {
        cmdiag_->FileName = AirfieldFile();
        modal_.Run([&] { msgbox_->Show("Could not save \"" + chosen + "\".\n\n" + *error); });
        return false;
    }
    cmdiag_->FileName = chosen;
    history_.MarkSaved();
    ShowFile(chosen);
    FileSaved(chosen);
    return true;
}

void frm_main::ShowFile(const std::string& path) {
    file_ = path;
    load_refused_ = false;
    const QString full = QFile::decodeName(QByteArray::fromStdString(path));
    QString name = QFileInfo(full).fileName();
    name.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));  // a literal "[*]" stays so
    setWindowFilePath(full);
    setWindowTitle(name + QStringLiteral("[*] \u2013 Ostrane"));
    ShowModified();
}

// Once the steps are ended: a click on a point that moves nothing is no change.
void frm_main::ShowModified() {
    if (history_.IsOpen()) return;
    const bool changed = !history_.AtSaved();
    if (isWindowModified() != changed) setWindowModified(changed);
}

// A drag's move or a letter typed changes the airfield before its step ends.
void frm_main::ShowChanging() {
    if (!isWindowModified()) setWindowModified(true);
}

// The airfield is changed when the steps done since the last load or save do not cancel out.
// Save saves as Save does, and the caller goes on only if the file was written.
bool frm_main::SaveBeforeLosing(const std::string& question) {
    if (modal_.Open()) return false;
    EndOpenEdits();
    if (history_.AtSaved()) return true;
    switch (modal_.Run([&] { return msgbox_->AskSaveDiscardCancel(question); })) {
        case MessageBox::Answer::Save:
            return SaveInPlace();
        case MessageBox::Answer::Discard:
            recovery_->Drop();
            return true;
        case MessageBox::Answer::Cancel:
            break;
    }
    return false;
}

void frm_main::closeEvent(QCloseEvent* event) {
    if (SaveBeforeLosing("Save the changes to the airfield before closing?")) {
        recovery_->Drop();  // saved, given up, or none: nothing is left to recover
        event->accept();
    } else {
        event->ignore();
    }
}

// ---- Help

// The list of keys stays open beside the window until it is closed; asked for again, it comes
// to the front.
void frm_main::act_shortcuts_Click() {
    if (!shortcuts_window_)
        shortcuts_window_ = MakeShortcutsWindow(this, commands_->KeyboardShortcuts());
    shortcuts_window_->show();
    shortcuts_window_->raise();
    shortcuts_window_->activateWindow();
}

void frm_main::act_about_Click() {
    if (modal_.Open()) return;
    modal_.Run([&] { ShowAbout(this); });
}

// ---- What the plan view writes to and reads from

SurfaceControl& frm_main::Surface() {
    return *pic_airfield;
}
GridControl& frm_main::PointsGrid() {
    return *flx_points;
}
GridControl& frm_main::ElementsGrid() {
    return *flx_elements;
}
void frm_main::SetTextureText(std::string_view text) {
    SetBoxText(txt_texture, Text(text));
}
void frm_main::SetPointsText(std::string_view text) {
    SetBoxText(txt_points, Text(text));
}
void frm_main::SetElementsText(std::string_view text) {
    SetBoxText(txt_elements, Text(text));
}
bool frm_main::ShowPoints() {
    return chk_points->isChecked();
}

}  // namespace ostrane
