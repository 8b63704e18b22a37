/*
 * Builds the options dialog: a Game tab with the game's folder and file, checkable launch
 * switches, extra parameters and a read-only command-line preview, and a Preferences tab of check
 * boxes. Fill copies settings into the controls; StoreInto and StorePreferences copy them back as
 * two separate groups. The preview is rebuilt when a switch or the extra text changes, when the
 * Game tab comes to the front, on showing and after browsing. The version label is read from the
 * chosen file on showing and after browsing, and ChooseFile, when set, stands in for the file
 * dialog.
 */
#include "gui/OptionsForm.h"

#include "app/launch/LaunchPlan.h"
#include "gui/QtText.h"
#include "gui/widgets/BlankWrappedText.h"
#include "platform/EPInfoExe.h"
#include "platform/PathParts.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvalin {
namespace {

// The dialog's client area, in pixels at 96 dots per inch.
constexpr int kClientWidth = 387;
constexpr int kClientHeight = 373;

// Scales design pixels by the screen's logical DPI: 387 at 144 dpi gives qRound(580.5) = 581.
// Before the widget is on a screen the primary screen is used, and 96 dpi without any screen.
int Scaled(const QWidget* widget, int pixels)
{
    const QScreen* shown = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    const qreal dpi = shown ? shown->logicalDotsPerInch() : 96.0;
    return qRound(pixels * dpi / 96.0);
}

// Disabled boxes still show their value and still have it filled and stored.
QCheckBox* AddBox(QVBoxLayout* group, const QString& caption, bool enabled = true)
{
    auto* box = new QCheckBox(caption);
    box->setEnabled(enabled);
    group->addWidget(box);
    return box;
}

} // namespace

// This order is the list's order, and so the order of the switches in the stored text and the
// preview.
const QStringList TOptionsForm::ParameterCaptions = {
    QStringLiteral("-console"), QStringLiteral("-gl"),  QStringLiteral("-nojoy"), QStringLiteral("-noipx"),
    QStringLiteral("-win"),     QStringLiteral("-full"), QStringLiteral("-d3d"),
};

QString TOptionsForm::GameFileFilter()
{
#ifdef _WIN32
    return QStringLiteral("Game Executable (hl.exe cstrike.exe);;All Files (*.*)");
#else
    // The game runs here through its Linux launchers or a compatibility layer;
    // a launcher has no extension, so "all files" is every name.
    return QStringLiteral("Game Executable (hl.exe cstrike.exe);;Game Launcher (hl.sh hl_linux);;"
                          "All Files (*)");
#endif
}

TOptionsForm::TOptionsForm(QWidget* owner)
    : QDialog(owner)
{
    setWindowTitle(tr("Options"));
    // Removes the help button from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    PageControl1 = new QTabWidget(this);
    // The tabs are built before the connects below, which use iParameters, iAddParameters and
    // bBrowse made by MakeGameTab.
    TabSheet1 = MakeGameTab();
    TabSheet2 = MakePreferencesTab();
    PageControl1->addTab(TabSheet1, tr("Game"));
    PageControl1->addTab(TabSheet2, tr("Preferences"));
    PageControl1->setCurrentWidget(TabSheet1);

    bOK = new QPushButton(tr("OK"), this);
    bCancel = new QPushButton(tr("Cancel"), this);
    bOK->setDefault(true);
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOK);
    buttons->addWidget(bCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    // Also redone when the Game tab comes forward, as a change to the File field alone does not
    // update the preview.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl1->currentWidget() == TabSheet1)
            updateCmdLine();
    });
    connect(iParameters, &QListWidget::itemChanged, this, &TOptionsForm::updateCmdLine);
    connect(iAddParameters, &QLineEdit::textChanged, this, &TOptionsForm::updateCmdLine);
    connect(bBrowse, &QPushButton::clicked, this, &TOptionsForm::bBrowseClick);

    // A fixed border; never smaller than the controls need with larger fonts.
    resize(QSize(Scaled(this, kClientWidth), Scaled(this, kClientHeight)).expandedTo(minimumSizeHint()));
    setFixedSize(size());
}

