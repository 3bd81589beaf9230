// quillmark-tool's command-line parser: how options, values and arguments
// are read, the errors of lines it refuses, and the help text's columns.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "argument_parser.h"
#include "argument_text.h"

namespace qm::tool {
namespace {

using Strings = std::vector<std::string>;

// pack's options: a switch, two with values (one with a short name) and a default.
struct PackLikeParser {
    // Each AddOption call takes names, help text, a value name and a default, and returns the
    // OptionId by which the tests query that option later. An empty value name makes a switch, as
    // in-place and help are here. Level's default "info" is what Value gives when the line never
    // names the option.
    PackLikeParser() {
        InPlace = parser.AddOption({{"in-place"}, "Replace.", {}, {}});
        Output = parser.AddOption({{"o", "output"}, "The new archive.", "NEW.dat", {}});
        Put = parser.AddOption({{"put"}, "Put a file.", "NAME=FILE", {}});
        Level = parser.AddOption({{"level"}, "A level.", "L", "info"});
        Help = parser.AddOption({{"h", "help"}, "Help.", {}, {}});
    }
    ArgumentParser parser;
    ArgumentParser::OptionId InPlace, Output, Put, Level, Help;
};

TEST(ArgumentParser, ReadsOptionsValuesAndArguments) {
    struct Case {
        const char* name;
        Strings arguments; // after the program
        Strings positional;
        Strings output; // every value of -o
        bool inPlace;
        std::string level;
    };
    const Case cases[] = {
        {"nothing", {}, {}, {}, false, "info"},
        {"value after the name", {"a", "--output", "x.dat"}, {"a"}, {"x.dat"}, false, "info"},
        {"value after =", {"--output=x=y", "a"}, {"a"}, {"x=y"}, false, "info"},
        {"empty value after =", {"--output="}, {}, {""}, false, "info"},
        {"short with the next argument", {"-o", "x.dat"}, {}, {"x.dat"}, false, "info"},
        {"short with the rest", {"-ox.dat"}, {}, {"x.dat"}, false, "info"},
        {"short with = and the rest", {"-o=x.dat"}, {}, {"x.dat"}, false, "info"},
        {"paths are bytes",
         {"-ox\xff.dat", "--output=y\xfe", "-o", "z\xfd"},
         {},
         {"x\xff.dat", "y\xfe", "z\xfd"},
         false,
         "info"},
        {"a value that looks like an option",
         {"-o", "--in-place"},
         {},
         {"--in-place"},
         false,
         "info"},
        {"given twice keeps both", {"-o", "a", "--output", "b"}, {}, {"a", "b"}, false, "info"},
        {"options after arguments", {"a", "--in-place", "b"}, {"a", "b"}, {}, true, "info"},
        {"-- ends the options",
         {"--", "--in-place", "-o"},
         {"--in-place", "-o"},
         {},
         false,
         "info"},
        {"a lone dash is an argument", {"-", "--level", "error"}, {"-"}, {}, false, "error"},
        {"the last value counts",
         {"--level", "error", "--level=warning"},
         {},
         {},
         false,
         "warning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh parser for each case, so no value or set flag carries over from an earlier line.
        PackLikeParser p;
        // The line starts with a program name, as argv does; no case expects it among the
        // positional arguments, so Parse passes over the first element.
        Strings line{"program"};
        line.insert(line.end(), c.arguments.begin(), c.arguments.end());
        // On failure the parser's own error text is printed beside the case name from
        // SCOPED_TRACE.
        EXPECT_TRUE(p.parser.Parse(line)) << p.parser.ErrorText();
        EXPECT_EQ(p.parser.Positional(), c.positional);
        EXPECT_EQ(p.parser.Values(p.Output), c.output);
        // IsSet follows presence, not content: "--output=" stores one empty value and still counts
        // as set.
        EXPECT_EQ(p.parser.IsSet(p.Output), !c.output.empty());
        EXPECT_EQ(p.parser.IsSet(p.InPlace), c.inPlace);
        // Value gives a single value, the last one given ("--level error --level=warning" yields
        // "warning"), while Values for output keeps every occurrence in order.
        EXPECT_EQ(p.parser.Value(p.Level), c.level);
    }
}

TEST(ArgumentParser, RefusesWhatItCannotReadAndSaysWhy) {
    struct Case {
        Strings arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"--reverse"}, "Unknown option 'reverse'."},
        {{"--reverse", "-xy"}, "Unknown options: reverse, x, y."},
        {{"--=x"}, "Unknown option ''."},
        {{"---x"}, "Unknown option '-x'."},
        {{"-\xc3\xa9"}, "Unknown option '\xc3\xa9'."},
        {{"--output"}, "Missing value after '--output'."},
        {{"-ho"}, "Missing value after '-ho'."},
        {{"--in-place=yes"}, "Unexpected value after '--in-place'."},
        {{"-h=1"}, "Unexpected value after '-h'."},
        // A value problem is told before unknown names.
        {{"--reverse", "--in-place=1"}, "Unexpected value after '--in-place'."},
    };
    // Every case must fail, and the error text is compared whole, so its wording, quoting and the
    // order of reported problems are all under test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        PackLikeParser p;
        Strings line{"program"};
        line.insert(line.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_FALSE(p.parser.Parse(line));
        EXPECT_EQ(p.parser.ErrorText(), c.error);
    }
    // What was understood is kept: help is seen beside an unknown option.
    PackLikeParser p;
    // "-hx" packs the switch h with the unknown x. Parse fails, yet h is still recorded, so a
    // caller can still honour a help request on a line it refuses.
    EXPECT_FALSE(p.parser.Parse({"program", "-hx"}));
    EXPECT_TRUE(p.parser.IsSet(p.Help));
}

TEST(ArgumentParser, HelpTextPutsNamesInOneColumnAndWrapsAtSeventyNine) {
    ArgumentParser parser;
    parser.SetDescription("Does one thing.");
    parser.AddOption({{"o", "output"}, "The new archive.", "NEW.dat", {}});
    parser.AddOption({{"put"},
                      "Put FILE (an .shp, or a sheet .png imported on the way) as entry NAME, "
                      "replacing the entry of that name or adding one.",
                      "NAME=FILE",
                      {}});
    // A positional whose third field is empty is listed under Arguments but left out of the usage
    // line, which shows only ARCHIVE.
    parser.AddPositional({"pack", "the command", {}});
    parser.AddPositional({"ARCHIVE", "The archive.", "ARCHIVE"});
    EXPECT_EQ(parser.HelpText("tool pack"),
              "Usage: tool pack [options] ARCHIVE\n"
              "Does one thing.\n"
              "\n"
              "Options:\n"
              "  -o, --output <NEW.dat>  The new archive.\n"
              "  --put <NAME=FILE>       Put FILE (an .shp, or a sheet .png imported on the\n"
              "                          way) as entry NAME, replacing the entry of that name\n"
              "                          or adding one.\n"
              "\n"
              "Arguments:\n"
              "  pack                    the command\n"
              "  ARCHIVE                 The archive.\n");
}

TEST(ArgumentText, NumbersBlanksAndUtf8) {
    struct Number {
        const char* text;
        bool ok;
        int value;
    };
    // Accepted: surrounding ASCII blanks, one sign, leading zeros, and values up to the int
    // maximum. Refused: one past it, empty text, a lone sign, a fraction, a 0x prefix, and the
    // leading bytes that TrimmedSpace removes below.
    const Number numbers[] = {
        {"2", true, 2},
        {" 2\t", true, 2},
        {"+2", true, 2},
        {"-7", true, -7},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"", false, 0},
        {"+", false, 0},
        {"1.5", false, 0},
        {"0x2", false, 0},
        {"\xc2\xa0"
         "2",
         false, 0},
    };
    for (const Number& n : numbers) {
        SCOPED_TRACE(n.text);
        // Value starts at 0 and is compared only when parsing succeeds; what a failed parse leaves
        // in it is not checked.
        int value = 0;
        EXPECT_EQ(ParseWholeNumber(n.text, value), n.ok);
        if (n.ok) {
            EXPECT_EQ(value, n.value);
        }
    }
    EXPECT_EQ(TrimmedSpace("\xc2\xa0 x y\xe3\x80\x80"), "x y"); // no-break and ideographic spaces
    // Each byte that starts no sequence is one U+FFFD.
    EXPECT_EQ(ValidUtf8("a\xe2\x82"), "a\xef\xbf\xbd\xef\xbf\xbd");
    // Each of the three bytes is replaced by its own replacement sequence; none is kept as part of
    // a character.
    EXPECT_EQ(ValidUtf8("\xed\xa0\x80"), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"); // a surrogate
    // A valid two-byte and a valid four-byte sequence pass through unchanged.
    EXPECT_EQ(ValidUtf8("\xc3\xa9\xf0\x9f\x98\x80"), "\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(ToWindows1252("\xe2\x82\xac"
                            "A"),
              "\x80"
              "A");                                                     // the euro sign
    EXPECT_EQ(ToWindows1252("\xf0\x9f\x98\x80"), std::string(2, '\0')); // one per UTF-16 unit
}

} // namespace
} // namespace qm::tool
