/*
 * Shows a picture over the parent for kDurationMs, then hides it and calls revealViews_. show()
 * starts that timed run; setPictureVisible() switches the picture alone, so hiding it early does
 * not stop the timer or the later callback.
 */
#include "app/SplashScreen.h"

#include "app/JpegDecoder.h"

#include <QLabel>
#include <QPixmap>

namespace quex {

SplashScreen::SplashScreen(QWidget* parent, Clock& clock, QByteArray jpeg, std::function<void()> revealViews)
    : QObject(parent), jpeg_(std::move(jpeg)), timer_(clock), revealViews_(std::move(revealViews))
{
    // The label is a child of the parent widget, which therefore deletes it.
    picture_ = new QLabel(parent);
    picture_->setObjectName(QStringLiteral("Hintergrundbild"));
    picture_->setAccessibleName(tr("QUEX picture"));
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture_->setAutoFillBackground(true); // a plain background when there is no picture
    picture_->setGeometry(0, 0, 640, 481);
    picture_->hide();

    timer_.setInterval(kDurationMs);
    timer_.setCallback([this] { finish(); });
}

void SplashScreen::show()
{
    showPicture();
    timer_.start();
}

void SplashScreen::setPictureVisible(bool visible)
{
    if (visible)
        showPicture();
    else
        hidePicture();
}

void SplashScreen::showPicture()
{
    // Decodes only when the label holds no pixmap, so repeated calls while the picture is up cost
    // nothing.
    if (picture_->pixmap().isNull() && !jpeg_.isEmpty()) {
        QImage decoded = decodeJpeg(jpeg_);
        if (decoded.isNull())
            jpeg_.clear(); // no second try at a damaged file
        else
            picture_->setPixmap(QPixmap::fromImage(std::move(decoded)));
    }
    picture_->show();
    picture_->raise();
}

void SplashScreen::hidePicture()
{
    picture_->hide();
    picture_->lower();
    // Drops the decoded image but keeps jpeg_, from which the next showPicture() decodes it again.
    picture_->setPixmap(QPixmap());
}

void SplashScreen::finish()
{
    timer_.stop();
    hidePicture();
    if (revealViews_)
        revealViews_();
}

bool SplashScreen::isShowing() const
{
    // Unlike isVisible(), this is also true while the parent itself is not yet on screen.
    return picture_->isVisibleTo(picture_->parentWidget());
}

} // namespace quex
