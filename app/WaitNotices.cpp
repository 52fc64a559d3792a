#include "app/WaitNotices.h"

#include "base/ui/FittedText.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>

namespace quex {

WaitNotices::WaitNotices(QWidget* parent) : QObject(parent)
{
    // The three waiting notices share one place; at most one is shown at a time. The loading
    // notice has the progress bar below it and keeps to one line; the two writing notices come
    // without it and take two lines, down to the table's title.
    parameterLoading = label(parent, QStringLiteral("Bitte warten - Parameter werden geladen"),
                             "ParameterLadenHinweis", QRect(136, 4, 214, 16));
    programWriting = label(parent, QStringLiteral("Bitte warten - Programm wird in QUEX geschrieben"),
                           "ProgrammSchreibenHinweis", QRect(136, 2, 214, 28));
    parameterWriting = label(parent, QStringLiteral("Bitte warten - Parameter werden in QUEX geschrieben"),
                             "ParameterSchreibenHinweis", QRect(136, 2, 214, 28));
    for (QLabel* l : {programWriting, parameterWriting}) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    for (QLabel* l : {parameterLoading, programWriting, parameterWriting})
        shrinkToFit(l);

    progress = new QProgressBar(parent);
    progress->setObjectName(QStringLiteral("Fortschritt"));
    progress->setAccessibleName(tr("progress"));
    // Between the notice and the table's title, which stays shown while the table is read again.
    progress->setGeometry(136, 22, 170, 8);
    progress->setTextVisible(false);
    progress->hide();
    percent = label(parent, QStringLiteral("0 %"), "Prozent", QRect(310, 20, 40, 12));
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    shrinkToFit(percent);
    percent->setAccessibleName(tr("progress percentage"));

    // Up to the address box at x = 455; the font gives a little where the text is still wider.
    // "Master running" is bold (master mode blinks it), so it is fitted in bold.
    masterRunning = label(parent, QStringLiteral("Master running"), "MasterLaeuft", QRect(356, 4, 98, 16));
    programRunning =
        label(parent, QStringLiteral("Program Running"), "ProgrammLaeuft", QRect(356, 24, 98, 16));
    QFont bold = masterRunning->font();
    bold.setBold(true);
    masterRunning->setFont(bold);
    for (QLabel* l : {masterRunning, programRunning})
        shrinkToFit(l);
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
