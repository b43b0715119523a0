// The demo's client dialog on a repository clone: opened in a child frame on its first row,
// typed into with key events, written, and read back from a second connection; inserts,
// deletes, refusals and rows changed under the dialog; dialogs whose parents come round.
#include "DialogFixture.h"

#include <forms/sMemoField.h>
#include <quillset/IEditBox.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/RIDlgFieldForm.h>
#include <testing/ResourceBounds.h>

#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QTimer>

#include <ostream>

// Sizes read as width x height in the failures.
static void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << 'x' << size.height();
}

namespace {

// The sizes a dialog's view takes while it opens, in order.
class ViewSizes : public QObject
{
public:
    ViewSizes() { qApp->installEventFilter(this); }
    ~ViewSizes() override { qApp->removeEventFilter(this); }
    std::vector<QSize> sizes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && dynamic_cast<sDialog*>(watched))
            sizes.push_back(static_cast<QResizeEvent*>(event)->size());
        return false;
    }
};

}

TEST_F(DialogForm, TheStoredDialogShowsItsFirstRowAndAnUpdateIsSeenFromASecondConnection)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    // Its fields at their stored places, the first row shown, the buttons of an update.
    ASSERT_EQ(dialog->Links().size(), 4u);
    sInputLine* name = Line(*dialog, 1);
    sInputLine* birth = Line(*dialog, 2);
    sInputLine* amount = Line(*dialog, 3);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(birth, nullptr);
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(name->geometry().topLeft(), QPoint(124, 14));
    EXPECT_EQ(name->text(), QStringLiteral("Петров"));
    EXPECT_EQ(birth->text(), QStringLiteral("15.03.1980"));
    EXPECT_EQ(amount->text(), QStringLiteral("1234.50"));
    EXPECT_EQ(dialog->GetDefaultButtonId(), sDialog::IdUpdate);
    EXPECT_FALSE(dialog->GetDocument()->IsModified());
    EXPECT_FALSE(dialog->Button(sDialog::IdUpdate)->isEnabled());

    Type(name, QStringLiteral("Иванов"));
    Type(birth, QStringLiteral("01021975"));
    Type(amount, QStringLiteral("99,95"));
    EXPECT_TRUE(dialog->GetDocument()->IsModified());
    EXPECT_TRUE(dialog->Button(sDialog::IdUpdate)->isEnabled());
    QCoreApplication::processEvents();
    // The whole form is in sight: its buttons too.
    EXPECT_TRUE(dialog->viewport()->rect().contains(
        dialog->Button(sDialog::IdClose)->geometry().translated(-dialog->horizontalScrollBar()->value(), 0)));
    ASSERT_TRUE(dialog->GetParentFrame()->grab().save(
        QStringLiteral(QUOR_TEST_PICTURES "/sDialog-demo.png")));
    EXPECT_EQ(dialog->GetDocument()->GetTitle(), "Клиент 1");
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Row("1"), "Иванов|1975-02-01|99.95|1");
}

