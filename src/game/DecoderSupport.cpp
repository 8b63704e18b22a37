#include "game/DecoderSupport.h"

#include "demo/DemoReader.h"

namespace orvalin {

void ReadIndexedText(TStream& body, uint8_t& index, std::string& text,
                     std::vector<std::string>* params) {
    index = THLDemoReader::ReadByte(body);
    text = THLDemoReader::ReadString(body);
    if (!params)
        return;
    params->clear();
    // A text the body's end cuts still counts.
    while (body.Position() < body.Size())
        params->push_back(THLDemoReader::ReadString(body));
}

} // namespace orvalin
