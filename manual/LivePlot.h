#pragma once
// The live plot: position and analogue value from the status poll over the last minute (or the
// span chosen), inputs and outputs as step traces below. Values stand at the times their
// answers arrived; the chart is drawn at most kMaxFramesPerSecond times a second and only when
// a value came in. Pause freezes the picture (the samples go on), a dragged rectangle zooms.

#include "base/Clock.h"
#include "base/ui/ReleasedWhenHidden.h"
#include "manual/LivePlotMaker.h"
#include "manual/StatusSamples.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QPushButton;
class QSpinBox;

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
QT_END_NAMESPACE

namespace quex {

class LivePlot final : public ReleasedWhenHidden<QDialog>
{
    Q_OBJECT
public:
    static constexpr int kMaxFramesPerSecond = 30;
    static constexpr int kFrameMs = 1000 / kMaxFramesPerSecond + 1;

    using Hooks = LivePlotHooks;

    LivePlot(StatusSamples& samples, Clock& clock, Hooks hooks, QWidget* parent);

    /// The maker for a plot built into the same program (the tests); the program itself loads
    /// the module (app/LivePlotModule.h).
    static LivePlotMaker maker();

    void open() override;
    Q_SLOT void applyLanguage();

    /// Frames drawn so far.
    int frames() const { return frames_; }
    QLineSeries* positionSeries() const { return position_; }
    QLineSeries* analogueSeries() const { return analogue_; }
    QLineSeries* bitSeries(StatusSamples::Channel channel, int n) const;
    QSpinBox* spanBox() const { return span_; }
    QPushButton* pauseButton() const { return pause_; }

    bool exportCsv(const QString& path) const;
    bool exportPng(const QString& path);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void draw();
    /// Beside the window it was opened from, never over that window's controls.
    void placeBesideOwner();

    StatusSamples& samples_;
    Hooks hooks_;
    Timer frame_;
    quint64 drawnRevision_ = ~0ULL;
    int frames_ = 0;
    bool placed_ = false;
    QChartView* valuesView_;
    QChartView* bitsView_;
    QLineSeries* position_;
    QLineSeries* analogue_;
    QLineSeries* bits_[2][16] = {};
    QValueAxis* timeAxis_;
    QValueAxis* bitsTimeAxis_;
    QValueAxis* positionAxis_;
    QValueAxis* analogueAxis_;
    QSpinBox* span_;
    QPushButton* pause_;
    QPushButton* resetZoom_;
    QPushButton* csv_;
    QPushButton* png_;
};

} // namespace quex