// The frame is sized around the form before it shows: the view is laid out once, at the
// form's own size, and shows no scroll bars; the frame keeps that size once shown.
// A dialog whose stored parent is itself, and two whose parents name each other: each opens
// with the fields of every level once, says once where its chain comes round, and takes no
// more processor time than a plain dialog; the program goes on.
TEST_F(DialogForm, ADialogWhoseParentsComeRoundOpensOnceWithOneMessage)
{
    const auto save = [this](const char* name, const char* parent, int field, int top) {
        BRDialogForm form = ClientForm(name, name, 160);
        form.m_parentObject = parent;
        form.m_fields.push_back(InputItem(field, 0, top, name));
        app.Save(form);
    };
    save("DEMO_SELF", "DEMO_SELF", 1, 14);
    save("DEMO_RING_A", "DEMO_RING_B", 1, 14);
    save("DEMO_RING_B", "DEMO_RING_A", 3, 46);
    struct Case
    {
        const char* name;
        const char* said;
        std::vector<int> fields;
    };
    const Case cases[] = {
        {"DEMO_SELF", "demo_self возвращается к объекту demo_self", {1}},
        {"DEMO_RING_A", "demo_ring_a возвращается к объекту demo_ring_a", {1, 3}},
        {"DEMO_RING_B", "demo_ring_b возвращается к объекту demo_ring_b", {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [&c](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find(c.said), std::string::npos) << box.text;
        });
        sDialog* dialog = nullptr;
        {
            // A walk that never ends stops the test by SIGXCPU.
            testsupport::BoundedWork bounds(5);
            dialog = OpenStored(c.name, "id = 1");
            EXPECT_LT(bounds.CpuSeconds(), 1.0);
        }
        EXPECT_TRUE(driver.AllHandled());
        ASSERT_NE(dialog, nullptr);
        for (const int field : c.fields)
            EXPECT_NE(Line(*dialog, field), nullptr) << field;
        EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Петров"));
        if (c.fields.size() > 1) {
            QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
            EXPECT_TRUE(dialog->GetParentFrame()->grab().save(
                QStringLiteral(QUOR_TEST_PICTURES "/sDialog-parent-ring.png")));
        }
        Discard(*dialog);
        dialog->GetDocument()->CloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    sDialog* plain = Open(CLaunchpadDoc::ActionEdit, "id = 1");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Line(*plain, 1)->text(), QStringLiteral("Петров"));
}

TEST_F(DialogForm, TheFrameShowsAtTheFormsSizeLaidOutOnce)
{
    ViewSizes views;
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    QMdiSubWindow* frame = dialog->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    const QSize shown = frame->size();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QSize client = dialog->Client()->size();
    EXPECT_EQ(views.sizes, std::vector<QSize>{client});
    EXPECT_EQ(dialog->viewport()->size(), client);
    EXPECT_FALSE(dialog->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(dialog->verticalScrollBar()->isVisible());
    EXPECT_EQ(frame->size(), shown);
}

TEST_F(DialogForm, TheDialogStatementRunsTheStoredDialogForAnUpdateInAChildFrame)
{
    // The statement waits in the dialog's run; the user types and saves meanwhile.
    bool ran = false;
    QTimer::singleShot(0, [&] {
        sDialog* dialog = nullptr;
        for (sDialog* each : app.GetMainFrame()->findChildren<sDialog*>())
            if (each->GetDocument() && each->GetDocument()->GetResource())
                dialog = each;
        ASSERT_NE(dialog, nullptr);
        ran = true;
        EXPECT_NE(dynamic_cast<CChildFrame*>(dialog->GetParentFrame()), nullptr);
        EXPECT_EQ(dialog->GetMode(), CLaunchpadDoc::ActionEdit);
        EXPECT_EQ(dialog->GetDefaultButtonId(), sDialog::IdUpdate);
        EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Петров"));
        Type(Line(*dialog, 1), QStringLiteral("Иванов"));
        Type(Line(*dialog, 3), QStringLiteral("-0,5"));
        Press(*dialog, sDialog::IdUpdate);
    });
    EXPECT_EQ(Run(std::string("DIALOG ") + demo::ClientDialog + ", 2"), 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(Row("1"), "Иванов|1980-03-15|-0.50|1");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(app.GetMainFrame()->findChildren<sDialog*>().isEmpty());
}

TEST_F(DialogForm, ANameAloneChangedLeavesANullDateNullAndATextNullIsAText)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit, "id = 2");
    ASSERT_NE(dialog, nullptr);
    sInputLine* name = Line(*dialog, 1);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Сидоров"));
    // The empty date and amount are shown empty and are no edit.
    EXPECT_EQ(Line(*dialog, 2)->text().trimmed().remove(QLatin1Char('_')).remove(QLatin1Char('.')), QString());
    EXPECT_EQ(Line(*dialog, 3)->text(), QString());
    EXPECT_FALSE(dialog->GetDocument()->IsModified());
    Type(name, QStringLiteral("NULL"));
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Row("2"), "NULL|<null>|<null>|2");
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_client WHERE id = 2 AND "
                                     "name IS NOT NULL"),
              "1");
    app.CloseAllLaunchpadDoc();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Read again, the text comes back as the text.
    dialog = Open(CLaunchpadDoc::ActionEdit, "id = 2");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("NULL"));
    // Ctrl+Y makes the field NULL.
    Line(*dialog, 1)->setFocus();
    QTest::keyClick(Line(*dialog, 1), Qt::Key_Y, Qt::ControlModifier);
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Row("2"), "<null>|<null>|<null>|2");
}

