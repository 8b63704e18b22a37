/*
 * Builds the sample demos from hand-written match descriptions: each TMatch lists players, kills,
 * chat, an optional rename and pause, and timed client commands. TMatchWriter turns one match into
 * a TDemoBuilder with two segments. The LOADING segment holds server info, the user message
 * announcements and the players present from the start. The Playback segment holds one game-data
 * frame per tenth of a second. Schedule files every timed happening as a callback keyed by frame,
 * and WritePlayback runs them in frame order, so scores and names change as the playback is
 * written. BuildSampleDemos builds four matches plus one copy whose magic is replaced.
 */
#include "sample/SampleDemos.h"

#include "sample/SampleMessages.h"

#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace orvalin::sample {

namespace {

using demobuilder::TDemoBuilder;
using demobuilder::TSegment;

// A time of t seconds lands on frame lround(t * 10), so 15.3 s becomes frame 153, and times that
// round to the same tenth share a frame.
constexpr int kFramesPerSecond = 10;

// One player slot as written into the demo; the match functions below fill it by aggregate order:
// slot, user id, name, team, model, join time, then the HLTV flag.
struct TPlayer {
    uint8_t Slot;
    uint32_t UserId;
    std::string Name;
    std::string Team;  // "TERRORIST", "CT" or "" (base game)
    std::string Model;
    float JoinTime = 0; // 0: on the server when the recording starts
    bool Hltv = false;  // the HLTV proxy's own slot
    // Frags and Deaths start at zero and are changed by WriteKill while the playback is written,
    // so later ScoreInfo messages carry the running totals.
    int16_t Frags = 0;
    int16_t Deaths = 0;

    // Game messages number players from one, so slot 0 is player 1; the result wraps in uint8_t,
    // so slot 255 would give 0.
    uint8_t Number() const { return static_cast<uint8_t>(Slot + 1); }
};

// A kill whose Killer equals its Victim is a suicide, which costs the killer a frag in WriteKill.
struct TKill {
    float Time;
    size_t Killer; // index into the players
    size_t Victim;
    bool Headshot;
    std::string Weapon;
};

struct TChat {
    float Time;
    // An index into TMatch::Players, not a slot.
    size_t Player;
    std::string Text;
};

struct TRename {
    float Time;
    size_t Player;
    std::string NewName;
};

// Describes one recording; every time in it is in seconds from the start of playback and is turned
// into a frame by TMatchWriter::At.
struct TMatch {
    std::string FileName;
    std::string GameDir = "cstrike";
    std::string Map;
    std::string HostName;
    std::string MapCycle;
    // Written as the demo's protocol and into server info; below 45, server info leaves out the
    // host name.
    uint32_t NetProtocol = 48;
    // Length of the playback; the Counter-Strike round end is scheduled five seconds before it.
    float Seconds = 60;
    uint8_t MaxPlayers = 16;
    bool Hltv = false;
    std::optional<std::pair<float, float>> Pause; // paused from, resumed at
    size_t Recorder = 0;                          // whose view a POV demo shows
    std::vector<TPlayer> Players;
    std::vector<TKill> Kills;
    std::vector<TChat> Chat;
    std::optional<TRename> Rename;
    // Commands typed by the recording client, written as entries of their own after the game data
    // of the frame they round to.
    std::vector<std::pair<float, std::string>> ClientCommands;
};

// Builds the backslash-separated user info string. The name is passed separately so a rename can
// reuse the player's other keys. Colors come from the user id: id 12 gives topcolor 444 % 255 =
// 189 and bottomcolor 1092 % 255 = 72.
std::string UserInfoText(const TPlayer& player, const std::string& name) {
    std::string text = "\\name\\" + name;
    // The proxy's info carries only the name, the hltv key and the rates, with no model, colors or
    // id key.
    if (player.Hltv)
        return text + "\\*hltv\\1\\rate\\10000\\cl_updaterate\\20";
    text += "\\model\\" + player.Model + "\\topcolor\\" + std::to_string(player.UserId * 37 % 255) +
            "\\bottomcolor\\" + std::to_string(player.UserId * 91 % 255) +
            "\\rate\\25000\\cl_updaterate\\101\\cl_lw\\1\\cl_lc\\1\\_vgui_menus\\1";
    // The id key ends in 1000 + UserId, so user id 12 ends in 1012.
    return text + "\\*sid\\7656119800000" + std::to_string(1000 + player.UserId);
}

// The game is chosen by directory alone: any directory other than cstrike takes the base-game
// path.
bool IsCounterStrike(const TMatch& match) { return match.GameDir == "cstrike"; }

// Every user message a TBlockWriter writes for a game must be in that game's list, since IdOf
// throws for unknown names. The base-game list therefore holds SayText, HudText, ScoreInfo,
// DeathMsg, Damage, Health and Battery, which chat, the round start and WriteKill use there.
TUserMessages AnnouncedMessages(const TMatch& match) {
    constexpr uint8_t V = TUserMessages::kVariableSize;
    TUserMessages user;
    if (IsCounterStrike(match)) {
        // Every kind the Counter-Strike decoders know, and a few that only get skipped.
        for (const auto& [name, size] : std::vector<std::pair<std::string, uint8_t>>{
                 {"ResetHUD", 1}, {"HudText", V},    {"SayText", V},     {"TextMsg", V},
                 {"ScoreInfo", 9}, {"TeamInfo", V},  {"DeathMsg", V},    {"Health", 1},
                 {"StatusText", V}, {"StatusValue", 3}, {"Flashlight", 2}, {"AmmoPickup", 2},
                 {"AmmoX", 2},     {"Battery", 2},   {"Damage", 12},     {"RoundTime", 2},
                 {"Money", 5},     {"CurWeapon", 3}, {"Radar", 7},     {"TeamScore", V}})
            user.Add(name, size);
    } else {
        // The base game decodes HudText and SayText; the rest is skipped by size.
        for (const auto& [name, size] : std::vector<std::pair<std::string, uint8_t>>{
                 {"ResetHUD", 1}, {"HudText", V}, {"SayText", V}, {"DeathMsg", V},
                 {"ScoreInfo", 9}, {"Health", 1}, {"Battery", 2}, {"Damage", 12}, {"CurWeapon", 3}})
            user.Add(name, size);
    }
    return user;
}

// The scheduled callbacks capture this and change Match and Renamed when they run, so the writer
// must stay in place until Build returns. A second Build call would add every event again and
// continue from the frag counts of the first.
class TMatchWriter {
public:
    // User is built from Match, which works because Match is declared before User and so is
    // constructed first.
    explicit TMatchWriter(TMatch match) : Match(std::move(match)), User(AnnouncedMessages(Match)) {}

