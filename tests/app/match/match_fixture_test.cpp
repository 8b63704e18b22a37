// A built Counter-Strike demo read by the presenter as the window reads it:
// the "Match" view after a demo that starts mid-round, rounds won by the bomb
// and by the defuse, a restart, kills by the world and by oneself, and a last
// round still running when the demo ends.
#include "app/details/DemoDetailsPresenter.h"
#include "app/reading/DemoSummary.h"

#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace orvalin {
namespace {

namespace fs = std::filesystem;
using demobuilder::TBytes;
using demobuilder::TDemoBuilder;

// Message ids counted from 64 in the order LoadingBlock registers them (DeathMsg 64 up to
// TeamScore 70); the TBlock writers tag each message with these ids, so the enum order and the
// registration order must match.
enum : uint8_t {
    kDeathMsg = 64,
    kTextMsg,
    kSendAudio,
    kResetHUD,
    kRoundTime,
    kScoreInfo,
    kTeamScore
};

// The user messages in the layouts the game sends them.
struct TBlock {
    TBytes Bytes;
    // Length byte counts killer, victim and headshot (3), the weapon's characters and one byte
    // more for the string's end, so "ak47" gives 8.
    TBlock& Death(uint8_t killer, uint8_t victim, bool headshot, const std::string& weapon) {
        Bytes.U8(kDeathMsg).U8(static_cast<uint8_t>(3 + weapon.size() + 1)).U8(killer).U8(victim);
        Bytes.U8(headshot ? 1 : 0).String(weapon);
        return *this;
    }
    TBlock& Text(const std::string& code) {
        // Length is the code plus two: the destination byte 4 and the string's end byte;
        // "#Target_Bombed" (14 characters) gives 16.
        Bytes.U8(kTextMsg).U8(static_cast<uint8_t>(code.size() + 2)).U8(4).String(code);
        return *this;
    }
    TBlock& Audio(const std::string& code) {
        // Length is the code plus four: the leading 0 byte, the string's end byte and the two-byte
        // 100 written after it.
        Bytes.U8(kSendAudio).U8(static_cast<uint8_t>(code.size() + 4)).U8(0).String(code).I16(100);
        return *this;
    }
    TBlock& NewRound(uint16_t freezeSeconds) {
        // Neither message carries a length byte: ResetHUD was registered with size 0 and RoundTime
        // with size 2, the freeze seconds.
        Bytes.U8(kResetHUD).U8(kRoundTime).U16(freezeSeconds);
        return *this;
    }
    TBlock& Score(uint8_t player, int16_t frags, int16_t deaths) {
        // Registered at a fixed 9 bytes, so no length byte: player (1), frags (2), deaths (2) and
        // two more 16-bit fields, 0 and 1.
        Bytes.U8(kScoreInfo).U8(player).I16(frags).I16(deaths).U16(0).U16(1);
        return *this;
    }
    TBlock& TeamScore(const std::string& team, int16_t score) {
        // Length is the team name plus three: its end byte and the 16-bit score.
        Bytes.U8(kTeamScore).U8(static_cast<uint8_t>(team.size() + 3)).String(team).I16(score);
        return *this;
    }
    std::vector<uint8_t> Done() { return Bytes.U8(1).Bytes(); } // a nop ends the block
};

// Info strings for slots 0 to 2; messages number players from one, so victim 3 in a kill is Cid in
// slot 2, and only Ann carries a SteamID.
const std::vector<std::string> kPlayers = {"\\name\\Ann\\*sid\\76561198000000001", "\\name\\Bob",
                                          "\\name\\Cid"};

std::vector<uint8_t> LoadingBlock(const std::vector<std::string>& players = kPlayers) {
    TBytes block;
    // Size 255 marks a message written with its own length byte, as the TBlock writers do; other
    // sizes are fixed.
    const std::pair<const char*, uint8_t> announced[] = {
        {"DeathMsg", 255}, {"TextMsg", 255}, {"SendAudio", 255}, {"ResetHUD", 0},
        {"RoundTime", 2},  {"ScoreInfo", 9}, {"TeamScore", 255}};
    // Starting at kDeathMsg and counting up keeps each registered id equal to its enum value.
    uint8_t id = kDeathMsg;
    for (const auto& [name, size] : announced)
        block.U8(39).U8(id++).U8(size).Chars(name, 16);
    for (uint8_t slot = 0; slot < players.size(); ++slot)
        block.U8(13).U8(slot).U32(11u + slot).String(players[slot]).Fill(16, 0);
    // Ends the block with the same nop byte that TBlock::Done uses.
    return block.U8(1).Bytes();
}

class MatchFixture : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes running side by side from sharing
    // files.
    fs::path Folder = fs::temp_directory_path() / ("orvalin-match-" + std::to_string(::getpid()));
    TDetailsViewModel Model;
    // Tests inspect Model right after Read returns, so the reading is done inline rather than in
    // the background.
    TDemoDetailsPresenter Presenter{Model, TReadMode::Inline};
    int Readings = 0;

