#pragma once
// The one catch at an event handler's edge, for both windows: nothing may
// leave a handler into the event loop, so every error becomes its message.

#include <exception>
#include <string_view>

namespace qm {

inline constexpr const char* UnknownErrorMessage = "Unknown error";

// Runs body; an error leaving it is handed to report as its message. False
// when body raised.
template <class Body, class Report> bool CatchAtHandlerEdge(Body&& body, Report&& report) {
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        report(std::string_view(error.what()));
    } catch (...) {
        report(std::string_view(UnknownErrorMessage));
    }
    return false;
}

} // namespace qm
