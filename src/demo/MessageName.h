#pragma once
// The name of a decoded message. Nearly every name is the constant text of a
// table and is only referred to; a name given as other text, or one that a
// note was appended to, owns a copy (cut from the record heap, as the
// message is).

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace orvalin {

class TMessageName {
public:
    TMessageName() = default;
    // Copies the text.
    TMessageName(std::string_view text) { Own(text, {}); }
    TMessageName(const char* text) : TMessageName(std::string_view(text)) {}
    TMessageName(const std::string& text) : TMessageName(std::string_view(text)) {}
    // Every message is copied from the provisional one: a referred name is
    // copied inline.
    TMessageName(const TMessageName& other) : Text(other.Text), Length(other.Length), Owned(0) {
        if (other.Owned)
            Own(other.View(), {});
    }
    TMessageName(TMessageName&& other) noexcept
        : Text(other.Text), Length(other.Length), Owned(other.Owned) {
        other.Forget();
    }
    TMessageName& operator=(const TMessageName& other);
    TMessageName& operator=(TMessageName&& other) noexcept;
    ~TMessageName() { Release(); }

    // Refers to text that outlives every message (a constant table's).
    void Refer(std::string_view constantText) {
        Release();
        Text = constantText.data();
        Length = static_cast<uint32_t>(constantText.size());
    }
    // Appends text; the name then owns its text.
    void Append(std::string_view more);

    std::string_view View() const { return {Text, Length}; }
    operator std::string() const { return std::string(Text, Length); }
    bool empty() const { return Length == 0; }
    size_t size() const { return Length; }

    friend bool operator==(const TMessageName& a, const TMessageName& b) {
        return a.View() == b.View();
    }
    friend bool operator==(const TMessageName& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const TMessageName& a, const char* b) { return a.View() == b; }
    friend bool operator==(const TMessageName& a, const std::string& b) { return a.View() == b; }
    friend auto operator<=>(const TMessageName& a, const TMessageName& b) {
        return a.View() <=> b.View();
    }
    friend std::string operator+(const TMessageName& a, std::string_view b) {
        return std::string(a).append(b);
    }
    friend std::string operator+(std::string a, const TMessageName& b) {
        return a.append(b.View());
    }
    friend std::string operator+(const char* a, const TMessageName& b) {
        return std::string(a).append(b.View());
    }

private:
    static constexpr size_t kMaxLength = (size_t{1} << 31) - 1;
    void Own(std::string_view first, std::string_view second);
    void Release() noexcept {
        if (Owned)
            ReleaseOwned();
        Forget();
    }
    void ReleaseOwned() noexcept;
    void Forget() noexcept {
        Text = "";
        Length = 0;
        Owned = 0;
    }

    // The flag shares the length's word: a message keeps its first field in
    // the name's padding (see THLDemoServerMessage).
    const char* Text = "";
    uint32_t Length : 31 = 0;
    uint32_t Owned : 1 = 0;
};

std::ostream& operator<<(std::ostream& out, const TMessageName& name);

} // namespace orvalin
