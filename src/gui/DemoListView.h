#pragma once
// The "Demos:" list: one row per demo of the folder (Name, Size, HLTV, Game,
// Server), the row's full path and its picture (0: a demo, 1: a demo that could
// not be read). Each cell keeps the bytes it was given, so sorting compares
// what the list holds, exactly as the command line's list does.

#include "app/folder/DemoList.h"

#include <QIcon>
#include <QTableWidget>

#include <span>

#include <string>
#include <string_view>

namespace orvalin {

class TDemoListView : public QTableWidget {
    Q_OBJECT
public:
    enum Column { NameColumn = 0, SizeColumn, HltvColumn, GameColumn, ServerColumn, ColumnCount };
    static constexpr int RawTextRole = Qt::UserRole + 1;
    static constexpr int PathRole = Qt::UserRole + 2;
    static constexpr int PictureRole = Qt::UserRole + 3;

    explicit TDemoListView(QWidget* parent = nullptr);

    // Appends the row at the end and returns its index.
    int AppendRow(const TDemoListRow& row);
    // Appends the rows at the end in one insertion (a view told of each row
    // in turn lays itself out again each time) and returns the first's index.
    int AppendRows(std::span<const TDemoListRow> rows);
    void SetCell(int row, int column, std::string_view bytes);
    std::string CellBytes(int row, int column) const;
    std::string RowPath(int row) const;
    TDemoListRow RowAt(int row) const;
    void SetPicture(int row, int picture);
    int Picture(int row) const;
    // The first selected row in the list's order, or -1.
    int SelectedRow() const;
    int FindRowByPath(std::string_view path) const;
    // Ascending by the column's displayed text; equal rows keep their order.
    void SortByColumn(int column);
    // The row's file has a new path (renamed).
    void SetRowPath(int row, std::string_view path);
    // Opens the row's name for editing in place; the typed name is reported
    // through NameEdited, the cell itself is left to the list's owner.
    void EditName(int row);

signals:
    // The row of the file at path (the list may change before this is handled).
    void NameEdited(const QString& path, const QString& name);

private:
    QIcon Pictures[2];
};

} // namespace orvalin
