/*
 * Keeps the server model's players and recorded game messages. UpdateUserInfo is the entry point
 * for a userinfo update: it finds or creates the player through UserIdExists, GetPlayer and
 * AddPlayer, parses the text with SplitUserInfo and UserInfoPairs, and stores each pair through
 * SetValue. AddGameData appends every message with its frame time and remembers the latest
 * Counter-Strike TeamInfo per index for LatestTeamInfo.
 */
#include "game/ServerEmulation.h"

#include "game/CstrikeMessages.h"
#include "game/UserInfo.h"
#include "platform/text/AsciiText.h"

namespace orvalin {

namespace {
// The key of an Info line: the text before its first "=".
std::string_view LineKey(std::string_view line) { return line.substr(0, line.find('=')); }

// Slot numbers run from 0 to 32; negative numbers are rejected here, before callers cast to
// size_t.
bool ValidSlot(int32_t slot) { return slot >= 0 && slot < THLServerEmulation::kSlotCount; }
} // namespace

void TPlayer::SetValue(std::string_view key, std::string_view value) {
    for (auto line = Info.begin(); line != Info.end(); ++line) {
        // Only the first matching line is changed, and returning right after the erase keeps the
        // loop from touching the erased iterator.
        if (!AsciiEqualsIgnoreCase(LineKey(*line), key))
            continue;
        if (value.empty())
            Info.erase(line);
        else
            *line = std::string(key) + "=" + std::string(value);
        return;
    }
    Info.push_back(std::string(key) + "=" + std::string(value));
}

std::string TPlayer::GetValue(std::string_view key) const {
    for (const auto& line : Info) {
        const size_t equals = line.find('=');
        if (AsciiEqualsIgnoreCase(LineKey(line), key))
            return equals == std::string::npos ? std::string() : line.substr(equals + 1);
    }
    return {};
}

TPlayer* THLServerEmulation::AddPlayer(int32_t slot, uint32_t userId) {
    if (!ValidSlot(slot))
        return nullptr;
    TPlayerSlot& target = Slots[static_cast<size_t>(slot)];
    // Any player already in the slot is destroyed. Slot points back into the fixed-size Slots
    // array, so that address stays valid for the model's lifetime.
    target.Player = std::make_unique<TPlayer>();
    target.Player->UserId = userId;
    target.Player->Slot = &target;
    target.Index = slot;
    return target.Player.get();
}

bool THLServerEmulation::UserIdExists(uint32_t userId) const {
    for (const auto& slot : Slots)
        if (slot.Player && slot.Player->UserId == userId)
            return true;
    return false;
}

TPlayer* THLServerEmulation::GetPlayer(int32_t slot) const {
    return ValidSlot(slot) ? Slots[static_cast<size_t>(slot)].Player.get() : nullptr;
}

std::string THLServerEmulation::GetPlayerName(int32_t number) const {
    if (const TPlayer* player = GetPlayer(number))
        return player->GetValue("name");
    // Example: an empty slot 5 gives the text "5".
    return std::to_string(number);
}

void THLServerEmulation::AddGameData(THLGameMessage* message, float time) {
    GameData.push_back(TGameDataState{time, message});
    // The name test spares the dynamic_cast for most messages; the cast still rejects a TeamInfo
    // that another class decoded, such as the generic one.
    if (message && message->MsgName == "TeamInfo")
        if (auto* team = dynamic_cast<const cstrike::gmsgTeamInfo*>(message))
            TeamInfos[team->Index] = team;
}

void THLServerEmulation::UpdateUserInfo(int32_t slot, uint32_t userId,
                                        std::string_view userInfo) {
    // A known user id is looked up in the slot it arrives in now.
    TPlayer* player = UserIdExists(userId) ? GetPlayer(slot) : AddPlayer(slot, userId);
    if (!player)
        return;
    for (const auto& [key, value] : UserInfoPairs(SplitUserInfo(userInfo)))
        player->SetValue(key, value);
}

} // namespace orvalin
