// The grid's menu and the keys window as the keys table gives them: every
// action's key is the table's, every command a user reaches by a key is in
// the menu, and the keys window's rows are the README's.

#include <gtest/gtest.h>
#include <set>
#include <string>

#include "shell/grid_menu.h"
#include "shell/key_help.h"
#include "shell/keys.h"
#include "shell/readme_rows.h"

namespace qm {
namespace {

TEST(GridMenu, EachActionShowsTheTablesKeysOfItsCommand) {
    const struct {
        KeyCommand Command;
        const char* Caption;
        const char* Keys;
    } cases[] = {
        {KeyCommand::Enlarge, "Enlarge", "Space"},
        {KeyCommand::Copy, "Copy", "Ctrl+C"},
        {KeyCommand::SelectAll, "Select all", "Ctrl+A"},
        {KeyCommand::Find, "Find...", "Ctrl+F"},
        {KeyCommand::ShowProblems, "Problems", "Ctrl+P"},
        {KeyCommand::OpenFolder, "Open folder...", "Ctrl+O"},
        {KeyCommand::Reload, "Reload", "F5"},
        {KeyCommand::NextView, "Next View", ""},
        {KeyCommand::PreviousView, "Previous View", ""}, // Shift+click, a gesture
        {KeyCommand::ShowKeys, "Keys and About", "F1"},
    };
    std::size_t actions = 0;
    for (const GridMenuEntry& entry : GridMenuEntries) {
        if (entry.Kind != GridMenuEntryKind::Action) {
            continue;
        }
        ASSERT_LT(actions, std::size(cases));
        const auto& c = cases[actions++];
        EXPECT_EQ(entry.Command, c.Command) << c.Caption;
        EXPECT_EQ(entry.Caption, c.Caption);
        EXPECT_EQ(GridMenuKeyText(entry), c.Keys) << c.Caption;
        // The key shown is one the table binds to the command where it works.
        for (const KeyStroke& key : KeysOf(entry.Command, entry.Place)) {
            EXPECT_NE(GridMenuKeyText(entry).find(KeyText(key)), std::string::npos) << c.Caption;
        }
    }
    EXPECT_EQ(actions, std::size(cases));
}

TEST(GridMenu, TheViewsSubmenuNamesEachViewWithItsDigit) {
    int submenus = 0;
    for (const GridMenuEntry& entry : GridMenuEntries) {
        submenus += entry.Kind == GridMenuEntryKind::Views;
    }
    EXPECT_EQ(submenus, 1);
    for (int view = 1; view <= 9; ++view) {
        EXPECT_EQ(ViewEntryCaption(view), "View " + std::to_string(view));
        EXPECT_EQ(ViewEntryKeyText(view), std::to_string(view));
    }
}

TEST(GridMenu, EveryCommandOfTheMainWindowsKeysIsInTheMenu) {
    std::set<KeyCommand> inMenu;
    for (const GridMenuEntry& entry : GridMenuEntries) {
        inMenu.insert(entry.Command);
    }
    // What only makes sense where it is pressed stays out: the find field's
    // steps and its Escape, the menu itself, the tab order.
    const std::set<KeyCommand> left{KeyCommand::FindNext,    KeyCommand::FindPrevious,
                                    KeyCommand::CloseFind,   KeyCommand::ContextMenu,
                                    KeyCommand::NextControl, KeyCommand::PreviousControl};
    for (const KeyBinding& binding : KeyBindings) {
        if ((binding.Place == KeyPlace::Window || binding.Place == KeyPlace::Grid) &&
            !binding.Keys.empty() && !left.count(binding.Command)) {
            EXPECT_TRUE(inMenu.count(binding.Command)) << KeysText(binding);
        }
    }
}

TEST(KeyHelp, AboutNamesTheVersionAndTheLicence) {
    const std::string about = AboutLines();
    EXPECT_EQ(about.rfind("Quillmark version " QUILLMARK_VERSION "\n", 0), 0u) << about;
    EXPECT_NE(about.find(LicenceLine), std::string::npos);
}

TEST(KeyHelp, TheButtonTipsNameTheirKeys) {
    EXPECT_NE(GoButtonTip.find("F5"), std::string_view::npos);
    EXPECT_NE(NextViewButtonTip.find("Shift+click"), std::string_view::npos);
    EXPECT_NE(NextViewButtonTip.find("1 to 9"), std::string_view::npos);
}

#ifdef QUILLMARK_README
TEST(KeyHelp, TheKeysWindowShowsTheReadmesRowsWithoutCodeMarks) {
    const std::vector<ReadmeRow> readme = ReadmeKeyRows();
    const std::vector<KeyHelpRow>& rows = KeyHelpRows();
    ASSERT_EQ(rows.size(), readme.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string does = readme[i].Does;
        std::erase(does, '`');
        EXPECT_EQ(rows[i].Keys, readme[i].Keys);
        EXPECT_EQ(rows[i].Does, does) << readme[i].Keys;
    }
}
#endif

} // namespace
} // namespace qm
