#pragma once
// Writes JSON into a string: objects, arrays and the values of JsonValue.h,
// with the commas placed for the caller. Keys are written as given.
//
//   TJsonWriter json(line);
//   json.BeginObject();
//   json.Key("event"); json.Utf8("Header");
//   json.Key("mapName"); json.Text(mapBytes);
//   json.EndObject();

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin::cli {

class TJsonWriter {
public:
    explicit TJsonWriter(std::string& out) : Out(out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The key of the next value inside an object.
    void Key(std::string_view key);

    void Int(int64_t value);
    void UInt(uint64_t value);
    void Float(float value);
    void Bool(bool value);
    void Null();
    // A text from the demo (UTF-8 when valid, else Latin-1 per byte).
    void Text(std::string_view bytes);
    // A text from the demo as the window shows it (UTF-8 when valid, else Windows-1252).
    void ShownText(std::string_view bytes);
    // A text of our own, already UTF-8.
    void Utf8(std::string_view utf8);
    // A file's path, so that it opens that file (see AppendJsonPath).
    void Path(std::string_view bytes);
    // A raw byte buffer as lowercase hex.
    void Hex(std::string_view bytes);

    std::string& Output() { return Out; }

private:
    void BeforeValue();

    std::string& Out;
    // One entry per open object or array: true until its first member.
    std::vector<bool> First;
    bool AfterKey = false;
};

} // namespace orvalin::cli
