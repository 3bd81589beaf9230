#include "data/file.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "data/errors.h"
#include "data/path_text.h"

namespace qm {

namespace {

#ifdef _WIN32
constexpr const char* PathSeparators = "\\/";
#else
constexpr const char* PathSeparators = "/";
#endif

} // namespace

std::string FileInFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of(PathSeparators);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(FsPath(folder), error);
    if (!error) {
        folder = Utf8OfPath(absolute.lexically_normal());
    }
    // "/games/vostrel/" and "/games/vostrel/." both end as "/games/vostrel".
    while (folder.size() > 1 && folder.find_last_of(PathSeparators) == folder.size() - 1) {
        folder.pop_back();
    }
    return name + " in " + folder;
}

std::filesystem::path FsPath(std::string_view utf8) {
#ifdef _WIN32
    // The C library under std::filesystem keeps to the old length limit;
    // a long path goes under the prefix that lifts it.
    std::wstring wide = WidePath(utf8);
    if (wide.starts_with(L"\\\\?\\") && !utf8.starts_with("\\\\?\\")) {
        return std::filesystem::path(std::move(wide));
    }
#endif
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8OfPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    std::string utf8(text.begin(), text.end());
#ifdef _WIN32
    // As the user would write it: FsPath puts the prefix back where needed.
    if (utf8.starts_with("\\\\?\\UNC\\")) {
        utf8.replace(0, 8, "\\\\");
    } else if (utf8.starts_with("\\\\?\\")) {
        utf8.erase(0, 4);
    }
#endif
    return utf8;
}

int ForeignCode(int err) noexcept {
    // EIO is 5 on Linux, "File access denied" in the table; Windows's 100,
    // 101 and 106 are semaphore errors, not a short read or a full disk.
    return EInOutError::IsTableCode(err) ? ioForeignErrnoBase + err : err;
}

void CheckIO(int code) {
    if (code != 0) {
        throw EInOutError(code);
    }
}

int TFile::BlockRead(void* buffer, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        std::size_t got = 0;
        if (const int code = ReadSome(out + done, count - done, got); code != 0) {
            return code;
        }
        if (got == 0) {
            return ioReadBeyondEnd;
        }
        done += got;
    }
    return 0;
}

int TFile::ReadToEnd(std::string& text, std::size_t limit) {
    // The reported size is only a hint: pseudo-files and some network file
    // systems report 0 and still hold data.
    std::uint64_t hint = 0;
    if (FileSize(hint) == 0 && hint <= limit) {
        text.reserve(static_cast<std::size_t>(hint) + 1);
    }
    char chunk[16384];
    for (;;) {
        std::size_t got = 0;
        if (const int code = ReadSome(chunk, sizeof chunk, got); code != 0) {
            return code;
        }
        if (got == 0) {
            return 0;
        }
        if (got > limit - text.size()) {
            return ioTooManyRecords;
        }
        text.append(chunk, got);
    }
}

int TFile::MeasureToEnd(std::uint64_t from, std::uint64_t limit, std::uint64_t& size) {
    size = from;
    char chunk[16384];
    while (size < limit) {
        std::size_t got = 0;
        const std::uint64_t left = limit - size;
        if (const int code = ReadSome(chunk, left < sizeof chunk ? left : sizeof chunk, got);
            code != 0) {
            return code;
        }
        if (got == 0) {
            break;
        }
        size += got;
    }
    return Seek(from);
}

void TFile::AssignFile(std::string path) {
    path_ = std::move(path);
}

} // namespace qm
