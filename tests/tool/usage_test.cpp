// quillmark-tool's command lines: usage errors give the usage and exit code
// 2; --help on the tool and on every command.

#include <QStringList>
#include <gtest/gtest.h>

#include "tool_fixtures.h"

namespace qm {
namespace {

using test_support::RunTool;
using test_support::ToolRun;

// Each case runs the built program through RunTool, so the exit code is the one the shell sees. A
// case passes only if standard output stays empty and standard error holds both the case's message
// and its usage text. Each is found as a substring, so either may sit anywhere in the error
// output.
TEST(ToolUsage, UsageErrorsShowTheUsageAndExitWithTwo) {
    struct Case {
        const char* name;
        QStringList arguments;
        const char* message;
        const char* usage;
    };
    // The general usage line is expected wherever no command could be chosen: no command, an
    // unknown one, an option placed before the command, or help given an unknown or extra command
    // name.
    const char* general = "Usage: quillmark-tool COMMAND";
    // The last case puts an escape byte inside the command name, and the message must show it as
    // the four characters \x1b rather than the raw byte. The three scale cases share one message,
    // so the shorter prefixes still match it.
    const Case cases[] = {
        {"no command", {}, "no command given", general},
        {"unknown command", {"show"}, "unknown command \"show\"", general},
        {"option before the command", {"--sort", "icon", "list"}, "unknown command", general},
        {"list: two folders", {"list", "a", "b"}, "Too many arguments.", "quillmark-tool list"},
        {"list: unknown order",
         {"list", "--sort", "name"},
         "Unknown order \"name\"",
         "quillmark-tool list"},
        {"list: order without value",
         {"list", "--sort"},
         "Missing value after '--sort'",
         "quillmark-tool list"},
        {"list: unknown option",
         {"list", "--reverse"},
         "Unknown option 'reverse'",
         "quillmark-tool list"},
        {"check: two folders", {"check", "a", "b"}, "Too many arguments.", "quillmark-tool check"},
        {"check: an option it lacks",
         {"check", "--scale", "2"},
         "Unknown option 'scale'",
         "quillmark-tool check"},
        {"export: no picture", {"export", "a", "b"}, "Missing arguments.", "quillmark-tool export"},
        {"export: scale 0",
         {"export", "--scale", "0", "a", "b", "c.png"},
         "The scale must be a whole number from 1 to 8.",
         "quillmark-tool export"},
        {"export: scale 9",
         {"export", "--scale", "9", "a", "b", "c.png"},
         "The scale must be a whole number from 1 to 8.",
         "quillmark-tool export"},
        {"export: scale in words",
         {"export", "--scale", "two", "a", "b", "c.png"},
         "The scale must be a whole number",
         "quillmark-tool export"},
        {"export-all: no folder",
         {"export-all", "a"},
         "Missing arguments.",
         "quillmark-tool export-all"},
        {"export-all: too many",
         {"export-all", "a", "b", "c"},
         "Too many arguments.",
         "quillmark-tool export-all"},
        {"export-all: scale 1.5",
         {"export-all", "--scale", "1.5", "a", "b"},
         "The scale must be a whole number",
         "quillmark-tool export-all"},
        {"entries: no archive", {"entries"}, "Missing arguments.", "quillmark-tool entries"},
        {"extract: no output",
         {"extract", "a", "b"},
         "Missing arguments.",
         "quillmark-tool extract"},
        {"help: an unknown command", {"help", "show"}, "unknown command \"show\"", general},
        {"help: two commands", {"help", "list", "check"}, "Too many arguments.", general},
        {"unknown command, escaped", {"sh\x1bw"}, "unknown command \"sh\\x1bw\"", general},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // RunTool reports -1 when the process did not exit normally, so a crash fails the
        // exit-code check instead of passing as 2.
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_TRUE(run.Out.isEmpty());
        // The text after << is printed only when the check fails, so a failing case shows the
        // whole error output.
        EXPECT_NE(run.ErrText().find(c.message), std::string::npos) << run.ErrText();
        EXPECT_NE(run.ErrText().find(c.usage), std::string::npos) << run.ErrText();
    }
}

// Help and version go to standard output with exit code 0 and nothing on standard error. Each
// expected text must open the output, so anything printed ahead of the usage line fails the case.
// The cases also cover the spellings -h, --help-all and "help COMMAND".
TEST(ToolUsage, HelpOnTheToolAndOnEachCommand) {
    struct Case {
        QStringList arguments;
        const char* usage;
    };
    // The --version case checks only a leading prefix of the version line, not the whole of it.
    const Case cases[] = {
        {{"--help"}, "Usage: quillmark-tool COMMAND [options] [arguments]\n"},
        {{"list", "--help"}, "Usage: quillmark-tool list [options] [FOLDER]\n"},
        {{"check", "--help"}, "Usage: quillmark-tool check [options] [FOLDER]\n"},
        {{"check", "--help-all"}, "Usage: quillmark-tool check [options] [FOLDER]\n"},
        {{"export", "--help"},
         "Usage: quillmark-tool export [options] ARCHIVE-OR-FOLDER ICON OUT.png\n"},
        {{"export-all", "-h"},
         "Usage: quillmark-tool export-all [options] ARCHIVE-OR-FOLDER "
         "OUTDIR\n"},
        {{"entries", "--help"}, "Usage: quillmark-tool entries [options] ARCHIVE-OR-FOLDER\n"},
        {{"extract", "--help"},
         "Usage: quillmark-tool extract [options] ARCHIVE-OR-FOLDER ENTRY OUT\n"},
        {{"help"}, "Usage: quillmark-tool COMMAND [options] [arguments]\n"},
        {{"help", "list"}, "Usage: quillmark-tool list [options] [FOLDER]\n"},
        {{"--version"}, "quillmark-tool 1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usage);
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_TRUE(run.Out.startsWith(c.usage)) << run.Out.toStdString();
        EXPECT_TRUE(run.Err.isEmpty());
    }
}

// Both ways of asking for export help must print all three forms, in this order: the plain
// picture, then --sheet, then --gif.
TEST(ToolUsage, ExportHelpShowsEveryFormAndEachFormItsOwn) {
    for (const QStringList& arguments : {QStringList{"export", "--help"}, {"help", "export"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.ExitCode, 0);
        const std::string out = run.Out.toStdString();
        EXPECT_TRUE(run.Out.startsWith(
            "Usage: quillmark-tool export [options] ARCHIVE-OR-FOLDER ICON OUT.png\n"));
        // Each position is that of a newline followed by the section's first words, so a section
        // must begin on a line of its own.
        const std::size_t picture = out.find("\nWrites the nine views of one icon");
        const std::size_t sheet = out.find("\nWith --sheet: writes an icon as an editable sheet");
        const std::size_t gif = out.find("\nWith --gif: writes the nine views");
        // find returns npos, the largest size_t, when text is absent. So these two comparisons
        // also fail if picture or sheet is missing, and only gif needs its own npos check.
        EXPECT_LT(picture, sheet);
        EXPECT_LT(sheet, gif);
        EXPECT_NE(gif, std::string::npos);
        // The column fits the argument ARCHIVE-OR-FOLDER.
        EXPECT_NE(out.find("  --sheet            Write an editable sheet.\n"), std::string::npos)
            << out;
        // The exact run of spaces before the description pins the column where option descriptions
        // start.
        EXPECT_NE(out.find("  --delay <MS>       Milliseconds each view is shown"),
                  std::string::npos)
            << out;
    }
    // Naming a form alongside --help narrows the help to that form alone, checked by the other
    // form's heading being absent.
    const ToolRun sheet = RunTool({"export", "--sheet", "--help"});
    EXPECT_EQ(sheet.ExitCode, 0);
    EXPECT_TRUE(sheet.Out.startsWith("Usage: quillmark-tool export [options] ARCHIVE-OR-FOLDER "
                                     "ICON OUT.png\nWith --sheet:"));
    EXPECT_FALSE(sheet.Out.contains("With --gif:"));
    // With --gif, the usage line's output name becomes OUT.gif instead of OUT.png.
    const ToolRun gif = RunTool({"export", "--gif", "-h"});
    EXPECT_TRUE(gif.Out.startsWith("Usage: quillmark-tool export [options] ARCHIVE-OR-FOLDER "
                                   "ICON OUT.gif\nWith --gif:"));
    EXPECT_FALSE(gif.Out.contains("With --sheet:"));
}

// --sheet and --gif pick a form only where the parser reads them as options.
TEST(ToolUsage, ExportTakesItsFormFromTheParsedOptions) {
    struct Case {
        const char* name;
        QStringList arguments;
        const char* message;
        const char* formHelp;
    };
    // Each case pairs an error with the form whose help follows it. --sheet or --gif taken as the
    // value of --entry, or placed after --, leaves the plain picture help. --sheet=1 still chooses
    // the sheet form although its value is refused. The gif case fails because a delay of 5 is
    // below 20.
    const Case cases[] = {
        {"--sheet as the value of --entry",
         {"export", "--entry", "--sheet", "a", "x.png"},
         "The entry must be an icon's: NAME.SHP.",
         "\nWrites the nine views"},
        {"--gif as the value of --entry",
         {"export", "--entry", "--gif", "a", "x.png"},
         "The entry must be an icon's: NAME.SHP.",
         "\nWrites the nine views"},
        {"--sheet after --",
         {"export", "a", "--", "--sheet"},
         "Missing arguments.",
         "\nWrites the nine views"},
        {"a value given to --sheet",
         {"export", "--sheet=1", "a", "b", "c.png"},
         "Unexpected value after '--sheet'.",
         "\nWith --sheet:"},
        {"--gif among the options",
         {"export", "--scale", "2", "--gif", "--delay", "5", "a", "b", "c.gif"},
         "The delay must be a whole number of milliseconds from 20 to 655350, a multiple of 10",
         "\nWith --gif:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_TRUE(run.Out.isEmpty());
        // The message must follow "quillmark-tool export: " directly, which ties each error to the
        // export command rather than to the general parser.
        EXPECT_NE(run.ErrText().find(std::string("quillmark-tool export: ") + c.message),
                  std::string::npos)
            << run.ErrText();
        // The form's help text is searched in standard error, since usage errors print their help
        // there and leave standard output empty.
        EXPECT_NE(run.ErrText().find(c.formHelp), std::string::npos) << run.ErrText();
    }
}

} // namespace
} // namespace qm
