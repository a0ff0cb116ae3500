#pragma once

#include <QString>
#include <QTimer>

#include <functional>

// Says a text once when the operation it lives through has run for longer than a moment, so a
// download that keeps the user waiting is not waited through in silence. The timer fires while the
// download lets events run; nothing is said when the operation ends sooner.
class SlowNotice
{
public:
    static constexpr int kDelayMs = 1000;

    SlowNotice(const QString &text, std::function<void(const QString &)> say);
    // Said as any plain text is said, not forced.
    explicit SlowNotice(const QString &text);
    ~SlowNotice();
    SlowNotice(const SlowNotice &) = delete;
    SlowNotice &operator=(const SlowNotice &) = delete;

private:
    QTimer m_timer;
};
