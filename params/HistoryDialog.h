#pragma once
// The history of the drives' parameters: every snapshot kept before a change, grouped by drive
// (the connected one first), newest first, with its time, why it was taken and how many values
// differ from the one before. Two chosen snapshots compare with each other, one with the drive
// as it is now; one can be written back into the drive. Files in a drive's folder that are not
// snapshots are shown as unreadable and cannot be chosen.

#include "params/ParameterHistory.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace quex {

class HistoryDialog final : public QDialog
{
public:
    explicit HistoryDialog(QWidget* parent);

    /// Fills the list from history; currentDrive (a folder's name) comes first and open.
    void present(const ParameterHistory& history, const QString& currentDrive, bool english);

    /// The chosen snapshots, in the order of the list.
    QList<Snapshot> chosen() const;
    /// A reason as the list shows it.
    static QString reasonText(const QString& reason, bool english);

    QTreeWidget* tree() const { return tree_; }
    QLabel* summary() const { return summary_; }
    QPushButton* compareButton() const { return compare_; }
    QPushButton* restoreButton() const { return restore_; }

    /// Two snapshots chosen: first the older, then the newer.
    std::function<void(const Snapshot& older, const Snapshot& newer)> compareRequested;
    /// One snapshot against the drive now.
    std::function<void(const Snapshot& snapshot)> compareWithDriveRequested;
    std::function<void(const Snapshot& snapshot)> restoreRequested;

private:
    void updateButtons();

    QList<Snapshot> snapshots_; // index stored in each item
    QTreeWidget* tree_;
    QLabel* summary_;
    QPushButton* compare_;
    QPushButton* restore_;
    QPushButton* close_;
    bool english_ = false;
};

} // namespace quex
