// A string table copied over another holds the source's strings afterwards, whatever each held
// before: shared with the source, another text, empty or null.

#include "base/StringTable.h"

#include <gtest/gtest.h>

namespace {

using Table = quex::StringTable<std::array<std::array<QString, 2>, 3>>;

TEST(StringTable, ACopyHoldsTheSourcesStringsWhateverWasThereBefore)
{
    static const char16_t raw[] = u"raw";
    Table from;
    from[0] = {QStringLiteral("same"), QString()};
    from[1] = {QString(""), QStringLiteral("new")};
    from[2] = {QString::fromRawData(reinterpret_cast<const QChar*>(raw), 3), QStringLiteral("x")};

    Table to = from; // shares every string
    to[0][1] = QStringLiteral("changed");
    to[1][0] = QString(); // null where the source is empty
    to[1][1] = QString(""); // empty where the source has text
    to[2][1] = from[2][1] + QString(); // an equal text of its own

    to = from;
    for (size_t r = 0; r < from.size(); ++r) {
        for (size_t c = 0; c < from[r].size(); ++c) {
            SCOPED_TRACE(testing::Message() << r << ',' << c);
            EXPECT_EQ(to[r][c], from[r][c]);
            EXPECT_EQ(to[r][c].isNull(), from[r][c].isNull());
        }
    }
}

} // namespace
