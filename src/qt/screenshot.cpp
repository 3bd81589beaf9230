#include "qt/screenshot.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>
#include <memory>

#include "data/game_data.h"
#include "export/safe_writer.h"
#include "qt/application.h"
#include "qt/error_display.h"
#include "qt/main_window.h"
#include "qt/radio_group.h"
#include "qt/string_grid.h"
#include "shell/screenshot_run.h"

namespace qm::qt {

namespace {

// Through the tool's writer: whole or not at all, never through a link or
// into a FIFO, never over one of the game's four files.
bool WriteSafely(const GameData& data, const std::string& file, std::string_view bytes) {
    SafeWriter writer;
    ProtectGameFiles(writer, data);
    try {
        writer.WriteFile(file, bytes);
    } catch (const EOutputError&) {
        return false;
    }
    return true;
}

// The run's steps on the window, which is shown on the platform the
// application has (offscreen).
class ScreenshotForm : public ScreenshotWindow {
public:
    ScreenshotForm(GameData& data, ErrorDisplay& errors) : data_(data), errors_(errors) {}

    bool StartUp() override {
        form_ = std::make_unique<TForm1>(data_, errors_, application_);
        form_->show(); // the show event runs the start-up load
        return true;
    }
    // Repaints and queued paint errors come through posted events.
    void Settle() override {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::processEvents();
        }
    }
    void ChooseOrder(int sortIndex) override { form_->rgSort->SetItemIndex(sortIndex); }
    void PressGo() override { form_->Button1->click(); }
    void PressNextView() override { form_->Button2->click(); }
    int CurrentView() const override { return form_->FrameIndex; }
    void GrabPicture() override { picture_ = form_->grab().toImage(); }
    bool WritePicture(const std::string& file) override {
        QByteArray png;
        QBuffer buffer(&png);
        return buffer.open(QIODevice::WriteOnly) && picture_.save(&buffer, "PNG") &&
               WriteSafely(data_, file, std::string_view(png.constData(), png.size()));
    }
    const GridModel& Grid() const override { return form_->sg->Model(); }
    bool WriteWholeFile(const std::string& file, std::string_view bytes) override {
        return WriteSafely(data_, file, bytes);
    }
    void Close() override { form_->close(); }

private:
    GameData& data_;
    ErrorDisplay& errors_;
    TApplication application_;
    std::unique_ptr<TForm1> form_;
    QImage picture_;
};

} // namespace

int RunScreenshot(GameData& data, const StartOptions& options) {
    ScreenshotRun run([](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    });
    ErrorDisplay errors(
        ApplicationTitle(QCoreApplication::applicationFilePath()),
        [&run](QWidget*, const QString&, const QString& text, const QString& concerns) {
            run.ReportError(text.toLocal8Bit().toStdString(), concerns.toLocal8Bit().toStdString());
        });
    ScreenshotForm window(data, errors);
    ScreenshotRequest request;
    request.Picture = options.Screenshot;
    request.SortIndex = options.SortIndex;
    request.View = options.View;
    return run.Run(window, request);
}

} // namespace qm::qt
