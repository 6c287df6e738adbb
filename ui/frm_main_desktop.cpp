// The main window on the desktop: the cursor readout, the scroll area around the fixed layout,
// dropped airfield files, the wheel over the plan view and the keyboard commands.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdlib>

#include "platform/drawing_surface.h"
#include "platform/list_grid.h"
#include "platform/run_label.h"
#include "ui/form_layout.h"
#include "ui/frm_main.h"
#include "view/readout.h"

namespace ostrane {

namespace {

// The readout changes at most once in this many milliseconds: a display's frame.
constexpr int kReadoutFrameMs = 16;

// The one local .3dz file a drag carries, as its path's bytes (so that a name that is not
// UTF-8 arrives as it is on disk); nothing for several files, another kind of file, a file on
// another machine, or text.
std::optional<std::string> DraggedAirfield(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1) return std::nullopt;
    const QUrl& url = urls.front();
    if (!url.isLocalFile()) return std::nullopt;
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost")) return std::nullopt;
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!path.toLower().endsWith(".3dz")) return std::nullopt;
    return path.toStdString();
}

// Takes a drag of an airfield file as a copy, never as a move: the file stays where it is. Any
// other drag is refused, and the desktop shows the forbidden cursor.
bool AcceptAirfieldDrag(QDropEvent* event) {
    if (DraggedAirfield(event->mimeData()) &&
        (event->possibleActions() & (Qt::CopyAction | Qt::LinkAction))) {
        event->setDropAction(event->possibleActions() & Qt::CopyAction ? Qt::CopyAction
                                                                       : Qt::LinkAction);
        event->accept();
        return true;
    }
    event->ignore();
    return false;
}

}  // namespace

void frm_main::SetUpDesktop() {
    // In the empty area right of the view frame, clear of it and of the plan view below. A
    // fixed size spares a relayout for every new text.
    // Its texts are drawn as runs of glyphs kept for its font: one changes at every frame of a
    // drag.
    Label_readout = Place<RunLabel>(this, "Label_readout", TwipRect(9240, 1320, 5415, 255));
    Label_readout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label_readout->setFixedSize(Label_readout->size());
    readout_frame_ = new QTimer(this);
    readout_frame_->setSingleShot(true);
    connect(readout_frame_, &QTimer::timeout, this, &frm_main::PutReadout);
    ShowReadout();
    WrapInScrollArea();

    // Files dropped anywhere on the window; the boxes that take dropped text leave files to it.
    setAcceptDrops(true);
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->acceptDrops()) w->installEventFilter(this);
    }

    connect(pic_airfield, &DrawingSurface::MouseMove, this,
            [this](int16_t, int16_t, float x, float y) {
                cursor_ = SurfacePoint{x, y};
                ShowReadout();
            });
    connect(pic_airfield, &DrawingSurface::MouseLeave, this, [this] {
        cursor_.reset();
        ShowReadout();
    });
    connect(pic_airfield, &DrawingSurface::MouseWheel, this,
            [this](int16_t, int angle, float x, float y) { pic_airfield_MouseWheel(angle, x, y); });

    // The keys of the grids open and delete their records as a double click and the delete
    // buttons do.
    connect(flx_points, &ListGrid::OpenKey, this, &frm_main::flx_points_DblClick);
    connect(flx_elements, &ListGrid::OpenKey, this, &frm_main::flx_elements_DblClick);
    connect(flx_points, &ListGrid::DeleteKey, this, &frm_main::cmd_point_delete_Click);
    connect(flx_elements, &ListGrid::DeleteKey, this, &frm_main::cmd_elem_delete_Click);
    // Ctrl+O and Ctrl+S press the file commands as their access keys Alt+L and Alt+S do.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this), &QShortcut::activated,
            cmd_Load, &QPushButton::animateClick);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated,
            cmd_Save, &QPushButton::animateClick);
}

