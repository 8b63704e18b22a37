// The match built from game messages: how each round-end code counts, the
// scoreboard's counts, and how rounds are cut around restarts, map changes,
// new clocks and the demo's own start and end.
#include "app/match/MatchTracker.h"

#include "game/CstrikeMessages.h"
#include "game/CstrikeRoundMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvalin {
namespace {

// Match is filled by Tracker, Server holds the players' info by slot, and Messages owns every
// message made, since Feed passes them by reference.
class MatchTrackerTest : public ::testing::Test {
protected:
    TMatch Match;
    TMatchTracker Tracker{Match};
    THLServerEmulation Server;
    std::vector<std::unique_ptr<THLGameMessage>> Messages;

    void SetUp() override {
        Tracker.Reset();
        // "cstrike" turns on round tracking; the last test uses "valve" and gets none.
        Tracker.SetGame("cstrike");
        // Slot 0 with user id 11 is player 1 in messages, so a killer of 1 is Ann.
        Server.UpdateUserInfo(0, 11, "\\name\\Ann\\*sid\\765611");
        Server.UpdateUserInfo(1, 12, "\\name\\Bob");
    }

    // Sets both names and hands back a typed reference, to be filled before Feed while Messages
    // keeps ownership.
    template <class T> T& Make(const char* name) {
        auto message = std::make_unique<T>();
        message->Name = message->MsgName = name;
        T& typed = *message;
        Messages.push_back(std::move(message));
        return typed;
    }
    // Returns what the tracker reports: whether the match changed.
    bool Feed(THLGameMessage& message, float time) {
        return Tracker.GameMessage(message, time, Server);
    }
    bool Text(const char* code, float time) {
        auto& text = Make<cstrike::gmsgTextMsg>("TextMsg");
        text.Index = 4;
        text.Text = code;
        return Feed(text, time);
    }
    bool Audio(const char* code, float time) {
        auto& audio = Make<cstrike::gmsgSendAudio>("SendAudio");
        audio.Code = code;
        return Feed(audio, time);
    }
    // ResetHUD carries nothing, so the base message type is enough.
    bool NewRound(float time) { return Feed(Make<THLGameMessage>("ResetHUD"), time); }
    void Kill(uint8_t killer, uint8_t victim, bool headshot, const char* weapon, float time) {
        auto& death = Make<cstrike::gmsgDeathMsg>("DeathMsg");
        death.Killer = killer;
        death.Victim = victim;
        // Tail holds the headshot flag, 1 or 0.
        death.Tail = headshot ? 1 : 0;
        death.Weapon = weapon;
        Feed(death, time);
    }
};

struct TEndCase {
    const char* Code;
    TTeamSide Winner;
    TRoundEnd How;
};

class RoundEndCodeTest : public MatchTrackerTest, public ::testing::WithParamInterface<TEndCase> {};

TEST_P(RoundEndCodeTest, EndsTheRoundWithItsWinnerAndWay) {
    const TEndCase& c = GetParam();
    NewRound(1);
    // Codes starting with '#' go as TextMsg; the others go as SendAudio.
    const bool isText = c.Code[0] == '#';
    EXPECT_TRUE(isText ? Text(c.Code, 50) : Audio(c.Code, 50));
    ASSERT_EQ(Match.Rounds.size(), 1u);
    const TMatchRound& round = Match.Rounds[0];
    EXPECT_TRUE(round.Ended);
    EXPECT_FALSE(round.OpenEnd);
    EXPECT_EQ(round.End, 50);
    EXPECT_EQ(round.Winner, c.Winner);
    EXPECT_EQ(round.How, c.How);
}

// Radio codes give the winner but not the way, except rounddraw; a lost hostage round and a saved
// target are both TimeUp with opposite winners; restarts have no winner.
INSTANTIATE_TEST_SUITE_P(
    Ways, RoundEndCodeTest,
    ::testing::Values(
        TEndCase{"#Target_Bombed", TTeamSide::Terrorists, TRoundEnd::TargetBombed},
        TEndCase{"#Bomb_Defused", TTeamSide::CounterTerrorists, TRoundEnd::BombDefused},
        TEndCase{"#Terrorists_Win", TTeamSide::Terrorists, TRoundEnd::AllKilled},
        TEndCase{"#CTs_Win", TTeamSide::CounterTerrorists, TRoundEnd::AllKilled},
        TEndCase{"#All_Hostages_Rescued", TTeamSide::CounterTerrorists, TRoundEnd::HostagesRescued},
        TEndCase{"#Hostages_Not_Rescued", TTeamSide::Terrorists, TRoundEnd::TimeUp},
        TEndCase{"#Target_Saved", TTeamSide::CounterTerrorists, TRoundEnd::TimeUp},
        TEndCase{"#Round_Draw", TTeamSide::None, TRoundEnd::Draw},
        TEndCase{"#VIP_Escaped", TTeamSide::CounterTerrorists, TRoundEnd::VipEscaped},
        TEndCase{"#VIP_Assassinated", TTeamSide::Terrorists, TRoundEnd::VipAssassinated},
        TEndCase{"#Game_Commencing", TTeamSide::None, TRoundEnd::Restart},
        TEndCase{"#Game_will_restart_in", TTeamSide::None, TRoundEnd::Restart},
        TEndCase{"%!MRAD_terwin", TTeamSide::Terrorists, TRoundEnd::Unknown},
        TEndCase{"%!MRAD_ctwin", TTeamSide::CounterTerrorists, TRoundEnd::Unknown},
        TEndCase{"%!MRAD_rounddraw", TTeamSide::None, TRoundEnd::Draw}));

TEST_F(MatchTrackerTest, OtherTextsAndRadioSoundsEndNothing) {
    NewRound(1);
    for (const char* code :
         {"#Game_join_ct", "#Game_scoring", "#target_bombed", "%!MRAD_MOVEOUT", "%s", ""})
        EXPECT_FALSE(Text(code, 2) || Audio(code, 2)) << code;
    EXPECT_FALSE(Match.Rounds[0].Ended);
}

TEST_F(MatchTrackerTest, TheTextAfterTheWinnersRadioTellsHowAndLaterCodesAreTheSameEnd) {
    NewRound(1);
    // The winner's radio at 30 ends the round and fixes End; the text half a second later only
    // adds the way.
    Audio("%!MRAD_terwin", 30);
    Text("#Target_Bombed", 30.5f);
    Audio("%!MRAD_ctwin", 31); // told again within a moment: not a new end
    ASSERT_EQ(Match.Rounds.size(), 1u);
    EXPECT_EQ(Match.Rounds[0].Winner, TTeamSide::Terrorists);
    EXPECT_EQ(Match.Rounds[0].How, TRoundEnd::TargetBombed);
    EXPECT_EQ(Match.Rounds[0].End, 30);
}

// Trace: the kill at 41 joins round 1, which has ended but not yet given way; RoundTime at 45
// starts round 2 and reports a change, while ResetHUD at 46 and HLTV at 47 report none, being the
// same round.
TEST_F(MatchTrackerTest, RoundsAreCutAtTheEndAndTheNextStartSign) {
    NewRound(1); // the demo's first round: its start was not seen
    Text("#CTs_Win", 40);
    Kill(1, 2, false, "ak47",
         41); // after the end, before the next round: still the round that ended
    EXPECT_TRUE(
        Feed(Make<cstrike::gmsgRoundTime>("RoundTime"), 45)); // the next round's freeze time
    EXPECT_FALSE(NewRound(46));                               // its spawns: the same round
    EXPECT_FALSE(Feed(Make<cstrike::gmsgHLTV>("HLTV"), 47));  // a new-round note in the same round
    Text("#Terrorists_Win", 90);
    ASSERT_EQ(Match.Rounds.size(), 2u);
    EXPECT_TRUE(Match.Rounds[0].OpenStart);
    EXPECT_EQ(Match.Rounds[0].KillCount, 1u);
    EXPECT_EQ(Match.Rounds[1].Number, 2);
    EXPECT_EQ(Match.Rounds[1].Start, 45);
    EXPECT_FALSE(Match.Rounds[1].OpenStart);
    EXPECT_EQ(Match.Rounds[1].Winner, TTeamSide::Terrorists);
}

// Trace: round 1 (1 to 10) won by the CTs; round 2 from 15 ended by the restart at 20, with the
// kill at 20.5 still its own; round 3 numbered 1 from 21, whose draw at 30 becomes a restart;
// round 4 numbered 1 again from 33.
TEST_F(MatchTrackerTest, ARestartEndsTheRoundAndStartsTheCountAgain) {
    NewRound(1);
    Text("#CTs_Win", 10);
    NewRound(15);
    Text("#Game_will_restart_in", 20);
    Kill(1, 2, false, "deagle", 20.5f);
    NewRound(21);
    Text("#Round_Draw", 30);
    Text("#Game_Commencing", 30.5f); // the draw the game declares to start the match is its restart
    NewRound(33);
    ASSERT_EQ(Match.Rounds.size(), 4u);
    EXPECT_EQ(Match.Rounds[1].How, TRoundEnd::Restart);
    EXPECT_EQ(Match.Rounds[1].Winner, TTeamSide::None);
    EXPECT_EQ(Match.Rounds[1].KillCount, 1u);
    EXPECT_EQ(Match.Rounds[2].Number, 1);
    EXPECT_FALSE(Match.Rounds[2].OpenStart);
    EXPECT_EQ(Match.Rounds[2].How, TRoundEnd::Restart);
    EXPECT_EQ(Match.Rounds[3].Number, 1);
}

TEST_F(MatchTrackerTest, ADemoThatStartsOrEndsMidRoundHasOpenRounds) {
    // With no round sign yet, the first kill opens round 1 and its time, 3, becomes the round's
    // start.
    Kill(1, 2, true, "awp", 3); // before any sign: the round began before the demo
    Text("#Target_Saved", 60);
    NewRound(65);
    Kill(2, 1, false, "m4a1", 70);
    // Finish closes the running round with an open end at its last message, 70.
    EXPECT_TRUE(Tracker.Finish());
    ASSERT_EQ(Match.Rounds.size(), 2u);
    EXPECT_TRUE(Match.Rounds[0].OpenStart);
    EXPECT_EQ(Match.Rounds[0].Start, 3);
    EXPECT_FALSE(Match.Rounds[0].OpenEnd);
    EXPECT_TRUE(Match.Rounds[1].Ended);
    EXPECT_TRUE(Match.Rounds[1].OpenEnd);
    EXPECT_EQ(Match.Rounds[1].End, 70);
    EXPECT_EQ(Match.Kills[1].Round, 2u);
    EXPECT_FALSE(Tracker.Finish()); // a second finish changes nothing
}

// Trace: round 1 ends at 10, round 2 starts at 15 and the map change leaves it open-ended; the
// kill at 30 opens round 3, so unlike a restart the count goes on.
TEST_F(MatchTrackerTest, AMapChangeLeavesTheRoundOpenAndTheCountGoesOn) {
    NewRound(1);
    Text("#CTs_Win", 10);
    NewRound(15);
    EXPECT_TRUE(Tracker.MapChange());
    Kill(1, 2, false, "usp", 30); // the new map's round, its start unseen
    ASSERT_EQ(Match.Rounds.size(), 3u);
    EXPECT_TRUE(Match.Rounds[1].OpenEnd);
    EXPECT_EQ(Match.Rounds[2].Number, 3);
    EXPECT_TRUE(Match.Rounds[2].OpenStart);
}

// Each segment and reconnection starts the frame times again (a "LOADING"
// segment at the server's 24 s, "Playback" from 0 s): the running round goes
// on, with its start on the new clock, and no round ends before it starts.
TEST_F(MatchTrackerTest, ANewClockKeepsTheRoundWithItsStartOnTheNewClock) {
    // Trace: 0.05 comes before 24.8, so the clock restarted and round 1 only moves its start; the
    // text at 23.3 is its last time, where the map change ends it; 28.9 opens round 2, and the
    // text at 5.0 starts another clock, moving round 2's start to 5.0 before Finish closes it.
    NewRound(24.8f);
    NewRound(0.05f); // the new clock's first sign: the same round
    Text("#Game_connected", 23.3f);
    EXPECT_TRUE(Tracker.MapChange());
    NewRound(28.9f);
    Text("#Game_join_ct", 5.0f); // a reconnection: a new clock again
    Tracker.Finish();
    ASSERT_EQ(Match.Rounds.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Match.Rounds[i].Number, static_cast<int>(i + 1));
        EXPECT_LE(Match.Rounds[i].Start, Match.Rounds[i].End);
        EXPECT_TRUE(Match.Rounds[i].OpenStart);
        EXPECT_TRUE(Match.Rounds[i].OpenEnd);
    }
    EXPECT_FLOAT_EQ(Match.Rounds[0].Start, 0.05f);
    EXPECT_FLOAT_EQ(Match.Rounds[0].End, 23.3f);
    EXPECT_FLOAT_EQ(Match.Rounds[1].Start, 5.0f);
}

