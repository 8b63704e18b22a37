// The fields the full-decoding classes list to printers: camelCase keys, and
// entity deltas as objects of the fields that were sent.

#include "demo/FieldVisitor.h"
#include "messages/full/FullMessageTable.h"

#include "FullDeltaWriter.h"
#include "demobuilder/DemoBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace orvalin {
namespace {

using demobuilder::TBits;
using demobuilder::TBytes;

// Records "key" per field and "key{" ... "}" around nested objects.
class TKeys : public TFieldVisitor {
public:
    // Keys keeps every callback in call order. Each leaf callback appends its bare key, whatever
    // its value type.
    std::vector<std::string> Keys;
    void Int(std::string_view k, int64_t) override { Keys.emplace_back(k); }
    void UInt(std::string_view k, uint64_t) override { Keys.emplace_back(k); }
    void Float(std::string_view k, float) override { Keys.emplace_back(k); }
    void Text(std::string_view k, std::string_view) override { Keys.emplace_back(k); }
    void Bytes(std::string_view k, std::string_view) override { Keys.emplace_back(k); }
    void Floats(std::string_view k, const float*, size_t) override { Keys.emplace_back(k); }
    void Ints(std::string_view k, const int64_t*, size_t) override { Keys.emplace_back(k); }
    void Texts(std::string_view k, const std::string*, size_t) override { Keys.emplace_back(k); }
    void Bool(std::string_view k, bool) override { Keys.emplace_back(k); }
    void Null(std::string_view k) override { Keys.emplace_back(k); }
    // The "{" suffix marks where an object opens, so the checks can tell objects from leaves and
    // follow the nesting. EndObject has no key, so a lone "}" closes it.
    void BeginObject(std::string_view k) override { Keys.push_back(std::string(k) + "{"); }
    void EndObject() override { Keys.emplace_back("}"); }
};

// Decode works as the full loop does: it takes the id from byte 0, then seeks past it so the class
// reads only the body. The context still spans the whole block.
std::unique_ptr<THLDemoServerMessage> Decode(const std::vector<uint8_t>& block,
                                             TFullDecodingState& state) {
    TMemoryStream stream(block);
    THLDemoServerMessage provisional;
    provisional.Id = block[0];
    stream.Seek(1, TSeekOrigin::Beginning);
    const TFullMessageClass* cls = FindFullMessageClass(provisional.Id);
    auto message = cls->Create(provisional);
    TFullReadContext context(stream, stream.Data().data(), block.size(), state);
    cls->Read(*message, context);
    return message;
}

// The first character must be a lowercase letter and the rest letters or digits: "entityCount"
// passes, while "entity_count" and "" fail. The casts to unsigned char keep the ctype calls
// defined for bytes above 127.
bool IsCamelCase(const std::string& key) {
    if (key.empty() || !std::islower(static_cast<unsigned char>(key[0])))
        return false;
    for (char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

TEST(FullFieldKeys, EveryEngineMessageListsCamelCaseKeys) {
    // Objects whose keys are the game's field names or numbers, not ours.
    const std::vector<std::string> foreign = {"state{", "clientData{", "arguments{", "weapons{",
                                              "fields{", "instancedBaselines{", "mapNames{"};
    for (int id = 1; id <= 59; ++id) {
        // A fresh state per id, so tables or flags set while decoding one id do not change the
        // next.
        TFullDecodingState state;
        // Every delta table gets one 8-bit field, so each delta-reading message has a description
        // to read with.
        for (const char* name : {"entity_state_t", "entity_state_player_t", "custom_entity_state_t",
                                 "clientdata_t", "weapon_data_t", "event_t"})
            state.SetDescription(TDeltaDescription{name, {{"value", DT_BYTE, 0, 1, 8, 1.0f, 1.0f}}});
        // A body of ones, so that optional parts are present, and list loops
        // run into their ends.
        std::vector<uint8_t> block(64, 0x01);
        block[0] = static_cast<uint8_t>(id);
        TKeys keys;
        Decode(block, state)->VisitFields(keys);
        // foreignDepth counts the foreign objects still open. Inside one, keys are not checked, a
        // nested "{" raises the count and each "}" lowers it, so checking resumes after the
        // outermost foreign object closes.
        int foreignDepth = 0;
        for (const std::string& key : keys.Keys) {
            if (key == "}") {
                if (foreignDepth > 0)
                    --foreignDepth;
                continue;
            }
            if (foreignDepth > 0) {
                if (key.back() == '{')
                    ++foreignDepth;
                continue;
            }
            const bool opens = key.back() == '{';
            const std::string name = opens ? key.substr(0, key.size() - 1) : key;
            if (opens && std::find(foreign.begin(), foreign.end(), key) != foreign.end()) {
                ++foreignDepth;
                continue;
            }
            // Pure digit keys such as entity numbers pass alongside camelCase ones.
            const bool number = !name.empty() && std::all_of(name.begin(), name.end(), ::isdigit);
            EXPECT_TRUE(number || IsCamelCase(name)) << "id " << id << ": " << key;
        }
    }
}

TEST(FullFieldKeys, EntityDeltasAreObjectsOfTheSentFields) {
    TFullDecodingState state;
    // With no player slots, entity 7 uses entity_state_t.
    state.MaxClients = 0;
    state.SetDescription(TDeltaDescription{
        "entity_state_t",
        {{"origin[0]", DT_FLOAT, 0, 1, 8, 1.0f, 1.0f}, {"modelindex", DT_SHORT, 0, 1, 8, 1.0f, 1.0f}}});
    TBits bits;
    bits.Bit(true).Bit(true).Bits(5, 11);              // remove 5
    bits.Bit(false).Bit(false).Bits(2, 6).Bit(false);  // 7, not custom
    // Only field 1, modelindex, is sent, so origin[0] must not show up among the keys.
    testsupport::WriteDeltaMask(bits, {1});
    bits.Bits(40, 8);
    // Sixteen zero bits end the entity list.
    bits.Bits(0, 16);
    TKeys keys;
    // Id 41, then the entity count of 2 and the delta sequence 9 as bytes, then the bit part.
    Decode(TBytes().U8(41).U16(2).U8(9).Append(bits.Bytes()).Data, state)->VisitFields(keys);
    // The removed entity lists only "remove". The changed one lists "custom" and a state object
    // holding just the sent field.
    EXPECT_EQ(keys.Keys, (std::vector<std::string>{"entityCount", "deltaSequence", "entities{", "5{",
                                                   "remove", "}", "7{", "custom", "state{",
                                                   "modelindex", "}", "}", "}"}));
}

} // namespace
} // namespace orvalin
