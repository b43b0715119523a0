// Dialog templates: read from the resource chain, refused when damaged, and made into
// widgets placed in the dialog font's units, with tab order, mnemonics and sorted lists.
#include <ui/DialogTemplate.h>
#include <ui/DialogUnits.h>
#include <ui/Resources.h>

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Reads templates by number with LoadDialogTemplate, lets BuildDialog fill a plain QDialog from
// them, and finds the widgets again by id through DialogItem. Reading and building are separate
// steps: a bad template is refused while it is read, before there is any widget, so the tests
// assert the load before they build. Sizes in a template are dialog units and those of widgets are
// pixels; the expected pixels come from DialogRect with base units of 6 by 13, or are written out.
// MakeProbe has to be registered before a template that names its class is read.
class DialogTemplateTest : public ::testing::Test
{
protected:
    ui::ResourceModule m_module{"first", QStringLiteral(":/uitest/first")};
};

TEST_F(DialogTemplateTest, ReadsTheTemplateAndRefusesDamagedOnes)
{
    ui::DialogTemplate dialogTemplate;
    ASSERT_TRUE(ui::LoadDialogTemplate(100, dialogTemplate));
    EXPECT_EQ(dialogTemplate.id, 100u);
    EXPECT_EQ(dialogTemplate.caption, QStringLiteral("Проба"));
    EXPECT_EQ(dialogTemplate.units, QSize(200, 80));
    EXPECT_EQ(dialogTemplate.style, QStringList({QStringLiteral("center"),
                                                 QStringLiteral("sysmenu")}));
    // Checked before the indexing below, which relies on the controls standing in the order of the
    // template.
    ASSERT_EQ(dialogTemplate.controls.size(), 10u);
    const ui::DialogControl& combo = dialogTemplate.controls[5];
    EXPECT_EQ(combo.id, 12);
    EXPECT_EQ(combo.kind, ui::ControlKind::ComboBox);
    EXPECT_EQ(combo.units, QRect(80, 41, 113, 60));
    EXPECT_EQ(dialogTemplate.controls[0].image, 7u);
    EXPECT_EQ(dialogTemplate.controls[1].text, QStringLiteral("&Имя:"));

    // The object still holds the good template 100, so failure has to be read from the result and
    // not from the contents.
    for (std::uint32_t damaged : {101u, 102u, 999u}) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(ui::LoadDialogTemplate(damaged, dialogTemplate));
    }
}

TEST_F(DialogTemplateTest, PlacesTheControlsAsWritten)
{
    ui::DialogTemplate dialogTemplate;
    ASSERT_TRUE(ui::LoadDialogTemplate(100, dialogTemplate));
    QDialog dialog;
    const std::vector<QWidget*> controls = ui::BuildDialog(dialog, dialogTemplate);
    ASSERT_EQ(controls.size(), 10u);
    const ui::DialogBaseUnits base{6, 13};
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Проба"));
    // 200 units are 200 * 6 / 4 = 300 pixels and 80 units are 80 * 13 / 8 = 130. Equal minimum and
    // maximum sizes keep the user from resizing the dialog.
    EXPECT_EQ(dialog.size(), QSize(300, 130));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());

    struct Case
    {
        int id;
        QRect units;
    };
    const Case cases[] = {
        {10, {80, 7, 113, 14}}, {11, {80, 24, 113, 14}}, {13, {7, 59, 50, 14}},
        {1, {90, 59, 50, 14}},  {2, {143, 59, 50, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QWidget* control = ui::DialogItem(dialog, c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ui::DialogItemId(*control), c.id);
        // For id 10 the left edge is 120 and the right one, 193 units, is 289.5 and rounds to 290,
        // so the width is 170. The edges are rounded, not the width.
        EXPECT_EQ(control->geometry(), ui::DialogRect(base, c.units.x(), c.units.y(),
                                                      c.units.width(), c.units.height()));
    }
    // The picture keeps its own size; the combo box its own height.
    EXPECT_EQ(controls[0]->geometry(), QRect(QPoint(11, 11), QSize(16, 16)));
    auto* combo = qobject_cast<QComboBox*>(ui::DialogItem(dialog, 12));
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    // The top is 41 * 13 / 8 = 66.625, so 67. In a Windows template the height of a drop-down box
    // counts its opened list, so the 60 units are not compared with the widget's height.
    EXPECT_EQ(combo->geometry().topLeft(), QPoint(120, 67));
    EXPECT_EQ(combo->width(), 170);
    EXPECT_GT(combo->maxVisibleItems(), 1);

    EXPECT_EQ(qobject_cast<QLineEdit*>(ui::DialogItem(dialog, 11))->echoMode(),
              QLineEdit::Password);
    EXPECT_FALSE(ui::DialogItem(dialog, 13)->isEnabled());
    EXPECT_TRUE(qobject_cast<QPushButton*>(ui::DialogItem(dialog, 1))->isDefault());
    EXPECT_FALSE(qobject_cast<QPushButton*>(ui::DialogItem(dialog, 2))->isDefault());
    EXPECT_EQ(ui::DialogItem(dialog, 77), nullptr);

    // Mnemonics go to the next control; a label with none behind it loses its mark.
    EXPECT_EQ(qobject_cast<QLabel*>(controls[1])->buddy(), ui::DialogItem(dialog, 10));
    EXPECT_EQ(qobject_cast<QLabel*>(controls[3])->buddy(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(controls[9])->buddy(), nullptr);
    // A QLabel without a buddy would show the ampersand as a character, so it is taken out of the
    // text.
    EXPECT_EQ(qobject_cast<QLabel*>(controls[9])->text(), QStringLiteral("Последняя"));

    // The tab order is the template's.
    const auto nextTabStop = [](QWidget* widget) {
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus));
        return widget;
    };
    // The closing 10 checks that the last control leads back to the first.
    const int order[] = {10, 11, 12, 13, 1, 2, 10};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(nextTabStop(ui::DialogItem(dialog, order[i])),
                  ui::DialogItem(dialog, order[i + 1]));
    }

    // Building again replaces the controls.
    QPointer<QWidget> old = ui::DialogItem(dialog, 10);
    // A QPointer turns null when its widget is destroyed, so the old controls must be deleted at
    // once and not left to the event loop. The pointers in controls must not be used after this.
    ui::BuildDialog(dialog, dialogTemplate);
    EXPECT_TRUE(old.isNull());
    EXPECT_NE(ui::DialogItem(dialog, 10), nullptr);
}

