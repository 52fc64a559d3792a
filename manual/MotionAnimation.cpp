#include "manual/MotionAnimation.h"

#include "manual/StatusView.h"

namespace quex {

MotionAnimation::MotionAnimation(Clock& clock, StatePictureSet& pictures)
    : pictures_(pictures), timer_(clock, [this] { tick(); })
{
    timer_.setInterval(kIntervalMs);
}

void MotionAnimation::tick()
{
    // The on picture is never hidden by the cycle and motion picture 1 is never shown: the
    // cycle only lifts motion pictures 2 and 3 over what the power stage shows.
    ++step_;
    switch (step_) {
    case 1:
        pictures_.setPictureVisible(StatePicture::Motion3, false);
        pictures_.setPictureVisible(StatePicture::Off, true);
        break;
    case 2:
        pictures_.setPictureVisible(StatePicture::Off, false);
        pictures_.setPictureVisible(StatePicture::On, true);
        break;
    case 3:
    case 4:
        pictures_.setPictureVisible(StatePicture::Motion1, false);
        pictures_.setPictureVisible(StatePicture::Motion2, true);
        break;
    default:
        pictures_.setPictureVisible(StatePicture::Motion2, false);
        pictures_.setPictureVisible(StatePicture::Motion3, true);
        step_ = 0;
        break;
    }
}

} // namespace quex
