#pragma once
// A line of simulated drives on a virtual clock, with everything they send collected.

#include "base/Clock.h"
#include "sim/SimDrive.h"
#include "sim/SimLine.h"

#include <QByteArrayList>

struct SimBench
{
    explicit SimBench(quexsim::LineConfig config = {}) : line(clock, std::move(config))
    {
        line.onHostReceive = [this](const QByteArray& b) {
            rx += b;
            chunks << b;
        };
    }
    /// Sends text and lets ms of drive time pass; returns what came back.
    QByteArray ask(const QByteArray& text, int ms = 300)
    {
        rx.clear();
        chunks.clear();
        line.hostWrite(text);
        clock.advance(ms);
        return rx;
    }
    /// The value of a query, as the drive writes it ("P51=360 " gives "360 ").
    QByteArray value(const QByteArray& query)
    {
        const QByteArray r = ask("#" + query + "\r");
        const int eq = r.indexOf('=');
        return eq < 0 ? QByteArray() : r.mid(eq + 1, r.indexOf('\n', eq) - eq - 1);
    }

    quex::VirtualClock clock;
    quexsim::SimLine line;
    QByteArray rx;
    QByteArrayList chunks;
};
