#pragma once

#include "plugins/kit/SourceObject.h"

// A source set up with the HTTP settings and the full path of its rule file: the site scrapers.
class RuleFileSource : public SourceObject
{
    Q_OBJECT
public:
    Q_INVOKABLE virtual bool InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout,
                                          qint32 recv_tout, qint32 send_tout, const QString &fparam) = 0;

protected:
    RuleFileSource() = default;
};
