#pragma once
// The event pump and the terminated flag the listing build watches.

#include <functional>

#include "listing/listing_host.h"
#include "win32/win32.h"

namespace qm::win32 {

class TApplication : public EventPump {
public:
    // The window whose controls Tab and the arrow keys move between.
    void SetMainWindow(HWND window) { mainWindow_ = window; }

    // Dispatches every pending message (PeekMessage until none is left).
    void ProcessMessages() override;
    bool Terminated() const override { return terminated_; }

    // Takes a request to end the program: sets the flag and ends the message
    // loop once control returns to it.
    void Terminate();

    // The main loop: until the program is told to end. The exit code.
    int Run();

    // One message as the loops dispatch it: the program's keys first, then
    // keyboard navigation.
    void Dispatch(MSG& message);

    // Sees every key press (WM_KEYDOWN, WM_SYSKEYDOWN) before its window
    // does; true when it took the key.
    std::function<bool(const MSG& message)> OnKey;

private:
    HWND mainWindow_ = nullptr;
    bool terminated_ = false;
    bool quitPosted_ = false;
};

} // namespace qm::win32
