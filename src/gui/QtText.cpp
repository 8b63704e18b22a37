/*
 * Converts between Qt strings and the app layer's byte strings: demo text through
 * DemoTextToDisplayUtf8, typed text as UTF-8, and paths through QFile's local file-name encoding.
 */
#include "gui/QtText.h"

#include "platform/text/DisplayText.h"

#include <QFile>

namespace orvalin {

QString ToQString(std::string_view bytes)
{
    return QString::fromStdString(DemoTextToDisplayUtf8(bytes));
}

std::string FromQString(const QString& text)
{
    return text.toStdString();
}

std::string PathFromQString(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString PathToQString(std::string_view path)
{
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

} // namespace orvalin
