// Builds article lines from fuzzer text, as HTML and as plain text, with the settings the first
// byte picks: the build must end with lines or an empty model, within the byte cap.

#include "FuzzInput.h"
#include "platform/AnsiCodec.h"
#include "webtext/CMessageData.h"
#include "webtext/WebTextHooks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t mode = data[0];
    const uint8_t choice = data[1];
    WebTextHooks::setSettingReader([choice](int index) {
        switch (index) {
        case 42:
            return QString::number(choice & 1);
        case 51:
            return QString::number((choice >> 1) & 1);
        case 53:
            return QString::number((choice >> 2) & 3);
        case 54:
            return QString::number((choice >> 4) & 1);
        case 59:
            return QString::number((choice >> 5) & 3);
        default:
            return QString();
        }
    });
    const QString text = fuzzText(data + 2, size - 2, mode);
    CMessageData model;
    const qint16 result =
        model.InitInstance(QStringLiteral("Title"), text, QStringLiteral("http://h.jp/a/b.html#x"), mode & 1);
    qint64 bytes = 0;
    for (qint32 i = 1; i <= model.Get_MessageMaxNum(); ++i) {
        qint32 idx = i;
        bytes += AnsiCodec::byteLength(model.Get_OrgMessage(idx));
    }
    if (result < -1 || result > 1 || bytes > 65535 || (result >= 0 && model.Get_MessageMaxNum() < 1)) {
        std::fprintf(stderr, "article build gave result %d, %lld bytes\n", result, static_cast<long long>(bytes));
        std::abort();
    }
    return 0;
}
