#pragma once
// Lets a decoded record list its fields by name and type, so that printers
// (JSON, reports) need no knowledge of each class.

#include <cstdint>
#include <string>
#include <string_view>

namespace orvalin {

class TFieldVisitor {
public:
    virtual ~TFieldVisitor() = default;
    virtual void Int(std::string_view key, int64_t value) = 0;
    virtual void UInt(std::string_view key, uint64_t value) = 0;
    virtual void Float(std::string_view key, float value) = 0;
    // A text from the demo: bytes as they were read.
    virtual void Text(std::string_view key, std::string_view bytes) = 0;
    // A raw byte buffer (hashes, pads, samples).
    virtual void Bytes(std::string_view key, std::string_view bytes) = 0;
    virtual void Floats(std::string_view key, const float* values, size_t count) = 0;
    virtual void Ints(std::string_view key, const int64_t* values, size_t count) = 0;
    // A list of texts from the demo, each as it was read.
    virtual void Texts(std::string_view key, const std::string* values, size_t count) = 0;
    virtual void Bool(std::string_view key, bool value) = 0;
    virtual void Null(std::string_view key) = 0;
    // A nested object; its fields follow until EndObject.
    virtual void BeginObject(std::string_view key) = 0;
    virtual void EndObject() = 0;
};

} // namespace orvalin
