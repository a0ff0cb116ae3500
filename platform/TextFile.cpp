#include "platform/TextFile.h"

#include "platform/LineEncoding.h"
#include "platform/SafeSave.h"

#include <QFile>
#include <QStringDecoder>

#include <atomic>
#include <mutex>

#include <unicode/utf8.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

std::optional<QString> TextFile::read(const QString &path, bool *lossy)
{
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes, lossy);
}

std::optional<QByteArray> TextFile::readBytes(const QString &path, qint64 maxBytes)
{
    return FileDoor::read(path, maxBytes);
}

bool TextFile::isMissing(const QString &path)
{
    struct stat info {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) != 0 && errno == ENOENT;
}

std::optional<QStringList> TextFile::readLines(const QString &path, qint64 maxBytes)
{
    const std::optional<QByteArray> bytes = readBytes(path, maxBytes);
    if (!bytes)
        return std::nullopt;
    const std::optional<QString> text = decode(*bytes);
    if (!text)
        return std::nullopt;
    return splitLines(*text);
}

namespace {

const QByteArray kBom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");
const QByteArray kUtf16BeBom("\xFE\xFF");
const QByteArray kUtf32LeBom("\xFF\xFE\0\0", 4);

// UTF-16 after its BOM (a Windows editor's "Unicode"): an odd byte at the end, or a surrogate without
// its other half, is read as U+FFFD and the file counts as not read whole.
QString fromUtf16(QByteArrayView bytes, QStringConverter::Encoding encoding, bool &lossy)
{
    // Only the file's own BOM goes: a U+FEFF after it is text.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    lossy = decoder.hasError() || bytes.size() % 2 != 0;
    // The decoder lets a surrogate without its other half through, which no save could write back.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            text[i] = QChar::ReplacementCharacter;
            lossy = true;
        }
    }
    return text;
}

} // namespace

std::optional<QString> TextFile::decode(const QByteArray &bytes, bool *lossy)
{
    QByteArrayView rest(bytes);
    bool lost = false;
    const auto answer = [&](QString text) {
        if (lossy)
            *lossy = lost;
        return std::optional<QString>(std::move(text));
    };
    // UTF-32 begins as UTF-16 LE does: it is told first, and not read.
    if (rest.startsWith(kUtf16LeBom) && !rest.startsWith(kUtf32LeBom))
        return answer(fromUtf16(rest.sliced(2), QStringConverter::Utf16LE, lost));
    if (rest.startsWith(kUtf16BeBom))
        return answer(fromUtf16(rest.sliced(2), QStringConverter::Utf16BE, lost));
    // A BOM says the file is UTF-8: only a damaged line is read otherwise.
    if (rest.startsWith(kBom)) {
        rest = rest.sliced(kBom.size());
        if (isValidUtf8(rest))
            return answer(LineEncoding::fromUtf8(rest));
    }
    // Neither UTF-8 nor CP932 text holds a NUL: a file with one is in another encoding (UTF-16 or
    // UTF-32 without a BOM), which read byte by byte would be garbage.
    if (rest.contains('\0'))
        return std::nullopt;
    QString text = LineEncoding::decodeLines(rest, lost);
    return answer(std::move(text));
}

bool TextFile::write(const QString &path, const QString &text)
{
    return writePieces(path, {text.toUtf8()});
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

std::atomic<bool> g_failWrites = false;
// The size limit is the process's: two writes capping it at once (a save and a page's copy written
// beside it) would each restore what the other set, so capped writes take turns.
std::mutex g_capTurn;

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
        m_turn = std::unique_lock(g_capTurn);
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
    std::unique_lock<std::mutex> m_turn;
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
    return SafeSave::replace(path, bytes);
}

bool TextFile::writePieces(const QString &path, const QList<QByteArray> &pieces, FileStamps::Version *written,
                           const SafeSave::Replaced &replaced)
{
    qint64 size = 0;
    for (const QByteArray &piece : pieces)
        size += piece.size();
    const FileSizeCap cap(size);
    if (!pieces.isEmpty() && pieces.first().startsWith(kBom))
        return SafeSave::replace(path, QList<QByteArray>{kBom} + pieces, written, replaced);
    return SafeSave::replace(path, pieces, written, replaced);
}

bool TextFile::isValidUtf8(QByteArrayView bytes)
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
