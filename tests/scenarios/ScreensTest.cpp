#include "core/CSettings.h"
#include "support/NewsSite.h"
#include "support/ProgramRun.h"
#include "support/ScreenShot.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QMap>
#include <QTest>
#include <gtest/gtest.h>

// What the program shows on a real X server (Xvfb): the main window in each colour scheme, with its
// colours checked, and each dialog, pictured for the eye. Pictures need an X server, so these run
// under Xvfb only. With TOLVANE_SHOT_DIR set, every picture is kept there as a PNG.

namespace {

constexpr int kStepTimeoutMs = 20000;
constexpr int kRetryMs = 3000;

QByteArray optionIni(const QMap<int, QString> &changed)
{
    QString line;
    for (int i = 1; i <= CSettings::Count; ++i)
        line += QLatin1Char(';') + changed.value(i, CSettings::defaultValue(i));
    return line.toUtf8();
}

class Pictures : public ::testing::Test
{
protected:
    Pictures() : run(ProgramRun::Screen::Xvfb) {}

    // Waits until a text starting with `start` is heard after the first `from` texts.
    bool heardAfter(qsizetype from, const QString &start, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        for (qsizetype at = from;;) {
            const QStringList said = run.spokenTexts();
            for (; at < said.size(); ++at) {
                if (said.at(at).startsWith(start))
                    return true;
            }
            if (deadline.hasExpired() ||
                !run.waitForSpoken(int(said.size() + 1), int(qMax<qint64>(deadline.remainingTime(), 1))))
                return false;
        }
    }

    // Presses `key` until a text starting with `start` is heard after it. A key that gets no answer
    // at all is pressed again: a dialog that is closing may still have taken it.
    bool answered(const QString &key, const QString &start)
    {
        for (int tries = 0; tries < 5; ++tries) {
            const qsizetype before = run.spoken().size();
            if (!run.pressKey(key))
                return false;
            if (run.waitForSpoken(int(before + 1), kRetryMs))
                return heardAfter(before, start, kStepTimeoutMs);
        }
        return false;
    }

    // A picture of the screen, kept under `name`.
    void picture(const QString &name)
    {
        ASSERT_TRUE(shot.take(run.display())) << shot.failure().toStdString();
        ASSERT_TRUE(shot.keepAs(name)) << name.toStdString();
    }

