/*
 * Builds one radio button per item and records the chosen index and its listing order whenever a
 * button turns on. It lays the buttons out by hand in one column inside the contents area the
 * style gives the group box. That layout is redone on construction, on every resize and on every
 * font change, since each of these can move the contents rectangle.
 */
#include "qt/radio_group.h"

#include <QEvent>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>

namespace qm::qt {

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent) {
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        // Only the button turning on updates the state; the one turning off also sends toggled,
        // with false.
        connect(button, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) {
                itemIndex_ = i;
                order_ = ListingOrderOfItem(i);
            }
        });
        buttons_.push_back(button);
    }
    ArrangeButtons();
}

void TRadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < ItemCount()) {
        buttons_[static_cast<std::size_t>(index)]->setChecked(true);
    }
}

// The items share the group's contents area below its caption equally, as
// the style lays that area out; any odd pixels go half above, half below.
void TRadioGroup::ArrangeButtons() {
    if (buttons_.empty()) {
        return;
    }
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect contents =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
    const int count = ItemCount();
    // A height of 101 with three items gives 33 each and 2 spare pixels, one above the first item
    // and one below the last.
    const int itemHeight = std::max(0, contents.height()) / count;
    const int top = contents.top() + (std::max(0, contents.height()) % count) / 2;
    const int left = contents.left() + 4;
    const int itemWidth = std::max(0, contents.right() + 1 - left);
    for (int i = 0; i < count; ++i) {
        buttons_[static_cast<std::size_t>(i)]->setGeometry(left, top + i * itemHeight, itemWidth,
                                                           itemHeight);
    }
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    ArrangeButtons();
}

void TRadioGroup::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        ArrangeButtons();
    }
}

} // namespace qm::qt
