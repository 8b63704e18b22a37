/*
 * Holds a store's keys as one flat JSON object that maps each full key path to an object of its
 * values, so subkeys are found by path prefix rather than by nesting. Names are looked up through
 * FindName, which matches without ASCII letter case and keeps the spelling first stored. ParseKeys
 * and FormatKeys convert between this object and the file text, which wraps it with a "format"
 * entry.
 */
#include "platform/RegistryDocument.h"

#include "platform/text/AsciiText.h"

#include <limits>

namespace orvalin::registry_document {

namespace {

// The stored spelling of a name that matches without letter case, or none.
const std::string* FindName(const json& object, const std::string& name) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (AsciiEqualsIgnoreCase(it.key(), name))
            return &it.key();
    return nullptr;
}

json* FindKey(json& keys, const std::string& path) {
    const auto* stored = FindName(keys, path);
    return stored ? &keys[*stored] : nullptr;
}

const json* FindKey(const json& keys, const std::string& path) {
    const auto* stored = FindName(keys, path);
    return stored ? &keys.at(*stored) : nullptr;
}

bool IsBelow(std::string_view path, std::string_view parent) {
    // "A\B\C" is below "a\b", but "A\BC" is not, because the character after the prefix must be a
    // backslash.
    return path.size() > parent.size() && path[parent.size()] == '\\' &&
           AsciiEqualsIgnoreCase(path.substr(0, parent.size()), parent);
}

} // namespace

json EmptyKeys() {
    return json::object();
}

bool KeyExists(const json& keys, const std::string& path) {
    return path.empty() || FindKey(keys, path) != nullptr;
}

void CreateKey(json& keys, const std::string& path) {
    // Every parent exists as a key of its own, as in a registry.
    for (std::size_t end = 0; end != std::string::npos;) {
        // For "A\B\C", end becomes 1, then 3, then npos, so "A", "A\B" and "A\B\C" are each added
        // unless some entry already matches without case. An empty path adds nothing.
        end = path.find('\\', end + 1);
        const auto prefix = path.substr(0, end);
        if (!prefix.empty() && !FindKey(keys, prefix))
            keys[prefix] = json::object();
    }
}

std::optional<TRegistryValue> ReadValue(const json& keys, const std::string& path,
                                        const std::string& name) {
    const json* key = FindKey(keys, path);
    if (!key)
        return std::nullopt;
    const auto* stored = FindName(*key, name);
    if (!stored)
        return std::nullopt;
    const json& value = key->at(*stored);
    if (value.is_string())
        return TRegistryValue::OfString(value.get<std::string>());
    // A 32-bit number, read back signed whether it was written signed or not.
    if (value.is_number_unsigned()) {
        // Non-negative numbers parsed from text come back unsigned, so 4294967295 reads as -1 and
        // anything larger falls through to Unknown.
        const auto number = value.get<std::uint64_t>();
        if (number <= std::numeric_limits<std::uint32_t>::max())
            return TRegistryValue::OfNumber(
                static_cast<std::int32_t>(static_cast<std::uint32_t>(number)));
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= std::numeric_limits<std::int32_t>::min() &&
            number <= std::numeric_limits<std::int32_t>::max())
            return TRegistryValue::OfNumber(static_cast<std::int32_t>(number));
    }
    // Booleans, fractions, null and out-of-range numbers still count as existing values.
    // ReadString and ReadInteger raise "Invalid data type" for them.
    return TRegistryValue{}; // some other type
}

bool WriteValue(json& keys, const std::string& path, const std::string& name,
                const TRegistryValue& value) {
    // The root gets an entry only when a value is first written to it.
    json* key = path.empty() ? &keys[""] : FindKey(keys, path);
    if (!key)
        return false;
    const auto* stored = FindName(*key, name);
    // Writing "moviefps" this way replaces "MovieFPS" instead of adding a second entry.
    const std::string spelling = stored ? *stored : name;
    switch (value.Type) {
    case TRegistryDataType::String:
        (*key)[spelling] = value.Text;
        return true;
    case TRegistryDataType::Number:
        (*key)[spelling] = value.Number;
        return true;
    case TRegistryDataType::Unknown:
        break;
    }
    // Unknown values are refused, and TRegistry::Write turns the false into its error.
    return false;
}

bool DeleteValue(json& keys, const std::string& path, const std::string& name) {
    json* key = FindKey(keys, path);
    if (!key)
        return false;
    const auto* stored = FindName(*key, name);
    if (!stored)
        return false;
    key->erase(std::string(*stored));
    return true;
}

bool DeleteKey(json& keys, const std::string& path) {
    if (path.empty() || !FindKey(keys, path))
        return false;
    // erase hands back the next entry, so a single pass removes the key and every subkey.
    for (auto it = keys.begin(); it != keys.end();) {
        if (AsciiEqualsIgnoreCase(it.key(), path) || IsBelow(it.key(), path))
            it = keys.erase(it);
        else
            ++it;
    }
    return true;
}

json ParseKeys(const std::string& text) {
    // The document, "keys" and each key are the only objects the store writes:
    // a deeper one is no store of ours, and stops the parse at once (a file
    // nested a million levels deep would otherwise be built, copied and
    // rewritten whole, recursively).
    const json::parser_callback_t shallow = [](int depth, json::parse_event_t event, json&) {
        // Depth counts the containers around the new one: 0 for the document, 1 for "keys" and 2
        // for a key. Any object or array held as a value is therefore refused.
        if ((event == json::parse_event_t::object_start ||
             event == json::parse_event_t::array_start) &&
            depth >= 3)
            throw std::runtime_error("nested deeper than a settings file ever is");
        return true;
    };
    json document;
    try {
        document = json::parse(text, shallow);
    } catch (const json::parse_error& e) {
        // Rethrown as std::runtime_error, the type of the other errors here, so callers catch one
        // type.
        throw std::runtime_error(e.what());
    }
    if (!document.is_object() || !document.contains("keys") || !document["keys"].is_object())
        throw std::runtime_error("no \"keys\" object at the top");
    json& keys = document["keys"];
    // ReadValue and WriteValue index into each key, so each key must be an object; the values
    // inside are not checked.
    for (auto it = keys.begin(); it != keys.end(); ++it)
        if (!it.value().is_object())
            throw std::runtime_error("key \"" + it.key() + "\" holds no object of values");
    // Everything beside "keys", "format" included, is dropped here.
    return std::move(keys);
}

std::string FormatKeys(const json& keys) {
    json document = json::object();
    document["format"] = 1;
    document["keys"] = keys;
    return document.dump(2) + "\n";
}

} // namespace orvalin::registry_document