QWidget* TOptionsForm::MakeGameTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);

    auto* directory = new QGroupBox(tr("Directory"), tab);
    auto* grid = new QGridLayout(directory);
    iDir = new QLineEdit(directory);
    iFile = new QLineEdit(directory);
    bBrowse = new QPushButton(tr("Browse..."), directory);
    lHLVersion = new QLabel(tr("Version:"), directory);
    auto* dirLabel = new QLabel(tr("Dir:"), directory);
    auto* fileLabel = new QLabel(tr("File:"), directory);
    dirLabel->setBuddy(iDir);
    fileLabel->setBuddy(iFile);
    grid->addWidget(dirLabel, 0, 0);
    // The folder field spans both right-hand columns; the file field shares its row with Browse.
    grid->addWidget(iDir, 0, 1, 1, 2);
    grid->addWidget(fileLabel, 1, 0);
    grid->addWidget(iFile, 1, 1);
    grid->addWidget(bBrowse, 1, 2);
    grid->addWidget(lHLVersion, 2, 1, 1, 2);
    layout->addWidget(directory);

    auto* parameters = new QGroupBox(tr("Parameters"), tab);
    auto* row = new QHBoxLayout(parameters);
    iParameters = new QListWidget(parameters);
    for (const QString& caption : ParameterCaptions) {
        auto* item = new QListWidgetItem(caption, iParameters);
        // Checkable but not editable, so each caption stays one of ParameterCaptions.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // A narrow list of 100 design pixels, scaled.
    iParameters->setMaximumWidth(Scaled(this, 100));
    row->addWidget(iParameters);
    auto* right = new QVBoxLayout;
    auto* addLabel = new QLabel(tr("Additional:"), parameters);
    iAddParameters = new QLineEdit(parameters);
    addLabel->setBuddy(iAddParameters);
    oCmdLine = new TBlankWrappedText(parameters);
    oCmdLine->setReadOnly(true);
    oCmdLine->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette face = oCmdLine->palette();
    // The button colour as its background sets the read-only preview apart from the input fields.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    oCmdLine->setPalette(face);
    right->addWidget(addLabel);
    right->addWidget(iAddParameters);
    right->addWidget(oCmdLine, 1);
    row->addLayout(right, 1);
    layout->addWidget(parameters, 1);
    return tab;
}

QWidget* TOptionsForm::MakePreferencesTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);

    auto* program = new QGroupBox(tr("Program"), tab);
    auto* programBoxes = new QVBoxLayout(program);
    cb0 = AddBox(programBoxes, tr("Associate with .dem Files?"));
    cb1 = AddBox(programBoxes, tr("Close on Play?"));
    // Shown disabled, as are the backup and mod boxes; Fill and StorePreferences still carry their
    // values.
    cb2 = AddBox(programBoxes, tr("Right-Click Context Menu in Explorer?"), false);
    cb5 = AddBox(programBoxes, tr("Do not read complete demo data"));
    layout->addWidget(program);

    auto* demo = new QGroupBox(tr("Demo Options"), tab);
    auto* demoBoxes = new QVBoxLayout(demo);
    cb3 = AddBox(demoBoxes, tr("Create backup copy on repair?"), false);
    cb4 = AddBox(demoBoxes, tr("Ignore mod Information from Demo?"), false);
    cbFullDecoding = AddBox(demoBoxes, tr("Decode all messages (slower, complete)"));
    layout->addWidget(demo);
    layout->addStretch(1);
    return tab;
}

void TOptionsForm::Fill(const TOrvalinSettings& settings, bool associated)
{
    // GamePath is split into the two fields; GamePathText joins them back.
    iDir->setText(PathToQString(FolderPart(settings.GamePath)));
    iFile->setText(PathToQString(FileNamePart(settings.GamePath)));
    // A plain substring test, as the stored text is read everywhere.
    const QString stored = ToQString(settings.CmdLineParameters);
    for (int row = 0; row < iParameters->count(); ++row) {
        QListWidgetItem* item = iParameters->item(row);
        // A stored "-gl -win " checks -gl and -win; case counts, so "-GL" checks nothing.
        item->setCheckState(stored.contains(item->text(), Qt::CaseSensitive) ? Qt::Checked : Qt::Unchecked);
    }
    iAddParameters->setText(ToQString(settings.CmdLineParametersAdd));
    // The association state comes from the caller, though StoreInto writes it to AssocWithFiles.
    cb0->setChecked(associated);
    cb1->setChecked(settings.CloseOnPlay);
    cb2->setChecked(settings.RightClickContextMenu);
    cb5->setChecked(settings.NotCompleteDemoRead);
    cb3->setChecked(settings.BackupOnRepair);
    cb4->setChecked(settings.IgnoreModInfo);
    cbFullDecoding->setChecked(settings.FullDecoding);
}

