#include "core/MigemoDict.h"

#include "platform/AnsiCodec.h"
#include "platform/FileDoor.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <migemo.h>

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

const QString MigemoDict::SystemDictionary = QStringLiteral("/usr/share/cmigemo/utf-8/migemo-dict");

namespace {

// The system's dictionary is 5 MB; one ten times as large is no dictionary.
constexpr qint64 kMaxDictionaryBytes = qint64(64) * 1024 * 1024;

// The tables the library reads from the dictionary's own folder.
const struct {
    int id;
    const char *name;
} kTables[] = {{MIGEMO_DICTID_ROMA2HIRA, "roma2hira.dat"},
               {MIGEMO_DICTID_HIRA2KATA, "hira2kata.dat"},
               {MIGEMO_DICTID_HAN2ZEN, "han2zen.dat"},
               {MIGEMO_DICTID_ZEN2HAN, "zen2han.dat"}};

// A dictionary is UTF-8 when its first part decodes as such; a Windows one is in the system code page.
bool looksUtf8(const QByteArray &bytes)
{
    QByteArray head = bytes.left(64 * 1024);
    // A cut in the middle of a character is not an error.
    while (!head.isEmpty() && (quint8(head.back()) & 0xC0) == 0x80)
        head.chop(1);
    if (!head.isEmpty() && quint8(head.back()) >= 0xC0)
        head.chop(1);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(head);
    Q_UNUSED(text)
    return !decoder.hasError();
}

// The library opens its files itself and would wait on a FIFO or read a device without end: it is
// only given what FileDoor let in, as a file in memory of its own.
bool load(migemo *handle, int id, const QString &path)
{
    const std::optional<QByteArray> bytes = FileDoor::read(path, kMaxDictionaryBytes);
    if (!bytes)
        return false;
    const int fd = ::memfd_create("migemo", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = true;
    for (qsizetype done = 0; written && done < bytes->size();) {
        const ssize_t n = ::write(fd, bytes->constData() + done, size_t(bytes->size() - done));
        written = n > 0 || (n < 0 && errno == EINTR);
        done += qMax<ssize_t>(n, 0);
    }
    const QByteArray name = "/proc/self/fd/" + QByteArray::number(fd);
    const bool loaded = written && migemo_load(handle, id, name.constData()) != MIGEMO_DICTID_INVALID;
    ::close(fd);
    return loaded;
}

} // namespace

QString MigemoDict::dictionaryPath()
{
    const QFileInfo local(QStringLiteral("migemo-dict"));
    return local.isFile() ? local.absoluteFilePath() : SystemDictionary;
}

MigemoDict::MigemoDict(const QString &path)
{
    const std::optional<QByteArray> head = FileDoor::readHead(path, 64 * 1024);
    if (!head)
        return;
    m_utf8 = looksUtf8(*head);
    m_handle = migemo_open(nullptr);
    if (!m_handle || !load(m_handle, MIGEMO_DICTID_MIGEMO, path))
        return;
    const QDir folder = QFileInfo(path).dir();
    for (const auto &table : kTables)
        load(m_handle, table.id, folder.filePath(QLatin1String(table.name)));
}

MigemoDict::~MigemoDict()
{
    if (m_handle)
        migemo_close(m_handle);
}

bool MigemoDict::isEnabled() const
{
    return m_handle && migemo_is_enable(m_handle);
}

QString MigemoDict::query(const QString &text) const
{
    if (!isEnabled())
        return {};
    const QByteArray bytes = m_utf8 ? text.toUtf8() : AnsiCodec::toAnsi(text);
    unsigned char *answer = migemo_query(m_handle, reinterpret_cast<const unsigned char *>(bytes.constData()));
    if (!answer)
        return {};
    const QByteArray out(reinterpret_cast<const char *>(answer));
    migemo_release(m_handle, answer);
    return m_utf8 ? QString::fromUtf8(out) : AnsiCodec::fromAnsi(out);
}
