/*
 * Turns decoded game messages into one-line texts for a message list. A single table keyed by
 * message name gives each kind its formatter and two flags: whether it gets a live row and whether
 * it goes to the console. FormatGameMessage, HasLiveRow and GoesToConsole all look names up in
 * that table, and MakeMessageRow pairs the text with the message's name and formatted time.
 * FilteredMessageRows walks the server's recorded game data in order, and KindFilterEntries lists
 * the entries a filter can take.
 */
#include "app/GameMessageLog.h"

#include "app/AsciiText.h"
#include "app/FormatDemoTime.h"
#include "game/CstrikeMessages.h"
#include "game/ValveMessages.h"

#include <algorithm>
#include <array>

namespace orvalin {
namespace {

using TFormatter = std::string (*)(const THLGameMessage&, const THLServerEmulation&);

// The name of player number n (1-based on the wire; 0 gives "-1").
std::string PlayerName(const THLServerEmulation& server, int number) {
    return server.GetPlayerName(number - 1);
}

// The text of either game's HudText family (SayText and TextMsg included).
std::string HudTextLine(const THLGameMessage& m, const THLServerEmulation&) {
    // Text is returned as stored: a #-code stays as it came and Params are left out.
    if (auto* c = dynamic_cast<const cstrike::gmsgHudText*>(&m))
        return c->Text;
    if (auto* v = dynamic_cast<const valve::gmsgHudText*>(&m))
        return v->Text;
    return {};
}

// Each instantiation makes a captureless lambda, so it converts to the plain function pointer the
// table holds; a message of another type gives an empty string.
template <class T, class F> TFormatter Line() {
    return [](const THLGameMessage& m, const THLServerEmulation& server) -> std::string {
        auto* typed = dynamic_cast<const T*>(&m);
        return typed ? F{}(*typed, server) : std::string();
    };
}

struct StatusTextLine {
    std::string operator()(const cstrike::gmsgStatusText& m, const THLServerEmulation&) const { return m.Text; }
};
struct StatusValueLine {
    std::string operator()(const cstrike::gmsgStatusValue& m, const THLServerEmulation&) const {
        // Index 2 and Value 50 give I:2 Value:50.
        return "I:" + std::to_string(m.Index) + " Value:" + std::to_string(m.Value);
    }
};
struct RoundTimeLine {
    std::string operator()(const cstrike::gmsgRoundTime& m, const THLServerEmulation&) const {
        return std::to_string(m.Seconds) + " seconds";
    }
};
struct ScoreInfoLine {
    std::string operator()(const cstrike::gmsgScoreInfo& m, const THLServerEmulation& s) const {
        return PlayerName(s, m.Index) + " Frags: " + std::to_string(m.Frags) +
               " Deaths: " + std::to_string(m.Deaths);
    }
};
struct BatteryLine {
    std::string operator()(const cstrike::gmsgBattery& m, const THLServerEmulation&) const {
        return "Armor: " + std::to_string(m.Armor);
    }
};
struct HealthLine {
    std::string operator()(const cstrike::gmsgHealth& m, const THLServerEmulation&) const {
        return std::to_string(m.Health);
    }
};
struct DeathMsgLine {
    std::string operator()(const cstrike::gmsgDeathMsg& m, const THLServerEmulation& s) const {
        return PlayerName(s, m.Killer) + " killed " + PlayerName(s, m.Victim) + " with " + m.Weapon;
    }
};
struct TeamInfoLine {
    std::string operator()(const cstrike::gmsgTeamInfo& m, const THLServerEmulation& s) const {
        return PlayerName(s, m.Index) + " Team " + m.Team;
    }
};
struct FlashlightLine {
    std::string operator()(const cstrike::gmsgFlashlight& m, const THLServerEmulation&) const {
        // Any nonzero On reads as on.
        return std::string(m.On == 0 ? "Flashlight: Off | Flashbattery: " : "Flashlight: On | Flashbattery: ") +
               std::to_string(m.Battery);
    }
};

// Looked up by exact, case-sensitive MsgName; LiveRow is read by HasLiveRow and Console by
// GoesToConsole.
struct TLineKind {
    std::string_view MsgName;
    TFormatter Format;
    bool LiveRow;
    bool Console;
};

// Twelve kinds: the first eight get a live row, only the three text kinds and DeathMsg go to the
// console, and the last four get neither.
const std::array<TLineKind, 12> kLineKinds{{
    {"SayText", HudTextLine, true, true},
    {"HudText", HudTextLine, true, true},
    {"TextMsg", HudTextLine, true, true},
    {"DeathMsg", Line<cstrike::gmsgDeathMsg, DeathMsgLine>(), true, true},
    {"StatusText", Line<cstrike::gmsgStatusText, StatusTextLine>(), true, false},
    {"ScoreInfo", Line<cstrike::gmsgScoreInfo, ScoreInfoLine>(), true, false},
    {"TeamInfo", Line<cstrike::gmsgTeamInfo, TeamInfoLine>(), true, false},
    {"Flashlight", Line<cstrike::gmsgFlashlight, FlashlightLine>(), true, false},
    {"StatusValue", Line<cstrike::gmsgStatusValue, StatusValueLine>(), false, false},
    {"RoundTime", Line<cstrike::gmsgRoundTime, RoundTimeLine>(), false, false},
    {"Battery", Line<cstrike::gmsgBattery, BatteryLine>(), false, false},
    {"Health", Line<cstrike::gmsgHealth, HealthLine>(), false, false},
}};

// A linear scan; a name missing from the table gives nullptr, which the callers turn into an empty
// text or false.
const TLineKind* FindKind(std::string_view msgName) {
    for (const TLineKind& kind : kLineKinds)
        if (kind.MsgName == msgName)
            return &kind;
    return nullptr;
}

template <size_t N> std::vector<std::string> SortedEntries(const std::array<THLGameMessageDesc, N>& table) {
    std::vector<std::string> entries{"All"};
    for (const THLGameMessageDesc& row : table)
        entries.emplace_back(row.Name);
    // Case is ignored, and stable_sort keeps names that differ only in case in their table order;
    // All is placed by the same comparison rather than kept first, and duplicate names stay.
    std::stable_sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
        return AsciiCompareIgnoreCase(a, b) < 0;
    });
    return entries;
}

} // namespace

