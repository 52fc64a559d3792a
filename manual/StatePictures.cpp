/*
 * Draws the five motor pictures once, at construction, and lays them over one another as hidden
 * labels of equal size, so that a change of state only toggles visibility. Sibling widgets stack
 * in creation order: when several are shown, the one with the highest index covers the rest. The
 * enum's value indexes labels, flags and names alike, so their orders must agree.
 */
#include "manual/StatePictures.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace quex {

namespace {

int index(StatePicture p)
{
    return static_cast<int>(p);
}

/// A motor seen from the front: housing, shaft and a marker on the shaft at the given angle.
void drawMotor(QPainter& g, const QColor& housing, const QColor& marker, double angleDeg, bool arrow)
{
    const QPointF c(32.5, 32.5);
    g.setPen(QPen(Qt::black, 1.5));
    g.setBrush(QColor(70, 70, 70));
    g.drawRoundedRect(QRectF(6, 6, 53, 53), 6, 6);
    g.setBrush(housing);
    g.drawEllipse(c, 22, 22);
    g.setBrush(QColor(200, 200, 200));
    g.drawEllipse(c, 7, 7);
    const double a = angleDeg * M_PI / 180.0;
    // Screen y grows downwards, so the sine is subtracted: 90 degrees puts the tip at (32.5,
    // 15.5), straight up.
    const QPointF tip(c.x() + 17 * std::cos(a), c.y() - 17 * std::sin(a));
    g.setPen(QPen(marker, 4, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(c, tip);
    if (arrow) {
        // A curved arrow around the housing says "turning".
        g.setPen(QPen(marker, 2.5, Qt::SolidLine, Qt::RoundCap));
        g.setBrush(Qt::NoBrush);
        // drawArc counts in sixteenths of a degree, counter-clockwise: 330 starts the arc at 360 *
        // 16 = 5760, 30 degrees past the marker.
        const int start = static_cast<int>(angleDeg + 30) * 16;
        g.drawArc(QRectF(c.x() - 27, c.y() - 27, 54, 54), start, 100 * 16);
    }
}

} // namespace

QPixmap StatePictures::draw(StatePicture picture)
{
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case StatePicture::Off: drawMotor(g, QColor(150, 40, 40), QColor(240, 240, 240), 90, false); break;
    case StatePicture::On: drawMotor(g, QColor(40, 150, 60), QColor(240, 240, 240), 90, false); break;
    // From one motion picture to the next the marker turns 120 degrees clockwise: 90, 330 (that is
    // -30), 210.
    case StatePicture::Motion1: drawMotor(g, QColor(40, 150, 60), QColor(255, 220, 0), 90, true); break;
    case StatePicture::Motion2: drawMotor(g, QColor(40, 150, 60), QColor(255, 220, 0), 330, true); break;
    case StatePicture::Motion3: drawMotor(g, QColor(40, 150, 60), QColor(255, 220, 0), 210, true); break;
    }
    return pm;
}

StatePictures::StatePictures(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatePictures"));
    setAccessibleName(tr("drive state"));
    setGeometry(0, 0, kSize, kSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    static const char* const names[] = {"off", "on", "moving 1", "moving 2", "moving 3"};
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("StatePicture%1").arg(i));
        l->setAccessibleName(tr(names[i]));
        l->setGeometry(0, 0, kSize, kSize);
        l->setPixmap(draw(static_cast<StatePicture>(i)));
        // Without this the label would appear together with its parent.
        l->hide();
        labels_[static_cast<size_t>(i)] = l;
    }
}

void StatePictures::setPictureVisible(StatePicture picture, bool visible)
{
    const auto i = static_cast<size_t>(index(picture));
    if (visible_[i] == visible)
        return; // the poll repeats the same state many times a second
    visible_[i] = visible;
    labels_[i]->setVisible(visible);
}

// Answers from the stored flag, because a label's isVisible() is false while a parent is hidden.
bool StatePictures::pictureVisible(StatePicture picture) const
{
    return visible_[static_cast<size_t>(index(picture))];
}

// Searches from the top of the stack down: flags 1 and 3 set give 3, none set gives -1.
int StatePictures::topVisible() const
{
    for (int i = 4; i >= 0; --i)
        if (visible_[static_cast<size_t>(i)])
            return i;
    return -1;
}

} // namespace quex
