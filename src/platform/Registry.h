#pragma once
// A registry-style settings store: keys named by backslash paths under two
// roots, each key holding named string and 32-bit number values. The empty
// value name is the key's default value.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

enum class TRegistryRoot { CurrentUser, ClassesRoot };

enum class TRegistryDataType { String, Number, Unknown };

struct TRegistryValue {
    TRegistryDataType Type = TRegistryDataType::Unknown;
    std::string Text;
    std::int32_t Number = 0;

    static TRegistryValue OfString(std::string text) {
        return {TRegistryDataType::String, std::move(text), 0};
    }
    static TRegistryValue OfNumber(std::int32_t number) {
        return {TRegistryDataType::Number, {}, number};
    }
    bool operator==(const TRegistryValue&) const = default;
};

// Raised by TRegistry reads and writes ("Invalid data type for 'MovieFPS'").
class ERegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One backend (the Windows registry, a per-user file, memory). Paths are
// normalised by TRegistry: no leading or trailing backslash, no empty parts,
// "" is the root itself. Key and value names compare without letter case.
class TRegistryStore {
public:
    virtual ~TRegistryStore() = default;
    virtual bool KeyExists(TRegistryRoot root, const std::string& path) = 0;
    // Creates the key and every missing parent; true when it exists afterwards.
    virtual bool CreateKey(TRegistryRoot root, const std::string& path) = 0;
    virtual std::optional<TRegistryValue> ReadValue(TRegistryRoot root, const std::string& path,
                                                    const std::string& name) = 0;
    // False when the key is missing or the value could not be stored.
    virtual bool WriteValue(TRegistryRoot root, const std::string& path, const std::string& name,
                            const TRegistryValue& value) = 0;
    virtual bool DeleteValue(TRegistryRoot root, const std::string& path,
                             const std::string& name) = 0;
    // Deletes the key with all its subkeys.
    virtual bool DeleteKey(TRegistryRoot root, const std::string& path) = 0;
    // Changes made between BeginUpdate and EndUpdate may be held back and
    // stored together at the end (one file write instead of one per value).
    // BeginUpdate is false when the store cannot start one; EndUpdate is
    // false when the held changes could not be stored (none of them is then).
    virtual bool BeginUpdate(TRegistryRoot) { return true; }
    virtual bool EndUpdate(TRegistryRoot) { return true; }
    // Problems met on the way that the user must hear of (a store file set
    // aside); each is handed out once.
    virtual std::vector<std::string> TakeNotices() { return {}; }
    // Keeps a copy of what the root holds now beside it, before values the
    // program could not read are saved over; the text tells the user where.
    virtual std::optional<std::string> KeepCopyAside(TRegistryRoot) { return std::nullopt; }
};

// The registry access the settings and the association use: choose a root,
// open a key, read and write its values, close it.
class TRegistry {
public:
    explicit TRegistry(TRegistryStore& store, TRegistryRoot root = TRegistryRoot::CurrentUser)
        : Store(store), RootKey(root) {}

    void SetRootKey(TRegistryRoot root);
    TRegistryRoot GetRootKey() const { return RootKey; }

    // A key starting with a backslash is absolute, any other is relative to
    // the key open now.
    bool OpenKey(std::string_view key, bool canCreate);
    bool OpenKeyReadOnly(std::string_view key);
    void CloseKey();
    bool HasOpenKey() const { return IsOpen; }
    const std::string& CurrentPath() const { return Path; }

    bool KeyExists(std::string_view key);
    bool ValueExists(const std::string& name);
    std::optional<TRegistryDataType> GetDataType(const std::string& name);
    // Empty when missing; "Invalid data type for '%s'" when not a string.
    std::string ReadString(const std::string& name);
    // "Failed to get data for '%s'" when missing, "Invalid data type" when not a number.
    std::int32_t ReadInteger(const std::string& name);
    bool ReadBool(const std::string& name) { return ReadInteger(name) != 0; }

    // Each raises "Failed to set data for '%s'" when the store refuses.
    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, std::int32_t value);
    void WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

    bool DeleteValue(const std::string& name);
    bool DeleteKey(std::string_view key);

    // "\Software\X\" and "Software\\X" both give "Software\X".
    static std::string NormalizePath(std::string_view path);

private:
    friend class TRegistryUpdate;
    std::string Resolve(std::string_view key) const;
    void Write(const std::string& name, const TRegistryValue& value);

    TRegistryStore& Store;
    TRegistryRoot RootKey;
    std::string Path;
    bool IsOpen = false;
    bool ReadOnly = false;
    // Within a TRegistryUpdate: the first value written, named when the
    // update as a whole cannot be stored.
    bool InUpdate = false;
    std::optional<std::string> FirstWritten;
};

// Groups the writes made through a registry on its current root until Commit,
// which raises "Failed to set data for '%s'" with the first value written when
// the store cannot keep them. Leaving the scope without Commit (an error is on
// its way) stores what was written before the error.
class TRegistryUpdate {
public:
    explicit TRegistryUpdate(TRegistry& reg);
    ~TRegistryUpdate();
    TRegistryUpdate(const TRegistryUpdate&) = delete;
    TRegistryUpdate& operator=(const TRegistryUpdate&) = delete;
    void Commit();

private:
    TRegistry& Reg;
    TRegistryRoot Root;
    bool Active = false;
};

} // namespace orvalin
