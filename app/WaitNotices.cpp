#include "app/WaitNotices.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>

namespace quex {

WaitNotices::WaitNotices(QWidget* parent) : QObject(parent)
{
    // The three waiting notices share one place; at most one is shown at a time.
    const QRect notice(136, 4, 214, 16);
    parameterLoading = label(parent, QStringLiteral("Bitte warten - Parameter werden geladen"),
                             "ParameterLadenHinweis", notice);
    programWriting = label(parent, QStringLiteral("Bitte warten - Programm wird in QUEX geschrieben"),
                           "ProgrammSchreibenHinweis", notice);
    parameterWriting = label(parent, QStringLiteral("Bitte warten - Parameter werden in QUEX geschrieben"),
                             "ParameterSchreibenHinweis", notice);

    progress = new QProgressBar(parent);
    progress->setObjectName(QStringLiteral("Fortschritt"));
    progress->setAccessibleName(tr("progress"));
    progress->setGeometry(136, 24, 170, 14);
    progress->setTextVisible(false);
    progress->hide();
    percent = label(parent, QStringLiteral("0 %"), "Prozent", QRect(310, 24, 40, 14));
    percent->setAccessibleName(tr("progress percentage"));

    // Up to the address box at x = 455; the font gives a little where the text is still wider.
    masterRunning = label(parent, QStringLiteral("Master running"), "MasterLaeuft", QRect(356, 4, 98, 16));
    programRunning = label(parent, QStringLiteral("Program Running"), "ProgrammLaeuft", QRect(356, 24, 98, 16));
    for (QLabel* l : {masterRunning, programRunning})
        shrinkFontToFit(l);
}

void WaitNotices::shrinkFontToFit(QLabel* l)
{
    QFont f = l->font();
    const qreal smallest = f.pointSizeF() * 0.85;
    while (QFontMetrics(f).horizontalAdvance(l->text()) > l->width() && f.pointSizeF() - 0.5 >= smallest)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    l->setFont(f);
}

QLabel* WaitNotices::label(QWidget* parent, const QString& text, const char* objectName, QRect where)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(objectName));
    l->setTextFormat(Qt::PlainText);
    l->setAccessibleName(text);
    l->setGeometry(where);
    l->hide();
    return l;
}

} // namespace quex
