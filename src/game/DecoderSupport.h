#pragma once
// Pieces shared by the decoder units: the text body and the table lookup.

#include "game/GameMessage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

// The text body: an index byte, a text, and with params the texts after it
// up to the body's end (a format code's arguments: "#Cstrike_Chat_All" is
// followed by the sender's name and what was said).
void ReadIndexedText(TStream& body, uint8_t& index, std::string& text,
                     std::vector<std::string>* params = nullptr);

// A table lookup shared by both units: the first row whose name equals name
// exactly, made zero-filled, with Name set and Offset and Id taken over.
template <size_t N>
std::unique_ptr<THLGameMessage> CreateFromTable(const std::array<THLGameMessageDesc, N>& table,
                                                std::string_view name,
                                                const THLDemoServerMessage& provisional) {
    for (const auto& row : table) {
        // The first letters first: most rows differ there, before their length is measured.
        if (!name.empty() && row.Name[0] == name[0] && name == row.Name) {
            auto message = row.MsgClass();
            message->Name.Refer(row.Name); // the same text, and it outlives every message
            message->Offset = provisional.Offset;
            message->Id = provisional.Id;
            return message;
        }
    }
    return nullptr;
}

template <class Message> std::unique_ptr<THLGameMessage> MakeGameMessage() {
    return std::make_unique<Message>();
}

} // namespace orvalin
