/*
 * Turns the game messages that a server emulation recorded into rows of the message list, and
 * decides which message names get a live row or a Console line. Every row goes through RowOf,
 * which formats the time and keeps colour pieces only when a line has colour. FilteredMessageRows
 * walks server.GameData in order, skips records without a message, and puts a clock-restart line
 * before a shown record whose time is more than half a second behind the last shown one.
 */
#include "app/details/GameMessageLog.h"

#include "platform/text/AsciiText.h"
#include "app/details/FormatDemoTime.h"
#include "app/gametext/GameMessageText.h"
#include "app/details/MessageClock.h"
#include "game/CstrikeMessages.h"
#include "game/ValveMessages.h"

#include <algorithm>
#include <array>

namespace orvalin {
namespace {

// Which kinds get a live row, and which of those a Console line too.
struct TLineKind {
    std::string_view MsgName;
    bool LiveRow;
    bool Console;
};

// Names are matched exactly by linear search, so an unlisted name gets neither a live row nor a
// Console line. Every entry has LiveRow set, so GoesToConsole true implies HasLiveRow true.
const std::array<TLineKind, 8> kLineKinds{{
    {"SayText", true, true},
    {"HudText", true, true},
    {"TextMsg", true, true},
    {"DeathMsg", true, true},
    {"StatusText", true, false},
    {"ScoreInfo", true, false},
    {"TeamInfo", true, false},
    {"Flashlight", true, false},
}};

const TLineKind* FindKind(std::string_view msgName) {
    for (const TLineKind& kind : kLineKinds)
        if (kind.MsgName == msgName)
            return &kind;
    return nullptr;
}

// "All" is sorted along with the names, not pinned to the front. The sort is stable, so names that
// differ only in case keep the table's order.
template <size_t N> std::vector<std::string> SortedEntries(const std::array<THLGameMessageDesc, N>& table) {
    std::vector<std::string> entries{"All"};
    for (const THLGameMessageDesc& row : table)
        entries.emplace_back(row.Name);
    std::stable_sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
        return AsciiCompareIgnoreCase(a, b) < 0;
    });
    return entries;
}

} // namespace

bool HasLiveRow(std::string_view msgName) {
    const TLineKind* kind = FindKind(msgName);
    return kind && kind->LiveRow;
}

bool GoesToConsole(std::string_view msgName) {
    const TLineKind* kind = FindKind(msgName);
    return kind && kind->Console;
}

namespace {

// line is taken by value so that its pieces can be moved into the row. One piece in
// TTextColour::Usual keeps no pieces; two pieces of any colours keep both.
TMessageRow RowOf(const THLGameMessage& message, float time, TGameMessageLine line) {
    TMessageRow row{message.Name, line.Text(), FormatDemoTime(time)};
    // Lines all in the usual colour, most of them, keep no pieces.
    if (line.Pieces.size() > 1 || (line.Pieces.size() == 1 && line.Pieces[0].Colour != TTextColour::Usual))
        row.Pieces = std::move(line.Pieces);
    return row;
}

} // namespace

TMessageRow MakeMessageRow(const THLGameMessage& message, float time,
                           const THLServerEmulation& server) {
    return RowOf(message, time, FormatGameMessageLine(message, server));
}

// at() throws std::out_of_range past the end of GameData, and the record must hold a message
// because it is dereferenced.
TMessageRow MakeRecordedMessageRow(const THLServerEmulation& server, size_t record) {
    const TGameDataState& state = server.GameData.at(record);
    return RowOf(*state.Message, state.Time, FormatRecordedMessageLine(server, record));
}

// "Cstrike" or "VALVE" get only {"All"}.
std::vector<std::string> KindFilterEntries(std::string_view gameDir) {
    if (gameDir == "cstrike")
        return SortedEntries(cstrike::CstrikeMessages);
    if (gameDir == "valve")
        return SortedEntries(valve::ValveMessages);
    return {"All"};
}

std::vector<TMessageRow> FilteredMessageRows(const THLServerEmulation& server, std::string_view entry) {
    const std::string filter = AsciiLower(entry);
    std::vector<TMessageRow> rows;
    if (filter == "all") // a long match's rows without regrowing
        rows.reserve(static_cast<size_t>(std::count_if(server.GameData.begin(), server.GameData.end(),
                                                       [](const TGameDataState& record) { return record.Message != nullptr; })));
    // The clock sees only the times of shown records. With shown times 24.0 and then 8.0, 8.5 < 24
    // holds, so the line goes before the 8.0 row.
    TMessageClock clock;
    for (size_t record = 0; record < server.GameData.size(); ++record) {
        const THLGameMessage* message = server.GameData[record].Message;
        if (message && (filter == "all" || AsciiLower(message->MsgName) == filter)) {
            if (clock.StartsAgain(server.GameData[record].Time))
                rows.push_back(ClockRestartRow());
            rows.push_back(MakeRecordedMessageRow(server, record));
        }
    }
    return rows;
}

} // namespace orvalin
