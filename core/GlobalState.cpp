#include "core/GlobalState.h"

GlobalState &GlobalState::instance()
{
    static GlobalState state;
    return state;
}

void GlobalState::reset()
{
    instance() = GlobalState();
}

void GlobalState::noteFile(const QString &text)
{
    if (text.isEmpty() || FileNoticesQueued.contains(text))
        return;
    FileNoticesQueued.insert(text);
    FileNotices.append(text);
}

QString GlobalState::takeFileNotices()
{
    const QString text = FileNotices.join(QStringLiteral("。"));
    FileNotices.clear();
    return text;
}
