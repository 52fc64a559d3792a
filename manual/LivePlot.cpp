/*
 * Shows the status samples as curves over time: position and analogue value in the upper chart,
 * the input and output bits as step traces in the lower one. While the dialog is open a frame
 * timer calls draw(), which rebuilds the curves from the shared samples if their revision has
 * moved on since the last drawing. Controls that change the view without new samples reset
 * drawnRevision_ first, or draw() would return at once. Hiding the dialog stops the timer, and
 * open() starts it again.
 */
#include "manual/LivePlot.h"

#include "base/Bilingual.h"
#include "base/ui/WindowPlacement.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace quex {

namespace {

// These two are both the first index into bits_ and the block of lanes a trace lies in: inputs
// take lanes 0 to 15, outputs 16 to 31.
constexpr int kInputs = 0;
constexpr int kOutputs = 1;

QValueAxis* axis(QChart* chart, Qt::Alignment where)
{
    auto* a = new QValueAxis(chart);
    chart->addAxis(a, where);
    return a;
}

QLineSeries* series(QChart* chart, const QString& name, QValueAxis* x, QValueAxis* y)
{
    auto* s = new QLineSeries(chart);
    s->setName(name);
    // The series has to be in the chart before axes can be attached to it, and the axes must
    // belong to that same chart.
    chart->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(y);
    return s;
}

} // namespace

// Builds the widgets and charts first, then connects the signals, so setting the initial span of
// 60 doesn't yet trigger a drawing. The texts come last, because applyLanguage() reaches into
// every widget made here.
LivePlot::LivePlot(StatusSamples& samples, Clock& clock, Hooks hooks, QWidget* parent)
    : ReleasedWhenHidden(parent), samples_(samples), hooks_(std::move(hooks)), frame_(clock)
{
    setObjectName(QStringLiteral("LivePlot"));
    setModal(false);
    resize(760, 560);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    span_ = new QSpinBox(this);
    span_->setRange(5, 600);
    span_->setValue(60);
    span_->setSuffix(QStringLiteral(" s"));
    pause_ = new QPushButton(this);
    pause_->setCheckable(true);
    resetZoom_ = new QPushButton(this);
    csv_ = new QPushButton(this);
    png_ = new QPushButton(this);
    for (QWidget* w : std::initializer_list<QWidget*>{span_, pause_, resetZoom_, csv_, png_})
        bar->addWidget(w);
    bar->addStretch();
    layout->addLayout(bar);

    auto* values = new QChart;
    timeAxis_ = axis(values, Qt::AlignBottom);
    positionAxis_ = axis(values, Qt::AlignLeft);
    analogueAxis_ = axis(values, Qt::AlignRight);
    position_ = series(values, QStringLiteral("Position"), timeAxis_, positionAxis_);
    analogue_ = series(values, QStringLiteral("ADC"), timeAxis_, analogueAxis_);
    valuesView_ = new QChartView(values, this);
    valuesView_->setRubberBand(QChartView::RectangleRubberBand);
    layout->addWidget(valuesView_, 3);

    // Each input and output a step trace of its own, one above the other.
    auto* bits = new QChart;
    bitsTimeAxis_ = axis(bits, Qt::AlignBottom);
    QValueAxis* lanes = axis(bits, Qt::AlignLeft);
    // One unit of height for each of the 2 * 16 traces; the highest level drawn is 31.7.
    lanes->setRange(0, 32);
    lanes->setLabelsVisible(false);
    lanes->setGridLineVisible(false);
    for (int g = 0; g < 2; ++g)
        for (int n = 1; n <= 16; ++n) {
            bits_[g][n - 1] = series(bits, QStringLiteral("%1%2").arg(g == kInputs ? u'I' : u'O').arg(n),
                                     bitsTimeAxis_, lanes);
        }
    bits->legend()->hide();
    bitsView_ = new QChartView(bits, this);
    bitsView_->setRubberBand(QChartView::HorizontalRubberBand);
    layout->addWidget(bitsView_, 2);

    frame_.setInterval(kFrameMs);
    frame_.setCallback([this] { draw(); });
    // While paused, draw() returns before it takes over the revision, so the new span shows once
    // the plot runs again.
    connect(span_, &QSpinBox::valueChanged, this, [this] {
        drawnRevision_ = ~0ULL;
        draw();
    });
    connect(pause_, &QPushButton::toggled, this, [this](bool paused) {
        if (!paused) {
            drawnRevision_ = ~0ULL;
            draw();
        }
    });
    // Zooming changes the axis ranges, so after the reset a forced drawing fits them to the
    // current samples again. While paused, only the zoom is undone.
    connect(resetZoom_, &QPushButton::clicked, this, [this] {
        valuesView_->chart()->zoomReset();
        bitsView_->chart()->zoomReset();
        drawnRevision_ = ~0ULL;
        draw();
    });
    connect(csv_, &QPushButton::clicked, this, [this] {
        const bool en = hooks_.english && hooks_.english();
        const QString path =
            hooks_.chooseFile
                ? hooks_.chooseFile(bilingual(en, "Verlauf als CSV", "Plot as CSV"), QStringLiteral("*.csv"))
                : QString();
        // An empty path, from a cancelled choice or a missing hook, means neither an export nor an
        // error message.
        if (!path.isEmpty() && !exportCsv(path) && hooks_.showError)
            hooks_.showError(
                bilingual(en, "Die Datei %1 kann nicht geschrieben werden.", "Cannot write the file %1.")
                    .arg(path));
    });
    connect(png_, &QPushButton::clicked, this, [this] {
        const bool en = hooks_.english && hooks_.english();
        const QString path = hooks_.chooseFile
                                 ? hooks_.chooseFile(bilingual(en, "Verlauf als Bild", "Plot as picture"),
                                                     QStringLiteral("*.png"))
                                 : QString();
        if (!path.isEmpty() && !exportPng(path) && hooks_.showError)
            hooks_.showError(
                bilingual(en, "Die Datei %1 kann nicht geschrieben werden.", "Cannot write the file %1.")
                    .arg(path));
    });
    applyLanguage();
}

