#pragma once
// The traffic monitor: every byte on the drive line as a table of lines (time, direction, the
// command in flight, its drive, the bytes made visible, their hex on demand). It watches the
// line only while it is shown; it keeps the last lines in a ring of bounded size.

#include "base/Clock.h"
#include "base/ui/ReleasedWhenHidden.h"
#include "link/Traffic.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace quex {

class TrafficLog;

/// The filtered view of the ring: hide the poll, one drive only.
class TrafficModel final : public QAbstractTableModel
{
public:
    enum Column {
        Time,
        Direction,
        Kind,
        Address,
        Text,
        Hex,
        ColumnCount
    };

    explicit TrafficModel(size_t capacity, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    /// Keeps a record; it shows at the next flush().
    void append(TrafficRecord record) { ring_.append(std::move(record)); }
    /// Shows what was appended since the last flush (and lets go of what fell out of the ring).
    void flush();
    void clear();
    void setHidePoll(bool hide);
    /// TrafficRecord::kNoAddress for every drive.
    void setAddressFilter(int address);
    void setEnglish(bool english);

    const TrafficRecord& recordAt(int row) const;
    const TrafficRing& ring() const { return ring_; }

private:
    bool shown(const TrafficRecord& r) const;
    void rebuild();
    quint64 firstSeq() const { return ring_.appended() - ring_.size(); }

    TrafficRing ring_;
    std::vector<quint64> rows_; // sequence numbers of the records shown
    quint64 flushedUpTo_ = 0; // records up to this sequence number are in rows_ or filtered out
    bool hidePoll_ = false;
    int address_ = TrafficRecord::kNoAddress;
    bool english_ = false;
};

class TrafficMonitor final : public ReleasedWhenHidden<QDialog>
{
    Q_OBJECT
public:
    static constexpr size_t kLines = 100000;
    static constexpr int kRefreshMs = 200;

    struct Hooks
    {
        std::function<bool()> english;
        /// The file to export to or to log into; empty when the user cancels.
        std::function<QString(const QString& title)> chooseFile;
        std::function<void(const QString& text)> showError;
    };

    TrafficMonitor(TrafficFeed& feed, Clock& clock, TrafficLog& log, Hooks hooks, QWidget* parent);
    ~TrafficMonitor() override;

    void open() override;
    void applyLanguage();

    TrafficModel& model() { return model_; }
    QTableView* table() const { return table_; }
    QPushButton* pauseButton() const { return pause_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* exportButton() const { return export_; }
    QCheckBox* hidePollBox() const { return hidePoll_; }
    QCheckBox* hexBox() const { return hex_; }
    QCheckBox* logBox() const { return log_; }
    QLineEdit* addressFilter() const { return address_; }

    /// The lines shown (or the selected ones), as the log writes them.
    QByteArray shownLines(bool selectedOnly) const;
    bool exportTo(const QString& path);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void stopWatching();
    void toggleLog(bool on);

    TrafficFeed& feed_;
    TrafficLog& logFile_;
    Hooks hooks_;
    TrafficModel model_;
    Timer refresh_;
    int watchKey_ = 0;
    QTableView* table_;
    QPushButton* pause_;
    QPushButton* clear_;
    QPushButton* copy_;
    QPushButton* export_;
    QCheckBox* hidePoll_;
    QCheckBox* hex_;
    QCheckBox* log_;
    QLineEdit* address_;
};

} // namespace quex
