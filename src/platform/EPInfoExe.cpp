/*
 * Fills TEPInfoExe's ten string properties from an executable's version block. Each entry of a
 * name-to-member table is looked up in the string table named from LangId and stored through its
 * member pointer.
 */
#include "platform/EPInfoExe.h"

#include "platform/PeVersionInfo.h"

namespace orvalin {

struct TEPInfoExe::TField {
    const char* Name;
    // Points at the std::string member that receives the entry.
    std::string TEPInfoExe::*Value;
};

// The entries read, in the order they are asked for, each named as in the file.
const TEPInfoExe::TField TEPInfoExe::Fields[] = {
    {"CompanyName", &TEPInfoExe::FCompanyName},
    {"FileDescription", &TEPInfoExe::FFileDescription},
    {"FileVersion", &TEPInfoExe::FFileVersion},
    {"InternalName", &TEPInfoExe::FInternalName},
    {"LegalCopyright", &TEPInfoExe::FLegalCopyright},
    {"LegalTradeMarks", &TEPInfoExe::FLegalTradeMarks},
    {"OriginalFilename", &TEPInfoExe::FOriginalFilename},
    {"ProductName", &TEPInfoExe::FProductName},
    {"ProductVersion", &TEPInfoExe::FProductVersion},
    {"Comments", &TEPInfoExe::FComments},
};

void TEPInfoExe::ReadVersionInfo() {
    const auto block = ReadVersionBlock(ExeName);
    if (!block)
        return;
    // With the default LangId "0409" the table is "040904b0".
    const std::string table = LangId + "04b0";
    for (const TField& field : Fields)
        this->*field.Value = QueryVersionString(*block, table, field.Name).value_or(std::string());
}

} // namespace orvalin
