// The file dialog cmdiag, answered from inside its own event loop as a person would answer it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/file_dialog.h"
#include "tests/support/modal_answer.h"

namespace ostrane {
namespace {

using test::ModalAnswer;
using test::Named;

// What the dialog showed when it opened.
struct Seen {
    QString title;
    QStringList filters;
    QString selected_filter;
    QFileDialog::FileMode mode = QFileDialog::Directory;
    QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
    bool qt_dialog = false;
    bool confirms_overwrite = false;
    QString suffix;
    QString directory;
    QStringList proposed;
};

Seen Look(QFileDialog* d) {
    return {d->windowTitle(),
            d->nameFilters(),
            d->selectedNameFilter(),
            d->fileMode(),
            d->acceptMode(),
            d->testOption(QFileDialog::DontUseNativeDialog),
            !d->testOption(QFileDialog::DontConfirmOverwrite),
            d->defaultSuffix(),
            d->directory().absolutePath(),
            d->selectedFiles()};
}

QFileDialog* AsFileDialog(QWidget* w) {
    return qobject_cast<QFileDialog*>(w);
}

// Types the path and confirms, as the dialog's Open or Save button does. QFileDialog's own
// accept() is protected; QDialog's is the public face of the same check.
void Confirm(QFileDialog* d, const QString& path) {
    if (!path.isEmpty()) d->selectFile(path);
    static_cast<QDialog*>(d)->accept();
}

ModalAnswer::Match QuestionFrom(QFileDialog* dialog) {
    return [dialog](QWidget* w) {
        return qobject_cast<QMessageBox*>(w) && w->parentWidget() == dialog;
    };
}

class FileDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        existing = dir.filePath("field.3dz");
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\0\0\0\0", 4);
        file.close();
        cmdiag.Filter = "Airfield 3DZ|*.3dz";
        cmdiag.FilterIndex = 1;
    }

    // What the save or open dialog showed, answered by Cancel; the call must report it.
    Seen LookAndCancel(bool save) {
        Seen seen;
        ModalAnswer answer(Named("cmdiag"), [&](QWidget* w) {
            seen = Look(AsFileDialog(w));
            AsFileDialog(w)->reject();
        });
        EXPECT_FALSE(save ? cmdiag.ShowSave() : cmdiag.ShowOpen());
        EXPECT_TRUE(answer.answered());
        return seen;
    }

    QTemporaryDir dir;
    QString existing;
    CommonDialog cmdiag;
};

TEST_F(FileDialog, OpenReturnsTheConfirmedFullPath) {
    cmdiag.DialogTitle = "Load Airfield";
    Seen seen;
    ModalAnswer answer(Named("cmdiag"), [&](QWidget* w) {
        QFileDialog* d = AsFileDialog(w);
        ASSERT_NE(d, nullptr);
        seen = Look(d);
        Confirm(d, existing);
    });
    EXPECT_TRUE(cmdiag.ShowOpen());
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(cmdiag.FileName, existing.toStdString());

    EXPECT_EQ(seen.title, "Load Airfield");
    EXPECT_EQ(seen.filters, QStringList{"Airfield 3DZ (*.3dz)"});
    EXPECT_EQ(seen.selected_filter, "Airfield 3DZ (*.3dz)");
    EXPECT_EQ(seen.mode, QFileDialog::ExistingFile);
    EXPECT_EQ(seen.accept, QFileDialog::AcceptOpen);
    EXPECT_TRUE(seen.qt_dialog);
    EXPECT_TRUE(seen.suffix.isEmpty());
}

TEST_F(FileDialog, EachDialogProposesTheLastConfirmedPath) {
    cmdiag.FileName = existing.toStdString();
    for (bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        const Seen seen = LookAndCancel(save);
        EXPECT_EQ(seen.directory, QDir(dir.path()).absolutePath());
        EXPECT_EQ(seen.proposed, QStringList{existing});
        // A cancel keeps the path for the next dialog.
        EXPECT_EQ(cmdiag.FileName, existing.toStdString());
    }
}