QString TOptionsForm::GamePathText() const
{
    return PathToQString(JoinFolderAndName(PathFromQString(iDir->text()), PathFromQString(iFile->text())));
}

QString TOptionsForm::CheckedParameters() const
{
    QString text;
    // Each checked switch is followed by a space: -gl and -win give "-gl -win ", and none gives an
    // empty string.
    for (int row = 0; row < iParameters->count(); ++row)
        if (iParameters->item(row)->checkState() == Qt::Checked)
            text += iParameters->item(row)->text() + ' ';
    return text;
}

void TOptionsForm::StoreInto(TOrvalinSettings& settings) const
{
    // The game page's values and the association only; the other boxes go through
    // StorePreferences.
    settings.GamePath = PathFromQString(GamePathText());
    settings.CmdLineParameters = FromQString(CheckedParameters());
    settings.CmdLineParametersAdd = FromQString(iAddParameters->text());
    settings.AssocWithFiles = cb0->isChecked();
}

void TOptionsForm::StorePreferences(TOrvalinSettings& settings) const
{
    settings.CloseOnPlay = cb1->isChecked();
    settings.RightClickContextMenu = cb2->isChecked();
    settings.BackupOnRepair = cb3->isChecked();
    settings.IgnoreModInfo = cb4->isChecked();
    settings.NotCompleteDemoRead = cb5->isChecked();
    settings.FullDecoding = cbFullDecoding->isChecked();
}

void TOptionsForm::updateCmdLine()
{
    // With hl.exe, -gl checked and extra "  +map x " the line is "hl.exe [-game <GAMEDIR>]  -gl
    // +map x", the extra text trimmed first.
    QString line = iFile->text() + QStringLiteral(" [-game <GAMEDIR>] ");
    for (int row = 0; row < iParameters->count(); ++row)
        if (iParameters->item(row)->checkState() == Qt::Checked)
            line += ' ' + iParameters->item(row)->text();
    line += ' ' + ToQString(TrimBlanks(FromQString(iAddParameters->text())));
    oCmdLine->SetLine(line);
}

void TOptionsForm::updateVersionInfo()
{
    // Reads the version of the file the two fields name together.
    TEPInfoExe info;
    info.ExeName = PathFromQString(GamePathText());
    info.ReadVersionInfo();
    lHLVersion->setText(tr("Version: ") + ToQString(info.FileVersion()));
}

void TOptionsForm::bBrowseClick()
{
    // Starts from the current path; an empty answer leaves the fields as they were.
    const QString chosen = RunFileDialog(GamePathText());
    if (chosen.isEmpty())
        return;
    const std::string path = PathFromQString(chosen);
    iDir->setText(PathToQString(FolderPart(path)));
    iFile->setText(PathToQString(FileNamePart(path)));
    // The version only for a file that exists, as ChooseFile may return any text.
    if (QFileInfo::exists(chosen))
        updateVersionInfo();
    updateCmdLine();
}

QString TOptionsForm::RunFileDialog(const QString& proposed)
{
    // A set ChooseFile answers instead of the dialog.
    if (ChooseFile)
        return ChooseFile(proposed);
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(GameFileFilter());
#ifdef _WIN32
    // Elsewhere it would rename a chosen launcher, which has no extension.
    dialog.setDefaultSuffix(QStringLiteral("exe"));
#endif
    const QFileInfo file(proposed);
    // An empty proposal leaves the dialog in its own starting folder.
    if (!proposed.isEmpty()) {
        dialog.setDirectory(file.absolutePath());
        dialog.selectFile(file.fileName());
    }
    // A cancel or an empty selection gives an empty string, which bBrowseClick takes as no change.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void TOptionsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Both are refreshed on each showing, as the folder and file fields may have been set without
    // updating them.
    updateVersionInfo();
    if (PageControl1->currentWidget() == TabSheet1)
        updateCmdLine();
}

} // namespace orvalin
