// The mesh's problems in the main window: the list kept up to date after every change of the
// airfield, the Problems window, and going from one finding to the next.
#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QScrollBar>
#include <QTimer>

#include "model/problem_list.h"
#include "platform/list_grid.h"
#include "ui/frm_main.h"
#include "ui/problems_window.h"
#include "ui/settings.h"

namespace ostrane {

namespace {

// The finding's first record as the list's current row, with a row of the list above it.
void ShowRecord(GridControl& grid, int record) {
    const int row = record + 1;
    if (row >= grid.Rows()) return;
    grid.SetRow(row);
    grid.SetRowSel(row);
    grid.SetColSel(grid.Cols() - 1);
    grid.SetTopRow(row - 1);
}

}  // namespace

// After a step of the history ends, a load, undo or redo, the findings are due: the next redraw
// checks them first, except during a drag, whose moves must stay quick. A drag's end draws
// nothing, so it checks once the events at hand are handled.
void frm_main::ScheduleProblemCheck() {
    problems_stale_ = true;
    if (state.dragpt != -1) return;
    if (!problems_timer_) {
        problems_timer_ = new QTimer(this);
        problems_timer_->setSingleShot(true);
        problems_timer_->setInterval(0);
        connect(problems_timer_, &QTimer::timeout, this, [this] {
            if (problems_stale_ && state.dragpt == -1) CheckProblems(true);
        });
    }
    problems_timer_->start();
}

void frm_main::CheckProblems(bool redraw) {
    problems_stale_ = false;
    if (!problems_->Update(airfield, grade_limit_)) return;
    const int n = static_cast<int>(problems_->Problems().size());
    if (problem_at_ >= n) problem_at_ = n - 1;
    if (problems_window_) {
        problems_window_->ShowProblems(problems_->Problems());
        problems_window_->SetCurrent(problem_at_);
    }
    if (redraw && commands()[Command::ShowProblems]->isChecked()) RedrawCurrentView();
}

void frm_main::act_show_problems_Click() {
    RedrawCurrentView();
}

const std::bitset<kMaxElements>* frm_main::ProblemElements(int section) {
    if (!commands()[Command::ShowProblems]->isChecked()) return nullptr;
    return &problems_->ElementsWithProblems(section);
}

int frm_main::ChosenElement() {
    return element_chosen_ ? flx_elements->Row() - 1 : -1;
}

void StartAsTheUserDoes(frm_main& window) {
    window.commands()[Command::ShowProblems]->setChecked(true);
    window.commands()[Command::LargePlanView]->setChecked(LargePlanViewRemembered());
}

const std::vector<Problem>& frm_main::Problems() {
    CheckProblems(true);
    return problems_->Problems();
}

void frm_main::ShowProblemsWindow() {
    if (!problems_window_) {
        problems_window_ = new ProblemsWindow(this);
        problems_window_->addAction(commands()[Command::NextProblem]);
        problems_window_->addAction(commands()[Command::PreviousProblem]);
        problems_window_->gradeLimitBox()->setValue(grade_limit_);
        connect(problems_window_, &ProblemsWindow::Chosen, this, &frm_main::GoToProblem);
        connect(problems_window_, &ProblemsWindow::GradeLimitChanged, this, [this](double limit) {
            grade_limit_ = limit;
            CheckProblems(true);
        });
        CheckProblems(true);
        problems_window_->ShowProblems(problems_->Problems());
        problems_window_->SetCurrent(problem_at_);
    }
    problems_window_->show();
    problems_window_->raise();
}

void frm_main::act_problem_next_Click() {
    ShowProblemsWindow();
    GoToProblem(StepProblem(static_cast<int>(Problems().size()), problem_at_, 1));
}

void frm_main::act_problem_previous_Click() {
    ShowProblemsWindow();
    GoToProblem(StepProblem(static_cast<int>(Problems().size()), problem_at_, -1));
}

// Shows the finding's section alone and selects its triangle, or else its point, in the lists
// and the plan view.
void frm_main::GoToProblem(int index) {
    if (modal_.Open() || index < 0 || index >= static_cast<int>(Problems().size())) return;
    problem_at_ = index;
    const Problem p = problems_->Problems()[static_cast<size_t>(index)];
    if (chk_allsec->isChecked()) chk_allsec->setChecked(false);
    if (hscr_currsec->value() != p.section) hscr_currsec->setValue(p.section);
    if (!p.elements.empty()) {
        ShowRecord(*flx_elements, p.elements.front());
        element_chosen_ = true;
    } else if (!p.points.empty()) {
        ShowRecord(*flx_points, p.points.front());
        element_chosen_ = false;
    }
    DrawAirfield(state.currsec);
    if (problems_window_) problems_window_->SetCurrent(index);
}

}  // namespace ostrane
