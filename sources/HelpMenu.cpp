/*
 * Parses the help text into topics and items and answers lookups by 1-based number or by title.
 * Initialize joins the read lines back with CR LF, so Load can find blank lines in one text, and
 * records whether a file that exists could not be read. Load splits at ■ into topics and each
 * topic at ● into items. It remembers the menu and dialog help topics by their titles as numbers,
 * and Get_MenuHelp and Get_DlgHelp search these topics by item title.
 */
#include "sources/HelpMenu.h"

#include "platform/TextFile.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kBlankLine = QStringLiteral("\r\n\r\n");

// Splits a topic or an item into its title and what follows the blank line after it. A piece with
// no blank line is all title.
std::pair<QString, QString> splitTitle(const QString &piece)
{
    const qsizetype blank = piece.indexOf(kBlankLine);
    if (blank < 0)
        return {piece, QString()};
    // The title stops before the blank line, and the text keeps the blank line's second CR LF.
    // Example: "Open\r\n\r\nText" gives "Open" and "\r\nText".
    return {piece.left(blank), piece.mid(blank + 2)};
}

} // namespace

HelpMenu &HelpMenu::global()
{
    static HelpMenu instance;
    return instance;
}

bool HelpMenu::Initialize()
{
    const QString path = QStringLiteral("help.txt");
    const std::optional<QStringList> lines = TextFile::readLines(path);
    // A missing file does not count as unreadable, so isUnreadable tells a broken file from an
    // absent one.
    m_unreadable = !lines && !TextFile::isMissing(path);
    if (!lines)
        return false;
    QString text;
    for (const QString &line : *lines)
        text += line + kCrLf;
    Load(text);
    return true;
}

void HelpMenu::Load(const QString &text)
{
    m_topics.clear();
    // Zero means the special topic was not found; topic(0) answers null, so its lookups give "".
    m_menuTopic = 0;
    m_dialogTopic = 0;
    const QStringList topicPieces = text.split(u'■');
    // Starts at 1: text before the first ■ belongs to no topic and is dropped.
    for (qsizetype t = 1; t < topicPieces.size(); ++t) {
        const QString &piece = topicPieces[t];
        const QStringList itemPieces = piece.split(u'●');
        Topic topic;
        topic.title = splitTitle(itemPieces.first()).first;
        for (qsizetype i = 1; i < itemPieces.size(); ++i) {
            auto [title, body] = splitTitle(itemPieces[i]);
            // The text keeps the line break that opens it; the empty lines after it go.
            while (body.endsWith(kCrLf))
                body.chop(2);
            topic.items.append({title, body});
        }
        m_topics.append(topic);
        if (topic.title == QStringLiteral("メニューのヘルプ"))
            m_menuTopic = int(m_topics.size());
        else if (topic.title == QStringLiteral("ダイアログのヘルプ"))
            m_dialogTopic = int(m_topics.size());
    }
}

const HelpMenu::Topic *HelpMenu::topic(qint16 top_idx) const
{
    return (top_idx >= 1 && top_idx <= m_topics.size()) ? &m_topics[top_idx - 1] : nullptr;
}

QString HelpMenu::Get_Top(qint16 top_idx) const
{
    const Topic *t = topic(top_idx);
    return t ? t->title : QString();
}

QStringList HelpMenu::Get_Tops() const
{
    QStringList titles;
    for (const Topic &t : m_topics)
        titles.append(t.title);
    return titles;
}

QStringList HelpMenu::Get_Subs(qint16 top_idx) const
{
    QStringList titles;
    if (const Topic *t = topic(top_idx)) {
        for (const Item &item : t->items)
            titles.append(item.title);
    }
    return titles;
}

QString HelpMenu::Get_Text(qint16 top_idx, qint16 sub_idx) const
{
    const Topic *t = topic(top_idx);
    if (!t || sub_idx < 1 || sub_idx > t->items.size())
        return QString();
    return t->items[sub_idx - 1].text;
}

QString HelpMenu::lookUp(int topic_idx, const QString &title) const
{
    const Topic *t = topic(qint16(topic_idx));
    if (!t)
        return QString();
    for (const Item &item : t->items) {
        // The first item whose title matches exactly wins.
        if (item.title == title)
            return item.text;
    }
    return QString();
}

QString HelpMenu::Get_MenuHelp(const QString &menu_title) const
{
    return lookUp(m_menuTopic, menu_title);
}

QString HelpMenu::Get_DlgHelp(const QString &dlg_title) const
{
    return lookUp(m_dialogTopic, dlg_title);
}
