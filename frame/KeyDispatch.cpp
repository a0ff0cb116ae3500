#include "frame/KeyDispatch.h"

#include "core/KeyboardHookEvent.h"
#include "core/RunTrace.h"
#include "core/VirtualKey.h"
#include "core/mKeyboardHook.h"
#include "menu/IVoiceMenu.h"
#include "menu/VoiceMenu.h"
#include "platform/DownloadCancel.h"
#include "speech/SpeakRoutine.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLCDNumber>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

constexpr qint32 kMaxNumber = std::numeric_limits<qint32>::max();

int decimalDigits(qint64 n)
{
    return int(QString::number(n).size());
}

bool isEndKey(qint32 code, bool ctrl, bool shift, bool alt)
{
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ControlModifier, ctrl);
    modifiers.setFlag(Qt::ShiftModifier, shift);
    modifiers.setFlag(Qt::AltModifier, alt);
    return mKeyboardHook::isEndAtOnceKey(code, modifiers);
}

} // namespace

KeyDispatch::KeyDispatch(QWidget *window, QObject *parent) : QObject(parent), m_window(window)
{
    m_keytable.InitInstance();
    connect(&Timer_Number, &ClockTimer::timeout, this, &KeyDispatch::Timer_Number_Timer);
}

KeyDispatch::~KeyDispatch()
{
    if (mKeyEvent && mKeyEvent == mKeyboardHook::currentEvent())
        mKeyboardHook::Release_KeyboardHook();
}

void KeyDispatch::setVoiceMenu(IVoiceMenu *VMenu)
{
    m_menu = VMenu;
}

void KeyDispatch::setViews(Views views)
{
    m_views = std::move(views);
}

void KeyDispatch::SetEnable_Hook(bool enable)
{
    if (enable) {
        mKeyEvent = mKeyboardHook::Set_KeyboardHook(m_window, true);
        if (mKeyEvent)
            connect(mKeyEvent.get(), &KeyboardHookEvent::OnKeyEvent, this, &KeyDispatch::mKeyEvent_OnKeyEvent,
                    Qt::DirectConnection);
    } else {
        // Only the window's own hook: a dialog in front may have put its own in place already.
        if (mKeyEvent && mKeyboardHook::currentEvent() == mKeyEvent)
            mKeyboardHook::Release_KeyboardHook();
        mKeyEvent.reset();
    }
}

void KeyDispatch::mKeyEvent_OnKeyEvent(qint32 KeyCode, bool KeyDown, bool Extension, bool Alt, bool &Cancel)
{
    Q_UNUSED(Extension)
    if (!m_menu)
        return;
    // Behind waiting presses every key is kept as it came, whatever it is (a character for a dialog a
    // held key will open included).
    if (m_key_count > 0)
        keepRaw();
    if (KeyDown)
        keyPress(KeyCode, Alt, Cancel);
    else
        keyRelease(KeyCode);
}

void KeyDispatch::keyPress(qint32 code, bool alt, bool &cancel)
{
    m_ctrl = mKeyboardHook::isKeyHeld(VirtualKey::Control);
    m_shift = mKeyboardHook::isKeyHeld(VirtualKey::Shift);
    const Row *row = findRow(code, m_ctrl, m_shift, alt);
    // The table's keys are the program's own, also while it is busy: Tab must not move the focus and a
    // letter must not select in the list.
    cancel = row != nullptr;
    stopDownloads(code, alt);

    const bool endAtOnceKey = isEndKey(code, m_ctrl, m_shift, alt);
    if (m_menu->IsMenuFixed() && !endAtOnceKey)
        return;
    if (!row) {
        stopAllReadFor(code);
        return;
    }
    // Behind presses that wait for the click timer a key waits too, so it acts on what they lead to.
    if (m_key_count > 0 && !row->queues && !endAtOnceKey) {
        m_held.append({code, alt, m_ctrl, m_shift, m_key_count, m_raw.isEmpty() ? -1 : m_raw.size() - 1});
        return;
    }
    act(*row, code, alt);
    stopAllReadFor(code);
}