// ScoreInfo and TeamInfo number players from one, so Index 1 is Ann and Index 2 is Bob; Ann gets
// one headshot kill and dies once to the world, Bob dies to Ann and to himself.
TEST_F(MatchTrackerTest, ScoreboardCountsKillsDeathsAndHeadshotsAndKeepsTheAnnouncedScores) {
    NewRound(1);
    Kill(1, 2, true, "ak47", 2);
    Kill(0, 1, false, "worldspawn", 3); // the world
    Kill(2, 2, false, "grenade", 4);    // a suicide
    auto& score = Make<cstrike::gmsgScoreInfo>("ScoreInfo");
    score.Index = 1;
    score.Frags = 5;
    score.Deaths = 7;
    Feed(score, 5);
    auto& team = Make<cstrike::gmsgTeamInfo>("TeamInfo");
    team.Index = 2;
    team.Team = "CT";
    Feed(team, 5);
    auto& teamScore = Make<cstrike::gmsgTeamScore>("TeamScore");
    teamScore.Team = "CT";
    teamScore.Score = 3;
    Feed(teamScore, 6);

    ASSERT_EQ(Match.Players.size(), 2u);
    const TMatchPlayer& ann = Match.Players[0];
    const TMatchPlayer& bob = Match.Players[1];
    EXPECT_EQ(ann.Name, "Ann");
    EXPECT_EQ(ann.SteamId, "765611");
    EXPECT_EQ(ann.UserId, 11u);
    EXPECT_EQ(ann.Kills, 1);
    EXPECT_EQ(ann.Headshots, 1);
    EXPECT_EQ(ann.Killed, 1);
    EXPECT_EQ(ann.Frags, 5);
    EXPECT_EQ(ann.Deaths, 7);
    EXPECT_EQ(bob.Kills, 0);
    EXPECT_EQ(bob.Killed, 2);
    EXPECT_EQ(bob.Team, "CT");
    // Frags stay empty until a ScoreInfo names the player; Bob never gets one.
    EXPECT_FALSE(bob.Frags.has_value());

    ASSERT_EQ(Match.Kills.size(), 3u);
    EXPECT_EQ(Match.Kills[1].Killer, 0);
    // The world's kill has no killer name.
    EXPECT_EQ(Match.Kills[1].KillerName, "");
    EXPECT_EQ(Match.Kills[1].VictimName, "Ann");
    EXPECT_EQ(Match.Kills[2].KillerName, "Bob");
    ASSERT_EQ(Match.Teams.size(), 1u);
    EXPECT_EQ(Match.Teams[0].Team, "CT");
    EXPECT_EQ(Match.Teams[0].Score, 3);
}

