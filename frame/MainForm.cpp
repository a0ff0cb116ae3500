#include "frame/MainForm.h"

#include "core/GlobalState.h"
#include "core/MigemoDict.h"
#include "dialogs/DialogSeams.h"
#include "frame/CopyHandover.h"
#include "frame/GlobalDef.h"
#include "dialogs/IAppColor.h"
#include "frame/WrappedRows.h"
#include "menu/IMenuDialogs.h"
#include "menu/IVoiceMenu.h"
#include "platform/ColorRef.h"
#include "plugins/kit/MakerSite.h"
#include "plugins/kit/PluginMessages.h"
#include "sources/HostHooks.h"
#include "speech/ReadConv.h"
#include "speech/SpeakRoutine.h"
#include "speech/SpeechEngine.h"
#include "webtext/WebTextHooks.h"

#include <QApplication>
#include <QFrame>
#include <QLCDNumber>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTreeWidget>

namespace {

// The window's size before its saved placement is applied, in twips.
constexpr int kDesignWidth = 11985;
constexpr int kDesignHeight = 7305;
constexpr quint32 kStripGrey = 0x808080;
constexpr quint32 kIndicatorBack = 0x000000;

QLCDNumber *makeDisplay(QWidget *parent, int digits, const char *name)
{
    auto *display = new QLCDNumber(digits, parent);
    display->setObjectName(QLatin1String(name));
    display->setSegmentStyle(QLCDNumber::Flat);
    display->setFrameShape(QFrame::NoFrame);
    display->setFocusPolicy(Qt::NoFocus);
    return display;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

} // namespace

const QString MainForm::InstallSwitch = QStringLiteral("-INS");
const QString MainForm::ScreenReaderSwitch = QStringLiteral("-srm");
const QString MainForm::NoHomePage = QStringLiteral("ホームページは設定されていません");

QString MainForm::HomePage()
{
    return MakerSite::homePage();
}
const QString MainForm::SearchHost = QStringLiteral("www.google.co.jp");

QString MainForm::programTitle()
{
    return QStringLiteral("Tolvane(ver.1.00.0)");
}

MainForm::MainForm(Options options, QWidget *parent) : QMainWindow(parent), m_options(std::move(options))
{
    // The dialogs silence the screen readers through the same function when they come to the front.
    if (!m_options.blockScreenReaders)
        m_options.blockScreenReaders = &DialogSeams::Block_SRVoice;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(programTitle());
    createControls();
    resize(tw(kDesignWidth), tw(kDesignHeight));

    connect(&Timer_Read, &ClockTimer::timeout, this, &MainForm::Timer_Read_Timer);
    connect(&m_keys.Timer_Click, &ClockTimer::timeout, this, &MainForm::Timer_Click_Timer);
    connect(&Timer_AllRead, &ClockTimer::timeout, this, &MainForm::Timer_AllRead_Timer);
    connect(&Timer_SRV_Block, &ClockTimer::timeout, this, &MainForm::Timer_SRV_Block_Timer);
    connect(&Timer_Terminate, &ClockTimer::timeout, this, &MainForm::Timer_Terminate_Timer);
}

MainForm::~MainForm()
{
    Timer_Read.stop();
    Timer_SRV_Block.stop();
    Timer_Terminate.stop();
    Form_Unload();
    if (!m_connected)
        return;
    // Nothing program-wide may call into a window that is gone.
    GlobalState &g = GlobalState::instance();
    if (g.speechEngine == m_engine.get())
        g.speechEngine = nullptr;
    g.audioStartHandler = {};
    g.audioStopHandler = {};
    GlobalDef::setProgressBar({}, {});
    HostHooks::setFatalMessage({});
    PluginMessages::setHandler({});
    WebTextHooks::reset();
}

int MainForm::tw(int twips) const
{
    // The screen's twips per pixel: 15 at the usual 96 dots per inch.
    const qreal dpi = screen() ? screen()->logicalDotsPerInchX() : 96.0;
    return qRound(twips * (dpi > 0 ? dpi : 96.0) / 1440.0);
}

void MainForm::createControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    setCentralWidget(client);

    // The strip behind the counters goes first, so everything else lies on top of it.
    Label4 = makeLabel(client, "Label4");
    Label4->setAutoFillBackground(true);
    QPalette strip = Label4->palette();
    strip.setColor(QPalette::Window, ColorRef::toColor(kStripGrey));
    Label4->setPalette(strip);