void KeyDispatch::act(const Row &row, qint32 code, bool alt)
{
    RunTrace::note("key", RunTrace::keyName(code, m_ctrl, m_shift, alt));
    // A number typed just before is jumped to first, so the key acts on the item the user asked for.
    // A press that comes while a step is busy acts only once the step has ended, and the jump with it:
    // made now, it would be refused by a list still loading and the number lost.
    const bool endAtOnceKey = isEndKey(code, m_ctrl, m_shift, alt);
    if (m_number > 0 && !VirtualKey::isDigit(code) && !endAtOnceKey && !m_end && !(row.queues && m_busy))
        Timer_Number_Timer();
    const DownloadCancel::KeyWork work;
    row.action(*this, *m_menu, code);
}

void KeyDispatch::stopAllReadFor(qint32 code)
{
    if (m_menu->IsAllRead() && code != 'A' && m_menu->Get_MenuNo() != VoiceMenu::ReadingView)
        m_menu->Stop_AllRead(true);
}

void KeyDispatch::actOnHeld(const HeldKey &key)
{
    if (!m_menu || m_menu->IsMenuFixed())
        return;
    m_ctrl = key.ctrl;
    m_shift = key.shift;
    if (const Row *row = findRow(key.code, key.ctrl, key.shift, key.alt))
        act(*row, key.code, key.alt);
    stopAllReadFor(key.code);
    // Its release came while it was held: the number timer starts now that the digit is typed.
    if (VirtualKey::isDigit(key.code) && m_number > 0)
        restartNumberTimer();
}

QList<KeyDispatch::ClickStep> KeyDispatch::takeBurst()
{
    using Kind = ClickStep::Kind;
    const auto forward = [](PressCode p) { return p == PressCode::Forward || p == PressCode::Enter; };
    const auto back = [](PressCode p) { return p == PressCode::Backward || p == PressCode::Esc; };
    QList<ClickStep> steps;
    const qint32 count = std::clamp(m_key_count, 0, QueueSize);
    qsizetype held = 0;
    // The held keys that came before press `i`.
    const auto heldUpTo = [&](qint32 i) {
        for (; held < m_held.size() && m_held[held].after <= i; ++held)
            steps.append({Kind::Key, PressCode::Enter, m_held[held]});
    };
    const auto rawOf = [this](qint32 i) { return m_keyRaw.value(i, -1); };
    for (qint32 i = 0; i < count;) {
        heldUpTo(i);
        const PressCode first = m_key_queue[size_t(i)];
        // Two presses make one step only when no other key came between them.
        const bool pair = i + 1 < count && (held >= m_held.size() || m_held[held].after > i + 1);
        const PressCode second = pair ? m_key_queue[size_t(i + 1)] : first;
        if (pair && second == first) {
            steps.append({Kind::Double, first, {}, rawOf(i + 1)});
            i += 2;
        } else if (pair && forward(first) && back(second)) {
            steps.append({Kind::Cancel, first, {}, rawOf(i + 1)});
            i += 2;
        } else {
            steps.append({Kind::Single, first, {}, rawOf(i)});
            ++i;
        }
    }
    heldUpTo(count);
    for (ClickStep &step : steps) {
        if (step.kind == Kind::Key)
            step.rawAt = step.key.rawAt;
    }
    m_key_count = 0;
    m_keyRaw.clear();
    m_held.clear();
    Timer_Click.stop();
    Timer_Click.setInterval(ClickMs);
    m_steps = steps;
    m_burstRaw = std::move(m_raw);
    m_raw.clear();
    m_stepRawAt = -1;
    return steps;
}

bool KeyDispatch::nextStep(ClickStep &step)
{
    if (m_steps.isEmpty()) {
        m_burstRaw.clear();
        m_stepRawAt = -1;
        return false;
    }
    step = m_steps.takeFirst();
    m_stepRawAt = step.rawAt;
    return true;
}

qsizetype KeyDispatch::keepRaw()
{
    const std::optional<mKeyboardHook::KeyRecord> key = mKeyboardHook::deliveringKey();
    if (!key)
        return -1;
    m_raw.append(*key);
    return m_raw.size() - 1;
}

