/*
 * A source whose content is always the default table, named after its class. Lists are tracked per
 * category in m_made: counts and URLs stay zero or empty until Make_NewsList has been called for
 * that category. Categories and items are numbered from 1.
 */
#include "LegacySource.h"

#include <stdexcept>

bool LegacySource::InitInstance(const QString &, const QString &, qint32, qint32, qint32)
{
    m_table = SourceTable::read(QString(), m_className);
    // One flag per category, all false until Make_NewsList.
    m_made = QList<bool>(m_table.categories.size(), false);
    return true;
}

QString LegacySource::Get_SourceName()
{
    return m_table.sourceName;
}

qint16 LegacySource::Get_CategoryNum()
{
    return qint16(m_table.categories.size());
}

QString LegacySource::Get_CategoryName(qint16 category)
{
    return category >= 1 && category <= m_table.categories.size() ? m_table.categories[category - 1].name : QString();
}

bool LegacySource::Make_NewsList(qint16 category)
{
    if (category < 1 || category > m_table.categories.size())
        throw std::out_of_range("no such category");
    m_made[category - 1] = true;
    return true;
}

qint32 LegacySource::Get_NewsNum(qint32 category)
{
    // With the default table, category 2 answers 0 before Make_NewsList(2) and 1 after it, for its
    // one item b1.
    if (category < 1 || category > m_table.categories.size() || !m_made[category - 1])
        return 0;
    return qint32(m_table.categories[category - 1].items.size());
}

qint32 LegacySource::Get_Title(qint16, qint32 idx)
{
    return idx;
}

QString LegacySource::Get_URL(qint16 category, qint32 idx)
{
    if (category < 1 || category > m_table.categories.size() || !m_made[category - 1])
        return QString();
    const auto &items = m_table.categories[category - 1].items;
    return idx >= 1 && idx <= items.size() ? items[idx - 1].url : QString();
}
