/*
 * Starts and ends the main window's session: loads the settings and window layout, picks the first
 * folder to open, saves both again on close, and takes a demo dropped on the window. Layout values
 * are stored as text under their own keys, sizes as comma-separated numbers that SplitWidths
 * checks, so a damaged value leaves the widget's defaults. A demo given on the command line or
 * dropped is remembered in PendingSelection for selection once its folder is listed.
 */
#include "gui/MainForm.h"

#include "gui/DemoListView.h"
#include "gui/DetailsPages.h"
#include "gui/QtText.h"
#include "gui/ShellTreeView.h"
#include "platform/UserRegistry.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QSplitter>
#include <QTableView>
#include <QUrl>

namespace orvalin {
namespace {

// The window's own values in the settings store, beside the record's.
constexpr char kWindowPlacement[] = "WindowPlacement";
constexpr char kFolderSplitter[] = "FolderSplitterSizes";
constexpr char kDemoSplitter[] = "DemoSplitterSizes";
constexpr char kDemoColumnWidths[] = "DemoColumnWidths";
constexpr char kMessageColumnWidths[] = "MessageColumnWidths";

// Only the first dragged URL counts, and only as a local existing file ending in .dem in any
// letter case; an empty result refuses the drag.
QString DemoOf(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return {};
    const QUrl url = data->urls().first();
    if (!url.isLocalFile())
        return {};
    const QFileInfo file(url.toLocalFile());
    return file.isFile() && file.fileName().endsWith(QStringLiteral(".dem"), Qt::CaseInsensitive)
               ? file.absoluteFilePath()
               : QString();
}

// {180, 60, 95} becomes "180,60,95"; an empty list gives an empty string.
std::string JoinWidths(const QList<int>& widths)
{
    QStringList parts;
    for (int width : widths)
        parts.append(QString::number(width));
    return parts.join(',').toStdString();
}

// "180,,60" gives {180, 60} since empty parts are skipped; any part that is not a number or lies
// outside 1 to 10000 discards the whole list, as does a missing value.
QList<int> SplitWidths(const std::optional<std::string>& text)
{
    QList<int> widths;
    if (!text)
        return widths;
    for (const QString& part : QString::fromStdString(*text).split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int width = part.toInt(&ok);
        if (!ok || width <= 0 || width > 10000)
            return {};
        widths.append(width);
    }
    return widths;
}

// Where demos are recorded: the game's modification folder beside the game.
QString GameDemoFolder(const std::string& gamePath)
{
    // For "C:\Games\HL\game.exe" the backslashes become slashes and the folder is C:/Games/HL; its
    // cstrike subfolder wins over valve, and with neither the folder itself is returned. A path
    // ending in a slash gives nothing.
    if (gamePath.empty())
        return {};
    QString path = PathToQString(gamePath);
    path.replace('\\', '/');
    const QDir game = QFileInfo(path).dir();
    if (!game.exists() || path.endsWith('/'))
        return {};
    for (const char* modification : {"cstrike", "valve"})
        if (game.exists(QLatin1String(modification)))
            return game.filePath(QLatin1String(modification));
    return game.absolutePath();
}

} // namespace

void TMainForm::FormCreate()
{
    // The store must exist before settings or window state are read from it.
    Store = MakeUserRegistryStore(Options.Environment);
    try {
        LoadSettings(Settings, *Store, Options.Environment);
    } catch (const std::exception& failure) {
        // Raised once every readable value is loaded: the start-up goes on.
        ShowMessage(ToQString(failure.what()));
    }
    // Notices gathered while loading are shown whether or not the load threw.
    for (const std::string& notice : Store->TakeNotices())
        ShowMessage(ToQString(notice));
    LoadWindowState();
    ApplyReadingPreferences();

    QString start;
    if (!Options.Arguments.isEmpty()) {
        // A folder opens itself; a file opens its folder and is selected
        // (and so read) once listed; a missing one sets nothing.
        const QFileInfo given(Options.Arguments.first());
        if (given.isDir()) {
            start = QDir::cleanPath(given.absoluteFilePath());
        } else if (given.isFile()) {
            start = given.absolutePath();
            PendingSelection = given.absoluteFilePath();
        } else {
            // Returning here also skips SetStartFolder, so no folder is opened.
            return;
        }
    } else if (!Settings.LastDirectory.empty()) {
        start = PathToQString(Settings.LastDirectory);
    } else {
        start = GameDemoFolder(Settings.GamePath);
        if (start.isEmpty())
            start = QDir::homePath();
    }
    if (!ShellTreeView1->SetStartFolder(start))
        ShowMessage(tr("The folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(start)));
}

void TMainForm::FormClose()
{
    // Set first so closeEvent does not save a second time; if SaveSettings throws, the window
    // state is not saved either.
    Closed = true;
    Settings.LastDirectory = PathFromQString(ShellTreeView1->SelectedFolder());
    try {
        SaveSettings(Settings, *Store);
        SaveWindowState();
    } catch (const std::exception& failure) {
        ShowMessage(ToQString(failure.what()));
    }
    StopDemoReading();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!Closed)
        FormClose();
    event->accept();
}

void TMainForm::LoadWindowState()
{
    if (const auto placement = ReadSettingsString(*Store, kWindowPlacement))
        restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(*placement)));
    // Sizes apply only when their count matches the splitter's panes, so a value from another
    // layout is ignored.
    for (auto [splitter, name] : {std::pair{Splitter1, kFolderSplitter}, std::pair{Splitter2, kDemoSplitter}}) {
        const QList<int> sizes = SplitWidths(ReadSettingsString(*Store, name));
        if (sizes.size() == splitter->count())
            splitter->setSizes(sizes);
    }
    // Only columns before ServerColumn are restored, as SaveWindowState writes them; an invalid
    // list leaves every default width.
    const QList<int> columns = SplitWidths(ReadSettingsString(*Store, kDemoColumnWidths));
    // HLTV keeps its fixed width.
    for (int column = 0; column < columns.size() && column < TDemoListView::ServerColumn; ++column)
        if (column != TDemoListView::HltvColumn)
            ListView1->setColumnWidth(column, columns[column]);
    // A width stored by an older version may cut sizes off.
    if (ListView1->columnWidth(TDemoListView::SizeColumn) < SizeColumnWidth())
        ListView1->setColumnWidth(TDemoListView::SizeColumn, SizeColumnWidth());
    const QList<int> messages = SplitWidths(ReadSettingsString(*Store, kMessageColumnWidths));
    for (int column = 0; column < messages.size() && column < 3; ++column)
        PageControl1->lwGmsgList->setColumnWidth(column, messages[column]);
}

