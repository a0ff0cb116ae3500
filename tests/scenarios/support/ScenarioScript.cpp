/*
 * Reads a scenario file into steps and plays them against a running program, with m_at counting
 * the spoken texts already accounted for. For each step, play() calls act() to press or type,
 * waitFor() to let the expected texts arrive, and compare() to match them one by one. It stops at
 * the first step that fails, and fail() records where and what was heard. m_at carries over
 * between play() calls on one object, so each script continues where the last stopped, while
 * m_begin keeps where the first play began for heard().
 */
#include "ScenarioScript.h"

#include "ProgramRun.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace {

// Each wait for expected texts is bounded by the step timeout, and a "..." line by the wait
// timeout. A retried key is pressed up to kRetries times with kRetryMs for each, so at most five
// presses over about fifteen seconds.
constexpr int kStepTimeoutMs = 20000;
constexpr int kWaitTimeoutMs = 60000;
constexpr int kRetryMs = 3000;
constexpr int kRetries = 5;

bool matches(const QString &expected, bool regex, const QString &heard)
{
    // A plain text must equal the heard text exactly. A pattern is anchored at both ends, and one
    // that does not compile never matches.
    if (!regex)
        return heard == expected;
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(expected));
    return pattern.isValid() && pattern.match(heard).hasMatch();
}

} // namespace

bool ScenarioScript::play(const QString &name)
{
    m_failure.clear();
    // The file name is set before parsing so that fail() can name the file for any step.
    m_file = QStringLiteral(TOLVANE_SCENARIO_EXPECTED "/") + name + QStringLiteral(".txt");
    QList<Step> steps;
    if (!parse(m_file, steps))
        return false;
    // Only the first play sets the beginning, so heard() covers every play on this object.
    if (m_begin < 0)
        m_begin = m_at;
    for (const Step &step : steps) {
        if (!act(step) || !waitFor(step) || !compare(step))
            return false;
    }
    return true;
}

QStringList ScenarioScript::heard() const
{
    return m_run.spokenTexts().mid(qMax<qsizetype>(m_begin, 0));
}

bool ScenarioScript::parse(const QString &path, QList<Step> &steps)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_failure = QStringLiteral("cannot read ") + path;
        return false;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    steps.append(Step{});
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The command word is whatever precedes the first space. A line without a space is a word
        // alone with an empty argument.
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        const QString word = blank < 0 ? line : line.left(blank);
        // Placeholders are replaced only in the argument, so the command word itself cannot come
        // from a variable.
        const QString rest = expand(blank < 0 ? QString() : line.mid(blank + 1));
        if (word == QLatin1String("=") || word == QLatin1String("~")) {
            // "=" and "~" lines attach to the step before them, and their order is the order the
            // texts must be heard in.
            steps.last().expected.append({word == QLatin1String("~"), rest});
            continue;
        }
        Step step;
        // The file's own line number, counted from one, for failure messages.
        step.line = i + 1;
        step.argument = rest;
        if (word == QLatin1String("key"))
            step.kind = Step::Key;
        else if (word == QLatin1String("retry"))
            step.kind = Step::Retry;
        else if (word == QLatin1String("type"))
            step.kind = Step::Type;
        else if (word == QLatin1String("..."))
            step.kind = Step::Wait;
        else if (word == QLatin1String("press"))
            step.kind = Step::Press;
        else if (word == QLatin1String("later"))
            step.kind = Step::Later;
        else {
            m_failure = QStringLiteral("%1:%2: not a scenario line: %3").arg(path).arg(i + 1).arg(line);
            return false;
        }
        steps.append(step);
    }
    return true;
}

QString ScenarioScript::expand(const QString &text) const
{
    QString out = text;
    // Each "${NAME}" that has a value is replaced wherever it occurs. A placeholder with no value
    // stays as written.
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it)
        out.replace(QStringLiteral("${") + it.key() + QLatin1Char('}'), it.value());
    return out;
}

