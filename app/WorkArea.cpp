#include "app/WorkArea.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quex {

WorkArea::WorkArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Arbeitsbereich"));
    setAccessibleName(tr("work area"));
    setGeometry(kGeometry);
    // The table or the editor is added as the only child and fills the area.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    cursorDisplay_ = new QLabel(parent);
    cursorDisplay_->setObjectName(QStringLiteral("ZeileSpalte"));
    cursorDisplay_->setAccessibleName(tr("line and column"));
    cursorDisplay_->setTextFormat(Qt::PlainText);
    cursorDisplay_->setGeometry(kGeometry.x(), kGeometry.bottom() + 3, 120, 16);
    cursorDisplay_->hide();
}

} // namespace quex
