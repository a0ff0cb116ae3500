#pragma once

#include "platform/RegExp.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of one site rule file (param/ns_*.param), written by hand by users, who share them:
// every quirk of how a line is read stays, since existing files rely on it.
//
//   [NewsSource]        SourceName=, BaseURL=, SortType=          (trimmed)
//   [Category]          CategoryN=name,URL[,URL...]               (relative URLs get the BaseURL read so far)
//   [NewsURL_RegExp]    CategoryN= or AllCategory= item pattern   (checked when read)
//   [NewsURL] [NewsTitle] [NewsDate]   CategoryN= or AllCategory= templates with $1..$30
//   [NewsBodyStartEnd]  CategoryN=start,end  or AllCategory=start,end    (pairs add up)
//   [NewsBodyReplace]   CategoryN=/from/to/  or AllCategory=/from/to/    (rules add up; \/ for a slash)
//
// Headers count only as written, letter case included; keys before the first header are ignored;
// N is 1 to 999 with leading zeros allowed. The six sections after [Category] reach only categories
// defined above them, and an AllCategory= line fills only named categories still without a value of
// their own at that moment. Start and end keys and replace rules may hold the escapes \r, \n and \t.
// Numbers at the interface are 1-based; anything out of range answers "" or 0.
class CModuleParam
{
public:
    struct CategoryRule {
        QString name;
        QStringList urls;
        QString pattern;
        QString urlPart;
        QString titlePart;
        QString datePart;
        // As written in the file: decoded when handed out.
        QStringList startKeys;
        QStringList endKeys;
        bool ownPairs = false;
        // Decoded, with "/" restored.
        QStringList replaceFrom;
        QStringList replaceTo;
        bool ownRules = false;
    };

    // Reads the whole file. True when it defines at least one category; false when it defines none,
    // cannot be read, or has an item pattern that does not compile (after one message to the user).
    bool InitInstance(const QString &fname);

    QString Get_SourceName() const { return m_sourceName; }
    QString Get_BaseURL() const { return m_baseUrl; }
    QString Get_SortType() const { return m_sortType; }
    qint16 Get_CategoryNum() const { return m_categoryNum; }
    QString Get_CategoryName(qint16 category) const;
    qint16 Get_CategoryURLNum(qint16 category) const;
    QString Get_CategoryURL(qint16 category, qint16 idx) const;
    QString Get_RegExp(qint16 category) const;
    QString Get_URLPart(qint16 category) const;
    QString Get_TitlePart(qint16 category) const;
    QString Get_DatePart(qint16 category) const;
    qint16 Get_ContentsKeyNum(qint16 category) const;
    QString Get_ContentsStartKey(qint16 category, qint16 idx) const;
    QString Get_ContentsEndKey(qint16 category, qint16 idx) const;
    qint16 Get_ReplaceNum(qint16 category) const;
    QString Get_ReplaceFromKey(qint16 category, qint16 idx) const;
    QString Get_ReplaceToKey(qint16 category, qint16 idx) const;

    // "\r", "\n" and "\t" as the characters they stand for, in that order.
    static QString decodeEscapes(QString text);

private:
    enum class Section {
        None,
        NewsSource,
        Category,
        NewsURL_RegExp,
        NewsURL,
        NewsTitle,
        NewsDate,
        NewsBodyStartEnd,
        NewsBodyReplace
    };

    // False when the reading must stop (an item pattern that does not compile).
    bool readLine(const QString &line);
    void readSourceLine(const QString &line);
    void readCategoryLine(const QString &line);
    bool readPatternLine(const QString &line);
    void readValueLine(const QString &line, QString CategoryRule::*field, const QString &numbered);
    void readKeyPairLine(const QString &line);
    void readReplaceLine(QString line);
    void addReplaceRule(CategoryRule &rule, const QString &value);

    // The line with every match of `pattern` replaced by group `group`: a numbered line is meant to
    // hold nothing but its key and value, and whatever else it holds stays in what is taken.
    QString groupOf(const QString &line, const QString &pattern, int group);
    // The category number of a numbered line that `pattern` matches; nothing when the line does not
    // match or what stands for the number is no number.
    std::optional<int> numberOf(const QString &line, const QString &pattern);
    // The rule of a defined category (1 to the count), else null.
    CategoryRule *rule(int category);
    const CategoryRule *ruleAt(qint16 category) const;
    // Whether category i may take an AllCategory= value: it has a name.
    bool isNamed(int category) const;

    QString m_sourceName;
    QString m_baseUrl;
    QString m_sortType;
    QList<CategoryRule> m_rules;
    qint16 m_categoryNum = 0;
    RegExp m_regex;
    Section m_section = Section::None;
};
