// The settings menus' volume steps and labels.

#include <gtest/gtest.h>

#include "ui/Menus.h"
#include "ui/UiFixture.h"

TEST(MenuTest, VolumeStepsClampAndLabel) {
    struct Case {
        float volume;
        int direction;
        float after;
        const char* label;
        float offset;
    } cases[] = {
        {0.95f, 1, 1.0f, "10  /  10", -5.3f}, {0.05f, -1, 0.0f, "0  /  10", -3.65f},
        {0.7f, 0, 0.7f, "7  /  10", -3.65f},  {1.0f, 1, 1.0f, "10  /  10", -5.3f},
        {0.0f, -1, 0.0f, "0  /  10", -3.65f}, {0.5f, 1, 0.6f, "6  /  10", -3.65f},
    };
    for (const Case& c : cases) {
        const float v = ui::stepVolume(c.volume, c.direction);
        EXPECT_FLOAT_EQ(v, c.after) << c.volume;
        EXPECT_EQ(ui::volumeLabel(v), c.label) << c.volume;
        EXPECT_FLOAT_EQ(ui::volumeLabelOffset(v), c.offset) << c.volume;
    }
}
