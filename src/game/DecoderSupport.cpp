#include "game/DecoderSupport.h"

#include "demo/DemoReader.h"

namespace orvalin {

void ReadLengthPrefixedText(TStream& stream, THLGameMessage& message, uint8_t& index,
                            std::string& text) {
    message.MsgLength = THLDemoReader::ReadByte(stream);
    index = THLDemoReader::ReadByte(stream);
    text = THLDemoReader::ReadString(stream);
    // 2 counts the index byte and the text's zero byte; the amount may be negative.
    const int64_t amount = static_cast<int64_t>(message.MsgLength) -
                           (static_cast<int64_t>(text.size()) + 2);
    SkipBytes(stream, static_cast<int32_t>(amount));
}

} // namespace orvalin
