#include "webtext/HtmlTextCopy.h"

#include "platform/AppWide.h"
#include "platform/AwaitedWork.h"
#include "platform/ScanThreads.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

// Where the one order of copies of the process lives: its address, kept on the application object
// that every copy of this code shares.
constexpr const char *kCopyOrder = "tolvaneHtmlTextCopyOrder";

struct CopyOrder {
    std::mutex writing;    // held while a copy is written, so that two never interleave
    quint64 written = 0;   // the number of the last copy written (or given up), under `writing`
    std::mutex counting;   // never held for long: the program's thread takes it
    quint64 asked = 0;     // copies asked for so far; each is numbered by it
    quint64 unsettled = 0; // copies asked for and not yet written, given up or dropped
};

// Made once on the program's thread, and never destroyed: a copy may still be written as the
// program ends.
CopyOrder &copyOrder()
{
    quint64 address = AppWide::number(kCopyOrder);
    if (address == 0) {
        address = quint64(reinterpret_cast<quintptr>(new CopyOrder));
        AppWide::setNumber(kCopyOrder, address);
    }
    return *reinterpret_cast<CopyOrder *>(quintptr(address));
}

void writeCopy(CopyOrder &order, quint64 mine, const QString &path, const QByteArray &bytes)
{
    {
        const std::lock_guard<std::mutex> l(order.writing);
        if (mine > order.written) {
            order.written = mine;
            QFile::remove(path);
            // The line end goes after the page, not onto it: a copy of the whole page with it added
            // would cost as much again as the page itself. A page that begins with a BOM keeps it as
            // it came, with nothing put before it.
            if (bytes.startsWith("\xEF\xBB\xBF"))
                TextFile::writeBytes(path, bytes + "\r\n");
            else
                TextFile::writePieces(path, {bytes, QByteArrayLiteral("\r\n")});
        }
    }
    const std::lock_guard<std::mutex> l(order.counting);
    --order.unsettled;
}

// Whether `text` in UTF-8 is `bytes`, told a block at a time without making all of it.
bool sameInUtf8(const QString &text, const QByteArray &bytes)
{
    constexpr qsizetype kBlock = 1 << 20;
    qsizetype at = 0;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = std::min(text.size(), from + kBlock);
        // A pair of surrogates is one character of UTF-8.
        if (to < text.size() && text.at(to - 1).isHighSurrogate())
            --to;
        const QByteArray piece = QStringView(text).mid(from, to - from).toUtf8();
        if (bytes.size() - at < piece.size() || QByteArrayView(bytes).sliced(at, piece.size()) != piece)
            return false;
        at += piece.size();
        from = to;
    }
    return at == bytes.size();
}

} // namespace

namespace HtmlTextCopy {

void write(const QString &text, const QByteArray &downloaded, quint64 generation)
{
    CopyOrder &order = copyOrder();
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("html.txt"));
    quint64 mine = 0;
    {
        const std::lock_guard<std::mutex> l(order.counting);
        mine = ++order.asked;
        ++order.unsettled;
    }
    // The copy's bytes are made before the work on the page goes on, hearing the keys meanwhile, so
    // that the copy being written holds no text of the page: the work would have to copy a text held
    // twice to cut it where it lies. A page that came as UTF-8 is its own copy.
    const auto made = std::make_shared<std::atomic<bool>>(false);
    const auto task = [&order, mine, path, text = QString(text), downloaded, made]() mutable {
        const QByteArray bytes = sameInUtf8(text, downloaded) ? downloaded : text.toUtf8();
        text = QString();
        made->store(true);
        writeCopy(order, mine, path, bytes);
    };
    // With no thread to be had the copy is written here, keys waiting or not.
    if (!ScanThreads::run(task)) {
        auto here = task;
        here();
        return;
    }
    AwaitedWork::wait([made] { return made->load(); }, generation, {});
}

bool settled()
{
    CopyOrder &order = copyOrder();
    const std::lock_guard<std::mutex> l(order.counting);
    return order.unsettled == 0;
}

} // namespace HtmlTextCopy
