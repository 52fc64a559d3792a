#pragma once
// Where a window opened from another one goes, so that it hides none of the other's controls.

#include <QMargins>
#include <QRect>
#include <QSize>

namespace quex {

/// The geometry (contents, without the frame) of a window of size wanted that opens beside
/// keepClear (the other window's frame) within available (the screen's area for windows). It
/// takes the free band below, right of, above or left of keepClear that shows most of it, and
/// shrinks to the band where the band is smaller, never below minimum. On a screen where no band
/// holds the minimum it goes below or right, whichever shows more, and runs past the screen's
/// edge rather than over keepClear. frame: what the window system puts around the contents.
QRect besideWindow(const QRect& keepClear, QSize wanted, QSize minimum, const QRect& available,
                   const QMargins& frame = {});

} // namespace quex
