#pragma once
// A captioned group of radio items in one column, the items sharing the
// height below the caption equally.

#include <QGroupBox>
#include <QStringList>
#include <vector>

#include "listing/listing_order.h"

class QRadioButton;

namespace qm::qt {

class TRadioGroup : public QGroupBox {
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    void SetItemIndex(int index);
    int ItemIndex() const { return itemIndex_; } // -1 until an item is chosen
    // The listing order the chosen item stands for, kept current as a plain
    // value so that the build reads it at every exchange test without a call.
    const ListingOrder& Order() const { return order_; }
    QRadioButton* Item(int index) const { return buttons_[static_cast<std::size_t>(index)]; }
    int ItemCount() const { return static_cast<int>(buttons_.size()); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ArrangeButtons();

    std::vector<QRadioButton*> buttons_;
    int itemIndex_ = -1;
    ListingOrder order_ = ListingOrder::ClassCountryName;
};

} // namespace qm::qt
