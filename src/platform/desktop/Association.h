#pragma once
// The association of .dem files with the program: the extension's key and the
// ProgID's key under the classes root of the registry store, and on Linux the
// desktop's own association (a .desktop entry, a MIME type for demo files and
// the user's default application for it).
#include "platform/Registry.h"
#include "platform/UserEnvironment.h"

#include <string>

namespace orvalin {

inline constexpr const char* DemoExtension = ".dem";
inline constexpr const char* OrvalinProgId = "Orvalin";
inline constexpr const char* DemoFileDescription = "Game Replay";

// "\"<program>\" %1" and "\"<program>\",1".
std::string AssociationCommandText(const std::string& programPath);
std::string AssociationIconText(const std::string& programPath);

// Whether registering makes the program the extension's default: always (the
// user asked for it), or only where no other program is (the first start:
// .dem files of other games keep the program their user chose).
enum class TTakeDefault { Always, WhereNone };

// The program becomes a handler of the extension (its ProgID key, and listed
// among the extension's handlers) and, as take says, its default; a default
// it takes from another program is remembered, and removal restores it.
// Raises ERegistryError when a value cannot be written or a desktop file
// cannot be saved.
void RegisterFileType(TRegistryStore& store, const TUserEnvironment& env,
                      const std::string& extension, const std::string& progId,
                      const std::string& command, const std::string& icon,
                      const std::string& description, TTakeDefault take = TTakeDefault::Always);
// True when the extension names the ProgID, the ProgID's key exists and, with
// the desktop association, the desktop really opens the type with the program.
bool IsFileTypeRegistered(TRegistryStore& store, const TUserEnvironment& env,
                          const std::string& extension, const std::string& progId);
// Removes the ProgID's key and the handler entry, gives the extension back
// the default it had before when it names the ProgID (or none), and on the
// desktop removes only what RegisterFileType wrote.
void UnregisterFileType(TRegistryStore& store, const TUserEnvironment& env,
                        const std::string& extension, const std::string& progId);

// The calls the program makes: ".dem", "Orvalin", "Game Replay" and the
// command and icon texts of env.ProgramPath.
void RegisterDemoFileType(TRegistryStore& store, const TUserEnvironment& env,
                          TTakeDefault take = TTakeDefault::Always);
bool IsDemoFileTypeRegistered(TRegistryStore& store, const TUserEnvironment& env);
void UnregisterDemoFileType(TRegistryStore& store, const TUserEnvironment& env);

} // namespace orvalin
