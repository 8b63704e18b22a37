/*
 * Holds the base game's decoder table and the HudText decoding. SayText reuses HudText's reading
 * and fields through inheritance.
 */
#include "game/ValveMessages.h"

#include "game/DecoderSupport.h"

namespace orvalin::valve {

const std::array<THLGameMessageDesc, 2> ValveMessages = {{
    {"HudText", &MakeGameMessage<gmsgHudText>},
    {"SayText", &MakeGameMessage<gmsgSayText>},
}};

std::unique_ptr<THLGameMessage> CreateValveMessage(std::string_view name,
                                                   const THLDemoServerMessage& provisional) {
    return CreateFromTable(ValveMessages, name, provisional);
}

void gmsgHudText::ReadBody(TStream& body) {
    // Reads only from the bounded body, so collecting Params up to the end never runs into the
    // next message.
    ReadIndexedText(body, Index, Text, &Params);
}

void gmsgHudText::VisitFields(TFieldVisitor& visitor) const {
    // Base fields first, so msgName through decoder come before this class's own fields.
    THLGameMessage::VisitFields(visitor);
    visitor.UInt("index", Index);
    visitor.Text("text", Text);
    visitor.Texts("params", Params.data(), Params.size());
}

} // namespace orvalin::valve