// Before any path is confirmed, each dialog starts in the folder it is given and proposes no
// file there; once a path is confirmed, that path wins.
TEST_F(FileDialog, BeforeTheFirstChoiceEachDialogStartsInTheFolderGiven) {
    const QString folder = dir.filePath("recent");
    ASSERT_TRUE(QDir().mkpath(folder));
    cmdiag.InitDir = folder.toStdString();
    for (bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        const Seen seen = LookAndCancel(save);
        EXPECT_EQ(seen.directory, QDir(folder).absolutePath());
        EXPECT_TRUE(cmdiag.FileName.empty());
    }
    cmdiag.FileName = existing.toStdString();
    const Seen seen = LookAndCancel(false);
    EXPECT_EQ(seen.directory, QDir(dir.path()).absolutePath());
    EXPECT_EQ(seen.proposed, QStringList{existing});
}

// The remembered file's folder is gone (deleted, or a file now stands in its place): each
// dialog proposes the same name in the nearest folder above it that still exists, never the
// folder the dialog last showed, and Enter in the save dialog confirms that path.
TEST_F(FileDialog, AFolderThatIsGoneProposesTheNearestFolderAboveIt) {
    const QString elsewhere = dir.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString kept = dir.filePath("kept");
    struct Case {
        const char* what;
        QString remembered;
        std::function<void()> undo;  // what befell the folder after the file was chosen
    } cases[] = {
        {"two folders deleted", kept + "/gone/deeper/field.3dz",
         [&] { QDir(kept + "/gone").removeRecursively(); }},
        {"a file where the folder was", kept + "/now_a_file/field.3dz",
         [&] {
             QDir(kept + "/now_a_file").removeRecursively();
             QFile file(kept + "/now_a_file");
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
    };
    for (const Case& c : cases) {
        for (bool save : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (save ? ", save" : ", open"));
            // The dialog last showed an unrelated folder, which it would fall back to.
            cmdiag.FileName = (elsewhere + "/other.3dz").toStdString();
            ModalAnswer before(Named("cmdiag"), [&](QWidget* w) { Confirm(AsFileDialog(w), {}); });
            ASSERT_TRUE(cmdiag.ShowSave());
            ASSERT_TRUE(QDir(kept).removeRecursively());
            ASSERT_TRUE(QDir().mkpath(QFileInfo(c.remembered).absolutePath()));
            cmdiag.FileName = c.remembered.toStdString();
            c.undo();

            Seen seen;
            ModalAnswer answer(Named("cmdiag"), [&](QWidget* w) {
                QFileDialog* d = AsFileDialog(w);
                seen = Look(d);
                if (save) {
                    auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    ASSERT_NE(name, nullptr);
                    QTest::keyClick(name, Qt::Key_Return);
                } else {
                    d->reject();
                }
            });
            EXPECT_EQ(save ? cmdiag.ShowSave() : cmdiag.ShowOpen(), save);
            EXPECT_TRUE(answer.answered());
            EXPECT_EQ(seen.directory.toStdString(), QDir(kept).absolutePath().toStdString());
            EXPECT_EQ(seen.proposed.join('|').toStdString(), (kept + "/field.3dz").toStdString());
            EXPECT_EQ(cmdiag.FileName, (save ? kept + "/field.3dz" : c.remembered).toStdString());
        }
    }
}

TEST_F(FileDialog, ACancelReportsFalseAndKeepsNoPathBeforeTheFirstChoice) {
    ModalAnswer answer(Named("cmdiag"), [](QWidget* w) { AsFileDialog(w)->reject(); });
    EXPECT_FALSE(cmdiag.ShowOpen());
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(cmdiag.FileName, "");
}

TEST_F(FileDialog, SaveTakesANameAsTypedWithoutAddingAnExtension) {
    cmdiag.DialogTitle = "Save Airfield";
    const QString typed = dir.filePath("newfield");
    Seen seen;
    ModalAnswer answer(Named("cmdiag"), [&](QWidget* w) {
        QFileDialog* d = AsFileDialog(w);
        seen = Look(d);
        Confirm(d, typed);
    });
    EXPECT_TRUE(cmdiag.ShowSave());
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(cmdiag.FileName, typed.toStdString());
    EXPECT_EQ(seen.title, "Save Airfield");
    EXPECT_EQ(seen.mode, QFileDialog::AnyFile);
    EXPECT_EQ(seen.accept, QFileDialog::AcceptSave);
    EXPECT_TRUE(seen.confirms_overwrite);
    EXPECT_TRUE(seen.suffix.isEmpty());
}

TEST_F(FileDialog, SaveAsksBeforeReplacingAFile) {
    bool open_after_no = false, asked_twice = false;
    ModalAnswer answer(Named("cmdiag"), [&](QWidget* w) {
        QFileDialog* d = AsFileDialog(w);
        ModalAnswer no(QuestionFrom(d), [](QWidget* q) {
            qobject_cast<QMessageBox*>(q)->button(QMessageBox::No)->click();
        });
        Confirm(d, existing);
        open_after_no = no.answered() && d->isVisible();
        ModalAnswer yes(QuestionFrom(d), [](QWidget* q) {
            qobject_cast<QMessageBox*>(q)->button(QMessageBox::Yes)->click();
        });
        Confirm(d, QString());
        asked_twice = yes.answered();
    });
    EXPECT_TRUE(cmdiag.ShowSave());
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(open_after_no);
    EXPECT_TRUE(asked_twice);
    EXPECT_EQ(cmdiag.FileName, existing.toStdString());
}

TEST_F(FileDialog, OpenInsistsOnAnExistingFile) {
    bool warned = false, still_open = false;
    ModalAnswer answer(Named("cmdiag"), [&](QWidget* w) {
        QFileDialog* d = AsFileDialog(w);
        ModalAnswer warning(QuestionFrom(d),
                            [](QWidget* q) { qobject_cast<QDialog*>(q)->accept(); });
        Confirm(d, dir.filePath("missing.3dz"));
        warned = warning.answered();
        still_open = d->isVisible();
        d->reject();
    });
    EXPECT_FALSE(cmdiag.ShowOpen());
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(warned);
    EXPECT_TRUE(still_open);
    EXPECT_EQ(cmdiag.FileName, "");
}

TEST_F(FileDialog, TheFilterIndexPicksTheSelectedType) {
    cmdiag.Filter = "Airfield 3DZ|*.3dz|Every file|*.*;*";
    cmdiag.FilterIndex = 2;
    const Seen seen = LookAndCancel(false);
    EXPECT_EQ(seen.filters, QStringList({"Airfield 3DZ (*.3dz)", "Every file (*.* *)"}));
    EXPECT_EQ(seen.selected_filter, "Every file (*.* *)");
}

// ---- Names that are not UTF-8

// Makes a file by its path's bytes, which a QString could not carry.
void MakeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, "\0\0\0\0", 4), 4);
    ::close(fd);
}

