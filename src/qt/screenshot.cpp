#include "qt/screenshot.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <cstdio>
#include <memory>

#include "data/game_data.h"
#include "qt/application.h"
#include "qt/error_display.h"
#include "qt/main_window.h"
#include "qt/radio_group.h"
#include "qt/string_grid.h"
#include "shell/screenshot_run.h"

namespace qm::qt {

namespace {

QString FileName(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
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
        return picture_.save(FileName(file), "PNG");
    }
    const GridModel& Grid() const override { return form_->sg->Model(); }
    bool WriteWholeFile(const std::string& file, std::string_view bytes) override {
        QSaveFile out(FileName(file));
        return out.open(QIODevice::WriteOnly) &&
               out.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                   static_cast<qint64>(bytes.size()) &&
               out.commit();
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
