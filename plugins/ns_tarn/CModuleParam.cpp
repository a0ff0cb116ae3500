/*
 * Reads a rule file into one rule per category, which the Get_ accessors read back with 1-based
 * numbers. InitInstance clears the rules and passes each line to readLine, which follows the
 * section of the last recognised header and hands every other line to that section's reader. A
 * CategoryN= line makes category N exist. AllCategory= lines reach only the categories named by
 * then, and for body pairs and replace rules only those without lines of their own. Each helper
 * sets the shared m_regex's pattern itself before using it.
 */
#include "plugins/ns_tarn/CModuleParam.h"

#include "platform/TextFile.h"
#include "plugins/kit/PluginMessages.h"
#include "plugins/kit/PluginText.h"
#include "webtext/TextTrim.h"

#include <limits>

namespace {

const QString kAllCategory = QStringLiteral("AllCategory=");
// The name runs to the first comma and holds none; the rest is a comma-separated list of URLs.
const QString kCategoryLine = QStringLiteral("Category([0-9]{1,3})=([^,]+),(.+)");
const QString kValueLine = QStringLiteral("Category([0-9]{1,3})=(.+)");
const QString kMaybeEmptyLine = QStringLiteral("Category([0-9]{1,3})=(.*)");
const QString kKeyPairLine = QStringLiteral("Category([0-9]{1,3})=([^,]*),([^,]*)");
// A rule is written /from/to/, with a non-empty from and no slash in either part, so escaped
// slashes are swapped for kSlashMark before matching.
const QString kReplaceRule = QStringLiteral("/([^/]+)/([^/]*)/");
const QString kAbsoluteUrl = QStringLiteral("^(https?://|file:///?)");
const QString kSlashMark = QStringLiteral("&sla;");
constexpr int kMaxCategory = 999;
// Counts cross the interface as 16-bit numbers.
constexpr qsizetype kMaxEntries = std::numeric_limits<qint16>::max();

// Only blanks count: a tab at either end of a value is part of it.
using TextTrim::trimSpaces;

// Lists stop at 32767 entries, so each size fits the qint16 counts the Get_ accessors return.
bool hasRoom(const QStringList &list)
{
    return list.size() < kMaxEntries;
}

QString syntaxError(const QString &sourceName, const QString &where)
{
    return sourceName + QStringLiteral("モジュールの記事URL等を抜き出す正規表現の") + where +
           QStringLiteral("に文法エラーがあります");
}

} // namespace

// Only backslash-r, backslash-n and backslash-t become control characters, and any other backslash
// stays. Replace rules are decoded when they are stored, body keys only when they are read out.
QString CModuleParam::decodeEscapes(QString text)
{
    text.replace(QLatin1String("\\r"), QLatin1String("\r"));
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\\t"), QLatin1String("\t"));
    return text;
}

bool CModuleParam::InitInstance(const QString &fname)
{
    // Every helper below tests lines and reads groups with this case-insensitive, replace-all
    // setting.
    m_regex.Global = true;
    m_regex.IgnoreCase = true;
    m_rules.clear();
    m_categoryNum = 0;
    m_section = Section::None;
    const std::optional<QStringList> lines = TextFile::readLines(fname, FileDoor::RuleMaxBytes);
    if (!lines) {
        // There but not to be read (a FIFO, a folder, a file too large): no source, and the host
        // says so and keeps what the user kept for it.
        if (!TextFile::isMissing(fname))
            PluginMessages::tellUnreadable(fname);
        return false;
    }
    // The first line with a bad pattern abandons the whole file, and the call returns false.
    for (const QString &line : *lines) {
        if (!readLine(line))
            return false;
    }
    // Succeeds only when a Category line numbered 1 or more was read.
    return m_categoryNum > 0;
}

