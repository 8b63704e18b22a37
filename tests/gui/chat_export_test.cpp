// "Export Chat...": disabled until a reading has produced chat lines, and
// disabled again for a demo without chat; a click writes the lines to the
// chosen file in UTF-8 (the same text `orvalin-cli chat` prints).

#include "GuiTestSupport.h"

#include "app/gametext/ChatExport.h"
#include "gui/DetailsPages.h"
#include "gui/ShellTreeView.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace orvalin;
using namespace orvalin::guitest;

namespace {

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class ChatExportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Folder.WriteSamples();
        Folder.WriteDemo("no-chat.dem", SmallDemo("cstrike"));
    }

    void theButtonFollowsTheChatAndWritesTheChosenFile()
    {
        TTempHome home;
        TMainFormOptions options = home.Options();
        QString chosen;
        QString proposed;
        int asked = 0;
        options.SaveFileName = [&](const QString&, const QString& suggestion, const QString&) {
            ++asked;
            proposed = suggestion;
            return chosen;
        };
        TMainForm form(options);
        QPushButton* button = PageControl1(form)->bExportChat;
        QVERIFY(!button->isEnabled());
        QVERIFY(ShellTreeView1(form)->SetStartFolder(Folder.Path()));
        QVERIFY(WaitForScan(form));

        QVERIFY(SelectRowNamed(form, "cstrike-de_dust2.dem") >= 0);
        QVERIFY(WaitForReading(form));
        QVERIFY(button->isEnabled());
        QCOMPARE(form.ForTests().Presenter.ChatLines().size(), size_t(7)); // six lines said and a rename notice

        // Cancelled: nothing is written.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(asked, 1);
        QCOMPARE(proposed, QDir(Folder.Path()).filePath("cstrike-de_dust2.txt"));
        QVERIFY(!QFile::exists(proposed));

        QTemporaryDir out;
        chosen = out.filePath("chat.txt");
        QTest::mouseClick(button, Qt::LeftButton);
        const QByteArray text = Contents(chosen);
        QCOMPARE(text, QByteArray::fromStdString(ChatText(form.ForTests().Presenter.ChatLines())));
        QVERIFY(text.startsWith("00:00:04\tAlpha\tAlpha : good luck, have fun\n"));
        // The sender keeps the name the line was said under; the rename came later.
        QVERIFY(text.contains("00:00:12\tBravo\tBravo : nice shot\n"));
        QVERIFY(form.ForTests().ShownMessages.isEmpty());

        // A place that cannot hold the file: the reason is shown, nothing else changes.
        chosen = out.filePath("chat.txt/inside");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(form.ForTests().ShownMessages.size(), 1);
        QVERIFY(form.ForTests().ShownMessages.first().startsWith("Cannot write the chat to " + chosen));
        QVERIFY(button->isEnabled());

        // The filter's rebuilt list keeps the button as it is.
        form.cbGmsgListChange(0);
        QVERIFY(button->isEnabled());

        QVERIFY(SelectRowNamed(form, "no-chat.dem") >= 0);
        QVERIFY(WaitForReading(form));
        QVERIFY(!button->isEnabled());
        QVERIFY(form.ForTests().Presenter.ChatLines().empty());
    }

private:
    TDemoFolder Folder;
};

QTEST_MAIN(ChatExportTest)
#include "chat_export_test.moc"
