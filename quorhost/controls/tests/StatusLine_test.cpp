// The status line from stored menus on a repository clone, its buttons' captions, state,
// clicks and pictures, and the child status bar that holds it.
#include "FrameApp.h"

#include <controls/sButton.h>
#include <controls/sChildStatusBar.h>
#include <controls/sStatusLine.h>
#include <interpreter/aAlias.h>
#include <shell/sFormView.h>
#include <text/CaseRules.h>
#include <ui/QtText.h>

#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A form view that keeps the commands it is sent.
class RecordingFormView : public sFormView
{
public:
    void OnWindowCommand(std::uint32_t command, std::intptr_t code) override
    {
        commands.emplace_back(command, code);
    }
    std::vector<std::pair<std::uint32_t, std::intptr_t>> commands;
};

std::vector<std::string> ButtonTexts(const sStatusLine& line)
{
    std::vector<std::string> texts;
    for (int i = 0; i < line.GetButtonCount(); ++i)
        texts.push_back(ui::FromQString(line.GetButton(i)->text()));
    return texts;
}

class StatusLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_parent.resize(700, 40);
        m_parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_parent));
        m_app.FixedVariables().Add(
            std::make_unique<aAlias>("Итого", "КНОПКА", AliasString, nullptr));
    }
    void TearDown() override { sRuntimeHost::m_flags = 0; }

    int Make(sStatusLine& line, const char* menu, std::uint32_t mask, QWidget* target)
    {
        QRect rect(4, 4, 300, 24);
        int nextId = 1044;
        return line.CreateButtons(menu, &m_parent, rect, nextId, 0, nullptr, 0, mask, 1, target,
                                  target, 1);
    }

    FrameApp m_app;
    QWidget m_parent;
    RecordingFormView m_view;
};

