/*
 * Shows one encoder message at a time and takes it away by itself: a new text shows the window,
 * starts the countdown and refits the height, and the timer's end hides it and calls onClosed. The
 * timer exists only after setClock.
 */
#include "params/EncoderResultWindow.h"

#include "base/Clock.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace quex {

TForm4::TForm4(QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Encoder"));
    setAccessibleName(windowTitle());
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xDC, 0xC0)); // money green
    setPalette(p);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("EncoderText"));
    message_->setAccessibleName(tr("encoder state"));
    message_->setTextFormat(Qt::PlainText);
    QFont bold = message_->font();
    bold.setBold(true);
    message_->setFont(bold);
    // Long messages (a set-up the drive did not answer) wrap, and the window grows downwards.
    message_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(message_);
}

TForm4::~TForm4() = default;

void TForm4::setClock(Clock& clock)
{
    timer_ = std::make_unique<Timer>(clock, [this] { onTimer(); });
    timer_->setInterval(kShownMs);
}

void TForm4::showEncoderMessage(const QString& text)
{
    setEnabled(true);
    show();
    if (timer_)
        timer_->start();
    message_->setText(text);
    const QMargins m = layout()->contentsMargins();
    // The label gets 221 - 6 - 6 = 209 pixels of width, and the margins add 4 + 4 to its height.
    // Text up to 39 high keeps the standard 47, so a short message after a long one shrinks the
    // window back.
    const int needed = message_->heightForWidth(kWidth - m.left() - m.right()) + m.top() + m.bottom();
    setFixedSize(kWidth, std::max(kHeight, needed));
}

void TForm4::onTimer()
{
    // Stopped before onClosed runs, so a message shown from that callback keeps its newly started
    // timer.
    timer_->stop();
    hide();
    if (onClosed)
        onClosed();
}

} // namespace quex
