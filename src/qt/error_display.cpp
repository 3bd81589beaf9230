#include "qt/error_display.h"

#include <QByteArray>
#include <QFile>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "qt/win1252.h"
#include "shell/application_title.h"

namespace qm::qt {

QString ApplicationTitle(const QString& programPath) {
    return QString::fromStdString(qm::ApplicationTitle(programPath.toStdString()));
}

namespace {

void ShowStopBox(QWidget* parent, const QString& caption, const QString& text,
                 const QString& concerns) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    box.setInformativeText(concerns);
    // A box sized to a short message would cut its caption; the title bar's
    // buttons need about as much again as the caption.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int captionWidth = box.fontMetrics().horizontalAdvance(caption) * 2 + 96;
        grid->addItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
}

} // namespace

ErrorDisplay::ErrorDisplay(QString title, Presenter presenter)
    : title_(std::move(title)), presenter_(presenter ? std::move(presenter) : ShowStopBox) {}

void ErrorDisplay::Show(std::string_view message, std::string_view concerns) {
    const QString text = DecodeWindows1252(WithClosingPeriod(std::string(message)));
    const QString concernsText =
        QFile::decodeName(QByteArray(concerns.data(), static_cast<qsizetype>(concerns.size())));
    // A window not yet on screen (the start-up load) makes no good owner.
    QWidget* parent =
        parentWindow_ && parentWindow_->windowHandle() && parentWindow_->windowHandle()->isVisible()
            ? parentWindow_
            : nullptr;
    const bool outerBox = !boxUp_;
    boxUp_ = true;
    try {
        presenter_(parent, title_, text, concernsText);
    } catch (...) {
        // A failing presenter must not take the event loop down with it.
    }
    if (outerBox) {
        boxUp_ = false;
    }
}

void ErrorDisplay::QueuePaintError(std::string_view message, std::string_view concerns) {
    if (boxUp_ || paintErrorPending_) {
        return;
    }
    paintErrorPending_ = true;
    QTimer::singleShot(0, this, [this, text = std::string(message), file = std::string(concerns)] {
        paintErrorPending_ = false;
        // A box that came up meanwhile (another handler's error) takes its place.
        if (!boxUp_) {
            Show(text, file);
        }
    });
}

} // namespace qm::qt
