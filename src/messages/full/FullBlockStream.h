#pragma once
// The block as full decoding reads it: the memory stream of the block, with a
// note of any read that asked for bytes past its end (a body that does not fit
// the block cannot be placed).

#include "demo/Stream.h"

#include <cstdint>

namespace orvalin {

class TFullBlockStream final : public TStream {
public:
    explicit TFullBlockStream(TMemoryStream& block) : Block(block) {}

    int64_t Read(void* buffer, int64_t count) override {
        const int64_t got = Block.Read(buffer, count);
        if (got < count)
            RanPastEnd = true;
        return got;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override { return Block.Seek(offset, origin); }
    int64_t Position() const override { return Block.Position(); }
    int64_t Size() const override { return Block.Size(); }

    const uint8_t* Data() const { return Block.Data().data(); }

    bool RanPastEnd = false;

private:
    TMemoryStream& Block;
};

} // namespace orvalin