bool CModuleParam::readLine(const QString &line)
{
    // Only the very first character counts: an indented "#" or "[" is a key line.
    if (line.isEmpty() || line.startsWith(u'#'))
        return true;
    // A header must match whole once blanks are trimmed, so a header followed by other text is not
    // recognised.
    if (line.startsWith(u'[')) {
        static const QList<QPair<QString, Section>> headers = {
            {QStringLiteral("[NewsSource]"), Section::NewsSource},
            {QStringLiteral("[Category]"), Section::Category},
            {QStringLiteral("[NewsURL_RegExp]"), Section::NewsURL_RegExp},
            {QStringLiteral("[NewsURL]"), Section::NewsURL},
            {QStringLiteral("[NewsTitle]"), Section::NewsTitle},
            {QStringLiteral("[NewsDate]"), Section::NewsDate},
            {QStringLiteral("[NewsBodyStartEnd]"), Section::NewsBodyStartEnd},
            {QStringLiteral("[NewsBodyReplace]"), Section::NewsBodyReplace},
        };
        // A header not recognised leaves the section as it was.
        const QString header = trimSpaces(line);
        for (const auto &[text, section] : headers) {
            if (header == text) {
                m_section = section;
                break;
            }
        }
        return true;
    }
    switch (m_section) {
    case Section::None:
        return true;
    case Section::NewsSource:
        readSourceLine(line);
        return true;
    case Section::Category:
        readCategoryLine(line);
        return true;
    case Section::NewsURL_RegExp:
        return readPatternLine(line);
    case Section::NewsURL:
        readValueLine(line, &CategoryRule::urlPart, kValueLine);
        return true;
    case Section::NewsTitle:
        readValueLine(line, &CategoryRule::titlePart, kValueLine);
        return true;
    case Section::NewsDate:
        // Dates use the pattern that allows an empty value, so Category3= with nothing after it
        // matches and clears that category's date template.
        readValueLine(line, &CategoryRule::datePart, kMaybeEmptyLine);
        return true;
    case Section::NewsBodyStartEnd:
        readKeyPairLine(line);
        return true;
    case Section::NewsBodyReplace:
        readReplaceLine(line);
        return true;
    }
    return true;
}

// Each key must start the line, and a later line with the same key replaces the value.
void CModuleParam::readSourceLine(const QString &line)
{
    static const QString sourceName = QStringLiteral("SourceName=");
    static const QString baseUrl = QStringLiteral("BaseURL=");
    static const QString sortType = QStringLiteral("SortType=");
    if (line.startsWith(sourceName))
        m_sourceName = trimSpaces(line.mid(sourceName.size()));
    else if (line.startsWith(baseUrl))
        m_baseUrl = trimSpaces(line.mid(baseUrl.size()));
    else if (line.startsWith(sortType))
        m_sortType = trimSpaces(line.mid(sortType.size()));
}

void CModuleParam::readCategoryLine(const QString &line)
{
    const std::optional<int> number = numberOf(line, kCategoryLine);
    if (!number || *number < 1)
        return;
    // The count only grows: a lower number leaves it as it is, and skipped numbers stay unnamed
    // rules that AllCategory= lines pass over.
    if (*number > m_categoryNum) {
        m_rules.resize(*number);
        m_categoryNum = qint16(*number);
    }
    // A second line with the same number replaces the name but adds its URLs to those already
    // there.
    CategoryRule &r = m_rules[*number - 1];
    r.name = groupOf(line, kCategoryLine, 2);
    const QStringList pieces = groupOf(line, kCategoryLine, 3).split(u',');
    m_regex.Pattern = kAbsoluteUrl;
    for (const QString &piece : pieces) {
        if (!hasRoom(r.urls))
            break;
        // Plain text joining with the base URL known so far; a later BaseURL= does not reach back.
        r.urls.append(m_regex.Test(piece) ? piece : m_baseUrl + piece);
    }
    r.name = PluginText::cleanCategoryName(r.name);
}

bool CModuleParam::readPatternLine(const QString &line)
{
    if (line.startsWith(kAllCategory)) {
        // Before any category exists, the line is ignored without its pattern being checked.
        if (m_categoryNum == 0)
            return true;
        const QString value = line.mid(kAllCategory.size());
        m_regex.Pattern = value;
        if (!m_regex.IsValid()) {
            PluginMessages::show(syntaxError(m_sourceName, QStringLiteral("AllCategory")));
            return false;
        }
        // Only named categories that still have no pattern take this one; a later CategoryN= line
        // overwrites it.
        for (int i = 1; i <= m_categoryNum; ++i) {
            if (isNamed(i) && m_rules[i - 1].pattern.isEmpty())
                m_rules[i - 1].pattern = value;
        }
        return true;
    }
    const std::optional<int> number = numberOf(line, kValueLine);
    if (!number)
        return true;
    // Checked even for a category that does not exist (yet).
    const QString value = groupOf(line, kValueLine, 2);
    m_regex.Pattern = value;
    if (!m_regex.IsValid()) {
        PluginMessages::show(syntaxError(m_sourceName, QStringLiteral("Category") + QString::number(*number)));
        return false;
    }
    // rule() gives null for an unknown number, so a valid pattern for that number is dropped.
    if (CategoryRule *r = rule(*number))
        r->pattern = value;
    return true;
}

