#pragma once
// The common ground of the full-decoding message classes: what a decoder is
// given, the base of the classes that have no counterpart in the plain
// decoding, and the frame of a bit-packed body.

#include "demo/ServerMessage.h"
#include "demo/Stream.h"
#include "messages/full/BitReader.h"
#include "messages/full/FullDecodingState.h"
#include "messages/full/KeptBits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace orvalin {

struct TFullReadContext {
    TFullReadContext(TStream& stream, const uint8_t* block, size_t blockSize,
                     TFullDecodingState& state)
        : Stream(stream), Block(block), BlockSize(blockSize), State(state) {}

    TStream& Stream;      // the block, standing right after the id byte
    const uint8_t* Block; // the same bytes, for bit-packed bodies
    size_t BlockSize;
    TFullDecodingState& State;
    // Set by a decoder whose body runs past the block or cannot be sized.
    bool CannotPlace = false;

    size_t Remaining() const {
        const int64_t position = Stream.Position();
        return position >= static_cast<int64_t>(BlockSize)
                   ? 0
                   : BlockSize - static_cast<size_t>(position);
    }
};

// A bit-packed body: a bit reader from the stream's position, in the bit order
// of the recording's protocol unless told otherwise; Finish moves the stream to
// the next byte boundary after the last bit read.
class TBitPart {
public:
    explicit TBitPart(TFullReadContext& context)
        : TBitPart(context, context.State.BitOrder()) {}
    TBitPart(TFullReadContext& context, TBitOrder order)
        : Context(context), Start(static_cast<size_t>(context.Stream.Position())),
          Bits(context.Block, context.BlockSize, Start, order) {}

    TBitReader& Reader() { return Bits; }

    // A body that read past the block cannot be placed; the stream then
    // stands at the block's end.
    void Finish() {
        size_t end = Bits.AlignedBytePosition();
        if (Bits.Overrun() || end > Context.BlockSize) {
            Context.CannotPlace = true;
            end = Context.BlockSize;
        }
        Context.Stream.Seek(static_cast<int64_t>(end), TSeekOrigin::Beginning);
    }

    // A copy of the body's bytes read so far, to decode it again later.
    TKeptBits Keep() const {
        const size_t end = std::min(Bits.AlignedBytePosition(), Context.BlockSize);
        return end > Start ? TKeptBits(Context.Block + Start, end - Start, Bits.Order())
                           : TKeptBits();
    }

private:
    TFullReadContext& Context;
    size_t Start;
    TBitReader Bits;
};

// Base of the engine messages that only full decoding knows.
class THLDemoFullMessage : public THLDemoServerMessage {
public:
    THLDemoFullMessage() = default;
    explicit THLDemoFullMessage(const THLDemoServerMessage& provisional)
        : THLDemoServerMessage(provisional) {}

    const char* Kind() const override { return "engine"; }
    // Decodes the body; sets context.CannotPlace when it cannot.
    virtual void ReadFull(TFullReadContext& context) = 0;
};

} // namespace orvalin
