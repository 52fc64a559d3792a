#include "app/SplashScreen.h"

#include <QLabel>
#include <QPixmap>

namespace quex {

SplashScreen::SplashScreen(QWidget* parent, Clock& clock, const QImage& picture,
                           std::function<void()> revealViews)
    : QObject(parent), timer_(clock), revealViews_(std::move(revealViews))
{
    picture_ = new QLabel(parent);
    picture_->setObjectName(QStringLiteral("Hintergrundbild"));
    picture_->setAccessibleName(tr("QUEX picture"));
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture_->setAutoFillBackground(true); // a plain background when there is no picture
    if (!picture.isNull())
        picture_->setPixmap(QPixmap::fromImage(picture));
    picture_->setGeometry(0, 0, 640, 481);
    picture_->hide();

    timer_.setInterval(kDurationMs);
    timer_.setCallback([this] { finish(); });
}

void SplashScreen::show()
{
    picture_->show();
    picture_->raise();
    timer_.start();
}

void SplashScreen::setPictureVisible(bool visible)
{
    if (visible) {
        picture_->show();
        picture_->raise();
    } else {
        picture_->hide();
        picture_->lower();
    }
}

void SplashScreen::finish()
{
    timer_.stop();
    picture_->hide();
    picture_->lower();
    if (revealViews_)
        revealViews_();
}

bool SplashScreen::isShowing() const
{
    return picture_->isVisibleTo(picture_->parentWidget());
}

} // namespace quex
