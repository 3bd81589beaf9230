// FindIconSlot: the slot a fetch of a name would read, without reading it.

#include <gtest/gtest.h>

#include "data_fixture.h"

namespace qm {
namespace {

using writer::Archive;

class IconSlotTest : public test_support::GameFolderTest {};

TEST_F(IconSlotTest, TheSlotAFetchWouldRead) {
    // Member k's one byte is k.
    Write("vostrel.dat", Archive({{"TANK.BMP", {1}},
                                  {"tank.shp", {2}},
                                  {"TANK.SHP", {3}},
                                  {"GUN.SHP", {4}},
                                  {".SHP", {5}},
                                  {"ABCDEFGHI.SHP", {6}}}));
    EXPECT_EQ(data->FindIconSlot("TANK"), 0u); // before the archive is open
    data->OpenArchive();
    struct Case {
        const char* name;
        std::uint32_t slot;
    };
    const Case cases[] = {
        {"TANK", 2},       {"tank", 2},  {"Gun", 4},      {"", 5},         {"ABCDEFGHI", 6},
        {"ABCDEFGHIJ", 0}, {"PLANE", 0}, {"TANK.BMP", 0}, {"TANK.SHP", 0}, // the fetch adds its own
                                                                           // suffix
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(data->FindIconSlot(c.name), c.slot);
        ASSERT_EQ(data->FetchIcon(c.name), c.slot != 0);
        if (c.slot != 0) {
            EXPECT_EQ(data->IconImage()[0], c.slot); // slot k holds the byte k
        }
    }
}

} // namespace
} // namespace qm
