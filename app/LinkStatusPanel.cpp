#include "app/LinkStatusPanel.h"

#include "base/ui/FittedText.h"

#include <QColor>
#include <QLabel>

namespace quex {

LinkStatusPanel::LinkStatusPanel(QWidget* parent) : QObject(parent)
{
    baud_ = new QLabel(QStringLiteral("Baudrate"), parent);
    baud_->setObjectName(QStringLiteral("BaudrateLabel"));
    baud_->setAccessibleName(tr("baud rate"));
    baud_->setTextFormat(Qt::PlainText);
    baud_->setAutoFillBackground(true);
    // From the address box's left edge, beside "Master running"; wide enough for the longest
    // link text ("COM12:115200 Baud- address "), a port's failure is elided.
    QFont small = baud_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    baud_->setFont(small);
    baud_->setGeometry(456, 2, 158, 16);

    address_ = new QLabel(QStringLiteral("Adresse"), parent);
    address_->setObjectName(QStringLiteral("AdresseLabel"));
    address_->setAccessibleName(tr("address"));
    address_->setTextFormat(Qt::PlainText);
    address_->setAutoFillBackground(true);
    QFont bold = address_->font();
    bold.setBold(true);
    address_->setFont(bold);
    QPalette red = address_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    address_->setPalette(red);
    address_->setGeometry(616, 2, 30, 16);

    picture_ = new QLabel(parent);
    picture_->setObjectName(QStringLiteral("Zustandsbild"));
    picture_->setAccessibleName(tr("link state"));
    picture_->setGeometry(580, 20, 65, 65);
}

void LinkStatusPanel::setLabel(QLabel* label, const QString& text, const QColor& background)
{
    // A status longer than its place (a port's failure) is readable whole on the pointer.
    setFittedText(label, text);
    QPalette p = label->palette();
    p.setColor(QPalette::Window,
               background.isValid() ? background : label->parentWidget()->palette().color(QPalette::Window));
    label->setPalette(p);
}

} // namespace quex
