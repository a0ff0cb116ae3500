#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The welcome box of the first run: a title band and the welcome message, which the caller fills and
// speaks before showing it. It takes no keys of its own; its OK button closes it.
class FirstMessage : public QDialog
{
    Q_OBJECT
public:
    explicit FirstMessage(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label_Message = nullptr;
    QPushButton *OKButton = nullptr;

    // The window under the box comes to the front again, even where no window manager sees to it.
    void done(int result) override;
};
