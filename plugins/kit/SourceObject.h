#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// A news source as the host sees it: the members every source offers (plugins/ISourcePlugin.h),
// declared once with the interface's names and types. The host looks them up by name in the
// source's meta-object, which finds them here for every source, and each call reaches the source's
// own override; a source that declares one with another signature does not compile.
class SourceObject : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE virtual void ExitInstance() = 0;
    Q_INVOKABLE virtual QString Get_SourceName() = 0;
    Q_INVOKABLE virtual qint16 Get_CategoryNum() = 0;
    Q_INVOKABLE virtual QString Get_CategoryName(qint16 category) = 0;
    Q_INVOKABLE virtual QStringList Get_CategoryNames() = 0;
    // moc records the one-argument form as well, which the interface names too.
    Q_INVOKABLE virtual bool Make_NewsList(qint16 category, bool reload = false) = 0;
    Q_INVOKABLE virtual qint32 Get_NewsNum(qint16 category) = 0;
    Q_INVOKABLE virtual QStringList Get_NewsList(qint16 category) = 0;
    Q_INVOKABLE virtual QString Get_Contents(qint16 category, qint32 idx) = 0;
    Q_INVOKABLE virtual QString Get_URL(qint16 category, qint32 idx) = 0;
    Q_INVOKABLE virtual QString Get_Title(qint16 category, qint32 idx) = 0;
    Q_INVOKABLE virtual QString Get_Date(qint16 category, qint32 idx) = 0;
    Q_INVOKABLE virtual QStringList Get_Option() = 0;

protected:
    SourceObject() = default;
};

// The overrides of the members above, for a source that implements them all itself; it declares its
// own kind of InitInstance beside them.
#define TOLVANE_SOURCE_OVERRIDES                                                                                       \
    void ExitInstance() override;                                                                                      \
    QString Get_SourceName() override;                                                                                 \
    qint16 Get_CategoryNum() override;                                                                                 \
    QString Get_CategoryName(qint16 category) override;                                                                \
    QStringList Get_CategoryNames() override;                                                                          \
    bool Make_NewsList(qint16 category, bool reload = false) override;                                                 \
    qint32 Get_NewsNum(qint16 category) override;                                                                      \
    QStringList Get_NewsList(qint16 category) override;                                                                \
    QString Get_Contents(qint16 category, qint32 idx) override;                                                        \
    QString Get_URL(qint16 category, qint32 idx) override;                                                             \
    QString Get_Title(qint16 category, qint32 idx) override;                                                           \
    QString Get_Date(qint16 category, qint32 idx) override;                                                            \
    QStringList Get_Option() override;
