#include "ControlHarness.h"
#include "tests/ui/render/RasterTestSupport.h"

#include <gtest/gtest.h>

using namespace lrk::test;

namespace
{
// Paints until every layer has run out, then returns the last picture.
Raster settledPicture(QRBControl& control)
{
    const auto& record = control.getRecord();
    auto& painter = *control.getPainter();
    for (int i = 0; i < 60; ++i)
    {
        Raster scratch(static_cast<int>(record.bounds.width), static_cast<int>(record.bounds.height));
        painter.paint(scratch.canvas());
    }
    Raster picture(static_cast<int>(record.bounds.width), static_cast<int>(record.bounds.height));
    painter.paint(picture.canvas());
    return picture;
}

void setLocked(QRBControl& control, bool locked)
{
    auto writer = control.getPainter()->data.makeWriter();
    writer.data->locked = locked ? 1 : 0;
    writer.commit();
}
} // namespace

// Hover markers sit at the corners of the record's frame; the lock hatch in the band around the
// drag area; neither touches the middle of the control.
TEST(ControlPainter, HoverMarkersAndLockHatch)
{
    ControlRig rig(Feedback); // vertical slider 47 x 166; frame 2, 2, 43, 162; drag area 0, 14, 47, 138
    const Raster plain = settledPicture(rig.control);

    rig.control.mouseEnter(mouseEvent(rig.control, {20, 20}, 0, 1000));
    const Raster hovered = settledPicture(rig.control);
    EXPECT_NE(hovered.pixel(2, 4), plain.pixel(2, 4));       // top-left mark
    EXPECT_NE(hovered.pixel(44, 162), plain.pixel(44, 162)); // bottom-right mark
    EXPECT_EQ(hovered.pixel(23, 80), plain.pixel(23, 80));
    rig.control.mouseExit(mouseEvent(rig.control, {20, 20}, 0, 1001));
    EXPECT_EQ(settledPicture(rig.control).pixel(2, 4), plain.pixel(2, 4));

    setLocked(rig.control, true);
    const Raster locked = settledPicture(rig.control);
    int hatched = 0;
    for (int y = 10; y < 150; ++y)
        hatched += locked.pixel(1, y) != plain.pixel(1, y) ? 1 : 0;
    EXPECT_GT(hatched, 10);
    EXPECT_EQ(locked.pixel(23, 80), plain.pixel(23, 80));
}

TEST(ControlPainter, MomentaryRecordsShowNoHatch)
{
    ControlRig rig(KillAll);
    const Raster plain = settledPicture(rig.control);
    setLocked(rig.control, true);
    const Raster locked = settledPicture(rig.control);
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            ASSERT_EQ(locked.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
}

// The dim fade covers what follows the hover markers: here the lock hatch.
TEST(ControlPainter, DimmedControlsDrawFainter)
{
    ControlRig rig(Feedback);
    setLocked(rig.control, true);
    const Raster bright = settledPicture(rig.control);
    rig.control.disabledBy[MasterOnOff] = 1;
    rig.control.updateDimmedState();
    rig.control.updateFrame(false);
    rig.control.updateFrame(false);
    const Raster dim = settledPicture(rig.control);
    int fainter = 0;
    for (int y = 10; y < 150; ++y)
        fainter += dim.alpha(1, y) < bright.alpha(1, y) ? 1 : 0;
    EXPECT_GT(fainter, 10);
}

TEST(ControlPainter, LockPatternLiesInTheBand)
{
    const auto& record = LRK0047Params::parameterSpec(Feedback);
    const SkPath hatch = QRBControl::Painter::makeLockPattern(record);
    const SkRect box = hatch.getBounds();
    EXPECT_GE(box.left(), 0.0f);
    EXPECT_LE(box.right(), record.bounds.width);
    EXPECT_LE(box.bottom(), record.bounds.height);
    EXPECT_FALSE(hatch.isEmpty());
}
