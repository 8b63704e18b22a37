/*
 * Turns each field that a demo record lists through TFieldVisitor into one member of the JSON
 * object that is currently open in the wrapped TJsonWriter. Each method first writes the field's
 * name as a key, then the value with the matching writer call. Arrays are written element by
 * element between BeginArray and EndArray, and nested objects open with a key. The visitor keeps
 * no state of its own, so the writer's bracket nesting is all that carries between calls, and
 * BeginObject must be paired with EndObject.
 */
#include "cli/JsonFieldVisitor.h"

#include "cli/JsonValue.h"

namespace orvalin::cli {

// Every key passes through CamelCaseKey, e.g. "MaxClients" becomes "maxClients".
void TJsonFieldVisitor::Key(std::string_view key) { Json.Key(CamelCaseKey(key)); }

void TJsonFieldVisitor::Int(std::string_view key, int64_t value) {
    Key(key);
    Json.Int(value);
}

void TJsonFieldVisitor::UInt(std::string_view key, uint64_t value) {
    Key(key);
    Json.UInt(value);
}

void TJsonFieldVisitor::Float(std::string_view key, float value) {
    Key(key);
    Json.Float(value);
}

void TJsonFieldVisitor::Text(std::string_view key, std::string_view bytes) {
    Key(key);
    Json.Text(bytes);
}

// Raw bytes go out as lowercase hex, so no byte has to be valid text.
void TJsonFieldVisitor::Bytes(std::string_view key, std::string_view bytes) {
    Key(key);
    Json.Hex(bytes);
}

// A count of 0 writes an empty array, "[]".
void TJsonFieldVisitor::Floats(std::string_view key, const float* values, size_t count) {
    Key(key);
    Json.BeginArray();
    for (size_t i = 0; i < count; ++i)
        Json.Float(values[i]);
    Json.EndArray();
}

void TJsonFieldVisitor::Ints(std::string_view key, const int64_t* values, size_t count) {
    Key(key);
    Json.BeginArray();
    for (size_t i = 0; i < count; ++i)
        Json.Int(values[i]);
    Json.EndArray();
}

void TJsonFieldVisitor::Texts(std::string_view key, const std::string* values, size_t count) {
    Key(key);
    Json.BeginArray();
    for (size_t i = 0; i < count; ++i)
        Json.Text(values[i]);
    Json.EndArray();
}

void TJsonFieldVisitor::Bool(std::string_view key, bool value) {
    Key(key);
    Json.Bool(value);
}

void TJsonFieldVisitor::Null(std::string_view key) {
    Key(key);
    Json.Null();
}

void TJsonFieldVisitor::BeginObject(std::string_view key) {
    Key(key);
    Json.BeginObject();
}

// No key here: the object's key was written by BeginObject.
void TJsonFieldVisitor::EndObject() { Json.EndObject(); }

} // namespace orvalin::cli
