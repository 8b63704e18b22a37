/*
 * Registers, checks and removes a file type's association under the classes root: the extension
 * key's default value names a ProgId, and the ProgId key holds the description, the DefaultIcon
 * and the shell open command. Writes and removals go through a TRegistryUpdate that is committed
 * before the desktop step. The desktop step runs only when the environment asks for it and
 * DesktopTypeFor finds a type. The demo functions fix the extension, ProgId, command and icon to
 * this program's own.
 */
#include "app/Association.h"

#include "app/AssociationDesktop.h"

namespace orvalin {

// For a program path P the text is the quoted path, a space and %1, as in "P" %1, so a path with
// spaces stays one word.
std::string AssociationCommandText(const std::string& programPath) {
    return "\"" + programPath + "\" %1";
}

std::string AssociationIconText(const std::string& programPath) {
    return "\"" + programPath + "\",1";
}

namespace {

// The program named at the start of a command text, quoted or not.
std::string ProgramOfCommand(const std::string& command) {
    // A quoted command gives the text up to the next quote, so "P" %1 gives P; with no closing
    // quote, all that follows the opening quote is kept.
    if (!command.empty() && command.front() == '"') {
        const auto end = command.find('"', 1);
        return command.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    }
    return command.substr(0, command.find(' '));
}

} // namespace

namespace {

// The keys under the classes root; false when a step found it must stop.
bool WriteClassesKeys(TRegistry& reg, const std::string& extension, const std::string& progId,
                      const std::string& command, const std::string& icon,
                      const std::string& description) {
    if (!reg.OpenKey("\\" + extension, true))
        return false;
    // The default value is written only when it differs and is then read back, so a value that
    // could not be changed stops everything after it.
    if (reg.ReadString("") != progId)
        reg.WriteString("", progId);
    if (reg.ReadString("") != progId)
        return false;
    if (!reg.OpenKey("\\" + progId, true))
        return false;
    // Once the ProgId key opens, the description is written; a DefaultIcon or command key that
    // fails to open is skipped without making the result false.
    reg.WriteString("", description);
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
                      const std::string& description) {
    TRegistry reg(store, TRegistryRoot::ClassesRoot);
    TRegistryUpdate update(reg);
    const bool complete = WriteClassesKeys(reg, extension, progId, command, icon, description);
    // Committed even when WriteClassesKeys stopped early, so whatever it wrote is kept; only the
    // desktop step is then skipped.
    update.Commit();
    if (!complete)
        return;

    if (env.DesktopAssociation)
        if (const auto type = DesktopTypeFor(extension, progId))
            WriteDesktopAssociation(env, *type, ProgramOfCommand(command), description);
}

bool IsFileTypeRegistered(TRegistryStore& store, const TUserEnvironment& env,
                          const std::string& extension, const std::string& progId) {
    TRegistry reg(store, TRegistryRoot::ClassesRoot);
    if (!reg.OpenKey("\\" + extension, false))
        return false;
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
    // With an empty progId the ProgId key path would be "\" alone and an empty default value would
    // match, so nothing is touched.
    if (progId.empty())
        return;
    TRegistry reg(store, TRegistryRoot::ClassesRoot);
    TRegistryUpdate update(reg);
    // The extension's default value goes only while it still names progId; the extension key
    // itself stays.
    if (reg.OpenKey("\\" + extension, false) && reg.ReadString("") == progId)
        reg.DeleteValue("");
    reg.CloseKey();
    // Deleted only when it opens, and closed before the deletion runs.
    if (reg.OpenKey("\\" + progId, false)) {
        reg.CloseKey();
        reg.DeleteKey("\\" + progId);
    }
    update.Commit();

    if (env.DesktopAssociation)
        if (const auto type = DesktopTypeFor(extension, progId))
            RemoveDesktopAssociation(env, *type);
}

void RegisterDemoFileType(TRegistryStore& store, const TUserEnvironment& env) {
    RegisterFileType(store, env, DemoExtension, OrvalinProgId,
                     AssociationCommandText(env.ProgramPath), AssociationIconText(env.ProgramPath),
                     DemoFileDescription);
}

bool IsDemoFileTypeRegistered(TRegistryStore& store, const TUserEnvironment& env) {
    return IsFileTypeRegistered(store, env, DemoExtension, OrvalinProgId);
}

void UnregisterDemoFileType(TRegistryStore& store, const TUserEnvironment& env) {
    UnregisterFileType(store, env, DemoExtension, OrvalinProgId);
}

} // namespace orvalin
