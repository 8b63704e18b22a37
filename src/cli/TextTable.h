#pragma once
// A plain text table for the terminal: a header line, then one line per row,
// columns padded to their widest cell and separated by two blanks.

#include <string>
#include <string_view>
#include <vector>

namespace orvalin::cli {

class TTextTable {
public:
    enum class TAlign { Left, Right };

    void AddColumn(std::string caption, TAlign align = TAlign::Left);
    // Cells are UTF-8; control characters (C1 ones too) are shown as blanks.
    void AddRow(std::vector<std::string> cells);
    std::string Render() const;
    // The same lines appended to out, each after indent: no copy of a long table.
    void RenderTo(std::string& out, std::string_view indent = {}) const;

private:
    struct TColumn {
        std::string Caption;
        TAlign Align;
    };
    std::vector<TColumn> Columns;
    std::vector<std::vector<std::string>> Rows;
};

// The number of code points of a UTF-8 text (its width on most terminals).
size_t DisplayWidth(std::string_view utf8);

} // namespace orvalin::cli
