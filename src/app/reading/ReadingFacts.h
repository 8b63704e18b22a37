#pragma once
// What a reading found in a demo, as typed facts: the views, the command
// line's verbs and the library all take them from here. Texts keep the
// demo's bytes; they are converted where they are shown.

#include "app/gametext/ChatExport.h"
#include "app/match/Match.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvalin {

struct THeaderFacts {
    std::string HalfLifeVersion; // the header's version text
    uint32_t NetworkProtocol = 0;
    uint32_t DemoProtocol = 0;
    std::string Map;     // the header's map name
    std::string GameDir; // the header's game directory, as written
};

// One serverinfo: the recording connects to a server or changes map.
struct TServerInfoFacts {
    std::string HostName;
    uint32_t MaxPlayers = 0;
    std::string GameDir; // empty in the first releases' serverinfo
    std::string MapFile; // "maps/de_dust2.bsp"
    std::string MapCycle;
};

// A player: someone whose userinfo text named him, keyed by user id.
struct TPlayerFacts {
    uint32_t UserId = 0;
    int32_t Slot = 0; // the slot of the latest userinfo text
    // The "name" of each of his userinfo texts, in order ("" for a text without one).
    std::vector<std::string> Names;
    // The latest userinfo text's pairs, in the order the player list shows them.
    std::vector<std::pair<std::string, std::string>> Settings;
    std::string SteamId; // the latest text's "*sid"
};

struct TReadingFacts {
    std::optional<THeaderFacts> Header;
    std::optional<float> PlaybackTime; // the track time of the directory's playback segment
    std::vector<TServerInfoFacts> ServerInfos; // in the order they came
    bool Hltv = false;                         // an HLTV message came: recorded by an HLTV proxy
    std::vector<TPlayerFacts> Players;         // in the order they first came
    std::vector<TChatLine> Chat;               // in the order said
    TMatch Match;
    // The texts of the read errors, in order, and how many of them had come
    // when the latest serverinfo came.
    std::vector<std::string> ReadErrors;
    size_t ReadErrorsBeforeServerInfo = 0;
    bool Interrupted = false;            // no directory: a recording the game did not finish
    std::optional<float> LastFrameTime;  // the time of the last frame read
    uint32_t Frames = 0;                 // frame events so far
    std::string FailureText;             // why the reading ended early, or empty
    int64_t FailureOffset = 0;
    bool Completed = false;              // every frame was read or a fault ended it
};

// A name history as the player list shows it: each name joined with ", "
// whenever it differs from the whole history so far, so a rename to B followed
// by another text named B shows "A, B, B". Empty for none.
std::string NameHistory(const std::vector<std::string>& names);

// The value of the first pair whose key matches without regard to case; empty
// when there is none.
std::string SettingValue(const std::vector<std::pair<std::string, std::string>>& settings,
                         std::string_view key);

// The maps the recording played, from the header's and each serverinfo's,
// joined with ", " in the order played ("de_dust2, cs_assault").
std::string MapsPlayed(const TReadingFacts& facts);

// The serverinfos' map files, joined with ", " in the order played.
std::string MapFilesPlayed(const TReadingFacts& facts);

// The game directory the server names: the latest serverinfo's, or the
// header's when it has none.
std::string ServerGameDir(const TReadingFacts& facts);

// "hh:mm:ss" of the recording: its playback segment's, or for a recording
// without a directory the time of the last frame read; empty when unknown.
std::string DurationText(const TReadingFacts& facts);

// "Reading ended early at offset N: <what failed>".
std::string EarlyEndText(int64_t offset, const std::string& failure);

} // namespace orvalin
