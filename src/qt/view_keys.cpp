/*
 * Installs on a widget an event filter, parented to that widget, that turns key presses the key
 * table maps to a view for the given place into calls of the view callback. Other events and other
 * keys pass on unchanged.
 */
#include "qt/view_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <utility>

#include "qt/keys.h"

namespace qm::qt {

namespace {

class DigitKeys : public QObject {
public:
    DigitKeys(QWidget* control, std::function<void(int)> showView, KeyPlace place)
        : QObject(control), control_(control), showView_(std::move(showView)), place_(place) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != control_ || event->type() != QEvent::KeyPress) {
            return false;
        }
        const int view = ViewOfKey(KeyStrokeOf(*static_cast<QKeyEvent*>(event)), place_);
        // 0 means the stroke names no view here, so the key goes on to the control.
        if (view == 0) {
            return false;
        }
        showView_(view);
        return true;
    }

private:
    QWidget* control_;
    std::function<void(int)> showView_;
    KeyPlace place_;
};

} // namespace

void ShowViewOnDigitKeys(QWidget* control, std::function<void(int view)> showView, KeyPlace place) {
    control->installEventFilter(new DigitKeys(control, std::move(showView), place));
}

} // namespace qm::qt