    ProgramRun run;
    ScreenShot shot;
};

TEST_F(Pictures, TheMainWindowInEachColourScheme)
{
    struct Scheme {
        int number;
        QMap<int, QString> colours;
        QColor background;
    };
    // Stored colours are red in the lowest byte; scheme 4 takes indexes into the standard palette.
    const Scheme schemes[] = {
        {0, {}, Qt::white},
        {1, {}, QColor(0, 0, 128)},
        {2, {}, Qt::white},
        {3, {{45, QString::number(0x00FFFF)}, {46, QString::number(0x004000)}}, QColor(0, 64, 0)},
        {4, {{45, "8"}, {46, "5"}, {47, "4"}, {48, "1"}}, QColor(0, 0, 255)},
    };
    for (const Scheme &scheme : schemes) {
        SCOPED_TRACE(scheme.number);
        ProgramRun schemeRun(ProgramRun::Screen::Xvfb);
        QMap<int, QString> settings = scheme.colours;
        settings.insert(4, QStringLiteral("1"));
        settings.insert(23, QString::number(scheme.number));
        ASSERT_TRUE(schemeRun.writeHomeFile(QStringLiteral("option.ini"), optionIni(settings)));
        ASSERT_TRUE(schemeRun.start()) << schemeRun.report().toStdString();
        ASSERT_TRUE(schemeRun.waitForSpoken(1, kStepTimeoutMs)) << schemeRun.report().toStdString();
        // A cursor on an item, so the highlight shows too.
        ASSERT_TRUE(schemeRun.pressKey(QStringLiteral("Down")));
        ASSERT_TRUE(schemeRun.waitForSpoken(2, kStepTimeoutMs)) << schemeRun.report().toStdString();
        ASSERT_TRUE(shot.take(schemeRun.display())) << shot.failure().toStdString();
        ASSERT_TRUE(shot.keepAs(QStringLiteral("main-scheme-%1").arg(scheme.number)));
        // The text box and the list, most of the window, are painted in the scheme's background.
        EXPECT_GT(shot.share(scheme.background), 0.1) << scheme.background.name().toStdString();
    }
}

TEST_F(Pictures, EachDialog)
{
    const NewsSite site;
    ASSERT_TRUE(run.writeHomeFile(QStringLiteral("param/ns_loopback.param4"), site.feedFile()));
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(run.waitForSpoken(1, kStepTimeoutMs)) << run.report().toStdString();

    struct Dialog {
        const char *key;
        QString announcement;
        const char *name;
    };
    const Dialog dialogs[] = {
        {"f", QStringLiteral("検索ダイアログ"), "find"},
        {"u", QStringLiteral("URL入力ダイアログ"), "line-input"},
    };
    for (const Dialog &d : dialogs) {
        ASSERT_TRUE(answered(QLatin1String(d.key), d.announcement)) << d.name << "\n" << run.report().toStdString();
        ASSERT_NO_FATAL_FAILURE(picture(QLatin1String(d.name)));
        ASSERT_TRUE(answered(QStringLiteral("Escape"), QStringLiteral("キャンセル"))) << d.name << "\n"
                                                                                      << run.report().toStdString();
    }
    // The viewer with the main menu's help, which it reads to its end and closes.
    const qsizetype before = run.spoken().size();
    ASSERT_TRUE(answered(QStringLiteral("F1"), QStringLiteral("メインメニューのヘルプ"))) << run.report().toStdString();
    ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("viewer")));
    ASSERT_TRUE(heardAfter(before, QStringLiteral("テキストの終わりです"), kStepTimeoutMs))
        << run.report().toStdString();

    ASSERT_TRUE(answered(QStringLiteral("o"), QStringLiteral("設定メニューです")));
    ASSERT_TRUE(answered(QStringLiteral("8"), QStringLiteral("8 表示の設定")));
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral("表示メニューです")));
    ASSERT_TRUE(answered(QStringLiteral("5"), QStringLiteral("5 色設定ダイアログ")));
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral("色設定ダイアログです")));
    ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("colour")));
    ASSERT_TRUE(answered(QStringLiteral("Escape"), QStringLiteral("キャンセルしました")));

    ASSERT_TRUE(answered(QStringLiteral("o"), QStringLiteral("設定メニューです")));
    ASSERT_TRUE(run.typeText(QStringLiteral("12")));
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral("プロキシ設定ダイアログ")));
    ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("proxy")));
    ASSERT_TRUE(answered(QStringLiteral("Escape"), QStringLiteral("キャンセルしました")));

    ASSERT_TRUE(answered(QStringLiteral("n"), QStringLiteral("ニュースソースメニューです")));
    ASSERT_TRUE(answered(QStringLiteral("Down"), QStringLiteral("1 RSS")));
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral("カテゴリメニューです")));
    ASSERT_TRUE(answered(QStringLiteral("Down"), QStringLiteral("1 ループバック新聞")));
    ASSERT_TRUE(answered(QStringLiteral("e"), QStringLiteral("RSS設定ダイアログ")));
    ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("feed-settings")));
    ASSERT_TRUE(answered(QStringLiteral("Escape"), QStringLiteral("キャンセルしました")));
}

TEST_F(Pictures, TheViewerAndTheColourDialogAtTheLargestFont)
{
    ASSERT_TRUE(run.writeHomeFile(QStringLiteral("option.ini"),
                                  optionIni({{4, QStringLiteral("1")}, {21, QStringLiteral("48")}})));
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(run.waitForSpoken(1, kStepTimeoutMs)) << run.report().toStdString();
    ASSERT_TRUE(answered(QStringLiteral("F1"), QStringLiteral("メインメニューのヘルプ"))) << run.report().toStdString();
    ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("viewer-48pt")));
    ASSERT_TRUE(answered(QStringLiteral("Escape"), QString()));
    ASSERT_TRUE(answered(QStringLiteral("o"), QStringLiteral("設定メニューです")));
    ASSERT_TRUE(answered(QStringLiteral("8"), QStringLiteral("8 表示の設定")));
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral("表示メニューです")));
    ASSERT_TRUE(answered(QStringLiteral("5"), QStringLiteral("5 色設定ダイアログ")));
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral("色設定ダイアログです")));
    ASSERT_TRUE(run.pressKey(QStringLiteral("Down")));
    ASSERT_TRUE(run.pressKey(QStringLiteral("Down")));
    ASSERT_TRUE(answered(QStringLiteral("Down"), QString()));
    ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("colour-48pt")));
    ASSERT_TRUE(answered(QStringLiteral("Escape"), QStringLiteral("キャンセルしました")));
}

