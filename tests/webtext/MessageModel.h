#pragma once

// Loads hand-made lines into a CMessageData through its snapshot interface, the way the browser
// restores a page, so navigation can be checked without building from text.

#include "webtext/CMessageData.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ModelLine {
    QString display;
    QString read;
    qint16 type = 0;
    bool para = false;
};

inline void loadLines(CMessageData &model, const QList<ModelLine> &lines, qint32 idx = 0, qint32 lnum = 0)
{
    QStringList dtext{QString()};
    QStringList rtext{QString()};
    QStringList latr{QString()};
    qint32 pos = 0;
    for (const ModelLine &line : lines) {
        dtext.append(line.display);
        rtext.append(line.read);
        latr.append(QStringLiteral("%1,%2,%3,%4")
                        .arg(line.display.size())
                        .arg(line.type)
                        .arg(line.para ? QStringLiteral("True") : QStringLiteral("False"))
                        .arg(pos));
        pos += qint32(line.display.size());
    }
    model.Set_(dtext, rtext, latr, qint32(lines.size()), idx, lnum);
}

// A text line whose display and read texts are equal.
inline ModelLine textLine(const QString &text, qint16 type = 0, bool para = false)
{
    return ModelLine{text, text, type, para};
}
