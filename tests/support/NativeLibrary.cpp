/*
 * Loads a shared library once with dlopen and looks up symbols in it, closing it with the object.
 * dynamicSymbols() works on the file instead: it runs nm for the exported symbols and readelf for
 * the run path, then parses their output.
 */
#include "support/NativeLibrary.h"

#include <QProcess>
#include <QRegularExpression>

#include <dlfcn.h>

namespace {

bool runTool(const QString &program, const QStringList &arguments, QString &output, QString &error)
{
    QProcess process;
    process.start(program, arguments);
    // A tool counts as failed when it runs longer than 60 s, crashes or exits non-zero; the error
    // then holds its name, Qt's error string and its stderr.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = program + QStringLiteral(": ") + process.errorString() +
                QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return true;
}

} // namespace

NativeLibrary::~NativeLibrary()
{
    if (m_handle)
        dlclose(m_handle);
}

bool NativeLibrary::load()
{
    // Loading is done at most once; RTLD_NOW makes a library with unresolved symbols fail here,
    // and RTLD_LOCAL keeps its symbols out of the global namespace.
    if (!m_handle)
        m_handle = dlopen(m_path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    return m_handle != nullptr;
}

void *NativeLibrary::address(const char *name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

NativeLibrary::Symbols NativeLibrary::dynamicSymbols(const QString &path)
{
    Symbols symbols;
    QString nm;
    QString readelf;
    // When either tool fails, `read` stays false and `error` says which tool failed and why.
    if (!runTool(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), path}, nm,
                 symbols.error) ||
        !runTool(QStringLiteral("readelf"), {QStringLiteral("-d"), path}, readelf, symbols.error))
        return symbols;
    // "0000000000001139 T wsPoweroff": code and data the library gives out.
    static const QRegularExpression exported(QStringLiteral("^[0-9a-fA-F]+ [TDBRVWiu] (\\S+)$"),
                                             QRegularExpression::MultilineOption);
    for (auto it = exported.globalMatch(nm); it.hasNext();)
        symbols.defined << it.next().captured(1);
    symbols.defined.sort();
    // Takes the bracketed value from readelf's first RUNPATH or RPATH line, for example
    // "[$ORIGIN]" gives "$ORIGIN"; with neither line, the capture and so runPath are empty.
    static const QRegularExpression runPath(QStringLiteral("\\((?:RUNPATH|RPATH)\\)[^\\[]*\\[([^\\]]*)\\]"));
    symbols.runPath = runPath.match(readelf).captured(1);
    symbols.read = true;
    return symbols;
}
