/*
 * Builds the fixed-size, modal welcome box from twips measurements converted per axis, with a
 * black title band, a heading and a wrapping message label left empty for the caller. Closing it
 * brings the window beneath back to the front.
 */
#include "dialogs/FirstMessage.h"

#include "core/CStringTable.h"
#include "core/RunTrace.h"
#include "dialogs/Twips.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kWelcomeTitle = 34;
constexpr int kWelcomeHeading = 35;

} // namespace

FirstMessage::FirstMessage(QWidget *parent) : QDialog(parent)
{
    RunTrace::note("dialog", QStringLiteral("FirstMessage"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    const CStringTable &captions = CStringTable::instance();
    const QString fontName = captions.Get_FontName();
    // An empty font name leaves the default family alone.
    if (!fontName.isEmpty()) {
        QFont f = font();
        f.setFamilies({fontName});
        setFont(f);
    }
    setWindowTitle(captions.Get_(kWelcomeTitle));

    // Twips per pixel are taken separately for each axis, so every size below is given in twips.
    const double x = Twips::perPixelX(*this);
    const double y = Twips::perPixelY(*this);
    const auto px = Twips::toPixels;
    setFixedSize(px(8295, x), px(5310, y));

    Label1 = new QLabel(this);
    // Auto-fill lets the style-sheet background paint the black band.
    Label1->setAutoFillBackground(true);
    Label1->setStyleSheet(QStringLiteral("background-color: black;"));
    Label1->setGeometry(px(195, x), px(90, y), px(7875, x), px(480, y));

    Label2 = new QLabel(this);
    QFont titleFont = font();
    titleFont.setPointSize(18);
    Label2->setFont(titleFont);
    Label2->setStyleSheet(QStringLiteral("color: rgb(255, 255, 128); background-color: rgb(64, 64, 64);"));
    Label2->setText(captions.Get_(kWelcomeHeading));
    Label2->move(px(570, x), px(150, y));
    // The heading is sized to its text at the larger font.
    Label2->adjustSize();

    Label_Message = new QLabel(this);
    QFont messageFont = font();
    messageFont.setPointSizeF(11.25);
    Label_Message->setFont(messageFont);
    Label_Message->setWordWrap(true);
    Label_Message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label_Message->setGeometry(px(615, x), px(570, y), px(7020, x), px(4050, y));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(px(3405, x), px(4785, y), px(1215, x), px(375, y));
    OKButton->setDefault(true);
    // OK takes the focus and is the default, so Enter closes the box.
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void FirstMessage::done(int result)
{
    // Read before done() hides the box, as a hidden box is no longer the active window.
    const bool wasActive = isActiveWindow();
    QDialog::done(result);
    QWidget *under = parentWidget() ? parentWidget()->window() : nullptr;
    // The window underneath is activated only if the box was active and that window is still
    // visible.
    if (wasActive && under && under->isVisible())
        under->activateWindow();
}
