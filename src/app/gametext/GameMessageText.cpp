#include "app/gametext/GameMessageText.h"

#include "platform/text/AsciiText.h"
#include "app/gametext/GameTextCodes.h"
#include "app/match/MatchText.h"
#include "app/match/Scoreboard.h"
#include "game/CstrikeMessages.h"
#include "game/ValveMessages.h"

#include <algorithm>
#include <array>
#include <optional>

namespace orvalin {
namespace {

// Adds text in one colour: line breaks and tabs become spaces, other control
// bytes go; bytes 1 to 4 are the game's colour codes and change the colour of
// what follows.
void AppendPieces(TGameMessageLine& line, std::string_view text, TTextColour colour,
                  TTextColour team) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        char shown = c;
        if (byte == 1 || byte == 2 || byte == 3 || byte == 4) {
            colour = byte == 1 ? TTextColour::Usual : byte == 4 ? TTextColour::Green : team;
            continue;
        }
        if (c == '\n' || c == '\r' || c == '\t')
            shown = ' ';
        else if (byte < 0x20)
            continue;
        if (line.Pieces.empty() || line.Pieces.back().Colour != colour)
            line.Pieces.push_back(TTextPiece{{}, colour});
        line.Pieces.back().Text.push_back(shown);
    }
}

// The game's line texts end with a line break.
std::string_view WithoutEndingBreaks(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A text after the format: a code of the game's texts is written out, one we
// know as its sentence ("#Fire_in_the_hole" in a radio line), another as its
// words; a word in capitals that is a code without its "#" too ("SECOND" in
// the console's restart line).
std::string ParamText(const std::vector<std::string>& params, size_t index) {
    if (index >= params.size())
        return {};
    const std::string& param = params[index];
    const bool capitals = !param.empty() && std::all_of(param.begin(), param.end(), [](char c) {
        return c >= 'A' && c <= 'Z';
    });
    const std::string code = capitals ? "#" + param : param;
    if (!IsGameTextCode(code))
        return param;
    const TGameTextCode* row = FindGameTextCode(code);
    if (row && !row->Chat && row->Template.find('%') == std::string_view::npos)
        return std::string(row->Template);
    return capitals ? param : GameTextCodeWords(code);
}

// What a player said: only a code we know without places is written out, as
// the game does; anything else stays as typed ("#1", "#gg").
std::string SaidText(const std::vector<std::string>& params, size_t index) {
    if (index >= params.size())
        return {};
    const std::string& said = params[index];
    if (const TGameTextCode* row = FindGameTextCode(said))
        if (!row->Chat && row->Template.find('%') == std::string_view::npos)
            return std::string(row->Template);
    return said;
}

// Where a printf-style place starts at format[at] ('%'): its length and the
// text index it takes (the game's "%s2" names it; others take the next one).
struct TPlace {
    size_t Length = 0; // 0: no place here
    size_t Index = 0;
    bool Numbered = false;
};

TPlace FindPlace(std::string_view format, size_t at) {
    size_t i = at + 1;
    while (i < format.size() &&
           std::string_view("-+ #0123456789.").find(format[i]) != std::string_view::npos)
        ++i;
    if (i >= format.size() || std::string_view("sdiucfx").find(format[i]) == std::string_view::npos)
        return {};
    if (format[i] == 's' && i == at + 1 && i + 1 < format.size() && format[i + 1] >= '1' &&
        format[i + 1] <= '9')
        return TPlace{3, static_cast<size_t>(format[i + 1] - '1'), true};
    return TPlace{i + 1 - at, 0, false};
}

// How many texts the places of format take.
size_t PlacesWanted(std::string_view format) {
    size_t sequential = 0;
    size_t numbered = 0;
    for (size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%')
            continue;
        if (at + 1 < format.size() && format[at + 1] == '%') {
            ++at;
            continue;
        }
        const TPlace place = FindPlace(format, at);
        if (place.Numbered)
            numbered = std::max(numbered, place.Index + 1);
        else if (place.Length > 0)
            ++sequential;
        if (place.Length > 0)
            at += place.Length - 1;
    }
    return std::max(sequential, numbered);
}

std::string Fill(std::string_view format, const std::vector<std::string>& params) {
    std::string text;
    text.reserve(format.size() + 32);
    size_t next = 0;
    for (size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%') {
            text.push_back(format[at]);
            continue;
        }
        if (at + 1 < format.size() && format[at + 1] == '%') {
            text.push_back('%');
            ++at;
            continue;
        }
        const TPlace place = FindPlace(format, at);
        if (place.Length == 0) {
            text.push_back('%');
            continue;
        }
        text += ParamText(params, place.Numbered ? place.Index : next++);
        at += place.Length - 1;
    }
    return text;
}

