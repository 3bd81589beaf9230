#pragma once
// What quillmark-tool prints: game texts escaped as data/escaping.h says,
// through streams whose every write is checked. Used by the commands that
// print results and by the work that writes their lines.

#include <cstdio>
#include <string>
#include <string_view>

#include "data/escaping.h"

namespace qm::tool {

// A stream a command writes its results to; every write is checked, and the
// first failure raises EOutputError naming the stream.
class CheckedOutput {
public:
    CheckedOutput(std::FILE* stream, std::string name) : stream_(stream), name_(std::move(name)) {}

    void Write(std::string_view bytes);
    void Line(std::string_view line); // line and a line feed
    void Flush();

private:
    [[noreturn]] void Fail() const;

    std::FILE* stream_;
    std::string name_;
};

} // namespace qm::tool
