#include "platform/TextFile.h"

#include "platform/AnsiCodec.h"

#include <QFile>
#include <QSaveFile>

#include <unicode/utf8.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

std::optional<QString> TextFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return decode(bytes);
}

std::optional<QStringList> TextFile::readLines(const QString &path)
{
    const auto text = read(path);
    if (!text)
        return std::nullopt;
    return splitLines(*text);
}

QString TextFile::decode(const QByteArray &bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.constData() + bom.size(), bytes.size() - bom.size());
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return AnsiCodec::fromAnsi(bytes);
}

bool TextFile::write(const QString &path, const QString &text)
{
    return writeBytes(path, text.toUtf8());
}

bool TextFile::writeLines(const QString &path, const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return write(path, text);
}

namespace {

bool g_failWrites = false;

// While tests ask for failing writes, the system itself refuses every byte of a file past half of
// what is written, as a disk that fills up part-way through a file does: the first write is taken
// in part and the next one fails. The signal a refused byte raises would end the process.
class FileSizeCap
{
public:
    explicit FileSizeCap(qint64 bytes) : m_active(g_failWrites)
    {
        if (!m_active)
            return;
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit capped = m_old;
        capped.rlim_cur = rlim_t(bytes / 2);
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap()
    {
        if (!m_active)
            return;
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }
    FileSizeCap(const FileSizeCap &) = delete;
    FileSizeCap &operator=(const FileSizeCap &) = delete;

private:
    bool m_active;
    rlimit m_old{};
    void (*m_oldSignal)(int) = SIG_DFL;
};

} // namespace

void TextFile::failWritesForTesting(bool fail)
{
    g_failWrites = fail;
}

bool TextFile::writeBytes(const QString &path, const QByteArray &bytes)
{
    const FileSizeCap cap(bytes.size());
    // Unbuffered: a buffered write is taken by the buffer, and a full disk only shows in the flush
    // inside commit(), which QSaveFile does not heed before it puts the short file in place. So
    // each byte must be taken now, and reach the disk, before the old file is replaced.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size() || ::fdatasync(file.handle()) != 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool TextFile::isValidUtf8(const QByteArray &bytes)
{
    const auto *s = reinterpret_cast<const uint8_t *>(bytes.constData());
    const int32_t length = int32_t(bytes.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

QStringList TextFile::splitLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}
