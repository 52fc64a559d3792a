#include "manual/TForm2.h"

namespace quex {

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("QUEX Manuell Verfahren"));
    setAccessibleName(windowTitle());
}

} // namespace quex
