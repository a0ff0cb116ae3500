#pragma once

#include "menu/IMessageLines.h"

// The article being read, as the test sets it: a current line with its text and kind, and where each
// line lies in the whole text.
class RecordingLines : public IMessageLines
{
public:
    qint32 current = 0;
    qint32 count = 0;
    QString message;
    qint16 lineType = 0;
    qint32 start = 0;
    qint32 length = 0;

    qint32 Get_MessageCurrentNum() const override { return current; }
    qint32 Get_MessageMaxNum() const override { return count; }
    QString Get_Message(qint32 Move, qint16 &line_type, bool, bool, bool) override
    {
        current += Move;
        line_type = lineType;
        return message;
    }
    void Get_OrgMessagePos(qint32 &s, qint32 &l, qint32 &idx) const override
    {
        if (idx == -1)
            idx = current;
        s = start;
        l = length;
    }
};
