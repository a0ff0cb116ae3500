#pragma once

#include <QString>
#include <QStringList>

// A native shared library loaded by absolute path for a test, and what its file exports.
class NativeLibrary
{
public:
    explicit NativeLibrary(const QString &path) : m_path(path) {}
    ~NativeLibrary();
    NativeLibrary(const NativeLibrary &) = delete;
    NativeLibrary &operator=(const NativeLibrary &) = delete;

    bool load();
    bool isLoaded() const { return m_handle != nullptr; }
    template <typename F> F resolve(const char *name) const { return reinterpret_cast<F>(address(name)); }

    struct Symbols {
        bool read = false;
        QString error;
        QStringList defined; // the functions and objects the library exports, sorted
        QString runPath;     // RUNPATH or RPATH, "" without one
    };
    // Read from the file with binutils' nm and readelf.
    static Symbols dynamicSymbols(const QString &path);

private:
    void *address(const char *name) const;

    QString m_path;
    void *m_handle = nullptr;
};
