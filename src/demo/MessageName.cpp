/*
 * Gives TMessageName its owned text: a copy or an append makes a NUL-terminated copy cut from the
 * record heap, while a referred name is copied by pointer alone. Owned text goes back to the heap
 * with the size it was cut with, Length + 1.
 */
#include "demo/MessageName.h"

#include "demo/RecordHeap.h"

#include <cstring>
#include <ostream>
#include <stdexcept>

namespace orvalin {

TMessageName& TMessageName::operator=(const TMessageName& other) {
    if (this != &other) {
        // An owned source gets its own copy, so the two names never release the same text.
        if (other.Owned)
            Own(other.View(), {});
        else
            Refer(other.View());
    }
    return *this;
}

TMessageName& TMessageName::operator=(TMessageName&& other) noexcept {
    if (this != &other) {
        Release();
        Text = other.Text;
        Length = other.Length;
        Owned = other.Owned;
        // other is reset to the shared empty text, so its destructor releases nothing the moved
        // name now holds.
        other.Forget();
    }
    return *this;
}

void TMessageName::Append(std::string_view more) {
    // Own copies the current text before releasing it, so a name can append its own view.
    Own(View(), more);
}

// Both parts are copied before the old text goes: either may lie inside it.
void TMessageName::Own(std::string_view first, std::string_view second) {
    const size_t length = first.size() + second.size();
    // An empty result drops back to the shared empty text instead of cutting a record.
    if (length == 0) {
        Release();
        return;
    }
    if (length > kMaxLength)
        throw std::length_error("message name too long");
    auto* text = static_cast<char*>(AllocateRecord(length + 1));
    if (!first.empty())
        std::memcpy(text, first.data(), first.size());
    if (!second.empty())
        std::memcpy(text + first.size(), second.data(), second.size());
    text[length] = '\0';
    Release();
    Text = text;
    Length = static_cast<uint32_t>(length);
    Owned = 1;
}

void TMessageName::ReleaseOwned() noexcept {
    // The size must match the length + 1 that Own passed to AllocateRecord.
    ReleaseRecord(const_cast<char*>(Text), size_t{Length} + 1);
}

std::ostream& operator<<(std::ostream& out, const TMessageName& name) {
    return out << name.View();
}

} // namespace orvalin
