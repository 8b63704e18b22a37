#pragma once
// The program's settings record, read from the current user's registry store
// at start-up and written back on close and on OK in the options dialog.
//
// Adding a setting (window geometry, FullDecoding...): either add a field at
// the end of TOrvalinSettings, read it in LoadSettings after LastDirectory only
// when its value exists, and write it in SaveSettings before Version; or keep
// it out of the record and use the ReadSettings*/WriteSettings* accessors
// below, which read and write single values beside the record's.
#include "platform/Registry.h"
#include "platform/UserEnvironment.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace orvalin {

// The program's own version, written as Version at every save.
inline constexpr const char* OrvalinVersionText = "0.6.0";
// The program's key under the current-user root.
inline constexpr const char* SettingsKey = "\\Software\\Brannic\\Orvalin\\";

struct TOrvalinSettings {
    std::string GamePath;
    std::string CmdLineParameters;
    std::string CmdLineParametersAdd;
    bool CloseOnPlay = false;
    bool AssocWithFiles = false;
    bool RightClickContextMenu = false;
    bool BackupOnRepair = false;
    bool IgnoreModInfo = false;
    bool NotCompleteDemoRead = false;
    std::int32_t DemoSpeed = 0;
    std::int32_t MovieFPS = 0;
    std::string LastDirectory;
    std::string Version;
    // "Decode all messages (slower, complete)": read every block to its end.
    // On where the store holds no value: the plain reading ends most blocks
    // of today's recordings before their chat and kills.
    bool FullDecoding = true;

    // The values of the record as it was last loaded or saved, by name, in
    // their stored form. A save writes the values that differ from these and
    // those the store lacks, so that two programs closing one after the
    // other keep each other's changes. Empty (a record never loaded): every
    // value is written.
    std::map<std::string, TRegistryValue> LoadedValues;
};

// Fills the record from the store. On the first start (no Version stored)
// it also finds the game and associates .dem files with the program.
// A value of the wrong type gets its default and the rest load on; the store
// then keeps a copy of what it held before anything is saved over it, and
// ERegistryError ("Invalid data type for 'MovieFPS'", then where the copy is)
// is raised once the whole record is loaded.
void LoadSettings(TOrvalinSettings& settings, TRegistryStore& store, const TUserEnvironment& env);

// Writes the values of the record that changed since it was loaded or saved,
// and those the store lacks, in one update under the store's lock; raises ERegistryError ("Failed to set data for '%s'") when the store
// refuses a value, leaving the rest unwritten.
void SaveSettings(TOrvalinSettings& settings, TRegistryStore& store);

// Single values under the program's key, beside the record's: none when
// missing or of another type, so a damaged extra never stops the start-up.
std::optional<std::string> ReadSettingsString(TRegistryStore& store, const std::string& name);
std::optional<std::int32_t> ReadSettingsInteger(TRegistryStore& store, const std::string& name);
// Raise ERegistryError like SaveSettings.
void WriteSettingsString(TRegistryStore& store, const std::string& name, const std::string& value);
void WriteSettingsInteger(TRegistryStore& store, const std::string& name, std::int32_t value);

} // namespace orvalin