void TMainForm::SaveWindowState()
{
    WriteSettingsString(*Store, kWindowPlacement, saveGeometry().toBase64().toStdString());
    WriteSettingsString(*Store, kFolderSplitter, JoinWidths(Splitter1->sizes()));
    WriteSettingsString(*Store, kDemoSplitter, JoinWidths(Splitter2->sizes()));
    QList<int> columns;
    // HLTV's width is written too, though LoadWindowState skips it.
    for (int column = 0; column < TDemoListView::ServerColumn; ++column)
        columns.append(ListView1->columnWidth(column));
    WriteSettingsString(*Store, kDemoColumnWidths, JoinWidths(columns));
    QList<int> messages;
    for (int column = 0; column < 3; ++column)
        messages.append(PageControl1->lwGmsgList->columnWidth(column));
    WriteSettingsString(*Store, kMessageColumnWidths, JoinWidths(messages));
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DemoOf(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    const QString demo = DemoOf(event->mimeData());
    if (demo.isEmpty())
        return;
    event->acceptProposedAction();
    // Set before the folder change so the listing that follows can select the demo; a folder that
    // cannot be opened drops it again.
    PendingSelection = demo;
    if (!ShellTreeView1->SetStartFolder(QFileInfo(demo).absolutePath()))
        PendingSelection.clear();
}

} // namespace orvalin
