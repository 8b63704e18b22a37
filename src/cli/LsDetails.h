#pragma once
// The detail cells of `orvalin-cli ls --details`: what the details views show
// for one demo of the list. The reading itself is provided by the details
// presenter's side and installed with a static TDemoRowDetailsRegistration.

#include "app/folder/DemoList.h"
#include "game/MessageDecoding.h"

#include <cstdint>
#include <string>

namespace orvalin::cli {

struct TDemoRowDetails {
    std::string Hltv;     // the row's HLTV cell
    std::string Game;     // the row's Game cell
    std::string Server;   // the row's Server cell (an error, after a failed reading)
    std::string ServerName; // the server's name from its serverinfo
    std::string Map;      // the General tab's map
    std::string Duration; // the General tab's duration
    uint64_t Players = 0; // rows of the player list
    std::string Error;    // the first error text, or empty
};

// Reads the demo of a row. Called on several threads at once, one demo per
// call; may throw (the text of the exception becomes the row's error).
using TReadDemoRowDetails = TDemoRowDetails (*)(const TDemoListRow& row);

struct TDemoRowDetailsRegistration {
    explicit TDemoRowDetailsRegistration(TReadDemoRowDetails read);
    // With the reading that decodes every message (ls --details --full).
    TDemoRowDetailsRegistration(TReadDemoRowDetails read, TReadDemoRowDetails readFull);
};

// The installed reading, or null when this build has none.
TReadDemoRowDetails DemoRowDetailsReader();
// The installed reading of that decoding mode, or null.
TReadDemoRowDetails DemoRowDetailsReader(TDecodingMode decoding);

} // namespace orvalin::cli
