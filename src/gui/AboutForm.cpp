/*
 * Builds the about dialog in code: a vertical layout of banner, divider line, product name and
 * build kind, version, rights notice, read-only credits box and a clickable homepage label. Sizes
 * are given at 96 dpi and scaled through Scaled. The constructor lays everything out with the
 * private-build look and fixes the window size; only then does FormCreate fill in the version from
 * the settings and switch the build label to its public text and colour. A click on the homepage
 * label goes to Label4Click, which uses OpenUrl when it is set and the desktop otherwise.
 */
#include "gui/AboutForm.h"

#include "gui/QtText.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace orvalin {
namespace {

// The box's client area and its text's size, in pixels at 96 dots per inch.
constexpr int kClientWidth = 274;
constexpr int kClientHeight = 293;
// The banner row's fixed height; the picture is cut off below it.
constexpr int kBannerHeight = 36;
constexpr int kMemoWidth = 273;
constexpr int kMemoHeight = 161;

// Example: 36 pixels at 144 logical dpi give qRound(36 * 144 / 96) = 54; with no screen at all the
// factor is 1.
int Scaled(const QWidget* widget, int pixels)
{
    // A widget not yet shown may have no screen, so the primary screen's dpi is used instead.
    const QScreen* shown = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    const qreal dpi = shown ? shown->logicalDotsPerInch() : 96.0;
    return qRound(pixels * dpi / 96.0);
}

// A label that reports a click of the left button, as a link does.
class TClickLabel : public QLabel {
public:
    TClickLabel(const QString& text, std::function<void()> clicked, QWidget* parent)
        : QLabel(text, parent), Clicked(std::move(clicked)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Only a release inside the label counts, so pressing and then dragging out cancels the
        // click, as it does on a button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            Clicked();
        // Passed on so QLabel keeps its own handling of the release.
        QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> Clicked;
};

const char* const kCredits =
    "Orvalin - a browser for Half-Life demo recordings\n"
    "Written by Brannic.\n"
    "\n"
    "Thanks to everyone who sent demos, bug reports and ideas, and to the "
    "people who described the game's network messages.\n"
    "\n"
    "Greetings to the players, league admins and demo collectors of the community.\n"
    "\n"
    "Orvalin is freeware: you may use it and pass it on free of charge, as long "
    "as it is passed on unchanged and complete.\n"
    "\n"
    "Orvalin sends no private information anywhere. It reads the demos you choose "
    "and writes only its own settings and the copies it hands to the game.\n"
    "\n"
    "This software is provided \"as is\", without warranty of any kind, express or "
    "implied, including but not limited to the warranties of merchantability and "
    "fitness for a particular purpose.\n"
    "\n"
    "In no event shall the author be liable for any damages whatsoever (including "
    "lost data, lost profits or interrupted work) arising out of the use of or the "
    "inability to use this software, even if advised of the possibility of such damages.";

} // namespace

TAboutForm::TAboutForm(const TOrvalinSettings& settings, QWidget* owner)
    : QDialog(owner)
{
    setWindowTitle(tr("About"));
    // Clears the title-bar help button that dialogs can carry by default.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* layout = new QVBoxLayout(this);
    // No side or top margin, so the banner and the divider reach the window's edges; the text rows
    // add their own side margins.
    layout->setContentsMargins(0, 0, 0, Scaled(this, 4));
    layout->setSpacing(Scaled(this, 3));

    // The left part of the window's banner.
    Banner = new QLabel(this);
    Banner->setPixmap(QPixmap(QStringLiteral(":/orvalin/banner.png")));
    Banner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Banner->setFixedHeight(Scaled(this, kBannerHeight));
    Banner->setMinimumWidth(1);
    // Ignored width lets the window be narrower than the picture, which is then cut at the right
    // instead of widening the box.
    Banner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(Banner);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    layout->addWidget(bevel);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(Scaled(this, 6), 0, Scaled(this, 6), 0);
    texts->setSpacing(Scaled(this, 2));
    auto* product = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Orvalin"), this);
    QFont name = Label1->font();
    name.setBold(true);
    // Half again the label's default point size.
    name.setPointSizeF(name.pointSizeF() * 1.5);
    Label1->setFont(name);
    // Designed as a private build; FormCreate names the build that runs.
    Label5 = new QLabel(tr("(Private Build)"), this);
    QPalette red = Label5->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label5->setPalette(red);
    product->addWidget(Label1);
    product->addWidget(Label5, 0, Qt::AlignBottom);
    product->addStretch(1);
    texts->addLayout(product);
    Label2 = new QLabel(tr("Version "), this);
    texts->addWidget(Label2);
    Label3 = new QLabel(tr("Copyright \u00a9 2006-2026 Brannic. All rights reserved."), this);
    Label3->setWordWrap(true);
    texts->addWidget(Label3);
    layout->addLayout(texts);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette face = Memo1->palette();
    // Base takes the button colour, so the credits box looks like part of the dialog and not like
    // an input field.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    Memo1->setPalette(face);
    Memo1->setPlainText(QString::fromUtf8(kCredits));
    Memo1->setFixedSize(Scaled(this, kMemoWidth), Scaled(this, kMemoHeight));
    layout->addWidget(Memo1, 0, Qt::AlignHCenter);

    auto* homepage = new QHBoxLayout;
    homepage->setContentsMargins(Scaled(this, 6), 0, Scaled(this, 6), 0);
    homepage->addWidget(new QLabel(tr("Homepage:"), this));
    // The lambda captures this; the label is a child of the dialog, so it is destroyed with it.
    Label4 = new TClickLabel(QString::fromLatin1(OrvalinHomepage), [this] { Label4Click(); }, this);
    QFont underlined = Label4->font();
    underlined.setUnderline(true);
    Label4->setFont(underlined);
    QPalette blue = Label4->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label4->setPalette(blue);
    Label4->setCursor(Qt::PointingHandCursor);
    homepage->addWidget(Label4);
    homepage->addStretch(1);
    layout->addLayout(homepage);
    layout->addStretch(1);

    // A fixed border; never smaller than the texts need with larger fonts.
    resize(QSize(Scaled(this, kClientWidth), Scaled(this, kClientHeight)).expandedTo(minimumSizeHint()));
    // Fixing the size after the resize keeps the user from resizing the box.
    setFixedSize(size());
    // Runs after sizing, so the window was measured with the private-build text in place.
    FormCreate(settings);
}

void TAboutForm::FormCreate(const TOrvalinSettings& settings)
{
    Label2->setText(tr("Version ") + ToQString(settings.Version));
    QPalette black = Label5->palette();
    // Undoes the red that the constructor set.
    black.setColor(QPalette::WindowText, Qt::black);
    Label5->setPalette(black);
    Label5->setText(tr("(Public Build)"));
}

void TAboutForm::Label4Click()
{
    // As the desktop's "open": no answer is awaited, nothing is reported.
    const QUrl address(Label4->text());
    if (OpenUrl)
        OpenUrl(address);
    else
        QDesktopServices::openUrl(address);
}

} // namespace orvalin
