#include "app/reading/DemoSummary.h"

#include "app/details/DemoDetailsPresenter.h"
#include "app/details/UserInfoLines.h"
#include "game/CstrikeMessages.h"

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

// One chat line with the text the Messages tab shows ("Alpha : gg"), converted
// as the chat log writes its texts: time, sender and text split at its tabs.
TDemoSummary::TChat ChatAsLogged(const TChatLine& line) {
    const std::string logged = FormatChatLine({line.Time, line.Sender, line.Line, line.Line});
    const size_t first = logged.find('\t');
    const size_t second = logged.find('\t', first + 1);
    return {logged.substr(0, first), logged.substr(first + 1, second - first - 1), logged.substr(second + 1)};
}

} // namespace

TDemoSummary SummarizeReading(const TDemoDetailsPresenter& presenter) {
    const TDetailsViewModel& model = presenter.Model;
    TDemoSummary summary;
    if (const THLDemoFile* file = presenter.DemoFile()) {
        summary.Path = file->FileName;
        summary.EndedEarly = !file->FailureText.empty();
        summary.EndReason = file->FailureText;
    }
    if (model.SelectedRow)
        for (int cell = 0; cell < TDemoListRow::CellCount; ++cell)
            summary.Cells[cell] = model.SelectedRow->Row.SubItems[cell];
    summary.Cells[TDemoListRow::Size].clear();
    const TGeneralView& general = model.General;
    summary.HalfLifeVersion = general.HalfLifeVersion;
    summary.NetworkVersion = general.NetworkVersion;
    summary.DemoVersion = general.DemoVersion;
    summary.Map = general.Map;
    summary.Modification = general.Modification;
    summary.Duration = general.Duration;
    const TServerView& server = model.Server;
    summary.ServerName = server.Name;
    summary.MaxClients = server.Maxclients;
    summary.ServerGame = server.Game;
    summary.ServerMap = server.Map;
    summary.Hltv = server.Hltv;
    summary.PlayerRows = model.Players.size();
    if (!model.Errors.empty()) {
        summary.Error = model.Errors.front();
        // A file refused at its start ("Demofile seems too small.") ended early too.
        if (!summary.EndedEarly) {
            summary.EndedEarly = true;
            summary.EndReason = summary.Error;
        }
    }
    for (const TPlayerRow& row : model.Players) {
        TPlayerSummary player;
        player.UserId = static_cast<uint32_t>(std::stoul(row.Id));
        player.Names = row.Name.value_or("");
        player.SteamId = FirstValue(row.Details, "*sid");
        summary.Players.push_back(std::move(player));
    }
    if (const THLServerEmulation* emulation = presenter.ServerEmulation())
        AddScores(*emulation, summary.Players);
    for (const TChatLine& line : presenter.ChatLines())
        summary.Chat.push_back(ChatAsLogged(line));
    return summary;
}

} // namespace orvalin
