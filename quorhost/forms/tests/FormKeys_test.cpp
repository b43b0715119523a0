// The form's own keys on a stored dialog of the demo's clients: Alt with a label's hot
// letter in either keyboard layout, Enter by the kind of the focused widget, the tool tips
// and the edit commands.
#include "DialogFixture.h"

#include <QClipboard>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QToolTip>

class FormKeys : public DialogForm
{
protected:
    void SetUp() override
    {
        DialogForm::SetUp();
        if (HasFatalFailure())
            return;
        // Labels with hot letters of both alphabets, a memo over the name, a long hint.
        BRDialogForm form = ClientForm("DEMO_KEYS", "Клавиши", 220);
        const auto line = [](int field, int top, const char* label,
                             std::uint32_t flags = RIDlgFieldForm::KindInputLine) {
            return InputItem(field, 0, top, label, flags);
        };
        form.m_fields.push_back(line(1, 14, "&Фамилия"));
        auto amount = line(3, 46, "&Sum");
        amount->m_hint = std::string(100, 'x');
        form.m_fields.push_back(std::move(amount));
        form.m_fields.push_back(line(4, 78, "Ви&д"));
        auto memo = line(1, 110, "Заметка", RIDlgFieldForm::KindInputLine | RIDlgFieldForm::FlagMemo);
        memo->m_rect = {124, 110, 330, 170};
        form.m_fields.push_back(std::move(memo));
        app.Save(form);
    }
    QPlainTextEdit* Memo(sDialog& dialog)
    {
        for (const auto& link : dialog.Links())
            if (link && link->m_control)
                if (auto* edit = link->m_control->findChild<QPlainTextEdit*>())
                    return edit;
        return nullptr;
    }
    static void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers,
                    const QString& text = {})
    {
        QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, text);
        QApplication::sendEvent(widget, &override);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(widget, &release);
        QCoreApplication::processEvents();
    }
};

TEST_F(FormKeys, AltWithALabelsHotLetterFocusesItsFieldInEitherLayout)
{
    sDialog* dialog = OpenStored("DEMO_KEYS", "id = 1");
    ASSERT_NE(dialog, nullptr);
    QWidget* name = Line(*dialog, 1);
    QWidget* amount = Line(*dialog, 3);
    QWidget* kind = Line(*dialog, 4);
    const struct
    {
        int key;
        const char* text;
        QWidget* focused;
    } cases[] = {
        // The Latin key a Cyrillic hot letter lies on, and the Cyrillic letter itself.
        {Qt::Key_A, "a", name},
        {0x0424, "ф", name},
        // A Latin hot letter, typed in the Latin and in the Cyrillic layout.
        {Qt::Key_S, "s", amount},
        {0x042B, "ы", amount},
        {Qt::Key_L, "l", kind},
        {0x0414, "д", kind},
    };
    for (const auto& c : cases) {
        Line(*dialog, 1)->setFocus();
        if (c.focused == name)
            Line(*dialog, 4)->setFocus();
        QCoreApplication::processEvents();
        Key(QApplication::focusWidget(), c.key, Qt::AltModifier, QString::fromUtf8(c.text));
        EXPECT_EQ(QApplication::focusWidget(), c.focused) << c.text;
    }
    // A letter no label has leaves the focus.
    Line(*dialog, 1)->setFocus();
    Key(Line(*dialog, 1), Qt::Key_Q, Qt::AltModifier, QStringLiteral("q"));
    EXPECT_EQ(QApplication::focusWidget(), name);
    Discard(*dialog);
}

