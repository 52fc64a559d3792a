/*
 * Stacks two labels as round lamps, grey at first, and lets a caller recolour either through the
 * static light().
 */
#include "app/EditorLamps.h"

#include <QColor>
#include <QLabel>

namespace quex {

namespace {
constexpr int kLamp = 12;
}

EditorLamps::EditorLamps(QWidget* parent) : QWidget(parent)
{
    // With kLamp 12 this is 14 by 32 pixels: the second lamp starts at 18 and ends at 30.
    setGeometry(4, 4, kLamp + 2, 2 * kLamp + 8);
    left_ = new QLabel(this);
    left_->setObjectName(QStringLiteral("LampeLinks"));
    left_->setAccessibleName(tr("program editor lamp 1"));
    left_->setGeometry(1, 0, kLamp, kLamp);
    right_ = new QLabel(this);
    right_->setObjectName(QStringLiteral("LampeRechts"));
    right_->setAccessibleName(tr("program editor lamp 2"));
    right_->setGeometry(1, kLamp + 6, kLamp, kLamp);
    light(left_, QColor());
    light(right_, QColor());
}

void EditorLamps::light(QLabel* lamp, const QColor& colour)
{
    const QColor c = colour.isValid() ? colour : QColor(Qt::lightGray);
    // A radius of half the side turns the square label into a circle.
    lamp->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray; border-radius: %2px;")
                            .arg(c.name())
                            .arg(kLamp / 2));
}

} // namespace quex
