/*
 * Lets the key table's push-button keys click a button: a filter object, owned by the button,
 * catches the bound key presses on it and clicks once per press.
 */
#include "qt/button_keys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include "qt/keys.h"

namespace qm::qt {

namespace {

class ReturnPresses : public QObject {
public:
    explicit ReturnPresses(QAbstractButton* button) : QObject(button), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != button_ || event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!IsBound(KeyCommand::PressButton, KeyPlace::PushButton, KeyStrokeOf(*key))) {
            return false;
        }
        // Held down, it presses once, like Space.
        if (!key->isAutoRepeat()) {
            button_->click();
        }
        // Returning true swallows repeats as well, so the bound key never reaches the button
        // itself.
        return true;
    }

private:
    QAbstractButton* button_;
};

} // namespace

void PressOnReturn(QAbstractButton* button) {
    button->installEventFilter(new ReturnPresses(button));
}

} // namespace qm::qt
