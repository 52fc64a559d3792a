/*
 * Shows the drive line's traffic in a filtered table and lets the user copy, export or log it.
 * While the window is open, the feed's callback only appends to the model's ring; a timer calls
 * refresh(), which flushes the feed and then the model, so the table changes in batches. The model
 * lists sequence numbers, not records, and firstSeq() turns them into ring positions. A changed
 * filter rebuilds that list, whereas flush() only trims the top and adds at the end.
 */
#include "app/TrafficMonitor.h"

#include "base/Bilingual.h"
#include "link/TrafficLogWriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>

namespace quex {

// ------------------------------------------------------------------ model

TrafficModel::TrafficModel(size_t capacity, QObject* parent) : QAbstractTableModel(parent), ring_(capacity) {}

int TrafficModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TrafficModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

const TrafficRecord& TrafficModel::recordAt(int row) const
{
    // Sequence numbers stay fixed while ring positions shift as old records fall out. With 100250
    // records appended and 100000 held, firstSeq() is 250, so a row holding 300 reads ring
    // position 50.
    return ring_.at(static_cast<size_t>(rows_[static_cast<size_t>(row)] - firstSeq()));
}

QVariant TrafficModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const TrafficRecord& r = recordAt(index.row());
    switch (index.column()) {
    case Time: return QString::number(r.sinceConnectMs);
    case Direction: return r.sent ? QStringLiteral("TX") : QStringLiteral("RX");
    case Kind: return r.inFlight ? QString::fromLatin1(commandKindName(r.kind)) : QStringLiteral("-");
    case Address:
        if (r.address == TrafficRecord::kBroadcast)
            return QStringLiteral("*");
        return r.address == TrafficRecord::kNoAddress ? QString() : QString::number(r.address);
    case Text: return QString::fromLatin1(visibleBytes(r.bytes));
    case Hex: return QString::fromLatin1(hexBytes(r.bytes));
    default: return {};
    }
}

QVariant TrafficModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Time: return QStringLiteral("ms");
    case Direction: return bilingual(english_, "Richtung", "Direction");
    case Kind: return bilingual(english_, "Befehl", "Command");
    case Address: return bilingual(english_, "Adresse", "Address");
    case Text: return QStringLiteral("Text");
    case Hex: return QStringLiteral("Hex");
    default: return {};
    }
}

bool TrafficModel::shown(const TrafficRecord& r) const
{
    if (hidePoll_ && isPollTraffic(r))
        return false;
    // A broadcast concerns every drive; a line without an address is kept too, as it may be any.
    return address_ == TrafficRecord::kNoAddress || r.address == address_
           || r.address == TrafficRecord::kBroadcast || r.address == TrafficRecord::kNoAddress;
}

void TrafficModel::flush()
{
    // Rows whose records fell out of the ring go first, from the top.
    size_t gone = 0;
    // rows_ is in ascending order, so counting stops at the first record still held. With rows 3,
    // 5, 9 and firstSeq() at 6, gone is 2 and rows 0 to 1 are removed; Qt takes the last index
    // inclusively, hence the minus one.
    while (gone < rows_.size() && rows_[gone] < firstSeq())
        ++gone;
    if (gone > 0) {
        beginRemoveRows({}, 0, static_cast<int>(gone) - 1);
        rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(gone));
        endRemoveRows();
    }
    std::vector<quint64> added;
    // Resumes where the last flush ended, or at the oldest record held if the ring has overrun
    // that point; without the maximum, the subtraction below would wrap around.
    for (quint64 seq = std::max(flushedUpTo_, firstSeq()); seq < ring_.appended(); ++seq)
        if (shown(ring_.at(static_cast<size_t>(seq - firstSeq()))))
            added.push_back(seq);
    // Set before the early return, so records the filter rejected are not tested again at the next
    // flush.
    flushedUpTo_ = ring_.appended();
    if (added.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    rows_.insert(rows_.end(), added.begin(), added.end());
    endInsertRows();
}

void TrafficModel::rebuild()
{
    // A full reset, since a changed filter can bring back rows anywhere in the list. It also takes
    // in records still waiting for a flush, and moving flushedUpTo_ to the end keeps the next
    // flush() from adding them twice. Views drop their selection on a reset.
    beginResetModel();
    rows_.clear();
    for (size_t i = 0; i < ring_.size(); ++i)
        if (shown(ring_.at(i)))
            rows_.push_back(firstSeq() + i);
    flushedUpTo_ = ring_.appended();
    endResetModel();
}

