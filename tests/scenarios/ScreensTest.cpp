#include "core/CSettings.h"
#include "support/NewsSite.h"
#include "support/ProgramRun.h"
#include "support/ScreenShot.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QMap>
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
