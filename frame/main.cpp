#include "frame/MainForm.h"
#include "platform/DataFolder.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tolvane"));
    QApplication::setOrganizationName(QStringLiteral("Tidewell"));

    if (!DataFolder::setUp(QApplication::applicationDirPath())) {
        QMessageBox::critical(nullptr, QStringLiteral("Tolvane"),
                              QStringLiteral("データフォルダ %1 を用意できませんでした。").arg(DataFolder::location()));
        return 1;
    }

    MainForm form;
    form.show();
    return app.exec();
}