TEST_F(DialogForm, AnUnreadableDateIsRefusedAndNothingIsWritten)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    sInputLine* birth = Line(*dialog, 2);
    Type(Line(*dialog, 1), QStringLiteral("Иванов"));
    Type(birth, QStringLiteral("31021975"));
    testsupport::ModalDriver driver;
    std::string said;
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) { said = box.text; });
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(said.rfind("Ошибка при вводе даты\nнеобходим формат день,месяц,год\nполе: Дата "
                         "рождения\nзначение: ",
                         0),
              0u)
        << said;
    // The line stays modified and the document too; nothing reached the table.
    EXPECT_TRUE(birth->GetModify());
    EXPECT_TRUE(dialog->GetDocument()->IsModified());
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");
    Discard(*dialog);
}

TEST_F(DialogForm, ANumberThatIsNoPlainNumberIsRefusedAndNothingIsWritten)
{
    // Each of these the C library reads as a number; the server would keep NaN, Infinity
    // or 26 in the numeric(12,2) amount.
    for (const char* typed : {"nan", "inf", "-Infinity", "0x1A", "1e400", "nan(x)"}) {
        SCOPED_TRACE(typed);
        sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
        ASSERT_NE(dialog, nullptr);
        sInputLine* amount = Line(*dialog, 3);
        Type(amount, ui::ToQString(typed));
        testsupport::ModalDriver driver;
        std::string said;
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) { said = box.text; });
        Press(*dialog, sDialog::IdUpdate);
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_EQ(said, amount->GetName() + ":\n" + typed);
        EXPECT_TRUE(amount->GetModify());
        EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");
        Discard(*dialog);
        app.CloseAllLaunchpadDoc();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A plain number with a comma lands.
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    Type(Line(*dialog, 3), QStringLiteral("-1,5e2"));
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|-150.00|1");
}

TEST_F(DialogForm, AnInsertWritesTheTypedFieldsAndTheIdentityComesBack)
{
    // No row to start from: a new record.
    sDialog* dialog = Open(CLaunchpadDoc::ActionAdd, "1 = 0");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetDefaultButtonId(), sDialog::IdInsert);
    EXPECT_EQ(dialog->GetMode(), CLaunchpadDoc::ActionAdd);
    // A new record starts with today's date and 0 in its numbers.
    EXPECT_EQ(Line(*dialog, 3)->text(), QStringLiteral("0"));
    EXPECT_TRUE(Line(*dialog, 2)->GetModify());
    Type(Line(*dialog, 1), QStringLiteral("Новиков"));
    Type(Line(*dialog, 4), QStringLiteral("3"));
    EXPECT_TRUE(dialog->GetDocument()->IsModified());
    sTable* table = dialog->GetRecordset();
    ASSERT_NE(table, nullptr);
    QPointer<sDialog> guarded(dialog);
    Press(*dialog, sDialog::IdInsert);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT max(id) FROM dbo.demo_client"), "3");
    EXPECT_EQ(FrameApp::OutsideValue("SELECT name || '|' || (birth::date = current_date) || '|' "
                                     "|| amount || '|' || kind FROM dbo.demo_client WHERE id = 3"),
              "Новиков|true|0.00|3");
    // The identity the server gave is the record's.
    if (guarded && guarded->GetRecordset()) {
        EXPECT_EQ(guarded->GetRecordset()->WriteRecord().GetFldText(0), std::string("3"));
    }
}

