#include "app/settings/Settings.h"

#include "platform/desktop/Association.h"
#include "app/settings/SettingsGameSearch.h"

namespace orvalin {

namespace {

// Runs a load or a save. Problems the store met on the way (a settings file
// set aside), a deferred error and the error that ended the operation reach
// the caller as one error, in that order.
template <typename Operation>
void RunReporting(TRegistryStore& store, std::vector<std::string>& deferred, Operation operation) {
    std::optional<std::string> failure;
    try {
        operation();
    } catch (const ERegistryError& error) {
        failure = error.what();
    }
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

// Reads single values of the program's key. A value of the wrong type is
// reported and reads as missing, so that it takes its default and the load
// goes on.
class TValueLoader {
public:
    explicit TValueLoader(TRegistry& reg) : Reg(reg) {}

    std::optional<std::string> String(const std::string& name) {
        return Read(name, [&] { return Reg.ReadString(name); });
    }
    std::optional<std::int32_t> Integer(const std::string& name) {
        return Read(name, [&] { return Reg.ReadInteger(name); });
    }
    std::optional<bool> Bool(const std::string& name) {
        return Read(name, [&] { return Reg.ReadBool(name); });
    }
    bool Stored(const std::string& name) { return Reg.ValueExists(name); }
    const std::vector<std::string>& TypeErrors() const { return Errors; }

private:
    template <typename ReadValue>
    auto Read(const std::string& name, ReadValue read) -> std::optional<decltype(read())> {
        if (!Reg.ValueExists(name))
            return std::nullopt;
        try {
            return read();
        } catch (const ERegistryError& error) {
            Errors.push_back(error.what());
            return std::nullopt;
        }
    }

    TRegistry& Reg;
    std::vector<std::string> Errors;
};

// The stored form of each value of the record, in the order of a save; the
// Version is the record's (a save writes the program's own).
std::vector<std::pair<const char*, TRegistryValue>> RecordValues(const TOrvalinSettings& settings) {
    const auto text = [](const std::string& value) { return TRegistryValue::OfString(value); };
    const auto flag = [](bool value) { return TRegistryValue::OfNumber(value ? 1 : 0); };
    return {
        {"GamePath", text(settings.GamePath)},
        {"CmdLineParameters", text(settings.CmdLineParameters)},
        {"CmdLineParametersAdd", text(settings.CmdLineParametersAdd)},
        {"CloseOnPlay", flag(settings.CloseOnPlay)},
        {"AssocWithFiles", flag(settings.AssocWithFiles)},
        {"RightClickContextMenu", flag(settings.RightClickContextMenu)},
        {"BackupOnRepair", flag(settings.BackupOnRepair)},
        {"NotCompleteDemoRead", flag(settings.NotCompleteDemoRead)},
        {"IgnoreModInfo", flag(settings.IgnoreModInfo)},
        {"MovieFPS", TRegistryValue::OfNumber(settings.MovieFPS)},
        {"DemoSpeed", TRegistryValue::OfNumber(settings.DemoSpeed)},
        {"LastDirectory", text(settings.LastDirectory)},
        {"FullDecoding", flag(settings.FullDecoding)},
        {"Version", text(settings.Version)},
    };
}

void RememberLoaded(TOrvalinSettings& settings) {
    settings.LoadedValues.clear();
    for (auto& [name, value] : RecordValues(settings))
        settings.LoadedValues.emplace(name, std::move(value));
}

void LoadFrom(TRegistry& reg, TOrvalinSettings& settings, TRegistryStore& store,
              const TUserEnvironment& env, std::vector<std::string>& deferred) {
    TValueLoader load(reg);
    if (const auto gamePath = load.String("GamePath")) {
        settings.GamePath = *gamePath;
    } else {
        settings.GamePath = FindGameFromValveKeys(store);
#ifndef _WIN32
        // No game writes those keys here: look in the user's Steam libraries
        // for the one that plays Counter-Strike, the demos most people keep.
        if (settings.GamePath.empty())
            settings.GamePath = FindSteamHalfLife(env.Home, "cstrike");
#endif
    }

    // A Version of the wrong type is no first start: it only takes ours.
    const auto version = load.String("Version");
    const bool versionUnreadable = !version && load.Stored("Version");
    settings.Version = version.value_or("");
    if (settings.Version.empty()) {
        settings.Version = OrvalinVersionText;
        // A refused association must not leave the record without its
        // defaults (they would be saved as 0 at close): report it at the end.
        try {
            // Unasked: a handler, the default only where no program is.
            if (!versionUnreadable && !IsDemoFileTypeRegistered(store, env))
                RegisterDemoFileType(store, env, TTakeDefault::WhereNone);
        } catch (const ERegistryError& error) {
            deferred.push_back(error.what());
        }
    }

    settings.CmdLineParameters = load.String("CmdLineParameters").value_or("");
    settings.CmdLineParametersAdd = load.String("CmdLineParametersAdd").value_or("");
    settings.MovieFPS = load.Integer("MovieFPS").value_or(30);

    const std::pair<const char*, bool TOrvalinSettings::*> flags[] = {
        {"CloseOnPlay", &TOrvalinSettings::CloseOnPlay},
        {"AssocWithFiles", &TOrvalinSettings::AssocWithFiles},
        {"RightClickContextMenu", &TOrvalinSettings::RightClickContextMenu},
        {"BackupOnRepair", &TOrvalinSettings::BackupOnRepair},
        {"IgnoreModInfo", &TOrvalinSettings::IgnoreModInfo},
        {"NotCompleteDemoRead", &TOrvalinSettings::NotCompleteDemoRead},
        {"FullDecoding", &TOrvalinSettings::FullDecoding},
    };
    for (const auto& [name, field] : flags)
        if (const auto value = load.Bool(name))
            settings.*field = *value;

    settings.DemoSpeed = load.Integer("DemoSpeed").value_or(1);
    if (const auto lastDirectory = load.String("LastDirectory"))
        settings.LastDirectory = *lastDirectory;

    if (!load.TypeErrors().empty()) {
        deferred.insert(deferred.begin(), load.TypeErrors().begin(), load.TypeErrors().end());
        if (const auto notice = store.KeepCopyAside(TRegistryRoot::CurrentUser))
            deferred.push_back(*notice);
    }
}

} // namespace

void LoadSettings(TOrvalinSettings& settings, TRegistryStore& store, const TUserEnvironment& env) {
    std::vector<std::string> deferred;
    RunReporting(store, deferred, [&] {
        TRegistry reg(store, TRegistryRoot::CurrentUser);
        if (!reg.OpenKey(SettingsKey, true))
            return;
        LoadFrom(reg, settings, store, env, deferred);
        RememberLoaded(settings);
        reg.CloseKey();
    });
}

void SaveSettings(TOrvalinSettings& settings, TRegistryStore& store) {
    std::vector<std::string> none;
    RunReporting(store, none, [&] {
        TRegistry reg(store, TRegistryRoot::CurrentUser);
        if (!reg.OpenKey(SettingsKey, true))
            return;
        // One replacement of the store file, under its lock: the values this
        // program changed, and those the store lacks, merged into what it
        // holds now (another program may have saved since the load).
        TRegistryUpdate update(reg);
        auto values = RecordValues(settings);
        values.back().second = TRegistryValue::OfString(OrvalinVersionText);
        for (const auto& [name, value] : values) {
            const auto loaded = settings.LoadedValues.find(name);
            const bool changed = loaded == settings.LoadedValues.end() || loaded->second != value;
            if (!changed && reg.GetDataType(name) == value.Type)
                continue;
            if (value.Type == TRegistryDataType::String)
                reg.WriteString(name, value.Text);
            else
                reg.WriteInteger(name, value.Number);
        }
        update.Commit();
        for (auto& [name, value] : values)
            settings.LoadedValues[name] = std::move(value);
        reg.CloseKey();
    });
}

std::optional<std::string> ReadSettingsString(TRegistryStore& store, const std::string& name) {
    TRegistry reg(store, TRegistryRoot::CurrentUser);
    if (!reg.OpenKeyReadOnly(SettingsKey) || reg.GetDataType(name) != TRegistryDataType::String)
        return std::nullopt;
    return reg.ReadString(name);
}

std::optional<std::int32_t> ReadSettingsInteger(TRegistryStore& store, const std::string& name) {
    TRegistry reg(store, TRegistryRoot::CurrentUser);
    if (!reg.OpenKeyReadOnly(SettingsKey) || reg.GetDataType(name) != TRegistryDataType::Number)
        return std::nullopt;
    return reg.ReadInteger(name);
}

void WriteSettingsString(TRegistryStore& store, const std::string& name, const std::string& value) {
    TRegistry reg(store, TRegistryRoot::CurrentUser);
    if (reg.OpenKey(SettingsKey, true))
        reg.WriteString(name, value);
}

void WriteSettingsInteger(TRegistryStore& store, const std::string& name, std::int32_t value) {
    TRegistry reg(store, TRegistryRoot::CurrentUser);
    if (reg.OpenKey(SettingsKey, true))
        reg.WriteInteger(name, value);
}

} // namespace orvalin
