#pragma once

#include <QString>

struct _migemo;

// A Migemo dictionary: turns a romaji search text into a regular expression that also finds the
// Japanese words it may stand for. The dictionary may be in UTF-8 or in the system code page; texts
// go in and come out as Unicode either way.
class MigemoDict
{
public:
    // The installed dictionary of the system, used when the data folder holds none.
    static const QString SystemDictionary;
    // "migemo-dict" in the current directory when it exists, else the system's.
    static QString dictionaryPath();

    // Opens `path`. A file that cannot be read still gives an object, which answers nothing.
    explicit MigemoDict(const QString &path);
    ~MigemoDict();
    MigemoDict(const MigemoDict &) = delete;
    MigemoDict &operator=(const MigemoDict &) = delete;

    // The dictionary was read.
    bool isEnabled() const;
    // The expression for `text`; "" when the dictionary was not read.
    QString query(const QString &text) const;

private:
    _migemo *m_handle = nullptr;
    bool m_utf8 = true;
};
