// The device services the core reads: the number format and the free space of the data folder.
#include <gtest/gtest.h>

#include "core/CoreFixture.h"

using DeviceServicesTest = CoreFixture;

TEST_F(DeviceServicesTest, NumbersAreWrittenWithTheDevicesDecimalSeparator) {
    // The cases cover rounding (2/3 gives 0,67 and -1.26 gives -1,3) and zero decimals, where no
    // separator appears.
    const struct {
        double value;
        int decimals;
        char separator;
        const char* text;
    } cases[] = {
        {0.5625, 2, ',', "0,56"}, {0.5625, 2, '.', "0.56"}, {2.0 / 3.0, 2, ',', "0,67"},
        {12.0, 0, ',', "12"},     {-1.26, 1, ',', "-1,3"},
    };
    for (const auto& c : cases) {
        // The separator is global to the process; the fixture's destructor clears it again.
        Platform::Locale::SetDecimalSeparator(c.separator);
        EXPECT_EQ(Platform::Locale::FormatFixed(c.value, c.decimals), c.text);
    }
}

TEST_F(DeviceServicesTest, FreeSpaceIsReadFromTheDataFolderUnlessOverridden) {
    EXPECT_GE(Platform::Network::FreeDiskSpaceMb(), 0);
    // A folder that does not exist gives -1, which stays distinct from a full disk's 0.
    EXPECT_EQ(Platform::Network::FreeDiskSpaceMb(dataDir / "missing" / "folder"), -1);
    Platform::Network::SetFreeDiskSpaceMb(12);
    EXPECT_EQ(Platform::Network::FreeDiskSpaceMb(), 12);
}
