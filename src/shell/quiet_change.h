#pragma once
// When a watched game file has changed, for the viewer's folder watch
// (qt/folder_watch): the system's signals come in bursts while a file is
// written, and a file replaced by a rename is signalled on its folder. So a
// signal only starts the quiet time again; once QuietMs have passed without
// one, the files' stamps are compared with those seen when the watch began,
// and only a difference there is a change. Other files of the folder
// (temporaries, backups) change nothing. The shell gives the time (a clock
// of milliseconds), the timer and the stamps; here is the rule alone.

#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

// What is compared of one file.
struct FileStamp {
    bool Exists = false;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::uint64_t Inode = 0;
    bool operator==(const FileStamp&) const = default;
};

class QuietChange {
public:
    static constexpr int QuietMs = 300;

    // The watch begins (again): seen are the files' stamps now.
    void Watch(std::vector<FileStamp> seen);
    // The system signalled at nowMs: the quiet time runs again from now.
    void Signalled(std::int64_t nowMs);
    // How long from nowMs until the quiet time is over (0 when it is);
    // nothing when no signal waits.
    std::optional<std::int64_t> WaitFrom(std::int64_t nowMs) const;
    // Whether the quiet time is over at nowMs; the signal is then taken, so
    // it answers true once for each burst.
    bool TakeQuiet(std::int64_t nowMs);
    // Whether the files' stamps now differ from those the watch began with.
    // The stamps seen stay until the next Watch: a reload watches again.
    bool Changed(const std::vector<FileStamp>& now) const;

private:
    std::vector<FileStamp> seen_;
    std::optional<std::int64_t> quietAt_;
};

} // namespace qm
