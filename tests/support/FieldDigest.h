/*
 * Acts as a TFieldVisitor that appends each visited field to the public Out stream as a
 * space-ended token. Scalars are written "key=value", text as key='bytes', objects as "key={ ...
 * }" and lists as "key[a,b,]". Byte fields use '#' and show either their content or only their
 * size, as chosen at construction. Two messages visited in the same order give equal strings only
 * if every visited field prints the same.
 */
#pragma once
// Writes every field of a message into one line, so that two readings of the
// same bytes can be compared field by field.

#include "demo/FieldVisitor.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace orvalin::test {

class TFieldDigest : public TFieldVisitor {
public:
    // What a byte field shows: its bytes, or only how many there are.
    enum class TBytes { Content, Size };

    explicit TFieldDigest(TBytes bytes = TBytes::Content) : BytesShown(bytes) {}

    // Public so a test reads Out.str() after the visit.
    std::ostringstream Out;

    void Int(std::string_view key, int64_t value) override { Out << key << '=' << value << ' '; }
    void UInt(std::string_view key, uint64_t value) override { Out << key << '=' << value << ' '; }
    // Uses the stream's default precision of six significant digits, so floats that differ only
    // beyond that print the same.
    void Float(std::string_view key, float value) override { Out << key << '=' << value << ' '; }
    // The bytes are written as they are, with no escaping.
    void Text(std::string_view key, std::string_view bytes) override {
        Out << key << "='" << bytes << "' ";
    }
    void Bytes(std::string_view key, std::string_view bytes) override {
        // Size mode compares large blobs by length alone: a 300-byte field prints as key#300.
        if (BytesShown == TBytes::Content)
            Out << key << "#'" << bytes << "' ";
        else
            Out << key << '#' << bytes.size() << ' ';
    }
    void Floats(std::string_view key, const float* values, size_t count) override {
        List(key, values, count, "");
    }
    void Ints(std::string_view key, const int64_t* values, size_t count) override {
        List(key, values, count, "");
    }
    void Texts(std::string_view key, const std::string* values, size_t count) override {
        List(key, values, count, "'");
    }
    // Prints 1 or 0, since boolalpha is never set.
    void Bool(std::string_view key, bool value) override { Out << key << '=' << value << ' '; }
    void Null(std::string_view key) override { Out << key << "=null "; }
    void BeginObject(std::string_view key) override { Out << key << "={ "; }
    void EndObject() override { Out << "} "; }

private:
    // Every element is followed by a comma, the last included: values 1 and 2 give "key[1,2,] ".
    // Texts wraps each element in single quotes.
    template <class T>
    void List(std::string_view key, const T* values, size_t count, std::string_view quote) {
        Out << key << '[';
        for (size_t i = 0; i < count; ++i)
            Out << quote << values[i] << quote << ',';
        Out << "] ";
    }

    TBytes BytesShown;
};

} // namespace orvalin::test
