#include "app/reading/DemoSummary.h"

#include "game/CstrikeMessages.h"
#include "platform/text/AsciiText.h"

#include <map>

namespace orvalin {
namespace {

// The last score and team the game sent for each player still in a slot when
// the reading ended (a slot number on the wire starts at 1).
void AddScores(const THLServerEmulation& server, std::vector<TPlayerSummary>& players) {
    std::map<uint32_t, TPlayerSummary*> byUserId;
    for (TPlayerSummary& player : players)
        byUserId[player.UserId] = &player;
    const auto playerOfSlot = [&](int number) -> TPlayerSummary* {
        const TPlayer* player = server.GetPlayer(number - 1);
        if (!player)
            return nullptr;
        const auto found = byUserId.find(player->UserId);
        return found == byUserId.end() ? nullptr : found->second;
    };
    for (const TGameDataState& state : server.GameData) {
        if (const auto* score = dynamic_cast<const cstrike::gmsgScoreInfo*>(state.Message)) {
            if (TPlayerSummary* player = playerOfSlot(score->Index)) {
                player->Frags = score->Frags;
                player->Deaths = score->Deaths;
            }
        } else if (const auto* team = dynamic_cast<const cstrike::gmsgTeamInfo*>(state.Message)) {
            if (TPlayerSummary* player = playerOfSlot(team->Index)) {
                // Some servers send a control byte before the team's name.
                player->Team.clear();
                for (char c : team->Team)
                    if (static_cast<unsigned char>(c) >= 0x20)
                        player->Team.push_back(c);
            }
        }
    }
}

// The demo list's Server cell once the reading has ended: why it ended early,
// or else the latest of a read error and the server's name.
std::string ServerCell(const TReadingFacts& facts) {
    if (!facts.FailureText.empty())
        return EarlyEndText(facts.FailureOffset, facts.FailureText);
    if (facts.ReadErrors.size() > facts.ReadErrorsBeforeServerInfo)
        return "ERROR: " + facts.ReadErrors.back();
    return facts.ServerInfos.empty() ? std::string() : facts.ServerInfos.back().HostName;
}

} // namespace

TDemoSummary SummarizeReading(const TDemoReading& reading) {
    const TReadingFacts& facts = reading.Facts();
    TDemoSummary summary;
    summary.Path = reading.FileName();
    summary.EndedEarly = !facts.FailureText.empty();
    summary.EndReason = facts.FailureText;
    summary.Cells[TDemoListRow::Hltv] = facts.Hltv ? "Yes" : "No";
    summary.Cells[TDemoListRow::Game] = facts.Header ? facts.Header->GameDir : std::string();
    summary.Cells[TDemoListRow::Server] = ServerCell(facts);
    if (facts.Header) {
        summary.HalfLifeVersion = facts.Header->HalfLifeVersion;
        summary.NetworkVersion = std::to_string(facts.Header->NetworkProtocol);
        summary.DemoVersion = std::to_string(facts.Header->DemoProtocol);
        summary.Modification = AsciiLower(facts.Header->GameDir);
    }
    summary.Map = MapsPlayed(facts);
    summary.Duration = DurationText(facts);
    if (!facts.ServerInfos.empty()) {
        const TServerInfoFacts& info = facts.ServerInfos.back();
        summary.ServerName = info.HostName;
        summary.MaxClients = std::to_string(info.MaxPlayers);
        summary.ServerGame = ServerGameDir(facts);
        summary.ServerMap = MapFilesPlayed(facts);
    }
    summary.Hltv = facts.Hltv ? "Yes" : "No";
    summary.PlayerRows = facts.Players.size();
    // The first error the views show: a read error, or the early end.
    if (!facts.ReadErrors.empty())
        summary.Error = facts.ReadErrors.front();
    else if (!facts.FailureText.empty())
        summary.Error = EarlyEndText(facts.FailureOffset, facts.FailureText);
    // A file refused at its start ("Demofile seems too small.") ended early too.
    if (!summary.Error.empty() && !summary.EndedEarly) {
        summary.EndedEarly = true;
        summary.EndReason = summary.Error;
    }
    for (const TPlayerFacts& facts : facts.Players)
        summary.Players.push_back({facts.UserId, NameHistory(facts.Names), facts.SteamId, {}, {}, {}});
    if (const THLServerEmulation* emulation = reading.Server())
        AddScores(*emulation, summary.Players);
    // As the chat log writes them: the whole line as the Messages tab shows it.
    for (const TChatLine& line : facts.Chat)
        summary.Chat.push_back({line.Time, ChatLogText(line.Sender), ChatLogText(line.Line)});
    return summary;
}

TDemoSummary ReadDemoSummary(const std::string& path, TDecodingMode decoding) {
    // The file's identity is taken before the reading, so a file written
    // meanwhile has a newer time than its entry and is read again.
    const TDemoFileStamp stamp = ReadDemoFileStamp(path).value_or(TDemoFileStamp{-1, 0});
    TDemoReading reading(TReadMode::Inline);
    reading.Decoding = decoding;
    reading.Open(path);
    TDemoSummary summary = SummarizeReading(reading);
    summary.Stamp = stamp;
    return summary;
}

} // namespace orvalin
