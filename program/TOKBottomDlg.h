#pragma once
// The notice and overwrite-confirmation dialog. It never blocks the event loop: the main window
// is disabled while it shows and its buttons enable it again. Its behaviour comes with the
// program transfer; here it is the dialog with its question and buttons.

#include <QDialog>

class QLabel;
class QPushButton;

namespace quex {

class TOKBottomDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TOKBottomDlg(QWidget* parent = nullptr);
    QLabel* question() const { return question_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QLabel* question_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace quex
