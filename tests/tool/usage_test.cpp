// quillmark-tool's command lines: usage errors give the usage and exit code
// 2; --help on the tool and on every command.

#include <QStringList>
#include <gtest/gtest.h>

#include "tool_fixtures.h"

namespace qm {
namespace {

using test_support::RunTool;
using test_support::ToolRun;

TEST(ToolUsage, UsageErrorsShowTheUsageAndExitWithTwo) {
    struct Case {
        const char* name;
        QStringList arguments;
        const char* message;
        const char* usage;
    };
    const char* general = "Usage: quillmark-tool COMMAND";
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
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_TRUE(run.Out.isEmpty());
        EXPECT_NE(run.ErrText().find(c.message), std::string::npos) << run.ErrText();
        EXPECT_NE(run.ErrText().find(c.usage), std::string::npos) << run.ErrText();
    }
}

TEST(ToolUsage, HelpOnTheToolAndOnEachCommand) {
    struct Case {
        QStringList arguments;
        const char* usage;
    };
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

} // namespace
} // namespace qm
