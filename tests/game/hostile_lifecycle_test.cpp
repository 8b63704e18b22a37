// A reading interrupted from inside any of its handlers, or by the owner
// between two hand-overs: opening another demo, destroying the demo file,
// the stop sequence, a handler that throws. None may deadlock, touch freed
// memory (the sanitizer builds run these) or take the program down, and what
// follows the interruption must make sense.
#include "HostileSupport.h"

#include "game/MessageDecoding.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace orvalin;
using namespace orvalin::hostile;

namespace {

enum class TWhere {
    ReadStart, ReadError, Header, DirectoryEntry, Frame, ServerInfo, UpdateUserInfo, ServerMessage,
    GameMessage, ReadFinish, Between
};
enum class TAction { OpenOther, Destroy, StopReading, ThrowStd, ThrowOther };

const char* const kWhereNames[] = {"ReadStart",      "ReadError",     "Header",      "DirectoryEntry",
                                   "Frame",          "ServerInfo",    "UpdateUserInfo", "ServerMessage",
                                   "GameMessage",    "ReadFinish",    "Between"};
const char* const kActionNames[] = {"OpenOther", "Destroy", "StopReading", "ThrowStd", "ThrowOther"};

struct TCase {
    TWhere Where;
    TAction Action;
    TReadMode Mode;
    int Occurrence; // the how-manyth event (or hand-over) of that kind, from 1
    size_t EventBatch = 0; // events per hand-over when not 0; else the demo file's own
};

std::string CaseName(const ::testing::TestParamInfo<TCase>& info) {
    const TCase& c = info.param;
    return std::string(kWhereNames[static_cast<int>(c.Where)]) + std::to_string(c.Occurrence) + "_" +
           kActionNames[static_cast<int>(c.Action)] + (c.Mode == TReadMode::Inline ? "_Inline" : "_Threaded") +
           (c.EventBatch ? "_Batch" + std::to_string(c.EventBatch) : "");
}

class TInterruptedReading {
public:
    TInterruptedReading(const TCase& c, std::string first, std::string other)
        : Case(c), First(std::move(first)), Other(std::move(other)) {}

    // Reads the first demo to its end, acting once on the way. False when the
    // owner loop ran into its deadline.
    bool Run() {
        File = std::make_unique<THLDemoFile>(Case.Mode);
        if (Case.EventBatch)
            File->EventBatch = Case.EventBatch;
        InstallMessageDecoding(*File);
        Attach();
        File->Open(First);
        bool served = true;
        if (Case.Mode == TReadMode::Threaded) {
            served = Serve([this] { return File && File->Reading(); },
                           [this](size_t handOvers) {
                               if (Case.Where == TWhere::Between && handOvers == static_cast<size_t>(Case.Occurrence))
                                   Act(nullptr);
                           });
        }
        if (File) {
            Failure = File->FailureText;
            FileName = File->FileName;
            StreamClosed = File->Stream == nullptr;
        }
        File.reset();
        return served;
    }

    std::vector<std::string> Log; // "start", "finish", "header:<map>", ...
    size_t LoggedBeforeAction = 0;
    bool Acted = false;
    std::string Failure;
    std::string FileName;
    bool StreamClosed = false;

private:
    void Act(bool* stop) {
        if (Acted)
            return;
        Acted = true;
        LoggedBeforeAction = Log.size();
        switch (Case.Action) {
        case TAction::OpenOther: File->Open(Other); break;
        case TAction::Destroy: File.reset(); break;
        case TAction::StopReading: File->StopReading(); break;
        case TAction::ThrowStd:
            if (stop)
                throw std::runtime_error("handler failed");
            break;
        case TAction::ThrowOther:
            if (stop)
                throw 7;
            break;
        }
    }

    // Logs the event and acts when it is the chosen one. Nothing of the
    // demo file may be touched after it was destroyed.
    void At(TWhere where, std::string entry, bool* stop) {
        if (!File)
            return;
        Log.push_back(std::move(entry));
        if (where == Case.Where && ++Seen == Case.Occurrence)
            Act(stop);
    }