// A window class of the kind a library registers: a line edit that takes the template's
// text and changes case by its styles.
QWidget* MakeProbe(QWidget& parent, const ui::DialogControl& control)
{
    // The parent owns the edit. Only name and text are set here; the position and the disabled
    // state checked later come from BuildDialog.
    auto* edit = new QLineEdit(&parent);
    edit->setObjectName(QStringLiteral("probe"));
    edit->setText(control.style.contains(QStringLiteral("uppercase")) ? control.text.toUpper()
                                                                      : control.text);
    return edit;
}

TEST_F(DialogTemplateTest, AResizableDialogIsNeverSmallerThanItsTemplate)
{
    ui::DialogTemplate dialogTemplate;
    ASSERT_TRUE(ui::LoadDialogTemplate(111, dialogTemplate));
    QDialog dialog;
    ui::BuildDialog(dialog, dialogTemplate);
    EXPECT_EQ(dialog.size(), QSize(150, 81));
    EXPECT_EQ(dialog.minimumSize(), QSize(150, 81));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    dialog.resize(400, 300);
    EXPECT_EQ(dialog.size(), QSize(400, 300));
    // Only a minimum is set: the larger size was taken as given, while this one is raised to 150
    // by 81.
    dialog.resize(50, 20);
    EXPECT_EQ(dialog.size(), QSize(150, 81));
}

TEST_F(DialogTemplateTest, KindsOfTheCommonControls)
{
    ASSERT_TRUE(ui::RegisterControlClass(QStringLiteral("TestProbe"), MakeProbe));
    // A name can be registered once; the second attempt is refused.
    EXPECT_FALSE(ui::RegisterControlClass(QStringLiteral("TestProbe"), MakeProbe));
    ui::DialogTemplate dialogTemplate;
    ASSERT_TRUE(ui::LoadDialogTemplate(103, dialogTemplate));
    EXPECT_EQ(dialogTemplate.controls[4].className, QStringLiteral("TestProbe"));
    QDialog dialog;
    ui::BuildDialog(dialog, dialogTemplate);
    // Qt's window types share bits, and Qt::Tool includes those of Qt::Dialog, so the whole type
    // is masked out and compared; testing single bits would not tell them apart.
    EXPECT_EQ(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Tool);

    EXPECT_EQ(qobject_cast<QLabel*>(ui::DialogItem(dialog, 20))->alignment(),
              Qt::AlignRight | Qt::AlignTop);
    EXPECT_EQ(qobject_cast<QLabel*>(ui::DialogItem(dialog, 21))->alignment(),
              Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_TRUE(qobject_cast<QPushButton*>(ui::DialogItem(dialog, 22))->text().isEmpty());
    auto* box = qobject_cast<QComboBox*>(ui::DialogItem(dialog, 23));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(2), QStringLiteral("2"));

    QWidget* probe = ui::DialogItem(dialog, 24);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->objectName(), QStringLiteral("probe"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(probe)->text(), QStringLiteral("ПРОБА"));
    EXPECT_FALSE(probe->isEnabled());
    EXPECT_EQ(probe->geometry(), ui::DialogRect({6, 13}, 80, 20, 60, 14));

    auto* calendar = qobject_cast<QCalendarWidget*>(ui::DialogItem(dialog, 25));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);

    // A class nobody registered makes the template unreadable, not a dialog with a hole.
    EXPECT_FALSE(ui::LoadDialogTemplate(104, dialogTemplate));
}

