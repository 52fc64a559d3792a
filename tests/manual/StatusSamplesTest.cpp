// The poll's values over time: bit masks only when they change, the CSV with each channel's last
// value at every sample time, and old samples let go.

#include "manual/StatusSamples.h"

#include <gtest/gtest.h>

namespace {

using quex::StatusSamples;

TEST(StatusSamples, MasksChangeOnlyWhenABitDoesAndTheCsvCarriesLastValues)
{
    StatusSamples s;
    s.add(StatusSamples::Position, 100, 10);
    s.setBit(StatusSamples::Inputs, 1, false, 100); // the first report is a sample
    s.setBit(StatusSamples::Inputs, 1, false, 150); // unchanged: none
    s.setBit(StatusSamples::Inputs, 3, true, 200);
    s.add(StatusSamples::Analogue, 200, 512);
    s.add(StatusSamples::Position, 300, 12.5);
    ASSERT_EQ(s.series(StatusSamples::Inputs).size(), 2u);
    EXPECT_EQ(s.series(StatusSamples::Inputs).back().value, 4);
    EXPECT_EQ(s.csv(), "time_ms;position;analogue;inputs;outputs\n"
                       "100;10;;0;\n"
                       "200;10;512;4;\n"
                       "300;12.5;512;4;\n");
    EXPECT_EQ(s.csv(250), "time_ms;position;analogue;inputs;outputs\n300;12.5;512;4;\n");
}

TEST(StatusSamples, SamplesOlderThanTheKeptSpanAreLetGo)
{
    StatusSamples s;
    s.add(StatusSamples::Position, 0, 1);
    s.add(StatusSamples::Position, StatusSamples::kKeepMs, 2);
    s.add(StatusSamples::Position, StatusSamples::kKeepMs + 1, 3);
    ASSERT_EQ(s.series(StatusSamples::Position).size(), 2u);
    EXPECT_EQ(s.series(StatusSamples::Position).front().value, 2);
}

} // namespace
