/*
 * Moves TOrvalinSettings to and from the program's key in the current user's registry store, and
 * reads or writes single values beside it. LoadSettings and SaveSettings each run their work
 * through RunReporting, which gathers the store's notices, errors put off during the load and the
 * error that stopped the work, and raises them together as one ERegistryError. A load that finds
 * no Version treats the start as the first one: it searches for the game and registers the demo
 * file type. Saving writes every field inside one TRegistryUpdate, committed after the last write.
 */
#include "app/Settings.h"

#include "app/Association.h"
#include "app/SettingsGameSearch.h"

namespace orvalin {

namespace {

// Runs a load or a save. Problems the store met on the way (a settings file
// set aside), a deferred error and the error that ended the operation reach
// the caller as one error, in that order.
template <typename Operation>
void RunReporting(TRegistryStore& store, std::vector<std::string>& deferred, Operation operation) {
    // Only ERegistryError is caught here; its text is kept so the store's notices can still be
    // gathered and placed before it.
    std::optional<std::string> failure;
    try {
        operation();
    } catch (const ERegistryError& error) {
        failure = error.what();
    }
    // A notice N, a deferred D and a failure F become the text "N\nD\nF"; with none of the three
    // the call returns without throwing.
    auto messages = store.TakeNotices();
    messages.insert(messages.end(), deferred.begin(), deferred.end());
    if (failure)
        messages.push_back(*failure);
    if (messages.empty())
        return;
    std::string text;
    for (const auto& message : messages)
        text += (text.empty() ? "" : "\n") + message;
    throw ERegistryError(text);
}

void LoadFrom(TRegistry& reg, TOrvalinSettings& settings, TRegistryStore& store,
              const TUserEnvironment& env, std::vector<std::string>& deferred) {
    // A stored GamePath is used even when empty; the search runs only when the value is absent.
    if (reg.ValueExists("GamePath")) {
        settings.GamePath = reg.ReadString("GamePath");
    } else {
        settings.GamePath = FindGameFromValveKeys(store);
#ifndef _WIN32
        // No game writes those keys here: look in the user's Steam libraries
        // for the one that plays Counter-Strike, the demos most people keep.
        if (settings.GamePath.empty())
            settings.GamePath = FindSteamHalfLife(env.Home, "cstrike");
#endif
    }

    settings.Version = reg.ReadString("Version");
    // An empty Version marks a first start, because SaveSettings always stores the program's
    // version.
    if (settings.Version.empty()) {
        settings.Version = OrvalinVersionText;
        // A refused association must not leave the record without its
        // defaults (they would be saved as 0 at close): report it at the end.
        try {
            if (!IsDemoFileTypeRegistered(store, env))
                RegisterDemoFileType(store, env);
        } catch (const ERegistryError& error) {
            // Kept for RunReporting, which raises it after the remaining fields have been read.
            deferred.push_back(error.what());
        }
    }

    settings.CmdLineParameters = reg.ReadString("CmdLineParameters");
    settings.CmdLineParametersAdd = reg.ReadString("CmdLineParametersAdd");
    // An absent MovieFPS gives 30 and an absent DemoSpeed gives 1, while an absent flag keeps what
    // the record held.
    settings.MovieFPS = reg.ValueExists("MovieFPS") ? reg.ReadInteger("MovieFPS") : 30;

    // Value names paired with member pointers, so one loop reads all six flags.
    const std::pair<const char*, bool TOrvalinSettings::*> flags[] = {
        {"CloseOnPlay", &TOrvalinSettings::CloseOnPlay},
        {"AssocWithFiles", &TOrvalinSettings::AssocWithFiles},
        {"RightClickContextMenu", &TOrvalinSettings::RightClickContextMenu},
        {"BackupOnRepair", &TOrvalinSettings::BackupOnRepair},
        {"IgnoreModInfo", &TOrvalinSettings::IgnoreModInfo},
        {"NotCompleteDemoRead", &TOrvalinSettings::NotCompleteDemoRead},
    };
    for (const auto& [name, field] : flags)
        if (reg.ValueExists(name))
            settings.*field = reg.ReadBool(name);

    settings.DemoSpeed = reg.ValueExists("DemoSpeed") ? reg.ReadInteger("DemoSpeed") : 1;
    if (reg.ValueExists("LastDirectory"))
        settings.LastDirectory = reg.ReadString("LastDirectory");
    if (reg.ValueExists("FullDecoding"))
        settings.FullDecoding = reg.ReadBool("FullDecoding");
}

} // namespace

void LoadSettings(TOrvalinSettings& settings, TRegistryStore& store, const TUserEnvironment& env) {
    std::vector<std::string> deferred;
    RunReporting(store, deferred, [&] {
        TRegistry reg(store, TRegistryRoot::CurrentUser);
        // A key that cannot be opened leaves the record as it was; RunReporting still reports the
        // store's notices.
        if (!reg.OpenKey(SettingsKey, true))
            return;
        LoadFrom(reg, settings, store, env, deferred);
        reg.CloseKey();
    });
}

void SaveSettings(const TOrvalinSettings& settings, TRegistryStore& store) {
    std::vector<std::string> none;
    RunReporting(store, none, [&] {
        TRegistry reg(store, TRegistryRoot::CurrentUser);
        if (!reg.OpenKey(SettingsKey, true))
            return;
        // One replacement of the store file for the whole record.
        TRegistryUpdate update(reg);
        reg.WriteString("GamePath", settings.GamePath);
        reg.WriteString("CmdLineParameters", settings.CmdLineParameters);
        reg.WriteString("CmdLineParametersAdd", settings.CmdLineParametersAdd);
        reg.WriteBool("CloseOnPlay", settings.CloseOnPlay);
        reg.WriteBool("AssocWithFiles", settings.AssocWithFiles);
        reg.WriteBool("RightClickContextMenu", settings.RightClickContextMenu);
        reg.WriteBool("BackupOnRepair", settings.BackupOnRepair);
        reg.WriteBool("NotCompleteDemoRead", settings.NotCompleteDemoRead);
        reg.WriteBool("IgnoreModInfo", settings.IgnoreModInfo);
        reg.WriteInteger("MovieFPS", settings.MovieFPS);
        reg.WriteInteger("DemoSpeed", settings.DemoSpeed);
        reg.WriteString("LastDirectory", settings.LastDirectory);
        reg.WriteBool("FullDecoding", settings.FullDecoding);
        // The program's version, not the record's, so the next LoadSettings finds it and skips the
        // first-start work.
        reg.WriteString("Version", OrvalinVersionText);
        // A write that throws skips Commit and CloseKey.
        update.Commit();
        reg.CloseKey();
    });
}

std::optional<std::string> ReadSettingsString(TRegistryStore& store, const std::string& name) {
    TRegistry reg(store, TRegistryRoot::CurrentUser);
    // A key that does not open read-only, or a value of any type but String, gives none, so
    // ReadString never meets another type.
    if (!reg.OpenKeyReadOnly(SettingsKey) || reg.GetDataType(name) != TRegistryDataType::String)
        return std::nullopt;
    return reg.ReadString(name);
}

std::optional<std::int32_t> ReadSettingsInteger(TRegistryStore& store, const std::string& name) {
    TRegistry reg(store, TRegistryRoot::CurrentUser);
    // As above, with Number as the only accepted type.
    if (!reg.OpenKeyReadOnly(SettingsKey) || reg.GetDataType(name) != TRegistryDataType::Number)
        return std::nullopt;
    return reg.ReadInteger(name);
}

void WriteSettingsString(TRegistryStore& store, const std::string& name, const std::string& value) {
    TRegistry reg(store, TRegistryRoot::CurrentUser);
    // No RunReporting here: a refused write raises straight from the store, and a key that cannot
    // be opened writes nothing and raises nothing.
    if (reg.OpenKey(SettingsKey, true))
        reg.WriteString(name, value);
}

void WriteSettingsInteger(TRegistryStore& store, const std::string& name, std::int32_t value) {
    TRegistry reg(store, TRegistryRoot::CurrentUser);
    if (reg.OpenKey(SettingsKey, true))
        reg.WriteInteger(name, value);
}

} // namespace orvalin
