/*
 * Formats a TMatch two ways: as indented text tables built with TTextTable (MatchReport,
 * KillTable), and as JSON written through the caller's TJsonWriter (WriteMatchJson,
 * WriteKillJson). Every kill lives in match.Kills. A round names its kills as the slice starting
 * at FirstKill, KillCount long. A kill's Round is a 1-based index into match.Rounds, and 0 means
 * the kill belongs to no round. The text report checks HasRounds to choose between one kill table
 * and one table per round. The JSON always nests each round's kills and then lists the round-0
 * kills at the top level.
 */
#include "cli/MatchReport.h"

#include "app/details/FormatDemoTime.h"
#include "app/match/MatchText.h"
#include "app/match/Scoreboard.h"
#include "platform/text/DisplayText.h"
#include "cli/JsonValue.h"
#include "cli/TextTable.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace orvalin::cli {

namespace {

// Copies each newline-ended line with indent blanks in front and keeps its newline: "a\nb\n" with
// indent 4 becomes "    a\n    b\n".
std::string Indented(const std::string& table, size_t indent) {
    std::string out;
    size_t start = 0;
    while (start < table.size()) {
        const size_t end = table.find('\n', start);
        out.append(indent, ' ');
        out.append(table, start, end - start + 1);
        start = end + 1;
    }
    return out;
}

std::string ScoreboardTable(const TMatch& match) {
    TTextTable table;
    table.AddColumn("#", TTextTable::TAlign::Right);
    table.AddColumn("Name");
    table.AddColumn("SteamID");
    table.AddColumn("Team");
    for (const char* caption : {"Frags", "Deaths", "Kills", "Killed", "Headshots"})
        table.AddColumn(caption, TTextTable::TAlign::Right);
    // ScoreboardOrder yields indices into match.Players in printing order. Frags and Deaths are
    // optional values (see WriteOptionalInt), so ScoreText formats them.
    for (size_t i : ScoreboardOrder(match.Players)) {
        const TMatchPlayer& p = match.Players[i];
        table.AddRow({std::to_string(p.Index), DemoTextToDisplayUtf8(MatchPlayerName(p.Index, p.Name)),
                      DemoTextToDisplayUtf8(p.SteamId), DemoTextToDisplayUtf8(MatchTeamText(p)), ScoreText(p.Frags),
                      ScoreText(p.Deaths), std::to_string(p.Kills), std::to_string(p.Killed),
                      std::to_string(p.Headshots)});
    }
    return table.Render();
}

std::string RoundsTable(const TMatch& match) {
    TTextTable table;
    table.AddColumn("#", TTextTable::TAlign::Right);
    table.AddColumn("Start");
    table.AddColumn("End");
    table.AddColumn("Winner");
    table.AddColumn("How");
    table.AddColumn("Kills", TTextTable::TAlign::Right);
    for (const TMatchRound& round : match.Rounds)
        table.AddRow({std::to_string(round.Number), RoundStartText(round), RoundEndTimeText(round),
                      RoundWinnerText(round), RoundHowText(round),
                      std::to_string(round.KillCount)});
    return table.Render();
}

// The round's number, or null for a kill outside any round.
void WriteRoundNumber(TJsonWriter& json, const TMatch& match, size_t round) {
    // Round is 1-based. Round 3 prints Rounds[2].Number, which need not be 3. A value of 0 or
    // beyond the rounds gives null.
    if (round == 0 || round > match.Rounds.size())
        json.Null();
    else
        json.Int(match.Rounds[round - 1].Number);
}

void WriteOptionalInt(TJsonWriter& json, const std::optional<int>& value) {
    if (value)
        json.Int(*value);
    else
        json.Null();
}

void WriteTeamSide(TJsonWriter& json, TTeamSide side) {
    // None prints null; every other side prints its key from TeamSideKey.
    if (side == TTeamSide::None)
        json.Null();
    else
        json.Utf8(TeamSideKey(side));
}

} // namespace

// Prints kills from first up to first + count, clipped to the kills that exist: first 5 and count
// 10 over 12 kills print kills 5 to 11. The Round column appears only with withRound.
std::string KillTable(const TMatch& match, size_t first, size_t count, bool withRound) {
    TTextTable table;
    table.AddColumn("Time");
    if (withRound)
        table.AddColumn("Round", TTextTable::TAlign::Right);
    table.AddColumn("Killer");
    table.AddColumn("Victim");
    table.AddColumn("Weapon");
    table.AddColumn("Headshot");
    for (size_t i = first; i < first + count && i < match.Kills.size(); ++i) {
        const TMatchKill& kill = match.Kills[i];
        std::vector<std::string> cells{FormatDemoTime(kill.Time)};
        if (withRound)
            cells.push_back(kill.Round == 0 ? ""
                                            : std::to_string(match.Rounds[kill.Round - 1].Number));
        cells.push_back(DemoTextToDisplayUtf8(MatchPlayerName(kill.Killer, kill.KillerName)));
        cells.push_back(DemoTextToDisplayUtf8(MatchPlayerName(kill.Victim, kill.VictimName)));
        cells.push_back(DemoTextToDisplayUtf8(kill.Weapon));
        // "yes" for a headshot, an empty cell otherwise.
        cells.push_back(kill.Headshot ? "yes" : "");
        table.AddRow(std::move(cells));
    }
    return table.Render();
}