LivePlotMaker LivePlot::maker()
{
    return [](StatusSamples& samples, Clock& clock, const LivePlotHooks& hooks, QWidget* parent,
              QString*) -> QDialog* { return new LivePlot(samples, clock, hooks, parent); };
}

void LivePlot::applyLanguage()
{
    const bool en = hooks_.english && hooks_.english();
    setWindowTitle(bilingual(en, "Verlauf", "Plot"));
    span_->setPrefix(bilingual(en, "Zeitraum ", "span "));
    pause_->setText(bilingual(en, "Anhalten", "Pause"));
    resetZoom_->setText(bilingual(en, "Ganzer Zeitraum", "Whole span"));
    csv_->setText(bilingual(en, "CSV exportieren…", "Export CSV…"));
    png_->setText(bilingual(en, "Bild exportieren…", "Export picture…"));
    analogue_->setName(bilingual(en, "Analogwert", "analogue value"));
    valuesView_->setAccessibleName(bilingual(en, "Position und Analogwert", "position and analogue value"));
    bitsView_->setAccessibleName(bilingual(en, "Ein- und Ausgänge", "inputs and outputs"));
    span_->setAccessibleName(bilingual(en, "Zeitraum", "span"));
    for (QPushButton* b : {pause_, resetZoom_, csv_, png_})
        b->setAccessibleName(b->text());
}

// Takes n as the lanes are labelled, from 1 to 16: output 5 is bits_[1][4]. Another number or a
// channel that isn't a bit mask gives nullptr, which the caller has to check for.
QLineSeries* LivePlot::bitSeries(StatusSamples::Channel channel, int n) const
{
    if (n < 1 || n > 16 || (channel != StatusSamples::Inputs && channel != StatusSamples::Outputs))
        return nullptr;
    return bits_[channel == StatusSamples::Inputs ? kInputs : kOutputs][n - 1];
}

// Texts are set anew on each opening, so a language changed in the meantime takes effect. Drawing
// and placing come before show(), so that the window appears with current curves and in its final
// position.
void LivePlot::open()
{
    applyLanguage();
    drawnRevision_ = ~0ULL;
    draw();
    frame_.start();
    placeBesideOwner();
    show();
    raise();
}

void LivePlot::placeBesideOwner()
{
    // Centred over the window it was opened from, as a dialog opens by default, the plot would
    // hide that window's controls, the manual window's "Stop" among them. Where the user moved
    // it clear of that window, it stays.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = owner ? owner->screen() : nullptr;
    if (!owner || !owner->isVisible() || !screen)
        return;
    const QRect ownerFrame = owner->frameGeometry();
    // The first opening always places the window; later ones do so only if it overlaps its owner.
    if (placed_ && !frameGeometry().intersects(ownerFrame))
        return;
    // This window gets the frame the owner has (its own is not known before it is first shown).
    const QRect inner = owner->geometry();
    // The frame's thickness on each side is the distance between the outer and the inner
    // rectangle: an outer left edge at 100 and an inner one at 108 give 8.
    const QMargins frame(inner.left() - ownerFrame.left(), inner.top() - ownerFrame.top(),
                         ownerFrame.right() - inner.right(), ownerFrame.bottom() - inner.bottom());
    setGeometry(besideWindow(ownerFrame, size(), minimumSizeHint().expandedTo(minimumSize()),
                             screen->availableGeometry(), frame));
    placed_ = true;
}