TEST_F(DialogForm, ADeleteAsksAndRemovesTheRow)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionDelete);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetDefaultButtonId(), sDialog::IdDelete);
    testsupport::ModalDriver driver;
    std::string asked;
    driver.AnswerMessageBox(IDNO, [&](const ui::MessageBoxRequest& box) { asked = box.text; });
    Press(*dialog, sDialog::IdDelete);
    EXPECT_EQ(asked.rfind("Подтвердите Удаление :\n", 0), 0u) << asked;
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_client"), "2");
    driver.AnswerMessageBox(IDYES);
    Press(*dialog, sDialog::IdDelete);
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_client WHERE id = 1"), "0");
}

TEST_F(DialogForm, AVetoOfTheEventProcedureLeavesTheConnectionOutsideATransaction)
{
    Run("PROC D:DEMO_CLIENT = { (ev_code, ev_value, ev_field, ev_text); "
        "IF ev_code == 61 THEN LET _RESULT := -1 }");
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    Type(Line(*dialog, 1), QStringLiteral("Иванов"));
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");
    const std::string pid =
        testsupport::QueryValue(*dialog->GetRecordset()->sqlManager(), "SELECT pg_backend_pid()");
    EXPECT_EQ(FrameApp::OutsideValue("SELECT state FROM pg_stat_activity WHERE pid = " + pid),
              "idle");
    EXPECT_TRUE(dialog->GetDocument()->IsModified());
    EXPECT_TRUE(Line(*dialog, 1)->GetModify());
    Discard(*dialog);
}

TEST_F(DialogForm, ARowDeletedBySomeoneElseIsReportedAndTheDialogKeepsItsEdits)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    Type(Line(*dialog, 1), QStringLiteral("Иванов"));
    FrameApp::Outside("DELETE FROM dbo.demo_client WHERE id = 1");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_TRUE(driver.AllHandled());
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_client WHERE id = 1"), "0");
    // The dialog is still there with what was typed, ready to be written again.
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Иванов"));
    EXPECT_TRUE(Line(*dialog, 1)->GetModify());
    EXPECT_TRUE(dialog->GetDocument()->IsModified());
    Discard(*dialog);
}

TEST_F(DialogForm, EveryWritePathAsksTheSameRight)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    Type(Line(*dialog, 1), QStringLiteral("Иванов"));
    app.DisabledCommands().insert("113");
    dialog->OnUpdateDlgsave();
    EXPECT_FALSE(dialog->Button(sDialog::IdUpdate)->isEnabled());
    // Save and stay and the save the closing frame asks for write nothing.
    dialog->OnDlgsave(false);
    dialog->OnViewMessage(UM_DIALOG_SAVE, static_cast<std::int32_t>(CLaunchpadDoc::ActionEdit),
                          ViewArg());
    dialog->OnUpdateCommand();
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");
    app.DisabledCommands().erase("113");
    dialog->OnDlgsave(false);
    EXPECT_EQ(Row("1"), "Иванов|1980-03-15|1234.50|1");
}

TEST_F(DialogForm, TheBuildLeavesRequiredChecksOnAndTheFrameUpdating)
{
    sRuntimeHost::s_setup |= sDialog::SetupRequiredChecks;
    Run("PROC D:DEMO_CLIENT = { (ev_code, ev_value, ev_field, ev_text); "
        "IF ev_code == 56 THEN LET _RESULT := 4 }");
    testsupport::ModalDriver driver;
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
    if (dialog && dialog->GetParentFrame()) {
        EXPECT_TRUE(dialog->GetParentFrame()->updatesEnabled());
    }
    EXPECT_TRUE(sRuntimeHost::s_setup & sDialog::SetupRequiredChecks);
    sRuntimeHost::s_setup &= ~sDialog::SetupRequiredChecks;
}

