// The field names each message class lists to printers (the JSON keys of the
// command-line tool).
#include "demobuilder/DemoBuilder.h"
#include "messages/plain/EngineMessages.h"
#include "messages/plain/MessageDispatch.h"
#include "messages/plain/TempEntities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvalin;
using orvalin::demobuilder::TBytes;

namespace {

// Records "key" per field, "key{" ... "}" around nested objects.
class TKeys : public TFieldVisitor {
public:
    // Keys keeps every visitor call in order, so comparing it with a case checks both which fields
    // a class lists and their order.
    std::vector<std::string> Keys;
    void Int(std::string_view k, int64_t) override { Keys.emplace_back(k); }
    void UInt(std::string_view k, uint64_t) override { Keys.emplace_back(k); }
    void Float(std::string_view k, float) override { Keys.emplace_back(k); }
    void Text(std::string_view k, std::string_view) override { Keys.emplace_back(k); }
    // Byte fields record their length as key#n, so a case also checks each blob's size, e.g.
    // clientDllHash#16.
    void Bytes(std::string_view k, std::string_view b) override {
        Keys.push_back(std::string(k) + "#" + std::to_string(b.size()));
    }
    // Array fields record key[n] with their element count; values are ignored by every method
    // here.
    void Floats(std::string_view k, const float*, size_t n) override {
        Keys.push_back(std::string(k) + "[" + std::to_string(n) + "]");
    }
    void Ints(std::string_view k, const int64_t*, size_t n) override {
        Keys.push_back(std::string(k) + "[" + std::to_string(n) + "]");
    }
    void Texts(std::string_view k, const std::string*, size_t n) override {
        Keys.push_back(std::string(k) + "[" + std::to_string(n) + "]");
    }
    void Bool(std::string_view k, bool) override { Keys.emplace_back(k); }
    // Null records key=null, which is what a temp entity with no event produces.
    void Null(std::string_view k) override { Keys.push_back(std::string(k) + "=null"); }
    void BeginObject(std::string_view k) override { Keys.push_back(std::string(k) + "{"); }
    void EndObject() override { Keys.emplace_back("}"); }
};

struct TKeysCase {
    const char* Label;
    uint8_t Id;
    TBytes Body;
    std::vector<std::string> Keys;
};

class FieldKeys : public ::testing::TestWithParam<TKeysCase> {};

TEST_P(FieldKeys, ListsTheClassFields) {
    const TKeysCase& c = GetParam();
    const TServerMessageClass* cls = FindServerMessageClass(c.Id);
    ASSERT_NE(cls, nullptr);
    THLDemoServerMessage provisional;
    provisional.Id = c.Id;
    auto message = cls->Create(provisional);
    TMemoryStream stream(c.Body.Bytes());
    // Temp entities decode through ReadTempEntity on the concrete _23 class instead of
    // ReadFromStream, as the class's Body mode says. Any other mode leaves the message as created.
    if (cls->Body == TBodyDecoding::TempEntity)
        static_cast<THLDemoServerMessage_23&>(*message).ReadTempEntity(stream);
    else if (cls->Body == TBodyDecoding::ReadFromStream)
        message->ReadFromStream(stream);
    TKeys keys;
    message->VisitFields(keys);
    EXPECT_EQ(keys.Keys, c.Keys);
}

using K = std::vector<std::string>;

// serverinfo lists its extra fields even when the flag is zero, giving extraData#0 and a 16-byte
// extraHash. A temp entity type without an event (200) ends with event=null, while bspdecal and
// playerattachment wrap their fields in an event object opened by event{ and closed by }.
INSTANTIATE_TEST_SUITE_P(
    Classes, FieldKeys,
    ::testing::Values(
        TKeysCase{"nop", 1, {}, K{}},
        TKeysCase{"cdtrack", 32, {}, K{}},
        TKeysCase{"serverinfo_no_extra", 11, TBytes().U32(48).Fill(30),
                  K{"protocol", "spawnCount", "mapChecksum", "clientDllHash#16", "maxPlayers", "playerIndex",
                    "gameMode", "gameDir", "hostName", "mapFileName", "mapCycle", "extraFlag", "extraLength",
                    "extraData#0", "extraHash#16"}},
        TKeysCase{"updateuserinfo", 13, TBytes().Fill(30),
                  K{"slot", "userId", "userInfo", "userHash#16"}},
        TKeysCase{"spawnstaticsound", 29, TBytes().Fill(14),
                  K{"origin[3]", "soundIndex", "volume", "attenuation", "entityIndex", "pitch", "flags"}},
        TKeysCase{"addangle", 38, TBytes().Fill(3), K{"angles[3]"}},
        TKeysCase{"newusermsg", 39, TBytes().U8(64).U8(1).String("SayText").Fill(8),
                  K{"msgId", "msgSize", "msgName", "msgNamePad#8"}},
        TKeysCase{"director", 51, TBytes().Fill(10), K{"length", "command", "value1", "value2", "value3"}},
        TKeysCase{"temp_entity_no_event", 23, TBytes{200}, K{"entityType", "event=null"}},
        TKeysCase{"temp_entity_bspdecal", 23, TBytes().U8(13).Fill(10),
                  K{"entityType", "event{", "eventType", "position[3]", "textureIndex", "entityIndex", "modelIndex",
                    "}"}},
        TKeysCase{"temp_entity_playerattachment", 23, TBytes().U8(124).Fill(7),
                  K{"entityType", "event{", "eventType", "entityIndex", "verticalOffset", "modelIndex", "life", "}"}}),
    [](const auto& info) { return std::string(info.param.Label); });

} // namespace
