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
};
