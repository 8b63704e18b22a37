#pragma once
// What one complete reading tells about a demo: the values of its header and
// server, its players and its chat. The library keeps one per demo file,
// keyed by the file's path, size and time.

#include "app/folder/DemoList.h"
#include "app/reading/DemoReading.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvalin {

struct TPlayerSummary {
    uint32_t UserId = 0;
    std::string Names;   // the player list's name history, "A, B"
    std::string SteamId; // the userinfo's "*sid"
    std::string Team;    // the last TeamInfo of the player's slot
    std::optional<int> Frags;
    std::optional<int> Deaths;
};

// Texts keep the demo's bytes, as the views hold them; chat lines are UTF-8,
// as the chat log writes them.
struct TDemoSummary {
    std::string Path;
    TDemoFileStamp Stamp; // the file as the reading found it: an entry of another state is read again
    // The demo list row's HLTV, Game and Server cells after the reading (Size unused).
    std::string Cells[TDemoListRow::CellCount];
    std::string HalfLifeVersion;
    std::string NetworkVersion;
    std::string DemoVersion;
    std::string Map;          // the header's map
    std::string Modification; // the header's game directory, lower case
    std::string Duration;     // "hh:mm:ss" of the playback segment
    std::string ServerName;
    std::string MaxClients;
    std::string ServerGame;
    std::string ServerMap;
    std::string Hltv; // "Yes" or "No"
    uint64_t PlayerRows = 0;
    bool EndedEarly = false;
    std::string EndReason; // why it ended early
    std::string Error;     // the first error the views show, or empty
    std::vector<TPlayerSummary> Players;
    struct TChat {
        std::string Time;
        std::string Sender; // UTF-8
        std::string Text;   // UTF-8, the whole line as the Messages tab shows it ("Alpha : gg")
    };
    std::vector<TChat> Chat;
};

// The summary of a reading that has ended (its file's path; the stamp is left
// for the caller, who knows when the reading began).
TDemoSummary SummarizeReading(const TDemoReading& reading);

// Reads the demo to the end on the calling thread (so several demos are read
// at once on several threads) and tells what the reading found. Throws
// EDemoOpenError when the file cannot be opened.
TDemoSummary ReadDemoSummary(const std::string& path, TDecodingMode decoding);

} // namespace orvalin
