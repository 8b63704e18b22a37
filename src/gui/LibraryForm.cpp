/*
 * Lists the library's folders and changes them through the library. After each add or remove, the
 * list is read again from the library. Any ELibraryError shows as a warning box, and the dialog
 * stays open. Wanted is set by a successful add or by "Index now", and the caller reads it through
 * IndexWanted after the dialog closes.
 */
#include "gui/LibraryForm.h"

#include "gui/QtText.h"
#include "library/Library.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvalin {

TLibraryForm::TLibraryForm(TLibrary& library, QWidget* parent) : QDialog(parent), Library(library) {
    setWindowTitle(tr("Library"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(tr("Every demo below these folders is read into the library, and so are demos "
                                  "that appear there later:"));
    caption->setWordWrap(true);
    layout->addWidget(caption);
    lbFolders = new QListWidget;
    layout->addWidget(lbFolders, 1);
    auto* buttons = new QHBoxLayout;
    bAdd = new QPushButton(tr("&Add..."));
    bRemove = new QPushButton(tr("&Remove"));
    bIndex = new QPushButton(tr("&Index now"));
    bClose = new QPushButton(tr("Close"));
    for (QPushButton* button : {bAdd, bRemove, bIndex})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(bClose);
    layout->addLayout(buttons);
    resize(520, 320);

    // A set AskFolder replaces the file dialog. An empty answer, as from a cancelled dialog, adds
    // nothing.
    connect(bAdd, &QPushButton::clicked, this, [this] {
        const QString title = tr("Add a library folder");
        const QString folder =
            AskFolder ? AskFolder(title) : QFileDialog::getExistingDirectory(this, title, StartFolder);
        if (!folder.isEmpty())
            AddFolder(folder);
    });
    connect(bRemove, &QPushButton::clicked, this, &TLibraryForm::RemoveSelected);
    // "Index now" and "Close" both accept, so the caller tells them apart only through
    // IndexWanted.
    connect(bIndex, &QPushButton::clicked, this, [this] {
        Wanted = true;
        accept();
    });
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
    // Fills the list once at construction.
    ShowFolders();
}

void TLibraryForm::ShowFolders() {
    // If Folders throws, the list stays empty and the warning is shown.
    lbFolders->clear();
    try {
        for (const std::string& folder : Library.Folders())
            lbFolders->addItem(PathToQString(folder));
    } catch (const ELibraryError& e) {
        QMessageBox::warning(this, windowTitle(), ToQString(e.what()));
    }
    // Remove is enabled only while the list has at least one folder.
    bRemove->setEnabled(lbFolders->count() > 0);
}

void TLibraryForm::AddFolder(const QString& folder) {
    try {
        Library.AddFolder(PathFromQString(folder));
        // Only reached when AddFolder did not throw, so a failed add leaves Wanted unchanged.
        Wanted = true;
    } catch (const ELibraryError& e) {
        QMessageBox::warning(this, windowTitle(), ToQString(e.what()));
    }
    // The list is read again even after an error, so it shows what the library now holds.
    ShowFolders();
}

void TLibraryForm::RemoveSelected() {
    const QListWidgetItem* item = lbFolders->currentItem();
    // With no current item the click does nothing.
    if (!item)
        return;
    try {
        // The item's text came from PathToQString, so converting it back names the same library
        // folder.
        Library.RemoveFolder(PathFromQString(item->text()));
    } catch (const ELibraryError& e) {
        QMessageBox::warning(this, windowTitle(), ToQString(e.what()));
    }
    ShowFolders();
}

} // namespace orvalin