    void SetUp() override { fs::create_directories(Folder); }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload lets a failed removal pass without an exception during teardown.
        fs::remove_all(Folder, ignored);
    }

    // Builds a two-segment demo: "LOADING" at time 0 with the registrations and players, then
    // "Playback" with each block at its own time on that segment's clock.
    void Read(const std::vector<std::pair<float, std::vector<uint8_t>>>& playback,
              const std::vector<std::string>& players = kPlayers) {
        TDemoBuilder demo;
        demo.GameDir = "cstrike";
        demo.MapName = "de_dust2";
        demo.AddSegment("LOADING").At(0).GameData(LoadingBlock(players), 0).LastInSegment();
        auto& segment = demo.AddSegment("Playback");
        for (const auto& [time, block] : playback)
            segment.At(time).GameData(block);
        segment.LastInSegment();
        // A new name each time: the demo read last is not read again.
        const std::string name = "match" + std::to_string(++Readings) + ".dem";
        const std::string path = (Folder / name).string();
        ASSERT_TRUE(demo.WriteFile(path));
        TDemoListRow row;
        row.Caption = name;
        row.Path = path;
        // Full decoding is set before the row is selected, so the reading sees it.
        Presenter.Decoding = TDecodingMode::Full;
        Presenter.SetSelectedRow(TSelectedDemoRow{row, 0});
        // Reporting the selected row's state change is what starts the reading.
        ASSERT_TRUE(Presenter.ListView1Change(row, TItemChange::State));
        // An empty failure text means the demo was read without error.
        ASSERT_EQ(Presenter.DemoFile()->FailureText, "");
    }
};

TEST_F(MatchFixture, RoundsKillsAndScoreboardOfAMatch) {
    int matchNotes = 0;
    // Counts the notes for the Match view, showing the window is told the match changed.
    Model.OnChange = [&](const TViewChangeNote& note) {
        matchNotes += note.View == TDetailsView::Match;
    };
    // Trace: the kill at 1 opens round 1 with its start unseen; the bombed text at 3 ends it for
    // the Terrorists; the suicide at 4 still falls in round 1 (3 kills); 8 starts round 2, which
    // the RoundTime at 13 does not split; the defuse at 20 ends it and the radio at 20.5 is the
    // same end; 25 starts round 3, ended by the restart at 30; 31 counts from 1 again, and the
    // demo ends inside it at 40.
    Read({
        {1.0f,
         TBlock().Score(1, 0, 0).Death(1, 2, true, "ak47").Score(1, 1, 0).Done()}, // mid-round
        {2.0f, TBlock().Death(0, 3, false, "worldspawn").Done()},                  // the world
        {3.0f,
         TBlock().Audio("%!MRAD_terwin").Text("#Target_Bombed").TeamScore("TERRORIST", 1).Done()},
        {4.0f, TBlock().Death(2, 2, false, "grenade").Done()}, // a suicide after the end
        {8.0f, TBlock().NewRound(5).Done()},
        {13.0f,
         TBlock().Bytes.U8(kRoundTime).U16(115).U8(1).Bytes()}, // the freeze ends: same round
        {20.0f, TBlock().Text("#Bomb_Defused").TeamScore("CT", 1).Done()},
        {20.5f, TBlock().Audio("%!MRAD_ctwin").Done()},
        {25.0f, TBlock().NewRound(5).Done()},
        {30.0f, TBlock().Text("#Game_will_restart_in").Done()},
        {31.0f, TBlock().NewRound(5).TeamScore("TERRORIST", 0).TeamScore("CT", 0).Done()},
        {40.0f, TBlock().Death(3, 1, false, "m4a1").Done()}, // the demo ends in this round
    });
    const TMatch& match = *Model.Match;
    EXPECT_GT(matchNotes, 0);
    EXPECT_TRUE(match.HasRounds);

    struct TExpected {
        int Number;
        float Start;
        bool OpenStart;
        bool OpenEnd;
        TTeamSide Winner;
        TRoundEnd How;
        size_t Kills;
    };
    const std::vector<TExpected> expected{
        {1, 1.0f, true, false, TTeamSide::Terrorists, TRoundEnd::TargetBombed, 3},
        {2, 8.0f, false, false, TTeamSide::CounterTerrorists, TRoundEnd::BombDefused, 0},
        {3, 25.0f, false, false, TTeamSide::None, TRoundEnd::Restart, 0},
        {1, 31.0f, false, true, TTeamSide::None, TRoundEnd::Unknown, 1},
    };
    ASSERT_EQ(match.Rounds.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const TMatchRound& round = match.Rounds[i];
        EXPECT_EQ(round.Number, expected[i].Number);
        EXPECT_FLOAT_EQ(round.Start, expected[i].Start);
        EXPECT_EQ(round.OpenStart, expected[i].OpenStart);
        EXPECT_TRUE(round.Ended);
        EXPECT_EQ(round.OpenEnd, expected[i].OpenEnd);
        EXPECT_EQ(round.Winner, expected[i].Winner);
        EXPECT_EQ(round.How, expected[i].How);
        EXPECT_EQ(round.KillCount, expected[i].Kills);
    }
    // Round 1 ends at the bombed text (3), not at the later suicide (4).
    EXPECT_FLOAT_EQ(match.Rounds[0].End, 3.0f);
    // The round still running ends at the last kill the demo holds.
    EXPECT_FLOAT_EQ(match.Rounds[3].End, 40.0f);

    // In order: Ann's headshot, the world's kill of Cid, Bob's suicide and Cid's m4a1 kill.
    ASSERT_EQ(match.Kills.size(), 4u);
    const TMatchKill& world = match.Kills[1];
    // Killer 0 is the world, not a player slot.
    EXPECT_EQ(world.Killer, 0);
    EXPECT_EQ(world.VictimName, "Cid");
    EXPECT_EQ(world.Weapon, "worldspawn");
    EXPECT_TRUE(match.Kills[0].Headshot);
    EXPECT_EQ(match.Kills[2].KillerName, "Bob");
    EXPECT_EQ(match.Kills[2].Round, 1u);

    ASSERT_EQ(match.Players.size(), 3u);
    const TMatchPlayer& ann = match.Players[0];
    EXPECT_EQ(ann.Name, "Ann");
    EXPECT_EQ(ann.SteamId, "76561198000000001");
    // Frags come from the last ScoreInfo (1, 1, 0), while Kills, Headshots and Killed are counted
    // from the death messages.
    EXPECT_EQ(ann.Frags, 1);
    EXPECT_EQ(ann.Deaths, 0);
    EXPECT_EQ(ann.Kills, 1);
    EXPECT_EQ(ann.Headshots, 1);
    EXPECT_EQ(ann.Killed, 1);
    EXPECT_EQ(match.Players[1].Kills, 0); // a suicide is no kill
    // Bob is killed twice, by Ann and by his own grenade.
    EXPECT_EQ(match.Players[1].Killed, 2);
    EXPECT_EQ(match.Players[2].Kills, 1);

    // Teams keep the order they were first announced in and their last score, so TERRORIST's
    // restart score of 0 replaces its 1.
    ASSERT_EQ(match.Teams.size(), 2u);
    EXPECT_EQ(match.Teams[0].Team, "TERRORIST");
    EXPECT_EQ(match.Teams[0].Score, 0);
    EXPECT_EQ(match.Teams[1].Team, "CT");
}