bool ScenarioScript::act(const Step &step)
{
    // Only these three kinds check here; press, later and "..." lines let earlier texts pass
    // unexamined.
    if (step.kind == Step::Key || step.kind == Step::Retry || step.kind == Step::Type) {
        // Whatever was said after the last step's texts and before this key was not expected.
        const QStringList texts = m_run.spokenTexts();
        // m_at counts the texts matched so far, so any text past it is one the script did not
        // list.
        if (texts.size() > m_at)
            return fail(step, QStringLiteral("more was heard before this line than expected"));
    }
    switch (step.kind) {
    case Step::Start:
    case Step::Wait:
        return true;
    case Step::Type:
        return m_run.typeText(step.argument) || fail(step, QStringLiteral("cannot type"));
    case Step::Key:
    case Step::Press:
        return m_run.pressKey(step.argument) || fail(step, QStringLiteral("cannot press the key"));
    case Step::Later: {
        const qsizetype blank = step.argument.indexOf(QLatin1Char(' '));
        bool number = false;
        // left(-1) returns the whole argument, so "later 200" would still parse as a number.
        // Checking blank < 0 as well rejects a line with no key.
        const int ms = step.argument.left(blank).toInt(&number);
        if (blank < 0 || !number || ms < 0)
            return fail(step, QStringLiteral("\"later\" wants milliseconds and a key"));
        // The user's own pace between two keys, not a wait for the program.
        const qint64 dueMs = m_run.lastKeyAt() / 1000 + ms;
        // Sleeps in one-millisecond steps so the key leaves close to its due time.
        while (QDateTime::currentMSecsSinceEpoch() < dueMs)
            QThread::msleep(1);
        return m_run.pressKey(step.argument.mid(blank + 1)) || fail(step, QStringLiteral("cannot press the key"));
    }
    case Step::Retry:
        for (int tries = 0; tries < kRetries; ++tries) {
            if (!m_run.pressKey(step.argument))
                return fail(step, QStringLiteral("cannot press the key"));
            // With no expected texts, the first press counts as answered. Otherwise a press is
            // answered once one new text arrives within kRetryMs.
            if (step.expected.isEmpty() || m_run.waitForSpoken(int(m_at + 1), kRetryMs))
                return true;
        }
        return fail(step, QStringLiteral("the key was never answered"));
    }
    return true;
}

bool ScenarioScript::waitFor(const Step &step)
{
    // A press step never waits, and expected lines after it are an error because its texts are not
    // compared.
    if (step.kind == Step::Press)
        return step.expected.isEmpty() ||
               fail(step, QStringLiteral("a key pressed while speaking expects a \"...\" line"));
    if (step.kind == Step::Wait && !skipTo(step))
        return false;
    // The texts expected (after a "..." line, right after its text) may still be on their way.
    return m_run.waitForSpoken(int(m_at + step.expected.size()), kStepTimeoutMs) ||
           fail(step, QStringLiteral("fewer texts were heard than expected"));
}

bool ScenarioScript::skipTo(const Step &step)
{
    // The whole search must finish within kWaitTimeoutMs, however many texts arrive meanwhile.
    const QDeadlineTimer deadline(kWaitTimeoutMs);
    while (true) {
        const QStringList texts = m_run.spokenTexts();
        // Searches from m_at for an exact match of the argument and skips the texts before it
        // uncompared. For example, with m_at at 4 and the text at index 7, m_at becomes 8.
        const qsizetype found = texts.indexOf(step.argument, m_at);
        if (found >= 0) {
            m_at = found + 1;
            return true;
        }
        // Waits for one text more than has been heard so far. It gives up when the deadline has
        // passed or no text arrives in the time left.
        if (deadline.hasExpired() || !m_run.waitForSpoken(int(texts.size() + 1), int(deadline.remainingTime())))
            return fail(step, QStringLiteral("never heard: ") + step.argument);
    }
}

bool ScenarioScript::compare(const Step &step)
{
    // What the program says by itself once a download or its work has kept the user waiting for a
    // moment: heard whenever the machine is slow, so expected only where a script names it.
    static const QStringList kWaitNotices = {QStringLiteral("記事リストをダウンロード中です"),
                                             QStringLiteral("記事本文をダウンロード中です"),
                                             QStringLiteral("カテゴリリストをダウンロード中です")};
    for (const Expected &e : step.expected) {
        for (;;) {
            // Texts are taken one at a time as they arrive, so a slow answer is read as it comes.
            if (!m_run.waitForSpoken(int(m_at + 1), kStepTimeoutMs))
                return fail(step, QStringLiteral("fewer texts were heard than expected"));
            const QString heard = m_run.spokenTexts().value(m_at);
            ++m_at;
            if (matches(e.text, e.regex, heard))
                break;
            // A wait notice heard where another text was expected is stepped over, and the same
            // expected text is tried against the next one.
            if (!kWaitNotices.contains(heard)) {
                // Moves m_at back so the failure report starts at the text that did not match.
                --m_at;
                return fail(step, QStringLiteral("expected %1 \"%2\", heard \"%3\"")
                                      .arg(e.regex ? QStringLiteral("a text matching") : QStringLiteral("the text"),
                                           e.text, heard));
            }
        }
    }
    return true;
}

bool ScenarioScript::fail(const Step &step, const QString &what)
{
    const QStringList texts = m_run.spokenTexts();
    // The report names the file and line (0 for texts before the first key), what went wrong,
    // every text from m_at on, and the run's own report.
    m_failure = QStringLiteral("%1:%2: %3\n--- heard from there on ---\n%4\n--- the run ---\n%5")
                    .arg(m_file)
                    .arg(step.line)
                    .arg(what, texts.mid(m_at).join(QLatin1Char('\n')), m_run.report());
    return false;
}
