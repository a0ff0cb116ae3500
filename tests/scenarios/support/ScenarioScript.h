#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class ProgramRun;

// A scenario written down as a user's keys and the texts the program answers, in a file checked by
// hand (tests/scenarios/expected/<name>.txt), played against a running program. One line each;
// blank lines and lines starting with "#" are ignored:
//   key <keysym>    presses a key (xdotool's names) and expects the "=" and "~" lines after it,
//                   exactly those texts in that order
//   = <text>        one text heard, exactly
//   ~ <regex>       one text heard, matching the regular expression entirely
//   ... <text>      waits until this text is heard, not comparing the texts before it
//   retry <keysym>  as key, pressed again until answered: the first key after a dialog that closes
//                   by itself may still reach the dialog
//   type <text>     types text, expecting its echoes (if any) from the "=" lines after it
//   press <keysym>  presses a key while the program is still speaking (a long reading): texts heard
//                   before or after it are not compared; a "..." line after it waits for the answer
//   later <ms> <keysym>  presses a key <ms> milliseconds after the key before it went out, as a
//                   user pressing two keys in quick succession, and expects what follows as key does
// Texts before the first key are expected from where the last play ended (the greeting, at first).
// A notice the program says by itself while a list or an article keeps the user waiting is passed
// over where the script does not name it: whether it comes depends on the machine's speed.
// "${NAME}" in a line is replaced by the value set for NAME before the line is read.
class ScenarioScript
{
public:
    explicit ScenarioScript(ProgramRun &run) : m_run(run) {}

    void set(const QString &name, const QString &value) { m_variables.insert(name, value); }
    // Plays tests/scenarios/expected/<name>.txt; false with the reason in failure().
    bool play(const QString &name);
    // The texts heard since the script began, for a test's own further checks.
    QStringList heard() const;
    // Where the next play starts comparing: the number of texts already accounted for.
    qsizetype position() const { return m_at; }
    QString failure() const { return m_failure; }

private:
    struct Expected {
        bool regex = false;
        QString text;
    };
    struct Step {
        enum Kind { Start, Key, Retry, Type, Wait, Press, Later } kind = Start;
        QString argument;
        QList<Expected> expected;
        int line = 0;
    };

    bool parse(const QString &name, QList<Step> &steps);
    QString expand(const QString &text) const;
    bool act(const Step &step);
    bool waitFor(const Step &step);
    // Skips the texts heard up to and including the "..." line's own.
    bool skipTo(const Step &step);
    bool compare(const Step &step);
    bool fail(const Step &step, const QString &what);

    ProgramRun &m_run;
    QHash<QString, QString> m_variables;
    qsizetype m_begin = -1;
    qsizetype m_at = 0;
    QString m_file;
    QString m_failure;
};
