#pragma once
// The result of the last drive search as a table: every port tried with its outcome and every
// drive found with its port, rate, address and firmware. A drive row can be connected to.

#include "base/ui/ReleasedWhenHidden.h"
#include "link/SearchResult.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace quex {

class SearchResultDialog final : public ReleasedWhenHidden<QDialog>
{
    Q_OBJECT
public:
    explicit SearchResultDialog(QWidget* parent);

    void present(const SearchResult& result, bool english);

    QTableWidget* table() const { return table_; }
    QLabel* summary() const { return summary_; }
    QPushButton* connectButton() const { return connect_; }

    /// The user asked for the drive at this address (on the port the search left open).
    std::function<void(int address)> connectRequested;

private:
    int selectedAddress() const;

    QList<int> rowAddress_; // per row: the drive's address, or 0 for a port row
    QTableWidget* table_;
    QLabel* summary_;
    QPushButton* connect_;
    QPushButton* close_;
};

} // namespace quex