std::string MatchReport(const TMatch& match) {
    // Section headings are indented by two blanks and their tables by four (see Indented).
    std::string out = "  Teams\n";
    TTextTable teams;
    teams.AddColumn("Team");
    teams.AddColumn("Score", TTextTable::TAlign::Right);
    for (const TTeamScore& team : match.Teams)
        teams.AddRow({DemoTextToDisplayUtf8(team.Team), std::to_string(team.Score)});
    out += Indented(teams.Render(), 4);
    out += "  Scoreboard\n";
    out += Indented(ScoreboardTable(match), 4);
    // A match without rounds gets one table of all its kills and no Rounds section.
    if (!match.HasRounds) {
        out += "  Kills\n";
        out += Indented(KillTable(match, 0, match.Kills.size(), false), 4);
        return out;
    }
    out += "  Rounds\n";
    out += Indented(RoundsTable(match), 4);
    for (const TMatchRound& round : match.Rounds) {
        // A round without kills gets no kill table of its own.
        if (round.KillCount == 0)
            continue;
        out += "  Round " + std::to_string(round.Number) + " kills\n";
        out += Indented(KillTable(match, round.FirstKill, round.KillCount, false), 4);
    }
    return out;
}

void WriteKillJson(TJsonWriter& json, const TMatch& match, const TMatchKill& kill) {
    json.BeginObject();
    json.Key("time");
    // The time is written as a float, unlike the formatted time of KillTable.
    json.Float(kill.Time);
    json.Key("round");
    WriteRoundNumber(json, match, kill.Round);
    json.Key("killer");
    json.UInt(kill.Killer);
    json.Key("killerName");
    json.Text(kill.KillerName);
    json.Key("victim");
    json.UInt(kill.Victim);
    json.Key("victimName");
    json.Text(kill.VictimName);
    json.Key("weapon");
    json.Text(kill.Weapon);
    json.Key("headshot");
    json.Bool(kill.Headshot);
    json.EndObject();
}

// Teams, then players, then rounds, each round holding its own kills, then the kills of no round.
// The end of an unfinished round is null, and so is an Unknown round end.
void WriteMatchJson(TJsonWriter& json, const TMatch& match) {
    json.BeginObject();
    json.Key("teams");
    json.BeginArray();
    for (const TTeamScore& team : match.Teams) {
        json.BeginObject();
        json.Key("team");
        json.Text(team.Team);
        json.Key("score");
        json.Int(team.Score);
        json.EndObject();
    }
    json.EndArray();
    json.Key("players");
    json.BeginArray();
    for (const TMatchPlayer& p : match.Players) {
        json.BeginObject();
        json.Key("index");
        json.UInt(p.Index);
        json.Key("userId");
        json.UInt(p.UserId);
        json.Key("name");
        json.Text(p.Name);
        json.Key("steamId");
        json.Text(p.SteamId);
        json.Key("team");
        json.Text(p.Team);
        json.Key("frags");
        WriteOptionalInt(json, p.Frags);
        json.Key("deaths");
        WriteOptionalInt(json, p.Deaths);
        json.Key("kills");
        json.Int(p.Kills);
        json.Key("killed");
        json.Int(p.Killed);
        json.Key("headshots");
        json.Int(p.Headshots);
        json.EndObject();
    }
    json.EndArray();
    json.Key("rounds");
    json.BeginArray();
    for (const TMatchRound& round : match.Rounds) {
        json.BeginObject();
        json.Key("number");
        json.Int(round.Number);
        json.Key("start");
        json.Float(round.Start);
        json.Key("end");
        if (round.Ended)
            json.Float(round.End);
        else
            json.Null();
        json.Key("openStart");
        json.Bool(round.OpenStart);
        json.Key("openEnd");
        json.Bool(round.OpenEnd);
        json.Key("winner");
        WriteTeamSide(json, round.Winner);
        json.Key("how");
        if (round.How == TRoundEnd::Unknown)
            json.Null();
        else
            json.Utf8(RoundEndKey(round.How));
        json.Key("kills");
        json.BeginArray();
        // This round's slice of match.Kills.
        for (size_t i = round.FirstKill; i < round.FirstKill + round.KillCount; ++i)
            WriteKillJson(json, match, match.Kills[i]);
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    // Games without rounds: every kill.
    json.Key("kills");
    json.BeginArray();
    // Kills with a nonzero Round were already written inside their round, so only round-0 kills go
    // here.
    for (const TMatchKill& kill : match.Kills)
        if (kill.Round == 0)
            WriteKillJson(json, match, kill);
    json.EndArray();
    json.EndObject();
}

} // namespace orvalin::cli
