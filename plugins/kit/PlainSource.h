#pragma once

#include "plugins/kit/SourceObject.h"

// A source set up with the HTTP settings alone: the feed and announcement sources.
class PlainSource : public SourceObject
{
    Q_OBJECT
public:
    Q_INVOKABLE virtual bool InitInstance(const QString &useragent, const QString &proxy, qint32 con_tout,
                                          qint32 recv_tout, qint32 send_tout) = 0;

protected:
    PlainSource() = default;
};