// A code we do not know, or one whose places its texts do not fill: its words,
// then its texts, so that nothing is lost and no code shows.
std::string AsWords(std::string_view format, const std::vector<std::string>& params) {
    std::string text = GameTextCodeWords(format);
    for (size_t i = 0; i < params.size(); ++i)
        text.append(i == 0 ? ": " : " ").append(ParamText(params, i));
    return text;
}

std::string Written(std::string_view format, const std::vector<std::string>& params,
                    TSenderName sender) {
    if (!IsGameTextCode(format))
        return params.empty() ? std::string(format) : Fill(format, params);
    const TGameTextCode* code = FindGameTextCode(format);
    if (IsChatCode(format)) {
        if (params.empty())
            return AsWords(format, params);
        const std::string_view prefix = code ? code->Prefix : std::string_view();
        // A located team line names the sender's place on the map as its third text.
        const std::string place = code && code->Located && params.size() > 2 && !params[2].empty()
                                      ? params[2]
                                      : std::string();
        const std::string said = SaidText(params, 1);
        if (sender == TSenderName::LeftOut)
            return std::string(prefix) + (place.empty() ? "" : "@ " + place + " : ") + said;
        // The name in the sender's team colour, as the game shows it.
        return "\x01" + std::string(prefix) + "\x03" + params[0] + "\x01" +
               (place.empty() ? "" : " @ " + place) + " : " + said;
    }
    if (!code || PlacesWanted(code->Template) > params.size())
        return AsWords(format, params);
    return Fill(code->Template, params);
}

// The name of player number n (1-based on the wire), as the Match tab names
// players: "#<n>" for a player the demo has not named, "(world)" for 0.
std::string PlayerName(const THLServerEmulation& server, int number) {
    if (const TPlayer* player = server.GetPlayer(number - 1)) {
        std::string name = player->GetValue("name");
        if (!name.empty())
            return name;
    }
    return MatchPlayerName(static_cast<uint8_t>(number), {});
}

// What either game's text messages hold.
struct TTexts {
    int Index;
    const std::string& Text;
    const std::vector<std::string>& Params;
};

std::optional<TTexts> Texts(const THLGameMessage& message) {
    if (auto* c = dynamic_cast<const cstrike::gmsgHudText*>(&message))
        return TTexts{c->Index, c->Text, c->Params};
    if (auto* v = dynamic_cast<const valve::gmsgHudText*>(&message))
        return TTexts{v->Index, v->Text, v->Params};
    return std::nullopt;
}

using TLine = TGameMessageLine;

// What a line is formatted with besides its message.
struct TLineContext {
    const THLServerEmulation& Server;
    TSenderName Sender;
    // The message's place in Server.GameData; npos: look it up there.
    size_t Record;
};

using TFormatter = TLine (*)(const THLGameMessage&, const TLineContext&);

TLine Plain(std::string_view text) {
    TLine line;
    AppendPieces(line, WithoutEndingBreaks(text), TTextColour::Usual, TTextColour::Usual);
    return line;
}

// Counter-Strike's radio lines go to this place: their text is the sender's
// player number, the texts after it the line's code and its texts.
constexpr int kRadioPlace = 5;

