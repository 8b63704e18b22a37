// Writes the seed demos of the fuzz targets: small demos that reach every
// frame type, every decoded engine and user message kind, each protocol's
// skip, the delta descriptions of full decoding, and a few broken ones.
//
//   make_fuzz_seeds <folder>      (fuzz/seeds in the repository)
//       Demos go to <folder>/demos, inputs of the text target to <folder>/text.
//   make_fuzz_seeds --shrink <recordings folder> <folder> [bytes]
//       Small copies of real recordings (scripts/fuzz makes them in its
//       git-ignored work folder): the header, the first bytes of each segment
//       (48 KB in all unless given) and a directory that points at them.

#include "FullDeltaWriter.h"
#include "demobuilder/DemoBuilder.h"
#include "sample/SampleMessages.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace orvalin;
using namespace orvalin::demobuilder;
using namespace orvalin::sample;

namespace {

// Shorthand for the marker of a message announced without a fixed size, so each table entry below
// fits on one line.
constexpr uint8_t V = TUserMessages::kVariableSize;

// Builds a seed's user message table: eight messages for every game dir, and eight more only for
// cstrike, whose play blocks write all of them but Money.
TUserMessages Announced(bool cstrike) {
    TUserMessages user;
    const std::vector<std::pair<std::string, uint8_t>> common = {
        {"HudText", V}, {"SayText", V}, {"DeathMsg", V}, {"ScoreInfo", 9}, {"Health", 1}, {"Battery", 2},
        {"Damage", 12}, {"Flashlight", 2}};
    for (const auto& [name, size] : common)
        user.Add(name, size);
    if (cstrike)
        for (const auto& [name, size] : std::vector<std::pair<std::string, uint8_t>>{
                 {"TextMsg", V}, {"TeamInfo", V}, {"StatusText", V}, {"StatusValue", 3}, {"AmmoPickup", 2},
                 {"AmmoX", 2}, {"RoundTime", 2}, {"Money", 5}})
            user.Add(name, size);
    return user;
}

// The loading block writes server info first, then one announcement per table entry with its id
// and size, so the play blocks' messages can be decoded. Three userinfo updates follow: a
// well-formed line, one with an escaped quote and a star key, and one at slot 40 whose text does
// not start with a backslash.
std::vector<uint8_t> LoadingBlock(const TUserMessages& user, const std::string& gameDir, uint32_t protocol) {
    TBlockWriter block(user);
    TServerInfo info;
    info.Protocol = protocol;
    info.GameDir = gameDir;
    info.HostName = "Seed server";
    info.MapFileName = "maps/seed.bsp";
    info.MapCycle = "seed\nother";
    info.PlayerIndex = 1;
    block.ServerInfo(info);
    for (const auto& [name, idAndSize] : user.All())
        block.NewUserMsg(idAndSize.first, idAndSize.second, name);
    block.LightStyle(0, "m").StuffText("fullserverinfo \"\\hostname\\Seed\"").Print("Welcome\n");
    block.UpdateUserInfo(0, 11, "\\name\\Ann\\model\\gign\\team\\CT");
    block.UpdateUserInfo(1, 12, "\\name\\Bob\\\"quoted \\ name\"\\*hltv\\1");
    block.UpdateUserInfo(40, 13, "odd\\name\\Cy");
    return block.Bytes();
}

// The round number varies each block: time 0, 1, 2, health 100, 99, 98, the death message's flag
// on rounds 0 and 2, pause only on round 1 and the Hltv value 2 only on round 2.
std::vector<uint8_t> PlayBlock(const TUserMessages& user, bool cstrike, int round) {
    TBlockWriter block(user);
    block.Time(static_cast<float>(round));
    block.SayText(1, "\x02Ann :  hello");
    block.DeathMsg(1, 2, round % 2 == 0, "ak47");
    block.ScoreInfo(2, static_cast<int16_t>(round), 1, 0, 2);
    block.HudText("round text");
    block.Health(static_cast<uint8_t>(100 - round)).Battery(50).Flashlight(true, 80);
    block.Damage(1, 2, 3, -4, 5, 6);
    // Only cstrike tables hold these messages, since Announced adds them only then.
    if (cstrike) {
        block.TextMsg(4, "#Game_will_restart_in").TeamInfo(1, "TERRORIST").StatusText(0, "1 %p2");
        block.StatusValue(1, 2).AmmoPickup(1, 30).AmmoX(2, 90).RoundTime(115);
    }
    block.SetPause(round == 1).Hltv(round == 2 ? 2 : 0).RoomType(3).WeaponAnim(1, 0);
    return block.Bytes();
}

// A demo with every frame type around the given blocks.
TDemoBuilder Recording(const std::string& gameDir, uint32_t protocol) {
    const bool cstrike = gameDir == "cstrike";
    const TUserMessages user = Announced(cstrike);
    TDemoBuilder demo;
    demo.NetProtocol = protocol;
    demo.GameDir = gameDir;
    demo.MapName = "seed";
    TSegment& loading = demo.AddSegment("LOADING");
    // The loading segment holds one block and closes at once; playback starts at 0.1 and frame 1.
    loading.At(0, 0).GameData(LoadingBlock(user, gameDir, protocol), 0).LastInSegment();
    TSegment& playback = demo.AddSegment("Playback");
    playback.TrackTime = 3.5f;
    playback.At(0.1f, 1);
    for (int round = 0; round < 3; ++round)
        playback.GameData(PlayBlock(user, cstrike, round));
    // Frames of the other kinds follow the three game data blocks, and an empty game data block
    // comes last, so a zero-length block is read too.
    playback.Frame2().ClientCommand("+attack").Frame4({1, 2, 3}).Frame6(1, 2, 3.0f, {4, 5});
    playback.Frame7(7, 8).PlaySound(1, "weapons/ak47-1.wav", 0.8f, 1.0f, 0, 100);
    playback.Frame9({9, 9, 9}).GameData({}).LastInSegment();
    return demo;
}

// A valve demo whose loading block starts with MinimalDescriptions, followed by the time message.
// Its playback block is the single byte 1, which the control target's other demo writes as a nop.
TDemoBuilder FullDecoding() {
    TDemoBuilder demo;
    demo.GameDir = "valve";
    TBytes block(testsupport::MinimalDescriptions());
    block.U8(7).F32(1.0f); // time
    demo.AddSegment("LOADING").At(0, 0).GameData(block.Bytes(), 0).LastInSegment();
    demo.AddSegment("Playback").At(0.1f, 1).GameData(TBytes().U8(1).Bytes()).LastInSegment();
    return demo;
}

// Reports a failure on stderr. Callers combine results with &= rather than &&, so every later file
// is still written after one fails.
bool Write(const std::filesystem::path& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = (folder / name).string();
    if (!WriteBytes(path, bytes)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Host byte order; callers make sure at + 4 lies within bytes.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// The header, up to budget bytes of segments (more for the first, which holds
// the announcements) and a directory pointing at the bytes kept.
std::vector<uint8_t> Shrink(const std::vector<uint8_t>& whole, size_t budget) {
    // The header is 544 bytes, and its last four, at 540, hold the directory offset. The directory
    // is a count followed by 92-byte entries, each holding its segment's offset at 84 and length
    // at 88.
    constexpr size_t kHeader = 544;
    constexpr size_t kEntry = 92;
    if (whole.size() <= kHeader + 4)
        return whole;
    const uint32_t dirOffset = U32At(whole, 540);
    // An offset inside the header or too near the end gets no rewrite: the file is cut to its
    // first budget bytes.
    if (dirOffset < kHeader || dirOffset > whole.size() - 4)
        return {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(std::min(whole.size(), budget))};
    const uint32_t count = U32At(whole, dirOffset);
    // A count of zero, one above 1024, or a directory running past the end gets the same cut.
    if (count == 0 || count > 1024 || dirOffset + 4 + size_t(count) * kEntry > whole.size())
        return {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(std::min(whole.size(), budget))};
    TBytes out(std::vector<uint8_t>(whole.begin(), whole.begin() + kHeader));
    std::vector<std::vector<uint8_t>> entries;
    size_t left = budget;
    for (uint32_t i = 0; i < count; ++i) {
        std::vector<uint8_t> entry(whole.begin() + dirOffset + 4 + i * kEntry,
                                   whole.begin() + dirOffset + 4 + (i + 1) * kEntry);
        const uint32_t offset = U32At(entry, 84);
        const uint32_t length = U32At(entry, 88);
        size_t keep = 0;
        // An offset past the end keeps nothing, and zero bytes are copied from the start.
        if (offset < whole.size())
            keep = std::min({size_t(length), whole.size() - offset, i == 0 ? left * 2 / 3 : left});
        left -= keep;
        const auto newOffset = static_cast<uint32_t>(out.Size());
        out.Append(whole.data() + (offset < whole.size() ? offset : 0), keep);
        // Kept bytes are laid back to back after the header, and each entry is patched to its new
        // offset and length.
        std::memcpy(entry.data() + 84, &newOffset, 4);
        const auto newLength = static_cast<uint32_t>(keep);
        std::memcpy(entry.data() + 88, &newLength, 4);
        entries.push_back(std::move(entry));
    }
    // The rewritten directory follows the kept bytes, and the pointer at 540 is patched to it.
    const auto newDirOffset = static_cast<uint32_t>(out.Size());
    out.U32(count);
    for (const auto& entry : entries)
        out.Append(entry);
    out.PatchU32(540, newDirOffset);
    return out.Bytes();
}

// Reads only regular .dem files and writes each as shrunk-<name>. An unreadable file gives an
// empty vector, which Shrink returns unchanged. Returns 1 if any write failed.
int ShrinkRecordings(const std::filesystem::path& from, const std::filesystem::path& to, size_t budget) {
    std::filesystem::create_directories(to);
    bool ok = true;
    for (const auto& item : std::filesystem::directory_iterator(from)) {
        if (!item.is_regular_file() || item.path().extension() != ".dem")
            continue;
        std::ifstream in(item.path(), std::ios::binary);
        const std::vector<uint8_t> whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ok &= Write(to, "shrunk-" + item.path().filename().string(), Shrink(whole, budget));
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // std::stoul throws on a budget that is not a number.
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--shrink")
        return ShrinkRecordings(argv[2], argv[3], argc == 5 ? std::stoul(argv[4]) : 48 * 1024);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n"
                             "       make_fuzz_seeds --shrink <recordings folder> <folder> [bytes]\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "demos";
    const std::filesystem::path texts = std::filesystem::path(argv[1]) / "text";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(texts);
    bool ok = true;
    // The text target reads its numbers from the end and its texts from the front.
    const std::vector<std::string> userInfos = {
        "\\name\\Ann\\model\\gign\\topcolor\\30\\*sid\\765",
        "  \"quoted \\ name\"\\'x'\r\nodd",
        "\\name\\\\\\\\\\",
    };
    // Each input is the userinfo text, the four bytes 0x01000001 times i + 1 (0x01000001,
    // 0x02000002, 0x03000003), then the float 3661.5.
    for (size_t i = 0; i < userInfos.size(); ++i) {
        TBytes text;
        text.Text(userInfos[i]).U32(0x01000001u * static_cast<uint32_t>(i + 1)).F32(3661.5f);
        ok &= Write(texts, "userinfo-" + std::to_string(i) + ".bin", text.Bytes());
    }
    ok &= Write(folder, "cstrike-48.dem", Recording("cstrike", 48).Build());
    ok &= Write(folder, "valve-46.dem", Recording("valve", 46).Build());
    ok &= Write(folder, "cstrike-42.dem", Recording("cstrike", 42).Build());
    ok &= Write(folder, "full-descriptions.dem", FullDecoding().Build());

    // Broken on purpose: each keeps most of a valid demo.
    TDemoBuilder magic = Recording("valve", 48);
    magic.Magic = "HLDEMX";
    ok &= Write(folder, "broken-magic.dem", magic.Build());
    TDemoBuilder count = Recording("valve", 48);
    count.EntryCount = 5000;
    ok &= Write(folder, "broken-entry-count.dem", count.Build());
    TDemoBuilder lengths;
    // A lone segment whose game data declares 0x7fffff00 bytes but carries two, followed by frames
    // given a negative number and a raw value of 200.
    lengths.AddSegment().At(0, 0).GameDataDeclared(0x7fffff00, {1, 1}).Frame9({1}, -5).Raw(200, {1, 2});
    ok &= Write(folder, "broken-lengths.dem", lengths.Build());
    std::vector<uint8_t> cut = Recording("cstrike", 48).Build();
    // Cut to two thirds of its length, so reading meets the end of the file early.
    cut.resize(cut.size() * 2 / 3);
    ok &= Write(folder, "broken-truncated.dem", cut);
    return ok ? 0 : 1;
}
