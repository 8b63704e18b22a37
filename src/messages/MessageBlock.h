#pragma once
// The message block loop, written once for both decodings: it splits a
// game-data frame's block into messages, looks ids up among the user-message
// descriptors and reports each message through the demo file's events. Which
// engine message an id makes and how its body is read is the decoding's part
// (plain/ reads the engine messages of the dispatch table, full/ every one the
// game defines).

#include "demo/DemoFile.h"
#include "demo/DemoRecords.h"
#include "demo/Stream.h"
#include "demo/UnplacedMessage.h"
#include "messages/DispatchStep.h"
#include "messages/plain/EngineMessages.h"

#include <functional>
#include <memory>
#include <string>

namespace orvalin {

// Makes the decoder of a user message: given the descriptor whose MsgId
// matched, the provisional message (its Offset and Id are taken over) and the
// demo's game directory text. Never returns nullptr.
using TGameMessageFactory = std::function<std::unique_ptr<THLDemoServerMessage>(
    const THLDemoServerMessage_39& descriptor, const THLDemoServerMessage& provisional,
    const std::string& gameDir)>;

// What a decoding gives the block loop.
class TBlockDecoding {
public:
    virtual ~TBlockDecoding() = default;

    // The stream every message is read from: the block, at its start.
    virtual TStream& Stream() = 0;

    enum class TEngineOutcome {
        UserMessage, // no engine message of this decoding: the descriptors decide
        Decoded,     // message and step are set
        CannotPlace, // the block ends with the provisional message, noted as unknown
    };
    // Makes and decodes the engine message of provisional.Id; the stream stands
    // after the id. May name the provisional message.
    virtual TEngineOutcome ReadEngineMessage(THLDemoServerMessage& provisional,
                                             std::unique_ptr<THLDemoServerMessage>& message,
                                             TDispatchStep& step) = 0;
    // Whether a read asked for bytes past the block's end: a user message that
    // did cannot be placed.
    virtual bool RanPastEnd() const = 0;
    // Whether the block goes on after a message that started at start and left
    // the stream at next (inside the block): a body that moved back would
    // repeat messages.
    virtual bool MayGoOn(int64_t start, int64_t next) = 0;
};

// Replaces the frame's message list by the messages of the block. Returns
// when the block is exhausted, when a message that cannot be placed (an
// unclaimed id) or the loop guard ends it, or when the stop flag is seen.
// Decoding errors (EDemoReadError) pass through; messages read before stay in
// the list.
void ReadMessageBlock(THLDemoMacroServerMessage& frame, THLDemoFileReadThread& thread,
                      const TGameMessageFactory& createGameMessage, TBlockDecoding& decoding);

} // namespace orvalin
