/*
 * Generates synthetic Counter-Strike demos for the reading benchmarks through the demo builder. A
 * TDemoWriter writes a LOADING segment: one block announcing server info, the user messages, light
 * styles and player settings, then 16 KiB console blocks until the connection budget is met. It
 * then appends Playback ticks that cycle through ten frame kinds until its running size estimate
 * nears the target. The estimate is summed from fixed per-frame costs and block lengths, not
 * measured from the builder. WriteDemoFolder builds and writes many such demos, each seeded by its
 * index.
 */
#include "BenchInputs.h"

#include "sample/SampleMessages.h"

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

namespace orvalin::bench {

using demobuilder::TBytes;
using demobuilder::TDemoBuilder;
using demobuilder::TSegment;
using sample::TBlockWriter;
using sample::TUserMessages;

namespace {

constexpr uint8_t kVariable = TUserMessages::kVariableSize;
// Ids the plain decoding does not claim: blocks end at them, as real blocks
// end at the entity updates.
constexpr uint8_t kDeltaPacketEntities = 41;
constexpr uint8_t kResourceList = 43;
constexpr float kTickSeconds = 0.01f;
constexpr int kPlayers = 10;

// Builds the table that every block writer of a TDemoWriter shares, so the ids the connection
// block announces are the ids the playback blocks use.
TUserMessages Announced() {
    TUserMessages user;
    for (const auto& [name, size] : std::vector<std::pair<std::string, uint8_t>>{
             {"ResetHUD", 1}, {"HudText", kVariable}, {"SayText", kVariable}, {"TextMsg", kVariable},
             {"ScoreInfo", 9}, {"TeamInfo", kVariable}, {"DeathMsg", kVariable}, {"Health", 1},
             {"StatusText", kVariable}, {"StatusValue", 3}, {"Flashlight", 2}, {"AmmoPickup", 2},
             {"AmmoX", 2}, {"Battery", 2}, {"Damage", 12}, {"RoundTime", 2}, {"Money", 5},
             {"CurWeapon", 3}, {"Radar", 7}})
        user.Add(name, size);
    return user;
}

std::string PlayerName(int player) { return "player" + std::to_string(player); }

class TDemoWriter {
public:
    // The seed fixes every random choice, filler bytes and block lengths alike, so equal seeds
    // give identical demos.
    explicit TDemoWriter(uint32_t seed) : Random(seed), User(Announced()) {}

    TDemoBuilder Build(uint64_t targetBytes, uint64_t connectionBytes) {
        TDemoBuilder demo;
        demo.NetProtocol = 48;
        demo.MapName = "de_dust2";
        demo.GameDir = "cstrike";
        // Running size estimate, starting from a fixed header cost; the loop below stops on it
        // rather than on the built size.
        uint64_t written = kHeaderBytes;
        TSegment& loading = demo.AddSegment("LOADING");
        written += WriteConnection(loading, connectionBytes);
        loading.LastInSegment();
        TSegment& playback = demo.AddSegment("Playback");
        written += kFrameHeader; // the type-5 frame of LOADING
        float time = 0;
        uint32_t tick = 0;
        // Directory, the two type-5 frames and slack stay within 1 KB.
        while (written + 1024 < targetBytes) {
            written += WriteTick(playback, time, tick);
            time += kTickSeconds;
            ++tick;
        }
        // The closing frame goes at the time after the last tick: after 1,000 ticks about 10
        // seconds, which also becomes the track time.
        playback.At(time).LastInSegment();
        playback.TrackTime = time;
        return demo;
    }

private:
    static constexpr uint64_t kHeaderBytes = 544;
    static constexpr uint64_t kFrameHeader = 9;
    static constexpr uint64_t kGameDataOverhead = kFrameHeader + 464 + 4;

    uint32_t Between(uint32_t low, uint32_t high) {
        return std::uniform_int_distribution<uint32_t>(low, high)(Random);
    }

    // Bytes after the id that ends a block, up to length.
    void EndBlock(TBlockWriter& block, std::vector<uint8_t>& bytes, uint8_t id, size_t length) {
        bytes = block.Bytes();
        bytes.push_back(id);
        while (bytes.size() < length)
            bytes.push_back(static_cast<uint8_t>(Random() & 0x3F));
    }

    // Returns estimated bytes. The first block is always written, even for a zero budget, and
    // filler blocks can overshoot connectionBytes by one 16 KiB block.
    uint64_t WriteConnection(TSegment& loading, uint64_t connectionBytes) {
        uint64_t written = 0;
        TBlockWriter first(User);
        sample::TServerInfo info;
        info.GameDir = "cstrike";
        info.HostName = "Orvalin benchmark server";
        info.MapFileName = "maps/de_dust2.bsp";
        info.MaxPlayers = 16;
        first.ServerInfo(info);
        for (const auto& [name, idSize] : User.All())
            first.NewUserMsg(idSize.first, idSize.second, name);
        for (uint8_t style = 0; style < 12; ++style)
            first.LightStyle(style, "mmnmmommommnonmmonqnmmo");
        for (int player = 0; player < kPlayers; ++player)
            first.UpdateUserInfo(static_cast<uint8_t>(player), 100 + player,
                                 "\\name\\" + PlayerName(player) + "\\model\\gign\\topcolor\\30\\bottomcolor\\6");
        loading.At(0, 0).GameData(first.Bytes(), 0);
        written += kGameDataOverhead + first.Bytes().size();

        // Then blocks of console texts and commands, each ending in a
        // resource list whose body the plain decoding leaves alone.
        for (uint32_t n = 0; written < connectionBytes; ++n) {
            TBlockWriter block(User);
            // Numbering by n * 24 + i keeps every alias and text line distinct across blocks, e.g.
            // block 2, entry 3 is number 51.
            for (int i = 0; i < 24; ++i) {
                if (i % 3 == 0)
                    block.StuffText("alias bench" + std::to_string(n * 24 + i) + " \"cl_cmdrate 101\"\n");
                else if (i % 3 == 1)
                    block.Print("Connection text line " + std::to_string(n * 24 + i) + " of the benchmark demo\n");
                else
                    block.LightStyle(static_cast<uint8_t>(i), "abcdefghijklmnopqrstuvwxyz");
            }
            std::vector<uint8_t> bytes;
            EndBlock(block, bytes, kResourceList, 16 * 1024);
            loading.GameData(bytes, 0);
            written += kGameDataOverhead + bytes.size();
        }
        return written;
    }

