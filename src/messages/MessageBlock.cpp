#include "messages/MessageBlock.h"

#include "demo/DemoReader.h"
#include "messages/MessageNames.h"

#include <algorithm>

namespace orvalin {

namespace {

// The first descriptor announcing the id; nullptr when none does or when the
// reading was asked to stop.
const THLDemoServerMessage_39* FindDescriptor(const THLDemoFileReadThread& thread, uint8_t id) {
    if (thread.IsTerminated())
        return nullptr;
    // Only the block loop adds descriptors, and only newusermsg objects.
    return static_cast<const THLDemoServerMessage_39*>(thread.FirstDescriptor(id));
}

// Stores the message as the thread's current one and, when the event is
// attached, runs the raiser on the owner thread.
void Raise(THLDemoFileReadThread& thread, THLDemoServerMessage* message, bool attached,
           void (THLDemoFileReadThread::*raiser)()) {
    thread.RaiseMessage(raiser, message, attached);
}

// Raises OnGameMessage, then OnServerMessage, for a decoded user message.
// Nothing of the reading happens between the two, so when both are attached
// they take one hand-over.
void RaiseUserMessage(THLDemoFileReadThread& thread, THLDemoServerMessage* message) {
    const THLDemoFile& demo = *thread.DemoFile;
    if (demo.OnGameMessage && demo.OnServerMessage)
        Raise(thread, message, true, &THLDemoFileReadThread::DoGameAndServerMessage);
    else if (demo.OnGameMessage)
        Raise(thread, message, true, &THLDemoFileReadThread::DoGameMessage);
    else
        Raise(thread, message, static_cast<bool>(demo.OnServerMessage),
              &THLDemoFileReadThread::DoServerMessage);
}

// Lists a message of the block. The list is made at its first message as
// large as the last block's (at most kListedAtOnce), so that in a recording
// whose blocks hold the same few messages it never grows.
constexpr uint32_t kListedAtOnce = 16;

void Keep(THLDemoMacroServerMessage& frame, const THLDemoFileReadThread& thread,
          std::unique_ptr<THLDemoServerMessage> message) {
    if (frame.Messages.capacity() == 0)
        frame.Messages.reserve_exactly(std::clamp<uint32_t>(thread.MessagesOfLastBlock, 1, kListedAtOnce));
    frame.Messages.push_back(std::move(message));
}

// The unclaimed-id ending: the provisional message, shown with the note, is
// the block's last message, and no event reports it.
void EndUnplaced(THLDemoMacroServerMessage& frame, const THLDemoFileReadThread& thread,
                 THLDemoServerMessage& provisional) {
    Keep(frame, thread, std::make_unique<THLDemoUnplacedMessage>(std::move(provisional)));
}

void ReadBlock(THLDemoMacroServerMessage& frame, THLDemoFileReadThread& thread,
               const TGameMessageFactory& createGameMessage, TBlockDecoding& decoding);

} // namespace

void ReadMessageBlock(THLDemoMacroServerMessage& frame, THLDemoFileReadThread& thread,
                      const TGameMessageFactory& createGameMessage, TBlockDecoding& decoding) {
    frame.Messages.clear();
    ReadBlock(frame, thread, createGameMessage, decoding);
    if (!frame.Messages.empty())
        thread.MessagesOfLastBlock = static_cast<uint32_t>(frame.Messages.size());
}

namespace {

void ReadBlock(THLDemoMacroServerMessage& frame, THLDemoFileReadThread& thread,
               const TGameMessageFactory& createGameMessage, TBlockDecoding& decoding) {
    THLDemoFile& demo = *thread.DemoFile;
    TStream& block = decoding.Stream();
    const int64_t size = block.Size();
    std::string gameDir;
    bool gameDirKnown = false;

    while (block.Position() < size) {
        const int64_t start = block.Position();
        if (start < 0)
            return; // moved back before the block's first byte: nothing to read there

        THLDemoServerMessage provisional;
        provisional.Offset = frame.BlockOffset + static_cast<uint32_t>(start);
        provisional.Id = THLDemoReader::ReadByte(block);
        provisional.Name.Refer(ServerMessageNameView(provisional.Id));

        std::unique_ptr<THLDemoServerMessage> message;
        TDispatchStep step = TDispatchStep::None;
        switch (decoding.ReadEngineMessage(provisional, message, step)) {
        case TBlockDecoding::TEngineOutcome::CannotPlace:
            EndUnplaced(frame, thread, provisional);
            return;
        case TBlockDecoding::TEngineOutcome::Decoded: {
            THLDemoServerMessage* stored = message.get();
            Keep(frame, thread, std::move(message));
            switch (step) {
            case TDispatchStep::None:
                break;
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
            Raise(thread, stored, static_cast<bool>(demo.OnServerMessage),
                  &THLDemoFileReadThread::DoServerMessage);
            break;
        }
        case TBlockDecoding::TEngineOutcome::UserMessage: {
            const THLDemoServerMessage_39* descriptor = FindDescriptor(thread, provisional.Id);
            if (descriptor) {
                if (!gameDirKnown) {
                    gameDir = CharsToText(demo.Header.GameDir);
                    gameDirKnown = true;
                }
                message = createGameMessage(*descriptor, provisional, gameDir);
            }
            if (!message) {
                // Bodies are not self-delimiting: nothing after this id can be placed.
                EndUnplaced(frame, thread, provisional);
                return;
            }
            message->ReadFromStream(block);
            if (decoding.RanPastEnd()) {
                provisional.Name = message->Name; // the announced name says more than none
                EndUnplaced(frame, thread, provisional);
                return;
            }
            THLDemoServerMessage* stored = message.get();
            Keep(frame, thread, std::move(message));
            RaiseUserMessage(thread, stored);
            break;
        }
        }
        if (thread.IsTerminated())
            return;

        const int64_t next = block.Position();
        if (next >= 0 && next < size && !decoding.MayGoOn(start, next))
            return;
    }
}

} // namespace

} // namespace orvalin
