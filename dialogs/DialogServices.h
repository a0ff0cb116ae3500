#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class IAppColor;

// What the dialogs take from the program around them: the window they open over, the height of one
// text line of the main window's text box, the user's colour scheme and the sound player. Each part
// may stay empty (tests, or a dialog opened before the main window exists); the dialogs then do
// without it.
class DialogServices
{
public:
    // The window the dialogs are centred over and stay in front of; none centres them on the screen.
    QPointer<QWidget> owner;
    // The height in pixels of one line of the main window's text box; the edit box's own when empty.
    std::function<int()> textHeight;
    // Paints a control in the colour scheme `scheme` (setting 23), the custom text and background
    // colours given as COLORREF numbers (settings 45 and 46).
    std::function<void(QWidget *control, qint16 scheme, qint32 fore, qint32 back)> setForeBackColor;
    // The main window's colour schemes, with its text box and item list, on which the colour dialog
    // shows the colours being mixed; none without the window.
    IAppColor *appColor = nullptr;
    QPointer<QWidget> textBox;
    QPointer<QWidget> itemList;
    // Plays a sound file of the data folder to its end before returning; silent without a device.
    std::function<void(const QString &file)> playSound = &DialogServices::playWave;

    static void playWave(const QString &file);
};