    // Schedule must fill Events before WritePlayback runs them; the loading segment is written
    // first and reads only the match as configured.
    TDemoBuilder Build() {
        TDemoBuilder demo;
        demo.NetProtocol = Match.NetProtocol;
        demo.MapName = Match.Map;
        demo.GameDir = Match.GameDir;
        demo.SkipFill = 0;
        WriteLoading(demo.AddSegment("LOADING"));
        Schedule();
        WritePlayback(demo.AddSegment("Playback"));
        return demo;
    }

private:
    using TEvent = std::function<void(TBlockWriter&)>;

    // at() throws std::out_of_range for an index past the players, so a bad index in a kill, chat
    // or rename fails while the playback is written.
    TPlayer& Player(size_t index) { return Match.Players.at(index); }
    bool Cs() const { return IsCounterStrike(Match); }
    TPlayer& Recorder() { return Player(Match.Recorder); }

    // std::multimap keeps callbacks with equal keys in insertion order, so the events of one frame
    // run in the order Schedule added them, with the round start first at 0 s.
    void At(float time, TEvent event) {
        const int frame = static_cast<int>(std::lround(time * kFramesPerSecond));
        Events.emplace(frame, std::move(event));
    }

    // Sends the user info every time, and for Counter-Strike players also their team and score;
    // the HLTV slot and base-game players get only the user info. Team code 2 is used for CT and 1
    // for anything else.
    void Introduce(TBlockWriter& block, const TPlayer& player) {
        block.UpdateUserInfo(player.Slot, player.UserId, UserInfoText(player, player.Name));
        if (player.Hltv || !Cs())
            return;
        block.TeamInfo(player.Number(), player.Team);
        block.ScoreInfo(player.Number(), player.Frags, player.Deaths, 0, player.Team == "CT" ? 2 : 1);
    }

