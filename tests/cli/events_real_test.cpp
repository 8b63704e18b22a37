// orvalin-cli events on the real recordings: the order of the events, the
// counts that tie frames to their messages, and chosen values.

#include "CliJson.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace orvalin::clitest {
namespace {

// One shared recording and the header values it must report.
struct RealDemo {
    const char* File;
    const char* Map;
    const char* GameDir;
    uint32_t NetProtocol;
};

// Lets gtest print the file name for each parameter instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const RealDemo& demo) { return out << demo.File; }

class EventsOnRealDemo : public testing::TestWithParam<RealDemo> {};

// Checks what every complete reading shows, whatever the demo.
TEST_P(EventsOnRealDemo, RaisesTheEventsInReadingOrder) {
    const RealDemo& demo = GetParam();
    const TRunResult run = RunCli({"events", SharedDemo(demo.File)});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const auto lines = JsonLines(run);
    // ReadStart, Header, at least one directory entry, at least one frame and ReadFinish make
    // five, so the fixed indexes below are in range.
    ASSERT_GE(lines.size(), 5u);

    const auto names = EventNames(lines);
    EXPECT_EQ(names.front(), "ReadStart");
    EXPECT_EQ(names[1], "Header");
    // A complete reading: once at its end and once from the end-of-thread handling.
    EXPECT_EQ(names[names.size() - 1], "ReadFinish");
    EXPECT_EQ(names[names.size() - 2], "ReadFinish");
    EXPECT_EQ(std::count(names.begin(), names.end(), "ReadFinish"), 2);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ReadStart"), 1);

    const json& header = lines[1];
    EXPECT_EQ(header["magic"], "HLDEMO");
    EXPECT_EQ(header["mapName"], demo.Map);
    EXPECT_EQ(header["gameDir"], demo.GameDir);
    EXPECT_EQ(header["netProtocol"], demo.NetProtocol);

    // The directory entries come right after the header, numbered from 0.
    size_t i = 2;
    // The index i carries on from here into the frame loop, so every line past the directory is
    // checked there.
    int64_t entries = 0;
    for (; i < lines.size() && names[i] == "DirectoryEntry"; ++i)
        EXPECT_EQ(lines[i]["index"], entries++);
    EXPECT_GE(entries, 1);

    // Each frame comes after the messages of its block: as many ServerMessage
    // events as its list holds, less the message that ended it as unknown.
    int64_t serverMessages = 0;
    // Frame indexes restart at 0 each time the directory entry changes, and entries may only
    // increase.
    int64_t lastEntry = 0, expectedIndex = 0;
    size_t frames = 0;
    for (; i < lines.size(); ++i) {
        const json& line = lines[i];
        const std::string& event = names[i];
        if (event == "ServerMessage") {
            ++serverMessages;
        } else if (event == "ServerInfo" || event == "UpdateUserInfo" || event == "GameMessage") {
            // Followed by the ServerMessage of the same message.
            ASSERT_LT(i + 1, lines.size());
            EXPECT_EQ(names[i + 1], "ServerMessage") << line.dump();
            EXPECT_EQ(lines[i + 1]["message"]["offset"], line["message"]["offset"]);
        } else if (event == "Frame") {
            ++frames;
            if (line["entry"] != lastEntry) {
                EXPECT_GT(line["entry"].get<int64_t>(), lastEntry);
                lastEntry = line["entry"];
                expectedIndex = 0;
            }
            EXPECT_EQ(line["index"], expectedIndex++);
            const int type = line["type"];
            // Only types 0 and 1 carry message blocks. With messages 5 and an unknown message, 4
            // ServerMessage events must come before the frame; every other type must follow none.
            if (type == 0 || type == 1) {
                const int64_t unknown = line["unknown"].is_null() ? 0 : 1;
                EXPECT_EQ(line["messages"].get<int64_t>() - unknown, serverMessages) << line.dump();
            } else {
                EXPECT_EQ(serverMessages, 0) << line.dump();
            }
            // Reset so that each frame is matched only against the messages after the previous
            // frame.
            serverMessages = 0;
        } else {
            // Past the directory, only ReadFinish may appear outside messages and frames.
            EXPECT_EQ(event, "ReadFinish") << line.dump();
        }
    }
    EXPECT_GT(frames, 0u);
}

// Five recordings use net protocol 48 and one uses 40, so the header check covers both.
INSTANTIATE_TEST_SUITE_P(
    Recordings, EventsOnRealDemo,
    testing::Values(RealDemo{"valve-c1a0-basic.dem", "c1a0", "valve", 48},
                    RealDemo{"frame-types.dem", "c1a0", "valve", 48},
                    RealDemo{"cstrike-crossfire-weapon.dem", "crossfire", "cstrike", 48},
                    RealDemo{"cstrike-hltv-cs_assault.dem", "cs_assault", "cstrike", 48},
                    RealDemo{"cstrike-de_dust2-name-change.dem", "de_dust2", "cstrike", 48},
                    RealDemo{"valve-proto40-c2a1.dem", "c2a1", "valve", 40}));

TEST(EventsOnRealDemo, CounterStrikeServerInfoAndUserMessages) {
    const TRunResult run = RunCli({"events", "--plain", SharedDemo("cstrike-hltv-cs_assault.dem")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const auto lines = JsonLines(run);

    const auto infos = OfEvent(lines, "ServerInfo");
    ASSERT_FALSE(infos.empty());
    const json& info = infos.front()["message"];
    EXPECT_EQ(info["id"], 11);
    EXPECT_EQ(info["name"], "serverinfo");
    EXPECT_EQ(info["kind"], "engine");
    EXPECT_EQ(info["gameDir"], "cstrike");
    EXPECT_EQ(info["clientDllHash"].get<std::string>().size(), 32u);
    EXPECT_TRUE(info.contains("hostName"));
    EXPECT_TRUE(info.contains("mapFileName"));

    // Recorded through HLTV: an hltv message arrives.
    bool hltv = false;
    for (const json& line : OfEvent(lines, "ServerMessage"))
        hltv = hltv || line["message"]["id"] == 50;
    EXPECT_TRUE(hltv);

    // Past the first message that the plain reading has no class for, a block
    // is not read: in this recording every block ends that way before its user
    // messages.
    EXPECT_TRUE(OfEvent(lines, "GameMessage").empty());
}

TEST(EventsOnRealDemo, CounterStrikeUserMessages) {
    // The counts below are those of the plain reading.
    const TRunResult run = RunCli({"events", "--plain", SharedDemo("cstrike-crossfire-weapon.dem")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const auto lines = JsonLines(run);

    // User messages are announced by newusermsg and decoded by the Counter-Strike unit.
    std::set<std::string> announced;
    for (const json& line : OfEvent(lines, "ServerMessage"))
        if (line["message"]["id"] == 39) {
            const json& m = line["message"];
            const size_t length = m["msgName"].get<std::string>().size();
            announced.insert(m["msgName"].get<std::string>());
            // Pad digits = 2 × (15 − name length), and 0 for names of 15 or more characters;
            // "DeathMsg" gives 14.
            EXPECT_EQ(m["msgNamePad"].get<std::string>().size(), 2 * (length < 15 ? 15 - length : 0));
        }
    EXPECT_TRUE(announced.count("DeathMsg"));
    std::map<std::string, std::map<std::string, int>> decoded; // decoder -> name -> count
    for (const json& line : OfEvent(lines, "GameMessage")) {
        const json& m = line["message"];
        EXPECT_EQ(m["kind"], "game");
        // A decoded game message is named after what its announcement said, and nothing is decoded
        // without one.
        EXPECT_EQ(m["name"], m["msgName"]);
        EXPECT_TRUE(announced.count(m["msgName"]));
        EXPECT_TRUE(line["time"].is_number());
        ++decoded[m["decoder"]][m["msgName"]];
    }
    // Exact counts for this recording: a change in which blocks the plain reading finishes, or in
    // which decoder claims a name, moves them.
    EXPECT_EQ(decoded["cstrike"]["AmmoX"], 32);
    EXPECT_EQ(decoded["cstrike"]["Health"], 1);
    EXPECT_EQ(decoded["generic"]["WeaponList"], 29);
    const auto health = std::find_if(lines.begin(), lines.end(), [](const json& line) {
        return line["event"] == "GameMessage" && line["message"]["msgName"] == "Health";
    });
    ASSERT_NE(health, lines.end());
    // The cstrike decoder gives health as an unsigned number, not as raw bytes.
    EXPECT_TRUE((*health)["message"]["health"].is_number_unsigned());
}

TEST(EventsOnRealDemo, NameChangeShowsTwoNamesForOneUser) {
    const TRunResult run = RunCli({"events", SharedDemo("cstrike-de_dust2-name-change.dem")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    std::map<uint64_t, std::set<std::string>> names;
    for (const json& line : OfEvent(JsonLines(run), "UpdateUserInfo")) {
        const json& m = line["message"];
        EXPECT_EQ(m["id"], 13);
        EXPECT_EQ(m["userHash"].get<std::string>().size(), 32u);
        const std::string info = m["userInfo"];
        const size_t at = info.find("\\name\\");
        if (at == std::string::npos)
            continue;
        // Skips the 6 characters of "\name\"; if no backslash follows, find gives npos and substr
        // takes the rest of the string.
        const size_t start = at + 6;
        names[m["userId"]].insert(info.substr(start, info.find('\\', start) - start));
    }
    bool renamed = false;
    for (const auto& [user, seen] : names)
        renamed = renamed || seen.size() >= 2;
    EXPECT_TRUE(renamed);
}

TEST(EventsOnRealDemo, FrameTypesCarryTheirBodies) {
    const TRunResult run = RunCli({"events", SharedDemo("frame-types.dem")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    std::set<int> types;
    for (const json& frame : OfEvent(JsonLines(run), "Frame")) {
        const int type = frame["type"];
        types.insert(type);
        switch (type) {
        case 3: EXPECT_TRUE(frame["command"].is_string()); break;
        // 64 hex digits are 32 bytes; type 6 below gives 144 digits, 72 bytes.
        case 4: EXPECT_EQ(frame["data"].get<std::string>().size(), 64u); break;
        case 6: EXPECT_EQ(frame["data"].get<std::string>().size(), 144u); break;
        case 8:
            EXPECT_EQ(frame["sample"].get<std::string>().size(), 2 * frame["sampleLength"].get<size_t>());
            break;
        case 9:
            EXPECT_EQ(frame["data"].get<std::string>().size(), 2 * frame["dataLength"].get<size_t>());
            break;
        default: break;
        }
    }
    // Type 5 ends a segment and is never reported.
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 6, 7, 8, 9}));
}

// Unlike a complete reading, which ends with two ReadFinish events, a failure ends with one, and
// stderr holds a single line naming the file and the offset.
TEST(EventsOnRealDemo, AFailureEndsWithOneReadFinishAndSaysWhere) {
    const TRunResult run = RunCli({"events", SharedDemo("invalid-netmsg-length.dem")});
    EXPECT_EQ(run.ExitCode, 0);
    const auto names = EventNames(JsonLines(run));
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "ReadFinish");
    EXPECT_EQ(std::count(names.begin(), names.end(), "ReadFinish"), 1);
    EXPECT_NE(run.Err.find("invalid-netmsg-length.dem"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("offset"), std::string::npos) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
}

struct ValidationCase {
    const char* File;
    const char* Text;
};

class ValidationError : public testing::TestWithParam<ValidationCase> {};

// Without --keep-going, a validation error gives one ReadError and no frames; with it, the reading
// goes on and prints more lines.
TEST_P(ValidationError, StopsUnlessKeepGoing) {
    const TRunResult stopped = RunCli({"events", SharedDemo(GetParam().File)});
    EXPECT_EQ(stopped.ExitCode, 0);
    const auto lines = JsonLines(stopped);
    const auto errors = OfEvent(lines, "ReadError");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["text"], GetParam().Text);
    const auto names = EventNames(lines);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Frame"), 0);
    EXPECT_EQ(names.back(), "ReadFinish");

    const TRunResult kept = RunCli({"events", "--keep-going", SharedDemo(GetParam().File)});
    EXPECT_EQ(kept.ExitCode, 0);
    EXPECT_GT(JsonLines(kept).size(), lines.size());
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, ValidationError,
    testing::Values(ValidationCase{"invalid-magic.dem", "File is not a valid demofile. Magic missing."},
                    ValidationCase{"invalid-directory-entry-count.dem", "Bogus number of directory entries."}));

TEST(EventsOptions, MaxFramesStopsAfterTheFrameThatPassesTheLimit) {
    // With a limit of 3, four frames are reported: reading stops only after the frame that passes
    // the limit.
    const TRunResult run = RunCli({"events", "--max-frames", "3", SharedDemo("valve-c1a0-basic.dem")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const auto lines = JsonLines(run);
    EXPECT_EQ(OfEvent(lines, "Frame").size(), 4u);
    EXPECT_EQ(OfEvent(lines, "ReadFinish").size(), 1u);
    EXPECT_EQ(run.Err, "");

    const TRunResult none = RunCli({"events", "--max-frames", "0", SharedDemo("valve-c1a0-basic.dem")});
    // A limit of 0 still lets one frame through.
    EXPECT_EQ(OfEvent(JsonLines(none), "Frame").size(), 1u);
}

} // namespace
} // namespace orvalin::clitest
