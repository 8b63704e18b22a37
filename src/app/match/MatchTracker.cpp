/*
 * Builds a TMatch from a demo's game messages as they are read. GameMessage dispatches on the
 * first letter of the message name and then on the message's type, feeding kills, scores, teams,
 * team scores, round-start signs and round-end codes into Match, and each handler returns whether
 * Match changed. Rounds are cut only after SetGame named "cstrike": start signs open a round, end
 * codes close it, and MapChange and Finish close a running round as open. CountAgain and
 * StartUnseen carry a restart or a map change over to the next StartRound.
 */
#include "app/match/MatchTracker.h"

#include "game/CstrikeMessages.h"
#include "game/CstrikeRoundMessages.h"

#include <algorithm>

namespace orvalin {

namespace {

// Player numbers 1 to 32 get rows; 0 is the world and never does.
constexpr uint8_t kMaxPlayerNumber = 32;
// The game tells one round end in a text and a radio sound or two, within a
// moment; a second code that late is the same end.
constexpr float kSameEndSeconds = 2.0f;

// dynamic_cast gives nullptr for a message of another type, so each case tries its types in turn.
template <class T> const T* As(const THLGameMessage& message) {
    return dynamic_cast<const T*>(&message);
}

} // namespace

void TMatchTracker::Reset() {
    Match = TMatch{};
    // LastTime matters because CloseOpen uses it as the end of a round closed as open.
    LastTime = 0;
    Clock.Reset();
    CountAgain = false;
    StartUnseen = false;
}

void TMatchTracker::SetGame(std::string_view gameDir) {
    // Reset clears HasRounds, so this belongs after it; with any other game NewRoundSign and
    // RoundEnd change nothing and Kill opens no round.
    Match.HasRounds = gameDir == "cstrike";
}

bool TMatchTracker::GameMessage(const THLGameMessage& message, float time,
                                const THLServerEmulation& server) {
    // On a new clock a running round goes on, but its start is not on it.
    if (Clock.StartsAgain(time) && Running()) {
        Match.Rounds.back().Start = time;
        Match.Rounds.back().OpenStart = true;
    }
    // LastTime follows every message, even those ignored below.
    LastTime = time;
    const std::string_view name = message.MsgName;
    if (name.empty())
        return false;
    // A name beginning with any other letter returns false without a cast.
    switch (name[0]) {
    case 'D':
        if (auto* death = As<cstrike::gmsgDeathMsg>(message))
            // The byte after the victim is 1 for a headshot.
            return Kill(death->Killer, death->Victim, death->Tail != 0, death->Weapon, time,
                        server);
        break;
    case 'S':
        if (auto* score = As<cstrike::gmsgScoreInfo>(message)) {
            TMatchPlayer* row = PlayerRow(score->Index, server);
            if (!row)
                return false;
            row->Frags = score->Frags;
            row->Deaths = score->Deaths;
            return true;
        }
        if (auto* audio = As<cstrike::gmsgSendAudio>(message))
            return RoundEnd(audio->Code, time);
        break;
    case 'T':
        if (auto* team = As<cstrike::gmsgTeamInfo>(message)) {
            TMatchPlayer* row = PlayerRow(team->Index, server);
            // A TeamInfo repeating the known team reports no change.
            if (!row || row->Team == team->Team)
                return false;
            row->Team = team->Team;
            return true;
        }
        if (auto* score = As<cstrike::gmsgTeamScore>(message)) {
            auto found = std::find_if(Match.Teams.begin(), Match.Teams.end(),
                                      [&](const TTeamScore& t) { return t.Team == score->Team; });
            // Teams are appended in the order first announced; a repeated, unchanged score returns
            // false.
            if (found == Match.Teams.end()) {
                Match.Teams.push_back(TTeamScore{score->Team, score->Score});
                return true;
            }
            if (found->Score == score->Score)
                return false;
            found->Score = score->Score;
            return true;
        }
        if (auto* text = As<cstrike::gmsgHudText>(message))
            return RoundEnd(text->Text, time);
        break;
    case 'R':
        // Either message counts as a round-start sign; NewRoundSign ignores signs while Running(),
        // so several signs in a row open one round.
        if (name == "ResetHUD" || name == "RoundTime")
            return NewRoundSign(time);
        break;
    case 'H':
        // Only an HLTV message with player 0 is a round-start sign; any other falls through to
        // false.
        if (auto* spectators = As<cstrike::gmsgHLTV>(message);
            spectators && spectators->Player == 0)
            return NewRoundSign(time);
        break;
    default:
        break;
    }
    return false;
}

TMatchPlayer* TMatchTracker::PlayerRow(uint8_t index, const THLServerEmulation& server) {
    if (index == 0 || index > kMaxPlayerNumber)
        return nullptr;
    const TPlayer* player = server.GetPlayer(index - 1);
    const uint32_t userId = player ? player->UserId : 0;
    // The latest row of the slot, unless another player has taken it over.
    auto found =
        std::find_if(Match.Players.rbegin(), Match.Players.rend(), [&](const TMatchPlayer& row) {
            // Searching from the back finds the slot's newest row. Example: slot 5's row has user
            // id 12; when user 14 sits there now, the row is passed over and a new one is made. A
            // row with user id 0, or an empty slot in the server, matches any occupant.
            return row.Index == index && (row.UserId == userId || row.UserId == 0 || userId == 0);
        });
    TMatchPlayer* row = nullptr;
    if (found != Match.Players.rend()) {
        row = &*found;
    } else {
        row = &Match.Players.emplace_back();
        row->Index = index;
    }
    // Without a player in the server the row keeps its last name and user id, and a new row stays
    // nameless, shown as "#<number>".
    if (player) {
        row->UserId = userId;
        row->Name = player->GetValue("name");
        row->SteamId = player->GetValue("*sid");
    }
    return row;
}

// slot counts from 0 while rows store slot + 1; every matching row of the slot is updated, not
// only the newest.
bool TMatchTracker::PlayerInfo(int32_t slot, const THLServerEmulation& server) {
    const TPlayer* player = server.GetPlayer(slot);
    if (!player)
        return false;
    bool changed = false;
    bool found = false;
    std::string name = player->GetValue("name");
    std::string steamId = player->GetValue("*sid");
    for (TMatchPlayer& row : Match.Players) {
        // A row made before the demo said who sat in the slot is that player's.
        if (row.Index != slot + 1 || (row.UserId != player->UserId && row.UserId != 0))
            continue;
        found = true;
        row.UserId = player->UserId;
        if (name != row.Name || steamId != row.SteamId) {
            row.Name = name;
            row.SteamId = steamId;
            changed = true;
        }
    }
    // Every player the recording saw is on the scoreboard, before (or
    // without) any score or team of theirs.
    if (!found && slot >= 0 && slot < kMaxPlayerNumber && !name.empty()) {
        // A nameless player gets no row here, though PlayerRow may still make one later.
        TMatchPlayer& row = Match.Players.emplace_back();
        row.Index = static_cast<uint8_t>(slot + 1);
        row.UserId = player->UserId;
        row.Name = std::move(name);
        row.SteamId = std::move(steamId);
        changed = true;
    }
    return changed;
}

TMatchRound& TMatchTracker::StartRound(float time, bool openStart) {
    // Example: after a restart has set CountAgain, the next round is number 1 even after ten
    // rounds; otherwise numbering goes on from the last round.
    const int number = Match.Rounds.empty() || CountAgain ? 1 : Match.Rounds.back().Number + 1;
    CountAgain = false;
    StartUnseen = false;
    TMatchRound& round = Match.Rounds.emplace_back();
    round.Number = number;
    round.Start = time;
    round.OpenStart = openStart;
    // The round's kills are the ones appended from here on, and Kill raises KillCount for each.
    round.FirstKill = Match.Kills.size();
    return round;
}

bool TMatchTracker::NewRoundSign(float time) {
    if (!Match.HasRounds || Running())
        return false;
    // A demo's first round is always marked open-started, since its start may precede the
    // recording, and so is the first round after a map change.
    StartRound(time, Match.Rounds.empty() || StartUnseen);
    return true;
}

bool TMatchTracker::RoundEnd(std::string_view code, float time) {
    if (!Match.HasRounds)
        return false;
    const TRoundEndCode* end = FindRoundEndCode(code);
    if (!end)
        return false;
    TMatchRound* last = Match.Rounds.empty() ? nullptr : &Match.Rounds.back();
    // Example: the last round ended at 100.0; a code at 101.5 is the same end, one at 102.5 a new
    // one.
    const bool justEnded =
        last && last->Ended && !last->OpenEnd && time - last->End <= kSameEndSeconds;
    if (end->How == TRoundEnd::Restart) {
        // CountAgain is set for every restart code, even one that changes nothing and returns
        // false.
        CountAgain = true;
        StartUnseen = false;
        if (Running()) {
            last->Ended = true;
            last->End = time;
            last->How = TRoundEnd::Restart;
            return true;
        }
        // A draw the game declares to restart is the restart.
        if (justEnded && (last->How == TRoundEnd::Unknown || last->How == TRoundEnd::Draw)) {
            last->Winner = TTeamSide::None;
            last->How = TRoundEnd::Restart;
            return true;
        }
        return false;
    }
    if (justEnded) {
        // The radio told the winner; the text that follows tells how.
        if (last->How != TRoundEnd::Unknown || end->How == TRoundEnd::Unknown)
            return false;
        last->How = end->How;
        last->Winner = end->Winner;
        return true;
    }
    // No round running: it began before the demo did, or its start went unseen.
    TMatchRound& round = Running() ? Match.Rounds.back() : StartRound(time, true);
    round.Ended = true;
    round.End = time;
    round.Winner = end->Winner;
    round.How = end->How;
    return true;
}

bool TMatchTracker::Kill(uint8_t killer, uint8_t victim, bool headshot, const std::string& weapon,
                         float time, const THLServerEmulation& server) {
    // A kill opens an open-started round when there is none yet or after a map change before the
    // next start sign; otherwise a kill between an end and the next start is counted in the round
    // just ended.
    if (Match.HasRounds && (Match.Rounds.empty() || (StartUnseen && !Running())))
        StartRound(time, true);
    TMatchKill& kill = Match.Kills.emplace_back();
    kill.Time = time;
    kill.Killer = killer;
    kill.Victim = victim;
    kill.Weapon = weapon;
    kill.Headshot = headshot;
    if (!Match.Rounds.empty()) {
        kill.Round = Match.Rounds.size();
        ++Match.Rounds.back().KillCount;
    }
    // A killer of 0 (the world) gets no row, so KillerName stays empty; a suicide counts in Killed
    // but not in Kills or Headshots.
    if (TMatchPlayer* row = PlayerRow(killer, server)) {
        kill.KillerName = row->Name;
        if (killer != victim) {
            ++row->Kills;
            row->Headshots += headshot ? 1 : 0;
        }
    }
    if (TMatchPlayer* row = PlayerRow(victim, server)) {
        kill.VictimName = row->Name;
        ++row->Killed;
    }
    // Every kill is appended, so this always reports a change.
    return true;
}

void TMatchTracker::CloseOpen() {
    if (!Running())
        return;
    TMatchRound& round = Match.Rounds.back();
    round.Ended = true;
    round.OpenEnd = true;
    // A round closed here keeps no winner and no result.
    round.End = LastTime;
}

bool TMatchTracker::MapChange() {
    const bool changed = Running();
    CloseOpen();
    // StartUnseen makes the next start sign or kill open a round marked open-started.
    StartUnseen = true;
    return changed;
}

// After the last message: a round still running is closed as open, and the return tells whether
// one was.
bool TMatchTracker::Finish() {
    const bool changed = Running();
    CloseOpen();
    return changed;
}

} // namespace orvalin
