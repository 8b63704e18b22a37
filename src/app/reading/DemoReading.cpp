#include "app/reading/DemoReading.h"

#include "demo/DemoReader.h"
#include "game/UserInfo.h"
#include "messages/plain/EngineMessages.h"
#include "platform/text/AsciiText.h"

#include <filesystem>
#include <typeinfo>

namespace orvalin {
bool TDemoReading::CanOpen(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

TDemoReading::TDemoReading(TReadMode mode) : Mode(mode) {}

// The file goes first: its destruction stops the read, whose handlers use the rest.
TDemoReading::~TDemoReading() { Demo.reset(); }

void TDemoReading::Open(const std::string& path) {
    if (!CanOpen(path))
        throw EDemoOpenError("Cannot open file " + path);
    const bool places = KeepReplay && Decoding == TDecodingMode::Full;
    if (!Demo) {
        Demo = std::make_unique<THLDemoFile>(Mode);
        InstallMessageDecoding(*Demo, Decoding, places);
        InstalledDecoding = Decoding;
        InstalledPlaces = places;
        AttachHandlers(*Demo);
    } else if (InstalledDecoding != Decoding || InstalledPlaces != places) {
        // A running reading calls the block reader: change it only once it has ended.
        Demo->StopReading();
        if (!Demo->Reading()) {
            InstallMessageDecoding(*Demo, Decoding, places);
            InstalledDecoding = Decoding;
            InstalledPlaces = places;
        }
    }
    // The recorded messages point into the frames of the previous read, which
    // Open releases; forget them before, not only at the next read start.
    Emulation.reset();
    Demo->Open(path);
}

void TDemoReading::StopReading() {
    if (Demo)
        Demo->StopReading();
}

void TDemoReading::Close() {
    Demo.reset();
    Emulation.reset();
    Forget();
}

void TDemoReading::Forget() {
    // A new object, not cleared lists: clear() keeps the memory, and a long
    // demo's facts hold megabytes. The tracker's match is this object's.
    Known = TReadingFacts{};
    Tracker.Reset();
    Recorder.Reset();
}

void TDemoReading::MatchChanged() {
    if (Recording)
        Recorder.MatchChanged(Known.Match);
    if (Listener)
        Listener->MatchChanged();
}

void TDemoReading::AttachHandlers(THLDemoFile& file) {
    file.OnReadStart = [this](bool& stop) { DemoReadStart(stop); };
    file.OnReadFinish = [this] { DemoReadFinish(); };
    file.OnReadError = [this](const std::string& text, bool& stop) { DemoReadError(text, stop); };
    file.OnFrame = [this](THLDemoMacro& frame, bool& stop) { DemoFrame(frame, stop); };
    file.OnHeader = [this](THLDemoHeader& header, bool& stop) { DemoHeader(header, stop); };
    file.OnDirectoryEntry = [this](THLDirectoryEntry& entry, bool& stop) { DemoDirectoryEntry(entry, stop); };
    file.OnServerInfo = [this](THLDemoServerMessage& m, bool& stop) { DemoServerInfo(m, stop); };
    file.OnServerMessage = [this](THLDemoServerMessage& m, bool& stop) { DemoServerMessage(m, stop); };
    file.OnUpdateUserInfo = [this](THLDemoServerMessage& m, bool& stop) { DemoUpdateUserInfo(m, stop); };
    file.OnGameMessage = [this](THLDemoServerMessage& m, float time, bool& stop) {
        DemoGameMessage(m, time, stop);
    };
}

void TDemoReading::DemoReadStart(bool& /*Stop*/) {
    Emulation = std::make_unique<THLServerEmulation>();
    Forget();
    Recording = InstalledPlaces;
    if (Listener)
        Listener->ReadingStarted();
}

void TDemoReading::DemoReadFinish() {
    if (Demo) {
        Known.FailureText = Demo->FailureText;
        Known.FailureOffset = Demo->FailureOffset;
        Known.Completed = Demo->Completed;
        Known.Interrupted = Demo->InterruptedRecording;
    }
    const bool matchChanged = Tracker.Finish();
    if (Recording) {
        if (matchChanged)
            Recorder.MatchChanged(Known.Match);
        Recorder.Finish();
    }
    if (Listener)
        Listener->ReadingFinished(matchChanged);
}

void TDemoReading::DemoReadError(const std::string& text, bool& stop) {
    Known.ReadErrors.push_back(text);
    Known.Interrupted = Demo && Demo->InterruptedRecording;
    // A recording the game did not finish has no directory; its frames are
    // still there, and the reader goes on to them when let.
    const bool continues = Known.Interrupted && text == kBogusEntryCountText;
    if (continues)
        stop = false;
    if (Listener)
        Listener->ReadError(text, continues);
}

void TDemoReading::DemoFrame(THLDemoMacro& frame, bool& stop) {
    if (!Demo)
        return;
    Known.Interrupted = Demo->InterruptedRecording;
    Known.LastFrameTime = frame.Time;
    ++Known.Frames;
    if (Recording)
        Recorder.Frame(frame);
    if (Listener)
        Listener->FrameRead(frame, stop);
}

void TDemoReading::DemoHeader(THLDemoHeader& header, bool& /*Stop*/) {
    THeaderFacts facts;
    facts.HalfLifeVersion = header.VersionText;
    facts.NetworkProtocol = header.NetProtocol;
    facts.DemoProtocol = header.DemoProtocol;
    facts.Map = CharsToText(header.MapName);
    facts.GameDir = CharsToText(header.GameDir);
    Tracker.SetGame(facts.GameDir);
    Known.Header = std::move(facts);
    if (Listener)
        Listener->HeaderRead();
}

void TDemoReading::DemoDirectoryEntry(THLDirectoryEntry& entry, bool& /*Stop*/) {
    if (AsciiLower(CharsToText(entry.Description)) != "playback")
        return;
    Known.PlaybackTime = entry.TrackTime;
    if (Listener)
        Listener->PlaybackTimeRead();
}

void TDemoReading::DemoServerInfo(THLDemoServerMessage& message, bool& /*Stop*/) {
    auto* info = dynamic_cast<THLDemoServerMessage_11*>(&message);
    if (!info)
        return;
    Known.ServerInfos.push_back(
        {info->HostName, info->MaxPlayers, info->GameDir, info->MapFileName, info->MapCycle});
    Known.ReadErrorsBeforeServerInfo = Known.ReadErrors.size();
    if (Listener)
        Listener->ServerInfoRead();
    if (Recording)
        Recorder.ServerInfo(info->MapFileName, info->GameDir, info->MaxPlayers, info->PlayerIndex);
    if (Tracker.MapChange())
        MatchChanged();
}

void TDemoReading::DemoServerMessage(THLDemoServerMessage& message, bool& /*Stop*/) {
    if (message.Id == 50)
        Known.Hltv = true;
    if (Listener)
        Listener->ServerMessageRead(message);
}

void TDemoReading::DemoUpdateUserInfo(THLDemoServerMessage& message, bool& /*Stop*/) {
    auto* update = dynamic_cast<THLDemoServerMessage_13*>(&message);
    if (!update)
        return;
    if (Emulation) {
        Emulation->UpdateUserInfo(update->Slot, update->UserId, update->UserInfo);
        if (Tracker.PlayerInfo(update->Slot, *Emulation))
            MatchChanged();
    }
    // An empty text describes a free slot (the first releases send one for
    // every free slot, all with user id 0): no player.
    if (update->UserInfo.empty())
        return;
    size_t index = 0;
    while (index < Known.Players.size() && Known.Players[index].UserId != update->UserId)
        ++index;
    const bool appended = index == Known.Players.size();
    if (appended)
        Known.Players.emplace_back().UserId = update->UserId;
    TPlayerFacts& player = Known.Players[index];
    player.Slot = update->Slot;
    player.Settings = UserInfoPairs(SplitUserInfo(update->UserInfo));
    player.Names.push_back(SettingValue(player.Settings, "name"));
    if (Recording)
        Recorder.PlayerInfo(update->Slot, player.Names.back());
    player.SteamId = SettingValue(player.Settings, "*sid");
    if (Listener)
        Listener->PlayerChanged(index, appended);
}

void TDemoReading::DemoGameMessage(THLDemoServerMessage& message, float time, bool& /*Stop*/) {
    auto* decoded = dynamic_cast<THLGameMessage*>(&message);
    if (!decoded || !Emulation)
        return;
    // The match reads a few kinds no decoder needs (ResetHUD) by name alone.
    if (Tracker.GameMessage(*decoded, time, *Emulation))
        MatchChanged();
    // A message no decoder matched is neither recorded nor listed.
    if (typeid(*decoded) == typeid(THLGameMessage))
        return;
    if (Listener)
        Listener->GameMessageComing(*decoded);
    Emulation->AddGameData(decoded, time);
    if (std::optional<TChatLine> line = MakeChatLine(*decoded, time, *Emulation))
        Known.Chat.push_back(std::move(*line));
    if (Listener)
        Listener->GameMessageRecorded(*decoded, time);
}

} // namespace orvalin
