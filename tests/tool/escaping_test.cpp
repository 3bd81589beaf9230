// No game text reaches a terminal or a line of output raw: every byte from 1
// to 255 in every text field (unit name, country name, icon field, archive
// entry name), in TSV, in JSON and in the messages on standard error. Byte 0
// cannot stand in a text: names and fields end there.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "data/escaping.h"
#include "data/win1252.h"
#include "support/game_folder.h"
#include "tool_fixtures.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

namespace w = writer;
using test_support::CallTool;
using test_support::ToolRun;

// The rule as the README states it, written out byte by byte.
bool IsControl(int b) {
    return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

std::string Hex2(int b) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", b);
    return text;
}

std::string Utf8(int b) {
    const char c = static_cast<char>(b);
    return Windows1252ToUtf8(std::string_view(&c, 1));
}

// TSV and messages; in JSON the quote is escaped too, and controls as \u00hh.
std::string Escape(int b, bool json) {
    switch (b) {
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\\':
        return "\\\\";
    case '"':
        return json ? "\\\"" : "\"";
    default:
        return IsControl(b) ? (json ? "\\u00" : "\\x") + Hex2(b) : Utf8(b);
    }
}

// A path's bytes that are no UTF-8 (a Latin-1 file name) are shown by
// their value: a lone 0x9B is a control to some terminals.
TEST(ToolEscaping, BytesOfNoUtf8CharacterAreShownByTheirValue) {
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xe9", "caf\\xe9"},
        {"\x9b"
         "2J",
         "\\x9b2J"},
        {"\xc3\xa9\xe2\x82\xac", "\xc3\xa9\xe2\x82\xac"}, // é and the euro sign stay
        {"\xc2\x9b", "\\x9b"},                            // C1 in UTF-8, as before
        {"a\xe2\x82", "a\\xe2\\x82"},                     // a character cut short
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(Escaped(text), shown);
    }
    EXPECT_EQ(JsonString("caf\xe9 \xc3\xa9"), "\"caf\\ufffd \xc3\xa9\"");
}

bool HasLine(const QList<QByteArray>& lines, const std::string& line) {
    return lines.contains(QByteArray::fromStdString(line));
}

std::string Lines(const QList<QByteArray>& lines) {
    return lines.join('\n').toStdString();
}

TEST(ToolEscaping, EveryByteInEveryTextFieldInTsvJsonAndMessages) {
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        // A line end cannot stand inside a table line; those bytes go into
        // the icon field and the entry name only.
        const bool inTables = b != '\n' && b != '\r';
        const std::string unit = "U" + (inTables ? byte : "");
        const std::string country = "C" + (inTables ? byte : "");
        QTemporaryDir dir;
        const std::filesystem::path root = dir.path().toStdString();
        w::WriteFileText(root / "equip97.txt", w::NameTable({"Unit 0", unit}));
        w::WriteFileText(root / "gui97.txt", w::NameTable({country}));
        w::WriteFileBytes(
            root / "equip97.eqp",
            w::EquipFile({test_support::Record(0, 2, test_support::GermanyMask, "X"),
                          test_support::Record(1, 2, test_support::GermanyMask, "I" + byte)}));
        w::WriteFileBytes(root / "vostrel.dat",
                          w::Archive({{"E" + byte + ".SHP", w::EncodeRawIcon({}, 8)}}));

        const std::string t = Escape(b, false);
        const std::string j = Escape(b, true);
        const std::string tu = inTables ? t : "";
        const std::string ju = inTables ? j : "";

        const ToolRun list = CallTool({"list", dir.path()});
        EXPECT_EQ(Lines(list.OutLines()), "001\tTank\tC" + tu + "\tU" + tu + "\tI" + t);
        const ToolRun listJson = CallTool({"list", "--json", dir.path()});
        EXPECT_EQ(Lines(listJson.OutLines()),
                  "{\"number\":\"001\",\"class\":\"Tank\",\"country\":\"C" + ju +
                      "\",\"unit\":\"U" + ju + "\",\"icon\":\"I" + j + "\"}");

        const ToolRun check = CallTool({"check", dir.path()});
        EXPECT_TRUE(HasLine(check.OutLines(), "error\tmissing-icon\t1\t001\tI" + t +
                                                  "\t1\tno entry I" + t + ".SHP in the archive"))
            << Lines(check.OutLines());
        EXPECT_TRUE(
            HasLine(check.OutLines(), "info\tunused-icon\t\t\tE" + t + "\t\tarchive slot 1"))
            << Lines(check.OutLines());
        const ToolRun checkJson = CallTool({"check", "--json", dir.path()});
        EXPECT_TRUE(HasLine(checkJson.OutLines(),
                            "{\"level\":\"error\",\"kind\":\"missing-icon\",\"slot\":1,\"label\":"
                            "\"001\",\"icon\":\"I" +
                                j + "\",\"records\":1,\"detail\":\"no entry I" + j +
                                ".SHP in the archive\"}"))
            << Lines(checkJson.OutLines());

        const ToolRun exportAll = CallTool({"export-all", dir.path(), dir.filePath("out")});
        EXPECT_EQ(exportAll.ErrText(), "quillmark-tool export-all: E" + t +
                                           ".SHP (archive slot 1): cannot be drawn: frame count 8, "
                                           "not 9\n");
        const ToolRun exported =
            CallTool({"export", dir.path(), QString::fromStdString(Windows1252ToUtf8("I" + byte)),
                      dir.filePath("one.png")});
        EXPECT_EQ(exported.ErrText(), "quillmark-tool export: no entry I" + t + ".SHP in " +
                                          dir.path().toStdString() + "/vostrel.dat\n");
        // Nothing raw anywhere: no control byte but the line ends and the TSV tabs.
        for (const QByteArray* text : {&list.Out, &check.Out, &listJson.Out, &checkJson.Out,
                                       &check.Err, &exportAll.Err, &exported.Err}) {
            for (const char c : *text) {
                const auto u = static_cast<unsigned char>(c);
                EXPECT_TRUE(u >= 0x20 || c == '\n' || c == '\t') << "raw byte " << int(u);
                EXPECT_NE(u, 0x7F);
            }
        }
    }
}

} // namespace
} // namespace qm
