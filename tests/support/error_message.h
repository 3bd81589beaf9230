#pragma once
// The message of the error a piece of test code raises.

#include <string>

#include "data/errors.h"

namespace qm::test_support {

// Runs body; the message of the Error it raised, or "no error". Errors of
// other types pass through and fail the test.
template <class Error = EQuillError, class Body> std::string MessageOf(Body&& body) {
    try {
        body();
    } catch (const Error& error) {
        return error.what();
    }
    return "no error";
}

} // namespace qm::test_support
