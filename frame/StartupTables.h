#pragma once

#include <QString>

class QWidget;

// The tables the program loads before anything else, in this order: the settings (option.ini), the
// menus (menu.txt) and the captions (caption.txt). Without its captions the program cannot go on.
class StartupTables
{
public:
    // False when caption.txt is missing or does not hold exactly its texts.
    static bool load();
    // What the user is told then, in Japanese and in English.
    static QString captionFailureMessage();
    // Tells it on standard error and in a message box.
    static void reportCaptionFailure(QWidget *parent = nullptr);
};
