/*
 * Appends JSON to a caller's string and places the commas itself. BeforeValue runs before every
 * key, scalar and opening bracket. It consults a stack with one entry per open object or array,
 * which says whether that container is still empty, plus a flag that the last write was a key.
 * Closing brackets skip BeforeValue and just pop the stack, so each Begin must be matched by its
 * End, and Key belongs only inside an object. A value written right after a key is never preceded
 * by a comma.
 */
#include "cli/JsonWriter.h"

#include "cli/JsonValue.h"

namespace orvalin::cli {

// Example: {"a":1,"b":[2,3]}. The key "b" gets a comma because the object is no longer empty,
// while its array and the 2 get none: the array follows a key, and the 2 is the array's first
// entry.
void TJsonWriter::BeforeValue() {
    if (AfterKey) {
        AfterKey = false;
        return;
    }
    if (!First.empty()) {
        if (!First.back())
            Out.push_back(',');
        First.back() = false;
    }
}

void TJsonWriter::BeginObject() {
    BeforeValue();
    Out.push_back('{');
    First.push_back(true);
}

// Closing writes no comma, so an empty object comes out as "{}".
void TJsonWriter::EndObject() {
    Out.push_back('}');
    First.pop_back();
}

void TJsonWriter::BeginArray() {
    BeforeValue();
    Out.push_back('[');
    First.push_back(true);
}

void TJsonWriter::EndArray() {
    Out.push_back(']');
    First.pop_back();
}

void TJsonWriter::Key(std::string_view key) {
    BeforeValue();
    AppendJsonUtf8(Out, key);
    Out.push_back(':');
    AfterKey = true;
}

void TJsonWriter::Int(int64_t value) {
    BeforeValue();
    AppendJsonInt(Out, value);
}

void TJsonWriter::UInt(uint64_t value) {
    BeforeValue();
    AppendJsonUInt(Out, value);
}

void TJsonWriter::Float(float value) {
    BeforeValue();
    AppendJsonFloat(Out, value);
}

void TJsonWriter::Bool(bool value) {
    BeforeValue();
    Out += value ? "true" : "false";
}

void TJsonWriter::Null() {
    BeforeValue();
    Out += "null";
}

void TJsonWriter::Text(std::string_view bytes) {
    BeforeValue();
    AppendJsonText(Out, bytes);
}

void TJsonWriter::ShownText(std::string_view bytes) {
    BeforeValue();
    AppendJsonShownText(Out, bytes);
}

void TJsonWriter::Path(std::string_view bytes) {
    BeforeValue();
    AppendJsonPath(Out, bytes);
}

void TJsonWriter::Utf8(std::string_view utf8) {
    BeforeValue();
    AppendJsonUtf8(Out, utf8);
}

void TJsonWriter::Hex(std::string_view bytes) {
    BeforeValue();
    AppendJsonHex(Out, bytes);
}

} // namespace orvalin::cli
