#include "webtext/HtmlTextCopy.h"

#include "platform/AppWide.h"
#include "platform/ScanThreads.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>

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

void writeCopy(CopyOrder &order, quint64 mine, const QString &path, const QString &text)
{
    {
        const std::lock_guard<std::mutex> l(order.writing);
        if (mine > order.written) {
            order.written = mine;
            QFile::remove(path);
            // Encoded straight from the page: a copy of the whole text with the line end added
            // would cost as much again as the page itself.
            QByteArray bytes = text.toUtf8();
            bytes += "\r\n";
            TextFile::writeBytes(path, bytes);
        }
    }
    const std::lock_guard<std::mutex> l(order.counting);
    --order.unsettled;
}

} // namespace

namespace HtmlTextCopy {

void write(const QString &text)
{
    CopyOrder &order = copyOrder();
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("html.txt"));
    quint64 mine = 0;
    {
        const std::lock_guard<std::mutex> l(order.counting);
        mine = ++order.asked;
        ++order.unsettled;
    }
    // With no thread to be had the copy is written here, keys waiting or not.
    if (!ScanThreads::run([&order, mine, path, text] { writeCopy(order, mine, path, text); }))
        writeCopy(order, mine, path, text);
}

bool settled()
{
    CopyOrder &order = copyOrder();
    const std::lock_guard<std::mutex> l(order.counting);
    return order.unsettled == 0;
}

} // namespace HtmlTextCopy
