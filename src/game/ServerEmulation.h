#pragma once
// A small model of the recorded server, kept per reading: which player sits in
// which of its 33 slots, each player's settings, and the game messages seen
// with the time of their frame.

#include "game/GameMessage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

class TPlayerSlot;
namespace cstrike {
class gmsgTeamInfo;
}

class TPlayer {
public:
    uint32_t UserId = 0;
    TPlayerSlot* Slot = nullptr;
    // One line per key, "key=value", in the order the keys were first seen.
    std::vector<std::string> Info;

    // Appends key=value for a new key (even with an empty value); otherwise
    // replaces the first line of the key in place, or deletes it when the
    // value is empty. Keys match without regard to letter case.
    void SetValue(std::string_view key, std::string_view value);
    // The value of the first line of the key, or empty text.
    std::string GetValue(std::string_view key) const;
};

class TPlayerSlot {
public:
    std::unique_ptr<TPlayer> Player; // the player last placed here
    int32_t Index = 0;               // set when a player is placed
};

// One recorded game message. The message belongs to its frame, not to this.
struct TGameDataState {
    float Time = 0;
    THLGameMessage* Message = nullptr;
};

class THLServerEmulation {
public:
    static constexpr int32_t kSlotCount = 33;

    std::array<TPlayerSlot, kSlotCount> Slots;
    std::vector<TGameDataState> GameData;

    // Places a new player in the slot (replacing one already there) and
    // returns it; nullptr for a slot number outside 0..32.
    TPlayer* AddPlayer(int32_t slot, uint32_t userId);
    bool UserIdExists(uint32_t userId) const;
    // The slot's player, or nullptr (empty slot or number outside 0..32).
    TPlayer* GetPlayer(int32_t slot) const;
    // The player's "name" value; for an empty slot or a number outside 0..32
    // the number itself in decimal.
    std::string GetPlayerName(int32_t number) const;
    void AddGameData(THLGameMessage* message, float time);
    // The latest TeamInfo recorded for the player number, or nullptr; kept as
    // they are recorded, so that a kill line of a long match finds it at once.
    const cstrike::gmsgTeamInfo* LatestTeamInfo(uint8_t number) const { return TeamInfos[number]; }

    // What an updateuserinfo message does to the model: finds the player
    // (known user id: the player in that slot; else a new player there) and
    // sets each pair of the userinfo text on it, last pair first.
    void UpdateUserInfo(int32_t slot, uint32_t userId, std::string_view userInfo);

private:
    std::array<const cstrike::gmsgTeamInfo*, 256> TeamInfos{};
};

} // namespace orvalin
