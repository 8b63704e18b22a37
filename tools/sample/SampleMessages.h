#pragma once
// Writes the network messages of the sample demos into a message block, in
// the layouts the reader decodes: engine messages by id, and user messages by
// the name a newusermsg announced (their ids are handed out in order).

#include "demobuilder/DemoBuilder.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace orvalin::sample {

using demobuilder::TBytes;

// The user messages a demo announces: name to id and announced size.
class TUserMessages {
public:
    // Ids of user messages start where the engine's own numbers end.
    static constexpr uint8_t kFirstId = 64;
    static constexpr uint8_t kVariableSize = 255;

    // Announces the message (once) and returns its id.
    uint8_t Add(const std::string& name, uint8_t size);
    uint8_t IdOf(const std::string& name) const;
    const std::map<std::string, std::pair<uint8_t, uint8_t>>& All() const { return Messages; }

private:
    std::map<std::string, std::pair<uint8_t, uint8_t>> Messages; // name -> (id, size)
    uint8_t NextId = kFirstId;
};

struct TServerInfo {
    uint32_t Protocol = 48;
    uint32_t SpawnCount = 1;
    uint32_t MapChecksum = 0;
    uint8_t MaxPlayers = 16;
    uint8_t PlayerIndex = 0;
    uint8_t GameMode = 1;
    std::string GameDir;
    std::string HostName;
    std::string MapFileName;
    std::string MapCycle;
};

// One message block: append messages, then take Bytes().
class TBlockWriter {
public:
    explicit TBlockWriter(const TUserMessages& userMessages) : User(userMessages) {}

    // Engine messages.
    TBlockWriter& Print(std::string_view text);
    TBlockWriter& StuffText(std::string_view text);
    TBlockWriter& Time(float seconds);
    TBlockWriter& ServerInfo(const TServerInfo& info);
    TBlockWriter& NewUserMsg(uint8_t id, uint8_t size, std::string_view name);
    TBlockWriter& UpdateUserInfo(uint8_t slot, uint32_t userId, std::string_view userInfo);
    TBlockWriter& SetPause(bool paused);
    TBlockWriter& Hltv(uint8_t mode);
    TBlockWriter& LightStyle(uint8_t style, std::string_view pattern);
    TBlockWriter& RoomType(int16_t roomType);
    TBlockWriter& WeaponAnim(uint8_t sequence, uint8_t body);

    // User messages, by the name announced for them. Player numbers are the
    // slot plus one, as the game sends them.
    TBlockWriter& TextLike(const std::string& name, uint8_t index, std::string_view text);
    TBlockWriter& SayText(uint8_t player, std::string_view text) { return TextLike("SayText", player, text); }
    TBlockWriter& TextMsg(uint8_t destination, std::string_view text) { return TextLike("TextMsg", destination, text); }
    TBlockWriter& HudText(std::string_view text) { return TextLike("HudText", 0, text); }
    TBlockWriter& StatusText(uint8_t index, std::string_view text) { return TextLike("StatusText", index, text); }
    TBlockWriter& StatusValue(uint8_t index, int16_t value);
    TBlockWriter& TeamInfo(uint8_t player, std::string_view team);
    TBlockWriter& ScoreInfo(uint8_t player, int16_t frags, int16_t deaths, uint16_t classId, uint16_t team);
    TBlockWriter& DeathMsg(uint8_t killer, uint8_t victim, bool headshot, std::string_view weapon);
    TBlockWriter& Health(uint8_t health);
    TBlockWriter& Battery(int16_t armor);
    TBlockWriter& Flashlight(bool on, uint8_t battery);
    TBlockWriter& AmmoPickup(uint8_t ammoId, uint8_t count);
    TBlockWriter& AmmoX(uint8_t ammoId, uint8_t count);
    TBlockWriter& Damage(uint8_t armor, uint8_t damage, uint32_t bits, int16_t x, int16_t y, int16_t z);
    TBlockWriter& RoundTime(uint16_t seconds);
    TBlockWriter& TeamScore(std::string_view team, int16_t score);
    // A user message that no decoder knows: its announced size of body bytes.
    TBlockWriter& Opaque(const std::string& name, const std::vector<uint8_t>& body);

    const std::vector<uint8_t>& Bytes() const { return Block.Data; }
    bool Empty() const { return Block.Data.empty(); }

private:
    TBlockWriter& User8(const std::string& name);
    const TUserMessages& User;
    TBytes Block;
};

} // namespace orvalin::sample