bool IsNumber(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A text message: only SayText's index is a player (TextMsg's is where the
// text goes, HudText's its channel).
TLine TextLine(const THLGameMessage& m, const TLineContext& context) {
    const std::optional<TTexts> texts = Texts(m);
    if (!texts)
        return {};
    const bool said = m.MsgName == "SayText";
    const TTextColour team = said ? TeamColour(context.Server, texts->Index) : TTextColour::Usual;
    if (m.MsgName == "TextMsg" && texts->Index == kRadioPlace && IsNumber(texts->Text) &&
        !texts->Params.empty() && IsGameTextCode(texts->Params[0])) {
        const std::vector<std::string> rest(texts->Params.begin() + 1, texts->Params.end());
        return FormatGameText(texts->Params[0], rest, team, context.Sender);
    }
    // Today's game leaves the sender's name out of its chat lines: the player number names it.
    if (said && IsChatCode(texts->Text) && (texts->Params.empty() || texts->Params[0].empty())) {
        std::vector<std::string> params = texts->Params;
        if (params.empty())
            params.emplace_back();
        params[0] = ChatSenderName(context.Server, texts->Index, texts->Params);
        return FormatGameText(texts->Text, params, team, context.Sender);
    }
    return FormatGameText(texts->Text, texts->Params, team, context.Sender);
}

template <class T, TLine (*F)(const T&, const THLServerEmulation&)>
TLine Typed(const THLGameMessage& m, const TLineContext& context) {
    auto* typed = dynamic_cast<const T*>(&m);
    return typed ? F(*typed, context.Server) : TLine();
}

// The status bar's values by their index (StatusValue), as they stand for a
// status text.
using TStatusValues = std::array<int, 256>;

// Reads a number of decimal digits at text[at], moving at past them; -1 when none.
int ReadIndex(std::string_view text, size_t& at) {
    if (at >= text.size() || text[at] < '0' || text[at] > '9')
        return -1;
    int value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = std::min(value * 10 + (text[at] - '0'), 255);
        ++at;
    }
    return value;
}

// Calls visit(index) for every value a status text reads: the number that
// starts a line (shown only when that value is not 0) and those after a mark.
template <class F> void ForEachStatusIndex(std::string_view text, F visit) {
    size_t at = 0;
    bool lineStart = true;
    while (at < text.size()) {
        if (lineStart) {
            lineStart = false;
            const int index = ReadIndex(text, at);
            if (index >= 0)
                visit(index);
            continue;
        }
        const char c = text[at++];
        if (c == '\n')
            lineStart = true;
        else if (c == '%' && at < text.size() && text[at] != '%') {
            ++at;
            const int index = ReadIndex(text, at);
            if (index >= 0)
                visit(index);
        } else if (c == '%')
            ++at;
    }
}

// The values of the status text at this record: those sent right after it
// (the game sends a text, then every value), the others as last sent before.
TStatusValues StatusValuesFor(const THLServerEmulation& server, size_t record,
                              std::string_view text) {
    TStatusValues values{};
    std::array<bool, 256> known{};
    const auto& data = server.GameData;
    for (size_t i = record + 1; i < data.size(); ++i) {
        auto* value = dynamic_cast<const cstrike::gmsgStatusValue*>(data[i].Message);
        if (!value)
            break;
        values[value->Index] = value->Value;
        known[value->Index] = true;
    }
    std::array<bool, 256> wanted{};
    size_t missing = 0;
    ForEachStatusIndex(text, [&](int index) {
        if (!known[static_cast<size_t>(index)] && !wanted[static_cast<size_t>(index)]) {
            wanted[static_cast<size_t>(index)] = true;
            ++missing;
        }
    });
    for (size_t i = std::min(record, data.size()); missing > 0 && i-- > 0;) {
        auto* value = dynamic_cast<const cstrike::gmsgStatusValue*>(data[i].Message);
        if (value && wanted[value->Index] && !known[value->Index]) {
            values[value->Index] = value->Value;
            known[value->Index] = true;
            --missing;
        }
    }
    return values;
}

