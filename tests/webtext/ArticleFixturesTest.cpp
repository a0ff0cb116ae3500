/*
 * A parameterised test that reads each fixture page from the articles folder and decodes it either
 * with AnsiCodec or as UTF-8. It builds the page through ArticleBuild and compares the dump with
 * the page's ".lines" file.
 */
#include "ArticleBuildFixture.h"

#include "platform/AnsiCodec.h"

#include <QFile>

// Each fixture page is built with the default settings and compared, line for line, with its
// hand-checked expected lines. With TOLVANE_WRITE_LINES set, the lines are written next to the
// fixtures as <name>.actual for checking.

namespace
{

// file is a name inside the articles folder, and title is passed as the header. shiftJis chooses
// AnsiCodec decoding over UTF-8.
struct Fixture {
    const char *file;
    const char *title;
    bool html;
    bool shiftJis;
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array. The ASSERT below then fails naming the
    // file instead of comparing against nothing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ArticleFixtures : public ArticleBuild, public ::testing::WithParamInterface<Fixture>
{
};

TEST_P(ArticleFixtures, BuildsTheExpectedLines)
{
    const Fixture &f = GetParam();
    const QString dir = QStringLiteral(TOLVANE_FIXTURES "/articles/");
    const QByteArray raw = readFile(dir + f.file);
    ASSERT_FALSE(raw.isEmpty()) << f.file;
    const QString body = f.shiftJis ? AnsiCodec::fromAnsi(raw) : QString::fromUtf8(raw);
    const QStringList lines = build(QString::fromUtf8(f.title), body, f.html);
    EXPECT_EQ(result, 0);
    // The lines are written before the comparison, so the ".actual" file exists even when the test
    // fails.
    if (qEnvironmentVariableIsSet("TOLVANE_WRITE_LINES")) {
        QFile out(dir + f.file + QStringLiteral(".actual"));
        if (out.open(QIODevice::WriteOnly))
            out.write((lines.join(u'\n') + u'\n').toUtf8());
    }
    const QStringList expected =
        QString::fromUtf8(readFile(dir + f.file + QStringLiteral(".lines"))).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, expected) << f.file;
}

INSTANTIATE_TEST_SUITE_P(Pages, ArticleFixtures,
                         ::testing::Values(Fixture{"jp_news.html", "新型電池の量産始まる", true, false},
                                           Fixture{"jp_news_sjis.html", "台風５号", true, true},
                                           Fixture{"links_page.html", "リンク集", true, false},
                                           Fixture{"quoted_mail.txt", "Re: 資料の件", false, false},
                                           Fixture{"english.html", "Solar Power Grows", true, false}),
                         [](const ::testing::TestParamInfo<Fixture> &info) {
                             // gtest names allow only letters, digits and underscores, so for
                             // example "jp_news.html" becomes "jp_news_html".
                             QString name = QString::fromLatin1(info.param.file);
                             name.replace(u'.', u'_');
                             return name.toStdString();
                         });

} // namespace
