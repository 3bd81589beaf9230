#pragma once
// The application's error display: every handler runs inside Guard, which
// catches at the handler's edge so nothing throws through Qt's event loop.

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "data/text.h" // WithClosingPeriod
#include "shell/error_boxes.h"
#include "shell/handler_edge.h"

class QWidget;

namespace qm::qt {

// The program file's name without folder and from its first period on, every
// character after the first in lower case: "/usr/bin/quillmark" -> "quillmark".
QString ApplicationTitle(const QString& programPath);

// Binds the error boxes' rule (shell/error_boxes.h) to Qt: the stop box and
// a zero timer for the waiting paint error.
class ErrorDisplay : public QObject, private ErrorBoxShell {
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

    // Shows message (bytes, Windows-1252) now, with the closing period rule,
    // and the file it concerns (file-name bytes).
    void Show(std::string_view message, std::string_view concerns = {}) {
        boxes_.Show(message, concerns);
    }

    // Runs body; an error leaving it is shown. False when body raised.
    template <class Body> bool Guard(Body&& body) {
        return Catch(body, [this](std::string_view message, std::string_view concerns) {
            Show(message, concerns);
        });
    }

    // The one catch at a handler's edge: every error becomes its message,
    // handed to report. False when body raised.
    template <class Body, class Report> static bool Catch(Body&& body, Report&& report) {
        return CatchAtHandlerEdge(body, report);
    }

    // For paint handlers: shows message once the paint has returned; while a
    // box is up or one is waiting, it is dropped.
    void QueuePaintError(std::string_view message, std::string_view concerns = {}) {
        boxes_.QueuePaintError(message, concerns);
    }
    bool BoxUp() const { return boxes_.BoxUp(); }

private:
    // ErrorBoxShell
    bool OwnerOnScreen() const override;
    void Present(bool owned, std::string_view text, std::string_view concerns) override;
    bool PostWaitingPaintError() override;

    QString title_;
    Presenter presenter_;
    QWidget* parentWindow_ = nullptr;
    ErrorBoxes boxes_{*this};
};

} // namespace qm::qt
