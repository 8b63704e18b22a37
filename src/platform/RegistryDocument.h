#pragma once
// The keys of one registry root held as JSON: an object from key path
// ("Software\Brannic\Orvalin") to an object of values, where a JSON string is
// a string value and a JSON integer a 32-bit number. Shared by the memory and
// the file store so that both behave alike.
#include "platform/Registry.h"

#include <nlohmann/json.hpp>

namespace orvalin::registry_document {

using json = nlohmann::json;

json EmptyKeys();
bool KeyExists(const json& keys, const std::string& path);
void CreateKey(json& keys, const std::string& path);
std::optional<TRegistryValue> ReadValue(const json& keys, const std::string& path,
                                        const std::string& name);
bool WriteValue(json& keys, const std::string& path, const std::string& name,
                const TRegistryValue& value);
bool DeleteValue(json& keys, const std::string& path, const std::string& name);
bool DeleteKey(json& keys, const std::string& path);

// The whole file: {"format": 1, "keys": {...}}. Parse throws std::runtime_error
// with the reason when the text is not such a document.
json ParseKeys(const std::string& text);
std::string FormatKeys(const json& keys);

} // namespace orvalin::registry_document
