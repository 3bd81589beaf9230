#pragma once
// What quillmark-tool prints. Texts from the game's files are Windows-1252
// bytes and are shown as UTF-8; no text that is not the tool's own reaches a
// terminal or a line of output raw: tab, line feed, carriage return and the
// backslash become \t, \n, \r and \\, every other control character (C0,
// DEL and C1, which is where Windows-1252's five undefined bytes land)
// becomes \xHH. In JSON the same characters take JSON's own escapes.

#include <cstdio>
#include <string>
#include <string_view>

namespace qm::tool {

// A game text (Windows-1252 bytes) in UTF-8, not yet escaped.
std::string Utf8OfGameText(std::string_view bytes);

// A UTF-8 text with the escapes above, safe for a terminal and a TSV field.
std::string Escaped(std::string_view utf8);
// A UTF-8 text as a JSON string literal, quotes included.
std::string JsonString(std::string_view utf8);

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
