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
    bool FullDecoding = false;
};

// Fills the record from the store. On the first start (no Version stored)
// it also finds the game and associates .dem files with the program.
// Raises ERegistryError ("Invalid data type for 'MovieFPS'") when a value has
// the wrong type; the fields not read by then keep their values.
void LoadSettings(TOrvalinSettings& settings, TRegistryStore& store, const TUserEnvironment& env);

// Writes the record; raises ERegistryError ("Failed to set data for '%s'")
// when the store refuses a value, leaving the rest unwritten.
void SaveSettings(const TOrvalinSettings& settings, TRegistryStore& store);

// Single values under the program's key, beside the record's: none when
// missing or of another type, so a damaged extra never stops the start-up.
std::optional<std::string> ReadSettingsString(TRegistryStore& store, const std::string& name);
std::optional<std::int32_t> ReadSettingsInteger(TRegistryStore& store, const std::string& name);
// Raise ERegistryError like SaveSettings.
void WriteSettingsString(TRegistryStore& store, const std::string& name, const std::string& value);
void WriteSettingsInteger(TRegistryStore& store, const std::string& name, std::int32_t value);

} // namespace orvalin
