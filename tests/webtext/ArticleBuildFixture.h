/*
 * Gives each test a reset GlobalState, a settings map that the build reads through WebTextHooks,
 * and a list of progress percentages. build() runs CMessageData::InitInstance, keeps its return
 * value and dumps the model's lines. TearDown removes both hooks and resets the global state
 * again, so no test sees another test's settings or reporter.
 */
#pragma once

// Builds articles with chosen settings and engine flags, and writes the lines in a form that can
// be read and compared line by line: "type|para|display|read", CR and LF shown as \r and \n.

#include "core/GlobalState.h"
#include "platform/ProgressHook.h"
#include "webtext/CMessageData.h"
#include "webtext/WebTextHooks.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

inline QString shownText(const QString &text)
{
    QString out = text;
    // Backslashes are escaped first, so text holding a literal backslash followed by "r" cannot be
    // confused with an escaped CR.
    return out.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\t', QStringLiteral("\\t"));
}

inline QStringList dumpLines(CMessageData &model)
{
    QStringList out;
    QStringList d, r, latr;
    qint32 line = 0, cur = 0, lnum = 0;
    model.Get_(d, r, latr, line, cur, lnum);
    for (qint32 i = 1; i <= model.Get_MessageMaxNum(); ++i) {
        qint32 idx = i;
        // The paragraph flag is the third comma-separated field of the line's attribute string,
        // compared with "True". latr is indexed by the same 1-based line number.
        const bool para = latr.value(i).split(u',').value(2) == QLatin1String("True");
        out.append(QStringLiteral("%1|%2|%3|%4")
                       .arg(model.Get_LineType(i))
                       .arg(para ? 1 : 0)
                       .arg(shownText(model.Get_OrgMessage(idx)), shownText(model.Get_ReadMessage(idx))));
    }
    return out;
}

class ArticleBuild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GlobalState::reset();
        // The settings' defaults where the build reads them.
        settings = {{42, "1"}, {51, "0"}, {53, "1"}, {54, "0"}, {55, "0"}, {59, "1"}};
        WebTextHooks::setSettingReader([this](int index) { return settings.value(index); });
        // Records whole percentages, for example 50 done of 200 gives 25.
        GlobalDef_ex::setProgressReporter([this](qint64 done, qint64 total) { progress.append(done * 100 / total); });
    }
    void TearDown() override
    {
        WebTextHooks::reset();
        GlobalDef_ex::setProgressReporter(nullptr);
        GlobalState::reset();
    }

    QStringList build(const QString &header, const QString &body, bool html,
                      const QString &url = QStringLiteral("http://news.example.jp/a/b.html"))
    {
        // result starts at -2 and holds InitInstance's return value once build has run.
        result = model.InitInstance(header, body, url, html);
        return dumpLines(model);
    }

    QMap<int, QString> settings;
    QList<qint64> progress;
    CMessageData model;
    qint16 result = -2;
};
