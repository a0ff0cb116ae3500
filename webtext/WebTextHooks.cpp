/*
 * Keeps the installed callbacks in one function-local Hooks, made on first use. Each call falls
 * back to the default the header gives whenever its callback is empty.
 */
#include "webtext/WebTextHooks.h"

#include <QtDebug>

namespace WebTextHooks
{

namespace
{
struct Hooks {
    SettingReader setting;
    Beeper beep;
    CtrlState ctrl;
    MessageShower message;
    Speaker speaker;
};

Hooks &hooks()
{
    static Hooks h;
    return h;
}
} // namespace

void setSettingReader(SettingReader reader)
{
    hooks().setting = std::move(reader);
}

void setBeeper(Beeper beeper)
{
    hooks().beep = std::move(beeper);
}

void setCtrlState(CtrlState state)
{
    hooks().ctrl = std::move(state);
}

void setMessageShower(MessageShower shower)
{
    hooks().message = std::move(shower);
}

void setSpeaker(Speaker speaker)
{
    hooks().speaker = std::move(speaker);
}

QString setting(int index)
{
    return hooks().setting ? hooks().setting(index) : QString();
}

void beep()
{
    if (hooks().beep)
        hooks().beep();
}

bool isCtrlDown()
{
    // An empty callback counts as Ctrl being up.
    return hooks().ctrl && hooks().ctrl();
}

void showMessage(const QString &text)
{
    if (hooks().message)
        hooks().message(text);
    else
        qWarning().noquote() << text;
}

void speak(const QString &text, bool force, qint16 kind)
{
    if (hooks().speaker)
        hooks().speaker(text, force, kind);
}

void reset()
{
    // Assigning empty functions brings back every default.
    hooks() = Hooks();
}

} // namespace WebTextHooks
