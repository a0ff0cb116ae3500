#include "dialogs/CAppColor.h"
#include "core/CSettings.h"
#include "platform/ColorRef.h"
#include "support/TempDataFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

QColor role(const QPalette &palette, QPalette::ColorRole r, QPalette::ColorGroup group = QPalette::Active)
{
    return palette.color(group, r);
}

// A colour scheme object over the program's palette, the palette put back after each test.
class AppColour : public ::testing::Test
{
protected:
    AppColour() : before(QApplication::palette())
    {
        colours.Initialize();
        // A window never shown does not follow the program's palette.
        window.show();
    }
    ~AppColour() override
    {
        colours.End_();
        QApplication::setPalette(before);
    }

    QColor text() const { return role(box->palette(), QPalette::Text); }
    QColor base() const { return role(box->palette(), QPalette::Base); }
    static QColor mark() { return role(QApplication::palette(), QPalette::Highlight); }
    static QColor markText() { return role(QApplication::palette(), QPalette::HighlightedText); }
    QColor slot(int n) const { return ColorRef::toColor(quint32(colours.Get_CurrentColor(qint16(n)))); }

    // White on navy, the selection yellow on blue: a start that every other scheme changes.
    void startFromSchemeOne()
    {
        colours.Set_ForeBackColor(box, 1, 0, 0);
        colours.Set_HighLightColor(1, 0, 0);
    }

    QPalette before;
    CAppColor colours;
    // Inside a window, as the program's boxes are.
    QWidget window;
    QPlainTextEdit *box = new QPlainTextEdit(&window);
};

TEST_F(AppColour, EachSchemePaintsTheControlAndTheSelectionAndTheSlotsFollow)
{
    const struct {
        qint16 scheme;
        qint32 fore, back;
        qint32 markFore, markBack;
        QColor text, base, markText, mark;
    } cases[] = {
        {0, 0x123456, 0x654321, 0x123456, 0x654321, rgb(0, 0, 0), rgb(255, 255, 255), rgb(255, 255, 255), rgb(0, 0, 0)},
        {1, 0x123456, 0x654321, 0x123456, 0x654321, rgb(255, 255, 255), rgb(0, 0, 128), rgb(255, 255, 0),
         rgb(0, 0, 255)},
        {2, 0x123456, 0x654321, 0x123456, 0x654321, rgb(0, 0, 0), rgb(255, 255, 255), rgb(0, 0, 0), rgb(192, 240, 255)},
        // The user's own colours, COLORREF numbers with red in the low byte.
        {3, 0x563412, 0x030201, 0x0000FF, 0xFF0000, rgb(0x12, 0x34, 0x56), rgb(1, 2, 3), rgb(255, 0, 0),
         rgb(0, 0, 255)},
        // Palette entries: 2 red, 13 navy; the selection 7 cyan on 16 silver.
        {4, 2, 13, 7, 16, rgb(255, 0, 0), rgb(0, 0, 128), rgb(0, 255, 255), rgb(192, 192, 192)},
        // No scheme: the last colours stay.
        {7, 0x123456, 0x654321, 0x123456, 0x654321, rgb(255, 255, 255), rgb(0, 0, 128), rgb(255, 255, 0),
         rgb(0, 0, 255)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scheme);
        startFromSchemeOne();
        colours.Set_ForeBackColor(box, c.scheme, c.fore, c.back);
        colours.Set_HighLightColor(c.scheme, c.markFore, c.markBack);
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(base(), c.base);
        // A box without the focus shows the same.
        EXPECT_EQ(role(box->palette(), QPalette::Base, QPalette::Inactive), c.base);
        EXPECT_EQ(markText(), c.markText);
        EXPECT_EQ(mark(), c.mark);
        EXPECT_EQ(role(QApplication::palette(), QPalette::Highlight, QPalette::Inactive), c.mark);
        // The selection reaches the painted box, which keeps its own text colours.
        EXPECT_EQ(role(box->palette(), QPalette::Highlight), c.mark);
        EXPECT_EQ(QList<QColor>({slot(1), slot(2), slot(3), slot(4)}),
                  QList<QColor>({c.text, c.base, c.markText, c.mark}));
    }
}

