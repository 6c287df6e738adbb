// The real main window on the offscreen platform, with its file dialog and message box
// answered by the test, and airfield files the tests make themselves.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/file3dz.h"
#include "platform/drawing_surface.h"
#include "platform/file_dialog.h"
#include "platform/list_grid.h"
#include "platform/message_box.h"
#include "tests/support/events.h"
#include "tests/support/modal_answer.h"
#include "ui/caption_frame.h"
#include "ui/frm_main.h"

namespace ostrane::test {

// The plan view's zoom and origin, compared and printed as one.
struct ViewValues {
    int16_t zoom, xorigin, yorigin;
    bool operator==(const ViewValues&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ViewValues& v) {
    return os << "zoom " << v.zoom << " origin " << v.xorigin << "," << v.yorigin;
}

// A file dialog that answers from a queue: a path confirms it, nothing cancels.
class ScriptedDialog : public CommonDialog {
  public:
    std::deque<std::optional<std::string>> answers;
    struct Shown {
        std::string kind, title, filter, proposed;
        int filterindex;
    };
    std::vector<Shown> shown;

    bool ShowOpen() override { return Answer("open"); }
    bool ShowSave() override { return Answer("save"); }

  private:
    bool Answer(const char* kind) {
        shown.push_back({kind, DialogTitle, Filter, FileName, FilterIndex});
        if (answers.empty()) {
            ADD_FAILURE() << "a file dialog was shown that the test did not expect";
            return false;
        }
        auto answer = answers.front();
        answers.pop_front();
        if (!answer) return false;
        FileName = *answer;
        return true;
    }
};

// A message box that records what it was asked and answers questions from a queue: Yes/No
// questions from `answers`, Save/Discard/Cancel questions from `choices`.
class ScriptedMessageBox : public MessageBox {
  public:
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::deque<bool> answers;
    std::deque<Answer> choices;

    void Show(const std::string& text) override { messages.push_back(text); }
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        if (answers.empty()) {
            ADD_FAILURE() << "an unexpected question: " << text;
            return false;
        }
        bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    Answer AskSaveDiscardCancel(const std::string& text) override {
        questions.push_back(text);
        if (choices.empty()) {
            ADD_FAILURE() << "an unexpected question: " << text;
            return Answer::Cancel;
        }
        Answer choice = choices.front();
        choices.pop_front();
        return choice;
    }
};

inline std::vector<uint8_t> Bytes(const Airfield& field) {
    std::vector<uint8_t> out;
    auto error = WriteAirfield(field, out);
    EXPECT_FALSE(error) << *error;
    return out;
}

inline std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto d = std::make_unique<ScriptedDialog>();
        auto m = std::make_unique<ScriptedMessageBox>();
        dialog = d.get();
        msgbox = m.get();
        window = std::make_unique<frm_main>(std::move(d), std::move(m));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        EXPECT_TRUE(dialog->answers.empty()) << "a file dialog answer was not used";
        EXPECT_TRUE(msgbox->answers.empty()) << "a question answer was not used";
        EXPECT_TRUE(msgbox->choices.empty()) << "a Save/Discard/Cancel answer was not used";
    }

    std::string Path(const char* name) const {
        return dir.filePath(QLatin1String(name)).toStdString();
    }

    // Writes an airfield to a file in the test's folder and loads it through the open dialog.
    std::string Load(const Airfield& field, const char* name = "field.3dz") {
        const std::string path = Path(name);
        WriteFile(path, Bytes(field));
        LoadPath(path);
        return path;
    }
    void LoadPath(const std::string& path) {
        dialog->answers.push_back(path);
        QTest::mouseClick(window->cmd_Load, Qt::LeftButton);
    }
    void Save(const std::string& path) {
        dialog->answers.push_back(path);
        QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    }

    QPoint CellCentre(ListGrid* grid, int row, int col) {
        return grid->visualRect(grid->model()->index(row - 1, col - 1)).center();
    }

    // The mouse on the plan view, at surface pixels.
    void Press(QPointF at, Qt::MouseButton b = Qt::LeftButton) {
        SendMouse(window->pic_airfield, QEvent::MouseButtonPress, at, b);
    }
    void Move(QPointF at, Qt::MouseButton b = Qt::LeftButton) {
        SendMouse(window->pic_airfield, QEvent::MouseMove, at, b);
    }
    void Release(QPointF at, Qt::MouseButton b = Qt::LeftButton) {
        SendMouse(window->pic_airfield, QEvent::MouseButtonRelease, at, b);
    }

    // A real double click, delivered through the window as the platform delivers it: press,
    // release, double click, release.
    void DoubleClick(ListGrid* grid, int row) {
        const QPoint at = grid->viewport()->mapTo(window.get(), CellCentre(grid, row, 1));
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
    }

    Airfield& model() { return window->airfield; }
    EditorState& st() { return window->state; }

    QTemporaryDir dir;
    ScriptedDialog* dialog = nullptr;
    ScriptedMessageBox* msgbox = nullptr;
    std::unique_ptr<frm_main> window;
};

// A small airfield: `sections` sections, section s named "tex<s+1>" with `points` points on a
// line and one triangle per three points.
inline std::unique_ptr<Airfield> SmallAirfield(int sections, int points = 3) {
    auto f = std::make_unique<Airfield>();
    f->numsections = sections;
    for (int s = 0; s < sections; ++s) {
        SectionRec& sec = f->sections[s];
        sec.texture = "tex" + std::to_string(s + 1);
        sec.numpoints = points;
        for (int k = 0; k < points; ++k) {
            sec.points[k] = PointRec{100.0f * k + 1000.0f * s, -50.0f * k, 3.0f, 0.5f, 1.0f};
        }
        sec.numelements = points / 3;
        for (int e = 0; e < sec.numelements; ++e) {
            sec.elements[e] = ElementRec{int16_t(3 * e), int16_t(3 * e + 1), int16_t(3 * e + 2)};
        }
    }
    return f;
}

}  // namespace ostrane::test
