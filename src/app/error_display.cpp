#include "app/error_display.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "app/win1252.h"

namespace qm {

QString ApplicationTitle(const QString& programPath) {
    QString name = QFileInfo(programPath).fileName();
    const qsizetype period = name.indexOf(QLatin1Char('.'));
    if (period >= 0) {
        name.truncate(period);
    }
    if (name.size() > 1) {
        name = name.left(1) + name.mid(1).toLower();
    }
    return name;
}

namespace {

void ShowStopBox(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

ErrorDisplay::ErrorDisplay(QString title, Presenter presenter)
    : title_(std::move(title)), presenter_(presenter ? std::move(presenter) : ShowStopBox) {}

void ErrorDisplay::Show(std::string_view message) {
    const QString text = DecodeWindows1252(WithClosingPeriod(std::string(message)));
    // A window not yet on screen (the start-up load) makes no good owner.
    QWidget* parent =
        parentWindow_ && parentWindow_->windowHandle() && parentWindow_->windowHandle()->isVisible()
            ? parentWindow_
            : nullptr;
    const bool outerBox = !boxUp_;
    boxUp_ = true;
    try {
        presenter_(parent, title_, text);
    } catch (...) {
        // A failing presenter must not take the event loop down with it.
    }
    if (outerBox) {
        boxUp_ = false;
    }
}

void ErrorDisplay::QueuePaintError(std::string_view message) {
    if (boxUp_ || paintErrorPending_) {
        return;
    }
    paintErrorPending_ = true;
    QTimer::singleShot(0, this, [this, text = std::string(message)] {
        paintErrorPending_ = false;
        // A box that came up meanwhile (another handler's error) takes its place.
        if (!boxUp_) {
            Show(text);
        }
    });
}

} // namespace qm