TEST_F(FormKeys, EnterPressesTheDefaultButtonInALineAndBreaksALineInAMemo)
{
    sDialog* dialog = OpenStored("DEMO_KEYS", "id = 1");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->GetDefaultButtonId(), sDialog::IdUpdate);
    QPlainTextEdit* memo = Memo(*dialog);
    ASSERT_NE(memo, nullptr);
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    Key(memo, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Петров\n"));
    // Nothing was written by the memo's Enter.
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");

    Type(Line(*dialog, 3), QStringLiteral("77"));
    Key(Line(*dialog, 3), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::processEvents();
    EXPECT_EQ(Row("1"), "Петров\r\n|1980-03-15|77.00|1");
}

TEST_F(FormKeys, EnterOnAFocusedButtonIsItsCommandOnlyForTheFormsOwnButtons)
{
    sDialog* dialog = OpenStored("DEMO_KEYS", "id = 1");
    ASSERT_NE(dialog, nullptr);
    Type(Line(*dialog, 3), QStringLiteral("55"));
    // A push button that is not one of the form's commands takes Enter as nothing.
    auto* other = new QPushButton(QStringLiteral("Другая"), dialog->Client());
    int clicks = 0;
    QObject::connect(other, &QPushButton::clicked, [&clicks] { ++clicks; });
    other->show();
    other->setFocus();
    Key(other, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");
    // The focused Update button is its command.
    QPushButton* update = dialog->Button(sDialog::IdUpdate);
    ASSERT_NE(update, nullptr);
    update->setFocus();
    Key(update, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::processEvents();
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|55.00|1");
}

TEST_F(FormKeys, AToolTipKeepsItsFirstCharactersAndTheEditCommandsWorkOnTheFocusedLine)
{
    sDialog* dialog = OpenStored("DEMO_KEYS", "id = 1");
    ASSERT_NE(dialog, nullptr);
    QWidget* amount = Line(*dialog, 3);
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), amount->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(amount, &help);
    EXPECT_EQ(QToolTip::text(), QString(79, QLatin1Char('x')));
    QToolTip::hideText();

    auto* name = Line(*dialog, 1);
    name->setFocus();
    name->selectAll();
    dialog->OnWindowCommand(sDialog::EditCut, 0);
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Петров"));
    dialog->OnWindowCommand(sDialog::EditUndo, 0);
    EXPECT_EQ(name->text(), QStringLiteral("Петров"));
    name->setCursorPosition(name->text().size());
    dialog->OnWindowCommand(sDialog::EditPaste, 0);
    EXPECT_EQ(name->text(), QStringLiteral("ПетровПетров"));
    Discard(*dialog);
}

TEST_F(FormKeys, CodedRequestsHideShowCollectLoadAndSaveTheFields)
{
    sDialog* dialog = OpenStored("DEMO_KEYS", "id = 1");
    ASSERT_NE(dialog, nullptr);
    sInputLine* amount = Line(*dialog, 3);
    const auto request = [&](std::int32_t code, const char* text) {
        return dialog->OnUserMsg(code, text ? ViewArg::OfText(text) : ViewArg());
    };
    // Hidden and shown by the field's name, in any case; a missing name is no field.
    EXPECT_EQ(request(2147, "AMOUNT"), 2147);
    EXPECT_FALSE(amount->isVisible());
    EXPECT_EQ(request(2148, "amount"), 2148);
    EXPECT_TRUE(amount->isVisible());
    EXPECT_EQ(request(2147, "no_such"), 0);
    EXPECT_EQ(request(2054, nullptr), 2054);

    // Loading shows the record again; collecting takes the typed value into it.
    Type(amount, QStringLiteral("88"));
    EXPECT_EQ(request(2092, "0"), 2092);
    EXPECT_EQ(amount->text(), QStringLiteral("1234.50"));
    Type(amount, QStringLiteral("88"));
    EXPECT_EQ(request(2092, "1"), 2092);
    EXPECT_EQ(dialog->GetRecordset()->GetFldText(3), "88");
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");
    // A save asked with flag 0x2: written, and nothing is left modified.
    EXPECT_EQ(request(2128, "2"), 0);
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|88.00|1");

    // Bits into the option word; a field's report of a change marks the document.
    EXPECT_EQ(dialog->OnUserMsg(2157, ViewArg::OfNumber(sDialog::UpdateDisabled)), 2157);
    EXPECT_TRUE(dialog->GetOptions() & sDialog::UpdateDisabled);
    ASSERT_FALSE(dialog->GetDocument()->IsModified());
    EXPECT_EQ(dialog->OnViewMessage(sDialog::UM_SET_MODIFY_ITEM, 0, ViewArg()), 1);
    EXPECT_TRUE(dialog->GetDocument()->IsModified());
    Discard(*dialog);
}

TEST_F(FormKeys, FieldCodesGoOnToTheNamedFieldsWindow)
{
    sDialog* dialog = OpenStored("DEMO_KEYS", "id = 1");
    ASSERT_NE(dialog, nullptr);
    sInputLine* name = Line(*dialog, 1);
    sInputLine* amount = Line(*dialog, 3);
    const struct
    {
        std::int32_t code;
        const char* request;
        std::intptr_t answer;
        sInputLine* line;
        bool readOnly;
        int maxLength;
    } cases[] = {
        // State bit 0x1 makes the line read-only; other bits leave it editable.
        {54, "amount, 1", 54, amount, true, -1},
        {55, "AMOUNT,1", 55, amount, false, -1},
        {54, "amount, 2", 54, amount, false, -1},
        {54, " name , 3", 54, name, true, -1},
        {55, "name, 1", 55, name, false, -1},
        // The text limit never cuts the text shown ("Петров"); 0 lifts it.
        {67, "name, 4", 67, name, false, 6},
        {67, "name, 8", 67, name, false, 8},
        {67, "name, 0", 67, name, false, 32767},
        // Style bits have no meaning for a line: passed on, nothing changes.
        {68, "amount, 16", 68, amount, false, -1},
        {71, "amount, 16", 71, amount, false, -1},
        // No such field, no number, no name: not sent.
        {54, "no_such, 1", 0, amount, false, -1},
        {54, "amount", 0, amount, false, -1},
        {67, ", 5", 0, name, false, 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.request);
        EXPECT_EQ(dialog->OnUserMsg(c.code, ViewArg::OfText(c.request)), c.answer);
        EXPECT_EQ(c.line->isReadOnly(), c.readOnly);
        if (c.maxLength >= 0) {
            EXPECT_EQ(c.line->maxLength(), c.maxLength);
        }
    }
    // A limited line keeps its limit when the record is shown again, but never cuts the
    // value shown ("Петров").
    EXPECT_EQ(dialog->OnUserMsg(67, ViewArg::OfText("name, 3")), 67);
    EXPECT_EQ(dialog->OnUserMsg(2092, ViewArg::OfText("0")), 2092);
    EXPECT_EQ(name->text(), QStringLiteral("Петров"));
    EXPECT_EQ(name->maxLength(), 6);
    Type(name, QStringLiteral("Иванова"));
    EXPECT_EQ(name->text(), QStringLiteral("Иванов"));
    // Typing into a shorter text is held to the limit.
    Type(name, QStringLiteral("Ли"));
    EXPECT_EQ(dialog->OnUserMsg(67, ViewArg::OfText("name, 4")), 67);
    Type(name, QStringLiteral("Иванова"));
    EXPECT_EQ(name->text(), QStringLiteral("Иван"));

    // 2053 focuses the named field and answers what its window answers; 2041 goes to all.
    amount->setFocus();
    EXPECT_EQ(dialog->OnUserMsg(2053, ViewArg::OfText("name")), 0);
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(dialog->OnUserMsg(2053, ViewArg::OfText("no_such")), 0);
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(dialog->OnUserMsg(2041, ViewArg()), 2041);

    // The client rectangle into the rectangle given; without one there is no answer.
    dialog->resize(300, 200);
    QRect client(5, 5, 1, 1);
    EXPECT_EQ(dialog->OnUserMsg(VC_CLIENT_RECT, ViewArg::OfQuery(&client)), VC_CLIENT_RECT);
    EXPECT_EQ(client, dialog->viewport()->rect());
    EXPECT_EQ(client.topLeft(), QPoint(0, 0));
    EXPECT_GT(client.width(), 1);
    EXPECT_GT(client.height(), 1);
    EXPECT_EQ(dialog->OnUserMsg(VC_CLIENT_RECT, ViewArg()), 0);
    Discard(*dialog);
}

TEST_F(FormKeys, TheRequeryCodeShowsTheRowsOfItsConditionAndAFailedOneCancelsTheForm)
{
    sDialog* dialog = OpenStored("DEMO_KEYS", "id = 1");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Петров"));
    const struct
    {
        const char* request;
        const char* name;
        std::uint32_t mode;
    } cases[] = {
        {"id = 2, 2", "Сидоров", CLaunchpadDoc::ActionEdit},
        // Without a number the form keeps its action.
        {"name = 'Петров'", "Петров", CLaunchpadDoc::ActionEdit},
        {"id IN (1, 2) AND name LIKE 'С%'", "Сидоров", CLaunchpadDoc::ActionEdit},
        {"id = 1, 0", "Петров", CLaunchpadDoc::ActionEdit},
        {"id = 1 , 16", "Петров", CLaunchpadDoc::ActionView},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(dialog->OnUserMsg(2035, ViewArg::OfText(c.request)), 2035);
        QCoreApplication::processEvents();
        EXPECT_EQ(Line(*dialog, 1)->text(), ui::ToQString(c.name));
        EXPECT_EQ(dialog->GetMode() & CLaunchpadDoc::ActionMask, c.mode);
    }
    // A condition the server refuses is said, and the form is cancelled.
    const QPointer<sDialog> form(dialog);
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    EXPECT_EQ(dialog->OnUserMsg(2035, ViewArg::OfText("no_such_column = 1, 2")), 0);
    EXPECT_TRUE(driver.AllHandled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(!form || !form->isVisible());
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");
}
