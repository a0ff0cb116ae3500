#pragma once

#include <QString>

// A data file the project makes with a script from a Debian package, held against what the script
// makes now.
struct ShippedTable {
    const char *script; // in scripts/, run with python3
    const char *source; // a file of the package the script reads
    const char *file;   // in data/

    // Empty when the shipped file is what the script makes; else what went wrong. `missing` gets the
    // source, or python3, when the script cannot run here (and the answer is empty).
    QString differs(QString *missing) const;
};