void KeyDispatch::handOverToDialog()
{
    QList<mKeyboardHook::KeyRecord> keys;
    // The rest of the burst under way, from the key after the one whose step opens the dialog; steps
    // whose keys were not kept (none came through the hook) are left to act here.
    if (m_stepRawAt >= 0) {
        keys = m_burstRaw.mid(m_stepRawAt + 1);
        m_steps.clear();
        m_burstRaw.clear();
        m_stepRawAt = -1;
    }
    // Presses that began to wait meanwhile, and the keys behind them.
    if (m_key_count > 0 && !m_keyRaw.isEmpty() && m_keyRaw.first() >= 0) {
        keys += m_raw;
        m_key_count = 0;
        m_keyRaw.clear();
        m_held.clear();
        m_raw.clear();
        Timer_Click.stop();
        Timer_Click.setInterval(ClickMs);
    }
    mKeyboardHook::passOn(keys);
}

void KeyDispatch::waitOutBusy()
{
    if (Timer_Click.interval() != BusyLookMs || !Timer_Click.isActive()) {
        Timer_Click.setInterval(BusyLookMs);
        Timer_Click.start();
    }
}

void KeyDispatch::stopDownloads(qint32 code, bool alt) const
{
    // Ending at once must not wait for a download, nor for any the running operation would start.
    if (isEndKey(code, m_ctrl, m_shift, alt)) {
        DownloadCancel::refuseAll();
        return;
    }
    if (m_ctrl || m_shift || alt)
        return;
    // Esc and the Back key stop reading; while a download runs they stop it, even with the voice
    // menu busy, and it fails as any failed download does. With nothing downloading this does nothing.
    const bool left = code == VirtualKey::Left || code == 'H';
    const bool right = code == VirtualKey::Right || code == 'L';
    if (code == VirtualKey::Escape || (m_menu->IsReverse_LRKey() ? left : right))
        DownloadCancel::request();
}

void KeyDispatch::endAtOnce()
{
    DownloadCancel::refuseAll();
    m_end = true;
    m_endAtOnce = true;
    if (m_views.EndAtOnce)
        m_views.EndAtOnce();
}

void KeyDispatch::keyRelease(qint32 code)
{
    GlobalDef::Keys_LetGo();
    if (m_menu->IsMenuFixed())
        return;
    // A digit held behind waiting presses starts the timer once it is typed; one typed while a step is
    // busy, once the step has ended.
    if (VirtualKey::isDigit(code) && m_key_count == 0) {
        if (m_busy) {
            m_numberWaitsForStep = true;
        } else {
            m_busy = true;
            restartNumberTimer();
            m_busy = false;
        }
    }
    if (m_views.Show_Counter)
        m_views.Show_Counter(m_menu->Get_Index(), m_menu->Get_ItemNum());
}

void KeyDispatch::stepEnded()
{
    if (!m_numberWaitsForStep)
        return;
    m_numberWaitsForStep = false;
    if (m_number > 0)
        restartNumberTimer();
}

void KeyDispatch::restartNumberTimer()
{
    const bool complete = decimalDigits(m_number) == decimalDigits(m_menu->Get_ItemNum());
    Timer_Number.setInterval(complete ? 1 : 400);
    Timer_Number.stop();
    Timer_Number.start();
}

void KeyDispatch::Timer_Number_Timer()
{
    Timer_Number.stop();
    if (m_number <= 0 || !m_menu)
        return;
    const qint64 move = qint64(m_number) - m_menu->Get_Index();
    m_menu->Select_(qint32(std::clamp<qint64>(move, -kMaxNumber, kMaxNumber)), false, false, false);
    if (m_views.Update_List)
        m_views.Update_List();
    m_number = 0;
}

