/*
 * Turns each key argument into a normalised path with Resolve, either absolute or joined to the
 * open key, and passes every value call to the store with the current root and the open path,
 * which is "" (the root itself) while no key is open. Refused writes raise ERegistryError. Inside
 * a TRegistryUpdate, Write also records the first value name, so that Commit can name it.
 */
#include "platform/Registry.h"

namespace orvalin {

namespace {

// Only the first "%s" is replaced; each pattern passed here holds one.
std::string Quoted(const char* pattern, const std::string& name) {
    std::string text = pattern;
    const auto at = text.find("%s");
    text.replace(at, 2, name);
    return text;
}

} // namespace

std::string TRegistry::NormalizePath(std::string_view path) {
    std::string result;
    std::size_t start = 0;
    // start passes the end only after the last part has been taken. Empty parts from doubled,
    // leading or trailing backslashes are skipped, and an empty path gives an empty result.
    while (start <= path.size()) {
        auto end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start) {
            if (!result.empty())
                result += '\\';
            result.append(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return result;
}

std::string TRegistry::Resolve(std::string_view key) const {
    if (!key.empty() && key.front() == '\\')
        return NormalizePath(key);
    if (!IsOpen || Path.empty())
        return NormalizePath(key);
    // Path "Software\Orvalin" and key "Settings" give "Software\Orvalin\Settings"; an empty key
    // gives the open key itself.
    return NormalizePath(Path + "\\" + std::string(key));
}

void TRegistry::SetRootKey(TRegistryRoot root) {
    // The open path belongs to the old root, so it is dropped first.
    CloseKey();
    RootKey = root;
}

bool TRegistry::OpenKey(std::string_view key, bool canCreate) {
    const auto path = Resolve(key);
    const bool ok = canCreate ? Store.CreateKey(RootKey, path) : Store.KeyExists(RootKey, path);
    // On failure the key open before stays open, in its old mode.
    if (!ok)
        return false;
    Path = path;
    IsOpen = true;
    ReadOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(std::string_view key) {
    const auto path = Resolve(key);
    if (!Store.KeyExists(RootKey, path))
        return false;
    Path = path;
    IsOpen = true;
    ReadOnly = true;
    return true;
}

void TRegistry::CloseKey() {
    Path.clear();
    IsOpen = false;
    ReadOnly = false;
}

bool TRegistry::KeyExists(std::string_view key) {
    return Store.KeyExists(RootKey, Resolve(key));
}

bool TRegistry::ValueExists(const std::string& name) {
    return Store.ReadValue(RootKey, Path, name).has_value();
}

std::optional<TRegistryDataType> TRegistry::GetDataType(const std::string& name) {
    const auto value = Store.ReadValue(RootKey, Path, name);
    if (!value)
        return std::nullopt;
    return value->Type;
}

std::string TRegistry::ReadString(const std::string& name) {
    const auto value = Store.ReadValue(RootKey, Path, name);
    if (!value)
        return {};
    if (value->Type != TRegistryDataType::String)
        throw ERegistryError(Quoted("Invalid data type for '%s'", name));
    return value->Text;
}

std::int32_t TRegistry::ReadInteger(const std::string& name) {
    const auto value = Store.ReadValue(RootKey, Path, name);
    if (!value)
        throw ERegistryError(Quoted("Failed to get data for '%s'", name));
    if (value->Type != TRegistryDataType::Number)
        throw ERegistryError(Quoted("Invalid data type for '%s'", name));
    return value->Number;
}

void TRegistry::Write(const std::string& name, const TRegistryValue& value) {
    if (ReadOnly || !Store.WriteValue(RootKey, Path, name, value))
        throw ERegistryError(Quoted("Failed to set data for '%s'", name));
    if (InUpdate && !FirstWritten)
        FirstWritten = name;
}

TRegistryUpdate::TRegistryUpdate(TRegistry& reg) : Reg(reg), Root(reg.RootKey) {
    if (Reg.InUpdate)
        return; // the outer update stores everything
    // When the store cannot begin an update, Active and InUpdate stay false and writes go to the
    // store one by one.
    Active = Reg.Store.BeginUpdate(Root);
    Reg.InUpdate = Active;
    Reg.FirstWritten.reset();
}

TRegistryUpdate::~TRegistryUpdate() {
    // Without Commit the held changes are still ended and stored. The result is ignored, since a
    // throwing destructor would end the program.
    if (Active) {
        Reg.InUpdate = false;
        Reg.Store.EndUpdate(Root);
    }
}

void TRegistryUpdate::Commit() {
    if (!Active)
        return;
    // Cleared before EndUpdate so the destructor does not end the update again, even when this
    // throws; with nothing written the error names ''.
    Active = false;
    Reg.InUpdate = false;
    if (!Reg.Store.EndUpdate(Root))
        throw ERegistryError(Quoted("Failed to set data for '%s'", Reg.FirstWritten.value_or("")));
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    Write(name, TRegistryValue::OfString(value));
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
    Write(name, TRegistryValue::OfNumber(value));
}

bool TRegistry::DeleteValue(const std::string& name) {
    if (ReadOnly)
        return false;
    return Store.DeleteValue(RootKey, Path, name);
}

bool TRegistry::DeleteKey(std::string_view key) {
    const auto path = Resolve(key);
    // An empty key with a key open resolves to that key, which is then deleted.
    if (path.empty())
        return false; // never the whole root
    return Store.DeleteKey(RootKey, path);
}

} // namespace orvalin
