/*
 * Lays out a table as text. AddRow brings each row to the column count and replaces control
 * characters. RenderTo measures each column as the widest of its caption and cells, counted in
 * code points. It then writes the caption line and one line per row, padding cells by alignment,
 * and Render does the same into a fresh string.
 */
#include "cli/TextTable.h"

#include "platform/text/DisplayText.h"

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
    // Missing cells become empty strings and extra ones are dropped, so RenderTo can index widths
    // by any cell of a row.
    cells.resize(Columns.size());
    for (std::string& cell : cells)
        cell = ReplaceControls(cell);
    Rows.push_back(std::move(cells));
}

std::string TTextTable::Render() const {
    std::string out;
    RenderTo(out);
    return out;
}

void TTextTable::RenderTo(std::string& out, std::string_view indent) const {
    std::vector<size_t> widths;
    for (const TColumn& column : Columns)
        widths.push_back(DisplayWidth(column.Caption));
    // One byte for the newline, then each column's width plus two for a separator; this is only an
    // estimate for the reserve.
    size_t lineBytes = indent.size() + 1;
    for (const auto& row : Rows)
        for (size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    for (const size_t width : widths)
        lineBytes += width + 2;
    // Room for every line at once (more only where cells hold multi-byte characters).
    out.reserve(out.size() + (Rows.size() + 1) * lineBytes);

    const auto line = [&](const std::vector<std::string>& cells) {
        out += indent;
        const size_t start = out.size();
        for (size_t i = 0; i < cells.size(); ++i) {
            // Cannot underflow, since widths[i] is at least this cell's width: width 5 and cell
            // "ab" give a pad of 3.
            const size_t pad = widths[i] - DisplayWidth(cells[i]);
            const bool last = i + 1 == cells.size();
            if (i > 0)
                out += "  ";
            if (Columns[i].Align == TAlign::Right)
                out.append(pad, ' ');
            out += cells[i];
            if (Columns[i].Align == TAlign::Left && !last)
                out.append(pad, ' ');
        }
        // No blanks at the end of a line.
        const size_t kept = out.find_last_not_of(' ');
        // Trimming stops at start, so an all-blank line shrinks to just the indent and never cuts
        // into earlier output.
        out.resize(kept == std::string::npos || kept < start ? start : kept + 1);
        out.push_back('\n');
    };
    std::vector<std::string> captions;
    for (const TColumn& column : Columns)
        captions.push_back(column.Caption);
    line(captions);
    for (const auto& row : Rows)
        line(row);
}

} // namespace orvalin::cli
