#pragma once
// The one catch at an event handler's edge, for both windows: nothing may
// leave a handler into the event loop, so every error becomes its message.

#include <exception>
#include <string_view>

#include "data/errors.h"

namespace qm {

inline constexpr const char* UnknownErrorMessage = "Unknown error";

// Runs body; an error leaving it is handed to report as its message and the
// file it concerns ("equip97.eqp in /games/vostrel", or empty). False when
// body raised.
template <class Body, class Report> bool CatchAtHandlerEdge(Body&& body, Report&& report) {
    try {
        body();
        return true;
    } catch (const EQuillError& error) {
        report(std::string_view(error.what()), std::string_view(error.Concerns()));
    } catch (const std::exception& error) {
        report(std::string_view(error.what()), std::string_view());
    } catch (...) {
        report(std::string_view(UnknownErrorMessage), std::string_view());
    }
    return false;
}

} // namespace qm
