#pragma once
// The tabs under the demo list: "General", "Server", "Players", "Console",
// "Messages", "Match", "Replay", "IRC Bot" and "Errors". Widgets only; TMainForm
// binds them to the presenter's view model. A round or a kill double-clicked
// in "Match" opens "Replay" there.

#include <QTabWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTreeWidget;

namespace orvalin {

class TMatchPage;
class TReplayPage;
class TValueField;

class TDetailsPages : public QTabWidget {
    Q_OBJECT
public:
    enum Page {
        GeneralPage,
        ServerPage,
        PlayersPage,
        ConsolePage,
        MessagesPage,
        MatchPage,
        ReplayPage,
        IrcBotPage,
        ErrorsPage
    };
    enum GeneralValue { gName, gSize, gHalfLifeVersion, gNetworkVersion, gMap, gModification,
                        gDemoVersion, gDuration, GeneralValueCount };
    enum ServerValue { sName, sMaxclients, sGame, sMap, sHltv, sMapcycle, ServerValueCount };

    explicit TDetailsPages(QWidget* parent = nullptr);

    TValueField* General[GeneralValueCount] = {};
    TValueField* Server[ServerValueCount] = {}; // Mapcycle shows several lines
    QTreeWidget* lwSlots = nullptr;   // "#", "Name"
    QTreeWidget* lwDetails = nullptr; // "Key", "Value"
    QPlainTextEdit* mConsole = nullptr;
    QTableView* lwGmsgList = nullptr; // "Type", "Message", "Time"
    QComboBox* cbGmsgList = nullptr;  // the kind filter
    QPushButton* bExportChat = nullptr;
    QPlainTextEdit* mErrors = nullptr;
    TMatchPage* Match = nullptr; // the "Match" tab
    TReplayPage* Replay = nullptr; // the "Replay" tab

    // The inert "IRC Bot" tab.
    QComboBox* cbIrcWindow = nullptr;
    QComboBox* cbIrcChannel = nullptr;
    QComboBox* cbIrcTheme = nullptr;
    QCheckBox* cbIrcShow[5] = {};
    QPushButton* bStartBot = nullptr;

private:
    QWidget* MakeGeneral();
    QWidget* MakeServer();
    QWidget* MakePlayers();
    QWidget* MakeConsole();
    QWidget* MakeMessages();
    QWidget* MakeIrcBot();
    QWidget* MakeErrors();
};

} // namespace orvalin
