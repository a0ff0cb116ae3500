#pragma once

#include "core/mKeyboardHook.h"
#include "frame/CKeyTable.h"
#include "platform/ClockTimer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class IVoiceMenu;
class KeyboardHookEvent;
class QAbstractItemView;
class QLCDNumber;
class QWidget;

// The main window's keys: every key pressed while the window is active becomes one operation of the
// voice menu by a fixed table. Enter, Esc, F1 and the left and right keys are queued for the click
// timer (two presses mean something else); digits build an item number that the number timer jumps to.
// No key is lost to these waits: a key that comes while presses wait for the click timer is held and
// acted on after them, in the order the keys came, and a key that comes while a typed number waits
// for its timer has the number's jump made first. The main window owns one and reads its flags; keys
// this table takes never reach a control.
class KeyDispatch : public QObject
{
    Q_OBJECT
public:
    // What the click timer finds in the queue.
    enum class PressCode : quint8 { Forward = 1, Backward = 2, Help = 4, Enter = 5, Esc = 6 };
    static constexpr int QueueSize = 10001;
    // How long the click timer waits for a second press.
    static constexpr int ClickMs = 250;
    // How soon a click timer that found the window busy looks again.
    static constexpr int BusyLookMs = 20;

    // A key of the table that came while presses waited for the click timer, with the modifiers held
    // then and the number of presses queued before it.
    struct HeldKey {
        qint32 code = 0;
        bool alt = false;
        bool ctrl = false;
        bool shift = false;
        qint32 after = 0;
        // Where its press stands among the keys kept as they came (-1: not kept).
        qsizetype rawAt = -1;
    };
    // One step of the presses and held keys the click timer resolves, in the order they came: a
    // single or double press, an Enter (or forward key) taken back by the Back key or Esc right
    // after it, or a held key.
    struct ClickStep {
        enum class Kind { Single, Double, Cancel, Key };
        Kind kind = Kind::Single;
        PressCode press = PressCode::Enter;
        HeldKey key;
        // Where its last press stands among the keys kept as they came (-1: not kept).
        qsizetype rawAt = -1;
    };

    // The parts of the main window that keys drive directly; each may stay empty until the window has it.
    struct Views {
        QPointer<QWidget> Text_Msg;
        QPointer<QAbstractItemView> List_Select;
        QPointer<QLCDNumber> DigitalD_Read;
        std::function<void()> Update_Tree;
        std::function<void()> Update_List;
        std::function<void(qint32 current, qint32 total)> Show_Counter;
        std::function<void(const QString &text, bool force, int lineType)> Speak;
        // The end at once has been asked for (its flags are set).
        std::function<void()> EndAtOnce;
    };

    // `window` is the main window the hook is installed for.
    explicit KeyDispatch(QWidget *window, QObject *parent = nullptr);
    ~KeyDispatch() override;

    void setVoiceMenu(IVoiceMenu *VMenu);
    void setViews(Views views);

    // On: hooks the keyboard for the main window and handles its keys; off: removes the hook.
    void SetEnable_Hook(bool enable);
    void mKeyEvent_OnKeyEvent(qint32 KeyCode, bool KeyDown, bool Extension, bool Alt, bool &Cancel);
    // What Ctrl+Shift+Q asks for: the end without a farewell, every download refused from now on.
    void endAtOnce();
    // The number timer's tick: jumps to the typed item number.
    void Timer_Number_Timer();

    // Takes the queued presses and the keys held behind them as steps, and empties both; the steps
    // are then also taken one by one with nextStep.
    QList<ClickStep> takeBurst();
    // The next step of the burst taken last; false once none is left.
    bool nextStep(ClickStep &step);
    // A dialog opens (from the step under way, or from anything else): every key that came after the
    // key opening it, still held or waiting for the click timer, is the dialog's, and no step after the
    // current one acts here.
    void handOverToDialog();
    // Acts on a key held behind the presses as it would have been acted on when it came.
    void actOnHeld(const HeldKey &key);
    // The click timer came while the window was busy: it looks again shortly, the presses kept.
    void waitOutBusy();
    // A busy step has ended: the timer of a number typed meanwhile starts now.
    void stepEnded();
    // Keys held behind the queued presses, oldest first.
    const QList<HeldKey> &heldKeys() const { return m_held; }

    // The main window's state that keys share with its timers and main loop.
    bool m_busy = false;      // one step of the main loop or timers is running
    bool m_end = false;       // the program is to end once speech is done
    bool m_endAtOnce = false; // the end was asked for without a farewell: speech is not waited for
    bool m_ctrl = false;      // Ctrl and Shift held at the last key press
    bool m_shift = false;
    qint32 m_number = 0; // the item number being typed
    std::array<PressCode, QueueSize> m_key_queue{};
    qint32 m_key_count = 0;
    ClockTimer Timer_Click{ClickMs}; // resolves the queued presses; its tick belongs to the main window
    ClockTimer Timer_Number{400};    // 400 ms after the last digit, 1 ms once no further digit can follow
    CKeyTable m_keytable;
    std::shared_ptr<KeyboardHookEvent> mKeyEvent;

private:
    enum class Mods { None, Ctrl, Shift, CtrlShift, NoCtrlNoAlt, NoShiftNoAlt };
    using Action = void (*)(KeyDispatch &self, IVoiceMenu &menu, qint32 code);
    struct Row {
        QList<qint32> keys;
        Mods mods;
        Action action;
        // The key's press waits for the click timer.
        bool queues = false;
    };
    static const QList<Row> &table();
    static const Row *findRow(qint32 code, bool ctrl, bool shift, bool alt);

    void keyPress(qint32 code, bool alt, bool &cancel);
    // The table's action for the key, after a typed number's jump it must follow, as one key's work.
    void act(const Row &row, qint32 code, bool alt);
    // What every key press ends with: continuous reading stops, outside the article read.
    void stopAllReadFor(qint32 code);
    // The number timer started as a digit's release starts it.
    void restartNumberTimer();
    // Stops running downloads for the keys that stop reading and for the end at once.
    void stopDownloads(qint32 code, bool alt) const;
    void keyRelease(qint32 code);
    void queuePress(PressCode code);
    void typeDigit(int digit);
    void moveCursor(qint32 by, bool backwards);
    void goFirstOrBottom(bool bottom);
    void scrollText(qint32 code);
    void moveBookmark(qint32 by);
    void reload(IVoiceMenu &menu);

    QPointer<QWidget> m_window;
    IVoiceMenu *m_menu = nullptr;
    Views m_views;
    // Keeps the key being handed to the hook, as it came; its place in m_raw.
    qsizetype keepRaw();

    QList<HeldKey> m_held;
    // A digit was let go while a step was busy: the jump to the number waits for the step's end.
    bool m_numberWaitsForStep = false;
    // Every key that came since the presses began to wait, as it came, and where each queued press
    // stands in it: should a key acted on later open a dialog, the keys after it are the dialog's.
    QList<mKeyboardHook::KeyRecord> m_raw;
    QList<qsizetype> m_keyRaw;
    // The burst being acted on: its steps still to come, its keys as they came, and where the key of
    // the step under way stands among them.
    QList<ClickStep> m_steps;
    QList<mKeyboardHook::KeyRecord> m_burstRaw;
    qsizetype m_stepRawAt = -1;
};
