#pragma once

#include <QByteArray>
#include <QString>

// The copy of every downloaded page's text, html.txt in the current folder, for the user who wants
// to see what a page held. It is written on a thread of its own beside the work on the page, so no
// key waits for the disk. Copies are written in the order they were asked for by every client in
// the process (the plug-ins carry their own copies of this code): one overtaken by a newer copy
// before its turn is dropped, so html.txt always ends up as the last download's.
namespace HtmlTextCopy {

// Asks for `text` (in UTF-8) and a line end to be written as html.txt in the current folder (the
// folder as it is now, whatever the current folder is when the copy is written). A copy that cannot
// be written is only missing: the old one is removed all the same. `downloaded` is the page as it
// came, written as it is when it holds the same bytes. Returns once the bytes to write are made,
// letting events run meanwhile, or at once when the download begun at `generation` is stopped.
void write(const QString &text, const QByteArray &downloaded, quint64 generation);
// Whether every copy asked for so far is written, given up or dropped.
bool settled();

} // namespace HtmlTextCopy
