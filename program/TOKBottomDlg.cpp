#include "program/TOKBottomDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quex {

TOKBottomDlg::TOKBottomDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OKBottomDlg"));
    setWindowTitle(QStringLiteral("Speichern Programm in QUEX"));
    setAccessibleName(windowTitle());
    setModal(false);

    question_ = new QLabel(QStringLiteral("Überschreiben vorhandenes Programm ?"), this);
    question_->setObjectName(QStringLiteral("Frage"));
    question_->setTextFormat(Qt::PlainText); // drive messages are shown here too
    question_->setWordWrap(true);
    question_->setAccessibleName(tr("notice"));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKBtn"));
    ok_->setAccessibleName(ok_->text());
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    cancel_->setAccessibleName(cancel_->text());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question_, 1);
    layout->addLayout(buttons);
}

} // namespace quex
