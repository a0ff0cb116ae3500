// Reads fuzzer bytes as a site rule file and checks what the reader hands out: counts in range,
// category names fit for file names, every stored item pattern compiles, at most one message, and
// an answer that says whether a category was defined without a message.

#include "FuzzCheck.h"
#include "platform/RegExp.h"
#include "plugins/kit/PluginMessages.h"
#include "plugins/kit/TemplateFill.h"
#include "plugins/ns_tarn/CModuleParam.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("ns_fuzz.param"));
    static int messages = 0;
    static const bool quiet = [] {
        PluginMessages::setHandler([](const QString &, const QString &) { ++messages; });
        return true;
    }();
    (void)quiet;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    messages = 0;
    CModuleParam param;
    const bool usable = param.InitInstance(path);
    const qint16 count = param.Get_CategoryNum();
    check(count >= 0 && count <= 999, "category count");
    check(messages <= 1, "one message at most");
    check(usable == (count > 0 && messages == 0), "answer");
    check(param.Get_CategoryName(0).isEmpty() && param.Get_CategoryName(qint16(count + 1)).isEmpty(), "range");

    static const QString unsafe = QStringLiteral("\\/:*?\"<>|,");
    RegExp regex;
    regex.IgnoreCase = true;
    for (qint16 c = 1; c <= count; ++c) {
        const QString name = param.Get_CategoryName(c);
        for (const QChar ch : name)
            check(!unsafe.contains(ch), "name fit for a file name");
        check(param.Get_CategoryURLNum(c) >= 0 && param.Get_ContentsKeyNum(c) >= 0 && param.Get_ReplaceNum(c) >= 0,
              "counts");
        check(param.Get_CategoryURL(c, qint16(param.Get_CategoryURLNum(c) + 1)).isEmpty(), "URL range");
        if (!usable)
            continue;
        regex.Pattern = param.Get_RegExp(c);
        check(regex.IsValid(), "stored pattern compiles");
        for (qint16 i = 1; i <= param.Get_ReplaceNum(c); ++i)
            check(!param.Get_ReplaceFromKey(c, i).isEmpty(), "every rule has a pattern");
        for (const QString &part : {param.Get_URLPart(c), param.Get_TitlePart(c), param.Get_DatePart(c)}) {
            // With no group every reference stays as typed.
            check(TemplateFill::fill(part, {}) == part, "no group, no change");
            TemplateFill::fill(part, {name, part, QString()});
        }
    }
    return 0;
}