    Image1 = makeLabel(client, "Image1", QStringLiteral("Tolvane"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(HomePage().isEmpty() ? NoHomePage : HomePage());
    Image1->setStyleSheet(QStringLiteral("QLabel { background: #003c78; color: white; font-weight: bold; }"));
    Image1->installEventFilter(this);

    Label_Sel = makeLabel(client, "Label_Sel");
    Label_Total = makeLabel(client, "Label_Total");
    Label1 = makeLabel(client, "Label1");
    Label2 = makeLabel(client, "Label2");
    Label3 = makeLabel(client, "Label3");
    DigitalD_Read = makeDisplay(client, 6, "DigitalD_Read");
    DigitalD_Total = makeDisplay(client, 6, "DigitalD_Total");
    DigitalD_Vol = makeDisplay(client, 2, "DigitalD_Vol");
    DigitalD_Speed = makeDisplay(client, 2, "DigitalD_Speed");
    DigitalD_Pitch = makeDisplay(client, 2, "DigitalD_Pitch");

    Picture_Set = new QFrame(client);
    Picture_Set->setObjectName(QStringLiteral("Picture_Set"));
    Picture_Set->setAutoFillBackground(true);
    QPalette indicators = Picture_Set->palette();
    indicators.setColor(QPalette::Window, ColorRef::toColor(kIndicatorBack));
    Picture_Set->setPalette(indicators);
    Label_Online = makeLabel(Picture_Set, "Label_Online", QStringLiteral("Online"));
    Label_Speak = makeLabel(Picture_Set, "Label_Speak", QStringLiteral("Speak"));
    for (QLabel *label : {Label_Online, Label_Speak})
        label->setAlignment(Qt::AlignCenter);
    speakIndicator(false);

    TreeView_Board = new QTreeWidget(client);
    TreeView_Board->setObjectName(QStringLiteral("TreeView_Board"));
    TreeView_Board->setHeaderHidden(true);
    TreeView_Board->setFocusPolicy(Qt::NoFocus);
    TreeView_Board->setSelectionMode(QAbstractItemView::SingleSelection);

    // The program drives these two; keys never edit or move them by themselves, so they take no focus.
    Text_Msg = new QPlainTextEdit(client);
    Text_Msg->setObjectName(QStringLiteral("Text_Msg"));
    Text_Msg->setReadOnly(true);
    Text_Msg->setFocusPolicy(Qt::NoFocus);
    Text_Msg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text_Msg->setTextInteractionFlags(Qt::NoTextInteraction);
    List_Select = new QListWidget(client);
    List_Select->setObjectName(QStringLiteral("List_Select"));
    List_Select->setFocusPolicy(Qt::NoFocus);
    List_Select->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row has one height, the one its longest texts need wrapped. Rows of their own sizes are
    // all measured again at every change of any row, which in a list of 60,000 held the next key for
    // half a second.
    List_Select->setUniformItemSizes(true);
    m_rows = new WrappedRows(List_Select);
    // Stretched over the list in the reading view, the text box must lie above it.
    Text_Msg->raise();

    Label_ProgBar = makeLabel(client, "Label_ProgBar");
    Label_ProgBar->setAutoFillBackground(true);
    QPalette bar = Label_ProgBar->palette();
    bar.setColor(QPalette::Window, QColor(0, 0, 255));
    Label_ProgBar->setPalette(bar);
    Label_ProgBar->hide();

    // The focus rests on a widget that does nothing with keys: the program acts on every key through
    // the hook, and no control may type into itself or move the focus meanwhile.
    auto *focusHolder = new QWidget(client);
    focusHolder->setObjectName(QStringLiteral("FocusHolder"));
    focusHolder->setFocusPolicy(Qt::StrongFocus);
    focusHolder->setGeometry(0, 0, 0, 0);
    focusHolder->setFocus();

    placeTopStrip();

    KeyDispatch::Views views;
    views.Text_Msg = Text_Msg;
    views.List_Select = List_Select;
    views.DigitalD_Read = DigitalD_Read;
    views.Update_Tree = [this] { Update_Tree(); };
    views.Update_List = [this] { Update_List(); };
    views.Show_Counter = [this](qint32 current, qint32 total) { Show_Counter(current, total); };
    views.Speak = [](const QString &text, bool force, int lineType) {
        GlobalDef::Speak(text, force, qint16(lineType));
    };
    views.EndAtOnce = [this] { endSoonAnyway(); };
    m_keys.setViews(views);
}

void MainForm::placeTopStrip()
{
    Image1->setGeometry(tw(45), tw(45), tw(2265), tw(360));
    // Each caption and its display at their design places, moved right only as far as a longer
    // caption needs, so no caption ever covers a number.
    struct Pair {
        QLabel *label;
        QLCDNumber *display;
        int labelLeft;
        int displayLeft;
        int displayWidth;
    };
    const Pair pairs[] = {{Label_Sel, DigitalD_Read, 2400, 2910, 735},
                          {Label_Total, DigitalD_Total, 3780, 4245, 735},
                          {Label1, DigitalD_Vol, 5160, 5790, 255},
                          {Label2, DigitalD_Speed, 6165, 6705, 255},
                          {Label3, DigitalD_Pitch, 7065, 7530, 255}};
    int right = 0;
    for (const Pair &pair : pairs) {
        pair.label->adjustSize();
        const int labelLeft = qMax(tw(pair.labelLeft), right + tw(120));
        const int displayLeft = qMax(tw(pair.displayLeft), labelLeft + pair.label->width() + tw(45));
        pair.display->setGeometry(displayLeft, tw(90), tw(pair.displayWidth), tw(240));
        pair.label->move(labelLeft, pair.display->y() + (pair.display->height() - pair.label->height()) / 2);
        right = displayLeft + pair.display->width();
    }
    Label4->setGeometry(tw(2355), tw(45), qMax(tw(5640), right + tw(60) - tw(2355)), tw(345));
    Picture_Set->setGeometry(Picture_Set->x(), tw(60), tw(1650), tw(315));
    Label_Online->setGeometry(0, 0, tw(855), tw(285));
    Label_Speak->setGeometry(tw(885), 0, tw(780), tw(285));
    Label_ProgBar->move(tw(15), tw(-15));
    Label_ProgBar->resize(Label_ProgBar->width(), tw(60));
    TreeView_Board->setGeometry(tw(45), tw(420), tw(2265), TreeView_Board->height());
    Text_Msg->move(Text_Msg->x(), tw(435));
}
