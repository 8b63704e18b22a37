#pragma once
// The options dialog: the game executable (with its file version), the
// standard and additional game parameters with a preview of the command line,
// and the preferences. It only shows and edits; the main window fills it from
// the settings and takes the values back on OK.

#include "app/settings/Settings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace orvalin {

class TBlankWrappedText;

class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TOptionsForm(QWidget* owner = nullptr);

    // The captions of the standard parameters, in the list's order.
    static const QStringList ParameterCaptions;
    // The file dialog's entries: the Windows executables, then all files.
    static QString GameFileFilter();

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "Game"
    QWidget* TabSheet2 = nullptr; // "Preferences"
    QLineEdit* iDir = nullptr;
    QLineEdit* iFile = nullptr;
    QPushButton* bBrowse = nullptr;
    QLabel* lHLVersion = nullptr;
    QListWidget* iParameters = nullptr;
    QLineEdit* iAddParameters = nullptr;
    TBlankWrappedText* oCmdLine = nullptr; // the preview, wrapped at blanks
    QCheckBox* cb0 = nullptr; // "Associate with .dem Files?"
    QCheckBox* cb1 = nullptr; // "Close on Play?"
    QCheckBox* cb2 = nullptr; // "Right-Click Context Menu in Explorer?" (shown only)
    QCheckBox* cb5 = nullptr; // "Do not read complete demo data"
    QCheckBox* cb3 = nullptr; // "Create backup copy on repair?" (shown only)
    QCheckBox* cb4 = nullptr; // "Ignore mod Information from Demo?" (shown only)
    QCheckBox* cbFullDecoding = nullptr; // "Decode all messages (slower, complete)"
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

    // The file dialog: given the proposed file, the chosen one or empty when
    // cancelled. Tests put their own choice here.
    std::function<QString(const QString& proposed)> ChooseFile;

    // Fills the controls from the settings; associated: whether .dem files
    // open with the program now.
    void Fill(const TOrvalinSettings& settings, bool associated);
    // What OK stores first: GamePath, the parameters and AssocWithFiles (the
    // association itself is the window's).
    void StoreInto(TOrvalinSettings& settings) const;
    // What OK stores once the association is written: the other preferences.
    void StorePreferences(TOrvalinSettings& settings) const;

    // The captions of the checked items, each followed by one blank.
    QString CheckedParameters() const;
    // The game executable of iDir and iFile, with one separator between them.
    QString GamePathText() const;

public slots:
    void updateCmdLine();
    void updateVersionInfo();
    void bBrowseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* MakeGameTab();
    QWidget* MakePreferencesTab();
    QString RunFileDialog(const QString& proposed);
};

} // namespace orvalin
