// The live plot comes from its module beside the program. Where the module is missing (here:
// beside the test), opening the plot says so and leaves the manual window as it is.

#include "ProgramFixture.h"

#include "manual/TForm2.h"

#include <QDialog>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(LivePlotModule, AMissingModuleIsReportedWhenThePlotIsOpened)
{
    ProgramFixture f;
    quex::TForm2& manual = f.program->form2();
    for (int attempt = 0; attempt < 2; ++attempt) {
        manual.plotButton()->click();
        ASSERT_EQ(f.messages.size(), attempt + 1);
        EXPECT_TRUE(f.messages.last().contains(QStringLiteral("Der Verlauf kann nicht gezeigt werden")))
            << f.messages.last().toStdString();
        EXPECT_TRUE(f.messages.last().contains(QStringLiteral("libquex-liveplot.so")))
            << f.messages.last().toStdString();
    }
    EXPECT_TRUE(manual.findChildren<QDialog*>().isEmpty());
}