    // The time, then one message chosen by tick % 8 (none for 7), rarer chat, death and team
    // messages on multiples of 97, 151 and 211, and the end id padded to a random 100 to 1,400
    // bytes; tick 0 gets Health plus all three rare ones.
    std::vector<uint8_t> PlaybackBlock(float time, uint32_t tick) {
        TBlockWriter block(User);
        block.Time(time);
        const uint8_t player = static_cast<uint8_t>(1 + tick % kPlayers);
        switch (tick % 8) {
        case 0: block.Health(static_cast<uint8_t>(100 - tick % 100)); break;
        case 1: block.Battery(static_cast<int16_t>(tick % 100)); break;
        case 2: block.StatusValue(1, static_cast<int16_t>(player)); break;
        case 3:
            block.Damage(0, 10, 0, 100, 200, 50);
            block.Health(static_cast<uint8_t>(90 - tick % 80));
            break;
        // Raw payloads sized to the table: CurWeapon is announced with 3 bytes and Money with 5.
        case 4: block.Opaque("CurWeapon", {1, 16, 30}); break;
        case 5: block.Opaque("Money", {0x10, 0x27, 0, 0, 0}); break;
        case 6: block.ScoreInfo(player, static_cast<int16_t>(tick % 30), 3, 0, 1 + player % 2); break;
        default: break;
        }
        if (tick % 97 == 0)
            block.SayText(player, PlayerName(player) + " : nice shot");
        if (tick % 151 == 0)
            block.DeathMsg(player, static_cast<uint8_t>(1 + (tick + 3) % kPlayers), tick % 2 == 0, "ak47");
        if (tick % 211 == 0)
            block.TeamInfo(player, player % 2 == 0 ? "CT" : "TERRORIST");
        std::vector<uint8_t> bytes;
        EndBlock(block, bytes, kDeltaPacketEntities, Between(100, 1400));
        return bytes;
    }

    // One frame of the ten-frame cycle: seven game-data frames and one each of
    // types 4, 9 and 7 (a client command or a sound now and then instead).
    uint64_t WriteTick(TSegment& playback, float time, uint32_t tick) {
        // Sets the time and frame number of the frame added below; each case returns that frame's
        // estimated size.
        playback.At(time, tick);
        switch (tick % 10) {
        case 2:
            playback.Frame4({0x12, 0x34, 0x56});
            return kFrameHeader + 32;
        case 5:
            playback.Frame9({1, 1, 1, 1, 1, 1, 1, 0});
            return kFrameHeader + 4 + 8;
        case 8:
            // Both special ticks fall in the tick % 10 == 8 slot (8 and 18 modulo 500), so each
            // replaces a type-7 frame once per 500 ticks.
            if (tick % 500 == 8) {
                playback.ClientCommand("+attack");
                return kFrameHeader + 64;
            }
            if (tick % 500 == 18) {
                playback.PlaySound(1, "weapons/ak47-1.wav", 0.8f, 1.0f, 0, 100);
                return kFrameHeader + 24 + 18;
            }
            playback.Frame7(tick, 0);
            return kFrameHeader + 8;
        default: {
            std::vector<uint8_t> block = PlaybackBlock(time, tick);
            playback.GameData(block, 1);
            return kGameDataOverhead + block.size();
        }
        }
    }

    std::mt19937 Random;
    TUserMessages User;
};

} // namespace

TDemoBuilder RealisticDemo(uint64_t targetBytes, uint64_t connectionBytes, uint32_t seed) {
    return TDemoWriter(seed).Build(targetBytes, connectionBytes);
}

// A directory that cannot be made surfaces only as a failed write, which returns -1 and leaves
// earlier files in place.
int64_t WriteDemoFolder(const std::string& folder, const TFolderPlan& plan) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    int64_t total = 0;
    const double low = std::log(static_cast<double>(plan.MinBytes));
    const double high = std::log(static_cast<double>(plan.MaxBytes));
    for (uint32_t i = 0; i < plan.Count; ++i) {
        // Spread over the sizes, but not in name order.
        const uint32_t slot = (i * 7919u) % plan.Count;
        const double share = plan.Count > 1 ? static_cast<double>(slot) / (plan.Count - 1) : 0.0;
        // Interpolating logarithms spaces sizes geometrically: with the defaults, share 0.5 gives
        // about 732,700 bytes, not the arithmetic midpoint of about 2.67 MB.
        const auto size = static_cast<uint64_t>(std::exp(low + share * (high - low)));
        char name[32];
        std::snprintf(name, sizeof name, "demo%04u.dem", i);
        // The connection part is an eighth of the size, at most 256 KiB; the total counts built
        // bytes, not planned sizes.
        const std::vector<uint8_t> bytes = RealisticDemo(size, std::min<uint64_t>(size / 8, 256 * 1024), i).Build();
        if (!demobuilder::WriteBytes((std::filesystem::path(folder) / name).string(), bytes))
            return -1;
        total += static_cast<int64_t>(bytes.size());
    }
    return total;
}

} // namespace orvalin::bench
