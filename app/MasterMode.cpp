#include "app/MasterMode.h"

#include "base/Callbacks.h"
#include "link/LinkContext.h"
#include "link/LinkPort.h"
#include "link/ReceiveDispatcher.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>

namespace quex {

namespace {

void setBackground(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
}

QColor menuColour()
{
    return QApplication::palette().color(QPalette::Window);
}

} // namespace

MasterMode::MasterMode(LinkContext& ctx, ReceiveDispatcher& dispatcher, Controls controls, QObject* parent)
    : QObject(parent), ctx_(ctx), dispatcher_(dispatcher), c_(std::move(controls)), blink_(ctx.clock)
{
    blink_.setInterval(kBlinkMs);
    blink_.setCallback([this] { blinkStep(); });
    if (c_.notice) {
        c_.notice->setAutoFillBackground(true);
        QFont bold = c_.notice->font();
        bold.setBold(true);
        c_.notice->setFont(bold);
        setBackground(c_.notice, Qt::cyan);
    }
    if (c_.on)
        connect(c_.on, &QAction::triggered, this, &MasterMode::on);
    if (c_.off)
        connect(c_.off, &QAction::triggered, this, &MasterMode::off);
}

void MasterMode::setNoticeShown(bool shown)
{
    if (c_.on)
        c_.on->setVisible(!shown);
    if (c_.off)
        c_.off->setVisible(shown);
    if (c_.notice) {
        aqua_ = true;
        setBackground(c_.notice, Qt::cyan);
        c_.notice->setVisible(shown);
        if (shown)
            c_.notice->raise();
    }
    if (shown)
        blink_.start();
    else
        blink_.stop();
}

void MasterMode::blinkStep()
{
    if (!c_.notice || !c_.notice->isVisibleTo(c_.notice->parentWidget()))
        return;
    aqua_ = !aqua_;
    setBackground(c_.notice, aqua_ ? QColor(Qt::cyan) : menuColour());
}

void MasterMode::setControlsEnabled(bool enabled)
{
    for (const auto& a : c_.actions)
        if (a)
            a->setEnabled(enabled);
    for (const auto& m : c_.menus)
        if (m)
            m->setEnabled(enabled);
    for (const auto& w : c_.widgets)
        if (w)
            w->setEnabled(enabled);
    if (c_.setFeatureControlsEnabled)
        c_.setFeatureControlsEnabled(enabled);
}

void MasterMode::on()
{
    ctx_.mode.enterMasterRelay();
    engaged_ = true;
    setNoticeShown(true);
    ctx_.stopStatusPolling();
    ctx_.linkWatchdog.stop();
    setControlsEnabled(false);
    call(c_.hideManualWindow);
    // A command of the program's own may be on the line (the poll): its reply is not for the
    // master and must not be relayed back as if it were a command. The master starts after it.
    const bool replyPending = ctx_.queue.head() != nullptr;
    ctx_.queue.drop();
    dispatcher_.beginMasterRelay(replyPending, [this] { ctx_.Serial1.TrmString(frame("0", "RUN")); });
}

void MasterMode::off()
{
    ctx_.mode.leaveMasterRelay();
    engaged_ = false;
    dispatcher_.endMasterRelay();
    // A stop written while relaying may still wait for the quiet that retires it; its answer
    // went by unread, and the poll must not queue behind it.
    ctx_.queue.drop();
    ctx_.Empfangspuffer.clear(); // nothing relayed earlier may start the next reply
    setNoticeShown(false);
    setControlsEnabled(true);
    if (!ask(c_.rs232Stopped))
        ctx_.startStatusPolling();
    for (const QByteArray& command : {frame("200", "S"), frame("200", ""), frame("*", "s"), frame("200", "")})
        ctx_.Serial1.TrmString(command);
}

void MasterMode::resetWorkingData()
{
    setNoticeShown(false);
    dispatcher_.endMasterRelay();
    // A restart while master mode ran must not leave its controls disabled for good.
    if (engaged_)
        setControlsEnabled(true);
    engaged_ = false;
}

} // namespace quex
