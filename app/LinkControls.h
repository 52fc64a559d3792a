#pragma once
// The controls of the top row that belong to finding and keeping the drive: the search status
// label, the buttons "cancel" and "QUEX suchen", the notice shown while the interface is set up
// by hand, and the queue-length label (never shown; it counts the commands waiting).

#include <QObject>

class QLabel;
class QPushButton;
class QWidget;

namespace quex {

class LinkControls : public QObject
{
    Q_OBJECT
public:
    explicit LinkControls(QWidget* parent);

    QLabel* searchStatus() const { return searchStatus_; } // "QUEX werden gesucht"
    QPushButton* cancel() const { return cancel_; } // "cancel" (Button17)
    QPushButton* searchAgain() const { return searchAgain_; } // "QUEX suchen" (Button11)
    QLabel* configNotice() const { return configNotice_; }
    QLabel* queueLength() const { return queueLength_; }

private:
    QLabel* searchStatus_;
    QPushButton* cancel_;
    QPushButton* searchAgain_;
    QLabel* configNotice_;
    QLabel* queueLength_;
};

} // namespace quex
