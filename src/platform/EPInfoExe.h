#pragma once
// The file version of an executable for the options dialog: set ExeName (and
// LangId when another language's strings are wanted), call ReadVersionInfo,
// read the properties.

#include <string>

namespace orvalin {

class TEPInfoExe {
public:
    // The language part of the string table's name: "<LangId>04b0".
    std::string LangId = "0409";
    std::string ExeName;

    const std::string& CompanyName() const { return FCompanyName; }
    const std::string& FileDescription() const { return FFileDescription; }
    const std::string& FileVersion() const { return FFileVersion; }
    const std::string& InternalName() const { return FInternalName; }
    const std::string& LegalCopyright() const { return FLegalCopyright; }
    const std::string& LegalTradeMarks() const { return FLegalTradeMarks; }
    const std::string& OriginalFilename() const { return FOriginalFilename; }
    const std::string& ProductName() const { return FProductName; }
    const std::string& ProductVersion() const { return FProductVersion; }
    const std::string& Comments() const { return FComments; }

    // Fills the ten properties from ExeName's version information. A file
    // that has none (not an executable, missing, broken) leaves them as they
    // are; an entry the chosen language's table lacks reads as empty.
    void ReadVersionInfo();

private:
    struct TField;
    static const TField Fields[];

    std::string FCompanyName;
    std::string FFileDescription;
    std::string FFileVersion;
    std::string FInternalName;
    std::string FLegalCopyright;
    std::string FLegalTradeMarks;
    std::string FOriginalFilename;
    std::string FProductName;
    std::string FProductVersion;
    std::string FComments;
};

} // namespace orvalin
