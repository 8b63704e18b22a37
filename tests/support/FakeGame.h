#pragma once
// A stand-in for the game in launch tests: a small shell script that, after an
// optional delay, records its working folder and arguments to a file and exits.
// Also a temporary folder that removes itself.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace orvalin::testsupport {

class TTempFolder {
public:
    // A new empty folder under the system's temporary folder; the tag goes
    // into its name.
    explicit TTempFolder(const std::string& tag);
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return Folder; }
    // Writes a file (making its folders) and returns its path.
    std::filesystem::path Write(const std::filesystem::path& relative, const std::string& text) const;

private:
    std::filesystem::path Folder;
};

class TFakeGame {
public:
    // Writes an executable script at `script` that records to `record`
    // after sleeping `delaySeconds` (0: at once) and exits with `exitCode`.
    TFakeGame(std::filesystem::path script, std::filesystem::path record,
              double delaySeconds = 0, int exitCode = 0);

    const std::filesystem::path& Script() const { return ScriptPath; }
    bool Recorded() const;
    // Waits up to timeout for the record to appear.
    bool WaitForRecord(std::chrono::milliseconds timeout) const;
    // The working folder the script ran in.
    std::string WorkingFolder() const;
    // The arguments after the program's name, each as received.
    std::vector<std::string> Arguments() const;

private:
    std::vector<std::string> Lines() const;

    std::filesystem::path ScriptPath;
    std::filesystem::path RecordPath;
};

} // namespace orvalin::testsupport
