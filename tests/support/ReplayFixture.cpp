/*
 * Builds a small Counter-Strike demo in memory. The LOADING segment has a single game-data frame
 * carrying the sign-on messages. The Playback segment has game-data frames whose demo info holds
 * the recording player's view and whose blocks carry entity updates, team messages and a death
 * message. View fills the per-frame demo info, and WritePlace encodes a place against the
 * four-field player delta description announced in the sign-on. TeamInfo and UserInfo frame their
 * byte messages. WritePlace writes fields by mask index, so the places must keep the order of that
 * description.
 */
#include "ReplayFixture.h"

#include "FullDeltaWriter.h"

#include <cmath>
#include <cstring>

namespace orvalin::testsupport {

namespace {

using demobuilder::TBits;
using demobuilder::TBytes;

// These ids are announced by name in the sign-on and then begin the TeamInfo and death messages of
// the playback, so both uses must change together.
constexpr uint8_t kTeamInfo = 80;
constexpr uint8_t kDeathMsg = 81;
// Passed as the kind of each field in the player delta description below: the three origin fields
// use kSignedFloat, and the yaw uses kAngle.
constexpr uint32_t kSignedFloat = 0x80000004;
constexpr uint32_t kAngle = 0x10;

// A place in whole units; the coordinates go out as 16-bit signed values in deltas and as floats
// in the demo info.
struct TPlace {
    int X, Y, Z;
    float Yaw;
};

// The demo info of a frame: the view's angles, the player's origin and entity.
std::vector<uint8_t> View(const TPlace& place, uint32_t entity) {
    TBytes info;
    // The info starts as 188 zero bytes. Only the yaw at offset 20, the origin at 104, 108 and 112
    // and the entity at 180 are set, each as 4 little-endian bytes.
    info.Fill(188);
    auto put = [&info](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            info.Data[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    auto putFloat = [&put](size_t at, float value) {
        uint32_t bits;
        static_assert(sizeof bits == sizeof value);
        // memcpy moves the float's bit pattern into an integer so that put can store it byte by
        // byte.
        std::memcpy(&bits, &value, sizeof bits);
        put(at, bits);
    };
    putFloat(20, place.Yaw);
    putFloat(104, static_cast<float>(place.X));
    putFloat(108, static_cast<float>(place.Y));
    putFloat(112, static_cast<float>(place.Z));
    put(180, entity);
    return info.Data;
}

void WritePlace(TBits& bits, const TPlace& place) {
    // Mask bits 0 to 3 select the four fields of the player description, so all four values follow
    // in that order.
    WriteDeltaMask(bits, {0, 1, 2, 3});
    WriteSignedBits(bits, place.X, 16);
    WriteSignedBits(bits, place.Y, 16);
    WriteSignedBits(bits, place.Z, 16);
    // The yaw becomes a 16-bit fraction of a full turn: 90 gives 16384, 180 gives 32768, and 360
    // gives 65536, which the mask turns into 0.
    bits.Bits(static_cast<uint32_t>(std::lround(place.Yaw / 360.0f * 65536.0f)) & 0xFFFF, 16);
}

TBytes TeamInfo(uint8_t player, const std::string& team) {
    // The length byte counts the player byte, the team and its terminator: "CT" gives 4,
    // "TERRORIST" gives 11.
    return TBytes().U8(kTeamInfo).U8(static_cast<uint8_t>(team.size() + 2)).U8(player).String(team);
}

TBytes UserInfo(uint8_t slot, uint32_t userId, const std::string& name) {
    // Each user info gives a slot, a user id and a name key, then 16 zero bytes.
    return TBytes().U8(13).U8(slot).U32(userId).String("\\name\\" + name).Fill(16);
}

} // namespace

demobuilder::TDemoBuilder ReplayDemo() {
    demobuilder::TDemoBuilder demo;
    demo.GameDir = "cstrike";
    demo.MapName = "de_test";
    const TBytes signOn =
        TBytes()
            .U8(11).U32(48).U32(1).U32(2).Fill(16).U8(4).U8(0).U8(0)
            .String("cstrike").String("Replay server").String("maps/de_test.bsp").String("").U8(0)
            .U8(39).U8(kTeamInfo).U8(255).Chars("TeamInfo", 16)
            .U8(39).U8(kDeathMsg).U8(255).Chars("DeathMsg", 16)
            .Append(UserInfo(0, 11, "Ann"))
            .Append(UserInfo(1, 12, "Bob"))
            .Append(UserInfo(2, 13, "Cid"))
            .Append(MinimalDescriptions())
            .Append(DeltaDescriptionMessage("entity_state_player_t", {{"origin[0]", kSignedFloat, 16},
                                                                      {"origin[1]", kSignedFloat, 16},
                                                                      {"origin[2]", kSignedFloat, 16},
                                                                      {"angles[1]", kAngle, 16}}));
    // As the first segment, LOADING gets entry type 0; the sign-on goes out as a type-0 game-data
    // frame at time 0.
    demo.AddSegment("LOADING").At(0.0f).GameData(signOn.Data, 0).LastInSegment();

    auto& playback = demo.AddSegment("Playback");
    // 1.00: a full update of the three players, and their teams.
    TBits full;
    for (const TPlace& place : {TPlace{100, 200, -50, 90}, TPlace{-300, 400, 10, 180}, TPlace{1000, -1000, 0, 0}}) {
        full.Bit(true).Bit(false).Bit(false); // the next entity, not custom, no offset
        WritePlace(full, place);
    }
    // Sixteen zero bits end the entity list after the three entries.
    full.Bits(0, 16);
    playback.At(1.0f).GameDataWithSkip(
        View({100, 200, -50, 90}, 1),
        TBytes().U8(40).U16(3).Append(full.Bytes())
            .Append(TeamInfo(1, "CT")).Append(TeamInfo(2, "TERRORIST")).Append(TeamInfo(3, "TERRORIST")).Data);
    // Changes of one entity, as a deltapacketentities.
    auto delta = [](uint16_t entity, bool remove, const TPlace& place) {
        TBits bits;
        // A removal writes only this header, so the place argument is ignored for it.
        bits.Bit(remove).Bit(true).Bits(entity, 11);
        if (!remove) {
            bits.Bit(false); // not custom
            WritePlace(bits, place);
        }
        bits.Bits(0, 16);
        return TBytes().U8(41).U16(1).U8(0).Append(bits.Bytes());
    };
    playback.At(1.02f).GameDataWithSkip(View({100, 200, -50, 90}, 1), delta(2, false, {-290, 400, 10, 180}).Data);
    TBytes at110 = delta(2, false, {-200, 400, 10, 180});
    // Both changes ride in one block at 1.10: Bob's move and Cid's removal.
    at110.Append(delta(3, true, {}));
    playback.At(1.10f).GameDataWithSkip(View({120, 200, -50, 90}, 1), at110.Data);
    const std::string weapon = "ak47";
    playback.At(2.0f).GameDataWithSkip(
        View({150, 200, -50, 90}, 1),
        TBytes().U8(kDeathMsg).U8(static_cast<uint8_t>(weapon.size() + 4)).U8(1).U8(2).U8(1).String(weapon).Data);
    playback.At(3.0f).GameDataWithSkip(View({150, 200, -50, 90}, 1), delta(2, false, {-180, 400, 10, 180}).Data);
    playback.At(4.0f).GameDataWithSkip(View({150, 200, -50, 90}, 1), delta(2, false, {800, 400, 10, 180}).Data);
    playback.At(4.1f).LastInSegment();
    // TrackTime matches the time of the closing frame.
    playback.TrackTime = 4.1f;
    return demo;
}

} // namespace orvalin::testsupport