// Player 3 kills before slot 2 has any info; the row made then takes the name and user id once
// PlayerInfo comes.
TEST_F(MatchTrackerTest, APlayerNamedAfterTheFirstKillGetsTheName) {
    Kill(3, 1, false, "ak47", 1);
    Server.UpdateUserInfo(2, 13, "\\name\\Cid");
    EXPECT_TRUE(Tracker.PlayerInfo(2, Server));
    EXPECT_EQ(Match.Players[0].Name, "Cid");
    EXPECT_EQ(Match.Players[0].UserId, 13u);
}

TEST_F(MatchTrackerTest, ANewPlayerInTheSlotIsANewRowAndRenamesFollow) {
    Kill(1, 2, false, "ak47", 1);
    // Same user id 11 in slot 0: a rename of the same row.
    Server.UpdateUserInfo(0, 11, "\\name\\Annie\\*sid\\765611");
    EXPECT_TRUE(Tracker.PlayerInfo(0, Server));
    // Another user id in slot 0 is a different player, so the next kill by player 1 makes a third
    // row.
    Server.UpdateUserInfo(0, 99, "\\name\\Zed");
    Kill(1, 2, false, "ak47", 2);
    ASSERT_EQ(Match.Players.size(), 3u);
    EXPECT_EQ(Match.Players[0].Name, "Annie");
    EXPECT_EQ(Match.Kills[0].KillerName, "Ann"); // as known at the kill
    EXPECT_EQ(Match.Players[2].Name, "Zed");
    EXPECT_EQ(Match.Players[2].Kills, 1);
}