// The largest display preset of the first-run wizard (28 points, maximised, no tree, white on navy
// with the cursor line marked): the window fills the screen, the text box grows to show the whole
// current headline, and the headline's row in the list is as tall as its wrapped text, not cut.
TEST_F(Pictures, TheLargestPresetShowsWholeHeadlines)
{
    LoopbackHttpServer server;
    const QString headline = QStringLiteral("県内の各地で記録的な大雨となり、川の水位が上がっているため、気象台は土砂災害や浸水に"
                                            "厳重に警戒するよう呼びかけています");
    QByteArray items;
    for (int i = 1; i <= 3; ++i)
        items += "<item><title>" + QString::number(i).toUtf8() + headline.toUtf8() + "</title><link>" +
                 server.url(QStringLiteral("/a%1.html").arg(i)).toUtf8() + "</link></item>";
    server.on("/rss.xml", HttpScript().header("Content-Type", "application/rss+xml")
                              .body("<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>"
                                    "<title>大字新聞</title><link>" +
                                    server.url().toUtf8() + "</link>" + items + "</channel></rss>"));
    ASSERT_TRUE(run.writeHomeFile(QStringLiteral("param/ns_large.param4"),
                                  NewsSite::storyFeedFile(QStringLiteral("大字新聞"), server.url(QStringLiteral("/rss.xml")))));
    // The preset chosen in the first-run wizard, the welcome box closed.
    run.asNewUser();
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(run.waitForSpoken(1, kStepTimeoutMs)) << run.report().toStdString();
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral("音声の音量。")));
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral("音声の速度。")));
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral("画面の表示。")));
    ASSERT_TRUE(answered(QStringLiteral("Right"), QStringLiteral("表示レベル2")));
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral(" Tolvaneをお使いいただき")));
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral("Tolvaneへようこそ。")));
    ASSERT_TRUE(answered(QStringLiteral("n"), QStringLiteral("ニュースソースメニューです")));
    ASSERT_TRUE(answered(QStringLiteral("Down"), QStringLiteral("1 RSS")));
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral("カテゴリメニューです")));
    ASSERT_TRUE(answered(QStringLiteral("Down"), QStringLiteral("1 大字新聞")));
    // The list opens on its first unread headline, said with the menu.
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral("記事一覧メニューです(未読3件)、1 [未読]1県内")));
    // Drawn after it is said.
    QTest::qWait(500);
    ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("largest-preset")));
    const QImage &image = shot.image();

    // Maximised: the navy text box and list cover most of the screen.
    EXPECT_GT(shot.share(QColor(0, 0, 128)), 0.55);
    // The cursor line, blue: rows of pixels mostly blue, top to bottom.
    const QRgb blue = QColor(0, 0, 255).rgb();
    int bandTop = -1;
    int bandRows = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int blues = 0;
        for (int x = 0; x < image.width(); ++x)
            blues += (line[x] | 0xff000000) == (blue | 0xff000000);
        if (blues > image.width() / 2) {
            bandTop = bandTop < 0 ? y : bandTop;
            ++bandRows;
        }
    }
    // A line of 28 points is some 37 pixels: the headline's row holds both lines it wraps to.
    EXPECT_GE(bandRows, 2 * 37) << "the row of the headline is cut";
    // The text box above the list holds what was said whole, the menu and the headline: three lines.
    EXPECT_GE(bandTop, 3 * 37) << "the text box is one line";
}

TEST_F(Pictures, TheFirstRunWizardAndTheWelcomeBox)
{
    run.asNewUser();
    ASSERT_TRUE(run.start()) << run.report().toStdString();
    ASSERT_TRUE(run.waitForSpoken(1, kStepTimeoutMs)) << run.report().toStdString();
    ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("wizard")));
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral("音声の音量。")));
    ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("wizard-volume")));
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral("音声の速度。")));
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral("画面の表示。")));
    ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("wizard-display")));
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral(" Tolvaneをお使いいただき")));
    // The box comes a moment after its message: pictures until the wizard's has gone.
    const QImage wizard = shot.image();
    const QDeadlineTimer deadline(kStepTimeoutMs);
    do {
        ASSERT_TRUE(shot.take(run.display())) << shot.failure().toStdString();
        run.waitForSpoken(int(run.spoken().size() + 1), 200);
    } while (shot.image() == wizard && !deadline.hasExpired());
    ASSERT_TRUE(shot.keepAs(QStringLiteral("welcome")));
    ASSERT_TRUE(answered(QStringLiteral("Return"), QStringLiteral("Tolvaneへようこそ。")));
}

} // namespace
