#pragma once
// The status poll's values over time, for the live plot: position and analogue value, and the
// inputs and outputs as bit masks, each stamped with the program clock's time at which its
// answer arrived. Older samples than kKeepMs behind the newest are let go.

#include "base/Clock.h"
#include "manual/StatusView.h"

#include <QByteArray>

#include <array>
#include <deque>

namespace quex {

struct StatusSample
{
    qint64 atMs = 0;
    double value = 0;
};

class StatusSamples
{
public:
    enum Channel {
        Position,
        Analogue,
        Inputs,
        Outputs,
        ChannelCount
    };
    static constexpr qint64 kKeepMs = 10 * 60 * 1000;

    void add(Channel channel, qint64 atMs, double value);
    /// One input or output (n from 1) is on or off; a changed mask is a new sample.
    void setBit(Channel channel, int n, bool on, qint64 atMs);

    const std::deque<StatusSample>& series(Channel channel) const { return series_[channel]; }
    /// Goes up with every sample: the plot draws only when it moved.
    quint64 revision() const { return revision_; }
    void clear();

    /// "time_ms;position;analogue;inputs;outputs", one row per sample time from fromMs on, each
    /// column holding the channel's last value at that time (empty before its first).
    QByteArray csv(qint64 fromMs = 0) const;

private:
    std::array<std::deque<StatusSample>, ChannelCount> series_;
    std::array<quint32, ChannelCount> masks_{};
    quint64 revision_ = 0;
};

/// The poll's view, passed on to the window's, with every value also kept as a sample.
class SamplingStatusView final : public StatusView
{
public:
    SamplingStatusView(StatusView& shown, StatusSamples& samples, Clock& clock)
        : shown_(shown), samples_(samples), clock_(clock)
    {}

    void setPictureVisible(StatePicture picture, bool visible) override
    {
        shown_.setPictureVisible(picture, visible);
    }
    void showPosition(const QString& text) override;
    void showAdc(const QString& text) override;
    void showInPosition(const QString& text) override { shown_.showInPosition(text); }
    void showErrorText(const QString& text) override { shown_.showErrorText(text); }
    void showWarningText(const QString& text) override { shown_.showWarningText(text); }
    void showInput(int n, bool on) override;
    void showOutput(int n, bool on) override;
    void showRegister(int r, const QString& text) override { shown_.showRegister(r, text); }
    void setProgramRunningVisible(bool visible) override { shown_.setProgramRunningVisible(visible); }

private:
    StatusView& shown_;
    StatusSamples& samples_;
    Clock& clock_;
};

} // namespace quex