// A short recording may have players and no score or team at all; an
// apostrophe is part of a name, the SteamID after it kept.
TEST_F(MatchTrackerTest, EveryPlayerTheRecordingSawIsOnTheScoreboard) {
    // Slot 2 is player 3; the name keeps its apostrophe and the SteamID after it is still read.
    Server.UpdateUserInfo(2, 13, "\\name\\c04Hblu'\\*sid\\76561198332523760\\model\\sas");
    EXPECT_TRUE(Tracker.PlayerInfo(2, Server));
    Server.UpdateUserInfo(3, 14, "");
    EXPECT_FALSE(Tracker.PlayerInfo(3, Server)); // an empty slot is nobody
    ASSERT_EQ(Match.Players.size(), 1u);
    const TMatchPlayer& player = Match.Players[0];
    EXPECT_EQ(player.Index, 3);
    EXPECT_EQ(player.UserId, 13u);
    EXPECT_EQ(player.Name, "c04Hblu'");
    EXPECT_EQ(player.SteamId, "76561198332523760");
    EXPECT_EQ(player.Team, "");
    EXPECT_FALSE(player.Frags.has_value());

    // Killer 3 lands on the existing row; only Ann, the victim, adds a second one.
    Kill(3, 1, false, "ak47", 1); // the same row, no second one
    ASSERT_EQ(Match.Players.size(), 2u);
    EXPECT_EQ(Match.Players[0].Kills, 1);
}

TEST_F(MatchTrackerTest, OtherGamesHaveAScoreboardWithoutRounds) {
    // Another game: round signs and round-end texts are ignored, kills take round 0, and the
    // scoreboard is still kept.
    Tracker.SetGame("valve");
    NewRound(1);
    Text("#CTs_Win", 2);
    Kill(1, 2, false, "crowbar", 3);
    EXPECT_TRUE(Match.Rounds.empty());
    ASSERT_EQ(Match.Kills.size(), 1u);
    EXPECT_EQ(Match.Kills[0].Round, 0u);
    EXPECT_EQ(Match.Players[0].Kills, 1);
}

} // namespace
} // namespace orvalin
