// Which file names a drop takes for their folder: the four game files, in
// any case, and nothing else.

#include <gtest/gtest.h>

#include "shell/game_files.h"

namespace qm {
namespace {

TEST(GameFiles, TheFourNamesInAnyCaseAndNoOther) {
    const struct {
        const char* Name;
        bool Game;
    } cases[] = {
        {"equip97.eqp", true}, {"EQUIP97.TXT", true}, {"Gui97.txt", true},
        {"vostrel.DAT", true}, {"equip97.eq", false}, {"equip97.eqp.bak", false},
        {"notes.txt", false},  {"", false},           {"gui97", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsGameFileName(c.Name), c.Game) << c.Name;
    }
}

} // namespace
} // namespace qm
