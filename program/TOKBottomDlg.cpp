#include "program/TOKBottomDlg.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace quex {

namespace {
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kMargin = 8;
constexpr int kPicture = 32;
constexpr qsizetype kWideText = 45;
} // namespace

TOKBottomDlg::TOKBottomDlg(QWidget* placeOn) : QDialog(nullptr), placeOn_(placeOn)
{
    setObjectName(QStringLiteral("OKBottomDlg"));
    setWindowTitle(QStringLiteral("Speichern Programm in QUEX"));
    setAccessibleName(windowTitle());
    setModal(false);
    if (placeOn)
        setWindowIcon(placeOn->windowIcon());

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Bild"));
    picture_->setAccessibleName(tr("message picture"));
    picture_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kPicture, kPicture));
    picture_->setGeometry(kMargin, kMargin, kPicture, kPicture);
    picture_->hide();

    question_ = new QLabel(QStringLiteral("Überschreiben vorhandenes Programm ?"), this);
    question_->setObjectName(QStringLiteral("Frage"));
    question_->setTextFormat(Qt::PlainText); // drive messages are shown here too
    question_->setWordWrap(true);
    question_->setAlignment(Qt::AlignCenter);
    question_->setAutoFillBackground(true);
    question_->setAccessibleName(tr("notice"));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKBtn"));
    ok_->setAccessibleName(ok_->text());
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    cancel_->setAccessibleName(cancel_->text());
    connect(ok_, &QPushButton::clicked, this, &TOKBottomDlg::okClick);
    connect(cancel_, &QPushButton::clicked, this, &TOKBottomDlg::cancelClick);

    setFixedSize(kWidth, kHeight);
    setQuestionBackground(false);
    placeButtons(kOkLeft);
}

void TOKBottomDlg::placeButtons(int okLeft)
{
    const int y = height() - kButtonHeight - kMargin;
    const int textLeft = picture_->isVisibleTo(this) ? 2 * kMargin + kPicture : kMargin;
    question_->setGeometry(textLeft, kMargin, width() - textLeft - kMargin, y - 2 * kMargin);
    ok_->setGeometry(okLeft, y, kButtonWidth, kButtonHeight);
    cancel_->setGeometry(okLeft + kButtonWidth + 13, y, kButtonWidth, kButtonHeight);
}

void TOKBottomDlg::setQuestionBackground(bool notice)
{
    QPalette p = question_->palette();
    p.setColor(QPalette::Window, notice ? palette().color(QPalette::Button) : QColor(Qt::yellow));
    question_->setPalette(p);
}

void TOKBottomDlg::centre()
{
    const QScreen* s = placeOn_ && placeOn_->screen() ? placeOn_->screen() : QGuiApplication::primaryScreen();
    if (s)
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TOKBottomDlg::askOverwrite(const QString& title, const QString& question)
{
    meldungsmodus_ = false;
    setWindowTitle(title);
    question_->setText(question);
    setQuestionBackground(false);
    picture_->hide();
    cancel_->show();
    setFixedSize(kWidth, kHeight);
    placeButtons(kOkLeft);
    centre();
    show();
    raise();
}

void TOKBottomDlg::showDriveMessage(const QString& title, const QString& text, bool tall)
{
    meldungsmodus_ = true;
    setWindowTitle(title);
    question_->setText(text);
    setQuestionBackground(true);
    setFixedSize(text.size() > kWideText ? kWideWidth : width(), tall ? kTallHeight : height());
    cancel_->hide();
    picture_->show();
    placeButtons(kNoticeOkLeft);
    centre();
    show();
    raise();
}

void TOKBottomDlg::okClick()
{
    if (meldungsmodus_) {
        meldungsmodus_ = false;
        hide();
        picture_->hide();
        setFixedSize(width(), kHeight);
        setQuestionBackground(false);
        if (onNoticeDone)
            onNoticeDone();
    } else {
        hide();
        if (onWriteConfirmed)
            onWriteConfirmed();
    }
    setFixedSize(kWidth, height());
    placeButtons(kOkLeft);
}

void TOKBottomDlg::cancelClick()
{
    hide();
    if (onWriteCancelled)
        onWriteCancelled();
}

void TOKBottomDlg::closeEvent(QCloseEvent* event)
{
    // Closing through the window frame acts as "OK".
    event->ignore();
    if (isVisible())
        okClick();
}

void TOKBottomDlg::reject()
{
    // Escape: "Abbrechen" where it is offered, otherwise the acknowledgement.
    if (meldungsmodus_)
        okClick();
    else
        cancelClick();
}

} // namespace quex
