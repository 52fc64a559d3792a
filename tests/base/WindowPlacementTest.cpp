// Where the live plot opens beside the manual window: on screens large and small, with the manual
// window where the user left it. The frame the window system adds counts as part of each window.

#include "base/ui/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

using quex::besideWindow;

enum class Side {
    Below,
    Right,
    Above
};

TEST(WindowPlacement, OpensBesideTheOtherWindowNeverOverIt)
{
    const QMargins frame(4, 24, 4, 4);
    const QSize wanted(760, 560), minimum(420, 220);
    struct Case
    {
        const char* what;
        QRect keep;
        QRect screen;
        Side side;
        bool wholeSize;
    };
    const Case cases[] = {
        {"large screen", {0, 0, 656, 272}, {0, 0, 1920, 1050}, Side::Below, true},
        {"netbook: shrunk to the room below", {0, 0, 656, 272}, {0, 0, 1024, 570}, Side::Below, false},
        {"manual window near the bottom", {100, 300, 656, 272}, {0, 0, 1024, 572}, Side::Above, false},
        {"manual window as high as the screen", {0, 0, 656, 1050}, {0, 0, 1920, 1050}, Side::Right, true},
        {"panel above, manual window moved right",
         {1200, 40, 656, 272},
         {0, 30, 1920, 1020},
         Side::Below,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect contents = besideWindow(c.keep, wanted, minimum, c.screen, frame);
        const QRect outer = contents.marginsAdded(frame);
        EXPECT_FALSE(outer.intersects(c.keep));
        EXPECT_TRUE(c.screen.contains(outer));
        EXPECT_GE(contents.width(), minimum.width());
        EXPECT_GE(contents.height(), minimum.height());
        EXPECT_EQ(contents.size() == wanted, c.wholeSize);
        switch (c.side) {
        case Side::Below: EXPECT_EQ(outer.top(), c.keep.bottom() + 1); break;
        case Side::Right: EXPECT_EQ(outer.left(), c.keep.right() + 1); break;
        case Side::Above: EXPECT_EQ(outer.bottom(), c.keep.top() - 1); break;
        }
    }
}

TEST(WindowPlacement, OnAScreenWithNoRoomForItItRunsPastTheEdgeNotOverTheWindow)
{
    const QRect keep(0, 0, 656, 272), screen(0, 0, 640, 480); // no band holds 420 x 220 and a frame
    const QMargins frame(4, 24, 4, 4);
    const QRect outer = besideWindow(keep, {760, 560}, {420, 220}, screen, frame).marginsAdded(frame);
    EXPECT_FALSE(outer.intersects(keep));
    EXPECT_EQ(outer.top(), keep.bottom() + 1);
    EXPECT_TRUE(screen.contains(outer.topLeft())); // its title bar stays on the screen
    EXPECT_LE(outer.width(), screen.width());
}

} // namespace
