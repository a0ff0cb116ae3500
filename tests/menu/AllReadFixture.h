#pragma once

#include "MenuFixture.h"

#include "frame/KeyDispatch.h"
#include "core/GlobalState.h"
#include "platform/Clock.h"
#include "platform/ClockTimer.h"
#include "speech/SpeakRoutine.h"

#include <QFile>

// The voice menu run as the window runs it, on a fixed clock: the main loop's 50 ms tick reads a
// line once speech is done, the continuous-reading timer (switched by the voice menu through the
// host) steps every 100 ms when nothing is busy, no reading run is under way and speech is done, and
// keys go through the window's key table. Speech plays each text to its end when the test lets it.
class AllReadFixture : public MenuFixture
{
protected:
    AllReadFixture()
    {
        Clock::set(QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
        KeyDispatch::Views views;
        views.Speak = [](const QString &text, bool force, int kind) { GlobalDef::Speak(text, force, qint16(kind)); };
        keys.setViews(views);
        host.onTimer = [this](IMenuHost::MenuTimer timer, bool on) {
            if (timer != IMenuHost::MenuTimer::AllRead)
                return;
            if (on)
                allReadTimer.start();
            else
                allReadTimer.stop();
        };
        QObject::connect(&readTimer, &ClockTimer::timeout, [this] {
            if (GlobalState::instance().m_SpeechDone)
                vm().Read_Message();
        });
        QObject::connect(&allReadTimer, &ClockTimer::timeout, [this] {
            if (!vm().IsMenuFixed() && !vm().IsReading() && GlobalState::instance().m_SpeechDone) {
                ++steps;
                vm().Next_AllRead();
            }
        });
    }
    ~AllReadFixture() override
    {
        readTimer.stop();
        allReadTimer.stop();
        Clock::reset();
    }

    // A source of the rule-file plug-in (one a file; these always keep read marks), and the one
    // source of the plain plug-in, whose options may say that it keeps none.
    void addRuleSource(const QString &file, const QByteArray &table)
    {
        ruleSources = true;
        data.writeFile(QStringLiteral("param/") + file, table);
    }
    void addPlainSource(const QByteArray &table)
    {
        plainSource = true;
        data.writeFile(QStringLiteral("ns_plain.table"), table);
    }
    // Starts the voice menu and the main loop over the sources added.
    void begin()
    {
        if (ruleSources) {
            ASSERT_TRUE(program.addPlugin(QStringLiteral("ns_tarn")));
        }
        if (plainSource) {
            ASSERT_TRUE(program.addPlugin(QStringLiteral("ns_plain")));
        }
        startQuietly();
        keys.setVoiceMenu(&vm());
        readTimer.start();
    }

    void press(qint32 code)
    {
        bool cancel = false;
        keys.mKeyEvent_OnKeyEvent(code, true, false, false, cancel);
        keys.mKeyEvent_OnKeyEvent(code, false, false, false, cancel);
    }
    void choose(qint32 k)
    {
        vm().Select_(k, true, true, false);
        vm().Entry(false, true);
    }
    void back()
    {
        GlobalDef::Stop_Speak();
        vm().GoBack();
    }

    // The window runs, every text played to its end, until the walk is over and nothing more is
    // read (or a bound far beyond any walk here is reached); what was said meanwhile.
    QStringList run()
    {
        forget();
        for (int round = 0; round < 3000 && (allReadTimer.isActive() || vm().IsReadable()); ++round) {
            hush();
            Clock::advance(50);
            ClockTimer::fireDue();
        }
        hush();
        return spoken();
    }
    // Presses A, then runs the walk to its end.
    QStringList readAll()
    {
        forget();
        press('A');
        const QStringList started = spoken();
        return started + run();
    }

    // Only the texts of a transcript that tell where the walk went: the notices and each article's
    // title line (the first line after its announcement).
    static QStringList route(const QStringList &heard)
    {
        QStringList kept;
        for (qsizetype i = 0; i < heard.size(); ++i) {
            const QString &t = heard[i];
            if (t.startsWith(QStringLiteral("連続読み上げ")) || t.endsWith(QStringLiteral("カテゴリに移動")))
                kept << t;
            else if (t.startsWith(QStringLiteral("この記事は")) && i + 1 < heard.size())
                kept << heard[i + 1].trimmed();
        }
        return kept;
    }

    QStringList callLog(const QString &name) const
    {
        return QString::fromUtf8(data.readFile(name)).split(u'\n', Qt::SkipEmptyParts);
    }
    bool timerOn() const { return allReadTimer.isActive(); }

    KeyDispatch keys{nullptr};
    ClockTimer readTimer{50};
    ClockTimer allReadTimer{100};
    int steps = 0;
    bool ruleSources = false;
    bool plainSource = false;
};
