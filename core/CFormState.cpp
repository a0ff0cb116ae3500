/*
 * Keeps a window's placement in the program's per-user key, under a group named by the section.
 * Initialize reads Top, Left, Width, Height and WindowState, each falling back to the window's own
 * value. It moves and resizes the window only when the stored rectangle has a size and touches a
 * screen, and then sets the maximised state. Get_ copies the window's current placement into the
 * fields. Save calls Get_ first and then writes the values.
 */
#include "core/CFormState.h"

#include "core/ProgramKey.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

namespace {

// A stored value that is not a whole number counts as 0.
int readNumber(const QSettings &key, const QString &name, int current)
{
    // The window's value is the default, so a missing name gives the current value (a window at x
    // = 40 with no "Left" gives 40), while a stored text such as "abc" gives 0.
    bool ok = false;
    const int value = key.value(name, current).toString().toInt(&ok);
    return ok ? value : 0;
}

bool onSomeScreen(const QRect &rect)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // When no screen is known, every placement counts as visible.
    if (screens.isEmpty())
        return true;
    for (const QScreen *screen : screens) {
        if (screen->geometry().intersects(rect))
            return true;
    }
    return false;
}

} // namespace

void CFormState::Initialize(const QString &AppName, const QString &Section, QWidget *FormObject)
{
    m_appName = AppName;
    m_section = Section;
    m_form = FormObject;
    if (!m_form)
        return;

    const auto key = ProgramKey::open(m_appName);
    key->beginGroup(ProgramKey::group(m_section));
    m_top = readNumber(*key, QStringLiteral("Top"), m_form->y());
    m_left = readNumber(*key, QStringLiteral("Left"), m_form->x());
    m_width = readNumber(*key, QStringLiteral("Width"), m_form->width());
    m_height = readNumber(*key, QStringLiteral("Height"), m_form->height());
    const bool maximized = m_form->isMaximized();
    m_windowState = readNumber(*key, QStringLiteral("WindowState"), maximized ? Maximized : Normal);
    key->endGroup();

    // A stored "Width" of "abc" reads as 0, so this rectangle is not applied and the window keeps
    // its own size and position.
    const QRect placement(m_left, m_top, m_width, m_height);
    if (m_width > 0 && m_height > 0 && onSomeScreen(placement)) {
        m_form->move(m_left, m_top);
        m_form->resize(m_width, m_height);
    }
    // A window that starts minimised (or in a state we do not know) would be lost to the user.
    if (m_windowState == Maximized)
        m_form->setWindowState(m_form->windowState() | Qt::WindowMaximized);
    else
        m_form->setWindowState(m_form->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
}

void CFormState::Get_()
{
    if (!m_form)
        return;
    // Only the state is recorded for a minimised window; the five values keep the last placement
    // read, which Save then leaves unwritten.
    if (m_form->isMinimized()) {
        m_windowState = Minimized;
        return;
    }
    m_windowState = m_form->isMaximized() ? Maximized : Normal;
    m_top = m_form->y();
    m_left = m_form->x();
    m_width = m_form->width();
    m_height = m_form->height();
}

bool CFormState::Save()
{
    if (m_appName.isEmpty() || m_section.isEmpty())
        return false;
    Get_();
    // Returning true here leaves the stored placement from the last normal or maximised save
    // untouched.
    if (!m_form || m_windowState == Minimized)
        return true;

    // A key that cannot be written is left as it was, without a word.
    ProgramKey::change(m_appName, [this](QSettings &key) {
        key.beginGroup(ProgramKey::group(m_section));
        // A maximised window stores only its state, so the normal rectangle saved earlier is the
        // one restored.
        if (m_windowState == Normal) {
            key.setValue(QStringLiteral("Top"), QString::number(m_top));
            key.setValue(QStringLiteral("Left"), QString::number(m_left));
            key.setValue(QStringLiteral("Width"), QString::number(m_width));
            key.setValue(QStringLiteral("Height"), QString::number(m_height));
        }
        key.setValue(QStringLiteral("WindowState"), QString::number(m_windowState));
        key.endGroup();
    });
    return true;
}
