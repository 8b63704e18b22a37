// The list's comparison on cells longer than a string keeps in place: each
// side must be compared as it is in its row, not as a copy that is gone by
// the time the texts are compared.
#include "app/folder/DemoList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvalin {
namespace {

TDemoListRow RowWithServer(const std::string& caption, const std::string& server) {
    TDemoListRow row;
    row.Caption = caption;
    row.SubItems[TDemoListRow::Server] = server;
    return row;
}

TEST(HostileDemoList, LongCellsCompareByTheirOwnTexts) {
    const std::string common(40, 's'); // far beyond a short-string buffer
    const TDemoListRow a = RowWithServer("a", common + "1");
    const TDemoListRow b = RowWithServer("b", common + "2");
    const int serverColumn = TDemoListRow::Server + 1;
    EXPECT_LT(ListView1Compare(a, b, serverColumn), 0);
    EXPECT_GT(ListView1Compare(b, a, serverColumn), 0);

    std::vector<TDemoListRow> rows = {RowWithServer("c", common + "3"), b, a};
    SortDemoList(rows, serverColumn);
    EXPECT_EQ(rows[0].Caption, "a");
    EXPECT_EQ(rows[1].Caption, "b");
    EXPECT_EQ(rows[2].Caption, "c");
}

} // namespace
} // namespace orvalin
