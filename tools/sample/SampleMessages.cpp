/*
 * Encodes engine and user messages into byte blocks. TUserMessages gives each user message name an
 * id and a body size once. TBlockWriter appends each message as its id followed by its fields,
 * looking up user message ids by name through IdOf, which throws for a name never added. Every
 * writer method returns the writer so calls chain, and bytes build up in Block in call order.
 */
#include "sample/SampleMessages.h"

#include <stdexcept>

namespace orvalin::sample {

namespace {

// Engine message ids.
enum : uint8_t {
    kTime = 7,
    kPrint = 8,
    kStuffText = 9,
    kServerInfo = 11,
    kLightStyle = 12,
    kUpdateUserInfo = 13,
    kSetPause = 24,
    kWeaponAnim = 35,
    kRoomType = 37,
    kNewUserMsg = 39,
    kHltv = 50,
};

// A stand-in for the hashes the game writes: bytes that differ from field to field.
void FakeHash(TBytes& bytes, uint32_t seed) {
    // Byte i is (seed * 131 + i * 29 + 7) & 0xFF; seed 12 starts with 1579 & 0xFF = 43, and each
    // next byte adds 29, wrapping at 256.
    for (uint32_t i = 0; i < 16; ++i)
        bytes.U8(static_cast<uint8_t>((seed * 131 + i * 29 + 7) & 0xFF));
}

} // namespace

// A repeated name returns its first id and keeps its first size; new names take ids from NextId in
// the order they are added.
uint8_t TUserMessages::Add(const std::string& name, uint8_t size) {
    auto found = Messages.find(name);
    if (found != Messages.end())
        return found->second.first;
    const uint8_t id = NextId++;
    Messages[name] = {id, size};
    return id;
}

// Throws rather than writing an unregistered id, so a message missing from the announced table is
// caught when the block is written.
uint8_t TUserMessages::IdOf(const std::string& name) const {
    auto found = Messages.find(name);
    if (found == Messages.end())
        throw std::logic_error("user message not announced: " + name);
    return found->second.first;
}

TBlockWriter& TBlockWriter::Print(std::string_view text) {
    Block.U8(kPrint).String(text);
    return *this;
}

TBlockWriter& TBlockWriter::StuffText(std::string_view text) {
    Block.U8(kStuffText).String(text);
    return *this;
}

TBlockWriter& TBlockWriter::Time(float seconds) {
    Block.U8(kTime).F32(seconds);
    return *this;
}

// The host name is written only for protocol 45 and up, so protocol 46 includes it; the message
// ends with a single zero byte.
TBlockWriter& TBlockWriter::ServerInfo(const TServerInfo& info) {
    Block.U8(kServerInfo).U32(info.Protocol).U32(info.SpawnCount).U32(info.MapChecksum);
    FakeHash(Block, info.MapChecksum);
    Block.U8(info.MaxPlayers).U8(info.PlayerIndex).U8(info.GameMode).String(info.GameDir);
    if (info.Protocol >= 45)
        Block.String(info.HostName);
    Block.String(info.MapFileName).String(info.MapCycle).U8(0);
    return *this;
}

TBlockWriter& TBlockWriter::NewUserMsg(uint8_t id, uint8_t size, std::string_view name) {
    // The name field is 16 bytes: the name, its zero byte and zero padding.
    Block.U8(kNewUserMsg).U8(id).U8(size).Chars(name, 16);
    return *this;
}

// The hash bytes after the info string are seeded with the user id, so each player gets different
// ones.
TBlockWriter& TBlockWriter::UpdateUserInfo(uint8_t slot, uint32_t userId, std::string_view userInfo) {
    Block.U8(kUpdateUserInfo).U8(slot).U32(userId).String(userInfo);
    FakeHash(Block, userId);
    return *this;
}

TBlockWriter& TBlockWriter::SetPause(bool paused) {
    Block.U8(kSetPause).U8(paused ? 1 : 0);
    return *this;
}

TBlockWriter& TBlockWriter::Hltv(uint8_t mode) {
    Block.U8(kHltv).U8(mode);
    return *this;
}

TBlockWriter& TBlockWriter::LightStyle(uint8_t style, std::string_view pattern) {
    Block.U8(kLightStyle).U8(style).String(pattern);
    return *this;
}

TBlockWriter& TBlockWriter::RoomType(int16_t roomType) {
    Block.U8(kRoomType).I16(roomType);
    return *this;
}

TBlockWriter& TBlockWriter::WeaponAnim(uint8_t sequence, uint8_t body) {
    Block.U8(kWeaponAnim).U8(sequence).U8(body);
    return *this;
}

// Writes only the user message id; each caller appends the body in the layout its announced size
// implies.
TBlockWriter& TBlockWriter::User8(const std::string& name) {
    Block.U8(User.IdOf(name));
    return *this;
}

// For a 13-character text such as Round started, the length byte is 15; the count must fit in one
// byte, so texts of up to 253 characters fit.
TBlockWriter& TBlockWriter::TextLike(const std::string& name, uint8_t index, std::string_view text) {
    // Length byte (index, text and its zero), index, text.
    User8(name);
    Block.U8(static_cast<uint8_t>(text.size() + 2)).U8(index).String(text);
    return *this;
}

TBlockWriter& TBlockWriter::StatusValue(uint8_t index, int16_t value) {
    // Announced with size 3: the body alone, no length byte.
    User8("StatusValue");
    Block.U8(index).I16(value);
    return *this;
}

// For TERRORIST the length byte is 1 + 9 + 1 = 11, and an empty team gives 2.
TBlockWriter& TBlockWriter::TeamInfo(uint8_t player, std::string_view team) {
    // Announced with size 255: its length byte (player, team and its zero), player, team.
    User8("TeamInfo");
    Block.U8(static_cast<uint8_t>(1 + team.size() + 1)).U8(player).String(team);
    return *this;
}

// A fixed body of 1 + 2 + 2 + 2 + 2 = 9 bytes, the size ScoreInfo is announced with, so it carries
// no length byte.
TBlockWriter& TBlockWriter::ScoreInfo(uint8_t player, int16_t frags, int16_t deaths, uint16_t classId,
                                      uint16_t team) {
    User8("ScoreInfo");
    Block.U8(player).I16(frags).I16(deaths).U16(classId).U16(team);
    return *this;
}

// For weapon ak47 the length byte is 3 + 4 + 1 = 8.
TBlockWriter& TBlockWriter::DeathMsg(uint8_t killer, uint8_t victim, bool headshot, std::string_view weapon) {
    // The game's variable-size body: its length byte, killer, victim, headshot, weapon.
    User8("DeathMsg");
    Block.U8(static_cast<uint8_t>(3 + weapon.size() + 1)).U8(killer).U8(victim).U8(headshot ? 1 : 0).String(weapon);
    return *this;
}

TBlockWriter& TBlockWriter::Health(uint8_t health) {
    User8("Health");
    Block.U8(health);
    return *this;
}

TBlockWriter& TBlockWriter::Battery(int16_t armor) {
    User8("Battery");
    Block.I16(armor);
    return *this;
}

TBlockWriter& TBlockWriter::Flashlight(bool on, uint8_t battery) {
    User8("Flashlight");
    Block.U8(on ? 1 : 0).U8(battery);
    return *this;
}

TBlockWriter& TBlockWriter::AmmoPickup(uint8_t ammoId, uint8_t count) {
    User8("AmmoPickup");
    Block.U8(ammoId).U8(count);
    return *this;
}

TBlockWriter& TBlockWriter::AmmoX(uint8_t ammoId, uint8_t count) {
    User8("AmmoX");
    Block.U8(ammoId).U8(count);
    return *this;
}

// 1 + 1 + 4 + 2 + 2 + 2 = 12 bytes, matching the announced size 12.
TBlockWriter& TBlockWriter::Damage(uint8_t armor, uint8_t damage, uint32_t bits, int16_t x, int16_t y,
                                   int16_t z) {
    User8("Damage");
    Block.U8(armor).U8(damage).U32(bits).I16(x).I16(y).I16(z);
    return *this;
}

TBlockWriter& TBlockWriter::RoundTime(uint16_t seconds) {
    User8("RoundTime");
    Block.U16(seconds);
    return *this;
}

// For CT the length byte is 2 + 3 = 5.
TBlockWriter& TBlockWriter::TeamScore(std::string_view team, int16_t score) {
    // Length byte (team, its zero, the score), team, score.
    User8("TeamScore");
    Block.U8(static_cast<uint8_t>(team.size() + 3)).String(team).I16(score);
    return *this;
}

// Appends the body unchanged, so the caller must pass exactly as many bytes as the name's
// announced size, as the five Money bytes do.
TBlockWriter& TBlockWriter::Opaque(const std::string& name, const std::vector<uint8_t>& body) {
    User8(name);
    Block.Append(body);
    return *this;
}

} // namespace orvalin::sample
