// The terminal table: padding by code points, right-aligned columns, no blanks
// at a line's end, and the indented form appended after what is already there.

#include "cli/TextTable.h"

#include <gtest/gtest.h>

#include <string>

namespace orvalin::cli {
namespace {

TTextTable SampleTable() {
    TTextTable table;
    table.AddColumn("#", TTextTable::TAlign::Right);
    table.AddColumn("Name");
    table.AddColumn("Time");
    table.AddRow({"1", "Ünal", "0:01"});
    table.AddRow({"12", "bob", ""});  // the padding of Name is not left at the end
    table.AddRow({"", "", ""});       // a row of empty cells is an empty line
    return table;
}

TEST(TextTable, PadsByCodePointsAndTrimsEveryLineEnd) {
    EXPECT_EQ(SampleTable().Render(), " #  Name  Time\n"
                                      " 1  Ünal  0:01\n"
                                      "12  bob\n"
                                      "\n");
}

TEST(TextTable, RenderToAppendsEachLineAfterTheIndent) {
    std::string out = "before\n";
    SampleTable().RenderTo(out, "  ");
    EXPECT_EQ(out, "before\n"
                   "   #  Name  Time\n"
                   "   1  Ünal  0:01\n"
                   "  12  bob\n"
                   "  \n");
}

} // namespace
} // namespace orvalin::cli
