#pragma once
// Writes the fields that a record or message lists through TFieldVisitor as
// members of the JSON object that is open in the writer. Field names become
// camelCase keys; arrays of numbers become JSON arrays.

#include "cli/JsonWriter.h"
#include "demo/FieldVisitor.h"

namespace orvalin::cli {

class TJsonFieldVisitor : public TFieldVisitor {
public:
    explicit TJsonFieldVisitor(TJsonWriter& json) : Json(json) {}

    void Int(std::string_view key, int64_t value) override;
    void UInt(std::string_view key, uint64_t value) override;
    void Float(std::string_view key, float value) override;
    void Text(std::string_view key, std::string_view bytes) override;
    void Bytes(std::string_view key, std::string_view bytes) override;
    void Floats(std::string_view key, const float* values, size_t count) override;
    void Ints(std::string_view key, const int64_t* values, size_t count) override;
    void Texts(std::string_view key, const std::string* values, size_t count) override;
    void Bool(std::string_view key, bool value) override;
    void Null(std::string_view key) override;
    void BeginObject(std::string_view key) override;
    void EndObject() override;

private:
    void Key(std::string_view key);
    TJsonWriter& Json;
};

} // namespace orvalin::cli