// What %c names: what the player aims at.
std::string_view AimedAt(int value) {
    switch (value) {
    case 1:
        return "Friend";
    case 2:
        return "Enemy";
    case 3:
        return "Hostage";
    default:
        return {};
    }
}

// The status bar as the game draws it: a line that starts with a number shows
// only while that value is not 0; %pN is the player whose number is value N,
// %iN value N, %cN what value N says is aimed at, %h the word "Health", %% a
// percent sign. The lines shown are joined with ", ".
std::string StatusBarText(std::string_view text, const TStatusValues& values,
                          const THLServerEmulation& server) {
    std::string shown;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t end = std::min(text.find('\n', from), text.size());
        const std::string_view row = text.substr(from, end - from);
        from = end + 1;
        size_t at = 0;
        const int condition = ReadIndex(row, at);
        if (condition >= 0 && values[static_cast<size_t>(condition)] == 0)
            continue;
        std::string line;
        while (at < row.size()) {
            const char c = row[at++];
            if (c != '%') {
                line.push_back(c);
                continue;
            }
            if (at >= row.size())
                break;
            const char kind = row[at++];
            if (kind == '%') {
                line.push_back('%');
                continue;
            }
            const int index = ReadIndex(row, at);
            const int value = index >= 0 ? values[static_cast<size_t>(index)] : 0;
            if (kind == 'p')
                line += PlayerName(server, value);
            else if (kind == 'i')
                line += std::to_string(value);
            else if (kind == 'c')
                line += AimedAt(value);
            else if (kind == 'h')
                line += "Health";
        }
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        const size_t last = line.find_last_not_of(" \t\r");
        if (!shown.empty())
            shown += ", ";
        shown += line.substr(first, last - first + 1);
    }
    return shown;
}

TLine StatusTextLine(const THLGameMessage& m, const TLineContext& context) {
    auto* status = dynamic_cast<const cstrike::gmsgStatusText*>(&m);
    if (!status)
        return {};
    const auto& data = context.Server.GameData;
    size_t record = context.Record;
    if (record == std::string::npos) {
        // A message just recorded is the last one: look from the end.
        record = data.size();
        for (size_t i = data.size(); i-- > 0;)
            if (data[i].Message == &m) {
                record = i;
                break;
            }
    }
    return Plain(StatusBarText(status->Text, StatusValuesFor(context.Server, record, status->Text),
                               context.Server));
}

TLine StatusValueLine(const cstrike::gmsgStatusValue& m, const THLServerEmulation&) {
    return Plain("I:" + std::to_string(m.Index) + " Value:" + std::to_string(m.Value));
}
TLine RoundTimeLine(const cstrike::gmsgRoundTime& m, const THLServerEmulation&) {
    return Plain(std::to_string(m.Seconds) + " seconds");
}
TLine ScoreInfoLine(const cstrike::gmsgScoreInfo& m, const THLServerEmulation& s) {
    return Plain(PlayerName(s, m.Index) + " Frags: " + std::to_string(m.Frags) +
                 " Deaths: " + std::to_string(m.Deaths));
}
TLine BatteryLine(const cstrike::gmsgBattery& m, const THLServerEmulation&) {
    return Plain("Armor: " + std::to_string(m.Armor));
}
TLine HealthLine(const cstrike::gmsgHealth& m, const THLServerEmulation&) {
    return Plain(std::to_string(m.Health));
}
// The names in their teams' colours, as the game's kill list shows them.
TLine DeathMsgLine(const cstrike::gmsgDeathMsg& m, const THLServerEmulation& s) {
    TLine line;
    AppendPieces(line, PlayerName(s, m.Killer), TeamColour(s, m.Killer), TTextColour::Usual);
    AppendPieces(line, " killed ", TTextColour::Usual, TTextColour::Usual);
    AppendPieces(line, PlayerName(s, m.Victim), TeamColour(s, m.Victim), TTextColour::Usual);
    AppendPieces(line, " with " + m.Weapon, TTextColour::Usual, TTextColour::Usual);
    return line;
}
TLine TeamInfoLine(const cstrike::gmsgTeamInfo& m, const THLServerEmulation& s) {
    return Plain(PlayerName(s, m.Index) + " Team " + m.Team);
}
TLine FlashlightLine(const cstrike::gmsgFlashlight& m, const THLServerEmulation&) {
    return Plain(std::string(m.On == 0 ? "Flashlight: Off | Flashbattery: "
                                       : "Flashlight: On | Flashbattery: ") +
                 std::to_string(m.Battery));
}

