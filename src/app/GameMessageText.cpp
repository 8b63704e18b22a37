/*
 * Turns game messages into coloured lines of pieces, each piece in one colour, with the game's
 * colour bytes switching colour and other control bytes turned to spaces or dropped. A #-code
 * format is looked up in the game text codes and filled printf-style from the message's texts, or,
 * for a chat code, built from its prefix, the sender's name and what was said. Unknown codes, and
 * codes with too few texts, are kept as they came. The sender's team colour comes from the latest
 * TeamInfo for that player, and a table keyed by message name picks each kind's formatter.
 */
#include "app/GameMessageText.h"

#include "app/AsciiText.h"
#include "app/GameTextCodes.h"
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
            // Byte 1 gives Usual, 4 gives Green, and 2 or 3 give the team colour; the byte itself
            // is never shown.
            colour = byte == 1 ? TTextColour::Usual : byte == 4 ? TTextColour::Green : team;
            continue;
        }
        if (c == '\n' || c == '\r' || c == '\t')
            shown = ' ';
        else if (byte < 0x20)
            continue;
        // A new piece starts only when a byte is shown in a colour other than the last piece's, so
        // \x03Bob\x01 : hi with a Terrorist team gives Bob in Terrorist and " : hi" in Usual, with
        // no empty pieces.
        if (line.Pieces.empty() || line.Pieces.back().Colour != colour)
            line.Pieces.push_back(TTextPiece{{}, colour});
        line.Pieces.back().Text.push_back(shown);
    }
}

// The game's line texts end with a line break.
std::string_view WithoutEndingBreaks(std::string_view text) {
    // Every trailing \n and \r goes, so x\r\n becomes x; breaks inside the text are left for
    // AppendPieces.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A text after the format: a code we know without places is written out
// ("#Fire_in_the_hole" in a radio line).
std::string_view ParamText(const std::vector<std::string>& params, size_t index) {
    // A missing text reads as empty, so a place beyond the texts fills with nothing.
    if (index >= params.size())
        return {};
    const std::string& param = params[index];
    // Only a known, non-chat code whose template has no % is written out; #Game_radio, whose
    // template takes texts, stays as the code. The view points into params or the code table.
    if (!param.empty() && param[0] == '#')
        if (const TGameTextCode* code = FindGameTextCode(param))
            if (!code->Chat && code->Template.find('%') == std::string_view::npos)
                return code->Template;
    return param;
}

// Where a printf-style place starts at format[at] ('%'): its length and the
// text index it takes (the game's "%s2" names it; others take the next one).
struct TPlace {
    size_t Length = 0; // 0: no place here
    size_t Index = 0;
    // True only for the %s1 to %s9 form; Index is then the digit less one.
    bool Numbered = false;
};

TPlace FindPlace(std::string_view format, size_t at) {
    size_t i = at + 1;
    while (i < format.size() &&
           std::string_view("-+ #0123456789.").find(format[i]) != std::string_view::npos)
        ++i;
    // Without one of s, d, i, u, c, f or x after the flags, width and precision, as in %z, there
    // is no place and Fill copies the % as text.
    if (i >= format.size() || std::string_view("sdiucfx").find(format[i]) == std::string_view::npos)
        return {};
    // Only % followed straight by s and a digit 1 to 9 is numbered: %s2 gives Length 3 and Index
    // 1, while %5s1 is a sequential %5s followed by a literal 1.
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
    // Numbered places need texts up to their highest number and sequential places need one each;
    // the larger count wins, so %s1 (radio): %s2 wants 2 and %s2 %d also wants 2.
    return std::max(sequential, numbered);
}

std::string Fill(std::string_view format, const std::vector<std::string>& params) {
    std::string text;
    text.reserve(format.size() + 32);
    // Only sequential places move next; numbered places take their own index.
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
        // An unrecognised place copies the % alone, and the bytes after it are copied on the next
        // rounds.
        if (place.Length == 0) {
            text.push_back('%');
            continue;
        }
        text += ParamText(params, place.Numbered ? place.Index : next++);
        at += place.Length - 1;
    }
    return text;
}

// A code we do not know, or one whose places its texts do not fill: the code
// and its texts as they came, so that nothing is lost.
std::string AsItCame(std::string_view format, const std::vector<std::string>& params) {
    std::string text(format);
    for (const std::string& param : params)
        text.append(" ").append(param);
    return text;
}

