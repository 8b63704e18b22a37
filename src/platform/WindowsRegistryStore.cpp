/*
 * Maps each TRegistryStore operation onto the Win32 registry's ANSI calls. Every method opens its
 * key through the scoped TKey, which closes it on return; only CreateKey creates keys, and an
 * empty path means the root itself. Strings are stored as REG_SZ and numbers as REG_DWORD; values
 * of other stored types read back as a default TRegistryValue.
 */
#ifdef _WIN32
#include "platform/WindowsRegistryStore.h"

#include <cstring>
#include <vector>

#ifndef _WIN32_WINNT
// It has to precede windows.h, which declares RegDeleteTreeA only for Windows 7 and later targets.
#define _WIN32_WINNT 0x0601 // RegDeleteTreeA
#endif
#include <windows.h>

namespace orvalin {

namespace {

HKEY RootHandle(TRegistryRoot root) {
    return root == TRegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_CLASSES_ROOT;
}

// An open key, closed at the end of the scope (the root itself is never closed).
class TKey {
public:
    TKey(TRegistryRoot root, const std::string& path, REGSAM access, bool create) {
        if (path.empty()) {
            // The predefined root handle is used as is and marked not owned, so the destructor
            // never closes it.
            Handle = RootHandle(root);
            Owned = false;
            return;
        }
        LONG result;
        // RegCreateKeyExA also opens a key that already exists, so CreateKey succeeds for existing
        // keys.
        if (create)
            result = RegCreateKeyExA(RootHandle(root), path.c_str(), 0, nullptr,
                                     REG_OPTION_NON_VOLATILE, access, nullptr, &Handle, nullptr);
        else
            result = RegOpenKeyExA(RootHandle(root), path.c_str(), 0, access, &Handle);
        if (result != ERROR_SUCCESS)
            Handle = nullptr;
    }
    ~TKey() {
        if (Handle && Owned)
            RegCloseKey(Handle);
    }
    TKey(const TKey&) = delete;
    TKey& operator=(const TKey&) = delete;
    explicit operator bool() const { return Handle != nullptr; }
    HKEY Get() const { return Handle; }

private:
    HKEY Handle = nullptr;
    bool Owned = true;
};

} // namespace

bool TWindowsRegistryStore::KeyExists(TRegistryRoot root, const std::string& path) {
    return static_cast<bool>(TKey(root, path, KEY_READ, false));
}

bool TWindowsRegistryStore::CreateKey(TRegistryRoot root, const std::string& path) {
    return static_cast<bool>(TKey(root, path, KEY_ALL_ACCESS, true));
}

std::optional<TRegistryValue> TWindowsRegistryStore::ReadValue(TRegistryRoot root,
                                                               const std::string& path,
                                                               const std::string& name) {
    TKey key(root, path, KEY_READ, false);
    if (!key)
        return std::nullopt;
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExA(key.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // One byte more and zeroed, so a string stored without its terminator still ends; if the value
    // grew between the two queries, the second fails and the read gives nullopt.
    std::vector<BYTE> data(size + 1, 0);
    if (RegQueryValueExA(key.Get(), name.c_str(), nullptr, &type, data.data(), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::string text(reinterpret_cast<const char*>(data.data()), size);
        // The size counts stored terminators: "abc" written with its NUL has size 4 and comes back
        // as "abc".
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        return TRegistryValue::OfString(std::move(text));
    }
    if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD number = 0;
        std::memcpy(&number, data.data(), sizeof number);
        // Reinterpreted as signed, so the DWORD 0xFFFFFFFF reads as -1.
        return TRegistryValue::OfNumber(static_cast<std::int32_t>(number));
    }
    // An existing value of any other type, as opposed to nullopt for a missing one.
    return TRegistryValue{};
}

bool TWindowsRegistryStore::WriteValue(TRegistryRoot root, const std::string& path,
                                       const std::string& name, const TRegistryValue& value) {
    // The key is not created here: writing under a missing key gives false.
    TKey key(root, path, KEY_SET_VALUE, false);
    if (!key)
        return false;
    LONG result = ERROR_INVALID_PARAMETER;
    if (value.Type == TRegistryDataType::String) {
        result = RegSetValueExA(key.Get(), name.c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(value.Text.c_str()),
                                static_cast<DWORD>(value.Text.size() + 1));
    } else if (value.Type == TRegistryDataType::Number) {
        // Two's complement: -1 is stored as 0xFFFFFFFF, which ReadValue turns back into -1.
        const DWORD number = static_cast<DWORD>(value.Number);
        result = RegSetValueExA(key.Get(), name.c_str(), 0, REG_DWORD,
                                reinterpret_cast<const BYTE*>(&number), sizeof number);
    }
    return result == ERROR_SUCCESS;
}

bool TWindowsRegistryStore::DeleteValue(TRegistryRoot root, const std::string& path,
                                        const std::string& name) {
    TKey key(root, path, KEY_SET_VALUE, false);
    return key && RegDeleteValueA(key.Get(), name.c_str()) == ERROR_SUCCESS;
}

bool TWindowsRegistryStore::DeleteKey(TRegistryRoot root, const std::string& path) {
    // An empty path would be the root itself, which is refused.
    if (path.empty())
        return false;
    // The key with everything below it.
    return RegDeleteTreeA(RootHandle(root), path.c_str()) == ERROR_SUCCESS;
}

} // namespace orvalin
#endif
