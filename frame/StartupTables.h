#pragma once

#include <QString>

// The tables the program loads before anything else, in this order: the settings (option.ini), the
// menus (menu.txt) and the captions (caption.txt). Without its captions the program cannot go on.
class StartupTables
{
public:
    // False when caption.txt is missing or does not hold exactly its texts.
    static bool load();
    // What the user is told then, in Japanese and in English: the file is missing, cannot be read
    // (not a regular file, a link that leads nowhere, an I/O error), or does not hold its texts.
    static QString captionFailureMessage();
};