std::string FormatGameMessage(const THLGameMessage& message, const THLServerEmulation& server) {
    const TLineKind* kind = FindKind(message.MsgName);
    return kind ? kind->Format(message, server) : std::string();
}

bool HasLiveRow(std::string_view msgName) {
    const TLineKind* kind = FindKind(msgName);
    return kind && kind->LiveRow;
}

bool GoesToConsole(std::string_view msgName) {
    const TLineKind* kind = FindKind(msgName);
    return kind && kind->Console;
}

TMessageRow MakeMessageRow(const THLGameMessage& message, float time, const THLServerEmulation& server) {
    return TMessageRow{message.Name, FormatGameMessage(message, server), FormatDemoTime(time)};
}

std::vector<std::string> KindFilterEntries(std::string_view gameDir) {
    // Only the exact directory names cstrike and valve have tables; any other game gets just All.
    if (gameDir == "cstrike")
        return SortedEntries(cstrike::CstrikeMessages);
    if (gameDir == "valve")
        return SortedEntries(valve::ValveMessages);
    return {"All"};
}

std::vector<TMessageRow> FilteredMessageRows(const THLServerEmulation& server, std::string_view entry) {
    // Both sides are lowered, so All in any case matches every message, and any other entry
    // matches its MsgName regardless of case.
    const std::string filter = AsciiLower(entry);
    std::vector<TMessageRow> rows;
    for (const TGameDataState& record : server.GameData) {
        // Records without a message are skipped; the rows keep the order of GameData.
        if (!record.Message)
            continue;
        if (filter == "all" || AsciiLower(record.Message->MsgName) == filter)
            rows.push_back(MakeMessageRow(*record.Message, record.Time, server));
    }
    return rows;
}

} // namespace orvalin
