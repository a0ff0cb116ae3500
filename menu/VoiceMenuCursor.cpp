#include "menu/VoiceMenu.h"

#include "core/CSettings.h"
#include "core/GlobalState.h"
#include "core/SettingsIndex.h"
#include "platform/RegExp.h"
#include "speech/SpeakRoutine.h"
#include "speech/SpeechEngine.h"

#include <algorithm>
#include <limits>

namespace {

const QString kNoData = QStringLiteral("データがありません。");
const QString kEngineSwitchFailed = QStringLiteral("音声エンジンへの切り替えに失敗しました");

bool isEngineMenu(qint16 menu)
{
    return menu == VoiceMenu::Voice1EngineMenu || menu == VoiceMenu::Voice2EngineMenu;
}

qint32 toCursor(qint64 value)
{
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

} // namespace

void VoiceMenu::Select_(qint32 menu_delta, bool absolute, bool silent, bool hl_jump)
{
    if (!m_ready || refuseWhileLoading())
        return;
    const qint64 move = absolute ? qint64(menu_delta) - m_cursor : qint64(menu_delta);
    m_text.clear();

    const MenuRow &r = row();
    bool moved = false;
    if (r.move) {
        // The reading view: the line model takes the move and reports where it landed.
        m_cursor = toCursor(qint64(m_cursor) + move);
        moved = r.move(*this, absolute, hl_jump);
    } else {
        moved = moveCursor(move);
    }
    if (!moved) {
        moveFailed();
        return;
    }
    if (!silent) {
        speakReadout();
        if (r.move)
            prepareLineMoves();
        else
            prepareNeighbours(r);
    }
}

bool VoiceMenu::moveCursor(qint64 move)
{
    const MenuRow &r = row();
    const qint64 count = m_items.size();
    qint64 cursor = qint64(m_cursor) + move;
    // A menu without items has nothing to move to: the caller reports it.
    if (count == 0) {
        m_cursor = toCursor(cursor);
        return false;
    }

    // A single step wraps round; a page, a typed number or a jump stops at the end it passed.
    const bool singleStep = move == 1 || move == -1;
    bool leftList = false;
    if (cursor <= 0) {
        cursor = singleStep ? count : 1;
        leftList = true;
    } else if (cursor > count) {
        cursor = singleStep ? 1 : count;
        leftList = true;
    }
    m_cursor = qint32(cursor);
    m_text = readout(r, m_cursor, leftList);

    followCursor(r);
    if (r.prefixed && !m_prefix.isEmpty()) {
        m_text = m_prefix + m_text;
        m_prefix.clear();
    }
    return !r.preview || r.preview(*this, m_cursor);
}

QString VoiceMenu::readout(const MenuRow &menuRow, qint32 cursor, bool leftList) const
{
    const QString item = Get_Item(cursor);
    const QString numbered = QString::number(cursor) + QLatin1Char(' ') + item;
    switch (menuRow.readout) {
    case MenuRow::Readout::ItemAlone:
        return item;
    case MenuRow::Readout::NumberedWhenLeft:
        return leftList ? numbered : item;
    case MenuRow::Readout::FindHit:
        // Hits among an article's lines are read as the lines they are.
        if (m_find_menu == ReadingView)
            return item;
        break;
    case MenuRow::Readout::Numbered:
    case MenuRow::Readout::Line:
        break;
    }

    const QString style = CSettings::instance().Get_(SettingsIndex::ItemNumberReadout);
    if (style == QLatin1String("1"))
        return item;
    if (style == QLatin1String("2"))
        return (cursor == 1 || cursor == m_items.size() || leftList) ? numbered : item;
    if (style == QLatin1String("3"))
        return leftList ? numbered : item;
    return numbered;
}

void VoiceMenu::speakReadout()
{
    const qint16 kind = GlobalState::instance().CurLineType;
    QString said = m_text;
    // ProTALKER pauses at "|" where it would run the words of an item together; the engine lists
    // are read as written, and so are the second voice's lines.
    if (GlobalState::instance().ProTalkerEngine && !(kind >= 100 && kind <= 199) && !isEngineMenu(m_menu)) {
        m_regexp->Pattern = QStringLiteral("[ 　]+");
        said = m_regexp->Replace(said, QStringLiteral("|"));
    }
    speak(said, false, kind);
}

void VoiceMenu::prepareNeighbours(const MenuRow &menuRow)
{
    // Only in lists read as they are: the reading view hints its own moves, and a previewing menu
    // changes the voice with the cursor. A menu just entered has no item chosen (cursor 0):
    // Down then goes to the first item and Up, past the top, to the last.
    const qint64 count = m_items.size();
    if (menuRow.move || menuRow.preview || count == 0 || (count == 1 && m_cursor == 1) || m_cursor < 0 ||
        m_cursor > count)
        return;
    const qint16 kind = GlobalState::instance().CurLineType;
    const QString prefix = menuRow.prefixed ? m_prefix : QString();
    // A few items each way, the nearest first and Down before Up, so a user who skims finds the
    // next items ready. The one a step away wraps round, and is then read as one that left the list.
    constexpr qint64 kReach = 3;
    QList<GlobalDef::SpeakHint> hints;
    QList<qint64> hinted;
    for (qint64 distance = 1; distance <= kReach; ++distance) {
        for (const qint64 step : {distance, -distance}) {
            qint64 cursor = m_cursor + step;
            const bool leftList = cursor < 1 || cursor > count;
            if (leftList && distance > 1)
                continue;
            if (leftList)
                cursor = cursor < 1 ? count : 1;
            if (cursor == m_cursor || hinted.contains(cursor))
                continue;
            hinted.append(cursor);
            hints.append({prefix + readout(menuRow, qint32(cursor), leftList), kind});
        }
    }
    GlobalDef::Prepare_Speak(hints);
}

void VoiceMenu::moveFailed()
{
    if (isEngineMenu(m_menu)) {
        SpeechEngine *engine = GlobalState::instance().speechEngine.data();
        m_text = (engine ? engine->modeName(m_cursor) : QString()) + kEngineSwitchFailed;
        // Back on the engine the menu's voice has stored, with voice 1 speaking again.
        m_cursor = settingNumber(m_menu == VoiceMenu::Voice1EngineMenu ? SettingsIndex::Voice1Engine
                                                                       : SettingsIndex::Voice2Engine)
                       .value_or(0);
        if (const auto n = settingNumber(SettingsIndex::Voice1Engine); n && engine)
            engine->selectEngine(*n);
        applyVoice1();
    } else {
        m_cursor = 0;
        m_text = kNoData;
    }
    speak(m_text, true, 0);
}

void VoiceMenu::Go_First()
{
    // Back to the top of the article: the user is where they asked to be, not in the next article.
    if (m_menu == ReadingView)
        stopWalkAtMove();
    Select_(1, true, false, false);
}

void VoiceMenu::Go_Bottom()
{
    // Twice, reading the count afresh: in the reading view the first move can change it.
    Select_(Get_ItemNum(), true, false, false);
    Select_(Get_ItemNum(), true, false, false);
}

void VoiceMenu::followCursor(const MenuRow &r)
{
    switch (r.moveSets) {
    case MenuRow::Level::Source:
        m_source = qint16(m_cursor);
        break;
    case MenuRow::Level::Category:
        m_category = qint16(m_cursor);
        break;
    case MenuRow::Level::Article:
        m_article = m_cursor;
        break;
    case MenuRow::Level::None:
        break;
    }
}
