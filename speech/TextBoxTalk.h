#pragma once

#include "speech/TextBoxView.h"

#include <QString>

#include <functional>
#include <optional>

class CImeManager;
class CShosaiYomi;
class CTextBoxInfo;

// What the talking edit box says for one event of the box, and what it does to the box besides.
struct TextBoxAnswer {
    QString message;
    bool stop = false; // stop the program's speech (a screen reader reads the box)
    // The line kind it is spoken as: pitch text, except the lines that Up and Down read, which are
    // the text's own lines and are read as the program reads any text line (words as words).
    qint16 kind = 300;
    bool setSelection = false;
    qint32 selStart = 0;
    qint32 selLength = 0;
    std::optional<QString> clipboard; // text to put on the clipboard (CR LF breaks)
};

// The talking edit box's state and decisions, a function of the box as it stands, the settings and
// the event: key-downs are answered from the text before the box acts, key-ups from the text after.
// The one instance's state is program-wide, as only one box talks at a time.
class TextBoxTalk
{
public:
    struct Services {
        std::function<QString(int)> setting;
        // Stores a setting at once; false when it could not be saved.
        std::function<bool(int, const QString &)> store;
        const CShosaiYomi *yomi = nullptr;
        std::function<QString()> clipboardText;
    };
    struct Keys {
        bool ctrl = false;
        bool shift = false;
        bool alt = false;
    };

    explicit TextBoxTalk(Services services);

    // A box starts to talk; the input method is on, off or unknown.
    void attached(std::optional<bool> imeOpen);
    // The input method's state at the start of every event of the box.
    void imeState(std::optional<bool> open, TextBoxAnswer &answer);

    TextBoxAnswer keyDown(const TextBoxView &box, qint32 vk, Keys keys, const CTextBoxInfo &info);
    TextBoxAnswer keyUp(const TextBoxView &box, qint32 vk, Keys keys, bool composing, const CTextBoxInfo &info);
    // A character typed into the box (a surrogate pair held whole).
    TextBoxAnswer character(const TextBoxView &box, const QString &ch);
    TextBoxAnswer composition(const TextBoxView &box, const CImeManager &ime, bool result, bool comp);

    // The message as the engine gets it: with ProTALKER, runs of blanks become "|"; otherwise "|"
    // becomes a space.
    static QString finish(const QString &message, bool proTalker);

    static QString Get_LineText(const QString &text, qint32 pos, int mode);
    static QString Make_QuoteText(const QString &text, const QString &boxText, qint32 selStart);
    static qint32 Get_ByteLen(const QString &text);

    bool converting() const { return m_converting; }
    bool noEcho() const { return m_noEcho; }
    bool imeOpen() const { return m_imeOpen; }

private:
    bool quiet() const;
    bool on(int index) const;
    QString S(const QString &text) const;
    QString D(const QString &text, bool phonetic, bool normal, bool vc) const;
    QString moveReading(const QString &ch) const;
    QString deleteReading(const QString &ch) const;
    static QString withRunWord(const QString &reading, const QString &word);
    void deletion(const TextBoxView &box, bool backspace, TextBoxAnswer &a);
    void ctrlAltToggle(int digit, TextBoxAnswer &a);
    void ctrlReading(const TextBoxView &box, int digit, qint32 p, const CTextBoxInfo &info, TextBoxAnswer &a) const;
    void lineMove(const TextBoxView &box, bool up, TextBoxAnswer &a) const;
    void resetComposition();

    Services m_s;
    bool m_imeOpen = false;
    bool m_converting = false;
    QString m_lastComp;
    qint32 m_lastCompPos = 0;
    qint32 m_lastClauseNo = 0;
    QString m_lastClause;
    bool m_noEcho = false;
    bool m_backRun = false;
    bool m_delRun = false;
    qint32 m_curPos = 0;
    qint32 m_prevPos = -1;
    bool m_keyupSeen = false;
};
