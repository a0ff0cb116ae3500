#pragma once

#include "core/CMenuData.h"
#include "core/CSettings.h"
#include "core/CStringTable.h"
#include "sources/HostHooks.h"
#include "webtext/WebTextHooks.h"

#include <QDir>
#include <QFile>

#include <cstdio>

// The shipped menu, caption and help files copied into the benchmark's data folder and loaded, the
// settings read from there, and a fatal message printed instead of ending the run.
inline void loadMenuTables(const QString &folder)
{
    for (const char *file : {"menu.txt", "caption.txt", "help.txt"})
        QFile::copy(QDir(QStringLiteral(TOLVANE_DATA)).filePath(QLatin1String(file)),
                    QDir(folder).filePath(QLatin1String(file)));
    CSettings::instance().InitInstance();
    CMenuData::instance().InitInstance();
    CStringTable::instance().InitInstance();
    HostHooks::setFatalMessage([](const QString &text) { std::fprintf(stderr, "fatal: %s\n", qPrintable(text)); });
    WebTextHooks::setSettingReader([](int index) { return CSettings::instance().Get_(index); });
}