// field names the template of CategoryRule that the line sets, and numbered is the pattern that
// reads the line's number and value.
void CModuleParam::readValueLine(const QString &line, QString CategoryRule::*field, const QString &numbered)
{
    if (line.startsWith(kAllCategory)) {
        // The value is taken untrimmed and may be empty, in which case no category changes.
        const QString value = line.mid(kAllCategory.size());
        for (int i = 1; i <= m_categoryNum; ++i) {
            if (isNamed(i) && (m_rules[i - 1].*field).isEmpty())
                m_rules[i - 1].*field = value;
        }
        return;
    }
    const std::optional<int> number = numberOf(line, numbered);
    if (!number)
        return;
    if (CategoryRule *r = rule(*number))
        r->*field = groupOf(line, numbered, 2);
}

void CModuleParam::readKeyPairLine(const QString &line)
{
    if (line.startsWith(kAllCategory)) {
        // Split at the first comma only, so the end key may hold commas.
        const QString value = line.mid(kAllCategory.size());
        const qsizetype comma = value.indexOf(u',');
        if (value.isEmpty() || comma < 0)
            return;
        for (int i = 1; i <= m_categoryNum; ++i) {
            CategoryRule &r = m_rules[i - 1];
            // Categories with pairs of their own ignore this line, whether their own lines came
            // before it or after it.
            if (isNamed(i) && !r.ownPairs && hasRoom(r.startKeys)) {
                r.startKeys.append(value.left(comma));
                r.endKeys.append(value.mid(comma + 1));
            }
        }
        return;
    }
    // Here both keys stop at commas, and either key may be empty.
    const std::optional<int> number = numberOf(line, kKeyPairLine);
    CategoryRule *r = number ? rule(*number) : nullptr;
    if (!r)
        return;
    // The category's first line of its own drops the pairs AllCategory= gave it.
    if (!r->ownPairs) {
        r->startKeys.clear();
        r->endKeys.clear();
        r->ownPairs = true;
    }
    if (hasRoom(r->startKeys)) {
        r->startKeys.append(groupOf(line, kKeyPairLine, 2));
        r->endKeys.append(groupOf(line, kKeyPairLine, 3));
    }
}

void CModuleParam::readReplaceLine(QString line)
{
    // Escaped slashes become the mark before any matching, so the rule pattern does not split at
    // them.
    line.replace(QLatin1String("\\/"), kSlashMark);
    if (line.startsWith(kAllCategory)) {
        const QString value = line.mid(kAllCategory.size());
        m_regex.Pattern = kReplaceRule;
        // The shared line is tested before its escapes are decoded; a category's own line is
        // tested after decoding.
        if (!m_regex.Test(value))
            return;
        const QString decoded = decodeEscapes(value);
        for (int i = 1; i <= m_categoryNum; ++i) {
            if (isNamed(i) && !m_rules[i - 1].ownRules)
                addReplaceRule(m_rules[i - 1], decoded);
        }
        return;
    }
    // Read with the pattern that allows an empty value, so Category2= alone reaches the code
    // below.
    const std::optional<int> number = numberOf(line, kMaybeEmptyLine);
    CategoryRule *r = number ? rule(*number) : nullptr;
    if (!r)
        return;
    // Even a line whose rule proves empty or malformed keeps the AllCategory= rules away.
    if (!r->ownRules) {
        r->replaceFrom.clear();
        r->replaceTo.clear();
        r->ownRules = true;
    }
    const QString value = groupOf(line, kMaybeEmptyLine, 2);
    if (value.isEmpty())
        return;
    const QString decoded = decodeEscapes(value);
    m_regex.Pattern = kReplaceRule;
    if (m_regex.Test(decoded))
        addReplaceRule(*r, decoded);
}

// For the line /a\/b/c/ the value holds the mark in place of the escaped slash, so from is stored
// as a/b and to as c.
void CModuleParam::addReplaceRule(CategoryRule &r, const QString &value)
{
    // Checking replaceFrom alone is enough, because both lists always grow together.
    if (!hasRoom(r.replaceFrom))
        return;
    r.replaceFrom.append(groupOf(value, kReplaceRule, 1).replace(kSlashMark, QLatin1String("/")));
    r.replaceTo.append(groupOf(value, kReplaceRule, 2).replace(kSlashMark, QLatin1String("/")));
}