struct TLineKind {
    std::string_view MsgName;
    TFormatter Format;
};

const std::array<TLineKind, 12> kLineKinds{{
    {"SayText", TextLine},
    {"HudText", TextLine},
    {"TextMsg", TextLine},
    {"DeathMsg", Typed<cstrike::gmsgDeathMsg, DeathMsgLine>},
    {"StatusText", StatusTextLine},
    {"ScoreInfo", Typed<cstrike::gmsgScoreInfo, ScoreInfoLine>},
    {"TeamInfo", Typed<cstrike::gmsgTeamInfo, TeamInfoLine>},
    {"Flashlight", Typed<cstrike::gmsgFlashlight, FlashlightLine>},
    {"StatusValue", Typed<cstrike::gmsgStatusValue, StatusValueLine>},
    {"RoundTime", Typed<cstrike::gmsgRoundTime, RoundTimeLine>},
    {"Battery", Typed<cstrike::gmsgBattery, BatteryLine>},
    {"Health", Typed<cstrike::gmsgHealth, HealthLine>},
}};

} // namespace

std::string TGameMessageLine::Text() const {
    std::string text;
    for (const TTextPiece& piece : Pieces)
        text += piece.Text;
    return text;
}

TGameMessageLine FormatGameText(std::string_view format, const std::vector<std::string>& params,
                                TTextColour team, TSenderName sender) {
    TGameMessageLine line;
    AppendPieces(line, WithoutEndingBreaks(Written(format, params, sender)), TTextColour::Usual,
                 team);
    return line;
}

std::string OneLineText(std::string_view text) {
    return Plain(text).Text();
}

std::string ConsoleText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t')
            shown.push_back(c);
    return shown;
}

TTextColour TeamColour(const THLServerEmulation& server, int number) {
    const auto* info = number >= 0 && number < 256 ? server.LatestTeamInfo(static_cast<uint8_t>(number)) : nullptr;
    return info ? TeamColour(info->Team) : TTextColour::Usual;
}

namespace {

TGameMessageLine LineOf(const THLGameMessage& message, const TLineContext& context) {
    for (const TLineKind& kind : kLineKinds)
        if (kind.MsgName == message.MsgName)
            return kind.Format(message, context);
    return {};
}

} // namespace

TGameMessageLine FormatGameMessageLine(const THLGameMessage& message,
                                       const THLServerEmulation& server, TSenderName sender) {
    return LineOf(message, TLineContext{server, sender, std::string::npos});
}

TGameMessageLine FormatRecordedMessageLine(const THLServerEmulation& server, size_t record,
                                           TSenderName sender) {
    if (record >= server.GameData.size() || !server.GameData[record].Message)
        return {};
    return LineOf(*server.GameData[record].Message, TLineContext{server, sender, record});
}

std::string ChatSenderName(const THLServerEmulation& server, int number,
                           const std::vector<std::string>& params) {
    if (!params.empty() && !params[0].empty())
        return params[0];
    return PlayerName(server, number);
}

std::string FormatGameMessage(const THLGameMessage& message, const THLServerEmulation& server,
                              TSenderName sender) {
    return FormatGameMessageLine(message, server, sender).Text();
}

} // namespace orvalin
