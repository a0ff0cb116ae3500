// Reads fuzzer bytes as a local feed and checks that the articles hang together. Nothing is
// downloaded: only articles whose text comes from the feed itself are asked for their text.

#include "FuzzCheck.h"
#include "webtext/CHttp.h"
#include "webtext/CRssDocument.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("feed.xml"));
    static CHttp http(CHttp::BuildOptions{10240, false, true});
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    CRssDocument doc;
    doc.InitInstance(http);
    const bool read = doc.Initialize(QStringLiteral("file://") + path);
    const qint32 count = doc.Get_ArticleNum();
    check(read || count == 0, "no articles without a document");
    check(doc.Get_Headlines().size() == count, "one headline per article");
    check(read == !doc.Get_ChannelTitle().isEmpty(), "a channel title exactly when read");
    for (qint32 i = 1; i <= count; ++i) {
        check(!doc.Get_Headline(i).isEmpty(), "every article has a headline");
        if (doc.Get_URL(i).isEmpty() || doc.Has_Content(i))
            check(!doc.Get_Contents(i).isEmpty() || doc.Get_URL(i).isEmpty(), "text from the feed");
    }
    check(doc.Get_Headline(0).isEmpty() && doc.Get_URL(count + 1).isEmpty(), "out of range");
    return 0;
}
