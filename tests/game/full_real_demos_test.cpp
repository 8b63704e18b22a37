// Full decoding on the real recordings: every block of protocol 48 is read to
// its end, and what the plain decoding reports before a block's first
// undecodable id is reported the same way by full decoding.

#include "demo/DemoFile.h"
#include "FieldDigest.h"
#include "game/MessageDecoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace orvalin {
namespace {

const std::string kDemos = ORVALIN_SHARED_DEMOS;

struct TMessageRecord {
    uint32_t Offset = 0;
    int Id = 0;
    std::string Kind;
    std::string Name;
    std::string Fields;
};

struct TReading {
    std::vector<std::vector<TMessageRecord>> Blocks; // per game-data frame
    std::vector<std::string> Events;                 // kind and offset, in order
    std::map<std::string, int> GameMessages;         // by name
    std::string Failure;
    int Finishes = 0;
};

TMessageRecord Record(const THLDemoServerMessage& message) {
    test::TFieldDigest digest(test::TFieldDigest::TBytes::Content);
    message.VisitFields(digest);
    return {message.Offset, message.Id, message.Kind(), message.Name, digest.Out.str()};
}

void Read(const std::string& file, TDecodingMode mode, TReading& reading) {
    THLDemoFile demo(TReadMode::Inline);
    InstallMessageDecoding(demo, mode);
    auto note = [&](const char* event, const THLDemoServerMessage& m) {
        reading.Events.push_back(std::string(event) + " " + std::to_string(m.Offset));
    };
    demo.OnServerInfo = [&](THLDemoServerMessage& m, bool&) { note("info", m); };
    demo.OnUpdateUserInfo = [&](THLDemoServerMessage& m, bool&) { note("user", m); };
    demo.OnGameMessage = [&](THLDemoServerMessage& m, float, bool&) {
        note("game", m);
        ++reading.GameMessages[m.Name];
    };
    demo.OnServerMessage = [&](THLDemoServerMessage& m, bool&) { note("msg", m); };
    demo.OnFrame = [&](THLDemoMacro& frame, bool&) {
        auto* data = dynamic_cast<THLDemoMacroServerMessage*>(&frame);
        if (!data)
            return;
        auto& block = reading.Blocks.emplace_back();
        for (const auto& message : data->Messages)
            block.push_back(Record(*message));
    };
    demo.OnReadFinish = [&] { ++reading.Finishes; };
    demo.Open(file);
    reading.Failure = demo.FailureText;
}

bool EndsEarly(const std::vector<TMessageRecord>& block) {
    return !block.empty() && block.back().Kind == "unknown";
}

// The protocol-48 recordings.
const char* const kRecordings[] = {
    "valve-c1a0-basic.dem",
    "cstrike-crossfire-weapon.dem",
    "cstrike-hltv-cs_assault.dem",
    "cstrike-de_dust2-name-change.dem",
};

class FullRealDemos : public ::testing::TestWithParam<const char*> {};

TEST_P(FullRealDemos, EveryBlockIsReadToItsEnd) {
    const std::string path = kDemos + "/" + GetParam();
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "shared demos not present";
    TReading full;
    Read(path, TDecodingMode::Full, full);
    EXPECT_EQ(full.Failure, "");
    int early = 0;
    for (const auto& block : full.Blocks) {
        if (!EndsEarly(block))
            continue;
        if (++early <= 5)
            ADD_FAILURE() << "block ends early at " << block.back().Offset << ": " << block.back().Name;
    }
    std::cout << "[ full     ] " << GetParam() << ": " << full.Blocks.size() << " blocks, " << early
              << " ending early\n";
    EXPECT_EQ(early, 0);
}

// Ids whose plain decoding reads a different amount than the body holds
// (director reads 10 bytes, cdtrack and disconnect none, addangle three, a text
// message always its effect time, deltadescription scans for newusermsg).
bool PlainSizeMayDiffer(int id) {
    for (int known : {2, 14, 23, 32, 38, 39, 51})
        if (id == known)
            return true;
    return false;
}

TEST_P(FullRealDemos, PlainReportsAreKeptUpToTheFirstUndecodableId) {
    const std::string path = kDemos + "/" + GetParam();
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "shared demos not present";
    TReading plain, full;
    Read(path, TDecodingMode::Plain, plain);
    Read(path, TDecodingMode::Full, full);
    ASSERT_EQ(plain.Blocks.size(), full.Blocks.size());
    int compared = 0;
    std::map<std::string, int> missized; // plain decodings that left the message boundaries
    for (size_t b = 0; b < plain.Blocks.size(); ++b) {
        std::map<uint32_t, const TMessageRecord*> byOffset;
        for (const TMessageRecord& record : full.Blocks[b])
            byOffset[record.Offset] = &record;
        const std::vector<TMessageRecord>& messages = plain.Blocks[b];
        for (size_t i = 0; i < messages.size(); ++i) {
            const TMessageRecord& record = messages[i];
            if (record.Kind == "unknown")
                break; // the plain reading ends the block here
            const auto found = byOffset.find(record.Offset);
            ASSERT_NE(found, byOffset.end())
                << "block " << b << ": no message at " << record.Offset << " (" << record.Name << ")";
            const TMessageRecord& other = *found->second;
            EXPECT_EQ(other.Id, record.Id) << record.Offset;
            EXPECT_EQ(other.Kind, record.Kind) << record.Offset;
            EXPECT_EQ(other.Name, record.Name) << record.Offset;
            // Full decoding may list more of a body, after what the plain one lists.
            EXPECT_EQ(other.Fields.substr(0, record.Fields.size()), record.Fields)
                << record.Offset << " " << record.Name;
            ++compared;
            // Where the plain decoding missed the body's end, what it reads next
            // is no message: the comparison of this block ends there.
            if (i + 1 < messages.size() && !byOffset.count(messages[i + 1].Offset)) {
                EXPECT_TRUE(PlainSizeMayDiffer(record.Id)) << record.Offset << " " << record.Name;
                ++missized[record.Name];
                break;
            }
        }
    }
    std::cout << "[ full     ] " << GetParam() << ": " << compared
              << " messages of the plain reading found unchanged";
    for (const auto& [name, count] : missized)
        std::cout << "; plain " << name << " missized " << count << " times";
    std::cout << "\n";
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(FullRealDemos, FullRealDemos, ::testing::ValuesIn(kRecordings));

TEST(FullRealDemosMatch, ChatAndScoresOfTheMatchReachTheGameMessages) {
    std::map<std::string, int> plainCounts, fullCounts;
    for (const char* name : kRecordings) {
        const std::string path = kDemos + "/" + name;
        if (!std::filesystem::exists(path))
            GTEST_SKIP() << "shared demos not present";
        TReading plain, full;
        Read(path, TDecodingMode::Plain, plain);
        Read(path, TDecodingMode::Full, full);
        for (const auto& [message, count] : plain.GameMessages)
            plainCounts[message] += count;
        for (const auto& [message, count] : full.GameMessages)
            fullCounts[message] += count;
    }
    std::cout << "[ full     ] game messages plain/full:";
    for (const char* name : {"DeathMsg", "SayText", "TextMsg", "ScoreInfo"})
        std::cout << " " << name << " " << plainCounts[name] << "/" << fullCounts[name];
    std::cout << "\n";
    // The samples hold chat and score lines but no kill.
    EXPECT_GT(fullCounts["SayText"], plainCounts["SayText"]);
    EXPECT_GT(fullCounts["ScoreInfo"], plainCounts["ScoreInfo"]);
    EXPECT_GE(fullCounts["DeathMsg"], plainCounts["DeathMsg"]);
}

TEST(FullRealDemosMatch, NothingOfOneReadingCarriesOverToTheNext) {
    const std::string hltv = kDemos + "/cstrike-hltv-cs_assault.dem";
    const std::string pov = kDemos + "/cstrike-de_dust2-name-change.dem";
    if (!std::filesystem::exists(hltv) || !std::filesystem::exists(pov))
        GTEST_SKIP() << "shared demos not present";
    // One demo file, so that the second reading may reuse the first one's thread.
    THLDemoFile demo(TReadMode::Inline);
    InstallMessageDecoding(demo, TDecodingMode::Full);
    int early = 0;
    demo.OnFrame = [&](THLDemoMacro& frame, bool&) {
        auto* data = dynamic_cast<THLDemoMacroServerMessage*>(&frame);
        if (data && !data->Messages.empty() && std::string(data->Messages.back()->Kind()) == "unknown")
            ++early;
    };
    demo.Open(hltv);
    EXPECT_EQ(early, 0);
    // An HLTV recording's empty clientdata must not make the next one's unreadable.
    demo.Open(pov);
    EXPECT_EQ(early, 0);
}

} // namespace
} // namespace orvalin
