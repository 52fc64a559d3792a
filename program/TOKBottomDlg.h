#pragma once
// The dialog that asks before the drive's program is overwritten and that, in its second mode
// (Meldungsmodus), shows every error message of the drive. It never blocks the event loop:
// the main window is disabled while it shows and its buttons enable it again.
//
// Because the main window is disabled while the dialog shows, the dialog is not a Qt child of
// it (a disabled parent disables its child windows too); the window passed in is only used to
// place the dialog. Whoever creates the dialog keeps it alive. Other features hear of a
// confirmed notice from the link (the confirmation retires the command it held).

#include "program/ProgramDialog.h"

#include <QDialog>

#include <functional>

class QFontMetrics;
class QLabel;
class QPushButton;

namespace quex {

class TOKBottomDlg
    : public QDialog
    , public ProgramDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 321;
    static constexpr int kWideWidth = 450;
    static constexpr int kHeight = 103;
    static constexpr int kTallHeight = 203;
    static constexpr int kOkLeft = 79;
    static constexpr int kNoticeOkLeft = 129;

    explicit TOKBottomDlg(QWidget* placeOn = nullptr);

    QLabel* question() const { return question_; }
    QLabel* picture() const { return picture_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    bool Meldungsmodus() const { return meldungsmodus_; }

    /// Confirmation mode: asks before overwriting, with "OK" and "Abbrechen".
    void askOverwrite(const QString& title, const QString& question) override;
    /// Notice mode: shows the drive's text as plain text, with "OK" only. tall: the write
    /// notice is visible, so the dialog makes room below the text.
    void showDriveMessage(const QString& title, const QString& text, bool tall) override;
    bool driveMessageOpen() const override { return isVisible() && meldungsmodus_; }

    /// The program feature's reactions to the buttons.
    std::function<void()> onWriteConfirmed; // "OK" in confirmation mode
    std::function<void()> onWriteCancelled; // "Abbrechen"
    std::function<void()> onNoticeDone; // "OK" in notice mode: windows, queue

    /// "OK", also what closing through the window frame does.
    void okClick();
    void cancelClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void placeButtons(int okLeft);
    /// The notice's size for text: base (the designed size) or more, as the text needs.
    QSize noticeSize(const QString& text, QSize base) const;
    /// Text with every word wider than width broken into pieces that fit.
    static QString brokenToWidth(const QString& text, const QFontMetrics& metrics, int width);
    void setQuestionBackground(bool notice);
    void centre();

    QWidget* placeOn_;
    QLabel* question_;
    QLabel* picture_;
    QPushButton* ok_;
    QPushButton* cancel_;
    bool meldungsmodus_ = false;
};

} // namespace quex
