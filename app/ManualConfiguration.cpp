/*
 * Lets the user choose the serial port by hand. start() offers the known ports, shuts down the
 * current connection and leaves "1" as the only address. A choice in the box travels as the signal
 * chosen to the portChosen hook; opening the port and calling end() are left to other code.
 */
#include "app/ManualConfiguration.h"

#include "base/Callbacks.h"
#include "app/SerialSeams.h"
#include "app/Terminal.h"
#include "link/LinkContext.h"
#include "link/LinkPort.h"
#include "link/LinkView.h"

#include <QComboBox>
#include <QLabel>

namespace quex {

PortChoice::PortChoice(QWidget* parent) : QObject(parent)
{
    caption_ = new QLabel(QStringLiteral("Schnittstelle/Interface:"), parent);
    caption_->setObjectName(QStringLiteral("SchnittstelleCaption"));
    caption_->setAccessibleName(caption_->text());
    caption_->setGeometry(200, 46, 150, 16);
    caption_->hide();

    box_ = new QComboBox(parent);
    box_->setObjectName(QStringLiteral("Portliste"));
    box_->setAccessibleName(QStringLiteral("Schnittstelle/Interface"));
    box_->setGeometry(200, 64, 90, 22);
    box_->hide();
    // activated comes only from the user's own choice, so filling the box and preselecting an
    // entry in offer() do not emit chosen.
    connect(box_, &QComboBox::activated, this, [this](int index) { emit chosen(box_->itemText(index)); });
}

void PortChoice::offer(const QStringList& names, const QString& current)
{
    box_->clear(); // a second "Manuell Konfigurieren" before a port was chosen
    box_->addItems(names);
    // findText gives -1 if the current port is not listed; the box then stays on its first entry.
    const int at = box_->findText(current);
    if (at >= 0)
        box_->setCurrentIndex(at);
    caption_->show();
    caption_->raise();
    box_->show();
    box_->raise();
}

void PortChoice::end()
{
    box_->clear();
    box_->hide();
    caption_->hide();
}

ManualConfiguration::ManualConfiguration(LinkContext& ctx, const PortInventoryView& ports, Terminal& terminal,
                                         PortChoice& choice, Hooks hooks)
    : QObject(&choice),
      ctx_(ctx),
      ports_(ports),
      terminal_(terminal),
      choice_(choice),
      hooks_(std::move(hooks))
{
    // The choice is also this object's parent, so both end together; the other references must
    // outlive them.
    connect(&choice, &PortChoice::chosen, this, [this](const QString& entry) {
        if (hooks_.portChosen)
            hooks_.portChosen(entry);
    });
}

void ManualConfiguration::start()
{
    if (ports_.portCount() > 0) {
        QStringList names;
        for (int i = 0; i < ports_.portCount(); ++i)
            names << ports_.portName(i);
        choice_.offer(names, QStringLiteral("COM") + QString::number(ctx_.Serial1.COMPort()));
    }
    terminal_.close();
    ctx_.Serial1.setActive(false); // with its line-control companion
    ctx_.stopStatusPolling();
    ctx_.linkWatchdog.stop();
    call(hooks_.closeOpenView);
    // Clearing comes first because the main window's view appends addresses. A single address is
    // selected there at once, so "1" needs no click.
    ctx_.view.clearAddressList();
    ctx_.view.setAddresses(QStringList{QStringLiteral("1")});
}

} // namespace quex