TEST_F(DialogForm, WithoutAStoredDialogEveryFieldGetsALabelAndALineOneUnderTheOther)
{
    CLaunchpadDoc* document = app.OpenNewDocument(
        CLaunchpadDoc::CmdDialogEdit, "{SELECT id, name, birth, amount FROM dbo.demo_client WHERE id = 1}",
        CLaunchpadDoc::ActionEdit, nullptr, nullptr, 0, false);
    ASSERT_NE(document, nullptr);
    auto* frame = dynamic_cast<CChildFrame*>(document->GetChildFrame());
    ASSERT_NE(frame, nullptr);
    auto* dialog = dynamic_cast<sDialog*>(frame->GetActiveView());
    ASSERT_NE(dialog, nullptr);
    frame->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialog->Links().size(), 4u);
    // Three ids a field, one left free, then the label's and the line's; lines 4 pixels apart,
    // all of one width.
    const char* shown[] = {"1", "Петров", "15.03.1980", "1234.50"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const sLinkView& link = *dialog->Links()[static_cast<std::size_t>(i)];
        EXPECT_EQ(link.m_id, 1052u + 3u * static_cast<unsigned>(i));
        ASSERT_TRUE(link.m_label);
        EXPECT_EQ(ui::DialogItemId(*link.m_label), 1051 + 3 * i);
        EXPECT_EQ(link.m_control->x(), 5);
        EXPECT_EQ(link.m_control->y(), link.m_label->y() + link.m_label->height());
        EXPECT_EQ(link.m_control->width(), dialog->Links()[0]->m_control->width());
        if (i > 0) {
            const QWidget* above = dialog->Links()[static_cast<std::size_t>(i - 1)]->m_control;
            EXPECT_EQ(link.m_label->y(), above->y() + above->height() + 4);
        }
        EXPECT_EQ(ui::FromQString(static_cast<QLineEdit*>(link.m_control.data())->text()),
                  shown[i]);
    }
    ASSERT_TRUE(frame->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/sDialog-automatic.png")));
}

TEST_F(DialogForm, ATextDescriptionBuildsItsLinesAndSaysWhatItCannotRead)
{
    const std::string description =
        "ver=4011; (0, 0, 420, 160, 0);"
        "T, (5, 5, 300, 15), Карточка из текста;"
        "E, (5, 30, 60, 15), Фамилия, (70, 30, 150, 15), name, , фамилия клиента;"
        "E, (5, 50, 60, 15), Вид, (70, 50, 60, 15, 4), kind, , 0, 2, 1, вид;"
        "E, (5, 70, 60, 15), Нет, (70, 70, 60, 15), nosuch;"
        "E, (5, 90, 60, 15), Сумма, (70, 90, 80, 15), amount, (SELECT 1;"
        "X, (2, 2, 400, 120)";
    app.GetFirstConnect()->put_aAlias(description.c_str(), "_DLGRESOURCE", 0, 1, 0);
    testsupport::ModalDriver driver;
    std::vector<std::string> said;
    const auto note = [&](const ui::MessageBoxRequest& box) { said.push_back(box.text); };
    driver.AnswerMessageBox(IDOK, note).AnswerMessageBox(IDOK, note);
    CLaunchpadDoc* document = app.OpenNewDocument(
        CLaunchpadDoc::CmdDialogEdit, "{SELECT id, name, kind, amount FROM dbo.demo_client WHERE id = 1}",
        CLaunchpadDoc::ActionEdit, nullptr, nullptr, 0, false);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(driver.AllHandled());
    // The missing bracket and the lookup without its query, each said once.
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[0].find("824"), std::string::npos) << said[0];
    EXPECT_NE(said[1].find("8114"), std::string::npos) << said[1];
    auto* frame = dynamic_cast<CChildFrame*>(document->GetChildFrame());
    ASSERT_NE(frame, nullptr);
    auto* dialog = dynamic_cast<sDialog*>(frame->GetActiveView());
    ASSERT_NE(dialog, nullptr);
    // Only the name's line was built, at its place, with its hint.
    ASSERT_EQ(dialog->Links().size(), 1u);
    sInputLine* name = Line(*dialog, 1);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->geometry(), QRect(70, 30, 150, 15));
    EXPECT_EQ(ui::FromQString(name->toolTip()), "фамилия клиента");
    EXPECT_EQ(name->text(), QStringLiteral("Петров"));
    // The description is used once.
    EXPECT_EQ(app.GetaAlias("_DLGRESOURCE", nullptr), nullptr);
    frame->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/sDialog-text.png")));
}

