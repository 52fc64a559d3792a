/*
 * Shows one small non-modal dialog in two roles: a yellow question with OK and Abbrechen, and a
 * drive notice with a picture and OK alone. askOverwrite and showDriveMessage set role, text and
 * size and return at once; the answer arrives later through onWriteConfirmed, onWriteCancelled or
 * onNoticeDone, each of which may be empty. meldungsmodus_ holds the current role and decides what
 * OK and Escape mean. The size has to be final before placeButtons and centre run, because both
 * calculate from it.
 */
#include "program/TOKBottomDlg.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace quex {

namespace {
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kMargin = 8;
constexpr int kPicture = 32;
constexpr qsizetype kWideText = 45;
} // namespace

// The dialog gets no Qt parent, so placeOn does not delete it; placeOn only supplies the icon and
// the screen to open on.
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
    // Without this the label would not paint the Window colour that setQuestionBackground changes.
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
    // isVisibleTo also answers while the dialog itself is still hidden, where isVisible would be
    // false. With the picture the text starts at 2 * 8 + 32 = 48, otherwise at 8.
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

// Puts line breaks into words wider than width and leaves the others alone. Splitting and joining
// at single blanks keeps runs of blanks, since the empty words between them pass through
// unchanged.
QString TOKBottomDlg::brokenToWidth(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        QStringList words = line.split(QLatin1Char(' '));
        for (QString& word : words) {
            if (metrics.horizontalAdvance(word) <= width)
                continue;
            QString broken;
            int pieceWidth = 0;
            for (const QChar c : std::as_const(word)) {
                const int advance = metrics.horizontalAdvance(c);
                // The first test puts at least one character in each piece, even if that alone
                // exceeds width. With width 100 and characters of 30, a word of seven becomes
                // pieces of 3, 3 and 1.
                if (pieceWidth > 0 && pieceWidth + advance > width) {
                    broken += QLatin1Char('\n');
                    pieceWidth = 0;
                }
                broken += c;
                pieceWidth += advance;
            }
            word = broken;
        }
        line = words.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

// The height is measured on question_ itself, so the label must already hold the same text that is
// passed in.
QSize TOKBottomDlg::noticeSize(const QString& text, QSize base) const
{
    // Never larger than the screen leaves room for; a longer text is cut there.
    const QScreen* s = placeOn_ && placeOn_->screen() ? placeOn_->screen() : QGuiApplication::primaryScreen();
    const QSize most = s ? s->availableGeometry().size() * 9 / 10 : QSize(1024, 768);
    const int textLeft = 2 * kMargin + kPicture;
    const int around = textLeft + kMargin; // the picture and the margins beside the text

    // Wide enough for the longest word (a program line may hold no blank at all), so that
    // wrapping never has to cut one.
    const QFontMetrics metrics(question_->font());
    int longestWord = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        for (const QString& word : line.split(QLatin1Char(' ')))
            longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
    // The 2 spare pixels match those showDriveMessage takes off when breaking words: a word of 200
    // gives 200 + 56 + 2 = 258, and 258 - 58 is 200 again, so it stays whole. The inner max keeps
    // the upper bound from falling below base, which std::clamp requires.
    const int w = std::clamp(longestWord + around + 2, base.width(), std::max(base.width(), most.width()));

    const int textHeight = question_->heightForWidth(w - around);
    // Button height and three margins, 25 + 24 = 49, are exactly what placeButtons takes from the
    // label's height.
    const int h = std::clamp(textHeight + kButtonHeight + 3 * kMargin, base.height(),
                             std::max(base.height(), most.height()));
    return {w, h};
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
    cancel_->hide();
    picture_->show();
    // Without a wide text or tall, the current size is the minimum, so it carries over from the
    // dialog's last use.
    const QSize base(text.size() > kWideText ? kWideWidth : width(), tall ? kTallHeight : height());
    setFixedSize(noticeSize(text, base));
    // A word wider than even the widest notice is broken, so that none of it is cut off.
    question_->setText(brokenToWidth(text, question_->fontMetrics(), width() - 3 * kMargin - kPicture - 2));
    // Added breaks can make the text higher, so it is measured again; with the present size as
    // base the dialog can only grow.
    setFixedSize(noticeSize(question_->text(), size()));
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
        // A tall notice would otherwise hand its height to the next one as a minimum.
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
    // A close request that reaches the hidden dialog must not count as an answer.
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
