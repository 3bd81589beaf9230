#pragma once
// The program's error hierarchy. Every error carries the message the user
// sees; the window's guard shows it (adding the closing period).

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

#include "data/io_codes.h"

namespace qm {

class EQuillError : public std::runtime_error {
public:
    explicit EQuillError(const std::string& message) : std::runtime_error(message) {}

    // The file the error concerns and its folder, "equip97.eqp in
    // /games/vostrel" (file-name bytes), or empty; shown below the message.
    const std::string& Concerns() const { return concerns_; }
    void SetConcerns(std::string concerns) { concerns_ = std::move(concerns); }

private:
    std::string concerns_;
};

// File facility failure; Code is the facility's error code.
class EInOutError : public EQuillError {
public:
    explicit EInOutError(int code);
    EInOutError(int code, const std::string& message) : EQuillError(message), Code(code) {}
    int Code;

    static std::string MessageFor(int code);
    // True for the codes that have a message of their own.
    static bool IsTableCode(int code);

    // A file that states more entries than its table can take.
    static EInOutError TooManyRecords(const char* fileName, unsigned long count, const char* what,
                                      std::size_t limit);
};

// A name table that cannot be opened.
class EFOpenError : public EQuillError {
public:
    explicit EFOpenError(const std::string& fileName)
        : EQuillError("Cannot open file " + fileName) {}
};

// A position outside a text list.
class EListError : public EQuillError {
public:
    explicit EListError(long long index)
        : EQuillError("List index out of bounds (" + std::to_string(index) + ")") {}
};

// A control property set outside its range, e.g. "TProgressBar property out of range".
class ERangeError : public EQuillError {
public:
    explicit ERangeError(const std::string& className)
        : EQuillError(className + " property out of range") {}
};

} // namespace qm