// A player whose name ends in an apostrophe, as a real recording has it, in
// a recording without any score or team: named right, with the SteamID, in
// the Players tab, the scoreboard and the library's summary.
TEST_F(MatchFixture, APlayerNamedWithAnApostropheIsKnownEverywhere) {
    // The only playback block is a nop, so no score or team message arrives, and the info string
    // has another key after the SteamID.
    Read({{1.0f, TBlock().Done()}},
         {"\\name\\c04Hblu'\\*sid\\76561198332523760\\model\\sas", "\\name\\Bob"});
    ASSERT_EQ(Model.Players.size(), 2u);
    EXPECT_EQ(Model.Players[0].Name.value_or(""), "c04Hblu'");
    ASSERT_EQ(Model.Match->Players.size(), 2u);
    const TMatchPlayer& player = Model.Match->Players[0];
    EXPECT_EQ(player.Name, "c04Hblu'");
    EXPECT_EQ(player.SteamId, "76561198332523760");
    EXPECT_EQ(player.Team, "");
    // The library's summary is built from the presenter's reading, a third path to the same name
    // and SteamID.
    const TDemoSummary summary = SummarizeReading(Presenter.Reading());
    ASSERT_EQ(summary.Players.size(), 2u);
    EXPECT_EQ(summary.Players[0].Names, "c04Hblu'");
    EXPECT_EQ(summary.Players[0].SteamId, "76561198332523760");
}

TEST_F(MatchFixture, ANewReadingStartsAnEmptyMatch) {
    // The same presenter reads two demos; the second must drop the first one's kill.
    Read({{1.0f, TBlock().Death(1, 2, false, "ak47").Done()}});
    ASSERT_EQ(Model.Match->Kills.size(), 1u);
    // A round sign alone: as the demo's first round its start is unseen, and the demo ends inside
    // it, so both ends are open.
    Read({{1.0f, TBlock().NewRound(5).Done()}});
    EXPECT_TRUE(Model.Match->Kills.empty());
    ASSERT_EQ(Model.Match->Rounds.size(), 1u);
    EXPECT_TRUE(Model.Match->Rounds[0].OpenStart);
    EXPECT_TRUE(Model.Match->Rounds[0].OpenEnd);
}

} // namespace
} // namespace orvalin