    // Writes two game-data blocks at time 0: first server info, user message announcements, light
    // styles and server variables, then the players present from the start.
    void WriteLoading(TSegment& loading) {
        TBlockWriter first(User);
        first.Print("Orvalin sample demo, recorded on " + Match.HostName);
        TServerInfo info;
        info.Protocol = Match.NetProtocol;
        info.SpawnCount = 3;
        // std::hash is implementation-defined, so the checksum of a map name can differ between
        // standard libraries; only its low 32 bits are kept.
        info.MapChecksum = static_cast<uint32_t>(std::hash<std::string>{}(Match.Map) & 0xFFFFFFFF);
        info.MaxPlayers = Match.MaxPlayers;
        // The client's own slot is the recorder's, which for the Dust2 match is the HLTV slot.
        info.PlayerIndex = Match.Players.at(Match.Recorder).Slot;
        info.GameDir = Match.GameDir;
        info.HostName = Match.HostName;
        info.MapFileName = "maps/" + Match.Map + ".bsp";
        info.MapCycle = Match.MapCycle;
        first.ServerInfo(info);
        // Announces each registered user message with the id and size TUserMessages gave it; every
        // later user message in the demo uses those ids.
        for (const auto& [name, idAndSize] : User.All())
            first.NewUserMsg(idAndSize.first, idAndSize.second, name);
        first.LightStyle(0, "m").LightStyle(1, "mmnmmommommnonmmonqnmmo");
        first.StuffText("fullserverinfo \"\\mp_timelimit\\20\\sv_gravity\\800\\hostname\\" + Match.HostName + "\"");
        loading.At(0, 0).GameData(first.Bytes(), 0);

        TBlockWriter second(User);
        // "You are a spectator" (mode 0), as the proxy's recordings carry it: mode 1
        // is a status with a body of its own, which full decoding reads.
        if (Match.Hltv)
            second.Hltv(0);
        second.RoomType(0);
        // Players with a nonzero JoinTime are left out here, and Schedule introduces them at their
        // join time instead.
        for (const TPlayer& player : Match.Players)
            if (player.JoinTime == 0)
                Introduce(second, player);
        second.StuffText("cl_forwardspeed 400");
        loading.GameData(second.Bytes(), 0);
        loading.LastInSegment();
    }

    // Nothing is written yet: the callbacks run only in WritePlayback, so the names and scores
    // they read are the ones current at their frame.
    void Schedule() {
        At(0, [this](TBlockWriter& b) {
            b.Print("Round started on " + Match.Map);
            if (Cs()) {
                // The round timer is set a minute past the playback length, 120 for a 60-second
                // match.
                b.RoundTime(static_cast<uint16_t>(Match.Seconds + 60));
                b.TextMsg(4, "Round started");
                // Money has no writer of its own; its five bytes match the size 5 it is announced
                // with.
                b.Opaque("Money", {0x20, 0x03, 0, 0, 0}); // 800
                b.Battery(100).Health(100).AmmoX(1, 30).Flashlight(false, 100);
            } else {
                b.Battery(0).Health(100);
            }
            b.HudText("Welcome to the Orvalin sample demo");
        });
        // Each late joiner gets user info, team and score at its JoinTime, for example Golf at 2.5
        // s, frame 25; the index is captured and the player is looked up when the callback runs.
        for (size_t i = 0; i < Match.Players.size(); ++i) {
            if (Player(i).JoinTime == 0)
                continue;
            At(Player(i).JoinTime, [this, i](TBlockWriter& b) {
                Introduce(b, Player(i));
                b.Print(Player(i).Name + " has joined the game");
            });
        }
        // The name comes from Name at run time, so lines after a rename show the new name; at 5.2
        // s the block gets byte 2, then Bravo : gl hf.
        for (const TChat& chat : Match.Chat)
            At(chat.Time, [this, chat](TBlockWriter& b) {
                // Marked as chat by byte 2, as Half-Life and older Counter-Strike send it.
                b.SayText(Player(chat.Player).Number(),
                          "\x02" + Name(chat.Player) + " : " + chat.Text);
            });
        for (const TKill& kill : Match.Kills)
            At(kill.Time, [this, kill](TBlockWriter& b) { WriteKill(b, kill); });
        // The TRename is copied into the callback. The old name is read before Renamed is updated,
        // so the announcement shows the name the player had until then, while Player.Name keeps
        // the first name.
        if (Match.Rename) {
            const TRename rename = *Match.Rename;
            At(rename.Time, [this, rename](TBlockWriter& b) {
                const TPlayer& player = Player(rename.Player);
                const std::string old = Name(rename.Player);
                Renamed[rename.Player] = rename.NewName;
                b.UpdateUserInfo(player.Slot, player.UserId, UserInfoText(player, rename.NewName));
                b.SayText(player.Number(), "* " + old + " changed name to " + rename.NewName);
            });
        }
        // Pause and resume are two separate events; for Dust2 they fall on frames 270 and 315.
        if (Match.Pause) {
            At(Match.Pause->first, [](TBlockWriter& b) {
                b.SetPause(true);
                b.Print("Server was paused by the admin");
            });
            At(Match.Pause->second, [](TBlockWriter& b) {
                b.SetPause(false);
                b.Print("Server was unpaused");
            });
        }
        // Counter-Strike HUD traffic for the recorder. The 3.5 s event reads Player(1), so every
        // Counter-Strike match needs at least two players.
        if (Cs()) {
            At(3.5f, [this](TBlockWriter& b) {
                b.StatusText(1, "1 %c1: %p2").StatusValue(1, 1).StatusValue(2, Player(1).Number());
                b.AmmoPickup(1, 30).AmmoX(1, 60).WeaponAnim(1, 0);
            });
            // Health falls from 100 by the 18 damage points to 82.
            At(6.2f, [](TBlockWriter& b) { b.Flashlight(true, 96).Damage(0, 18, 0, 40, -12, 8).Health(82); });
            At(8.0f, [](TBlockWriter& b) { b.Flashlight(false, 91); });
            // At Seconds - 5, which is 55 s for Dust2 and after its last kill. The winner follows
            // the parity of the kill count, so Dust2's seven kills give the Terrorists the round.
            // With Seconds of 5 this falls at 0 s, after the round start.
            At(Match.Seconds - 5, [this](TBlockWriter& b) {
                // The game's own round-end text, then the team scores it announces.
                const bool terrorists = Match.Kills.size() % 2 != 0;
                b.TextMsg(4, terrorists ? "#Terrorists_Win" : "#CTs_Win");
                b.TeamScore("TERRORIST", terrorists ? 1 : 0).TeamScore("CT", terrorists ? 0 : 1);
                // Sends the running frag and death totals for every player except the HLTV slot.
                for (size_t i = 0; i < Match.Players.size(); ++i)
                    if (!Player(i).Hltv)
                        b.ScoreInfo(Player(i).Number(), Player(i).Frags, Player(i).Deaths, 0,
                                    Player(i).Team == "CT" ? 2 : 1);
                b.Print("Round over");
            });
        }
    }

