#pragma once

#include <QString>

// The per-user folder that holds the program's working data (option.ini, the lists, read marks,
// html.txt and param/). The program works in it as its current directory.
class DataFolder
{
public:
    // $TOLVANE_HOME when set, else "tolvane" in the user's data folder ($XDG_DATA_HOME).
    static QString location();
    // The folder of shipped files inside the program folder that seeds a new data folder.
    static QString defaultsFolder(const QString &programFolder);

    // Creates the data folder, copies in every shipped file it does not have yet (a file the user
    // already has is never overwritten, nor is anything else that stands under its name: a link, a
    // folder), makes param/, param/trash/ and data/ and changes into it. Shipped files under param/
    // are copied only while the data folder has no param/ yet, all of them: a start stopped while it
    // copied them leaves the next one to copy the rest. False when the folder could not be made or
    // entered; shipped files that could not be copied are told by copyProblem().
    static bool setUp(const QString &programFolder);
    // What the user must hear of the shipped files the last setUp() could not copy in: why (a full
    // disk, a folder that cannot be written, a shipped file that cannot be read) and what to do, with
    // "Tolvane を終了します" between them when the program ends for it. "" when every copy was made.
    static QString copyProblem(bool ending);

    // What the user must hear at start when the data folder (the current directory) cannot keep
    // anything: its disk is full, or it cannot be written. "" when a small file can be written
    // there and there is room.
    static QString writeProblem();

    // Removes what saves stopped half-way left in the folders the program writes (the data folder,
    // param/, param/trash/, data/ and each module's folder in it), never through a link to a folder.
    static int removeLeftovers();
};
