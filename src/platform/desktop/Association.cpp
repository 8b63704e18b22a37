/*
 * Writes, checks and removes a file-type association. Registering writes the classes-root keys
 * (extension default, OpenWithProgids entry, ProgID description, icon and open command) through
 * one TRegistryUpdate. It then writes the desktop entry when env.DesktopAssociation is on and
 * DesktopTypeFor knows the type. The extension's earlier default is kept in the ProgID's
 * PreviousDefault so that unregistering can put it back.
 */
#include "platform/desktop/Association.h"

#include "platform/desktop/AssociationDesktop.h"

namespace orvalin {

std::string AssociationCommandText(const std::string& programPath) {
    // Quoted so that spaces in the path survive, with %1 for the opened file: "/opt/x y/p" gives
    // "\"/opt/x y/p\" %1".
    return "\"" + programPath + "\" %1";
}

std::string AssociationIconText(const std::string& programPath) {
    // The program's icon at index 1, in the "path",index form.
    return "\"" + programPath + "\",1";
}

namespace {

// The program named at the start of a command text, quoted or not.
std::string ProgramOfCommand(const std::string& command) {
    // Quoted: up to the closing quote, or the rest if there is none, so "\"/a b/p\" %1" gives "/a
    // b/p"; unquoted: up to the first space, so "p %1" gives "p".
    if (!command.empty() && command.front() == '"') {
        const auto end = command.find('"', 1);
        return command.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    }
    return command.substr(0, command.find(' '));
}

} // namespace

namespace {

// The value of the ProgID's key that keeps the default the extension had
// before the program took it.
constexpr const char* PreviousDefaultValue = "PreviousDefault";

std::string HandlersKey(const std::string& extension) {
    return "\\" + extension + "\\OpenWithProgids";
}

// The keys under the classes root; false when a step found it must stop.
bool WriteClassesKeys(TRegistry& reg, const std::string& extension, const std::string& progId,
                      const std::string& command, const std::string& icon,
                      const std::string& description, TTakeDefault take) {
    if (!reg.OpenKey("\\" + extension, true))
        return false;
    const std::string current = reg.ReadString("");
    std::string previous;
    // Taken when not already ours and either empty or TTakeDefault::Always: "Other" with Always is
    // replaced and kept in previous; otherwise it stays and nothing is recorded.
    if (current != progId && (current.empty() || take == TTakeDefault::Always)) {
        previous = current;
        reg.WriteString("", progId);
        // Read back: a write the store did not keep stops here, before any ProgID key is made.
        if (reg.ReadString("") != progId)
            return false;
    }
    // Listed among the extension's handlers ("Open with") either way.
    if (reg.OpenKey(HandlersKey(extension), true))
        reg.WriteString(progId, "");
    if (!reg.OpenKey("\\" + progId, true))
        return false;
    reg.WriteString("", description);
    // An empty previous leaves any PreviousDefault from an earlier registration as it was.
    if (!previous.empty())
        reg.WriteString(PreviousDefaultValue, previous);
    if (reg.OpenKey("\\" + progId + "\\DefaultIcon", true))
        reg.WriteString("", icon);
    if (reg.OpenKey("\\" + progId + "\\shell\\open\\command\\", true))
        reg.WriteString("", command);
    reg.CloseKey();
    return true;
}

} // namespace

void RegisterFileType(TRegistryStore& store, const TUserEnvironment& env,
                      const std::string& extension, const std::string& progId,
                      const std::string& command, const std::string& icon,
                      const std::string& description, TTakeDefault take) {
    TRegistry reg(store, TRegistryRoot::ClassesRoot);
    TRegistryUpdate update(reg);
    const bool complete =
        WriteClassesKeys(reg, extension, progId, command, icon, description, take);
    // Committed even when a step stopped, so the keys written so far stay; the desktop side is
    // written only for a complete set.
    update.Commit();
    if (!complete)
        return;

    if (env.DesktopAssociation)
        if (const auto type = DesktopTypeFor(extension, progId))
            WriteDesktopAssociation(env, *type, ProgramOfCommand(command), description,
                                    take == TTakeDefault::Always);
}

bool IsFileTypeRegistered(TRegistryStore& store, const TUserEnvironment& env,
                          const std::string& extension, const std::string& progId) {
    TRegistry reg(store, TRegistryRoot::ClassesRoot);
    if (!reg.OpenKey("\\" + extension, false))
        return false;
    // Registered means the extension's default names this ProgID, its key exists, and, where one
    // applies, the desktop entry is present.
    if (reg.ReadString("") != progId)
        return false;
    if (!reg.KeyExists("\\" + progId))
        return false;
    if (env.DesktopAssociation)
        if (const auto type = DesktopTypeFor(extension, progId))
            return HasDesktopAssociation(env, *type);
    return true;
}

void UnregisterFileType(TRegistryStore& store, const TUserEnvironment& env,
                        const std::string& extension, const std::string& progId) {
    // An empty ProgID would make the paths below name the classes root itself.
    if (progId.empty())
        return;
    TRegistry reg(store, TRegistryRoot::ClassesRoot);
    TRegistryUpdate update(reg);
    std::string previous;
    // Read before the ProgID key is deleted below.
    if (reg.OpenKey("\\" + progId, false) &&
        reg.GetDataType(PreviousDefaultValue) == TRegistryDataType::String)
        previous = reg.ReadString(PreviousDefaultValue);
    // The default is restored only while it still names this ProgID; another program's default is
    // left alone.
    if (reg.OpenKey("\\" + extension, false) && reg.ReadString("") == progId) {
        if (previous.empty())
            reg.DeleteValue("");
        else
            reg.WriteString("", previous);
    }
    if (reg.OpenKey(HandlersKey(extension), false) && reg.ValueExists(progId))
        reg.DeleteValue(progId);
    reg.CloseKey();
    if (reg.OpenKey("\\" + progId, false)) {
        reg.CloseKey();
        reg.DeleteKey("\\" + progId);
    }
    update.Commit();

    if (env.DesktopAssociation)
        if (const auto type = DesktopTypeFor(extension, progId))
            RemoveDesktopAssociation(env, *type);
}

void RegisterDemoFileType(TRegistryStore& store, const TUserEnvironment& env, TTakeDefault take) {
    RegisterFileType(store, env, DemoExtension, OrvalinProgId,
                     AssociationCommandText(env.ProgramPath), AssociationIconText(env.ProgramPath),
                     DemoFileDescription, take);
}

bool IsDemoFileTypeRegistered(TRegistryStore& store, const TUserEnvironment& env) {
    return IsFileTypeRegistered(store, env, DemoExtension, OrvalinProgId);
}

void UnregisterDemoFileType(TRegistryStore& store, const TUserEnvironment& env) {
    UnregisterFileType(store, env, DemoExtension, OrvalinProgId);
}

} // namespace orvalin
