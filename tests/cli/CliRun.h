#pragma once
// Runs a built program (no shell between) and collects what it printed.

#include <string>
#include <vector>

namespace orvalin::clitest {

struct TRunResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
    std::vector<std::string> OutLines() const;
};

TRunResult Run(const std::string& program, const std::vector<std::string>& args);
// orvalin-cli with the arguments.
TRunResult RunCli(const std::vector<std::string>& args);

// A fresh folder under the temporary folder, removed with the object.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    const std::string& Path() const { return Folder; }
    std::string File(const std::string& name) const { return Folder + "/" + name; }

private:
    std::string Folder;
};

// The real recordings shared beside the project.
std::string SharedDemo(const std::string& name);

} // namespace orvalin::clitest
