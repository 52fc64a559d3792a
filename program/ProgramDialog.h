#pragma once
// The two things the program asks the user: whether a program that did not come from the drive
// may overwrite the drive's, and to acknowledge a message of the drive. Neither waits for the
// answer (no nested event loop while replies arrive); the answer comes back through
// ProgramTransfer::writeConfirmed, writeCancelled and noticeConfirmed.

#include <QString>

namespace quex {

class ProgramDialog
{
public:
    virtual ~ProgramDialog() = default;

    virtual void askOverwrite(const QString& title, const QString& question) = 0;
    /// text: the drive's message as plain text. tall: the write notice shows, so the
    /// message needs room below its text.
    virtual void showDriveMessage(const QString& title, const QString& text, bool tall) = 0;
    /// A drive message is shown and not yet acknowledged.
    virtual bool driveMessageOpen() const = 0;
};

} // namespace quex
