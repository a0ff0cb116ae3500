/*
 * A news source whose content comes from a SourceTable. InitInstance loads the table and clears
 * one "made" flag per category, Make_NewsList sets the flag, and the item getters answer only for
 * categories whose flag is set. Category numbers and item indices are 1-based throughout.
 * Get_Contents returns an item's stored text, except that the text "@fetch" downloads the item's
 * URL with a CHttp set up from the arguments InitInstance kept. Calls therefore run InitInstance,
 * then Make_NewsList, then the per-item getters.
 */
#include "TestSource.h"

#include "plugins/kit/PluginMessages.h"
#include "webtext/CHttp.h"

#include <QCoreApplication>
#include <QFile>

#include <stdexcept>

bool TestSource::InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                              qint32 send_tout)
{
    // The five-argument form reads its table from a relative path, the class name plus ".table".
    return init({useragent, proxy, QString::number(con_tout), QString::number(recv_tout), QString::number(send_tout)},
                m_className + QStringLiteral(".table"));
}

bool TestSource::InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                              qint32 send_tout, const QString &fparam)
{
    // fparam is passed twice: once as the sixth kept argument and once as the table path.
    return init(
        {useragent, proxy, QString::number(con_tout), QString::number(recv_tout), QString::number(send_tout), fparam},
        fparam);
}

bool TestSource::init(const QStringList &arguments, const QString &tablePath)
{
    // ExitInstance runs first, so a second InitInstance never keeps the previous table or flags.
    ExitInstance();
    m_arguments = arguments;
    m_table = SourceTable::read(tablePath, m_className);
    // m_made is sized before the fail check, so it matches m_table even when init throws.
    // category(n) then always maps to m_made[n-1].
    m_made = QList<bool>(m_table.categories.size(), false);
    // A failing table throws instead of returning false. A rejecting table returns false, showing
    // its message only when one is set.
    if (m_table.fail)
        throw std::runtime_error("broken library");
    if (m_table.reject && !m_table.rejectMessage.isEmpty())
        PluginMessages::show(m_table.rejectMessage);
    return !m_table.reject;
}

void TestSource::ExitInstance()
{
    m_table = SourceTable();
    m_made.clear();
}

QString TestSource::Get_SourceName()
{
    return m_table.sourceName;
}

qint16 TestSource::Get_CategoryNum()
{
    return qint16(m_table.categories.size());
}

QString TestSource::Get_CategoryName(qint16 number)
{
    const SourceTable::Category *c = category(number);
    return c ? c->name : QString();
}

QStringList TestSource::Get_CategoryNames()
{
    QStringList names;
    for (const SourceTable::Category &c : m_table.categories)
        names.append(c.name);
    return names;
}

bool TestSource::Make_NewsList(qint16 number, bool reload)
{
    logCall("Make_NewsList", number);
    QCoreApplication::processEvents();
    // An out-of-range or broken category returns false and leaves its flag unset.
    if (!category(number) || category(number)->broken)
        return false;
    m_made[number - 1] = true;
    // For example, number 2 with reload gives "2 reload", which Get_Date reports.
    m_lastMake = QString::number(number) + (reload ? QStringLiteral(" reload") : QString());
    return true;
}

qint32 TestSource::Get_NewsNum(qint16 number)
{
    const SourceTable::Category *c = category(number);
    // Stays 0 until Make_NewsList has succeeded for this category.
    return c && m_made[number - 1] ? qint32(c->items.size()) : 0;
}

QStringList TestSource::Get_NewsList(qint16 number)
{
    logCall("Get_NewsList", number);
    QStringList titles;
    if (Get_NewsNum(number) > 0) {
        for (const SourceTable::Item &i : category(number)->items)
            titles.append(i.title);
    }
    return titles;
}

QString TestSource::Get_Contents(qint16 number, qint32 idx)
{
    const SourceTable::Item *i = item(number, idx);
    if (!i)
        return QString();
    if (i->text != QLatin1String("@fetch"))
        return i->text;
    // A download lets events run until the answer is in, keys included.
    CHttp http;
    // Arguments 0 to 4 are the user agent, the proxy and the three timeouts as text. value() gives
    // an empty string or 0 if init never ran.
    http.InitInstance(m_arguments.value(0), m_arguments.value(1), m_arguments.value(2).toInt(),
                      m_arguments.value(3).toInt(), m_arguments.value(4).toInt());
    QString nkf;
    return http.Get_(i->url, nkf);
}

QString TestSource::Get_URL(qint16 number, qint32 idx)
{
    const SourceTable::Item *i = item(number, idx);
    return i ? i->url : QString();
}

QString TestSource::Get_Title(qint16 number, qint32 idx)
{
    const SourceTable::Item *i = item(number, idx);
    return i ? i->title : QString();
}

QString TestSource::Get_Date(qint16 number, qint32 idx)
{
    Q_UNUSED(number);
    Q_UNUSED(idx);
    // For example, "ua|proxy|10|20|30|made 2 reload".
    return m_arguments.join(QLatin1Char('|')) + QStringLiteral("|made ") + m_lastMake;
}

QStringList TestSource::Get_Option()
{
    return m_table.options;
}

QString TestSource::Get_CategoryPath(qint16 number)
{
    const SourceTable::Category *c = category(number);
    return c ? c->name + QStringLiteral(".param4") : QString();
}

bool TestSource::Go_Trash(qint16 idx)
{
    return category(idx) != nullptr;
}

const SourceTable::Category *TestSource::category(qint16 number) const
{
    // Numbers are 1-based, so 0 or anything above the category count gives null.
    if (number < 1 || number > m_table.categories.size())
        return nullptr;
    return &m_table.categories[number - 1];
}

const SourceTable::Item *TestSource::item(qint16 number, qint32 idx) const
{
    const SourceTable::Category *c = category(number);
    // m_made is indexed only after category() has confirmed the range.
    if (!c || !m_made[number - 1] || idx < 1 || idx > c->items.size())
        return nullptr;
    return &c->items[idx - 1];
}

void TestSource::logCall(const char *member, qint16 number) const
{
    // Logging happens only when the table names a file. Each call appends a line such as
    // "Make_NewsList 3", and a file that fails to open is skipped silently.
    if (m_table.callLog.isEmpty())
        return;
    QFile log(m_table.callLog);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(QByteArray(member) + ' ' + QByteArray::number(number) + '\n');
}
