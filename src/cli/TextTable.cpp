#include "cli/TextTable.h"

#include "app/DisplayText.h"

#include <algorithm>

namespace orvalin::cli {

size_t DisplayWidth(std::string_view utf8) {
    // Every byte but continuation bytes starts a code point.
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

void TTextTable::AddColumn(std::string caption, TAlign align) {
    Columns.push_back({std::move(caption), align});
}

void TTextTable::AddRow(std::vector<std::string> cells) {
    cells.resize(Columns.size());
    for (std::string& cell : cells)
        cell = ReplaceControls(cell);
    Rows.push_back(std::move(cells));
}

std::string TTextTable::Render() const {
    std::vector<size_t> widths;
    for (const TColumn& column : Columns)
        widths.push_back(DisplayWidth(column.Caption));
    for (const auto& row : Rows)
        for (size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));

    std::string out;
    const auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (size_t i = 0; i < cells.size(); ++i) {
            const size_t pad = widths[i] - DisplayWidth(cells[i]);
            const bool last = i + 1 == cells.size();
            if (i > 0)
                text += "  ";
            if (Columns[i].Align == TAlign::Right)
                text.append(pad, ' ');
            text += cells[i];
            if (Columns[i].Align == TAlign::Left && !last)
                text.append(pad, ' ');
        }
        // No blanks at the end of a line.
        text.erase(text.find_last_not_of(' ') + 1);
        out += text;
        out.push_back('\n');
    };
    std::vector<std::string> captions;
    for (const TColumn& column : Columns)
        captions.push_back(column.Caption);
    line(captions);
    for (const auto& row : Rows)
        line(row);
    return out;
}

} // namespace orvalin::cli
