#pragma once
// The rows of the README's "Keys and gestures" table, for the shell tests
// that hold the keys table and the keys window to it.

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qm {

#ifdef QUILLMARK_README
struct ReadmeRow {
    std::string Keys;
    std::string Does;
};

// The rows of the README's "Keys and gestures" table, header left out.
inline std::vector<ReadmeRow> ReadmeKeyRows() {
    std::ifstream readme(QUILLMARK_README);
    EXPECT_TRUE(readme) << QUILLMARK_README;
    std::vector<ReadmeRow> rows;
    std::string line;
    bool inSection = false;
    bool inTable = false;
    while (std::getline(readme, line)) {
        if (line.rfind("## ", 0) == 0) {
            inSection = line == "## Keys and gestures";
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (line.rfind("| ", 0) != 0) {
            if (inTable) {
                break;
            }
            continue;
        }
        if (!inTable) {
            inTable = true; // the header, then its rule
            std::getline(readme, line);
            continue;
        }
        const std::size_t divider = line.find(" | ");
        EXPECT_NE(divider, std::string::npos) << line;
        EXPECT_EQ(line.substr(line.size() - 2), " |") << line;
        rows.push_back(
            {line.substr(2, divider - 2), line.substr(divider + 3, line.size() - divider - 5)});
    }
    return rows;
}

#endif

} // namespace qm
