/*
 * Wraps a stdio stream so that a failed write, line feed or flush throws EOutputError carrying the
 * stream's name and the errno text.
 */
#include "tool_output.h"

#include <cerrno>
#include <cstring>

#include "export/safe_writer.h"

namespace qm::tool {

void CheckedOutput::Write(std::string_view bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
        Fail();
    }
}

void CheckedOutput::Line(std::string_view line) {
    Write(line);
    if (std::fputc('\n', stream_) == EOF) {
        Fail();
    }
}

void CheckedOutput::Flush() {
    // ferror also catches a failure left on the stream by an earlier call.
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) {
        Fail();
    }
}

void CheckedOutput::Fail() const {
    // When the failed call left errno at 0, EIO is reported, so the error always carries a reason.
    const int err = errno != 0 ? errno : EIO;
    throw EOutputError(name_, std::strerror(err), err);
}

} // namespace qm::tool
