#pragma once

// The mail step of the link finder done the plain way: whether an address lies inside an open link
// mark is a pattern test over all the text built so far. Quadratic; for checking on small texts.

#include "platform/RegExp.h"

#include <QString>

namespace literal
{

inline QString markMail(const QString &text)
{
    RegExp mail;
    mail.Pattern = "([-_.!~*'a-zA-Z0-9?&=+$%#]+@[-_!~*'a-zA-Z0-9?&=+$%#]+\\.[-_.!~*'a-zA-Z0-9?&=+$%#]+)";
    mail.Global = true;
    mail.IgnoreCase = true;
    const QList<RegExpMatch> found = mail.Execute(text);
    if (found.isEmpty())
        return text;
    RegExp open;
    open.Pattern = QString::fromUtf16(u"\u3008[^\u3009]+$");
    QString out = text.left(found.first().FirstIndex);
    for (int i = 0; i < found.size(); ++i) {
        out += open.Test(out)
                   ? found.at(i).Value
                   : QString::fromUtf16(u"&_rr;\u300A") + found.at(i).Value + QString::fromUtf16(u"\u300B&_rr;");
        const int from = found.at(i).FirstIndex + found.at(i).Length;
        out += text.mid(from, (i + 1 < found.size() ? found.at(i + 1).FirstIndex : text.size()) - from);
    }
    return out;
}

} // namespace literal
