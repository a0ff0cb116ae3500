#pragma once

#include "SourceTable.h"

#include <QObject>
#include <QStringList>

// A news source with the whole interface, its content from a table: the rule file for the
// six-argument InitInstance, else "<class name>.table" in the current directory. Make_NewsList lets
// pending events run, as a download does. Get_Date answers what InitInstance received, so tests
// see what the host passed on.
class TestSource : public QObject
{
    Q_OBJECT
public:
    explicit TestSource(const QString &className) : m_className(className) {}

    Q_INVOKABLE bool InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                                  qint32 send_tout);
    Q_INVOKABLE bool InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout, qint32 recv_tout,
                                  qint32 send_tout, const QString &fparam);
    Q_INVOKABLE void ExitInstance();
    Q_INVOKABLE QString Get_SourceName();
    Q_INVOKABLE qint16 Get_CategoryNum();
    Q_INVOKABLE QString Get_CategoryName(qint16 category);
    Q_INVOKABLE QStringList Get_CategoryNames();
    Q_INVOKABLE bool Make_NewsList(qint16 category, bool reload = false);
    Q_INVOKABLE qint32 Get_NewsNum(qint16 category);
    Q_INVOKABLE QStringList Get_NewsList(qint16 category);
    Q_INVOKABLE QString Get_Contents(qint16 category, qint32 idx);
    Q_INVOKABLE QString Get_URL(qint16 category, qint32 idx);
    Q_INVOKABLE QString Get_Title(qint16 category, qint32 idx);
    Q_INVOKABLE QString Get_Date(qint16 category, qint32 idx);
    Q_INVOKABLE QStringList Get_Option();
    Q_INVOKABLE QString Get_CategoryPath(qint16 category);
    Q_INVOKABLE bool Go_Trash(qint16 idx);

private:
    bool init(const QStringList &arguments, const QString &tablePath);
    const SourceTable::Category *category(qint16 number) const;
    const SourceTable::Item *item(qint16 number, qint32 idx) const;
    void logCall(const char *member, qint16 number) const;

    QString m_className;
    SourceTable m_table;
    QStringList m_arguments;
    QList<bool> m_made;
    QString m_lastMake;
};
