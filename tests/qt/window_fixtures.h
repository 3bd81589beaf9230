#pragma once
// The fixtures of the window tests: the fixture folders of
// support/fixture_folder.h, an error display that records instead of showing boxes, the window
// started on a folder, the grid's texts, and actions that run between the rows of a build.

#include <QApplication>
#include <QMetaObject>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qt/application.h"
#include "qt/error_display.h"
#include "qt/main_window.h"
#include "qt/progress_bar.h"
#include "qt/string_grid.h"
#include "support/fixture_folder.h"
#include "support/game_folder.h"
#include "support/record.h"
#include "writer/gamefile_writer.h"

namespace qm::test_support {

using qt::ErrorDisplay;
using qt::TApplication;
using qt::TForm1;
using qt::TStringGrid;

// Records every message instead of showing a box.
struct CapturedErrors {
    std::vector<QString> Messages;
    std::vector<QString> Captions;
    std::vector<QString> Concerns;    // the file line below each message
    std::function<void()> WhileShown; // runs inside the presenter, as if the box were up

    ErrorDisplay::Presenter Presenter() {
        return
            [this](QWidget*, const QString& caption, const QString& text, const QString& concerns) {
                Captions.push_back(caption);
                Messages.push_back(text);
                Concerns.push_back(concerns);
                if (WhileShown) {
                    WhileShown();
                }
            };
    }
};

// Runs events already posted and those they post, a bounded number of rounds.
inline void Drain() {
    for (int round = 0; round < 5; ++round) {
        QApplication::processEvents();
    }
}

// The window started on a folder, its errors recorded, or shown in the real
// stop box when `realBox`.
class Window {
public:
    explicit Window(const std::string& folder, bool realBox = false)
        : errors("quillmark", realBox ? ErrorDisplay::Presenter{} : captured.Presenter()) {
        data->DataFolder = folder;
        form = std::make_unique<TForm1>(*data, errors, application);
    }
    explicit Window(const Folder& folder) : Window(folder.Path()) {}

    void Show() {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_EQ(form->devicePixelRatio(), 1);
        Drain();
    }
    void ClickGo() { QTest::mouseClick(form->Button1, Qt::LeftButton); }
    void ClickNextView() { QTest::mouseClick(form->Button2, Qt::LeftButton); }

    std::unique_ptr<GameData> data = std::make_unique<GameData>();
    CapturedErrors captured;
    ErrorDisplay errors;
    TApplication application;
    std::unique_ptr<TForm1> form;
};

using Row = std::vector<std::string>;

// Columns 0 to 4 of every row.
inline std::vector<Row> GridTexts(const TStringGrid& sg) {
    std::vector<Row> rows;
    for (int r = 0; r < sg.RowCount(); ++r) {
        Row row;
        for (int c = 0; c < 5; ++c) {
            row.emplace_back(sg.CellText(c, r));
        }
        rows.push_back(row);
    }
    return rows;
}

// Posts itself again after every event processing until the progress bar
// shows `position`, then runs `action` once: inside the build, that is the
// event processing after row position - 1.
class AtProgress {
public:
    AtProgress(TForm1& form, int position, std::function<void()> action)
        : form_(form), position_(position), action_(std::move(action)) {
        Post();
    }
    int Reposts = 0;
    bool Ran = false;

private:
    void Post() {
        QMetaObject::invokeMethod(
            &form_, [this] { Step(); }, Qt::QueuedConnection);
    }
    void Step() {
        // The bound keeps a build that never reaches the row from spinning here.
        if (form_.progBar->Position() >= position_ || ++Reposts > 100000) {
            Ran = true;
            action_();
            return;
        }
        Post();
    }
    TForm1& form_;
    int position_;
    std::function<void()> action_;
};

} // namespace qm::test_support
