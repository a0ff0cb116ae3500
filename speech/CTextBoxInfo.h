#pragma once

#include "speech/TextBoxView.h"

class QFont;

// Metrics of one text box: the height and average width of its font, and the line and byte column of
// its caret. The boxes do not wrap, so a line of the box is a line of its text.
class CTextBoxInfo
{
public:
    // Measures `font`; the caret queries read `view`, which must outlive the queries (none: no text).
    void Initialize(const QFont &font, const TextBoxView *view = nullptr);
    void setView(const TextBoxView *view) { m_view = view; }

    // Number of lines of the text (1 for an empty text).
    qint32 Get_LineNum() const;
    qint32 get_size() const { return 0; }
    // The line of the caret (the selection's end), counted from 1.
    qint32 Get_CurrentRow() const;
    // The byte column (CP932) of the caret, counted from 1. A Qt box reports its caret whatever the
    // size of its text, so the column is always known (never negative).
    qint32 Get_CurrentCol() const;
    qint32 Get_TextHeight() const { return m_height; }
    qint32 Get_TextWidth() const { return m_avgWidth; }
    // The space the font leaves between lines beyond its height.
    qint32 Get_ExternalLeading() const { return m_leading; }
    qint32 Get_LimitText() const { return m_limit; }
    void setLimitText(qint32 limit) { m_limit = limit; }

private:
    const TextBoxView *m_view = nullptr;
    qint32 m_height = 0;
    qint32 m_avgWidth = 0;
    qint32 m_leading = 0;
    qint32 m_limit = 0;
};
