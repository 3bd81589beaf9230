/*
 * Builds a captioned column of radio buttons, one per item, and keeps the checked item's index.
 * Each button's toggled signal records its own position, so SetItemIndex only checks a button and
 * lets that signal update itemIndex_. ArrangeButtons recomputes every button's geometry from the
 * box's size and font at construction, on resize and on font change.
 */
#include "app/radio_group.h"

#include <QEvent>
#include <QFontMetrics>
#include <QRadioButton>

namespace qm {

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent) {
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        // An exclusive switch toggles two buttons; only the one turning on writes the index, so
        // the one turning off cannot overwrite it.
        connect(button, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) {
                itemIndex_ = i;
            }
        });
        buttons_.push_back(button);
    }
    ArrangeButtons();
}

void TRadioGroup::SetItemIndex(int index) {
    // An out-of-range index changes nothing and leaves the previous choice checked.
    if (index >= 0 && index < ItemCount()) {
        buttons_[static_cast<std::size_t>(index)]->setChecked(true);
    }
}

// The caption takes one text line plus a small margin; the rest is shared by
// the items, any odd pixels split above and below.
void TRadioGroup::ArrangeButtons() {
    // Without items there is nothing to place, and count below would divide by zero.
    if (buttons_.empty()) {
        return;
    }
    const int lineHeight = QFontMetrics(font()).height();
    const int count = ItemCount();
    // Example: height 100, line height 16, three items give itemsArea 79, itemHeight 26 and
    // remainder 1, which adds 0, so the rows start at 17.
    const int itemsArea = std::max(0, height() - lineHeight - 5);
    const int itemHeight = itemsArea / count;
    const int topMargin = lineHeight + 1 + (itemsArea % count) / 2;
    const int itemWidth = std::max(0, width() - 10);
    for (int i = 0; i < count; ++i) {
        buttons_[static_cast<std::size_t>(i)]->setGeometry(4, topMargin + i * itemHeight, itemWidth,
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

} // namespace qm