// Presses Enter in the dialog's name box, as a user confirms the name it shows.
void PressEnter(QFileDialog* d) {
    auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    QTest::keyClick(name, Qt::Key_Return);
}

void TypeAndEnter(QFileDialog* d, const QString& text) {
    auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(text);
    QTest::keyClick(name, Qt::Key_Return);
}

class OddNames : public FileDialog {
  protected:
    void SetUp() override {
        FileDialog::SetUp();
        folder = dir.path().toStdString();
        cafe = folder + "/caf\xe9.3dz";  // Latin-1, as an older system wrote it
        MakeFile(cafe);
        odd_folder = folder + "/d\xff";
        ASSERT_EQ(::mkdir(odd_folder.c_str(), 0755), 0);
        MakeFile(odd_folder + "/x.3dz");
    }
    // What the folder holds, as bytes.
    static std::vector<std::string> Entries(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string folder, cafe, odd_folder;
};

// The proposal confirmed unchanged is the proposed file itself, by its bytes, in a folder of
// an ordinary name or of one that is not UTF-8 either; a save asks before replacing it, as for
// any file. A name typed in such a folder is saved there.
TEST_F(OddNames, TheProposalConfirmedIsTheProposedFileByItsBytes) {
    struct Case {
        const char* what;
        std::string proposed;
        QString typed;  // empty: Enter on the proposal
        std::string confirmed;
        bool asks;
        QString box;  // what the name box showed first
    };
    const Case cases[] = {
        {"a file whose name is not UTF-8", cafe, {}, cafe, true, QStringLiteral("caf\uFFFD.3dz")},
        {"a file in a folder whose name is not UTF-8",
         odd_folder + "/x.3dz",
         {},
         odd_folder + "/x.3dz",
         true,
         QStringLiteral("d\uFFFD/x.3dz")},
        {"a new name in that folder", odd_folder + "/x.3dz", QStringLiteral("d\uFFFD/new.3dz"),
         odd_folder + "/new.3dz", false, QStringLiteral("d\uFFFD/x.3dz")},
    };
    for (const Case& c : cases) {
        for (bool save : {true, false}) {
            if (!save && !c.typed.isEmpty()) continue;
            SCOPED_TRACE(std::string(c.what) + (save ? ", save" : ", open"));
            cmdiag.FileName = c.proposed;
            bool asked = false;
            QString box;
            ModalAnswer answer(Named("cmdiag"), [&](QWidget* w) {
                QFileDialog* d = AsFileDialog(w);
                box = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                ModalAnswer yes(QuestionFrom(d), [](QWidget* q) {
                    qobject_cast<QMessageBox*>(q)->button(QMessageBox::Yes)->click();
                });
                if (c.typed.isEmpty()) {
                    PressEnter(d);
                } else {
                    TypeAndEnter(d, c.typed);
                }
                asked = yes.answered();
                if (d->isVisible()) d->reject();
            });
            EXPECT_TRUE(save ? cmdiag.ShowSave() : cmdiag.ShowOpen());
            EXPECT_TRUE(answer.answered());
            EXPECT_EQ(cmdiag.FileName, c.confirmed);
            EXPECT_EQ(asked, save && c.asks);
            EXPECT_EQ(box.toStdString(), c.box.toStdString());
        }
    }
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"caf\xe9.3dz", "d\xff", "field.3dz"}));
}

