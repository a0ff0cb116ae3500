#pragma once

#include <QtGlobal>

class CNewsSource;

// The searches for the next unread item and the next category holding one, made of the host's own
// questions (item counts, read marks, list building), so they see exactly what the user hears.
class UnreadSearch
{
public:
    // The first unread item after idx (or before it, searching backward), without wrapping around;
    // 0 when there is none or idx lies outside 0 to the item count + 1. Stops the speech first.
    static qint32 nextItem(CNewsSource &host, qint16 source, qint16 category, qint32 idx, bool back_search);
    // The nearest category after (or before) idx with an unread item. A category without a list
    // gets one built, which may download it. 0 when there is none or idx is out of range.
    static qint16 nextCategory(CNewsSource &host, qint16 source, qint16 idx, bool back_search);
};
