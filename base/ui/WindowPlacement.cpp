/*
 * Picks the best of four free strips around another window and places the new window flush against
 * that window's edge. All the arithmetic is on outer rectangles: the frame is added to both sizes
 * first and taken off the result at the end. Edges follow QRect, whose right and bottom are the
 * last pixels inside, hence the + 1 and - 1 throughout.
 */
#include "base/ui/WindowPlacement.h"

#include <algorithm>
#include <array>

namespace quex {

namespace {

enum Side {
    Below,
    Right,
    Above,
    Left
};

/// The start of a span of length size in [low, high + 1): as near to preferred as fits, else low.
int startWithin(int preferred, int size, int low, int high)
{
    // With size 300 in [0, 999] the last start is 700, so a preferred 800 becomes 700. A size of
    // 1200 gives -200; the test for that comes first because std::clamp must not get a high bound
    // below its low one.
    const int last = high + 1 - size;
    return last < low ? low : std::clamp(preferred, low, last);
}

qint64 areaShown(const QRect& r, const QRect& available)
{
    const QRect shown = r.intersected(available);
    return shown.isValid() ? qint64(shown.width()) * shown.height() : 0;
}

} // namespace

QRect besideWindow(const QRect& keep, QSize wanted, QSize minimum, const QRect& available,
                   const QMargins& frame)
{
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize least = minimum + extra;
    const QSize most = wanted.expandedTo(minimum) + extra;
    // The parts of the available area beside keepClear, each as wide or as high as that area.
    const std::array<QRect, 4> bands = {
        QRect(QPoint(available.left(), keep.bottom() + 1), available.bottomRight()),
        QRect(QPoint(keep.right() + 1, available.top()), available.bottomRight()),
        QRect(available.topLeft(), QPoint(available.right(), keep.top() - 1)),
        QRect(available.topLeft(), QPoint(keep.left() - 1, available.bottom())),
    };
    QRect best, fallback;
    qint64 bestShown = -1, fallbackShown = -1;
    for (int side = Below; side <= Left; ++side) {
        const QRect& band = bands[static_cast<size_t>(side)];
        // On 1000 × 800 with keep at (0, 0), 600 × 500, and 500 × 400 wanted, Below shrinks to 500
        // × 300 (150000 pixels) and Right to 400 × 400 (160000), so Right wins. Equal areas go to
        // the earlier side.
        const QSize size = most.boundedTo(band.size()).expandedTo(least);
        QPoint at;
        switch (side) {
        case Below:
            at = {startWithin(keep.left(), size.width(), band.left(), band.right()), band.top()};
            break;
        case Right:
            at = {band.left(), startWithin(keep.top(), size.height(), band.top(), band.bottom())};
            break;
        case Above:
            at = {startWithin(keep.left(), size.width(), band.left(), band.right()),
                  band.bottom() + 1 - size.height()};
            break;
        default:
            at = {band.right() + 1 - size.width(),
                  startWithin(keep.top(), size.height(), band.top(), band.bottom())};
            break;
        }
        const QRect placed(at, size);
        const qint64 shown = areaShown(placed, available);
        if (band.width() >= least.width() && band.height() >= least.height()) {
            if (shown > bestShown) {
                best = placed;
                bestShown = shown;
            }
        } else if ((side == Below || side == Right) && shown > fallbackShown) {
            // Past the bottom or right edge the title bar stays on the screen.
            fallback = placed;
            fallbackShown = shown;
        }
    }
    // Without a fitting band or a visible fallback, the corner of the available area is used, and
    // keep may be covered.
    if (bestShown < 0)
        best = fallbackShown > 0 ? fallback : QRect(available.topLeft(), most.boundedTo(available.size()));
    return best.marginsRemoved(frame);
}

} // namespace quex
