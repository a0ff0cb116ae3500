/*
 * Builds the find pattern: lone surrogates become U+FFFD first, then a suitable text goes to
 * Migemo if the dictionary answered, and everything else gets a backslash before each regex
 * special character. Migemo's answer, once its trailer is removed, is used only when it is
 * non-empty and compiles.
 */
#include "menu/FindPattern.h"

#include "core/MigemoDict.h"
#include "platform/AnsiCodec.h"
#include "platform/RegExp.h"

namespace {

const QString kSpecial = QStringLiteral("()[]{}\\|.+?/$^*");
// Left at the end of an answer by some bindings; never part of the expression.
const QString kTrailer = QStringLiteral("|:-)");

} // namespace

QString FindPattern::make(const QString &text, const MigemoDict *migemo, bool migemoAnswered)
{
    const QString clean = withoutLoneSurrogates(text);
    if (migemo && migemoAnswered && suitsMigemo(clean)) {
        QString answer = migemo->query(clean);
        // QString::remove takes out every occurrence of the trailer, not only one at the end.
        answer.remove(kTrailer);
        RegExp check;
        check.Pattern = answer;
        if (!answer.isEmpty() && check.IsValid())
            return answer;
    }
    return literal(clean);
}

QString FindPattern::literal(const QString &text)
{
    QString out;
    // At most every character gains a backslash, so twice the length is the worst case.
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (kSpecial.contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}

bool FindPattern::suitsMigemo(const QString &text)
{
    if (text.isEmpty() || text.size() > MaxMigemoLength)
        return false;
    for (const QChar c : text) {
        if (kSpecial.contains(c))
            return false;
    }
    // A character the code page cannot hold comes back as "?", one byte like any letter.
    return AnsiCodec::byteLength(text) == text.size() && AnsiCodec::reduce(text) == text;
}

QString FindPattern::withoutLoneSurrogates(const QString &text)
{
    const qsizetype n = text.size();
    QString out;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        bool lone = false;
        if (c.isHighSurrogate())
            lone = i + 1 >= n || !text.at(i + 1).isLowSurrogate();
        else if (c.isLowSurrogate())
            lone = i == 0 || !text.at(i - 1).isHighSurrogate();
        // out stays null until the first lone surrogate, so a text without one is returned as it
        // came, with no copy.
        if (lone && out.isNull())
            out = text;
        if (lone)
            out[i] = QChar::ReplacementCharacter;
    }
    return out.isNull() ? text : out;
}