    // Returns the new name if the rename has already run, otherwise the configured name.
    std::string Name(size_t player) {
        auto renamed = Renamed.find(player);
        return renamed == Renamed.end() ? Player(player).Name : renamed->second;
    }

    // The recorder's view adds damage taken when it dies, and damage dealt, health and armor when
    // it kills. A suicide lowers the killer's frags by one and still adds a death, so Crossfire's
    // world kill at 27 s leaves Scientist at -1 frags and 1 death.
    void WriteKill(TBlockWriter& b, const TKill& kill) {
        TPlayer& killer = Player(kill.Killer);
        TPlayer& victim = Player(kill.Victim);
        if (kill.Victim == Match.Recorder) {
            b.Damage(0, 100, 2, 120, -340, 64).Health(0);
        }
        b.DeathMsg(killer.Number(), victim.Number(), kill.Headshot, kill.Weapon);
        killer.Frags = static_cast<int16_t>(killer.Frags + (kill.Killer == kill.Victim ? -1 : 1));
        ++victim.Deaths;
        // For a suicide both ScoreInfo messages describe the same player with the same values.
        b.ScoreInfo(killer.Number(), killer.Frags, killer.Deaths, 0, killer.Team == "CT" ? 2 : 1);
        b.ScoreInfo(victim.Number(), victim.Frags, victim.Deaths, 0, victim.Team == "CT" ? 2 : 1);
        if (Cs())
            b.TeamInfo(victim.Number(), victim.Team); // the dead keep their team
        if (kill.Killer == Match.Recorder) {
            b.Damage(12, 27, 0, -80, 210, 30).Health(73).Battery(64);
        }
    }

