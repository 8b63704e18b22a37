/*
 * Runs ReadMessageBlock with a TBlockDecoding that decodes engine messages through the full
 * message table of the recording's protocol. An id without a row becomes a user-message outcome,
 * and a body that overruns the block or cannot be sized becomes CannotPlace. The decoding state
 * lives across blocks. The second overload creates it in the thread's DecoderState on the first
 * block and hands it to the first overload for this and every later block.
 */
#include "messages/full/FullMessageLoop.h"

#include "messages/full/FullMessageTable.h"

namespace orvalin {

namespace {

class TFullDecoding final : public TBlockDecoding {
public:
    // A body that asks for bytes past the block cannot be placed: the block
    // notes such a read, from a clean start.
    TFullDecoding(TMemoryStream& block, TFullDecodingState& state)
        : Block(block), Size(static_cast<size_t>(block.Size())), State(state) {
        Block.ClearRanShort();
    }

    TStream& Stream() override { return Block; }

    TEngineOutcome ReadEngineMessage(THLDemoServerMessage& provisional,
                                     std::unique_ptr<THLDemoServerMessage>& message,
                                     TDispatchStep& step) override {
        // The row comes from the message set of the protocol held in the shared state, which the
        // server info message can change between blocks.
        const TFullMessageClass* cls =
            FindFullMessageClass(provisional.Id, MessageSetFor(State.Protocol));
        // An id without a row in that set is reported as a user message instead of being decoded.
        if (!cls)
            return TEngineOutcome::UserMessage;
        // The table's name is used only when the provisional message carries none, and many rows
        // have no name.
        if (provisional.Name.empty() && cls->Name)
            provisional.Name.Refer(cls->Name);
        message = cls->Create(provisional);
        TFullReadContext context(Block, Block.Data().data(), Size, State);
        cls->Read(*message, context);
        // Either signal counts: the decoder's own CannotPlace flag, or the stream having been
        // asked for bytes past the block during the read. The step is handed back only for a
        // decoded message.
        if (context.CannotPlace || Block.RanShortOfBytes())
            return TEngineOutcome::CannotPlace;
        step = cls->Step;
        return TEngineOutcome::Decoded;
    }

    bool RanPastEnd() const override { return Block.RanShortOfBytes(); }

    // Every body moves forward; one that moved back would repeat messages.
    bool MayGoOn(int64_t start, int64_t next) override { return next > start; }

private:
    TMemoryStream& Block;
    size_t Size;
    TFullDecodingState& State;
};

} // namespace

void ReadMessagesFull(THLDemoMacroServerMessage& frame, TMemoryStream& block,
                      THLDemoFileReadThread& thread, const TGameMessageFactory& createGameMessage,
                      TFullDecodingState& state) {
    TFullDecoding decoding(block, state);
    ReadMessageBlock(frame, thread, createGameMessage, decoding);
}

void ReadMessagesFull(THLDemoMacroServerMessage& frame, TMemoryStream& block,
                      THLDemoFileReadThread& thread, const TGameMessageFactory& createGameMessage,
                      bool keepPlayerPlaces) {
    // Only full decoding keeps its state in the thread's slot.
    if (!thread.DecoderState) {
        // The protocol comes from the file header, and keepPlayerPlaces is applied only here, so
        // its value on later calls for the same thread has no effect.
        auto state = std::make_shared<TFullDecodingState>(thread.DemoFile->Header.NetProtocol);
        state->KeepPlayerPlaces = keepPlayerPlaces;
        thread.DecoderState = std::move(state);
    }
    // The cast takes the slot's object as the TFullDecodingState made above on the thread's first
    // block.
    auto& state = *static_cast<TFullDecodingState*>(thread.DecoderState.get());
    ReadMessagesFull(frame, block, thread, createGameMessage, state);
}

} // namespace orvalin
