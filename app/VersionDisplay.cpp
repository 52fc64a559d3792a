/*
 * Swaps the version label in for the baud-rate and address labels and swaps them back when a
 * one-shot timer ends. show() only changes the labels and starts the timer; timeUp() also closes
 * the address box and its prompt, then starts status polling unless the terminal holds it or the
 * master relay is on.
 */
#include "app/VersionDisplay.h"

#include "base/Callbacks.h"
#include "link/LinkContext.h"

#include <QLabel>

namespace quex {

VersionDisplay::VersionDisplay(QWidget* parent, LinkContext& ctx, Controls controls)
    : QObject(parent), ctx_(ctx), c_(std::move(controls)), timer_(ctx.clock)
{
    label_ = new QLabel(parent);
    label_->setObjectName(QStringLiteral("VersionLabel"));
    label_->setAccessibleName(tr("firmware version"));
    label_->setTextFormat(Qt::PlainText); // the drive's text is never markup
    QFont bold = label_->font();
    bold.setBold(true);
    label_->setFont(bold);
    label_->setGeometry(455, 2, 190, 16);
    label_->hide();

    timer_.setSingleShot(true);
    timer_.setInterval(kShowMs);
    timer_.setCallback([this] { timeUp(); });
}

void VersionDisplay::setVersionText(const QString& text)
{
    label_->setText(text);
}

void VersionDisplay::show()
{
    label_->show();
    label_->raise();
    if (c_.baudLabel)
        c_.baudLabel->hide();
    if (c_.addressLabel)
        c_.addressLabel->hide();
    timer_.start();
}

void VersionDisplay::timeUp()
{
    // isVisibleTo() asks whether the box itself is hidden, so the answer holds even while the main
    // window is not on screen.
    if (c_.addressBox && c_.addressBox->isVisibleTo(c_.addressBox->parentWidget()))
        c_.addressBox->hide();
    label_->hide();
    if (c_.addressPrompt)
        c_.addressPrompt->hide();
    if (c_.baudLabel)
        c_.baudLabel->show();
    if (c_.addressLabel)
        c_.addressLabel->show();
    timer_.stop();
    if (!ask(c_.pollHeldByTerminal) && !ctx_.mode.masterRelay())
        ctx_.startStatusPolling();
}

} // namespace quex
