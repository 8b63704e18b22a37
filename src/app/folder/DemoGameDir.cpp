/*
 * Opens a demo and reads only its header. It returns the game directory when the magic reads
 * "HLDEMO"; an open failure or a header read error gives an empty text.
 */
#include "app/folder/DemoGameDir.h"

#include "demo/DemoError.h"
#include "demo/DemoReader.h"
#include "demo/DemoRecords.h"
#include "demo/Stream.h"

namespace orvalin {

std::string ReadDemoGameDir(const std::string& path) {
    TFileStream file;
    if (!file.Open(path))
        return {};
    THLDemoHeader header;
    try {
        header.ReadHeader(file);
    } catch (const EDemoReadError&) {
        return {};
    }
    if (CharsToText(header.Magic) != "HLDEMO")
        return {};
    return CharsToText(header.GameDir);
}

} // namespace orvalin
