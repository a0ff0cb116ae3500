#pragma once

#include "SourceTable.h"

#include <QObject>
#include <QStringList>

// A source of an older make: its Make_NewsList takes the category alone and throws for a category
// it does not have, Get_NewsNum takes a 32-bit category and Get_Title answers a number, and it has
// no Get_Option. Its content is the default table.
class LegacySource : public QObject
{
    Q_OBJECT
public:
    explicit LegacySource(const QString &className) : m_className(className) {}

    Q_INVOKABLE bool InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                                  qint32 send_tout);
    Q_INVOKABLE QString Get_SourceName();
    Q_INVOKABLE qint16 Get_CategoryNum();
    Q_INVOKABLE QString Get_CategoryName(qint16 category);
    Q_INVOKABLE bool Make_NewsList(qint16 category);
    Q_INVOKABLE qint32 Get_NewsNum(qint32 category);
    Q_INVOKABLE qint32 Get_Title(qint16 category, qint32 idx);
    Q_INVOKABLE QString Get_URL(qint16 category, qint32 idx);

private:
    QString m_className;
    SourceTable m_table;
    QList<bool> m_made;
};