    void Attach() {
        THLDemoFile& file = *File;
        file.OnReadStart = [this](bool& stop) { At(TWhere::ReadStart, "start", &stop); };
        file.OnReadFinish = [this] {
            bool ignored = false;
            At(TWhere::ReadFinish, "finish", &ignored);
        };
        file.OnReadError = [this](const std::string&, bool& stop) {
            stop = false; // the first demo's wrong magic is read on
            At(TWhere::ReadError, "error", &stop);
        };
        file.OnHeader = [this](THLDemoHeader& header, bool& stop) {
            At(TWhere::Header, "header:" + CharsToText(header.MapName), &stop);
        };
        file.OnDirectoryEntry = [this](THLDirectoryEntry&, bool& stop) { At(TWhere::DirectoryEntry, "entry", &stop); };
        file.OnFrame = [this](THLDemoMacro&, bool& stop) { At(TWhere::Frame, "frame", &stop); };
        file.OnServerInfo = [this](THLDemoServerMessage&, bool& stop) { At(TWhere::ServerInfo, "serverinfo", &stop); };
        file.OnUpdateUserInfo = [this](THLDemoServerMessage&, bool& stop) {
            At(TWhere::UpdateUserInfo, "userinfo", &stop);
        };
        file.OnServerMessage = [this](THLDemoServerMessage&, bool& stop) { At(TWhere::ServerMessage, "message", &stop); };
        file.OnGameMessage = [this](THLDemoServerMessage&, float, bool& stop) {
            At(TWhere::GameMessage, "game", &stop);
        };
    }

    TCase Case;
    std::string First;
    std::string Other;
    std::unique_ptr<THLDemoFile> File;
    int Seen = 0;
};

class InterruptedReading : public ::testing::TestWithParam<TCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(EventfulDemo("first", true).WriteFile(Folder.File("first.dem")));
        ASSERT_TRUE(EventfulDemo("other", false).WriteFile(Folder.File("other.dem")));
    }
    TTempFolder Folder;
};

TEST_P(InterruptedReading, EndsCleanly) {
    const TCase c = GetParam();
    const size_t threads = ThreadCount();
    TInterruptedReading reading(c, Folder.File("first.dem"), Folder.File("other.dem"));
    ASSERT_TRUE(reading.Run()) << "the owner loop was still waiting after its deadline";
    ASSERT_TRUE(AwaitThreadCount(threads)) << "a reading thread did not end";
    ASSERT_TRUE(reading.Acted) << "the chosen event never came";
    const std::vector<std::string>& log = reading.Log;
    const std::vector<std::string> after(log.begin() + static_cast<std::ptrdiff_t>(reading.LoggedBeforeAction),
                                         log.end());

    switch (c.Action) {
    case TAction::OpenOther: {
        // The other demo is read from its start to its end.
        auto start = std::find(after.begin(), after.end(), "start");
        ASSERT_NE(start, after.end());
        ASSERT_NE(start + 1, after.end());
        EXPECT_EQ(*(start + 1), "header:other");
        EXPECT_EQ(after.back(), "finish");
        EXPECT_EQ(std::count(start, after.end(), "frame"), 4); // 1 loading, 2 game data and a command
        EXPECT_EQ(reading.FileName, Folder.File("other.dem"));
        EXPECT_EQ(reading.Failure, "");
        break;
    }
    case TAction::Destroy: EXPECT_TRUE(after.empty()); break;
    case TAction::StopReading:
        EXPECT_EQ(std::count(after.begin(), after.end(), "start"), 0);
        EXPECT_EQ(std::count(after.begin(), after.end(), "frame"), 0);
        EXPECT_EQ(log.back(), "finish");
        EXPECT_TRUE(reading.StreamClosed);
        break;
    case TAction::ThrowStd:
    case TAction::ThrowOther:
        if (c.Where == TWhere::Between)
            break;
        if (c.Where == TWhere::ReadFinish && c.Occurrence == 2)
            EXPECT_EQ(reading.Failure, ""); // the reading had completed
        else
            EXPECT_EQ(reading.Failure.rfind("an event handler failed", 0), 0u) << reading.Failure;
        EXPECT_EQ(std::count(after.begin(), after.end(), "frame"), 0);
        EXPECT_EQ(log.back(), "finish");
        EXPECT_TRUE(reading.StreamClosed);
        break;
    }
}

