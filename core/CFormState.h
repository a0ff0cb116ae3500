#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// Remembers where a window was (position, size, normal or maximised) in the program's per-user key
// and puts it back at the next start. Positions and sizes are pixels.
class CFormState
{
public:
    enum WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

    // Remembers the names and the window, reads the stored placement and applies it. A placement
    // that would leave the window invisible (no size, off every screen) keeps the window's own.
    void Initialize(const QString &AppName, const QString &Section, QWidget *FormObject);
    // Stores the window's placement: all of it when normal, only the state when maximised (so the
    // normal placement stays), nothing when minimised. False, storing nothing, without both names.
    bool Save();
    // Reads the window's current placement into the five values.
    void Get_();

    int Top() const { return m_top; }
    int Left() const { return m_left; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int State() const { return m_windowState; }

private:
    QString m_appName;
    QString m_section;
    QPointer<QWidget> m_form;
    int m_top = 0;
    int m_left = 0;
    int m_width = 0;
    int m_height = 0;
    int m_windowState = Normal;
};
