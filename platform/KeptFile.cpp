#include "platform/KeptFile.h"

#include "platform/FileNotices.h"
#include "platform/KeptCopy.h"
#include "platform/TextFile.h"

#include <ctime>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
constexpr qint64 kNsPerSecond = 1000000000;
// The coarsest time stamps a file system keeps: FAT's two seconds.
constexpr qint64 kCoarsestStampNs = 2 * kNsPerSecond;

} // namespace

void KeptFile::setFile(const QString &path, const QString &name, qint64 maxBytes)
{
    *this = KeptFile();
    m_path = path;
    m_name = name;
    m_maxBytes = maxBytes;
}

std::optional<QByteArray> KeptFile::read(FileDoor::Refusal *why)
{
    m_unreadable = false;
    m_lossy = false;
    // Taken before the read: a file changed while it is read is another version, kept at the first save.
    know(FileStamps::versionOf(m_path));
    FileDoor::Refusal refusal = FileDoor::Refusal::None;
    std::optional<QByteArray> bytes = FileDoor::read(m_path, m_maxBytes, &refusal);
    if (why)
        *why = refusal;
    m_known = true;
    if (bytes) {
        knowRead(*bytes);
    } else {
        // A link that leads nowhere is there: a file that cannot be read, not one to make.
        m_unreadable = refusal != FileDoor::Refusal::Missing;
        knowRead(QByteArray());
    }
    return bytes;
}

void KeptFile::knowRead(const QByteArray &bytes)
{
    m_readSize = bytes.size();
    m_readHash = qHash(QByteArrayView(bytes));
    m_written.clear();
    m_wasWritten = false;
}

bool KeptFile::save(const QList<QByteArray> &pieces)
{
    m_refusal = Refusal::None;
    if (m_unreadable) {
        m_refusal = Refusal::Unreadable;
        return false;
    }
    // TextFile writes a BOM before a text that begins with one: the file must still be read back whole.
    qint64 size = !pieces.isEmpty() && pieces.first().startsWith(kUtf8Bom) ? kUtf8Bom.size() : 0;
    for (const QByteArray &piece : pieces)
        size += piece.size();
    if (size > m_maxBytes) {
        m_refusal = Refusal::TooLarge;
        return false;
    }
    if (!m_known) {
        m_known = true;
        know(FileStamps::versionOf(m_path));
        if (m_onDisk.exists) {
            const std::optional<QByteArray> disk = FileDoor::read(m_path, m_maxBytes);
            // What cannot be read now is no file of a load: it is kept before it is written over.
            if (disk)
                knowRead(*disk);
            else
                m_lossy = true;
        }
    }
    std::optional<QByteArray> disk;
    const bool changed = changedOnDisk(disk);
    if ((changed && !keepBeside(KeptCopy::saidChanged, disk)) || (!changed && m_lossy && !keepBeside(KeptCopy::said))) {
        m_refusal = Refusal::NotKept;
        return false;
    }
    FileStamps::Version written;
    const bool saved =
        TextFile::writePieces(m_path, pieces, &written, [this](const QString &oldPath) { keepDisplaced(oldPath); });
    if (written.exists) {
        know(written);
        m_written = pieces;
        m_wasWritten = true;
    }
    if (!saved)
        m_refusal = Refusal::NotWritten;
    return saved;
}

bool KeptFile::changedOnDisk(std::optional<QByteArray> &disk)
{
    const FileStamps::Version now = FileStamps::versionOf(m_path);
    if (isKnown(now))
        return false;
    // The stamp tells only that something touched the file (a sync tool, `touch`, the same bytes
    // saved again): the bytes tell whether anything was written.
    if (!now.exists)
        return true;
    disk = FileDoor::read(m_path, m_maxBytes);
    if (!disk || !holdsWhatWasKnown(*disk))
        return true;
    know(now);
    return false;
}

void KeptFile::keepDisplaced(const QString &oldPath)
{
    // Another program may have written the file between the look before the save and the save.
    if (isKnown(FileStamps::versionOf(oldPath)))
        return;
    const std::optional<QByteArray> bytes = FileDoor::read(oldPath, m_maxBytes);
    if (bytes && holdsWhatWasKnown(*bytes))
        return;
    // A copy that cannot be written (a full disk) is the displaced file itself, moved beside.
    std::optional<QString> copy = bytes ? KeptCopy::make(m_path, *bytes) : std::nullopt;
    if (!copy)
        copy = KeptCopy::moveAside(m_path, oldPath);
    if (copy && !copy->isEmpty())
        FileNotices::note(KeptCopy::saidChanged(m_name, *copy));
}

void KeptFile::know(const FileStamps::Version &version)
{
    m_onDisk = version;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    m_seenNs = qint64(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

bool KeptFile::isKnown(const FileStamps::Version &version) const
{
    if (version != m_onDisk)
        return false;
    // A file system that keeps whole seconds (ext3, FAT's two, HFS+, many NFS servers) gives a file
    // written again in the second it was seen in the same stamp: only its bytes can tell.
    const bool wholeSeconds = version.modifiedNs % kNsPerSecond == 0;
    return !wholeSeconds || m_seenNs >= version.modifiedNs + kCoarsestStampNs;
}

bool KeptFile::holdsWhatWasKnown(const QByteArray &disk) const
{
    if (!m_wasWritten)
        return disk.size() == m_readSize && qHash(QByteArrayView(disk)) == m_readHash;
    // TextFile writes a BOM before pieces whose text begins with one.
    qsizetype at = !m_written.isEmpty() && m_written.first().startsWith(kUtf8Bom) ? kUtf8Bom.size() : 0;
    for (const QByteArray &piece : m_written) {
        if (disk.size() - at < piece.size() || QByteArrayView(disk).sliced(at, piece.size()) != piece)
            return false;
        at += piece.size();
    }
    return at == disk.size();
}

bool KeptFile::keepBeside(QString (*said)(const QString &name, const QString &copy),
                          const std::optional<QByteArray> &bytes)
{
    // Whatever the copy holds is safe from now on: a write that fails next is not copied again.
    const FileStamps::Version version = FileStamps::versionOf(m_path);
    const std::optional<QString> copy = bytes ? KeptCopy::make(m_path, *bytes) : KeptCopy::make(m_path);
    if (!copy)
        return false;
    m_lossy = false;
    know(version);
    if (bytes)
        knowRead(*bytes);
    if (!copy->isEmpty())
        FileNotices::note(said(m_name, *copy));
    return true;
}