std::vector<TCase> AllCases() {
    std::vector<TCase> cases;
    for (TReadMode mode : {TReadMode::Threaded, TReadMode::Inline}) {
        for (int where = 0; where <= static_cast<int>(TWhere::ReadFinish); ++where)
            for (int action = 0; action <= static_cast<int>(TAction::ThrowOther); ++action)
                for (int occurrence : {1, 2})
                    if (occurrence == 1 || where >= static_cast<int>(TWhere::DirectoryEntry))
                        cases.push_back({static_cast<TWhere>(where), static_cast<TAction>(action), mode, occurrence});
    }
    // Between hand-overs only a threaded reading has an owner loop. Its frames'
    // events go over in batches; one event per hand-over gives more points.
    for (int action : {0, 1, 2}) {
        for (int handOvers : {1, 4})
            cases.push_back({TWhere::Between, static_cast<TAction>(action), TReadMode::Threaded, handOvers});
        for (int handOvers : {1, 4, 12})
            cases.push_back({TWhere::Between, static_cast<TAction>(action), TReadMode::Threaded, handOvers, 1});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryPoint, InterruptedReading, ::testing::ValuesIn(AllCases()), CaseName);

// The owner stops a reading (Open of a third demo, or the stop sequence) and,
// while it waits, the reading's end handler opens another demo. The reading
// the handler started must not lose its file to the owner's call.
class OpenDuringTheOwnersWait : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(EventfulDemo("first", false).WriteFile(Folder.File("first.dem")));
        ASSERT_TRUE(EventfulDemo("other", false).WriteFile(Folder.File("other.dem")));
        ASSERT_TRUE(EventfulDemo("third", false).WriteFile(Folder.File("third.dem")));
    }
    TTempFolder Folder;
};

TEST_P(OpenDuringTheOwnersWait, LeavesOneConsistentReading) {
    const bool ownerOpens = GetParam();
    const size_t threads = ThreadCount();
    auto file = std::make_unique<THLDemoFile>(TReadMode::Threaded);
    InstallMessageDecoding(*file);
    bool ownerWaits = false;
    bool handlerOpened = false;
    std::vector<std::string> maps;
    file->OnHeader = [&](THLDemoHeader& header, bool&) { maps.push_back(CharsToText(header.MapName)); };
    file->OnFrame = [](THLDemoMacro&, bool&) {}; // hand-overs to stop between
    // The stopped reading's last event is its end, run during the owner's wait.
    file->OnReadFinish = [&] {
        if (ownerWaits && !handlerOpened) {
            handlerOpened = true;
            file->Open(Folder.File("other.dem"));
        }
    };
    file->Open(Folder.File("first.dem"));
    bool owner = false;
    bool closedAfterStop = false;
    ASSERT_TRUE(Serve([&] { return file->Reading(); },
                      [&](size_t handOvers) {
                          if (handOvers != 3 || owner)
                              return;
                          owner = true;
                          ownerWaits = true;
                          if (ownerOpens)
                              file->Open(Folder.File("third.dem"));
                          else
                              file->StopReading();
                          // The stop sequence closes the file before a scan or a launch.
                          closedAfterStop = !file->Reading() && file->Stream == nullptr;
                          ownerWaits = false;
                      }));
    EXPECT_TRUE(handlerOpened);
    // The owner's call came last: its demo is read, or none is.
    if (ownerOpens) {
        EXPECT_EQ(maps.back(), "third");
        EXPECT_EQ(file->FileName, Folder.File("third.dem"));
    } else {
        EXPECT_TRUE(closedAfterStop);
    }
    EXPECT_EQ(file->FailureText, "");
    file.reset();
    EXPECT_TRUE(AwaitThreadCount(threads));
}

INSTANTIATE_TEST_SUITE_P(OwnerCall, OpenDuringTheOwnersWait, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Open" : "StopReading");
                         });

} // namespace
