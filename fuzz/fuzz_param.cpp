// Reads fuzzer bytes as a site rule file and checks what the reader hands out: counts in range,
// category names fit for file names, every stored item pattern compiles, at most one message, and
// an answer that says whether a category was defined without a message. The same bytes are then
// read as a category-list and as an inline-article rule file, through the reader base the
// rule-file scrapers share, and the inline-article cut runs over them as a page.

#include "FuzzCheck.h"
#include "platform/MatchBudget.h"
#include "platform/RegExp.h"
#include "plugins/kit/PluginMessages.h"
#include "plugins/kit/TemplateFill.h"
#include "plugins/ns_tarn/CModuleParam.h"
#include "plugins/ns_tarn2/CModuleParam.h"
#include "plugins/ns_tarn3/CModuleParam.h"
#include "plugins/ns_tarn3/InlineArticles.h"
#include "webtext/CCharRef.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

int messages = 0;

// What every reader on the shared base must keep: at most one message, none when the file is
// accepted; every stored expression compiles; accepted list pages are fetchable; out of range is "".
void checkCategoryListRules(const QString &path)
{
    messages = 0;
    CategoryList::CModuleParam param;
    const bool usable = param.InitInstance(path);
    check(messages <= 1, "one message at most");
    if (!usable)
        return;
    check(messages == 0, "no message when accepted");
    RegExp regex;
    for (const QString &pattern : {param.Get_CategoryRegExp(), param.Get_NewsRegExp()}) {
        regex.Pattern = pattern;
        check(regex.IsValid(), "stored expression compiles");
    }
    for (qint32 i = 1; i <= param.Get_ListNum(); ++i)
        check(RuleFileReader::isFetchableListUrl(param.Get_CategoryListURL(i)), "list page fetchable");
    check(param.Get_CategoryListURL(param.Get_ListNum() + 1).isEmpty(), "list range");
    for (qint32 i = 1; i <= param.Get_BodyNum(); ++i)
        check(!param.Get_BodyStart(i).contains(u',') && !param.Get_BodyEnd(i).contains(u','), "no comma in a key");
    check(param.Get_BodyStart(0).isEmpty() && param.Get_BodyEnd(param.Get_BodyNum() + 1).isEmpty(), "pair range");
    for (qint32 i = 1; i <= param.Get_ReplaceNum(); ++i) {
        regex.Pattern = param.Get_ReplaceFrom(i);
        check(!regex.Pattern.isEmpty() && regex.IsValid(), "rule compiles");
    }
}

void checkInlineArticleRules(const QString &path, const QByteArray &bytes)
{
    messages = 0;
    InlineArticle::CModuleParam param;
    const bool usable = param.InitInstance(path);
    check(messages <= 1, "one message at most");
    if (!usable)
        return;
    check(messages == 0, "no message when accepted");
    check(param.Get_NewsPartNum() >= 0, "part count");
    check(param.Get_NewsPartStart(0).isEmpty() && param.Get_NewsPartEnd(qint16(param.Get_NewsPartNum() + 1)).isEmpty(),
          "part range");
    for (int k = 1; k <= param.Get_NewsPartNum(); ++k)
        check(!param.Get_NewsPartStart(k).contains(u','), "the start key ends at the first comma");
    for (qint32 i = 1; i <= param.Get_ListNum(); ++i)
        check(RuleFileReader::isFetchableListUrl(param.Get_CategoryListURL(i)), "list page fetchable");

    // The rule file's own bytes as a category page: a cut that ends, with whole articles.
    InlineArticles::Rules rules;
    for (int k = 1; k <= param.Get_NewsPartNum(); ++k)
        rules.parts.append({param.Get_NewsPartStart(k), param.Get_NewsPartEnd(k)});
    rules.delimiter = param.Get_NewsPageDelimiter();
    rules.titleTemplate = param.Get_NewsTitle();
    rules.bodyTemplate = param.Get_NewsBody();
    RegExp news;
    news.Global = true;
    news.IgnoreCase = true;
    news.Pattern = param.Get_NewsRegExp();
    static CCharRef charRef;
    static const bool charRefReady = (charRef.InitInstance(), true);
    (void)charRefReady;
    MatchBudget budget;
    const QList<InlineArticles::Article> articles =
        InlineArticles::cut(QString::fromLatin1(bytes), rules, news, budget, charRef);
    check(articles.size() <= InlineArticles::kMaxArticles, "article count");
    for (const InlineArticles::Article &a : articles)
        check(a.body.startsWith(QLatin1String("\r\n")), "a body starts with CR LF");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("ns_fuzz.param"));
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
    for (int c = 1; c <= count; ++c) {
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
        for (int i = 1; i <= param.Get_ReplaceNum(c); ++i)
            check(!param.Get_ReplaceFromKey(c, i).isEmpty(), "every rule has a pattern");
        for (const QString &part : {param.Get_URLPart(c), param.Get_TitlePart(c), param.Get_DatePart(c)}) {
            // With no group every reference stays as typed.
            check(TemplateFill::fill(part, {}) == part, "no group, no change");
            TemplateFill::fill(part, {name, part, QString()});
        }
    }
    checkCategoryListRules(path);
    checkInlineArticleRules(path, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
