#pragma once
// A path as a command-line argument of the tool under test.

#include <QString>
#include <filesystem>

namespace qm::test_support {

inline QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace qm::test_support
