// The Problems window: the mesh's findings as a list of kind, section, records and sentence, and
// the grade limit the slope check uses. It stays open beside the main window; choosing a row
// (a click, or Enter) asks the main window to go to that finding.
#pragma once

#include <QWidget>
#include <vector>

#include "model/mesh_problems.h"

class QDoubleSpinBox;
class QLabel;
class QTableWidget;

namespace ostrane {

class ProblemsWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ProblemsWindow(QWidget* owner);

    // Lists the findings, none current.
    void ShowProblems(const std::vector<Problem>& problems);
    // Marks finding `index` as the current row and scrolls to it.
    void SetCurrent(int index);
    double GradeLimit() const;

    QTableWidget* list() const { return tbl_problems_; }
    QDoubleSpinBox* gradeLimitBox() const { return txt_grade_; }

  signals:
    void Chosen(int index);
    void GradeLimitChanged(double limit);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QLabel* lbl_count_;
    QTableWidget* tbl_problems_;
    QDoubleSpinBox* txt_grade_;
    bool placed_ = false;
};

}  // namespace ostrane
