#pragma once
// The "Messages" tab: which kinds get a
// live row (and a Console line), the kind filter's entries, and the list
// rebuilt from the recorded messages for a filter entry.

#include "app/details/DetailsViewModel.h"
#include "game/GameMessage.h"
#include "game/ServerEmulation.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

// SayText, HudText, TextMsg, DeathMsg, StatusText, ScoreInfo, TeamInfo, Flashlight.
bool HasLiveRow(std::string_view msgName);
// SayText, HudText, TextMsg, DeathMsg: their line text also goes to the Console.
bool GoesToConsole(std::string_view msgName);

// A row of the message list: Type = Name, Message = the line text
// (FormatGameMessageLine, with its pieces where they have colours), Time = the
// frame time as time text.
TMessageRow MakeMessageRow(const THLGameMessage& message, float time, const THLServerEmulation& server);
// The row of the message recorded at this place of server.GameData, with the
// record's time (FormatRecordedMessageLine: a status text shows the values
// sent right after it).
TMessageRow MakeRecordedMessageRow(const THLServerEmulation& server, size_t record);

// "All" alone, or for "cstrike" / "valve" (exact case) "All" and the names of
// that decoder table, sorted without regard to case.
std::vector<std::string> KindFilterEntries(std::string_view gameDir);

// The recorded messages whose MsgName in lower case equals the entry in lower
// case, or all of them for the entry "All" (any case), in arrival order; a
// line stands where the recording's clock starts again.
std::vector<TMessageRow> FilteredMessageRows(const THLServerEmulation& server, std::string_view entry);

} // namespace orvalin
