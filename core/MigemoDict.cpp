#include "core/MigemoDict.h"

#include "platform/AnsiCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <migemo.h>

const QString MigemoDict::SystemDictionary = QStringLiteral("/usr/share/cmigemo/utf-8/migemo-dict");

namespace {

// A dictionary is UTF-8 when its first part decodes as such; a Windows one is in the system code page.
bool looksUtf8(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    QByteArray head = file.read(64 * 1024);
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

} // namespace

QString MigemoDict::dictionaryPath()
{
    const QFileInfo local(QStringLiteral("migemo-dict"));
    return local.isFile() ? local.absoluteFilePath() : SystemDictionary;
}

MigemoDict::MigemoDict(const QString &path)
{
    m_utf8 = looksUtf8(path);
    m_handle = migemo_open(QFile::encodeName(path).constData());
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
