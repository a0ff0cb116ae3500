/*
 * Makes saves in a folder fail on demand, for DiskFull and ReadOnly by mounting a 4 MiB tmpfs over
 * the folder and for CutShort through TextFile's write seam. The constructor mounts and sets
 * skipReason when it cannot. fail() then sets the fault once and heal() undoes it, both keyed on
 * m_failing. The destructor heals first and only then detaches the mount, so the folder's original
 * files, never touched beneath the tmpfs, show again. A test checks skipReason before calling
 * fail, and files written during the test stay on the tmpfs and go with it.
 */
#include "support/FailingDisk.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Room for the files a test keeps, and small enough to fill at once.
constexpr const char *kOptions = "size=4m,mode=0755";
// The file fillUp writes and heal removes; its leading dot makes it hidden, so filesIn lists it,
// because that function includes hidden files.
const QString kFiller = QStringLiteral(".filler");
// Passed again on each remount, so nosuid and nodev stay in force when only the read-only flag
// changes.
constexpr unsigned long kFlags = MS_NOSUID | MS_NODEV;

// Recreates every entry below `from` at the same relative path below `to`: directories are made
// and files copied. It stops at the first failure, leaving a partial copy, and QFile::copy refuses
// a target that already exists.
bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(path, target))
            return false;
    }
    return true;
}

} // namespace

// CutShort needs no file system of its own, so m_mounted stays false and the destructor unmounts
// nothing.
FailingDisk::FailingDisk(Fault fault, const QString &folder) : m_fault(fault), m_folder(QDir::cleanPath(folder))
{
    if (m_fault != Fault::CutShort)
        m_mounted = mount();
}

FailingDisk::~FailingDisk()
{
    // Heals before unmounting so a filler or read-only state never outlives the object, and so a
    // CutShort seam is switched off even though nothing was mounted.
    heal();
    if (!m_mounted)
        return;
    // Read while the path still names the tmpfs; after the detach the same path is entered again
    // to leave the vanished mount.
    const bool inside = QDir::currentPath() == m_folder;
    ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    // The folder beneath, which its owner removes.
    if (inside)
        QDir::setCurrent(m_folder);
}

bool FailingDisk::mount()
{
    // The folder must exist as a mount point, and its files are set aside first because the mount
    // hides them; the temporary copy is removed when `keep` goes out of scope.
    QDir().mkpath(m_folder);
    QTemporaryDir keep;
    if (!keep.isValid() || !copyTree(m_folder, keep.path())) {
        m_skipReason = QStringLiteral("the folder's files could not be set aside");
        return false;
    }
    const QByteArray path = QFile::encodeName(m_folder);
    // Fails without the right to mount; the system's errno text goes into the skip reason.
    if (::mount("tmpfs", path.constData(), "tmpfs", kFlags, kOptions) != 0) {
        m_skipReason = QStringLiteral("a tmpfs cannot be mounted here (%1); the disk-full and read-only cases need "
                                      "the right to mount, as root has")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // On failure the mount is dropped again, so the folder shows its untouched original files.
    if (!copyTree(keep.path(), m_folder)) {
        ::umount2(path.constData(), MNT_DETACH);
        m_skipReason = QStringLiteral("the folder's files could not be put on the tmpfs");
        return false;
    }
    // A current directory inside still names the folder beneath the mount.
    if (QDir::currentPath() == m_folder)
        QDir::setCurrent(m_folder);
    return true;
}

// Repeated calls change nothing and return true while failing; after a skip reason m_failing never
// became true, so the result is false.
bool FailingDisk::fail()
{
    if (!m_skipReason.isEmpty() || m_failing)
        return m_failing;
    switch (m_fault) {
    case Fault::DiskFull:
        fillUp();
        break;
    case Fault::ReadOnly:
        // No options are given on the remount, so the size from kOptions stays. When it fails,
        // m_failing stays false and a later call tries again.
        if (::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", kFlags | MS_REMOUNT | MS_RDONLY,
                    nullptr) != 0)
            return false;
        break;
    case Fault::CutShort:
        TextFile::failWritesForTesting(true);
        break;
    }
    m_failing = true;
    return true;
}

void FailingDisk::fillUp()
{
    // Large pieces first, then single bytes: tmpfs counts whole pages, and the last one must go too.
    const int fd = ::open(QFile::encodeName(QDir(m_folder).filePath(kFiller)).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // 64 KiB of zeros, static so it is not on the stack and is zero-initialised once.
    static const char block[65536] = {};
    // Each size is written until write stops returning a positive count; the next smaller size
    // then uses up what the larger one could not fit.
    for (size_t piece : {sizeof block, size_t(4096), size_t(1)}) {
        while (::write(fd, block, piece) > 0) {
        }
    }
    ::close(fd);
}

// Clears m_failing first, so a second call or the destructor's call does nothing more; the
// remount's result is not checked.
void FailingDisk::heal()
{
    if (!m_failing)
        return;
    m_failing = false;
    switch (m_fault) {
    case Fault::DiskFull:
        QFile::remove(QDir(m_folder).filePath(kFiller));
        break;
    case Fault::ReadOnly:
        ::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", kFlags | MS_REMOUNT, nullptr);
        break;
    case Fault::CutShort:
        TextFile::failWritesForTesting(false);
        break;
    }
}

// Name generator for INSTANTIATE_TEST_SUITE_P; each name is a plain identifier, as gtest requires
// of parameter names.
std::string FailingDisk::name(const ::testing::TestParamInfo<Fault> &info)
{
    switch (info.param) {
    case Fault::DiskFull:
        return "DiskFull";
    case Fault::ReadOnly:
        return "ReadOnly";
    case Fault::CutShort:
        return "CutShort";
    }
    return "Unknown";
}

// Only files are listed, hidden ones included, keyed by path relative to `folder` such as
// "sub/a.txt"; `skip` is matched against that relative path exactly. A file that cannot be opened
// is still listed, with the bytes "unreadable", so it shows up in a comparison.
QMap<QString, QByteArray> FailingDisk::filesIn(const QString &folder, const QStringList &skip)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (skip.contains(name))
            continue;
        QFile file(path);
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
    }
    return files;
}
