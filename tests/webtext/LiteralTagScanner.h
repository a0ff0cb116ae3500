#pragma once

// A deliberately plain tag scanner: every step searches the rest of the text again and every start
// tag is walked character by character. Quadratic, but easy to check by eye; the tests and the fuzz
// target compare CHtmlTag2 against it on small texts.

#include "platform/RegExp.h"
#include "webtext/TagArgParser.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>

namespace literal
{

using NameValue = QPair<QString, QString>;

struct Element {
    QList<NameValue> args;
    QString text;
    bool is_inline = false;
    QList<NameValue> inline_tags; // name, whole tag
    std::array<int, 5> pos{};
    bool no_close = false;
};

// The value a tag gives a name: the first attribute of that name wins.
inline QString firstArg(const Element &el, const QString &name)
{
    for (const NameValue &a : el.args) {
        if (a.first == name)
            return a.second;
    }
    return QString();
}

inline bool isBlank(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t';
}

// Returns the 1-based position of the ">" that ends the tag, or the text's length.
inline int parseTagArgs(const QString &text, int start, QList<NameValue> &args)
{
    int state = 0;
    QString name;
    QString value;
    bool eq = false;
    bool dq = false;
    bool sq = false;
    for (int p = start; p <= text.size(); ++p) {
        const QChar c = text.at(p - 1);
        switch (state) {
        case 0:
            if (c == u'=' || c == u'>' || isBlank(c)) {
                args.append({TagArgParser::lowerCase(name), QString()});
                name.clear();
                if (c == u'>')
                    return p;
                if (c == u'=')
                    eq = true;
                state = 1;
            } else {
                name += c;
            }
            break;
        case 1:
            if (c == u'>')
                return p;
            if (c == u'=') {
                eq = true;
            } else if (c == u'"' || c == u'\'') {
                value.clear();
                dq = c == u'"';
                sq = c == u'\'';
                eq = false;
                state = 2;
            } else if (isBlank(c)) {
            } else if (eq) {
                value = c;
                eq = false;
                state = 2;
            } else {
                name = c;
                state = 0;
            }
            break;
        case 2:
            if (c == u'>') {
                if (dq || sq) {
                    value += c;
                } else {
                    args.last().second = value;
                    return p;
                }
            } else if (c == u'"' && dq) {
                args.last().second = value;
                dq = false;
                state = 3;
            } else if (c == u'\'' && sq) {
                args.last().second = value;
                sq = false;
                state = 3;
            } else if (isBlank(c) && !dq && !sq) {
                args.last().second = value;
                state = 3;
            } else {
                value += c;
            }
            break;
        default:
            if (c == u'>')
                return p;
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
                name = c;
                state = 0;
            }
            break;
        }
    }
    return int(text.size());
}

inline QList<RegExpMatch> find(const QString &pattern, const QString &text, bool global)
{
    RegExp re;
    re.Pattern = pattern;
    re.IgnoreCase = true;
    re.Global = global;
    return re.Execute(text);
}

struct Scan {
    QString text;
    QList<Element> elements;

    int initialize(const QString &name, const QString &source)
    {
        text = source;
        elements.clear();
        const QString ws = QStringLiteral("[ \\r\\n\\t]");
        const QList<RegExpMatch> starts = find("<" + ws + "*" + name + "[ \\r\\n\\t/>]+", text, true);
        for (const RegExpMatch &m : starts) {
            Element el;
            el.pos[1] = m.FirstIndex + 1;
            // The text begins right after the ">" that ends the start tag.
            if (m.Value.contains(u'>'))
                el.pos[2] = el.pos[1] + m.Value.indexOf(u'>') + 1;
            else
                el.pos[2] = parseTagArgs(text, el.pos[1] + m.Length, el.args) + 1;
            const QString rest = text.mid(el.pos[2] - 1);
            const QList<RegExpMatch> end =
                find("<" + ws + "*/" + ws + "*" + name + "(" + ws + "+[^>]*){0,1}>", rest, false);
            bool closed = false;
            if (!end.isEmpty()) {
                el.pos[3] = el.pos[2] + end.first().FirstIndex;
                el.pos[4] = el.pos[3] + end.first().Length;
                el.text = el.pos[2] < el.pos[3] ? text.mid(el.pos[2] - 1, el.pos[3] - el.pos[2]) : QString();
                closed = find("<" + ws + "*" + name + "(>|[ \\r\\n\\t/][^>]*>)", el.text, false).isEmpty();
            }
            if (closed) {
                for (const RegExpMatch &t : find("<" + ws + "*([a-z-]+)[^>]*>", el.text, true))
                    el.inline_tags.append({t.SubMatches.value(0).toLower(), t.Value});
                el.is_inline = !el.inline_tags.isEmpty();
            } else {
                el.pos[3] = el.pos[4] = el.pos[2];
                el.text.clear();
                el.no_close = true;
                const QList<RegExpMatch> next = find("<[^>]+>", rest, false);
                if (!next.isEmpty()) {
                    el.pos[4] = el.pos[2] + next.first().FirstIndex;
                    el.text = rest.left(next.first().FirstIndex);
                }
            }
            elements.append(el);
        }
        return int(elements.size());
    }

    int nextStart(int i) const { return i + 1 < elements.size() ? elements.at(i + 1).pos[1] : int(text.size()) + 1; }

    QString replaceTags(const QStringList &replacements) const
    {
        if (elements.isEmpty() || replacements.size() != elements.size())
            return text;
        QString out = text.left(elements.first().pos[1] - 1);
        for (int i = 0; i < elements.size(); ++i) {
            out += replacements.at(i);
            const int from = elements.at(i).pos[4];
            if (nextStart(i) >= from)
                out += text.mid(from - 1, nextStart(i) - from);
        }
        return out;
    }

    QStringList noTagArea() const
    {
        QStringList area{text.left(elements.first().pos[1] - 1)};
        for (int i = 0; i < elements.size(); ++i) {
            const int from = elements.at(i).pos[4];
            area.append(nextStart(i) > from ? text.mid(from - 1, nextStart(i) - from) : QString());
        }
        return area;
    }
};

} // namespace literal
