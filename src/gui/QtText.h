#pragma once
// Texts of a demo or of the file system keep their bytes until they are
// shown; here they become what the player typed, as DemoTextToDisplayUtf8
// converts them for every output of the program.

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace orvalin {

QString ToQString(std::string_view bytes);
// A text typed into the window, as the bytes the app layer works with.
std::string FromQString(const QString& text);
// A path of the file system, in the system's encoding.
std::string PathFromQString(const QString& path);
QString PathToQString(std::string_view path);

} // namespace orvalin
