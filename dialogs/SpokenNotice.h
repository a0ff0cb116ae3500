#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// A message of the program (a plug-in's rule-file message, a start-up failure, the article code's
// notice) in a box with an OK button. Its text is spoken, forced, the moment it appears, so a user
// who cannot see it hears why the program waits; Enter and Esc close it, which stops its speech and
// lets the next message or the greeting be heard; the window under it then takes the front back.
namespace SpokenNotice {

// Shows the box over `owner` (centred on the screen without one) and returns once it is closed.
void show(QWidget *owner, const QString &title, const QString &text, QMessageBox::Icon icon = QMessageBox::NoIcon);

// Whether a box has been shown in this run.
bool anyShown();

} // namespace SpokenNotice
