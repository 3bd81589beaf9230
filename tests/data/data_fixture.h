#pragma once
// A scratch game folder per test and a data object pointed at it.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/game_data.h"
#include "support/error_message.h"
#include "support/game_folder.h"
#include "support/record.h"
#include "support/temp_folder.h"
#include "writer/gamefile_writer.h"

namespace qm::test_support {

// A whole folder: two unit names, one country, slot 0 and one listed record
// whose icon the archive holds.
inline FolderContents SmallFolder() {
    return {std::vector<std::string>{"Header", "Rifles"}, std::vector<std::string>{"A"},
            std::vector<writer::RecordFields>{Record(0), Record(1, 0, {}, "ab12")},
            writer::Archive({{"AB12.SHP", {1, 2, 3}}})};
}

// The descriptor this process holds on path, found through /proc so a test
// can make the system's close fail without a hook in the file facility.
inline int DescriptorOf(const std::filesystem::path& path) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == path) {
            return std::stoi(entry.path().filename().string());
        }
    }
    return -1;
}

class GameFolderTest : public ::testing::Test {
protected:
    GameFolderTest() : data(std::make_unique<GameData>()) {
        data->DataFolder = folder.Path().string();
    }

    void Write(const char* name, const writer::Bytes& bytes) {
        writer::WriteFileBytes(folder / name, bytes);
    }
    void WriteText(const char* name, std::string_view text) {
        writer::WriteFileText(folder / name, text);
    }

    TempFolder folder;
    std::unique_ptr<GameData> data; // about a megabyte: keep it off the stack
};

} // namespace qm::test_support
