/*
 * Builds a LegacySource or a TestSource with the build's class name; the returned object has no
 * parent.
 */
#include "TestFactory.h"

#include "LegacySource.h"
#include "TestSource.h"

QObject *TestFactory::create()
{
    const QString className = QStringLiteral(TEST_PLUGIN_CLASS);
    if (TEST_PLUGIN_LEGACY)
        return new LegacySource(className);
    return new TestSource(className);
}
