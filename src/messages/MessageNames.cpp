/*
 * Builds the id-to-name table at compile time, and at start-up a 256-entry view table over it, so
 * looking up the name of any byte id is a single index.
 */
#include "messages/MessageNames.h"

namespace orvalin {

namespace {
constexpr std::array<const char*, 101> BuildNames() {
    std::array<const char*, 101> names{};
    // Every entry starts as "", so ids without a name give empty text rather than a null pointer.
    for (auto& name : names)
        name = "";
    names[0] = "bad";
    names[1] = "nop";
    names[2] = "disconnect";
    names[4] = "version";
    names[7] = "time";
    names[8] = "print";
    names[9] = "stufftext";
    names[11] = "serverinfo";
    names[12] = "lightstyle";
    names[13] = "updateuserinfo";
    names[14] = "deltadescription";
    names[23] = "temp_entity";
    names[24] = "setpause";
    names[29] = "spawnstaticsound";
    names[30] = "intermission";
    names[32] = "cdtrack";
    names[35] = "weaponanim";
    names[37] = "roomtype";
    names[38] = "addangle";
    names[39] = "newusermsg";
    names[50] = "hltv";
    names[51] = "director";
    names[54] = "sendextrainfo";
    return names;
}
} // namespace

const std::array<const char*, 101> kServerMessageNames = BuildNames();

namespace {
// The names with their lengths, measured once.
const std::array<std::string_view, 256> kNameViews = [] {
    std::array<std::string_view, 256> views;
    // Ids 101 to 255 lie beyond the name table and keep "n/a".
    views.fill("n/a");
    for (size_t id = 0; id < kServerMessageNames.size(); ++id)
        views[id] = kServerMessageNames[id];
    return views;
}();
} // namespace

// A uint8_t id is at most 255, so the index always falls within the 256 views.
std::string_view ServerMessageNameView(uint8_t id) { return kNameViews[id]; }

std::string ServerMessageName(uint8_t id) { return std::string(kNameViews[id]); }

} // namespace orvalin
