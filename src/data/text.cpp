/*
 * Out-of-line text helpers: an ordinal compare reduced to -1, 0 or 1, a copying upper-case through
 * the code-page table, and the closing-period rule for displayed messages.
 */
#include "data/text.h"

#include <cstring>

namespace qm {

int CompareOrdinal(std::string_view a, std::string_view b) noexcept {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    // memcmp compares as unsigned char, which is the ordinal order.
    if (common != 0) {
        if (const int order = std::memcmp(a.data(), b.data(), common); order != 0) {
            return order < 0 ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

std::string UpperCase(std::string_view text) {
    std::string upper(text.size(), '\0');
    UpperBytes(text.data(), upper.data(), text.size());
    return upper;
}

std::string WithClosingPeriod(std::string message) {
    // The byte is read unsigned, so accented bytes count as after '.'; a message ending in '.',
    // ',', '!' or a space keeps its last byte.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        message += '.';
    }
    return message;
}

} // namespace qm
