// The demo list's "Advanced..." / "Repair Demo...": enabled for the selected
// demo when it was read as an interrupted recording (no directory); writes a
// repaired copy beside it (the original stays as it is) and selects the copy.

#include "gui/MainForm.h"

#include "app/folder/RepairedCopy.h"
#include "demo/DemoRepair.h"
#include "gui/DemoListView.h"
#include "gui/QtText.h"
#include "gui/SearchThread.h"
#include "platform/PathParts.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace orvalin {

bool TMainForm::CanRepairSelectedDemo() const
{
    const int row = ListView1->SelectedRow();
    const THLDemoFile* file = Presenter.DemoFile();
    return row >= 0 && file && file->InterruptedRecording && file->FileName == ListView1->RowPath(row);
}

void TMainForm::Repairdemo1Click()
{
    if (!CanRepairSelectedDemo())
        return;
    const std::string source = ListView1->RowPath(ListView1->SelectedRow());
    const QString title = tr("Repair Demo");
    const QString proposed = PathToQString(RepairedCopyPath(source));
    const QString filter = tr("Demos (*.dem);;All files (*)");
    // The file dialog asks before it replaces a file.
    const QString chosen = Options.SaveFileName
                               ? Options.SaveFileName(title, proposed, filter)
                               : QFileDialog::getSaveFileName(this, title, proposed, filter);
    if (chosen.isEmpty())
        return;
    // The reader holds the file open while it reads.
    StopDemoReading();
    try {
        RepairInterruptedRecording(source, PathFromQString(chosen));
    } catch (const EDemoRepairError& failure) {
        ShowMessage(tr("Cannot repair %1: %2").arg(PathToQString(source), ToQString(failure.what())));
        return;
    }
    // Listed anew, the copy is selected and read (rows are named as the scan names them).
    const QFileInfo copy(chosen);
    if (copy.absoluteDir() == QDir(Folder)) {
        const std::string folder = FolderPart(MakeSearchMask(PathFromQString(Folder)));
        PendingSelection = PathToQString(folder + PathFromQString(copy.fileName()));
        ShellTreeView1FolderSelected(Folder);
    }
}

} // namespace orvalin
