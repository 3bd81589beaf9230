#pragma once
// The window's other controls over the system's own: the progress bar of
// comctl32 and the radio group as a group box with radio buttons.

#include <vector>

#include "listing/listing_host.h"
#include "listing/listing_order.h"
#include "win32/win32.h"

namespace qm::win32 {

class TProgressBar : public ProgressBar {
public:
    void SetHandle(HWND window) { window_ = window; }
    HWND Handle() const { return window_; }

    // The range rule first; the control is told only what it must show.
    void SetMax(int max) override;
    void SetPosition(int position) override;
    int Max() const { return range_.Max(); }
    int Position() const { return range_.Position(); }

private:
    HWND window_ = nullptr;
    ProgressRange range_;
    int shownPosition_ = 0;
};

class TRadioGroup {
public:
    // The group box and one radio button per item, in one column below the
    // caption; ids from firstId on.
    void Create(HWND parent, const wchar_t* caption, std::vector<const wchar_t*> items, int firstId,
                HFONT font);
    // Places the group at place (device pixels) and its items inside it.
    void Place(const RECT& place, int captionHeight);
    void SetFont(HFONT font);

    void SetItemIndex(int index);
    int ItemIndex() const { return itemIndex_; } // -1 until an item is chosen
    // The listing order the chosen item stands for, kept current as a plain
    // value so that the build reads it at every exchange test without a call.
    const ListingOrder& Order() const { return order_; }
    // The item whose button is id, or -1.
    int ItemOfId(int id) const;
    HWND Item(int index) const { return buttons_[static_cast<std::size_t>(index)]; }
    HWND Box() const { return box_; }

private:
    HWND box_ = nullptr;
    std::vector<HWND> buttons_;
    int firstId_ = 0;
    int itemIndex_ = -1;
    ListingOrder order_ = ListingOrder::ClassCountryName;
};

} // namespace qm::win32
