// The message box, answered from inside its own event loop, and the application's settings
// that it depends on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "platform/message_box.h"
#include "tests/support/modal_answer.h"

namespace ostrane {
namespace {

using test::ModalAnswer;
using test::Named;

// Drives each kind of message box through the event loop that the call under test itself runs. A
// ModalAnswer set up before the call finds the window named "msgbox", and its handler notes what
// the box shows and then clicks, presses a key or closes it. That lets the blocked call return,
// and the test compares both the returned value and the notes. The tests with several ways to
// answer run a table of cases, with a new box for each. The last test opens no box and reads
// application-wide settings.
struct Seen {
    QString title, text;
    QMessageBox::StandardButtons buttons;
    // These pointers are compared by address after the call has returned and never followed, so
    // the box need not exist by then.
    QAbstractButton* preferred = nullptr;
    QAbstractButton* yes = nullptr;
    QAbstractButton* save = nullptr;
    // Starts at a value the tests do not expect, so the NoIcon checks can pass only if a box was
    // really looked at.
    QMessageBox::Icon icon = QMessageBox::Warning;
};

// The values fill Seen by position, so their order must follow its fields. A standard button the
// box lacks comes back null, which lets one function serve every kind of box.
Seen Look(QMessageBox* box) {
    return {box->windowTitle(),
            box->text(),
            box->standardButtons(),
            box->defaultButton(),
            box->button(QMessageBox::Yes),
            box->button(QMessageBox::Save),
            box->icon()};
}

TEST(MessageBox, ShowHasOneOkButtonAndTheApplicationsTitle) {
    Seen seen;
    ModalAnswer answer(Named("msgbox"), [&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // A failed ASSERT leaves only this handler, not the test. The box would then stay open
        // until ModalAnswer's timeout closes it and reports a failure.
        ASSERT_NE(box, nullptr);
        // Looked at before the click, because the click ends the box.
        seen = Look(box);
        box->button(QMessageBox::Ok)->click();
    });
    MessageBox(nullptr).Show("The file <x> could not be read.");
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(seen.title, "Ostrane");
    EXPECT_EQ(seen.text, "The file <x> could not be read.");
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
}

TEST(MessageBox, AskYesNoOffersYesFirstAndReportsTheAnswer) {
    struct Case {
        const char* what;
        std::function<void(QMessageBox*)> answer;
        bool want;
    } cases[] = {
        {"Yes clicked", [](QMessageBox* b) { b->button(QMessageBox::Yes)->click(); }, true},
        {"No clicked", [](QMessageBox* b) { b->button(QMessageBox::No)->click(); }, false},
        {"Return takes the default", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); },
         true},
        {"Escape is No", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, false},
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure below, as all cases share the same checks.
        SCOPED_TRACE(c.what);
        Seen seen;
        ModalAnswer answer(Named("msgbox"), [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            seen = Look(box);
            c.answer(box);
        });
        const bool yes = MessageBox(nullptr).AskYesNo("Delete point 3?");
        EXPECT_TRUE(answer.answered());
        EXPECT_EQ(yes, c.want);
        EXPECT_EQ(seen.title, "Ostrane");
        EXPECT_EQ(seen.text, "Delete point 3?");
        EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        // Without this check the next one would also hold for two null pointers, a box with
        // neither a Yes button nor a default.
        EXPECT_NE(seen.yes, nullptr);
        EXPECT_EQ(seen.preferred, seen.yes);
    }
}

