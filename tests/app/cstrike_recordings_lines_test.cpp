// Every Counter-Strike recording of the shared demos, read as a new settings
// store reads it: each TeamInfo names a player slot the server has and the
// player in it, and the Messages and Console views show what the players saw:
// no text code of the game, no empty printf place, no control byte.
#include "app/DemoDetailsPresenter.h"
#include "app/Settings.h"
#include "game/CstrikeMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orvalin {
namespace {

// The lines of a view's entry, split at its line breaks.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find_first_of("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

// Why a shown line is not what a player saw, or empty.
std::string Fault(const std::string& line) {
    if (line.find("#Cstrike_") != std::string::npos)
        return "a text code of the game";
    if (line.find("%s") != std::string::npos)
        return "an unfilled %s";
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 32)
            return "the control byte " + std::to_string(static_cast<unsigned char>(c));
    return {};
}

std::vector<std::string> CounterStrikeRecordings() {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ORVALIN_SHARED_DEMOS, error))
        if (entry.path().extension() == ".dem" && entry.path().filename().string().rfind("cstrike-", 0) == 0)
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(CounterStrikeRecordings, TeamInfoNamesItsPlayerAndTheLinesAreWhatThePlayersSaw) {
    const std::vector<std::string> files = CounterStrikeRecordings();
    if (files.empty())
        GTEST_SKIP() << "shared demos not present";
    const TOrvalinSettings defaults;
    ASSERT_TRUE(defaults.FullDecoding);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        TDetailsViewModel model;
        TDemoDetailsPresenter presenter(model, TReadMode::Inline);
        presenter.Decoding = TDecodingMode::Full;
        TDemoListRow row;
        row.Path = file;
        presenter.SetSelectedRow(TSelectedDemoRow{row, 0});
        ASSERT_TRUE(presenter.ListView1Change(row, TItemChange::State));
        ASSERT_EQ(model.General.Modification, "cstrike");
        ASSERT_NE(presenter.ServerEmulation(), nullptr);
        const int maxPlayers = std::stoi(model.Server.Maxclients);
        ASSERT_GT(maxPlayers, 0);
        const bool hltv = model.Server.Hltv == "Yes";

        // The TeamInfo rows appear live in the order of the recorded messages.
        std::vector<const TMessageRow*> teamRows;
        for (const TMessageRow& message : model.Messages)
            if (message.Type == "TeamInfo")
                teamRows.push_back(&message);
        size_t teams = 0;
        for (const TGameDataState& record : presenter.ServerEmulation()->GameData) {
            const auto* team = dynamic_cast<const cstrike::gmsgTeamInfo*>(record.Message);
            if (!team)
                continue;
            // Read inside its announced length, the team is a name, never the index byte.
            EXPECT_TRUE(team->Team.empty() || static_cast<unsigned char>(team->Team[0]) >= 32) << team->Team;
            ASSERT_LT(teams, teamRows.size());
            const std::string& text = teamRows[teams]->Message;
            ++teams;
            if (team->Index > maxPlayers && hltv) {
                // The proxy's recording also names the two teams past the player slots.
                EXPECT_TRUE(team->Team == "TERRORIST" || team->Team == "CT") << text;
                continue;
            }
            EXPECT_GE(team->Index, 1);
            EXPECT_LE(team->Index, maxPlayers);
            // An empty slot would show its number in place of a name.
            EXPECT_NE(text.rfind(std::to_string(team->Index - 1) + " Team ", 0), 0u) << text;
        }
        EXPECT_GT(teams, 0u);
        EXPECT_EQ(teams, teamRows.size());

        std::vector<std::string> shown;
        for (const std::string& entry : model.Console)
            for (const std::string& line : Lines(entry))
                shown.push_back("Console: " + line);
        for (const TMessageRow& message : model.Messages)
            shown.push_back("Messages: " + message.Message);
        // As a user who picks "All" once the read has ended.
        presenter.cbGmsgListChange(0);
        for (const TMessageRow& message : model.Messages)
            shown.push_back("Messages (All): " + message.Message);
        for (const std::string& line : shown)
            EXPECT_EQ(Fault(line), "") << line;
    }
}

} // namespace
} // namespace orvalin
