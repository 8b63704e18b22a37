#include "game/DecoderSupport.h"

#include "demo/DemoReader.h"

#include <algorithm>

namespace orvalin {

namespace {

// Bytes up to a zero byte (consumed, not kept), or up to end or the end of
// the stream; true when a zero byte ended the text.
bool ReadTextUpTo(TStream& stream, int64_t end, std::string& text) {
    end = std::min(end, stream.Size());
    while (stream.Position() < end) {
        const char c = static_cast<char>(THLDemoReader::ReadByte(stream));
        if (c == 0)
            return true;
        text.push_back(c);
    }
    return false;
}

// The zero-ended texts between here and end (a text cut at end still counts).
void ReadParams(TStream& stream, int64_t end, std::vector<std::string>& params) {
    end = std::min(end, stream.Size());
    while (stream.Position() < end)
        ReadTextUpTo(stream, end, params.emplace_back());
}

} // namespace

void ReadLengthPrefixedText(TStream& stream, THLGameMessage& message, uint8_t& index,
                            std::string& text, std::vector<std::string>* params) {
    message.MsgLength = THLDemoReader::ReadByte(stream);
    // Where the announced body ends: the move below always lands there.
    const int64_t bodyEnd = stream.Position() + message.MsgLength;
    index = THLDemoReader::ReadByte(stream);
    // The text stops at the announced end as well: a text that runs on would
    // move the stream back into itself, and every message starting inside it
    // would read (and keep) the rest of the block again.
    text.clear();
    const bool ended = ReadTextUpTo(stream, bodyEnd, text);
    if (!ended && stream.Position() < stream.Size()) {
        // Cut at the announced end with bytes left: stand where the body ends.
        stream.Seek(bodyEnd, TSeekOrigin::Beginning);
        return;
    }
    // 2 counts the index byte and the text's zero byte; the amount may be negative.
    const int64_t amount = static_cast<int64_t>(message.MsgLength) -
                           (static_cast<int64_t>(text.size()) + 2);
    if (params) {
        params->clear();
        const int64_t from = stream.Position();
        ReadParams(stream, bodyEnd, *params);
        stream.Seek(from, TSeekOrigin::Beginning);
    }
    SkipBytes(stream, static_cast<int32_t>(amount));
}

} // namespace orvalin
