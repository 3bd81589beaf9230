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
    DigitKeys(QWidget* control, std::function<void(int)> showView)
        : QObject(control), control_(control), showView_(std::move(showView)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != control_ || event->type() != QEvent::KeyPress) {
            return false;
        }
        const int view = ViewOfKey(KeyStrokeOf(*static_cast<QKeyEvent*>(event)));
        if (view == 0) {
            return false;
        }
        showView_(view);
        return true;
    }

private:
    QWidget* control_;
    std::function<void(int)> showView_;
};

} // namespace

void ShowViewOnDigitKeys(QWidget* control, std::function<void(int view)> showView) {
    control->installEventFilter(new DigitKeys(control, std::move(showView)));
}

} // namespace qm::qt