void KeyDispatch::queuePress(PressCode code)
{
    // While a key's work runs, Esc and the Back key stop it (stopDownloads) and that stop, heard as
    // the work's failure, is their answer: they are not also a step back once it has ended. One that
    // follows an Enter still waiting takes that Enter back as well.
    const bool back = code == PressCode::Esc || code == PressCode::Backward;
    const PressCode last = m_key_count > 0 ? m_key_queue[size_t(m_key_count - 1)] : PressCode::Help;
    const bool takesBack = (last == PressCode::Enter || last == PressCode::Forward) &&
                           (m_held.isEmpty() || m_held.last().after < m_key_count);
    if (m_busy && back && !takesBack)
        return;
    // The click timer empties the queue at every tick; should it ever fill, further presses are dropped.
    if (m_key_count >= 0 && m_key_count < QueueSize) {
        // The first press begins the wait: it is kept as it came, and the keys after it.
        if (m_key_count == 0) {
            m_raw.clear();
            m_keyRaw.clear();
            keepRaw();
        }
        m_keyRaw.append(m_raw.isEmpty() ? -1 : m_raw.size() - 1);
        m_key_queue[size_t(m_key_count++)] = code;
    }
    if (back && takesBack && !m_busy) {
        // Nothing is left to wait for: the Enter taken back is answered now, not at the tick.
        Timer_Click.setInterval(1);
        Timer_Click.start();
    } else if (!Timer_Click.isActive()) {
        Timer_Click.setInterval(ClickMs);
        Timer_Click.start();
    }
    // The first press: its answer can be made ready while the timer waits for a second one.
    if (m_key_count == 1 && code != PressCode::Help)
        m_menu->prepareClick(code == PressCode::Forward || code == PressCode::Enter);
}

void KeyDispatch::reload(IVoiceMenu &menu)
{
    // Busy as while Enter downloads: an Esc meanwhile stops the download and is no step back.
    const bool wasBusy = m_busy;
    m_busy = true;
    menu.Reload();
    m_busy = wasBusy;
    if (!wasBusy)
        stepEnded();
}

void KeyDispatch::typeDigit(int digit)
{
    if (m_number > (kMaxNumber - digit) / 10)
        return;
    m_number = m_number * 10 + digit;
    if (m_views.Speak)
        m_views.Speak(QString::number(digit), false, 0);
}

void KeyDispatch::moveCursor(qint32 by, bool backwards)
{
    m_menu->Stop_HelpRead();
    m_menu->Stop_AutoRead(backwards);
    m_menu->Select_(by, false, false, false);
    const qint32 index = m_menu->Get_Index();
    if (m_views.List_Select && m_views.List_Select->model()) {
        QAbstractItemModel *model = m_views.List_Select->model();
        if (index > 0 && index <= model->rowCount())
            m_views.List_Select->setCurrentIndex(model->index(index - 1, 0));
    }
    if (m_views.DigitalD_Read)
        m_views.DigitalD_Read->display(int(index));
    if (m_views.Update_Tree)
        m_views.Update_Tree();
}

void KeyDispatch::goFirstOrBottom(bool bottom)
{
    if (bottom)
        m_menu->Go_Bottom();
    else
        m_menu->Go_First();
    if (m_views.Update_Tree)
        m_views.Update_Tree();
}

