#include "messages/plain/PlainMessageLoop.h"

#include "messages/plain/MessageDispatch.h"
#include "messages/plain/TempEntities.h"

#include <vector>

namespace orvalin {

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

void Decode(const TServerMessageClass& cls, THLDemoServerMessage& message, TStream& block) {
    switch (cls.Body) {
    case TBodyDecoding::None:
        break;
    case TBodyDecoding::ReadFromStream:
        message.ReadFromStream(block);
        break;
    case TBodyDecoding::TempEntity:
        static_cast<THLDemoServerMessage_23&>(message).ReadTempEntity(block);
        break;
    }
}

class TPlainDecoding final : public TBlockDecoding {
public:
    TPlainDecoding(TMemoryStream& block, TMessageSet set)
        : Block(block), Set(set), Started(static_cast<size_t>(block.Size())) {}

    TStream& Stream() override { return Block; }

    TEngineOutcome ReadEngineMessage(THLDemoServerMessage& provisional,
                                     std::unique_ptr<THLDemoServerMessage>& message,
                                     TDispatchStep& step) override {
        const TServerMessageClass* cls = FindServerMessageClass(provisional.Id, Set);
        if (!cls)
            return TEngineOutcome::UserMessage;
        if (cls->Name)
            provisional.Name.Refer(cls->Name);
        message = cls->Create(provisional);
        Decode(*cls, *message, Block);
        step = cls->Step;
        return TEngineOutcome::Decoded;
    }

    // A block that ends inside a body reads zeros for the rest.
    bool RanPastEnd() const override { return false; }

    // Where messages of this block started: a body that seeks back onto one of
    // them would otherwise read the same messages forever.
    bool MayGoOn(int64_t start, int64_t next) override {
        Started.Set(static_cast<size_t>(start));
        return !Started.Test(static_cast<size_t>(next));
    }

private:
    TMemoryStream& Block;
    TMessageSet Set;
    TStartMarks Started;
};

} // namespace

void ReadMessages(THLDemoMacroServerMessage& frame, TMemoryStream& block,
                  THLDemoFileReadThread& thread, const TGameMessageFactory& createGameMessage) {
    TPlainDecoding decoding(block, MessageSetFor(thread.DemoFile->Header.NetProtocol));
    ReadMessageBlock(frame, thread, createGameMessage, decoding);
}

} // namespace orvalin
