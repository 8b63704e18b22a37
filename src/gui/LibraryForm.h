#pragma once
// "Library...": the library folders (add, remove) and a start of their indexing.

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;

namespace orvalin {

class TLibrary;

class TLibraryForm : public QDialog {
    Q_OBJECT
public:
    TLibraryForm(TLibrary& library, QWidget* parent = nullptr);

    QListWidget* lbFolders = nullptr;
    QPushButton *bAdd = nullptr, *bRemove = nullptr, *bIndex = nullptr, *bClose = nullptr;

    // Asks for the folder to add (a title given); unset, the desktop's dialog
    // opens at StartFolder.
    std::function<QString(const QString& title)> AskFolder;
    QString StartFolder;
    // Adds a folder to the library (the Add button asks for one first).
    void AddFolder(const QString& folder);
    void RemoveSelected();
    // True after "Index now" or a change of the folders.
    bool IndexWanted() const { return Wanted; }

private:
    void ShowFolders();
    TLibrary& Library;
    bool Wanted = false;
};

} // namespace orvalin
