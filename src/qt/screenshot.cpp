#include "qt/screenshot.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>
#include <memory>

#include "data/game_data.h"
#include "qt/application.h"
#include "qt/error_display.h"
#include "qt/main_window.h"
#include "qt/radio_group.h"

namespace qm::qt {

namespace {

// Repaints and queued paint errors come through posted events.
void Settle() {
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::processEvents();
    }
}

} // namespace

int RunScreenshot(GameData& data, const StartOptions& options) {
    bool anyError = false;
    ErrorDisplay errors(
        ApplicationTitle(QCoreApplication::applicationFilePath()),
        [&anyError](QWidget*, const QString&, const QString& text, const QString& concerns) {
            anyError = true;
            // The message, then the file it concerns.
            const QString line = concerns.isEmpty() ? text : text + " (" + concerns + ")";
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
            std::fflush(stderr);
        });
    TApplication application;
    auto Form1 = std::make_unique<TForm1>(data, errors, application);
    Form1->show();
    Settle();

    Form1->rgSort->SetItemIndex(options.SortIndex);
    Form1->Button1->click();
    Settle();
    // Nine presses visit every view; a failing press must not loop forever.
    for (int press = 0; press < 9 && Form1->FrameIndex != options.View; ++press) {
        Form1->Button2->click();
    }
    Settle();

    const QImage picture = Form1->grab().toImage();
    Settle();
    int exitCode = 0;
    if (!picture.save(QFile::decodeName(QByteArray::fromStdString(options.Screenshot)), "PNG")) {
        std::fprintf(stderr, "quillmark: cannot write the picture %s\n",
                     options.Screenshot.c_str());
        exitCode = 1;
    }
    Form1->close();
    Settle();
    Form1.reset();
    return anyError ? 1 : exitCode;
}

} // namespace qm::qt
