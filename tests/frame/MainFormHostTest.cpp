/*
 * Checks that MainForm, used through IMenuHost, passes the voice menu's colour and window-state
 * calls on to its widgets. The fixture installs LoggingAppColor as the colour factory; it logs
 * each call by widget name and answers queries with fixed values.
 */
#include "MainFormFixture.h"

#include "core/CSettings.h"

#include <QListWidget>
#include <QPlainTextEdit>

namespace {

// Colours that only say what they were asked, with fixed answers for the colours in force.
class LoggingAppColor : public IAppColor
{
public:
    // m_form refers to the fixture's formPtr itself, so widget names resolve once the test sets
    // that pointer; until then every call logs "?".
    LoggingAppColor(QStringList &log, const MainForm *const &form) : m_log(log), m_form(form) {}
    void Initialize() override {}
    void End_() override {}
    void Set_ForeBackColor(QWidget *obj, qint16 col_type, qint32 fore, qint32 back) override
    {
        // The widget is named by comparing it with the form's Text_Msg and List_Select, with
        // anything else logged as "other".
        const char *name = !m_form                                              ? "?"
                           : obj == static_cast<QWidget *>(m_form->Text_Msg)    ? "Text_Msg"
                           : obj == static_cast<QWidget *>(m_form->List_Select) ? "List_Select"
                                                                                : "other";
        m_log << QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(name)).arg(col_type).arg(fore).arg(back);
    }
    void Set_HighLightColor(qint16 col_type, qint32 fore, qint32 back) override
    {
        m_log << QStringLiteral("highlight %1 %2 %3").arg(col_type).arg(fore).arg(back);
    }
    // Fixed answers make the results traceable: colour 2 gives 200 and standard index 8 gives
    // 8000.
    qint32 Get_CurrentColor(qint16 col_no) const override { return col_no * 100; }
    qint32 Get_StdColor(qint16 std_idx) const override { return std_idx * 1000; }

private:
    QStringList &m_log;
    const MainForm *const &m_form;
};

class MainFormHost : public MainFormFixture
{
protected:
    MainFormHost()
    {
        makeAppColor = [this] { return std::make_unique<LoggingAppColor>(log, formPtr); };
    }
    QStringList log;
    const MainForm *formPtr = nullptr;
};

TEST_F(MainFormHost, TheColourCallsOfTheVoiceMenuReachTheTextBoxAndTheList)
{
    start();
    // formPtr is set only after start(), and the log is cleared, so colour calls made during
    // startup are dropped.
    formPtr = form.get();
    log.clear();
    IMenuHost &host = *form;
    // One call colours Text_Msg and then List_Select with the same values, in that order.
    host.setViewColors(4, 9, -1);
    host.setHighLightColor(4, -1, 13);
    EXPECT_EQ(log, (QStringList{"Text_Msg 4 9 -1", "List_Select 4 9 -1", "highlight 4 -1 13"}));
    EXPECT_EQ(host.currentColor(2), 200);
    EXPECT_EQ(host.stdColor(8), 8000);
}

TEST_F(MainFormHost, TheWindowStateFollowsSetting22)
{
    start();
    IMenuHost &host = *form;
    // Setting 22 at "1" maximises the window; at "0" it clears the maximised state.
    writeSetting(22, "1");
    host.Set_WindowState();
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    writeSetting(22, "0");
    host.Set_WindowState();
    EXPECT_FALSE(form->windowState() & Qt::WindowMaximized);
}

} // namespace
