#include "messages/MessageBlock.h"

#include "demo/DemoReader.h"
#include "messages/MessageDispatch.h"
#include "messages/MessageNames.h"
#include "messages/TempEntities.h"

#include <charconv>
#include <vector>

namespace orvalin {

namespace {

void Decode(const TServerMessageClass& cls, THLDemoServerMessage& message, TStream& block) {
    switch (cls.Body) {
    case TBodyDecoding::None: break;
    case TBodyDecoding::ReadFromStream: message.ReadFromStream(block); break;
    case TBodyDecoding::TempEntity:
        static_cast<THLDemoServerMessage_23&>(message).ReadTempEntity(block);
        break;
    }
}

} // namespace

// The first descriptor announcing the id; nullptr when none does or when the
// reading was asked to stop.
const THLDemoServerMessage_39* FindDescriptor(const THLDemoFileReadThread& thread, uint8_t id) {
    if (thread.IsTerminated())
        return nullptr;
    // Only the block loops add descriptors, and only newusermsg objects.
    return static_cast<const THLDemoServerMessage_39*>(thread.FirstDescriptor(id));
}

namespace {

// One mark per byte of a block; blocks of a recording are small, so most get
// by without an allocation.
class TStartMarks {
public:
    explicit TStartMarks(size_t size) {
        if (size > kSmallBits)
            Large.assign(size, false);
    }
    void Set(size_t at) {
        if (Large.empty())
            Small[at / 64] |= uint64_t{1} << (at % 64);
        else
            Large[at] = true;
    }
    bool Test(size_t at) const {
        return Large.empty() ? (Small[at / 64] >> (at % 64)) & 1 : Large[at];
    }

private:
    static constexpr size_t kSmallBits = 2048;
    uint64_t Small[kSmallBits / 64] = {};
    std::vector<bool> Large;
};

} // namespace

void Raise(THLDemoFileReadThread& thread, THLDemoServerMessage* message, bool attached,
           void (THLDemoFileReadThread::*raiser)()) {
    thread.RaiseMessage(raiser, message, attached);
}

void RaiseUserMessage(THLDemoFileReadThread& thread, THLDemoServerMessage* message) {
    const THLDemoFile& demo = *thread.DemoFile;
    if (demo.OnGameMessage && demo.OnServerMessage)
        Raise(thread, message, true, &THLDemoFileReadThread::DoGameAndServerMessage);
    else if (demo.OnGameMessage)
        Raise(thread, message, true, &THLDemoFileReadThread::DoGameMessage);
    else
        Raise(thread, message, static_cast<bool>(demo.OnServerMessage), &THLDemoFileReadThread::DoServerMessage);
}

namespace {
constexpr std::string_view kUnknownPrefix = " - unknown message at 0x";
} // namespace

std::string UnknownMessageNote(uint32_t offset) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, offset, 16);
    return std::string(kUnknownPrefix).append(digits, result.ptr);
}

void AppendUnknownMessageNote(TMessageName& name, uint32_t offset) {
    // Every block of a recording ends with one: the name grows once.
    char note[kUnknownPrefix.size() + 16];
    kUnknownPrefix.copy(note, kUnknownPrefix.size());
    const auto result = std::to_chars(note + kUnknownPrefix.size(), note + sizeof note, offset, 16);
    name.Append(std::string_view(note, static_cast<size_t>(result.ptr - note)));
}

void ReadMessages(THLDemoMacroServerMessage& frame, TMemoryStream& block,
                  THLDemoFileReadThread& thread, const TGameMessageFactory& createGameMessage) {
    frame.Messages.clear();
    // A recorded block holds a handful of messages: one allocation for them.
    frame.Messages.reserve(4);
    THLDemoFile& demo = *thread.DemoFile;
    const int64_t size = block.Size();
    // Where messages of this block started: a body that seeks back onto one of
    // them would otherwise read the same messages forever.
    TStartMarks started(static_cast<size_t>(size));
    std::string gameDir;
    bool gameDirKnown = false;

    while (block.Position() < block.Size()) {
        const int64_t start = block.Position();
        if (start < 0)
            return; // moved back before the block's first byte: nothing to read there
        started.Set(static_cast<size_t>(start));

        THLDemoServerMessage provisional;
        provisional.Offset = frame.BlockOffset + static_cast<uint32_t>(start);
        provisional.Id = THLDemoReader::ReadByte(block);
        provisional.Name.Refer(ServerMessageNameView(provisional.Id));

        THLDemoServerMessage* stored = nullptr;
        bool userMessage = false; // its events are raised as one pair
        if (const TServerMessageClass* cls = FindServerMessageClass(provisional.Id)) {
            auto message = cls->Create(provisional);
            Decode(*cls, *message, block);
            stored = message.get();
            frame.Messages.push_back(std::move(message));
            switch (cls->Step) {
            case TDispatchStep::None: break;
            case TDispatchStep::Descriptor:
                thread.AddDescriptor(stored, static_cast<THLDemoServerMessage_39*>(stored)->MsgId);
                break;
            case TDispatchStep::ServerInfo:
                Raise(thread, stored, static_cast<bool>(demo.OnServerInfo),
                      &THLDemoFileReadThread::DoServerInfo);
                if (thread.IsTerminated())
                    return;
                break;
            case TDispatchStep::UpdateUserInfo:
                Raise(thread, stored, static_cast<bool>(demo.OnUpdateUserInfo),
                      &THLDemoFileReadThread::DoUpdateUserInfo);
                if (thread.IsTerminated())
                    return;
                break;
            }
        } else {
            const THLDemoServerMessage_39* descriptor = FindDescriptor(thread, provisional.Id);
            std::unique_ptr<THLDemoServerMessage> message;
            if (descriptor) {
                if (!gameDirKnown) {
                    gameDir = CharsToText(demo.Header.GameDir);
                    gameDirKnown = true;
                }
                message = createGameMessage(*descriptor, provisional, gameDir);
            }
            if (!message) {
                // Bodies are not self-delimiting: nothing after this id can be placed.
                AppendUnknownMessageNote(provisional.Name, provisional.Offset);
                frame.Messages.push_back(std::make_unique<THLDemoServerMessage>(std::move(provisional)));
                return;
            }
            message->ReadFromStream(block);
            stored = message.get();
            frame.Messages.push_back(std::move(message));
            RaiseUserMessage(thread, stored);
            userMessage = true;
        }

        if (!userMessage)
            Raise(thread, stored, static_cast<bool>(demo.OnServerMessage),
                  &THLDemoFileReadThread::DoServerMessage);
        if (thread.IsTerminated())
            return;

        const int64_t next = block.Position();
        if (next >= 0 && next < size && started.Test(static_cast<size_t>(next)))
            return;
    }
}

} // namespace orvalin