TEST_F(DialogTemplateTest, SortedBoxesInsertInPlace)
{
    ui::DialogTemplate dialogTemplate;
    ASSERT_TRUE(ui::LoadDialogTemplate(100, dialogTemplate));
    QDialog dialog;
    ui::BuildDialog(dialog, dialogTemplate);
    auto& sorted = *qobject_cast<QComboBox*>(ui::DialogItem(dialog, 12));
    // Each result is the index where the string went in. Case does not separate "b" from "B": the
    // later one goes behind its equal, at 2. By character codes "B" would come before "a" and
    // "Яблоко" before "абв", so a plain code comparison would fail here.
    EXPECT_EQ(ui::AddComboString(sorted, QStringLiteral("b")), 0);
    EXPECT_EQ(ui::AddComboString(sorted, QStringLiteral("Яблоко")), 1);
    EXPECT_EQ(ui::AddComboString(sorted, QStringLiteral("a")), 0);
    EXPECT_EQ(ui::AddComboString(sorted, QStringLiteral("B")), 2);
    EXPECT_EQ(ui::AddComboString(sorted, QStringLiteral("абв")), 3);
    QStringList items;
    for (int i = 0; i < sorted.count(); ++i)
        items.push_back(sorted.itemText(i));
    EXPECT_EQ(items, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("B"),
                                  QStringLiteral("абв"), QStringLiteral("Яблоко")}));

    QComboBox plain;
    EXPECT_EQ(ui::AddComboString(plain, QStringLiteral("b")), 0);
    // Without the sort style strings are appended, so "a" stays behind "b".
    EXPECT_EQ(ui::AddComboString(plain, QStringLiteral("a")), 1);
}

}

namespace {

TEST_F(DialogTemplateTest, CheckBoxesRadioGroupsAndGroupBoxes)
{
    ui::DialogTemplate dialogTemplate;
    ASSERT_TRUE(ui::LoadDialogTemplate(110, dialogTemplate));
    EXPECT_EQ(dialogTemplate.controls[0].kind, ui::ControlKind::CheckBox);
    EXPECT_EQ(dialogTemplate.controls[1].kind, ui::ControlKind::GroupBox);
    EXPECT_EQ(dialogTemplate.controls[2].kind, ui::ControlKind::RadioButton);
    QDialog dialog;
    // Made twice, as a dialog is made on every run: the groups of the first are gone.
    ui::BuildDialog(dialog, dialogTemplate);
    ui::BuildDialog(dialog, dialogTemplate);
    // Groups left over from the first build would make this four.
    EXPECT_EQ(dialog.findChildren<QButtonGroup*>().size(), 2);

    auto* check = qobject_cast<QCheckBox*>(ui::DialogItem(dialog, 20));
    auto* frame = qobject_cast<QGroupBox*>(ui::DialogItem(dialog, 30));
    ASSERT_NE(check, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(check->text(), QStringLiteral("&Флажок"));
    EXPECT_EQ(frame->title(), QStringLiteral("Первая группа"));
    EXPECT_EQ(frame->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(frame->geometry(), ui::DialogRect({6, 13}, 7, 20, 90, 40));
    EXPECT_TRUE(frame->testAttribute(Qt::WA_TransparentForMouseEvents));

    // childAt passes over hidden widgets, so the dialog has to be shown before the checks at the
    // end.
    dialog.show();
    auto radio = [&](int id) { return qobject_cast<QRadioButton*>(ui::DialogItem(dialog, id)); };
    ASSERT_TRUE(radio(31) && radio(32) && radio(40) && radio(41));
    QTest::mouseClick(radio(31), Qt::LeftButton);
    QTest::mouseClick(radio(40), Qt::LeftButton);
    // The radio buttons are all children of the dialog, and Qt by itself makes sibling radio
    // buttons exclude each other; without a button group for each set, the click on 40 would have
    // cleared 31.
    EXPECT_TRUE(radio(31)->isChecked()) << "another group leaves this one alone";
    EXPECT_TRUE(radio(40)->isChecked());
    QTest::mouseClick(radio(32), Qt::LeftButton);
    EXPECT_FALSE(radio(31)->isChecked());
    EXPECT_TRUE(radio(32)->isChecked());
    EXPECT_TRUE(radio(40)->isChecked());
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(check->isChecked());
    // Clicks inside the frame reach the controls it surrounds.
    EXPECT_EQ(dialog.childAt(radio(31)->geometry().center()), radio(31));
    // QTest sends a click straight to the widget it is given, so the clicks above would pass even
    // under a covering frame. This point lies on the frame alone, and childAt finds nothing there
    // because the frame lets the mouse through.
    EXPECT_EQ(dialog.childAt(frame->geometry().topLeft() + QPoint(3, 12)), nullptr);
}

}