    // Writes frames 0 through Seconds * 10 inclusive, so a 60-second match gets 601 game-data
    // frames. Each block starts with the server time, then runs that frame's callbacks, and the
    // frame's client commands follow as their own entries. Frame numbers start at 100 and rise by
    // one for each entry.
    void WritePlayback(TSegment& playback) {
        const int frames = static_cast<int>(Match.Seconds * kFramesPerSecond);
        uint32_t frameNumber = 100;
        std::map<int, std::vector<std::string>> commands;
        for (const auto& [time, command] : Match.ClientCommands)
            commands[static_cast<int>(std::lround(time * kFramesPerSecond))].push_back(command);
        for (int frame = 0; frame <= frames; ++frame) {
            const float time = static_cast<float>(frame) / kFramesPerSecond;
            TBlockWriter block(User);
            block.Time(time + 312.5f); // the server's clock, which started before the recording
            auto [first, last] = Events.equal_range(frame);
            for (auto event = first; event != last; ++event)
                event->second(block);
            playback.At(time, frameNumber++).GameData(block.Bytes(), 1);
            // commands[frame] inserts an empty list for a frame without commands, which then
            // yields no entries.
            for (const std::string& command : commands[frame])
                playback.At(time, frameNumber++).ClientCommand(command);
        }
        // The closing marker takes the next unused frame number, at the last frame's time.
        playback.At(static_cast<float>(frames) / kFramesPerSecond, frameNumber).LastInSegment();
        playback.TrackTime = Match.Seconds;
    }

