#pragma once
// The application's error display: every handler runs inside Guard, which
// catches at the handler's edge so nothing throws through Qt's event loop.

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "shell/error_boxes.h"

class QWidget;

namespace qm::qt {

// The program file's name without folder and from its first period on, every
// character after the first in lower case: "/usr/bin/quillmark" -> "quillmark".
QString ApplicationTitle(const QString& programPath);

// Binds the error boxes' rule (shell/error_boxes.h) to Qt: the stop box and
// a zero timer for the waiting paint error.
class ErrorDisplay : public QObject, private ErrorBoxShell, public ErrorBoxes {
public:
    // Shows one error; the default presenter is a modal stop box with one OK
    // button, the text as its message and, below it, the file it concerns
    // ("equip97.eqp in /games/vostrel"; empty when none).
    using Presenter = std::function<void(QWidget* parent, const QString& caption,
                                         const QString& text, const QString& concerns)>;

    explicit ErrorDisplay(QString title, Presenter presenter = {});

    const QString& Title() const { return title_; }
    // Owner of the boxes while it is on screen.
    void SetParentWindow(QWidget* window) { parentWindow_ = window; }

private:
    // ErrorBoxShell
    bool OwnerOnScreen() const override;
    void Present(bool owned, std::string_view text, std::string_view concerns) override;
    bool PostWaitingPaintError() override;

    QString title_;
    Presenter presenter_;
    QWidget* parentWindow_ = nullptr;
};

} // namespace qm::qt
