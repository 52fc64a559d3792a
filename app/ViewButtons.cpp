/*
 * Lays three icon buttons side by side in a fixed strip, each built by button() with its hint
 * doubling as the accessible name.
 */
#include "app/ViewButtons.h"

#include <QStyle>
#include <QToolButton>

namespace quex {

namespace {
constexpr int kSize = 36;
}

ViewButtons::ViewButtons(QWidget* parent) : QWidget(parent)
{
    // Each button takes 36 pixels plus a gap of 2, so they start at 0, 38 and 76 in a strip 114
    // wide.
    setGeometry(22, 4, 3 * (kSize + 2), kSize);
    programEditor_ =
        button(0, QStringLiteral("Programmeditor aktivieren"), "ProgrammeditorButton", QStyle::SP_FileIcon);
    readAgain_ =
        button(kSize + 2, QStringLiteral("Neu aus QUEX laden"), "NeuLadenButton", QStyle::SP_BrowserReload);
    parameterEditor_ = button(2 * (kSize + 2), QStringLiteral("Parametereditor aktivieren"),
                              "ParametereditorButton", QStyle::SP_FileDialogDetailedView);
}

QToolButton* ViewButtons::button(int x, const QString& hint, const char* objectName, int standardIcon)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setGeometry(x, 0, kSize, kSize);
    b->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(standardIcon)));
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    // Hidden explicitly, so showing the strip alone does not reveal it.
    b->hide();
    return b;
}

} // namespace quex