// A file chosen from the list is found by the name it shows, when exactly one file shows so.
TEST_F(OddNames, AFileChosenByTheNameItShowsIsThatFile) {
    const QString shown = dir.path() + QStringLiteral("/caf\uFFFD.3dz");
    ModalAnswer answer(Named("cmdiag"), [&](QWidget* w) { Confirm(AsFileDialog(w), shown); });
    EXPECT_TRUE(cmdiag.ShowOpen());
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(cmdiag.FileName, cafe);
}

// A name typed or chosen with the sign of bytes not shown, that names no file or more than
// one, is refused with a message: it is never written as some other name. The dialog stays
// open for another name.
TEST_F(OddNames, ANameThatCannotBeWrittenAsShownIsRefused) {
    MakeFile(folder + "/two\xe8.3dz");
    MakeFile(folder + "/two\xe9.3dz");  // both show as "two\uFFFD.3dz"
    const auto before = Entries(folder);
    for (const QString& typed :
         {QStringLiteral("caf\uFFFD2.3dz"), QStringLiteral("two\uFFFD.3dz")}) {
        for (bool save : {true, false}) {
            SCOPED_TRACE(typed.toStdString() + (save ? ", save" : ", open"));
            cmdiag.FileName = cafe;
            QString warning;
            bool still_open = false;
            ModalAnswer answer(Named("cmdiag"), [&](QWidget* w) {
                QFileDialog* d = AsFileDialog(w);
                ModalAnswer told(QuestionFrom(d), [&](QWidget* q) {
                    warning = qobject_cast<QMessageBox*>(q)->text();
                    qobject_cast<QDialog*>(q)->accept();
                });
                TypeAndEnter(d, typed);
                still_open = told.answered() && d->isVisible();
                d->reject();
            });
            EXPECT_FALSE(save ? cmdiag.ShowSave() : cmdiag.ShowOpen());
            EXPECT_TRUE(answer.answered());
            EXPECT_TRUE(still_open);
            EXPECT_TRUE(warning.contains(QStringLiteral("cannot be used as it is shown")))
                << warning.toStdString();
            EXPECT_EQ(cmdiag.FileName, cafe);
        }
    }
    EXPECT_EQ(Entries(folder), before);
}

}  // namespace
}  // namespace ostrane