// After a lost link every later handler raises, until the next case resets the report.
TEST_F(DialogForm, AConnectionKilledBeforeAnUpdateIsReportedAndTheFormKeepsItsEdits)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    Type(Line(*dialog, 1), QStringLiteral("Иванов"));
    int ends = 0;
    const quordata::EndProgramFunction previous =
        quordata::SetEndProgramFunction([&ends] { ++ends; });
    const std::string pid =
        testsupport::QueryValue(*dialog->GetRecordset()->sqlManager(), "SELECT pg_backend_pid()");
    FrameApp::Outside("SELECT pg_terminate_backend(" + pid + ")");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    // The lost link ends the program once said; the command goes no further.
    EXPECT_ANY_THROW(dialog->OnUpdateCommand());
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");
    EXPECT_EQ(Line(*dialog, 1)->text(), QStringLiteral("Иванов"));
    EXPECT_TRUE(Line(*dialog, 1)->GetModify());
    Discard(*dialog);
    quordata::SetEndProgramFunction(previous);
}

TEST_F(DialogForm, ADeleteOfARowAlreadyGoneIsReportedAndTheDialogStays)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionDelete);
    ASSERT_NE(dialog, nullptr);
    FrameApp::Outside("DELETE FROM dbo.demo_client WHERE id = 1");
    testsupport::ModalDriver driver;
    std::vector<std::string> said;
    const auto note = [&](const ui::MessageBoxRequest& box) { said.push_back(box.text); };
    driver.AnswerMessageBox(IDYES, note).AnswerMessageBox(IDOK, note);
    QPointer<sDialog> guarded(dialog);
    Press(*dialog, sDialog::IdDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(driver.AllHandled());
    // Said once, as the write path says a row that another session changed or deleted.
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[1].find("1008"), std::string::npos) << said[1];
    // Nothing was deleted by the dialog, so it does not close as if it had been.
    EXPECT_TRUE(guarded);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_client"), "1");
}

