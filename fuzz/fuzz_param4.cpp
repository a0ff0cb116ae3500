// Reads fuzzer bytes as a feed parameter file, writes it back with a name and an address taken from
// the input, and checks that the values cannot add lines and read back as written.

#include "FuzzCheck.h"
#include "platform/AnsiCodec.h"
#include "webtext/CModuleParam4.h"
#include "webtext/WebTextHooks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString oneLineTrimmed(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    while (text.startsWith(u' '))
        text.remove(0, 1);
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// A value reads back as written, or, where its UTF-8 bytes are clean CP932 as well and nothing else in
// the file tells which it is, as those same bytes read as CP932: the file keeps them either way.
bool readsBack(const QString &read, const QString &written)
{
    if (read == written)
        return true;
    bool substituted = false;
    return read == AnsiCodec::fromAnsi(QByteArrayView(written.toUtf8()), &substituted) && !substituted;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("ns_fuzz.param4"));
    static const bool quiet = [] {
        WebTextHooks::setMessageShower([](const QString &) {});
        return true;
    }();
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // An input the save cannot write back whole leaves a copy beside the file: one run makes many.
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        QFile::remove(dir.filePath(name));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    CModuleParam4 param;
    param.InitInstance(path);
    check(param.Get_BodyNum() >= 0 && param.Get_ReplaceNum() >= 0, "counts");
    for (qint32 i = 1; i <= param.Get_ReplaceNum(); ++i)
        check(!param.Get_ReplaceFrom(i).isEmpty(), "every rule has a pattern");
    check(param.Get_BodyStart(0).isEmpty() && param.Get_ReplaceTo(param.Get_ReplaceNum() + 1).isEmpty(), "range");

    // The name and address come from the input's first bytes, control characters and all.
    const QString raw = QString::fromLatin1(bytes.left(64));
    const QString name = QStringLiteral("n") + raw.left(32);
    const QString url = QStringLiteral("http://") + raw.mid(32);
    const qint16 pairs = param.Get_BodyNum();
    const qint32 rules = param.Get_ReplaceNum();
    if (!param.Set_Value(name, url, param.Get_BodyStart(1), param.Get_BodyEnd(1), param.Get_WebPageOption()))
        return 0;
    QFile written(path);
    check(written.open(QIODevice::ReadOnly), "written");
    const qsizetype lines = written.readAll().count("\r\n");
    const qsizetype expected = 6 + (param.Get_WebPageOption() == QLatin1String("1")) + !param.Get_SortType().isEmpty() +
                               (pairs > 0 ? 2 + pairs : 0) + (rules > 0 ? 2 + rules : 0);
    check(lines == expected, "one line per value");

    CModuleParam4 again;
    again.InitInstance(path);
    check(readsBack(again.Get_SourceName(), oneLineTrimmed(name)), "name read back");
    check(readsBack(again.Get_RSS(), oneLineTrimmed(url)), "address read back");
    check(again.Get_BodyNum() == pairs, "pairs read back");
    return 0;
}
