#pragma once

#include <QString>
#include <QtGlobal>

// What the talking edit box knows of the box that has the focus at one moment. The text shows its
// line breaks as CR LF, as the readings and positions are worked out on that form; positions count
// UTF-16 units of this text, the selection start from 0.
struct TextBoxView {
    QString text;
    qint32 selStart = 0;
    qint32 selLength = 0;
    bool locked = false; // read-only
    bool multiLine = false;

    static inline const QString LineBreak = QStringLiteral("\r\n");

    // The character at `i` of `text`, a surrogate pair whole; "" outside the text.
    static QString charAt(const QString &text, qint32 i)
    {
        if (i < 0 || i >= text.size())
            return {};
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        return text.mid(i, pair ? 2 : 1);
    }
};
