/*
 * Keeps a short history of polled values and writes it out as a table. SamplingStatusView hands
 * each value to the window's view first, then stores it with the clock's time; bits are gathered
 * into one mask per channel before they are stored. Samples must arrive in time order, since both
 * trimming and csv walk each series from its front.
 */
#include "manual/StatusSamples.h"

#include <algorithm>

namespace quex {

void StatusSamples::add(Channel channel, qint64 atMs, double value)
{
    auto& s = series_[channel];
    s.push_back({atMs, value});
    // A sample exactly kKeepMs old stays; the one just added can't be removed, so the loop leaves
    // at least one.
    while (!s.empty() && s.front().atMs < atMs - kKeepMs)
        s.pop_front();
    ++revision_;
}

void StatusSamples::setBit(Channel channel, int n, bool on, qint64 atMs)
{
    if (n < 1 || n > 32)
        return;
    const quint32 bit = 1u << (n - 1);
    const quint32 mask = on ? masks_[channel] | bit : masks_[channel] & ~bit;
    // The first report is stored even when the mask stays 0, so an input that is off still gets a
    // starting value.
    if (mask == masks_[channel] && !series_[channel].empty())
        return;
    masks_[channel] = mask;
    add(channel, atMs, mask);
}

void StatusSamples::clear()
{
    for (auto& s : series_)
        s.clear();
    masks_.fill(0);
    ++revision_;
}

QByteArray StatusSamples::csv(qint64 fromMs) const
{
    std::vector<qint64> times;
    for (const auto& s : series_)
        for (const StatusSample& p : s)
            if (p.atMs >= fromMs)
                times.push_back(p.atMs);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());

    QByteArray out = "time_ms;position;analogue;inputs;outputs\n";
    // Each channel moves forward once through its series. Samples before fromMs get no row but
    // still set the value carried into the first one: position 5 at 1000 and input mask 1 at 1500,
    // from 1200 on, give "1500;5;;1;".
    std::array<size_t, ChannelCount> next{};
    std::array<const StatusSample*, ChannelCount> last{};
    for (const qint64 t : times) {
        out += QByteArray::number(t);
        for (int c = 0; c < ChannelCount; ++c) {
            const auto& s = series_[static_cast<size_t>(c)];
            while (next[c] < s.size() && s[next[c]].atMs <= t)
                last[c] = &s[next[c]++];
            out += ';';
            if (last[c])
                out += QByteArray::number(last[c]->value, 'g', 12);
        }
        out += '\n';
    }
    return out;
}

void SamplingStatusView::showPosition(const QString& text)
{
    shown_.showPosition(text);
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Text that is not a number is shown but leaves no sample.
    if (ok)
        samples_.add(StatusSamples::Position, clock_.nowMs(), v);
}

void SamplingStatusView::showAdc(const QString& text)
{
    shown_.showAdc(text);
    QString digits = text.trimmed();
    digits.remove(QLatin1Char('%'));
    bool ok = false;
    const double v = digits.toDouble(&ok);
    if (ok)
        samples_.add(StatusSamples::Analogue, clock_.nowMs(), v);
}

void SamplingStatusView::showInput(int n, bool on)
{
    shown_.showInput(n, on);
    samples_.setBit(StatusSamples::Inputs, n, on, clock_.nowMs());
}

void SamplingStatusView::showOutput(int n, bool on)
{
    shown_.showOutput(n, on);
    samples_.setBit(StatusSamples::Outputs, n, on, clock_.nowMs());
}

} // namespace quex
