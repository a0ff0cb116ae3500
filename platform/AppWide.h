#pragma once

#include <QString>

// Numbers and texts that every copy of the platform library in the process sees alike: the program
// and each plug-in link their own copy, so each is kept as a property of the application object, or
// in this copy alone while there is none.
namespace AppWide {

quint64 number(const char *name);
void setNumber(const char *name, quint64 value);
QString text(const char *name);
void setText(const char *name, const QString &value);

} // namespace AppWide
