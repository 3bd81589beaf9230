#include "win32/controls.h"

namespace qm::win32 {

void TProgressBar::SetMax(int max) {
    range_.SetMax(max);
    if (window_ != nullptr) {
        ::SendMessageW(window_, PBM_SETRANGE32, 0, range_.Max());
    }
}

void TProgressBar::SetPosition(int position) {
    range_.SetPosition(position);
    // One message per row at most, and none when nothing moves; the bar
    // repaints when the pump runs, like the cells.
    if (window_ != nullptr && range_.Position() != shownPosition_) {
        shownPosition_ = range_.Position();
        ::SendMessageW(window_, PBM_SETPOS, static_cast<WPARAM>(shownPosition_), 0);
    }
}

void TRadioGroup::Create(HWND parent, const wchar_t* caption, std::vector<const wchar_t*> items,
                         int firstId, HFONT font) {
    const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    firstId_ = firstId;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The first item starts the group and takes Tab; the arrows move on.
        const DWORD style =
            WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
        buttons_.push_back(::CreateWindowExW(
            0, L"BUTTON", items[i], style, 0, 0, 0, 0, parent,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(firstId + static_cast<int>(i))), instance,
            nullptr));
    }
    // The box last, so that it lies below its items; it takes no focus and
    // ends the items' group.
    box_ = ::CreateWindowExW(0, L"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_GROUP | BS_GROUPBOX,
                             0, 0, 0, 0, parent, nullptr, instance, nullptr);
    SetFont(font);
}

void TRadioGroup::Place(const RECT& place, int captionHeight) {
    ::MoveWindow(box_, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 TRUE);
    // The items share the height below the caption equally.
    const int count = static_cast<int>(buttons_.size());
    if (count == 0) {
        return;
    }
    const int margin = captionHeight / 2 + 4;
    const int top = place.top + captionHeight;
    const int height = (place.bottom - 4 - top) / count;
    for (int i = 0; i < count; ++i) {
        ::MoveWindow(buttons_[static_cast<std::size_t>(i)], place.left + margin, top + i * height,
                     place.right - place.left - margin - 2, height, TRUE);
    }
}

void TRadioGroup::SetFont(HFONT font) {
    ::SendMessageW(box_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    for (HWND button : buttons_) {
        ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

void TRadioGroup::SetItemIndex(int index) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        ::SendMessageW(buttons_[i], BM_SETCHECK,
                       static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    itemIndex_ = index;
    if (index >= 0) {
        order_ = ListingOrderOfItem(index);
    }
}

int TRadioGroup::ItemOfId(int id) const {
    const int index = id - firstId_;
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? index : -1;
}

} // namespace qm::win32
