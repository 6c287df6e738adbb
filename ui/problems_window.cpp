/*
 * Shows a list of findings and reports back through two signals, leaving the checking and the
 * navigation to whoever listens. ShowProblems replaces the rows, and the row number is then the
 * index used by both Chosen and SetCurrent, so the listener must keep its findings in the order it
 * passed them. A click and the Enter key lead to the same signal. Placement beside the owner
 * happens once, in the first showEvent that finds a parent.
 */
#include "ui/problems_window.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "model/problem_list.h"

namespace ostrane {

ProblemsWindow::ProblemsWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("frm_problems"));
    setWindowTitle(QStringLiteral("Problems"));
    lbl_count_ = new QLabel(this);
    lbl_count_->setObjectName(QStringLiteral("lbl_problems"));
    tbl_problems_ = new QTableWidget(0, 4, this);
    tbl_problems_->setObjectName(QStringLiteral("tbl_problems"));
    tbl_problems_->setHorizontalHeaderLabels({QStringLiteral("Kind"), QStringLiteral("Section"),
                                              QStringLiteral("Records"),
                                              QStringLiteral("Problem")});
    tbl_problems_->verticalHeader()->hide();
    tbl_problems_->verticalHeader()->setDefaultSectionSize(tbl_problems_->fontMetrics().height() +
                                                           6);
    tbl_problems_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl_problems_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl_problems_->setSelectionMode(QAbstractItemView::SingleSelection);
    tbl_problems_->setWordWrap(false);
    tbl_problems_->horizontalHeader()->setStretchLastSection(true);
    // Key presses go to the table while it has the focus, so the window has to watch them there to
    // see Enter.
    tbl_problems_->installEventFilter(this);
    tbl_problems_->setAccessibleName(QStringLiteral("Problems"));
    // cellClicked comes from the mouse, so SetCurrent can move the current row without emitting
    // Chosen.
    connect(tbl_problems_, &QTableWidget::cellClicked, this,
            [this](int row, int) { emit Chosen(row); });

    auto* grade_label = new QLabel(QStringLiteral("&Grade limit (percentage points):"), this);
    txt_grade_ = new QDoubleSpinBox(this);
    txt_grade_->setObjectName(QStringLiteral("txt_grade_limit"));
    txt_grade_->setRange(0, 1000);
    txt_grade_->setDecimals(1);
    txt_grade_->setSingleStep(0.5);
    txt_grade_->setValue(kDefaultGradeLimit);
    txt_grade_->setToolTip(
        QStringLiteral("Neighbouring triangles whose grades differ by more than this are listed"));
    grade_label->setBuddy(txt_grade_);
    txt_grade_->setAccessibleName(QStringLiteral("Grade limit"));
    // Connected after the range and the default value are set, so setting them up does not emit
    // GradeLimitChanged.
    connect(txt_grade_, &QDoubleSpinBox::valueChanged, this, &ProblemsWindow::GradeLimitChanged);

    auto* grade_row = new QHBoxLayout;
    grade_row->addWidget(grade_label);
    grade_row->addWidget(txt_grade_);
    grade_row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_count_);
    layout->addWidget(tbl_problems_);
    layout->addLayout(grade_row);
    resize(560, 420);
    // Gives the count label its text for the empty list before any findings arrive.
    ShowProblems({});
}

void ProblemsWindow::ShowProblems(const std::vector<Problem>& problems) {
    const int n = static_cast<int>(problems.size());
    lbl_count_->setText(n == 0   ? QStringLiteral("No problems found.")
                        : n == 1 ? QStringLiteral("1 problem:")
                                 : QStringLiteral("%1 problems:").arg(n));
    // Painting is held back while the rows change and is switched on again at the end; a return
    // added in between would leave the table frozen.
    tbl_problems_->setUpdatesEnabled(false);
    tbl_problems_->clearSelection();
    // Shrinking deletes the items of the dropped rows, and growing adds rows with empty cells,
    // which the loop below fills.
    tbl_problems_->setRowCount(n);
    for (int r = 0; r < n; ++r) {
        const Problem& p = problems[static_cast<size_t>(r)];
        const QString cells[] = {QString::fromLatin1(KindName(p.kind)), QString::number(p.section),
                                 QString::fromStdString(RecordsText(p)),
                                 QString::fromStdString(p.text)};
        for (int c = 0; c < 4; ++c) {
            // Items left from the last list are reused with new text; only a cell that has none
            // gets a new item, which the table then owns.
            QTableWidgetItem* item = tbl_problems_->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                tbl_problems_->setItem(r, c, item);
            }
            item->setText(cells[c]);
        }
    }
    // The first three columns are fitted to their text; the last one stretches over what is left.
    tbl_problems_->resizeColumnToContents(0);
    tbl_problems_->resizeColumnToContents(1);
    tbl_problems_->resizeColumnToContents(2);
    tbl_problems_->setUpdatesEnabled(true);
}

void ProblemsWindow::SetCurrent(int index) {
    // An index outside the list, or any index when the list is empty, leaves the current row as it
    // was.
    if (index < 0 || index >= tbl_problems_->rowCount()) return;
    tbl_problems_->setCurrentCell(index, 0);
    tbl_problems_->scrollTo(tbl_problems_->model()->index(index, 0));
}

double ProblemsWindow::GradeLimit() const {
    return txt_grade_->value();
}

// Enter on a row chooses it, as a click does.
bool ProblemsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tbl_problems_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Without a current row the key is passed on. Otherwise returning true consumes it, so the
        // table does not handle it as well.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && tbl_problems_->currentRow() >= 0) {
            emit Chosen(tbl_problems_->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The first time it opens, the window stands beside the main window: on its right where the
// screen has room, else on its left; where neither side has room for the whole window, on the
// roomier side, narrowed to fit (down to a width that still reads), or else at the screen's
// right edge.
void ProblemsWindow::showEvent(QShowEvent* event) {
    // Later shows skip this, so a window the person has moved is not put back beside its owner.
    if (!placed_ && parentWidget()) {
        placed_ = true;
        constexpr int kGap = 8, kNarrowest = 320;
        const QRect main = parentWidget()->frameGeometry();
        QPoint at(main.right() + kGap, main.top());
        if (const QScreen* screen = parentWidget()->screen()) {
            const QRect area = screen->availableGeometry();
            const int right = area.right() - main.right() - kGap;
            const int left = main.left() - area.left() - kGap;
            if (right < width()) {
                if (left >= width()) {
                    // With the main window's left edge at 700 and a width of 560, x becomes 700 -
                    // 8 - 560 = 132.
                    at.setX(main.left() - kGap - width());
                } else if (std::max(left, right) >= kNarrowest) {
                    // On a screen from 0 to 1919 with the main window from 300 to 1499, the right
                    // has 1919 - 1499 - 8 = 412 pixels and the left 300 - 0 - 8 = 292. A window
                    // 560 wide is narrowed to 412 and put at 1507.
                    resize(std::max(left, right), height());
                    at.setX(right >= left ? main.right() + kGap : area.left());
                } else {
                    at.setX(area.right() - width());
                }
            }
            // The inner max keeps the upper bound from falling below the lower one when the window
            // is taller than the screen area, as std::clamp requires. The window's top then stays
            // in view.
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
        }
        move(at);
    }
    QWidget::showEvent(event);
}

}  // namespace ostrane
