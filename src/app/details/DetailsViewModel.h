#pragma once
// What the details views show, as plain state a window binds to its widgets
// and the command line prints. Texts keep the demo's bytes; they are converted
// once where they are shown. Every change is announced per view, so a window
// repaints only what changed.

#include "app/details/ColouredText.h"
#include "app/folder/DemoList.h"
#include "app/match/Match.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvalin {

// The "General" tab, group "Information".
struct TGeneralView {
    std::string Name;            // "Name:", the selected row's name cell
    std::string Size;            // "Size:", the selected row's size cell
    std::string HalfLifeVersion; // "Half-Life Version:"
    std::string NetworkVersion;  // "Network Version:"
    std::string Map;             // "Map:"
    std::string Modification;    // "Modification:", lower case
    std::string DemoVersion;     // "Demo Version:"
    std::string Duration;        // "Duration:"
};

// The "Server" tab, group "Information".
struct TServerView {
    std::string Name;       // "Name:"
    std::string Maxclients; // "Maxclients:"
    std::string Game;       // "Game:"
    std::string Map;        // "Map:"
    std::string Hltv;       // "HLTV:", "Yes", "No" or empty
    std::string Mapcycle;   // "Mapcycle:"
};

// A row of the player list ("#", "Name"), keyed by the user id.
struct TPlayerRow {
    std::string Id; // "#": the user id in unsigned decimal
    // "Name": the name history "A, B, B". None until the first userinfo text
    // made the cell (an empty name still makes it).
    std::optional<std::string> Name;
    // The most recent userinfo text as "key=value" lines, last pair first.
    std::vector<std::string> Details;
};

// A row of the details list ("Key", "Value").
struct TPlayerDetailRow {
    std::string Key;
    std::string Value;
};

// A row of the message list ("Type", "Message", "Time").
struct TMessageRow {
    std::string Type;
    std::string Message;
    std::string Time;
    // Message in pieces of one colour each; none when all of it has the usual colour.
    std::vector<TTextPiece> Pieces = {};
    // Not a message: a line where the recording's clock starts again (a new
    // segment, map or connection), its text in Message.
    bool ClockRestart = false;
};

// The demo list row of the selected demo: the cells this presenter reads
// (name, size) and writes (HLTV, Game, Server), and its picture index.
struct TSelectedDemoRow {
    TDemoListRow Row;
    int Picture = 0; // 0 when listed, 1 after a read error
};

// Which part of the views changed.
enum class TDetailsView {
    General,
    Server,
    Players,       // the player list
    PlayerDetails, // the details list of the focused player
    Console,
    Messages,      // the message list
    Filter,        // the kind filter's entries and selection
    Errors,
    SelectedRow,   // the selected demo's HLTV, Game, Server cells or picture
    Progress,      // the status bar's progress panel
    Match,         // the "Match" tab: scoreboard, team scores, rounds and kills
};

// How it changed: Reset means "show it anew"; Appended and Updated name one
// row or line by its index.
enum class TViewChange { Reset, Appended, Updated };

struct TViewChangeNote {
    TDetailsView View;
    TViewChange Change;
    size_t Index = 0; // for Appended and Updated
};

class TDetailsViewModel {
public:
    TGeneralView General;
    TServerView Server;
    std::vector<TPlayerRow> Players;
    std::vector<TPlayerDetailRow> PlayerDetails;
    std::vector<std::string> Console; // each appended text is one entry
    std::vector<TMessageRow> Messages;
    std::vector<std::string> FilterEntries{"All"};
    size_t FilterIndex = 0; // the selected filter entry
    std::vector<std::string> Errors;
    std::optional<TSelectedDemoRow> SelectedRow; // none when no row is selected
    std::string Progress;
    const TMatch* Match = nullptr; // the reading's, while its presenter lives

    // Called after every change, on the thread that runs the presenter.
    std::function<void(const TViewChangeNote&)> OnChange;

    void Notify(TDetailsView view, TViewChange change = TViewChange::Reset, size_t index = 0) const {
        if (OnChange)
            OnChange(TViewChangeNote{view, change, index});
    }
};

} // namespace orvalin
