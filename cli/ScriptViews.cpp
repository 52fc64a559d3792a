/*
 * Turns calls meant for a window into callbacks, keeping only the state that is asked for again:
 * the title, the two lamps and the wait notices. Where state and callback belong to the same
 * event, the state is updated first, so a callback that queries the view sees the new value.
 */
#include "cli/ScriptViews.h"

namespace quexcli {

namespace {

// A command replaces or clears its callbacks from inside them: the call runs on a copy.
template <typename Fn, typename... Args>
void call(const Fn& fn, Args&&... args)
{
    // An event nobody has set a callback for is dropped here.
    if (const Fn copy = fn)
        copy(std::forward<Args>(args)...);
}

unsigned bit(quex::ProgramScreen::WaitNotice notice)
{
    // Each notice has its own bit, so several can be shown at once: the notice with value 2 gives
    // 1 << 2 = 4.
    return 1u << static_cast<unsigned>(notice);
}

} // namespace

void ScriptLinkView::setBaudrateLabel(const QString& text, Colour colour)
{
    // Red alone means a lost link, so labels in other colours are ignored.
    if (colour == Colour::Red)
        call(onLinkLost, text);
}

void ScriptLinkView::showMessage(const QString& text, Icon icon)
{
    call(onMessage, text, icon == Icon::Error);
}

void ScriptParamsView::setTitle(const QString& text)
{
    title_ = text;
    call(onTitle, text);
}

void ScriptParamsView::setProgress(int percent)
{
    call(onProgress, percent);
}

void ScriptParamsView::showWriteReport(const quex::WriteReport& report)
{
    call(onWriteReport, report);
}

void ScriptParamsView::showStoreResult(const QString& text, bool ok)
{
    call(onStoreResult, text, ok);
}

void ScriptParamsView::showError(const QString& text)
{
    call(onMessage, text, true);
}

void ScriptParamsView::showWarning(const QString& text)
{
    call(onMessage, text, false);
}

void ScriptProgramScreen::setLamp(Lamp lamp, bool green)
{
    (lamp == Lamp::File ? fileLamp_ : driveLamp_) = green;
    call(onLamp, lamp, green);
}

void ScriptProgramScreen::showComparison(const QString&, const QList<quex::DiffRow>& rows)
{
    call(onComparison, rows);
}

void ScriptProgramScreen::showWaitNotice(WaitNotice notice, const QString&)
{
    notices_ |= bit(notice);
}

void ScriptProgramScreen::hideWaitNotice(WaitNotice notice)
{
    // The old state is read before the bit is cleared, so hiding a notice that was not shown
    // triggers no callback.
    const bool shown = notices_ & bit(notice);
    notices_ &= ~bit(notice);
    if (shown)
        call(onWaitNoticeHidden, notice);
}

bool ScriptProgramScreen::waitNoticeShown(WaitNotice notice) const
{
    return notices_ & bit(notice);
}

void ScriptProgramScreen::askOverwrite(const QString&, const QString&)
{
    call(onOverwriteQuestion);
}

void ScriptProgramScreen::showDriveMessage(const QString&, const QString& text, bool)
{
    call(onDriveMessage, text);
}

} // namespace quexcli
