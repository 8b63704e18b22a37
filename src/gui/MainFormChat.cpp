// The Messages tab's "Export Chat...": enabled while the reading shown has
// chat lines; writes them to a UTF-8 text file the user chooses.

#include "gui/MainForm.h"

#include "app/gametext/ChatExport.h"
#include "gui/DetailsPages.h"
#include "gui/QtText.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

#include <string>

namespace orvalin {

void TMainForm::ShowExportChat()
{
    PageControl1->bExportChat->setEnabled(!Presenter.ChatLines().empty());
}

void TMainForm::bExportChatClick()
{
    if (Presenter.ChatLines().empty())
        return;
    // Proposed: the demo's own name with ".txt", beside it.
    QString proposed;
    if (const THLDemoFile* file = Presenter.DemoFile(); file && !file->FileName.empty()) {
        const QFileInfo demo(PathToQString(file->FileName));
        proposed = demo.dir().filePath(demo.completeBaseName() + QStringLiteral(".txt"));
    }
    const QString title = tr("Export Chat");
    const QString filter = tr("Text files (*.txt);;All files (*)");
    const QString chosen = Options.SaveFileName
                               ? Options.SaveFileName(title, proposed, filter)
                               : QFileDialog::getSaveFileName(this, title, proposed, filter);
    if (chosen.isEmpty())
        return;
    std::string error;
    if (!WriteChatFile(PathFromQString(chosen), Presenter.ChatLines(), error))
        ShowMessage(tr("Cannot write the chat to %1: %2").arg(chosen, ToQString(error)));
}

} // namespace orvalin