TEST(MessageBox, AskSaveDiscardCancelOffersAllThreeAndEscapeCancels) {
    using Answer = MessageBox::Answer;
    struct Case {
        const char* what;
        std::function<void(QMessageBox*)> answer;
        Answer want;
    } cases[] = {
        {"Save clicked", [](QMessageBox* b) { b->button(QMessageBox::Save)->click(); },
         Answer::Save},
        {"Discard clicked", [](QMessageBox* b) { b->button(QMessageBox::Discard)->click(); },
         Answer::Discard},
        {"Cancel clicked", [](QMessageBox* b) { b->button(QMessageBox::Cancel)->click(); },
         Answer::Cancel},
        {"Return takes the default", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); },
         Answer::Save},
        {"Escape is Cancel", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); },
         Answer::Cancel},
        {"the title bar's close button is Cancel", [](QMessageBox* b) { b->close(); },
         Answer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        QStringList words;
        ModalAnswer answer(Named("msgbox"), [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            seen = Look(box);
            for (QAbstractButton* b : box->buttons())
                words << b->text();
            c.answer(box);
        });
        const Answer got = MessageBox(nullptr).AskSaveDiscardCancel("Save the changes?");
        EXPECT_TRUE(answer.answered());
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(seen.title, "Ostrane");
        EXPECT_EQ(seen.text, "Save the changes?");
        EXPECT_EQ(seen.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        EXPECT_EQ(seen.preferred, seen.save);
        EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
        // Sorted so that the check does not depend on the order in which the box lists its
        // buttons. The exact match also rules out extra buttons and captions with a mnemonic
        // ampersand.
        words.sort();
        EXPECT_EQ(words.join(' ').toStdString(), "Cancel Discard Save");
    }
}

// Compares the whole caption exactly and gives null when none matches. The cases below click the
// result directly, so their captions must be among those passed to AskChoice.
QAbstractButton* ButtonCaptioned(QMessageBox* box, const char* caption) {
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == QLatin1String(caption)) return b;
    }
    return nullptr;
}

TEST(MessageBox, AskChoiceOffersTheCaptionsTheFirstByDefaultAndEscapeTheLast) {
    struct Case {
        const char* what;
        std::function<void(QMessageBox*)> answer;
        // The position in the list passed to AskChoice: Recover is 0, Discard 1 and Later 2, so
        // Return gives 0 and Escape gives 2.
        int want;
    } cases[] = {
        {"Recover clicked", [](QMessageBox* b) { ButtonCaptioned(b, "Recover")->click(); }, 0},
        {"Discard clicked", [](QMessageBox* b) { ButtonCaptioned(b, "Discard")->click(); }, 1},
        {"Later clicked", [](QMessageBox* b) { ButtonCaptioned(b, "Later")->click(); }, 2},
        {"Return takes the first", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, 0},
        {"Escape is the last", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, 2},
        {"the title bar's close button is the last", [](QMessageBox* b) { b->close(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList captions;
        QString title, text;
        ModalAnswer answer(Named("msgbox"), [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            for (QAbstractButton* b : box->buttons())
                captions << b->text();
            title = box->windowTitle();
            text = box->text();
            // Checked while the box is open, since ButtonCaptioned has to read its buttons. A
            // failed EXPECT does not leave the handler, so the box is still answered.
            EXPECT_EQ(box->defaultButton(), ButtonCaptioned(box, "Recover"));
            c.answer(box);
        });
        const int got =
            MessageBox(nullptr).AskChoice("Recover them?", {"Recover", "Discard", "Later"});
        EXPECT_TRUE(answer.answered());
        EXPECT_EQ(got, c.want);
        captions.sort();
        EXPECT_EQ(captions, (QStringList{"Discard", "Later", "Recover"}));
        EXPECT_EQ(title, "Ostrane");
        EXPECT_EQ(text, "Recover them?");
    }
}

TEST(MessageBox, TheBoxSitsOnItsOwner) {
    QWidget owner;
    QWidget* parent = nullptr;
    ModalAnswer answer(Named("msgbox"), [&](QWidget* w) {
        // Read before the click, while the box is certain to exist; only the address is kept for
        // the comparison.
        parent = w->parentWidget();
        qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    MessageBox(&owner).Show("Too many points.");
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(parent, &owner);
}

// Sets nothing up itself: it relies on the test program's main having called PrepareApplication
// and SetUpApplication.
TEST(ApplicationSetup, NamesTheApplicationAndUsesQtsOwnDialogs) {
    EXPECT_EQ(QApplication::applicationName(), "Ostrane");
    EXPECT_EQ(QApplication::applicationDisplayName(), "Ostrane");
    // The tests above need this too, as ModalAnswer can only find a dialog that is a visible Qt
    // widget, not one drawn by the platform.
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
}

}  // namespace
}  // namespace ostrane