std::string Written(std::string_view format, const std::vector<std::string>& params,
                    TSenderName sender) {
    if (format.empty() || format[0] != '#')
        return params.empty() ? std::string(format) : Fill(format, params);
    const TGameTextCode* code = FindGameTextCode(format);
    if (!code)
        return AsItCame(format, params);
    // Chat codes have no template: the first text is the sender's name and the second is what was
    // said.
    if (code->Chat) {
        if (params.empty())
            return std::string(format);
        const std::string said(ParamText(params, 1));
        // LeftOut gives the prefix and the said text only; otherwise #Cstrike_Chat_T with Bob and
        // hi gives \x01(Terrorist) \x03Bob\x01 : hi, which AppendPieces shows as the name in team
        // colour between Usual text.
        if (sender == TSenderName::LeftOut)
            return std::string(code->Prefix) + said;
        // The name in the sender's team colour, as the game shows it.
        return "\x01" + std::string(code->Prefix) + "\x03" + params[0] + "\x01 : " + said;
    }
    // A code with fewer texts than its places is kept as it came: #Game_will_restart_in with only
    // 3 gives #Game_will_restart_in 3.
    if (PlacesWanted(code->Template) > params.size())
        return AsItCame(format, params);
    return Fill(code->Template, params);
}

// The name of player number n (1-based on the wire; 0 gives "-1").
std::string PlayerName(const THLServerEmulation& server, int number) {
    return server.GetPlayerName(number - 1);
}

// What either game's text messages hold.
struct TTexts {
    int Index;
    // Text and Params refer into the message, so a TTexts must not outlive it.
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
using TFormatter = TLine (*)(const THLGameMessage&, const THLServerEmulation&, TSenderName);

TLine Plain(std::string_view text) {
    TLine line;
    // The team is Usual, so bytes 2 and 3 fall back to Usual, but byte 4 still turns the text
    // Green.
    AppendPieces(line, WithoutEndingBreaks(text), TTextColour::Usual, TTextColour::Usual);
    return line;
}

// A text message: only SayText's index is a player (TextMsg's is where the
// text goes, HudText's its channel).
TLine TextLine(const THLGameMessage& m, const THLServerEmulation& server, TSenderName sender) {
    const std::optional<TTexts> texts = Texts(m);
    if (!texts)
        return {};
    const TTextColour team =
        m.MsgName == "SayText" ? TeamColour(server, texts->Index) : TTextColour::Usual;
    return FormatGameText(texts->Text, texts->Params, team, sender);
}

template <class T, TLine (*F)(const T&, const THLServerEmulation&)>
TLine Typed(const THLGameMessage& m, const THLServerEmulation& server, TSenderName) {
    auto* typed = dynamic_cast<const T*>(&m);
    return typed ? F(*typed, server) : TLine();
}

TLine StatusTextLine(const cstrike::gmsgStatusText& m, const THLServerEmulation&) {
    return Plain(m.Text);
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
    // Each name is coloured by its own player's latest TeamInfo, and the joining words are in
    // Usual.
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

// Twelve names, scanned in order and matched case-sensitively by FormatGameMessageLine; an
// unlisted name gives an empty line.
const std::array<TLineKind, 12> kLineKinds{{
    {"SayText", TextLine},
    {"HudText", TextLine},
    {"TextMsg", TextLine},
    {"DeathMsg", Typed<cstrike::gmsgDeathMsg, DeathMsgLine>},
    {"StatusText", Typed<cstrike::gmsgStatusText, StatusTextLine>},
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
    // Colour starts as Usual, and team is used for bytes 2 and 3 in the written text.
    AppendPieces(line, WithoutEndingBreaks(Written(format, params, sender)), TTextColour::Usual,
                 team);
    return line;
}

std::string OneLineText(std::string_view text) {
    // Trailing breaks go, inner breaks and tabs become spaces, and other control bytes, colour
    // bytes included, are dropped: a\tb\n gives a b.
    return Plain(text).Text();
}

std::string ConsoleText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    // Unlike OneLineText, \n and \t are kept as they are, trailing ones too, while \r and the
    // colour bytes are dropped.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t')
            shown.push_back(c);
    return shown;
}

TTextColour TeamColour(const THLServerEmulation& server, int number) {
    // Searched from the newest record back, so the latest TeamInfo for the number wins; a record
    // whose message is not a TeamInfo, or is null, casts to null and is passed over.
    for (auto record = server.GameData.rbegin(); record != server.GameData.rend(); ++record) {
        auto* info = dynamic_cast<const cstrike::gmsgTeamInfo*>(record->Message);
        if (!info || info->Index != number)
            continue;
        // Compared without case, so TERRORIST and terrorist both give Terrorist; any other team
        // name, or no record at all, gives Usual.
        const std::string team = AsciiLower(info->Team);
        if (team == "terrorist")
            return TTextColour::Terrorist;
        if (team == "ct")
            return TTextColour::CounterTerrorist;
        if (team == "spectator" || team == "unassigned")
            return TTextColour::Spectator;
        return TTextColour::Usual;
    }
    return TTextColour::Usual;
}

TGameMessageLine FormatGameMessageLine(const THLGameMessage& message,
                                       const THLServerEmulation& server, TSenderName sender) {
    for (const TLineKind& kind : kLineKinds)
        if (kind.MsgName == message.MsgName)
            return kind.Format(message, server, sender);
    return {};
}

std::string FormatGameMessage(const THLGameMessage& message, const THLServerEmulation& server,
                              TSenderName sender) {
    return FormatGameMessageLine(message, server, sender).Text();
}

} // namespace orvalin