void LivePlot::hideEvent(QHideEvent* event)
{
    frame_.stop(); // closed, the plot draws nothing; the samples are kept by the poll
    ReleasedWhenHidden::hideEvent(event);
}

void LivePlot::draw()
{
    // Returning before drawnRevision_ is updated keeps samples that arrive during a pause marked
    // as not yet drawn.
    if (pause_->isChecked() || samples_.revision() == drawnRevision_)
        return;
    drawnRevision_ = samples_.revision();
    ++frames_;
    // Time in seconds; the span ends at the newest sample.
    qint64 newest = 0;
    // The newest time over all channels serves both charts, so a channel that has fallen behind
    // doesn't shift its curve. Without any samples it stays 0.
    for (int c = 0; c < StatusSamples::ChannelCount; ++c)
        if (const auto& s = samples_.series(static_cast<StatusSamples::Channel>(c)); !s.empty())
            newest = std::max(newest, s.back().atMs);
    // With the newest sample at 90000 ms and a span of 60 s, drawing starts at 30000 ms. Early on,
    // from is negative and the axis begins below zero.
    const qint64 from = newest - qint64(span_->value()) * 1000;
    auto pointsOf = [from](const std::deque<StatusSample>& s, QList<QPointF>& out, double& lo, double& hi) {
        for (const StatusSample& p : s) {
            if (p.atMs < from)
                continue;
            out << QPointF(p.atMs / 1000.0, p.value);
            lo = std::min(lo, p.value);
            hi = std::max(hi, p.value);
        }
    };
    auto fill = [&](QLineSeries* series, StatusSamples::Channel c, QValueAxis* y) {
        QList<QPointF> points;
        double lo = INFINITY, hi = -INFINITY;
        pointsOf(samples_.series(c), points, lo, hi);
        series->replace(points);
        if (!points.isEmpty()) {
            // Five percent of air above and below, but at least 1, so a constant value still gets
            // a range with some height: values from 100 to 300 show as 90 to 310, a steady 5 as 4
            // to 6.
            const double pad = std::max(1.0, (hi - lo) * 0.05);
            // Skipped when no sample lies in the span, as lo and hi are then still infinite; the
            // axis keeps its last range.
            y->setRange(lo - pad, hi + pad);
        }
    };
    fill(position_, StatusSamples::Position, positionAxis_);
    fill(analogue_, StatusSamples::Analogue, analogueAxis_);
    // The masks as steps: each bit a lane of its own (inputs below, outputs above).
    for (int g = 0; g < 2; ++g) {
        const auto& s = samples_.series(g == kInputs ? StatusSamples::Inputs : StatusSamples::Outputs);
        for (int n = 1; n <= 16; ++n) {
            const double base = g * 16 + (n - 1);
            QList<QPointF> steps;
            // Levels start at 0, so -1 safely means that no sample has been taken yet.
            double previous = -1;
            for (const StatusSample& p : s) {
                // The last sample counts even when it is older than the span: its level still
                // holds and is drawn as a flat line.
                if (p.atMs < from && &p != &s.back())
                    continue;
                // A set bit raises the trace by 0.7 of its lane, leaving a gap to the one above.
                // For output 3, base is 18, so a mask of 4 draws at 18.7 and a mask of 0 at 18.
                const double level = base + ((quint32(p.value) >> (n - 1)) & 1u ? 0.7 : 0.0);
                // A last sample from before the span is moved to its left edge.
                const double t = std::max(p.atMs, from) / 1000.0;
                // The old level is repeated at the new time, which makes the edge vertical instead
                // of a slope between two samples.
                if (previous >= 0)
                    steps << QPointF(t, previous);
                steps << QPointF(t, level);
                previous = level;
            }
            // Carries the last level on to the right edge, where this channel may have no sample
            // of its own.
            if (previous >= 0)
                steps << QPointF(newest / 1000.0, previous);
            bits_[g][n - 1]->replace(steps);
        }
    }
    const double left = from / 1000.0, right = std::max(newest, from + 1) / 1000.0;
    timeAxis_->setRange(left, right);
    bitsTimeAxis_->setRange(left, right);
}

// Exports what samples_ hands out as CSV, regardless of the span, zoom or pause. QSaveFile puts
// the target in place only on commit(), so a failed write is reported there and an existing file
// stays as it was.
bool LivePlot::exportCsv(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(samples_.csv());
    return file.commit();
}

// Saves the dialog as it looks now, buttons included, with the current zoom and, when paused, the
// halted curves.
bool LivePlot::exportPng(const QString& path)
{
    return grab().save(path, "PNG");
}

} // namespace quex
