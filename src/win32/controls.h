#pragma once
// The window's other controls over the system's own: the progress bar of
// comctl32 and the radio group as a group box with radio buttons.
//
// The bar's every new position costs the system a repaint request, which
// under a listing build of thousands of rows costs more than the rows. So it
// hands its range to the control at most once per display frame: the first
// change of a frame at once, the last of the others when the frame ends. Its
// own range (Max, Position) is exact at every change, and so is every paint.
// Over the bar it can show a line of text (the "where am I" line,
// shell/where_status.h), as the Linux window's bar does.

#include <functional>
#include <string>
#include <vector>

#include "listing/listing_host.h"
#include "listing/listing_order.h"
#include "win32/win32.h"

namespace qm::win32 {

class TProgressBar : public ProgressBar {
public:
    TProgressBar() = default;
    ~TProgressBar() override;
    TProgressBar(const TProgressBar&) = delete;
    TProgressBar& operator=(const TProgressBar&) = delete;

    // Takes the control over (its paint shows the exact range).
    void SetHandle(HWND window);
    HWND Handle() const { return window_; }

    // The range rule first; the control is told only what it must show.
    void SetMax(int max) override;
    void SetPosition(int position) override;
    int Max() const { return range_.Max(); }
    int Position() const { return range_.Position(); }
    // What the control was last told.
    int ShownMax() const { return shownMax_; }
    int ShownPosition() const { return shownPosition_; }

    // The shortest time between two hand-overs in milliseconds: one frame
    // of the bar's monitor unless set otherwise.
    void SetFrameInterval(int milliseconds) { frameInterval_ = milliseconds; }
    // The text drawn over the bar, in the middle; empty: the plain bar.
    void SetStatusText(std::wstring text);
    const std::wstring& StatusText() const { return statusText_; }
    // A click on the bar while it shows a text.
    std::function<void()> OnStatusClick;

private:
    static LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR self);
    void ShowRange();
    void HandRange();
    void FrameEnded();
    int FrameInterval() const;
    void PaintStatus(HDC dc);

    HWND window_ = nullptr;
    ProgressRange range_;
    int shownMax_ = 0;
    int shownPosition_ = 0;
    int frameInterval_ = 0;      // 0: the monitor's
    bool frameRunning_ = false;  // a hand-over was made less than a frame ago
    bool changeWaiting_ = false; // a change of this frame is not handed over yet
    std::wstring statusText_;
    HFONT font_ = nullptr; // the control keeps none of its own
};

class TRadioGroup {
public:
    // The group box and one radio button per item, in one column below the
    // caption; ids from firstId on.
    void Create(HWND parent, const wchar_t* caption, std::vector<const wchar_t*> items, int firstId,
                HFONT font);
    // Places the group at place (device pixels) and its items inside it,
    // each at least as wide as its measured text and check mark at dpi.
    void Place(const RECT& place, int captionHeight, int dpi);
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