TEST_F(StatusLine, ButtonsFromAStoredMenu)
{
    m_app.SaveMenu("Строка", {
        Item(5, 0, "~Печать", "ПроцПечать", "print"),
        Item(8, 0, ""),
        Item(8, 0, ""),
        Item(5, 0, "!Закрыто", "ПроцЗакрыто", "closed"),
        Item(5, 0, "@КНОПКА", "ПроцИтог", "total"),
        Item(5, 0, "Удалить", "ПроцУдалить", "del"),
    });
    sStatusLine line(&m_parent);
    line.SetAutoSize();
    ASSERT_EQ(Make(line, "Строка", sStatusLine::StandardOk | sStatusLine::StandardCancel, &m_view),
              1);
    // The stored object's own name.
    EXPECT_TRUE(text::EqualNoCase(line.MenuName(), "Строка"));
    // The standard buttons first, then the menu's in order.
    EXPECT_EQ(ButtonTexts(line), (std::vector<std::string>{"OK", "Отказ", "&Печать", "Закрыто",
                                                          "Итого", "Удалить"}));
    EXPECT_FALSE(line.GetState() & sStatusLine::NoButtons);
    // Two separators move the next button right by 4.
    const sButton* print = line.GetButton(2);
    const sButton* closed = line.GetButton(3);
    EXPECT_EQ(closed->x(), print->x() + print->width() + 4);
    EXPECT_TRUE(print->isEnabled());
    EXPECT_FALSE(closed->isEnabled());
    std::string tip;
    EXPECT_TRUE(line.GetButtonTip(print, tip));
    EXPECT_EQ(tip, "&Печать");
    EXPECT_FALSE(line.GetButtonTip(&m_parent, tip));

    // A command the view disabled by its name, and one the application disabled.
    m_view.DisabledCommands()->insert("del");
    m_app.DisabledCommands().insert("total");
    line.OnUpdateCmdUI(&m_view);
    EXPECT_FALSE(line.GetButton(5)->isEnabled());
    EXPECT_FALSE(line.GetButton(4)->isEnabled());
    m_view.DisabledCommands()->clear();
    m_app.DisabledCommands().clear();

    // A statement caption follows its variable on every update.
    m_app.GetaAlias("КНОПКА", nullptr)->SetText("Сумма", 0);
    line.OnUpdateCmdUI(&m_view);
    EXPECT_EQ(ui::FromQString(line.GetButton(4)->text()), "Сумма");
    EXPECT_TRUE(line.GetButton(4)->isEnabled());
    EXPECT_TRUE(line.GetButton(5)->isEnabled());
    EXPECT_TRUE(m_parent.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/sStatusLine.png")));

    // The Russian hot letter: the key of "П" is G; a disabled button is passed over.
    EXPECT_TRUE(line.ClickHotButton('G'));
    QCoreApplication::processEvents();
    ASSERT_EQ(m_view.commands.size(), 1u);
    EXPECT_EQ(m_view.commands[0].first, static_cast<std::uint32_t>(print->CommandId()));
    EXPECT_EQ(m_app.MenuItems().at(print->CommandId()).m_strItemText, "&Печать\x05print");
    EXPECT_FALSE(line.ClickHotButton('Z'));

    // Switched off twice changes nothing the second time; on again re-evaluates.
    line.ShowButton(false);
    EXPECT_FALSE(line.GetButton(2)->isEnabled());
    line.ShowButton(false);
    EXPECT_TRUE(line.GetState() & sStatusLine::ButtonsOff);
    line.ShowButton(true);
    EXPECT_FALSE(line.GetState() & sStatusLine::ButtonsOff);

    // The same menu a second time makes no buttons.
    const int before = line.GetButtonCount();
    EXPECT_EQ(Make(line, "СТРОКА", 0, &m_view), 0);
    EXPECT_EQ(line.GetButtonCount(), before);

    line.DeleteButtons();
    EXPECT_EQ(line.GetState(), static_cast<std::uint32_t>(sStatusLine::NoButtons));
    EXPECT_EQ(line.GetButtonCount(), 0);
}

TEST_F(StatusLine, AMissingMenuMakesOnlyTheStandardButtons)
{
    sStatusLine line(&m_parent);
    line.SetAutoSize();
    EXPECT_EQ(Make(line, "Нет такого", 0x5, &m_view), 1);
    EXPECT_EQ(line.MenuName(), "");
    EXPECT_EQ(ButtonTexts(line), (std::vector<std::string>{"OK", "Отказ"}));
    EXPECT_EQ(line.GetButton(0)->CommandId(), 1);
    EXPECT_EQ(line.GetButton(1)->CommandId(), 2);
    sStatusLine none(&m_parent);
    EXPECT_EQ(Make(none, "Нет такого", 0, &m_view), 0);
    EXPECT_EQ(none.GetButtonCount(), 0);
}

TEST_F(StatusLine, WidthsOfEmptyCaptionsAndOfRowsWithoutAutoSize)
{
    const QFont font = m_parent.font();
    const QSize empty = sStatusLine::GetBtnSize(&m_parent, "", &font);
    EXPECT_GE(empty.width(), 2 * QFontMetrics(font).averageCharWidth());
    // Without auto size in a row every button keeps the first one's width.
    m_app.SaveMenu("Ряд", {Item(5, 0, "Короткая", "П1", "a"), Item(5, 0, "Длинная подпись", "П2", "b"),
                           Item(5, 0, "Ещё", "П3", "c")});
    sStatusLine line(&m_parent);
    line.SetState(sStatusLine::IgnoreColumn | sStatusLine::AutoSize);
    ASSERT_EQ(Make(line, "Ряд", 0, &m_view), 1);
    ASSERT_EQ(line.GetButtonCount(), 3);
    EXPECT_TRUE(line.GetState() & sStatusLine::NoAutoSize);
    const int first = line.GetButton(0)->width();
    EXPECT_GT(first, 0);
    EXPECT_EQ(line.GetButton(1)->width(), first);
    EXPECT_EQ(line.GetButton(2)->width(), first);
    EXPECT_GT(line.GetButton(2)->x(), line.GetButton(1)->x());
}

TEST_F(StatusLine, AProgramCommandWithItsCodeArrivesAsTheFrameCommand)
{
    sButton button(nullptr, sButton::ProgramCommand, 2019, "Программа", 0, nullptr, &m_view, "",
                   &m_parent);
    EXPECT_EQ(button.CommandId(), sButton::FrameCommand);
    sButton other(nullptr, sButton::ProgramCommand, 2020, "Другая", 0, nullptr, &m_view, "",
                  &m_parent);
    EXPECT_EQ(other.CommandId(), sButton::ProgramCommand);
    button.OnClicked();
    // Posted: it arrives after the click.
    EXPECT_TRUE(m_view.commands.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(m_view.commands.size(), 1u);
    EXPECT_EQ(m_view.commands[0], (std::pair<std::uint32_t, std::intptr_t>{33022, 2019}));

    // A negative code is handed on sign-extended; a button without a command does nothing.
    sButton negative(nullptr, 3774, -2, "Минус", 0, nullptr, &m_view, "", &m_parent);
    negative.OnClicked();
    sButton nothing(nullptr, 0, 5, "Ничего", 0, nullptr, &m_view, "", &m_parent);
    nothing.OnClicked();
    nothing.OnEnable(true);
    EXPECT_FALSE(nothing.isEnabled());
    QCoreApplication::processEvents();
    ASSERT_EQ(m_view.commands.size(), 2u);
    EXPECT_EQ(m_view.commands[1], (std::pair<std::uint32_t, std::intptr_t>{3774, -2}));
}

TEST_F(StatusLine, CtrlClickWithoutTheDesignerFunctionIsAPlainClick)
{
    int edits = 0;
    sButton::SetEditObjectHandler([&](const TEditObject&) { ++edits; });
    sRuntimeHost::m_flags |= 0x40;
    sButton button(nullptr, 3774, 0, "Меню", 0, nullptr, &m_view, "Строка", &m_parent);
    button.setGeometry(0, 0, 80, 24);
    button.show();
    ASSERT_FALSE(m_app.MayUseFunction(11, true));
    QTest::mouseClick(&button, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::processEvents();
    sButton::SetEditObjectHandler({});
    EXPECT_EQ(edits, 0);
    ASSERT_EQ(m_view.commands.size(), 1u);
    EXPECT_EQ(m_view.commands[0].first, 3774u);
}

TEST(StatusLineButton, PictureGeometry)
{
    struct Case
    {
        QSize picture;
        QRect target;
        bool scale;
        QRect source;
        QRect destination;
    };
    const Case cases[] = {
        // Wider than the button: its middle part fills the width.
        {{200, 20}, {2, 2, 96, 36}, false, {52, 0, 96, 20}, {2, 10, 96, 20}},
        // Smaller: centred whole.
        {{16, 16}, {2, 2, 96, 36}, false, {0, 0, 16, 16}, {42, 12, 16, 16}},
        // Scaled keeping its proportions: flatter than the button fills the width.
        {{100, 10}, {0, 0, 50, 50}, true, {0, 0, 100, 10}, {0, 22, 50, 5}},
        // Taller: fills the height.
        {{10, 100}, {0, 0, 50, 50}, true, {0, 0, 10, 100}, {22, 0, 5, 50}},
        {{20, 20}, {0, 0, 40, 40}, true, {0, 0, 20, 20}, {0, 0, 40, 40}},
    };
    for (const Case& c : cases) {
        QRect source;
        QRect destination;
        sButton::PictureGeometry(c.picture, c.target, c.scale, source, destination);
        EXPECT_EQ(source, c.source) << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(destination, c.destination) << c.picture.width() << "x" << c.picture.height();
    }
}

TEST_F(StatusLine, AWidePictureShowsItsMiddleAndGreysWhenDisabled)
{
    // 200 pixels: blue edges, a red middle of 96.
    QPixmap picture(200, 16);
    picture.fill(Qt::blue);
    {
        QPainter painter(&picture);
        painter.fillRect(52, 0, 96, 16, Qt::red);
    }
    const std::uint32_t styles[2] = {sButton::StyleOwnerDraw, 0};
    sButton button(styles, 3774, 0, "", 0, nullptr, &m_view, "", &m_parent);
    button.setGeometry(0, 0, 100, 30);
    button.SetScaleBmp(picture, false);
    button.show();
    const QImage shown = button.grab().toImage();
    EXPECT_TRUE(button.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/sButton.png")));
    // The picture fills the rectangle less 2 on each side with its middle part only.
    EXPECT_EQ(shown.pixelColor(3, 15), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(96, 15), QColor(Qt::red));
    button.setEnabled(false);
    EXPECT_NE(button.grab().toImage().pixelColor(50, 15), QColor(Qt::red));
}

TEST_F(StatusLine, TheChildStatusBarHoldsTheLineAndTheText)
{
    m_app.SaveMenu("Нижняя", {Item(5, 0, "~Сохранить", "П1", "save"), Item(5, 0, "~Выйти", "П2", "quit")});
    CLaunchpadApp::s_FontButton = "-14,DejaVu Sans,1,204";
    sChildStatusBar bar;
    ASSERT_TRUE(bar.Create(&m_parent, 0, 0));
    bar.setGeometry(0, 0, 680, bar.DefaultHeight() + 16);
    EXPECT_TRUE(bar.font().bold());
    EXPECT_EQ(bar.font().pixelSize(), 14);
    EXPECT_EQ(bar.InitStatusLine("Нижняя", nullptr, sStatusLine::StandardOk, &m_view, &m_view), 1);
    EXPECT_EQ(bar.GetFlags() & 0x3, 0x3);
    EXPECT_EQ(ButtonTexts(bar.GetStatusLine()),
              (std::vector<std::string>{"OK", "&Сохранить", "&Выйти"}));
    // Made once: a second call changes nothing.
    EXPECT_EQ(bar.InitStatusLine("Другое", nullptr, 0, &m_view, &m_view), 1);
    EXPECT_EQ(bar.GetStatusLine().GetButtonCount(), 3);
    // The buttons stand right of the status text.
    EXPECT_GE(bar.GetStatusLine().GetButton(0)->x(), bar.GetSLine().x() + bar.GetSLine().width());
    bar.GetSLine().show();
    bar.SetText("12:345");
    EXPECT_EQ(bar.GetSLine().Text(), "12:345");
    EXPECT_EQ(bar.GetStatusLine().GetButton(1)->toolTip(), QStringLiteral("&Сохранить"));
    bar.show();
    EXPECT_TRUE(bar.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/sChildStatusBar.png")));

    bar.DeleteStatusLine();
    EXPECT_EQ(bar.GetFlags() & 0x3, 0);
    EXPECT_EQ(bar.GetStatusLine().GetButtonCount(), 0);
    CLaunchpadApp::s_FontButton.clear();

    // Without a font description the bar keeps the template's font.
    QFont font;
    EXPECT_EQ(controls::FillLogFont("", font), 0);
    EXPECT_EQ(controls::FillLogFont("0,Arial", font), 8);
    EXPECT_EQ(controls::FillLogFont("10,Arial,6", font), 20);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_FALSE(font.bold());
}

}