void KeyDispatch::scrollText(qint32 code)
{
    // The text box scrolls itself, as if the key had been pressed in it.
    if (!m_views.Text_Msg)
        return;
    const int key = code == VirtualKey::Prior ? Qt::Key_PageUp : Qt::Key_PageDown;
    QCoreApplication::postEvent(m_views.Text_Msg, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(m_views.Text_Msg, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

void KeyDispatch::moveBookmark(qint32 by)
{
    if (m_menu->Move_BM(by) && m_views.Update_List)
        m_views.Update_List();
}

const KeyDispatch::Row *KeyDispatch::findRow(qint32 code, bool ctrl, bool shift, bool alt)
{
    for (const Row &row : table()) {
        if (!row.keys.contains(code))
            continue;
        bool fits = false;
        switch (row.mods) {
        case Mods::None:
            fits = !ctrl && !shift && !alt;
            break;
        case Mods::Ctrl:
            fits = ctrl && !shift && !alt;
            break;
        case Mods::Shift:
            fits = shift && !ctrl && !alt;
            break;
        case Mods::CtrlShift:
            fits = ctrl && shift && !alt;
            break;
        case Mods::NoCtrlNoAlt:
            fits = !ctrl && !alt;
            break;
        case Mods::NoShiftNoAlt:
            fits = !shift && !alt;
            break;
        }
        if (fits)
            return &row;
    }
    return nullptr;
}

const QList<KeyDispatch::Row> &KeyDispatch::table()
{
    using M = Mods;
    using Menu = IVoiceMenu;
    using Self = KeyDispatch;
    static const QList<Row> rows = [] {
        QList<qint32> digits;
        for (qint32 code = VirtualKey::Key0; code <= VirtualKey::Key9; ++code)
            digits << code << code - VirtualKey::Key0 + VirtualKey::Numpad0;
        // First match wins, so Shift+G (to the bottom) stands before G (to the top, Shift free).
        return QList<Row>{
            {digits, M::None, [](Self &s, Menu &, qint32 c) { s.typeDigit(VirtualKey::digitValue(c)); }},
            {{VirtualKey::Return}, M::None, [](Self &s, Menu &, qint32) { s.queuePress(PressCode::Enter); }, true},
            {{VirtualKey::Left, 'H'},
             M::None,
             [](Self &s, Menu &m, qint32) {
                 s.queuePress(m.IsReverse_LRKey() ? PressCode::Backward : PressCode::Forward);
             },
             true},
            {{VirtualKey::Escape}, M::None, [](Self &s, Menu &, qint32) { s.queuePress(PressCode::Esc); }, true},
            {{VirtualKey::Right, 'L'},
             M::None,
             [](Self &s, Menu &m, qint32) {
                 s.queuePress(m.IsReverse_LRKey() ? PressCode::Forward : PressCode::Backward);
             },
             true},
            {{VirtualKey::F1}, M::None, [](Self &s, Menu &, qint32) { s.queuePress(PressCode::Help); }, true},
            {{VirtualKey::Tab}, M::NoCtrlNoAlt, [](Self &s, Menu &m, qint32) { m.Jump_NextLink(s.m_shift); }},
            {{VirtualKey::Space}, M::NoCtrlNoAlt, [](Self &s, Menu &m, qint32) { m.Jump_NextParagraph(s.m_shift); }},
            {{VirtualKey::Prior, VirtualKey::Next}, M::None, [](Self &s, Menu &, qint32 c) { s.scrollText(c); }},
            {{'G'}, M::Shift, [](Self &s, Menu &, qint32) { s.goFirstOrBottom(true); }},
            {{VirtualKey::Home, 'G'}, M::NoCtrlNoAlt, [](Self &s, Menu &, qint32) { s.goFirstOrBottom(false); }},
            {{VirtualKey::End}, M::NoCtrlNoAlt, [](Self &s, Menu &, qint32) { s.goFirstOrBottom(true); }},
            {{VirtualKey::Up, 'K'}, M::None, [](Self &s, Menu &, qint32) { s.moveCursor(-1, true); }},
            {{VirtualKey::Up, 'K'}, M::Shift, [](Self &s, Menu &, qint32) { s.moveCursor(-10, true); }},
            {{VirtualKey::Up, 'K'}, M::Ctrl, [](Self &s, Menu &, qint32) { s.moveCursor(-100, true); }},
            {{VirtualKey::Up, 'K'}, M::CtrlShift, [](Self &, Menu &m, qint32) { m.Jump_NextUnread(true); }},
            {{VirtualKey::Down, 'J'}, M::None, [](Self &s, Menu &, qint32) { s.moveCursor(1, false); }},
            {{VirtualKey::Down, 'J'}, M::Shift, [](Self &s, Menu &, qint32) { s.moveCursor(10, false); }},
            {{VirtualKey::Down, 'J'}, M::Ctrl, [](Self &s, Menu &, qint32) { s.moveCursor(100, false); }},
            {{VirtualKey::Down, 'J'}, M::CtrlShift, [](Self &, Menu &m, qint32) { m.Jump_NextUnread(false); }},
            {{VirtualKey::OemComma}, M::NoShiftNoAlt, [](Self &, Menu &m, qint32) { m.Jump_NextUnread(true); }},
            {{VirtualKey::OemPeriod}, M::NoShiftNoAlt, [](Self &, Menu &m, qint32) { m.Jump_NextUnread(false); }},
            {{'A'},
             M::None,
             [](Self &, Menu &m, qint32) {
                 if (m.IsAllRead())
                     m.Stop_AllRead(false);
                 else
                     m.Start_AllRead();
             }},
            {{'A'}, M::Ctrl, [](Self &, Menu &m, qint32) { m.Add(); }},
            {{'B'}, M::None, [](Self &, Menu &m, qint32) { m.JumpBookMark(); }},
            {{'B'}, M::Ctrl, [](Self &, Menu &m, qint32) { m.Open_HonbunURL(); }},
            {{'C'}, M::Ctrl, [](Self &, Menu &m, qint32) { m.Clip(); }},
            {{'D'}, M::None, [](Self &, Menu &m, qint32) { m.Delete(); }},
            {{'E'}, M::None, [](Self &, Menu &m, qint32) { m.edit(); }},
            {{'F', VirtualKey::Oem2}, M::NoShiftNoAlt, [](Self &, Menu &m, qint32) { m.find(); }},
            {{'I'}, M::None, [](Self &, Menu &m, qint32) { m.JumpNBookMark(); }},
            {{'I'}, M::Ctrl, [](Self &, Menu &m, qint32) { m.Read_AllInfo(); }},
            {{'M'}, M::None, [](Self &, Menu &m, qint32) { m.JumpBBookMark(); }},
            {{'N'}, M::None, [](Self &, Menu &m, qint32) { m.JumpNewsSource(); }},
            {{'O'}, M::None, [](Self &, Menu &m, qint32) { m.JumpConfig(); }},
            {{'P'}, M::None, [](Self &, Menu &m, qint32) { m.JumpAudioConfig(27); }},
            {{'S'}, M::None, [](Self &, Menu &m, qint32) { m.JumpAudioConfig(26); }},
            {{'S'}, M::Ctrl, [](Self &, Menu &m, qint32) { m.Add_ScrapBook(); }},
            {{'V'}, M::None, [](Self &, Menu &m, qint32) { m.JumpAudioConfig(25); }},
            {{'Q'},
             M::None,
             [](Self &s, Menu &m, qint32) {
                 if (m.JumpExit() == 0)
                     s.m_end = true;
             }},
            // Ends at once, without a farewell, even while the voice menu is busy.
            {{'Q'}, M::CtrlShift, [](Self &s, Menu &, qint32) { s.endAtOnce(); }},
            {{'R'}, M::None, [](Self &s, Menu &m, qint32) { s.reload(m); }},
            {{'R'}, M::Ctrl, [](Self &, Menu &m, qint32) { m.Change_ReadState(); }},
            {{'U'}, M::None, [](Self &, Menu &m, qint32) { m.Jump_URLInput(); }},
            {{'U'}, M::Ctrl, [](Self &, Menu &m, qint32) { m.Clip_TitleURL(); }},
            {{'Y'}, M::None, [](Self &, Menu &m, qint32) { m.Open_EditModeViewer(); }},
            {{'Z'}, M::None, [](Self &, Menu &m, qint32) { m.Jump_Google(); }},
            {{VirtualKey::Add}, M::None, [](Self &s, Menu &, qint32) { s.moveBookmark(1); }},
            {{VirtualKey::Add}, M::Shift, [](Self &s, Menu &, qint32) { s.moveBookmark(10); }},
            {{VirtualKey::Add}, M::Ctrl, [](Self &s, Menu &, qint32) { s.moveBookmark(100); }},
            {{VirtualKey::Subtract}, M::None, [](Self &s, Menu &, qint32) { s.moveBookmark(-1); }},
            {{VirtualKey::Subtract}, M::Shift, [](Self &s, Menu &, qint32) { s.moveBookmark(-10); }},
            {{VirtualKey::Subtract}, M::Ctrl, [](Self &s, Menu &, qint32) { s.moveBookmark(-100); }},
        };
    }();
    return rows;
}
