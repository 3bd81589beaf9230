/*
 * Binds the shared error-box rule to Qt: ErrorDisplay plays both the rule and its shell, showing
 * each box through a replaceable presenter whose default is a modal stop box. Game text is decoded
 * from Windows-1252, and the concerned file's name through Qt's local file-name encoding. A
 * waiting paint error is deferred through a zero timer.
 */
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
        // The spacer spans a new bottom row, so the box is at least twice the caption's width plus
        // 96 pixels wide: a 100-pixel caption makes 296.
        const int captionWidth = box.fontMetrics().horizontalAdvance(caption) * 2 + 96;
        grid->addItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
}

} // namespace

ErrorDisplay::ErrorDisplay(QString title, Presenter presenter)
    : ErrorBoxes(static_cast<ErrorBoxShell&>(*this)), title_(std::move(title)),
      presenter_(presenter ? std::move(presenter) : ShowStopBox) {}

bool ErrorDisplay::OwnerOnScreen() const {
    return parentWindow_ && parentWindow_->windowHandle() &&
           parentWindow_->windowHandle()->isVisible();
}

void ErrorDisplay::Present(bool owned, std::string_view text, std::string_view concerns) {
    // A box that is not owned gets a null parent.
    presenter_(
        owned ? parentWindow_ : nullptr, title_, DecodeWindows1252(text),
        QFile::decodeName(QByteArray(concerns.data(), static_cast<qsizetype>(concerns.size()))));
}

bool ErrorDisplay::PostWaitingPaintError() {
    QTimer::singleShot(0, this, [this] { ShowWaitingPaintError(); });
    return true; // Qt's queue takes every post
}

} // namespace qm::qt
