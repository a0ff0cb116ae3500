#pragma once

#include <QString>
#include <QtGlobal>

// What the main window reads of the article or page being read: the current line and the line count
// for its counters, the current line again when Enter is pressed on it, and where a line lies in the
// whole text so the spoken line can be selected in the text box. Line numbers are 1-based.
class IMessageLines
{
public:
    virtual ~IMessageLines();

    virtual qint32 Get_MessageCurrentNum() const = 0;
    virtual qint32 Get_MessageMaxNum() const = 0;
    // Moves the current line by `Move` (0 stays) and returns its text to speak; `line_type` gets its kind.
    virtual QString Get_Message(qint32 Move, qint16 &line_type, bool absolute, bool linktext, bool hl_jump) = 0;
    // Start (from 0) and length of line `idx` in the whole text, -1 for the current line; both stay
    // as they were for a number without a line.
    virtual void Get_OrgMessagePos(qint32 &start, qint32 &Length, qint32 &idx) const = 0;
};

// The interface over any line model that has these members under these names.
template <typename Model> class MessageLinesOf : public IMessageLines
{
public:
    explicit MessageLinesOf(Model &model) : m_model(model) {}

    qint32 Get_MessageCurrentNum() const override { return m_model.Get_MessageCurrentNum(); }
    qint32 Get_MessageMaxNum() const override { return m_model.Get_MessageMaxNum(); }
    QString Get_Message(qint32 Move, qint16 &line_type, bool absolute, bool linktext, bool hl_jump) override
    {
        return m_model.Get_Message(Move, line_type, absolute, linktext, hl_jump);
    }
    void Get_OrgMessagePos(qint32 &start, qint32 &Length, qint32 &idx) const override
    {
        m_model.Get_OrgMessagePos(start, Length, idx);
    }

private:
    Model &m_model;
};