// A negative colour, a number that is no colour and a palette index out of range each leave one
// colour as it was and change the other.
TEST_F(AppColour, ValuesOutOfRangeLeaveThatColourAlone)
{
    const QColor white = rgb(255, 255, 255), navy = rgb(0, 0, 128), yellow = rgb(255, 255, 0), blue = rgb(0, 0, 255),
                 black = rgb(0, 0, 0);
    const struct {
        const char *name;
        bool selection;
        qint16 scheme;
        qint32 fore, back;
        QColor first, second;
    } cases[] = {
        {"selection (3, -1, 0)", true, 3, -1, 0, yellow, black},
        {"selection (4, 0, 5)", true, 4, 0, 5, yellow, blue},
        {"selection (4, 17, -1)", true, 4, 17, -1, yellow, blue},
        {"selection (3, 2^24, 0xFF)", true, 3, 0x1000000, 0xFF, yellow, rgb(255, 0, 0)},
        {"box (4, 0, -1)", false, 4, 0, -1, black, navy},
        {"box (4, 17, 8)", false, 4, 17, 8, white, white},
        {"box (3, -5, 2^24)", false, 3, -5, 0x1000000, white, navy},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startFromSchemeOne();
        if (c.selection) {
            colours.Set_HighLightColor(c.scheme, c.fore, c.back);
            EXPECT_EQ(markText(), c.first);
            EXPECT_EQ(mark(), c.second);
            EXPECT_EQ(slot(3), c.first);
            EXPECT_EQ(slot(4), c.second);
        } else {
            colours.Set_ForeBackColor(box, c.scheme, c.fore, c.back);
            EXPECT_EQ(text(), c.first);
            EXPECT_EQ(base(), c.second);
            EXPECT_EQ(slot(1), c.first);
            EXPECT_EQ(slot(2), c.second);
        }
    }
}

TEST_F(AppColour, PaletteEntriesAndBytes)
{
    EXPECT_EQ(colours.Get_StdColor(0), 0);
    EXPECT_EQ(colours.Get_StdColor(10), 0x000080) << "maroon";
    EXPECT_EQ(colours.Get_StdColor(16), 0xC0C0C0) << "silver";
    EXPECT_EQ(colours.Get_StdColor(17), 0);
    EXPECT_EQ(colours.Get_StdColor(-1), 0);
    qint16 r = -1, g = -1, b = -1;
    IAppColor::Convert_RGB(65535, r, g, b);
    EXPECT_EQ(QList<qint16>({r, g, b}), QList<qint16>({255, 255, 0}));
    EXPECT_EQ(colours.Get_CurrentColor(0), 0);
    EXPECT_EQ(colours.Get_CurrentColor(5), 0);
}

TEST_F(AppColour, EndPutsTheWholePaletteBackExactly)
{
    const QPalette kept = QApplication::palette();
    for (qint16 scheme : {1, 0, 2, 4, 3}) {
        colours.Set_ForeBackColor(box, scheme, 5, 6);
        colours.Set_HighLightColor(scheme, 5, 6);
    }
    colours.Set_HighLightColor(3, -1, 0x00FF00);
    ASSERT_NE(QApplication::palette(), kept);
    colours.End_();
    EXPECT_EQ(QApplication::palette(), kept);
    EXPECT_EQ(box->palette().color(QPalette::Highlight), kept.color(QPalette::Highlight));
    // Ended, the selection is no longer the program's to change.
    colours.Set_HighLightColor(1, 0, 0);
    EXPECT_EQ(QApplication::palette(), kept);
}

TEST_F(AppColour, ThePaletteIsPaintedByTheStyle)
{
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    // A drop-down list shows its chosen entry in the colours too.
    QComboBox list;
    list.addItem(QStringLiteral("文字色"));
    list.resize(200, 40);
    colours.Set_ForeBackColor(&list, 1, 0, 0);
    const QImage shown = list.grab().toImage();
    const QColor middle = shown.pixelColor(shown.width() / 4, shown.height() / 2);
    // Fusion shades the face a little; it stays dark blue, not the default grey.
    EXPECT_GT(middle.blue(), 100) << middle.name().toStdString();
    EXPECT_LT(qMax(middle.red(), middle.green()), 80) << middle.name().toStdString();
}

// Settings as a hand-edited option.ini may hold them.
TEST(AppColourSettings, OnlyNumbersInRangeAreTaken)
{
    TempDataFolder folder;
    CSettings::instance().InitInstance();
    const struct {
        QString value;
        qint16 scheme;
        qint32 colour;
    } cases[] = {
        {"3", 3, 3},    {" 16777215 ", -1, 16777215}, {"", -1, -1},         {"abc", -1, -1},
        {"-3", -3, -1}, {"16777216", -1, -1},         {"65539", -1, 65539}, {"99999999999", -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        CSettings::instance().Set_(23, c.value);
        EXPECT_EQ(IAppColor::settingScheme(23), c.scheme);
        EXPECT_EQ(IAppColor::settingColour(23), c.colour);
    }
}

} // namespace