void TrafficModel::clear()
{
    ring_.clear();
    rebuild();
}

void TrafficModel::setHidePoll(bool hide)
{
    hidePoll_ = hide;
    rebuild();
}

void TrafficModel::setAddressFilter(int address)
{
    address_ = address;
    rebuild();
}

void TrafficModel::setEnglish(bool english)
{
    english_ = english;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

// ------------------------------------------------------------------ window

TrafficMonitor::TrafficMonitor(TrafficFeed& feed, Clock& clock, TrafficLog& log, Hooks hooks, QWidget* parent)
    : ReleasedWhenHidden(parent),
      feed_(feed),
      logFile_(log),
      hooks_(std::move(hooks)),
      model_(kLines, this),
      refresh_(clock)
{
    setObjectName(QStringLiteral("TrafficMonitor"));
    setModal(false);
    resize(820, 480);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    pause_ = new QPushButton(this);
    pause_->setCheckable(true);
    clear_ = new QPushButton(this);
    copy_ = new QPushButton(this);
    export_ = new QPushButton(this);
    hidePoll_ = new QCheckBox(this);
    hex_ = new QCheckBox(this);
    log_ = new QCheckBox(this);
    address_ = new QLineEdit(this);
    address_->setMaximumWidth(110);
    for (QWidget* w :
         std::initializer_list<QWidget*>{pause_, clear_, copy_, export_, hidePoll_, address_, hex_, log_})
        bar->addWidget(w);
    bar->addStretch();
    layout->addLayout(bar);

    table_ = new QTableView(this);
    // The model has to be set before the column widths and the hidden Hex column below, which have
    // no effect on columns that do not exist yet.
    table_->setModel(&model_);
    table_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setColumnWidth(TrafficModel::Time, 80);
    table_->setColumnWidth(TrafficModel::Direction, 70);
    table_->setColumnWidth(TrafficModel::Kind, 150);
    table_->setColumnWidth(TrafficModel::Address, 60);
    table_->setColumnWidth(TrafficModel::Text, 320);
    // With Hex hidden, Text is the last visible column and takes the stretch.
    table_->setColumnHidden(TrafficModel::Hex, true);
    layout->addWidget(table_);

    refresh_.setInterval(kRefreshMs);
    refresh_.setCallback([this] { refresh(); });

    // Pausing freezes only the table: records keep going into the ring, and releasing the button
    // shows those still held without waiting for the timer.
    connect(pause_, &QPushButton::toggled, this, [this](bool paused) {
        if (!paused)
            refresh();
    });
    connect(clear_, &QPushButton::clicked, this, [this] { model_.clear(); });
    connect(copy_, &QPushButton::clicked, this, [this] {
        const bool selected = table_->selectionModel() && table_->selectionModel()->hasSelection();
        QApplication::clipboard()->setText(QString::fromLatin1(shownLines(selected)));
    });
    connect(export_, &QPushButton::clicked, this, [this] {
        const bool en = hooks_.english && hooks_.english();
        const QString path =
            hooks_.chooseFile ? hooks_.chooseFile(bilingual(en, "Datenverkehr exportieren", "Export traffic"))
                              : QString();
        if (!path.isEmpty() && !exportTo(path) && hooks_.showError)
            hooks_.showError(
                bilingual(en, "Die Datei %1 kann nicht geschrieben werden.", "Cannot write the file %1.")
                    .arg(path));
    });
    connect(hidePoll_, &QCheckBox::toggled, this, [this](bool on) { model_.setHidePoll(on); });
    connect(hex_, &QCheckBox::toggled, this,
            [this](bool on) { table_->setColumnHidden(TrafficModel::Hex, !on); });
    connect(address_, &QLineEdit::textChanged, this, [this](const QString& text) {
        bool ok = false;
        const int a = text.trimmed().toInt(&ok);
        // Only a whole number from 0 up filters: " 7 " selects drive 7, while an empty field,
        // "abc" or "-1" lifts the address filter.
        model_.setAddressFilter(ok && a >= 0 ? a : TrafficRecord::kNoAddress);
    });
    // Connected to clicked, not toggled: setChecked() in open() and toggleLog() must change the
    // box without starting or stopping the log.
    connect(log_, &QCheckBox::clicked, this, [this](bool on) { toggleLog(on); });
    applyLanguage();
}

TrafficMonitor::~TrafficMonitor()
{
    // The feed's callback uses this object, so it has to be removed before the model it appends to
    // is destroyed.
    stopWatching();
}

void TrafficMonitor::applyLanguage()
{
    const bool en = hooks_.english && hooks_.english();
    setWindowTitle(bilingual(en, "Datenverkehr", "Traffic"));
    pause_->setText(bilingual(en, "Anhalten", "Pause"));
    clear_->setText(bilingual(en, "Löschen", "Clear"));
    copy_->setText(bilingual(en, "Kopieren", "Copy"));
    export_->setText(bilingual(en, "Exportieren…", "Export…"));
    hidePoll_->setText(bilingual(en, "Statusabfrage ausblenden", "hide poll"));
    hex_->setText(QStringLiteral("Hex"));
    log_->setText(bilingual(en, "In Datei mitschreiben", "Log to file"));
    address_->setPlaceholderText(bilingual(en, "Adresse", "address"));
    address_->setAccessibleName(bilingual(en, "Adressfilter", "address filter"));
    table_->setAccessibleName(bilingual(en, "Datenverkehr", "traffic"));
    for (QWidget* w : std::initializer_list<QWidget*>{pause_, clear_, copy_, export_, hidePoll_, hex_, log_})
        w->setAccessibleName(w->property("text").toString());
    model_.setEnglish(en);
}

void TrafficMonitor::open()
{
    applyLanguage();
    // Hiding the window does not stop the log, so the box takes the log's real state at each
    // opening.
    log_->setChecked(logFile_.running());
    // Zero means not watching. The test keeps open() on a window already shown from registering a
    // second callback, which would put each record into the ring twice.
    if (watchKey_ == 0)
        watchKey_ = feed_.watch([this](const TrafficRecord& r) { model_.append(r); });
    refresh_.start();
    show();
    raise();
}

void TrafficMonitor::hideEvent(QHideEvent* event)
{
    // Closed, the monitor costs nothing: no tap of its own, no refresh.
    stopWatching();
    ReleasedWhenHidden::hideEvent(event);
}

void TrafficMonitor::stopWatching()
{
    refresh_.stop();
    // Runs on hiding and again in the destructor; the key is zeroed as it is handed over, so the
    // second call unwatches nothing.
    if (watchKey_ != 0)
        feed_.unwatch(std::exchange(watchKey_, 0));
}

void TrafficMonitor::refresh()
{
    if (pause_->isChecked())
        return;
    // Comes before the model's flush, so that whatever it hands to the watch callback still
    // appears in this round.
    feed_.flush();
    // Follows the newest line unless the user scrolled up to read.
    const int lastShown = table_->rowAt(table_->viewport()->height() - 1);
    // Measured before new rows arrive, as afterwards a table standing at its end would look
    // scrolled up. rowAt() gives -1 when the rows do not fill the viewport, which counts as the
    // end.
    const bool atEnd = lastShown < 0 || lastShown >= model_.rowCount() - 1;
    model_.flush();
    if (atEnd)
        table_->scrollToBottom();
}

QByteArray TrafficMonitor::shownLines(bool selectedOnly) const
{
    QByteArray out;
    const QItemSelectionModel* selection = table_->selectionModel();
    // Walks the model's rows, so records hidden by a filter are missing from copies and exports
    // too.
    for (int row = 0; row < model_.rowCount(); ++row) {
        if (selectedOnly && !(selection && selection->isRowSelected(row, {})))
            continue;
        out += trafficLogLine(model_.recordAt(row));
        out += '\n';
    }
    return out;
}

bool TrafficMonitor::exportTo(const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(shownLines(false));
    // QSaveFile writes to a temporary file and replaces the target only here. After a failed write
    // commit() returns false, so the result of write() needs no check and an existing file keeps
    // its contents.
    return file.commit();
}

void TrafficMonitor::toggleLog(bool on)
{
    const bool en = hooks_.english && hooks_.english();
    if (!on) {
        logFile_.stop();
        return;
    }
    const QString path =
        hooks_.chooseFile
            ? hooks_.chooseFile(bilingual(en, "Datenverkehr mitschreiben in", "Log the traffic to"))
            : QString();
    QString error;
    // Cancelling and a failed start both uncheck the box, but only the failure shows a message.
    // start() is not called with an empty path.
    if (path.isEmpty() || !logFile_.start(path, &error)) {
        log_->setChecked(false);
        if (!path.isEmpty() && hooks_.showError)
            hooks_.showError(
                bilingual(en, "Die Datei %1 kann nicht geöffnet werden: %2", "Cannot open the file %1: %2")
                    .arg(path, error));
    }
}

} // namespace quex
