// A web page of 1,000,000 links made into the article's lines, as U opens it: the time and the
// peak memory of the whole build (the page itself included), and how soon an Esc pressed 1 s in
// gives it up.
//   build/benchmarks/bench_link_page [links]
// A measurement, not a test.

#include "core/GlobalState.h"
#include "platform/DownloadCancel.h"
#include "webtext/CMessageData.h"
#include "webtext/WebTextHooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int links = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    // The settings' defaults where the build reads them: links with their text, none without.
    WebTextHooks::setSettingReader([](int index) {
        return index == 53 ? QStringLiteral("1") : index == 59 ? QStringLiteral("1") : QStringLiteral("0");
    });
    // The program hands the builder its only copy of the page, as each build here does.
    const auto page = [links] {
        QString text = QStringLiteral("<html><body>\n");
        text.reserve(qsizetype(links) * 40);
        for (int i = 0; i < links; ++i)
            text += QStringLiteral("<a href=\"/n/%1.html\">link %1</a>\n").arg(i);
        return text + QStringLiteral("</body></html>\n");
    };
    std::printf("page of %d links, %.0f MB of text; peak so far %.0f MB\n", links, double(page().size()) * 2 / 1e6,
                peakMb());

    QElapsedTimer timer;
    {
        CMessageData model;
        QString text = page();
        timer.start();
        const qint16 built =
            model.InitInstance(QStringLiteral("links"), std::move(text), QStringLiteral("http://127.0.0.1/"), true);
        std::printf("built (%d) in %.1f s, %d lines, peak %.0f MB\n", built, double(timer.elapsed()) / 1000.0,
                    model.Get_MessageMaxNum(), peakMb());
    }
    CMessageData model;
    double pressed = -1;
    QTimer::singleShot(1000, [&] {
        pressed = double(timer.elapsed());
        DownloadCancel::request();
    });
    QString text = page();
    timer.start();
    const qint16 built =
        model.InitInstance(QStringLiteral("links"), std::move(text), QStringLiteral("http://127.0.0.1/"), true);
    std::printf("Esc 1 s in: the build answered %d %.0f ms after the key\n", built,
                pressed < 0 ? -1.0 : double(timer.elapsed()) - pressed);
    return 0;
}
