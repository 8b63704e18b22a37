#pragma once
// The about box: the banner, the product name and build kind, the version
// found in the settings, a rights notice, the credits and licence text, and
// the homepage address, which opens when clicked. No buttons: the window's
// close button closes it.

#include "app/settings/Settings.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QUrl;

namespace orvalin {

// The project's homepage, and the channel of the help menu's Join item
// (#vantor on the QuakeNet network).
inline constexpr const char* OrvalinHomepage = "https://orvalin.org/";
inline constexpr const char* VantorChannelAddress = "irc://irc.quakenet.org/vantor";

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(const TOrvalinSettings& settings, QWidget* owner = nullptr);

    QLabel* Banner = nullptr;
    QLabel* Label1 = nullptr; // the product name
    QLabel* Label5 = nullptr; // the build kind
    QLabel* Label2 = nullptr; // "Version " and the stored version
    QLabel* Label3 = nullptr; // the rights notice
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label4 = nullptr; // the homepage address

    // Hands an address to the desktop; tests put their own opener here.
    std::function<void(const QUrl& address)> OpenUrl;

public slots:
    void Label4Click();

private:
    void FormCreate(const TOrvalinSettings& settings);
};

} // namespace orvalin