    TMatch Match;
    TUserMessages User;
    // Callbacks keyed by frame number, filled by Schedule and consumed by WritePlayback.
    std::multimap<int, TEvent> Events;
    // Maps a player index to its current name; the rename callback writes it and Name reads it.
    std::map<size_t, std::string> Renamed;
};

// A Counter-Strike match recorded by the HLTV proxy in slot 0, the default recorder, with a late
// joiner, a pause and a rename.
TMatch Dust2() {
    TMatch m;
    m.FileName = "cstrike-de_dust2.dem";
    m.Map = "de_dust2";
    m.HostName = "Orvalin Sample Server #1";
    m.MapCycle = "de_dust2\nde_inferno\nde_nuke\ncs_assault\n";
    m.Hltv = true;
    m.MaxPlayers = 12;
    m.Pause = {{27.0f, 31.5f}};
    m.Players = {
        {0, 1, "Orvalin HLTV", "", "", 0, true},
        {1, 12, "Alpha", "TERRORIST", "leet"},
        {2, 13, "Bravo", "CT", "gign"},
        {3, 14, "Charlie", "TERRORIST", "arctic"},
        {4, 15, "Delta", "CT", "urban"},
        {5, 16, "Echo", "TERRORIST", "guerilla"},
        {6, 17, "Foxtrot", "CT", "sas"},
        {7, 21, "Golf", "CT", "gsg9", 2.5f},
    };
    // Killer and victim are indices into Players above, so index 7 is Golf, who joins at 2.5 s,
    // kills at 23.1 s and dies at 49.9 s.
    m.Kills = {
        {10.0f, 1, 2, true, "ak47"},   {15.3f, 4, 3, false, "m4a1"}, {23.1f, 7, 5, false, "deagle"},
        {34.0f, 1, 4, false, "ak47"},  {38.6f, 6, 1, true, "awp"},   {44.2f, 3, 6, false, "grenade"},
        {49.9f, 5, 7, false, "usp"},
    };
    m.Chat = {{4.0f, 1, "good luck, have fun"}, {5.2f, 2, "gl hf"}, {12.0f, 2, "nice shot"},
              {32.0f, 4, "rush B"},             {40.0f, 6, "that was close"}, {57.0f, 1, "gg"}};
    m.Rename = TRename{20.0f, 2, "Bravo_2"};
    return m;
}

// A Counter-Strike POV demo from Hotel's view, so the kill at 9.5 s adds damage dealt and the
// knife kill at 33.3 s adds damage taken.
TMatch Inferno() {
    TMatch m;
    m.FileName = "cstrike-de_inferno.dem";
    m.Map = "de_inferno";
    m.HostName = "Orvalin Sample Server #2";
    m.MapCycle = "de_inferno\nde_dust2\n";
    m.Seconds = 45;
    m.Recorder = 0;
    m.Players = {
        {0, 31, "Hotel", "CT", "sas"},      {1, 32, "India", "TERRORIST", "leet"},
        {2, 33, "Juliett", "CT", "urban"},  {3, 34, "Kilo", "TERRORIST", "arctic"},
        {4, 35, "Lima", "CT", "gign", 6.0f}, {5, 36, "Mike", "TERRORIST", "guerilla"},
    };
    m.Kills = {{9.5f, 0, 1, true, "m4a1"}, {18.0f, 3, 2, false, "ak47"}, {26.4f, 4, 3, false, "p90"},
               {33.3f, 5, 0, false, "knife"}};
    m.Chat = {{3.0f, 0, "hi"}, {11.0f, 1, "wow"}, {35.0f, 0, "knifed, really?"}};
    // The +attack and -attack at 9.4 s and 9.6 s round to frames 94 and 96, around the kill on
    // frame 95.
    m.ClientCommands = {{9.4f, "+attack"}, {9.6f, "-attack"}, {20.0f, "buy"}};
    return m;
}

// Protocol 46 is still at least 45, so server info keeps the host name; Oscar records, killing at
// 7 s and dying at 14.5 s.
TMatch Nuke() {
    TMatch m;
    m.FileName = "cstrike-de_nuke.dem";
    m.Map = "de_nuke";
    m.HostName = "Orvalin Sample Server #3 (old version)";
    m.MapCycle = "de_nuke\n";
    m.NetProtocol = 46;
    m.Seconds = 30;
    m.Recorder = 1;
    m.Players = {{0, 41, "November", "CT", "gign"},   {1, 42, "Oscar", "TERRORIST", "leet"},
                 {2, 43, "Papa", "CT", "sas"},         {3, 44, "Quebec", "TERRORIST", "arctic"}};
    m.Kills = {{7.0f, 1, 0, false, "galil"}, {14.5f, 2, 1, true, "famas"}, {21.0f, 3, 2, false, "glock18"}};
    m.Chat = {{2.0f, 3, "eco round"}};
    m.ClientCommands = {{6.9f, "+attack"}, {7.1f, "-attack"}};
    return m;
}

// A base-game deathmatch with no teams, so Introduce and WriteKill skip TeamInfo and the
// Counter-Strike HUD events are not scheduled.
TMatch Crossfire() {
    TMatch m;
    m.FileName = "valve-crossfire.dem";
    m.GameDir = "valve";
    m.Map = "crossfire";
    m.HostName = "Orvalin Deathmatch";
    m.MapCycle = "crossfire\nboot_camp\nstalkyard\n";
    m.Seconds = 40;
    m.Recorder = 0;
    m.Players = {{0, 51, "Gordon", "", "gordon"}, {1, 52, "Barney", "", "barney"},
                 {2, 53, "Gina", "", "gina"},     {3, 54, "Scientist", "", "scientist", 8.0f}};
    // The kill at 27 s, with killer and victim both 3, is a suicide.
    m.Kills = {{6.0f, 0, 1, false, "crossbow"}, {12.5f, 2, 0, false, "9mmAR"}, {19.0f, 1, 2, false, "rpg_rocket"},
               {27.0f, 3, 3, false, "world"},   {33.0f, 0, 2, false, "gauss"}};
    m.Chat = {{3.0f, 1, "who took the gauss?"}, {20.0f, 0, "nice rocket"}, {36.0f, 2, "rematch?"}};
    m.Rename = TRename{15.0f, 1, "Barney Calhoun"};
    m.ClientCommands = {{5.9f, "+attack"}, {6.1f, "-attack"}};
    return m;
}

} // namespace

std::vector<TSampleDemo> BuildSampleDemos() {
    std::vector<TSampleDemo> demos;
    // Each match is copied out of the initializer list, whose elements are const, then moved into
    // a writer; the file name is taken before the match is moved away.
    for (TMatch match : {Dust2(), Inferno(), Nuke(), Crossfire()}) {
        std::string fileName = match.FileName;
        demos.push_back({std::move(fileName), TMatchWriter(std::move(match)).Build()});
    }
    // Archives hold damaged files too: one whose magic was overwritten fills
    // the Errors view and marks its row.
    TMatch damaged = Nuke();
    // With five seconds the loop writes frames 0 to 50. The HUD events at 6.2 s and 8 s and the
    // client commands at 6.9 s and 7.1 s lie past the last frame and are dropped.
    damaged.Seconds = 5;
    damaged.Kills.clear();
    TDemoBuilder broken = TMatchWriter(std::move(damaged)).Build();
    // The length argument keeps the two trailing zero bytes, which converting a plain literal
    // would cut off at the first zero.
    broken.Magic = std::string("HLDEM0\0\0", 8);
    demos.push_back({"damaged-de_nuke.dem", std::move(broken)});
    return demos;
}

} // namespace orvalin::sample
