#pragma once

#include <QString>

class CModuleParam4;

// Cuts the article body out of a page or feed text by the feed file's start and end markers.
// Every search is case-sensitive and finds the first occurrence at or after its position.
class BodyCut
{
public:
    // With no pair: CR LF and the whole text. With one pair: CR LF and the text between the start
    // marker (or the top, when it is missing) and the end marker (or the end). With several: CR LF
    // and the cut of each pair found, each pair searched from where the one before it ended. ""
    // when nothing was cut.
    static QString cut(const QString &text, const CModuleParam4 &param);

private:
    static QString cutOnePair(const QString &text, const QString &start, const QString &end);
    static QString cutPairs(const QString &text, const CModuleParam4 &param);
};
