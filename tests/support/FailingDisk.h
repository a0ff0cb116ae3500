#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

#include <gtest/gtest.h>

// A folder whose saves fail as a real disk fails them, for the tests of what is kept and said then:
//   DiskFull  the folder is a small file system of its own (tmpfs), filled to its last byte;
//   ReadOnly  the same file system, remounted read-only;
//   CutShort  the system takes the first half of each file written and refuses the rest, as a disk
//             that fills up part-way through a file does (TextFile's failure seam).
// The first two need the right to mount (root, as in CI); where it is refused, skipReason() says so.
class FailingDisk
{
public:
    enum class Fault { DiskFull, ReadOnly, CutShort };

    // For DiskFull and ReadOnly, mounts the file system on `folder` (made if missing). What the
    // folder held is copied onto it, and a current directory there is entered again, so the test
    // goes on with the same files.
    FailingDisk(Fault fault, const QString &folder);
    ~FailingDisk();
    FailingDisk(const FailingDisk &) = delete;
    FailingDisk &operator=(const FailingDisk &) = delete;

    // Why the fault cannot be made here; "" when it can.
    QString skipReason() const { return m_skipReason; }
    // Saves fail from now on; false when the fault could not be set up.
    bool fail();
    // Saves work again (the filler removed, the file system writable, the seam off).
    void heal();

    // "DiskFull" and the rest, for the names of parameterised tests.
    static std::string name(const ::testing::TestParamInfo<Fault> &info);
    // Every file below `folder` with its bytes, by path relative to it, but for the names in `skip`:
    // what a test holds against the folder after a save that failed.
    static QMap<QString, QByteArray> filesIn(const QString &folder, const QStringList &skip);

private:
    bool mount();
    void fillUp();

    Fault m_fault;
    QString m_folder;
    bool m_mounted = false;
    bool m_failing = false;
    QString m_skipReason;
};
