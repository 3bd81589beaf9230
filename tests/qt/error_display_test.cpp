/*
 * Tests the error layer of the Qt viewer. WithClosingPeriod decides whether a message gets a final
 * period, and ApplicationTitle and DecodeWindows1252 turn paths and bytes into QString.
 * ErrorDisplay turns thrown errors into message boxes through a captured presenter: Guard runs a
 * step and shows one box for each failure, while the static Catch only hands the message and the
 * file it concerns to a report callback. QueuePaintError holds a paint error back until the event
 * loop runs, keeps at most one waiting, and drops any that arrive while a box is up.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/errors.h"
#include "data/text.h"
#include "qt/error_display.h"
#include "qt/win1252.h"
#include "window_fixtures.h"

namespace qm::qt {
namespace {

struct PeriodCase {
    std::string Message;
    std::string Shown;
};

// A period is added only when the last byte, compared as unsigned char, is above '.', which is
// 0x2E. For example, '/' (0x2F), '7' and byte E9 get one, while ')' (0x29), '-' and a blank do
// not. An empty message stays empty.
TEST(ErrorDisplay, AddsAPeriodOnlyAfterCharactersThatSortAfterIt) {
    const PeriodCase cases[] = {
        {"File not found", "File not found."},
        {"List index out of bounds (7)", "List index out of bounds (7)"},
        {"Cannot open file equip97.txt", "Cannot open file equip97.txt."},
        {"Already ends.", "Already ends."},
        {"ends in a dash -", "ends in a dash -"},    // '-' sorts before '.'
        {"ends in a slash /", "ends in a slash /."}, // '/' sorts after '.'
        {"I/O error 7", "I/O error 7."},
        {"accent \xE9", "accent \xE9."}, // bytes compare unsigned
        {"trailing blank ", "trailing blank "},
        {"", ""},
    };
    for (const PeriodCase& c : cases) {
        EXPECT_EQ(WithClosingPeriod(c.Message), c.Shown) << c.Message;
    }
}

// The rule itself is the shell layer's (tests/shell); Qt's strings reach it
// and come back whole.
TEST(ErrorDisplay, TitleIsTheSharedRuleOverQtStrings) {
    // Each case pairs a UTF-8 path with the title expected from it; both are decoded with fromUtf8
    // so that the comparison is between QStrings.
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/q/QuillMark.exe", "Quillmark"},
        {"/x/\u00C9COLE.bin", "\u00C9cole"},
        {"/x/.hidden", ""},
    };
    for (const auto& [path, title] : cases) {
        EXPECT_EQ(ApplicationTitle(QString::fromUtf8(path)), QString::fromUtf8(title)) << path;
    }
}

TEST(ErrorDisplay, DecodesWindows1252) {
    // Bytes 80 to 9F take their Windows-1252 characters, such as 80 becoming the euro sign 20AC.
    // Byte 81 has no such character and passes through as 0081. A0 to FF equal their Latin-1
    // values, and a NUL byte still decodes to one character.
    const std::pair<std::string, char16_t> cases[] = {
        {"A", u'A'},      {"\x80", 0x20AC},
        {"\x81", 0x0081}, {"\x8A", 0x0160},
        {"\x99", 0x2122}, {"\x9F", 0x0178},
        {"\xA0", 0x00A0}, {"\xE9", 0x00E9},
        {"\xFF", 0x00FF}, {std::string(1, '\0'), 0x0000},
    };
    for (const auto& [bytes, unicode] : cases) {
        const QString text = DecodeWindows1252(bytes);
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(text[0].unicode(), unicode) << int(static_cast<unsigned char>(bytes[0]));
    }
}

TEST(ErrorDisplay, GuardShowsOurErrorsAndOtherExceptionsAndKeepsTheWorkDone) {
    test_support::CapturedErrors captured;
    ErrorDisplay errors("quillmark", captured.Presenter());
    int steps = 0;
    // Guard returns false on any thrown value and true when the step completes. steps ends at 2,
    // which shows that work done before the throw is kept. EInOutError(2) is shown as "File not
    // found.", a std exception by its what() text, and any other value as "Unknown error.".
    EXPECT_FALSE(errors.Guard([&] {
        ++steps;
        throw EInOutError(2);
    }));
    EXPECT_FALSE(errors.Guard([] { throw std::out_of_range("plain library error"); }));
    EXPECT_FALSE(errors.Guard([] { throw 42; }));
    EXPECT_TRUE(errors.Guard([&] { ++steps; }));
    EXPECT_EQ(steps, 2);
    ASSERT_EQ(captured.Messages.size(), 3u);
    EXPECT_EQ(captured.Messages[0], "File not found.");
    EXPECT_EQ(captured.Messages[1], "plain library error.");
    EXPECT_EQ(captured.Messages[2], "Unknown error.");
    // Every box uses the name handed to ErrorDisplay as its caption.
    for (const QString& caption : captured.Captions) {
        EXPECT_EQ(caption, "quillmark");
    }
}

TEST(ErrorDisplay, MessageBytesAreShownAsWindows1252) {
    test_support::CapturedErrors captured;
    ErrorDisplay errors("quillmark", captured.Presenter());
    // The bytes 93 and 94 in the file name must come out as curly quotes, so the message is
    // decoded as Windows-1252 and not as Latin-1.
    errors.Guard([] { throw EFOpenError("\x93q\x94.txt"); });
    ASSERT_EQ(captured.Messages.size(), 1u);
    EXPECT_EQ(captured.Messages[0], QString::fromUtf8("Cannot open file \u201Cq\u201D.txt."));
}

TEST(ErrorDisplay, CatchHandsEveryErrorsMessageToTheReportAndShowsNothing) {
    test_support::CapturedErrors captured;
    ErrorDisplay errors("quillmark", captured.Presenter());
    std::vector<std::string> reported;
    std::vector<std::string> concerns;
    // The report gets the message without the added period, together with the file the error
    // concerns, which stays empty unless SetConcerns was called.
    const auto report = [&](std::string_view message, std::string_view file) {
        reported.emplace_back(message);
        concerns.emplace_back(file);
    };
    EXPECT_FALSE(ErrorDisplay::Catch([] { throw EInOutError(100); }, report));
    EXPECT_FALSE(ErrorDisplay::Catch([] { throw 7; }, report));
    EXPECT_FALSE(ErrorDisplay::Catch(
        [] {
            EInOutError error(2);
            error.SetConcerns("equip97.eqp in /games/vostrel");
            throw error;
        },
        report));
    EXPECT_TRUE(ErrorDisplay::Catch([] {}, report));
    EXPECT_EQ(reported, (std::vector<std::string>{"Read beyond end of file", "Unknown error",
                                                  "File not found"}));
    EXPECT_EQ(concerns, (std::vector<std::string>{"", "", "equip97.eqp in /games/vostrel"}));
    // Running the event loop proves that Catch left no box waiting to be shown.
    QCoreApplication::processEvents();
    EXPECT_TRUE(captured.Messages.empty());
}

TEST(ErrorDisplay, PaintErrorsWaitForTheEventLoopAndNeverStack) {
    test_support::CapturedErrors captured;
    ErrorDisplay errors("quillmark", captured.Presenter());
    // The second call is dropped because one paint error is already waiting.
    errors.QueuePaintError("Read beyond end of file");
    errors.QueuePaintError("File access denied"); // one is already waiting
    EXPECT_TRUE(captured.Messages.empty());

    // While the box is up, further paint errors are dropped.
    captured.WhileShown = [&] {
        EXPECT_TRUE(errors.BoxUp());
        errors.QueuePaintError("File not found");
    };
    // The first round shows the waiting box. Inside it, WhileShown queues another error, which is
    // dropped because BoxUp is true, so the second round has nothing to show.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(captured.Messages.size(), 1u);
    EXPECT_EQ(captured.Messages[0], "Read beyond end of file.");
    EXPECT_FALSE(errors.BoxUp());
}

TEST(ErrorDisplay, PaintErrorWaitingWhenAnotherBoxComesUpIsNotStackedOnIt) {
    // A paint error is queued; before the loop shows it, a handler fails and
    // its box runs the events, the queued one among them.
    test_support::CapturedErrors captured;
    ErrorDisplay errors("quillmark", captured.Presenter());
    errors.QueuePaintError("Read beyond end of file");
    // The Guard box runs the event loop while it is up, and the queued paint error must not appear
    // on top of it.
    captured.WhileShown = [] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    errors.Guard([] { throw EListError(50); });
    ASSERT_EQ(captured.Messages.size(), 1u);
    EXPECT_EQ(captured.Messages[0], "List index out of bounds (50)");

    // Afterwards paint errors are shown again.
    captured.WhileShown = nullptr;
    errors.QueuePaintError("File not found");
    QCoreApplication::processEvents();
    ASSERT_EQ(captured.Messages.size(), 2u);
    EXPECT_EQ(captured.Messages[1], "File not found.");
}

} // namespace
} // namespace qm::qt