// The controls keep their design places inside a form of the design size, which the scroll
// area shows at the window's top left, without a frame: at the design size the window looks as
// it would without it, and a smaller window scrolls instead of cutting its contents off.
void frm_main::WrapInScrollArea() {
    const QList<QWidget*> controls = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("form"));
    form->setFixedSize(size());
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
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scr_form);
}

// Shows the world position under the cursor as a drag would place a point there, while the
// cursor is over the plan view in use, and the zoom. A new text shows at once when the last one
// has stood for a frame, otherwise when the frame is over: the readout keeps the display's pace,
// and the mouse moves of a drag, which come many times faster, do not each repaint it.
void frm_main::ShowReadout() {
    std::optional<WorldPoint> at;
    if (cursor_ && pic_airfield->isEnabled()) {
        at =
            SurfaceToWorld(cursor_->x, cursor_->y,
                           FrameOf(state, pic_airfield->ScaleWidth(), pic_airfield->ScaleHeight()));
    }
    const std::string text = ReadoutText(at, state.zoom);
    readout_ = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (readout_frame_->isActive()) return;
    const qint64 stood = readout_shown_.isValid() ? readout_shown_.elapsed() : kReadoutFrameMs;
    if (stood >= kReadoutFrameMs || readout_ == Label_readout->text()) {
        PutReadout();
    } else {
        readout_frame_->start(static_cast<int>(kReadoutFrameMs - stood));
    }
}

void frm_main::PutReadout() {
    if (readout_ == Label_readout->text()) return;
    Label_readout->setText(readout_);
    readout_shown_.start();
}

// Each notch does what one press of "Zoom +" (away from the user) or "Zoom -" does, about the
// point under the cursor.
void frm_main::pic_airfield_MouseWheel(int angle, float x, float y) {
    cursor_ = SurfacePoint{x, y};
    const int notches = wheel_.Add(angle);
    if (notches == 0) return;
    ViewFrame frame = FrameOf(state, pic_airfield->ScaleWidth(), pic_airfield->ScaleHeight());
    for (int i = 0; i < std::abs(notches); ++i) {
        const int16_t zoom = notches > 0 ? ZoomedIn(frame.zoom) : ZoomedOut(frame.zoom);
        if (zoom == frame.zoom) break;  // at a limit, as the buttons stop there
        frame = ZoomAbout(frame, zoom, x, y);
    }
    state.zoom = frame.zoom;
    state.xorigin = frame.xorigin;
    state.yorigin = frame.yorigin;
    RedrawCurrentView();
}

// "+" and "-" zoom as the buttons do, wherever the focus is but in a text box, where they are
// typed.
void frm_main::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers other =
        event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (other == Qt::NoModifier && !qobject_cast<QLineEdit*>(focusWidget())) {
        if (event->key() == Qt::Key_Plus) {
            cmd_zoomin_Click();
            return;
        }
        if (event->key() == Qt::Key_Minus) {
            cmd_zoomout_Click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void frm_main::dragEnterEvent(QDragEnterEvent* event) {
    AcceptAirfieldDrag(event);
}

void frm_main::dragMoveEvent(QDragMoveEvent* event) {
    AcceptAirfieldDrag(event);
}

// The file is loaded once the drop is over, so that a message about it does not hold up the
// program the file came from.
void frm_main::dropEvent(QDropEvent* event) {
    if (!AcceptAirfieldDrag(event)) return;
    const std::string path = *DraggedAirfield(event->mimeData());
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            if (SaveBeforeLosing(kBeforeLoading)) OpenAirfield(path);
        },
        Qt::QueuedConnection);
}

// A box that takes dropped text leaves whatever carries files or links to the window: an
// airfield file loads, anything else is refused rather than pasted as its name.
bool frm_main::BoxDropEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData()->hasUrls()) break;
            if (event->type() == QEvent::Drop) {
                dropEvent(drop);
            } else {
                AcceptAirfieldDrag(drop);
            }
            return true;
        }
        default:
            break;
    }
    return false;
}

}  // namespace ostrane