// Replacing the match with $n gives group n surrounded by any text outside the match, which is why
// numberOf trims what it gets and checks it.
QString CModuleParam::groupOf(const QString &line, const QString &pattern, int group)
{
    m_regex.Pattern = pattern;
    return m_regex.Replace(line, QLatin1Char('$') + QString::number(group));
}

std::optional<int> CModuleParam::numberOf(const QString &line, const QString &pattern)
{
    m_regex.Pattern = pattern;
    if (!m_regex.Test(line))
        return std::nullopt;
    // Text around the key stays with the number, as it does with every value: blanks are let
    // pass, anything else makes the line unreadable.
    const QString text = trimSpaces(groupOf(line, pattern, 1));
    // A line starting with two blanks gives "  12", trimmed to 12; a line starting with x gives
    // x12 and is refused. Nine digits always fit an int.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int number = text.toInt();
    // Digits outside the match can join the number: a line starting with 99 turns 12 into 9912,
    // which is refused here.
    if (number > kMaxCategory)
        return std::nullopt;
    return number;
}

// Checks the list's size as well as the count before indexing.
CModuleParam::CategoryRule *CModuleParam::rule(int category)
{
    if (category < 1 || category > m_categoryNum || category > m_rules.size())
        return nullptr;
    return &m_rules[category - 1];
}

const CModuleParam::CategoryRule *CModuleParam::ruleAt(qint16 category) const
{
    if (category < 1 || category > m_categoryNum || category > m_rules.size())
        return nullptr;
    return &m_rules[category - 1];
}

// Callers pass only numbers from 1 to m_categoryNum, all of which the list covers.
bool CModuleParam::isNamed(int category) const
{
    return !m_rules[category - 1].name.isEmpty();
}

QString CModuleParam::Get_CategoryName(qint16 category) const
{
    const CategoryRule *r = ruleAt(category);
    return r ? r->name : QString();
}

qint16 CModuleParam::Get_CategoryURLNum(qint16 category) const
{
    const CategoryRule *r = ruleAt(category);
    return r ? qint16(r->urls.size()) : 0;
}

QString CModuleParam::Get_CategoryURL(qint16 category, qint16 idx) const
{
    const CategoryRule *r = ruleAt(category);
    // Indexes are 1-based, like category numbers; 0 or an index past the end gives an empty
    // string.
    return r && idx >= 1 && idx <= r->urls.size() ? r->urls.at(idx - 1) : QString();
}

QString CModuleParam::Get_RegExp(qint16 category) const
{
    const CategoryRule *r = ruleAt(category);
    return r ? r->pattern : QString();
}

QString CModuleParam::Get_URLPart(qint16 category) const
{
    const CategoryRule *r = ruleAt(category);
    return r ? r->urlPart : QString();
}

QString CModuleParam::Get_TitlePart(qint16 category) const
{
    const CategoryRule *r = ruleAt(category);
    return r ? r->titlePart : QString();
}

QString CModuleParam::Get_DatePart(qint16 category) const
{
    const CategoryRule *r = ruleAt(category);
    return r ? r->datePart : QString();
}

qint16 CModuleParam::Get_ContentsKeyNum(qint16 category) const
{
    const CategoryRule *r = ruleAt(category);
    return r ? qint16(r->startKeys.size()) : 0;
}

QString CModuleParam::Get_ContentsStartKey(qint16 category, qint16 idx) const
{
    const CategoryRule *r = ruleAt(category);
    // Keys are stored as written and decoded here, on each read.
    return r && idx >= 1 && idx <= r->startKeys.size() ? decodeEscapes(r->startKeys.at(idx - 1)) : QString();
}

QString CModuleParam::Get_ContentsEndKey(qint16 category, qint16 idx) const
{
    const CategoryRule *r = ruleAt(category);
    return r && idx >= 1 && idx <= r->endKeys.size() ? decodeEscapes(r->endKeys.at(idx - 1)) : QString();
}

qint16 CModuleParam::Get_ReplaceNum(qint16 category) const
{
    const CategoryRule *r = ruleAt(category);
    return r ? qint16(r->replaceFrom.size()) : 0;
}

QString CModuleParam::Get_ReplaceFromKey(qint16 category, qint16 idx) const
{
    const CategoryRule *r = ruleAt(category);
    return r && idx >= 1 && idx <= r->replaceFrom.size() ? r->replaceFrom.at(idx - 1) : QString();
}

QString CModuleParam::Get_ReplaceToKey(qint16 category, qint16 idx) const
{
    const CategoryRule *r = ruleAt(category);
    return r && idx >= 1 && idx <= r->replaceTo.size() ? r->replaceTo.at(idx - 1) : QString();
}