TEST_F(DialogForm, TheFactoryMakesEachKindOfFieldAndShowsAControlItHasNoClassFor)
{
    // The client's dialog again: a history line, a date line with its button, a code memo
    // over the name, an image field, and a control of an unknown class.
    BRDialogForm form;
    form.m_objectType = BRTypeDialog;
    form.m_objectName = "DEMO_FIELDS";
    form.m_developerId = demo::DeveloperId;
    form.m_title = "Поля";
    form.m_windowTexts[1] = "SELECT id, name, birth, amount, kind FROM dbo.demo_client ORDER BY id";
    form.m_windowRect = {0, 0, 560, 300};
    const auto line = [&](int field, std::int32_t options, int top, const char* label,
                          std::uint32_t flags = RIDlgFieldForm::KindInputLine) {
        auto item = std::make_unique<RIDInputLineForm>();
        item->m_flags = flags;
        item->m_fieldNumber = field;
        item->m_inputOptions = options;
        item->m_labelRect = {12, top, 120, top + 20};
        item->m_rect = {124, top, 330, top + 20};
        item->m_properties[1] = label;
        return item;
    };
    form.m_fields.push_back(line(1, sInputLine::OptHistory, 14, "Фамилия"));
    form.m_fields.push_back(line(2, sInputLine::OptButton, 46, "Дата рождения"));
    auto memo = line(1, 0, 78, "Заметка", RIDlgFieldForm::KindInputLine | RIDlgFieldForm::FlagMemo);
    memo->m_rect = {124, 78, 330, 150};
    memo->m_drawOrMemoOptions = 0x4;
    memo->m_properties[3] = "SQL; sql";
    form.m_fields.push_back(std::move(memo));
    form.m_fields.push_back(line(3, 0x4 | 0x400, 160, "Фото"));
    auto control = std::make_unique<RIDActiveXForm>();
    control->m_flags = RIDlgFieldForm::KindActiveX;
    control->m_rect = {350, 14, 540, 100};
    control->m_controlRect = {350, 104, 540, 124};
    control->m_properties[1] = "Элемент";
    control->m_properties[2] = "No.Such.Control AS fieldsOcx";
    form.m_fields.push_back(std::move(control));
    app.Save(form);

    CLaunchpadDoc* document = app.OpenNewDocument(CLaunchpadDoc::CmdDialogEdit, "DEMO_FIELDS",
                                                  CLaunchpadDoc::ActionEdit, nullptr, nullptr, 0,
                                                  false);
    ASSERT_NE(document, nullptr);
    auto* frame = dynamic_cast<CChildFrame*>(document->GetChildFrame());
    ASSERT_NE(frame, nullptr);
    frame->show();
    QCoreApplication::processEvents();
    auto* dialog = dynamic_cast<sDialog*>(frame->GetActiveView());
    ASSERT_NE(dialog, nullptr);
    // The image field is not made: three links.
    ASSERT_EQ(dialog->Links().size(), 3u);
    sInputLine* name = Line(*dialog, 1);
    sInputLine* birth = Line(*dialog, 2);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(birth, nullptr);
    EXPECT_EQ(name->ButtonIcon(), sInputLine::IconHistory);
    EXPECT_EQ(name->GetHistory(), "Фамилия");
    EXPECT_EQ(birth->ButtonIcon(), sInputLine::IconCalendar);
    sLinkView* memoLink = nullptr;
    for (const auto& link : dialog->Links())
        if (link && link->m_control && link->m_control != name && link->m_control != birth)
            memoLink = link.get();
    ASSERT_NE(memoLink, nullptr);
    auto* code = dynamic_cast<sCodeMemoField*>(memoLink->m_control.data());
    ASSERT_NE(code, nullptr);
    std::string shown;
    code->GetData(shown);
    EXPECT_EQ(shown, "Петров");
    // The control without a class: its place shows the program id.
    QLabel* placeholder = nullptr;
    for (QLabel* label : dialog->Client()->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("No.Such.Control"))
            placeholder = label;
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->geometry(), QRect(350, 14, 190, 86));
    EXPECT_TRUE(dialog->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/sDialog-fields.png")));

    // The memo's edit is written like a line's.
    code->EditBox()->SetWindowText("Петрова");
    code->SetModify(true);
    dialog->ChangeDocument(code);
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Row("1"), "Петрова|1980-03-15|1234.50|1");
    Discard(*dialog);
}

TEST_F(DialogForm, TheDesignerAndRightsCommandsDoNothingWithoutTheirFunctions)
{
    sDialog* dialog = Open(CLaunchpadDoc::ActionEdit);
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(app.MayUseFunction(11, true));
    ASSERT_FALSE(app.MayUseFunction(15, true));
    // No box, no window, no request to the designer (which would say it is not there).
    testsupport::ModalDriver driver;
    dialog->OnWindowCommand(9663, 0);
    dialog->OnWindowCommand(3987, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(driver.MessageBoxes().empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
