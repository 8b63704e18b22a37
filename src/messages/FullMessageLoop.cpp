/*
 * Splits a game-data block into messages for full decoding and reports each one through the demo
 * file's events. Each id is looked up in the full message table, and its body is read through a
 * TFullReadContext that carries the thread's TFullDecodingState. An id with no table entry is
 * decoded by the game message factory from a descriptor that announced it. A message that cannot
 * be placed, or whose read runs past the block, ends the block as its last message, and no event
 * reports it. The short overload creates the decoding state in the thread's slot on first use, so
 * later blocks of the same reading reuse it.
 */
#include "messages/FullMessageLoop.h"

#include "demo/DemoReader.h"
#include "messages/FullBlockStream.h"
#include "messages/FullMessageTable.h"
#include "messages/MessageNames.h"

#include <string>

namespace orvalin {

namespace {

// The unclaimed-id ending: the provisional message, named with the note, is
// the block's last message, and no event reports it.
void EndUnplaced(THLDemoMacroServerMessage& frame, THLDemoServerMessage& provisional) {
    AppendUnknownMessageNote(provisional.Name, provisional.Offset);
    // The provisional message is moved into the list, so it is not usable after this call.
    frame.Messages.push_back(std::make_unique<THLDemoServerMessage>(std::move(provisional)));
}

} // namespace

void ReadMessagesFull(THLDemoMacroServerMessage& frame, TMemoryStream& block,
                      THLDemoFileReadThread& thread, const TGameMessageFactory& createGameMessage,
                      TFullDecodingState& state) {
    // Clearing first means the list holds only this block's messages, even when the loop returns
    // early.
    frame.Messages.clear();
    THLDemoFile& demo = *thread.DemoFile;
    TFullBlockStream stream(block);
    // This is the whole block's byte count, which each context is given as the bounds its body
    // reader may touch.
    const size_t size = static_cast<size_t>(block.Size());
    // The game directory text is converted at most once per block, and only when a user message
    // needs it.
    std::string gameDir;
    bool gameDirKnown = false;

    while (stream.Position() < stream.Size()) {
        const int64_t start = stream.Position();
        if (start < 0)
            return;

        THLDemoServerMessage provisional;
        // This is the message's place in the file, for example byte 12 of a block at offset 1000
        // gives 1012.
        provisional.Offset = frame.BlockOffset + static_cast<uint32_t>(start);
        provisional.Id = THLDemoReader::ReadByte(stream);
        provisional.Name.Refer(ServerMessageNameView(provisional.Id));

        THLDemoServerMessage* stored = nullptr;
        bool userMessage = false; // its events are raised as one pair
        if (const TFullMessageClass* cls = FindFullMessageClass(provisional.Id)) {
            // The class's name is used only where the engine table gives this id an empty name.
            if (provisional.Name.empty() && cls->Name)
                provisional.Name.Refer(cls->Name);
            auto message = cls->Create(provisional);
            TFullReadContext context(stream, stream.Data(), size, state);
            cls->Read(*message, context);
            // A body does not delimit itself, so once placing fails nothing after it can be read;
            // the decoded message is dropped and the provisional one ends the list.
            if (context.CannotPlace || stream.RanPastEnd) {
                EndUnplaced(frame, provisional);
                return;
            }
            stored = message.get();
            frame.Messages.push_back(std::move(message));
            switch (cls->Step) {
            case TDispatchStep::None: break;
            case TDispatchStep::Descriptor:
                // The stored message's MsgId is the id that later user messages are looked up by.
                thread.AddDescriptor(stored, static_cast<THLDemoServerMessage_39*>(stored)->MsgId);
                break;
            case TDispatchStep::ServerInfo:
                Raise(thread, stored, static_cast<bool>(demo.OnServerInfo),
                      &THLDemoFileReadThread::DoServerInfo);
                // The stop flag is tested before OnServerMessage, so a stop asked during
                // OnServerInfo skips that second event.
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
                // When no descriptor is found, message stays null and the block ends just below.
                message = createGameMessage(*descriptor, provisional, gameDir);
            }
            if (!message) {
                EndUnplaced(frame, provisional);
                return;
            }
            message->ReadFromStream(stream);
            if (stream.RanPastEnd) {
                provisional.Name = message->Name; // the announced name says more than none
                EndUnplaced(frame, provisional);
                return;
            }
            stored = message.get();
            frame.Messages.push_back(std::move(message));
            // OnGameMessage and OnServerMessage are raised here as one pair, so userMessage keeps
            // the shared raise below from reporting the message a second time.
            RaiseUserMessage(thread, stored);
            userMessage = true;
        }

        if (!userMessage)
            Raise(thread, stored, static_cast<bool>(demo.OnServerMessage),
                  &THLDemoFileReadThread::DoServerMessage);
        if (thread.IsTerminated())
            return;
        // Every body moves forward; one that moved back would repeat messages.
        if (stream.Position() <= start)
            return;
    }
}

void ReadMessagesFull(THLDemoMacroServerMessage& frame, TMemoryStream& block,
                      THLDemoFileReadThread& thread, const TGameMessageFactory& createGameMessage) {
    // Only full decoding keeps its state in the thread's slot.
    if (!thread.DecoderState)
        thread.DecoderState =
            std::make_shared<TFullDecodingState>(thread.DemoFile->Header.NetProtocol);
    // This cast relies on the rule above that only full decoding fills the slot.
    auto& state = *static_cast<TFullDecodingState*>(thread.DecoderState.get());
    ReadMessagesFull(frame, block, thread, createGameMessage, state);
}

} // namespace orvalin
