#pragma once

#include "platform/KeptFile.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The user's 60 settings, numbered 1 to 60, kept as short texts in option.ini in the current
// directory. The file is one line: ";" before each value. Every change rewrites it at once, so
// nothing is left to do at exit.
class CSettings
{
public:
    static constexpr int Count = 60;
    static const QString FileName;

    // The program-wide store.
    static CSettings &instance();

    // Loads option.ini, creating or completing it from the defaults where needed.
    void InitInstance();
    // "" outside 1..60 and before InitInstance.
    QString Get_(int index) const;
    // Sets a value and, unless no_save, rewrites option.ini. Refused (false, old value kept) outside
    // 1..60, before InitInstance, and for a value the one-line file could not hold (";", CR, LF, a
    // NUL) or that is longer than any setting is (MaxValueLength). Also false when option.ini could not be written: the
    // new value is then kept in memory for this run only, and the caller says so (`NotSavedWarning`).
    bool Set_(int index, const QString &Value, bool no_save = false);
    // Keeps setting `index` out of option.ini until storeHeld(): it is set and read as any other, but
    // every save writes it as the file held it. A first run's choice of speech engine waits so until
    // the first-run wizard is done, so a run ended inside the wizard leaves the next start a first run.
    void holdBack(int index);
    // Writes what was held back, as Set_ writes (false when option.ini could not be written).
    bool storeHeld();

    // Spoken after a confirmation whose store answered false.
    static const QString NotSavedWarning;
    // option.ini was there but could not be read: the program runs on the defaults and never writes
    // the file in this run, so the values it holds are not lost. Said at start (`UnreadableNotice`).
    bool isUnreadable() const { return m_file.isUnreadable(); }
    static const QString UnreadableNotice;
    // No setting holds more characters than this (a font's name, a proxy's address): a longer value
    // in the file is said (`OverlongNotice`) and the setting's built-in value used, before anything
    // (the fonts, the proxy) is handed it.
    static constexpr qsizetype MaxValueLength = 1024;
    static const QString OverlongNotice;
    // The settings by the name the user knows them by. A file whose load dropped anything (bytes it
    // could not decode, lines after the first, values past Count or too long), or that another
    // program wrote since it was read or written, is kept as it was before the next save over it
    // (KeptFile), and that is said.
    static const QString SpokenName;

    // The built-in value of setting `index`; "" outside 1..60.
    static QString defaultValue(int index);
    // The whole built-in line, as option.ini holds it.
    static QString defaultLine();
    static bool isStorable(const QString &value);

private:
    bool Save_Settings();
    void fillFromDefaults(int firstIndex);
    // Puts the built-in value in place of each value longer than MaxValueLength; true when any was.
    bool dropOverlongValues();

    // Index 0 holds whatever stood before the first ";"; it is never handed out.
    QStringList m_values;
    // Settings held back, with the values option.ini holds for them.
    QMap<int, QString> m_held;
    KeptFile m_file;
};
