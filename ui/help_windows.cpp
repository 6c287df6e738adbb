/*
 * Builds the shortcuts table and the About box from data handed in or read from the libraries. The
 * two differ in lifetime: the shortcuts window is made once per call, belongs to its owner and is
 * returned unshown, while the About box lives on the stack and is gone when its call returns.
 */
#include "ui/help_windows.h"

#include <gmp.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace ostrane {

QDialog* MakeShortcutsWindow(QWidget* owner, const QList<ShortcutRow>& rows) {
    auto* window = new QDialog(owner);
    window->setObjectName(QStringLiteral("frm_shortcuts"));
    window->setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    auto* table = new QTableWidget(static_cast<int>(rows.size()), 2, window);
    table->setObjectName(QStringLiteral("tbl_shortcuts"));
    table->setHorizontalHeaderLabels({QStringLiteral("Keys"), QStringLiteral("What they do")});
    table->verticalHeader()->hide();
    // Rows are as high as one line of the table's font plus 6 pixels, which is enough because word
    // wrap is off.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    for (int r = 0; r < rows.size(); ++r) {
        table->setItem(r, 0, new QTableWidgetItem(rows[r].keys));
        // The table takes ownership of each item given to setItem, so nothing here deletes them.
        table->setItem(r, 1, new QTableWidgetItem(rows[r].what));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
    // A Close button has the reject role, so its click arrives as rejected. Hiding keeps the
    // window and its table alive for another show.
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::hide);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(table);
    layout->addWidget(buttons);
    // Wide enough for both columns, and tall enough for every row up to a size that fits any
    // ordinary screen; beyond that the table scrolls.
    const int width = table->horizontalHeader()->length() + 2 * table->frameWidth() + 40;
    const int height = table->horizontalHeader()->sizeHint().height() +
                       table->verticalHeader()->length() + 2 * table->frameWidth() +
                       buttons->sizeHint().height() + 40;
    // The width has a floor and the height a ceiling: contents of 400 by 900 pixels give a window
    // of 480 by 700, and the table scrolls the rest.
    window->resize(std::max(width, 480), std::min(height, 700));
    return window;
}

QString AboutText() {
    // The three values go in through one arg call, so a percent sign inside a value is not taken
    // for another place marker. The Qt and GMP versions are those of the libraries loaded at run
    // time.
    return QStringLiteral(
               "Ostrane %1\n\n"
               "An editor for airfield files in the Airfield 3DZ format (.3dz).\n\n"
               "Licence: MIT.\n\n"
               "Built on Qt %2 (the window and its controls) and GMP %3 (exact integers for "
               "lines that end far outside the plan view). The command-line tool ostrane-3dz "
               "also uses nlohmann-json and CLI11.")
        .arg(QStringLiteral(OSTRANE_VERSION), QString::fromLatin1(qVersion()),
             QString::fromLatin1(gmp_version));
}

void ShowAbout(QWidget* owner) {
    QMessageBox box(owner);
    box.setObjectName(QStringLiteral("frm_about"));
    box.setWindowTitle(QStringLiteral("About Ostrane"));
    box.setIcon(QMessageBox::NoIcon);
    // Plain text keeps the line breaks of the About text and stops Qt from guessing that it is
    // rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(AboutText());
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

}  // namespace ostrane
