#pragma once
// Shared by the fuzz targets: each input is written to a file in a scratch
// folder (in RAM when /dev/shm exists) so the real load reads it through the
// file facility, exactly as the viewer does.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "data/game_data.h"

namespace qm::fuzz {

class ScratchFolder {
public:
    ScratchFolder() {
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "quillmark-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

    // Replaces the file name in the folder with the input bytes.
    void Write(const char* name, const std::uint8_t* bytes, std::size_t size) const {
        const std::string file = path_ + "/" + name;
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            std::abort();
        }
        std::size_t done = 0;
        while (done < size) {
            const ssize_t wrote = ::write(fd, bytes + done, size - done);
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote <= 0) {
                std::abort();
            }
            done += static_cast<std::size_t>(wrote);
        }
        ::close(fd);
    }

private:
    std::string path_;
};

// One folder per process, removed when the process exits normally.
inline const ScratchFolder& Scratch() {
    static const ScratchFolder folder;
    return folder;
}

// One data object per process, reading from the scratch folder; large, so
// kept off the stack and made once.
inline GameData& ScratchData() {
    static const std::unique_ptr<GameData> data = [] {
        auto fresh = std::make_unique<GameData>();
        fresh->DataFolder = Scratch().Path();
        return fresh;
    }();
    return *data;
}

} // namespace qm::fuzz
