#pragma once
// A captioned group of radio items in one column, the items sharing the
// height below the caption equally.

#include <QGroupBox>
#include <QStringList>
#include <vector>

#include "listing/listing_host.h"

class QRadioButton;

namespace qm {

class TRadioGroup : public QGroupBox, public SortChoice {
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    void SetItemIndex(int index);
    QRadioButton* Item(int index) const { return buttons_[static_cast<std::size_t>(index)]; }
    int ItemCount() const { return static_cast<int>(buttons_.size()); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ArrangeButtons();

    std::vector<QRadioButton*> buttons_;
};

} // namespace qm
