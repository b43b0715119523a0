// The HTML control as editor and viewer, its automation objects and the big HTML dialog.
#include "QuillsetTest_p.h"

#include <quillset/CHtmlCtrlWnd.h>
#include <quillset/CHtmlDocument.h>
#include <quillset/CMultiDocTemplateEx.h>
#include <quillset/CMaxHTMLDlg.h>

#include <automation/Automation.h>
#include <except/CException.h>
#include <testing/Launches.h>
#include <testing/ModalDriver.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/CAnimateCtrl.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QToolBar>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace quillsettest {
namespace {

using HtmlEditorTest = QuillsetTest;

TEST_F(HtmlEditorTest, TheEditorsValueIsItsHtmlInCodePage1251)
{
    CHtmlCtrlWnd editor(true);
    ASSERT_TRUE(editor.Create());
    // The spy is connected before the page is set; a signal sent during the call would be missed
    // later.
    QSignalSpy loaded(&editor, &CHtmlCtrlWnd::Loaded);
    ASSERT_TRUE(editor.SetDocumentHTML(std::string("<html><body><p>Привет, <b>мир</b></p></body></html>")));
    EXPECT_EQ(loaded.count(), 1);   // the page is there when the call returns
    EXPECT_EQ(editor.TextWidget().toPlainText(), QStringLiteral(u"Привет, мир"));
    // Setting the page from code does not count as a change by the user.
    EXPECT_FALSE(editor.IsModify());

    // This cursor belongs to the test, not to the widget, so the text goes straight into the
    // document. The control has to notice that too.
    QTextCursor cursor(editor.TextWidget().document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(u" Ω"));
    EXPECT_TRUE(editor.IsModify());
    std::string html;
    // Fetching the HTML as a string also clears the changed flag, as the check below shows, so a
    // caller that still needs the flag must read it first.
    ASSERT_TRUE(editor.GetDocumentHTML(html, true));
    EXPECT_NE(html.find("charset=windows-1251"), std::string::npos);
    EXPECT_NE(html.find("Привет"), std::string::npos);
    // The omega is U+03A9, 937 in decimal. Code page 1251 has no place for it, so it is written as
    // a numeric reference and not lost as a question mark.
    EXPECT_NE(html.find("&#937;"), std::string::npos);   // beyond the code page, kept
    EXPECT_FALSE(editor.IsModify());
    QByteArray bytes;
    ASSERT_TRUE(editor.GetDocumentHTML(bytes, false));
    // The byte array holds the same HTML plus one closing zero, hence the size of one more.
    EXPECT_EQ(bytes.size(), static_cast<qsizetype>(html.size() + 1));
    EXPECT_EQ(bytes.back(), '\0');

    CHtmlCtrlWnd copy(true);
    ASSERT_TRUE(copy.Create());
    // The array goes into the second editor with its closing zero, which must not show up in the
    // text. The numeric reference turns back into the letter.
    ASSERT_TRUE(copy.SetDocumentHTML(bytes));
    EXPECT_EQ(copy.TextWidget().toPlainText(), QStringLiteral(u"Привет, мир ") + QChar(0x03A9));
    EXPECT_EQ(copy.GetWindowText(), editor.GetWindowText());
}

// The encoding is decided once for the whole text.
TEST_F(HtmlEditorTest, TheEncodingIsDecidedOnceForTheWholeText)
{
    // The first letter, Ё, is a good probe: in code page 1251 it is 0xA8, apart from the block
    // 0xC0 to 0xFF that holds the other letters.
    const QString expected = QStringLiteral(u"Ёлка и ель");
    const QByteArray utf8 = expected.toUtf8();
    QByteArray utf16;
    for (const QChar c : QStringLiteral(u"<p>") + expected + QStringLiteral(u"</p>")) {
        // Low byte first, to match the mark FF FE put in front below. Ё, U+0401, becomes 01 04.
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
        utf16.append(static_cast<char>(c.unicode() >> 8));
    }
    // In turn: a UTF-8 mark, a UTF-16 mark, a charset named in the page, and nothing at all. The
    // last one falls back to code page 1251; its first letter, 0xA8, could not begin a character
    // in UTF-8.
    const QByteArray cases[] = {
        QByteArray("\xEF\xBB\xBF<p>") + utf8 + "</p>",
        QByteArray("\xFF\xFE", 2) + utf16,
        QByteArray("<html><head><meta charset=\"utf-8\"></head><body>") + utf8 + "</body></html>",
        QByteArray("<p>\xA8\xEB\xEA\xE0 \xE8 \xE5\xEB\xFC</p>"),   // code page 1251
    };
    CHtmlCtrlWnd editor(true);
    ASSERT_TRUE(editor.Create());
    // One editor takes all four texts, so the encoding found for one must not stick to the next.
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        // The size is passed along because UTF-16 bytes contain zeros: "<" is 3C 00, and a string
        // built from the pointer alone would end after three bytes.
        ASSERT_TRUE(editor.SetDocumentHTML(std::string(bytes.constData(), bytes.size())));
        EXPECT_EQ(editor.TextWidget().toPlainText(), expected);
    }
}

TEST_F(HtmlEditorTest, EditingCommandsFollowTheReadOnlyState)
{
    CHtmlCtrlWnd editor(true);
    ASSERT_TRUE(editor.Create());
    editor.SetDocumentHTML(std::string("<p>текст</p>"));
    // The commands work on the selection, and the format read back below is that of the selected
    // text.
    editor.TextWidget().selectAll();
    ui::CommandRouter& router = editor.Router();
    // Route runs the command as a menu or a button would; the check after it shows that 32818
    // makes the selection bold.
    router.Route(32818);
    EXPECT_EQ(editor.TextWidget().textCursor().charFormat().fontWeight(), QFont::Bold);
    // The update pass goes over the actions made so far (a bar's buttons make them).
    QAction& bold = router.Action(32818);
    // An action's checked and enabled states are refreshed only by an update pass, so one is
    // needed after each change of the editor's state and before the states are read.
    router.UpdateCommands();
    EXPECT_TRUE(bold.isChecked());
    // This command puts the paragraph into a list; currentList() is null for a paragraph outside
    // one.
    router.Route(32823);
    EXPECT_NE(editor.TextWidget().textCursor().currentList(), nullptr);

    editor.SetReadOnly(true);
    EXPECT_TRUE(editor.IsReadOnly());
    router.UpdateCommands();
    EXPECT_FALSE(router.Action(32818).isEnabled());
    EXPECT_TRUE(router.Action(57634).isEnabled());   // copying still works
    editor.SetWindowText("<p>другое</p>");             // a read-only editor keeps its page
    EXPECT_EQ(editor.TextWidget().toPlainText(), QStringLiteral(u"текст"));
    // The style 0x800 given to Create makes the control read-only from the start, without a call
    // of SetReadOnly.
    CHtmlCtrlWnd readOnly(true);
    ASSERT_TRUE(readOnly.Create(0x800));
    EXPECT_TRUE(readOnly.IsReadOnly());
}

// The viewer shows files itself, hands web addresses to the desktop and shows no other
// scheme.
TEST_F(HtmlEditorTest, TheViewerShowsFilesAndHandsWebAddressesOn)
{
    // Built without the argument the control is a viewer, and a viewer is read-only without being
    // told so.
    CHtmlCtrlWnd viewer;
    ASSERT_TRUE(viewer.Create());
    EXPECT_TRUE(viewer.IsReadOnly());
    // The page's bytes are in code page 1251 and name no charset, so title and text also go
    // through the fallback encoding.
    const std::string page = WriteTestFile("page.html",
        "<html><head><title>\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA</title></head>"
        "<body><p>\xD1\xF2\xF0\xE0\xED\xE8\xF6\xE0</p></body></html>");
    ASSERT_TRUE(viewer.Navigate2(page));
    EXPECT_EQ(viewer.TextWidget().toPlainText(), QStringLiteral(u"Страница"));
    EXPECT_EQ(viewer.GetLocationName(), "Заголовок");
    // For a viewer the window text is the address of the page, where an editor takes HTML by that
    // way.
    EXPECT_NE(viewer.GetWindowText().find("page.html"), std::string::npos);

    // Launches recorded by earlier tests would upset the exact counts below.
    testsupport::ClearLaunches();
    EXPECT_TRUE(viewer.Navigate2("https://example.org/a"));
    ASSERT_EQ(testsupport::Launches().size(), 1u);
    EXPECT_EQ(testsupport::Launches()[0].target, launcher::Target::Address);
    EXPECT_EQ(testsupport::Launches()[0].what, "https://example.org/a");
    // Neither a script, nor another protocol, nor a mail address is shown or handed on. The call
    // answers false, and so does a file that does not exist.
    for (const char* refused : {"javascript:alert(1)", "ftp://example.org/x", "mailto:a@b.c"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(viewer.Navigate2(refused));
    }
    EXPECT_FALSE(viewer.Navigate2(FilePath("missing.html")));
    // The count is still one, so none of the refused addresses reached the desktop. The page shown
    // is still the first one: handing the web address on did not empty the viewer either.
    EXPECT_EQ(testsupport::Launches().size(), 1u);
    EXPECT_EQ(viewer.TextWidget().toPlainText(), QStringLiteral(u"Страница"));
}

TEST_F(HtmlEditorTest, AutomationObjectsOverTheShownDocument)
{
    CHtmlCtrlWnd editor(true);
    ASSERT_TRUE(editor.Create());
    editor.SetDocumentHTML(std::string("<html><head><title>Имя</title></head><body>тело</body></html>"));
    automation::DispatchPtr document = editor.GetHtmlDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(automation::Get(*document, "Title").ToText(), "Имя");
    EXPECT_EQ(automation::Get(*document, "Text").ToText(), "тело");
    // Writing the property replaces the page in the control itself: the object works on the shown
    // document and not on a copy.
    automation::Put(*document, "HTML", automation::Variant("<p>новое</p>"));
    EXPECT_EQ(editor.TextWidget().toPlainText(), QStringLiteral(u"новое"));
    // A method the object does not offer ends in an exception, so a script cannot take the call
    // for done.
    EXPECT_THROW(automation::Call(*document, "execCommand", {automation::Variant("Bold")}),
                 COleException);
}

TEST_F(HtmlEditorTest, ShowHtmlIsTrueOnOkWithTheAddressShown)
{
    const std::string first = WriteTestFile("first.html", "<p>\xCF\xE5\xF0\xE2\xE0\xFF</p>");
    const std::string second = WriteTestFile("second.html", "<p>\xC2\xF2\xEE\xF0\xE0\xFF</p>");
    // The string works in both directions: it names the page to open and, after OK, holds the
    // address shown last.
    std::string value = first;
    {
        testsupport::ModalDriver driver;
        // The handler must be registered before ShowHTML, which runs the dialog modally and
        // returns only when it is closed.
        driver.HandleDialog<CMaxHTMLDlg>([&](CMaxHTMLDlg& dialog) {
            CHtmlCtrlWnd* html = dialog.GetHtmlControl();
            ASSERT_NE(html, nullptr);
            EXPECT_FALSE(html->IsEditor());
            EXPECT_EQ(html->TextWidget().toPlainText(), QStringLiteral(u"Первая"));
            dialog.resize(640, 420);
            dialog.UpdateDialogControls();
            SavePicture(dialog, "max-html-dialog.png");
            // Going to another page inside the dialog changes what the caller gets back.
            ASSERT_TRUE(html->Navigate2(second));
            dialog.SendCommand(IDOK);
        });
        EXPECT_TRUE(ShowHTML(value, "Справка"));
    }
    // Only the file name is looked for, so the test does not depend on how the address spells the
    // path.
    EXPECT_NE(value.find("second.html"), std::string::npos);
    {
        testsupport::ModalDriver driver;
        // Cancel answers false and leaves the caller's string as it was.
        driver.HandleDialog<CMaxHTMLDlg>([](CMaxHTMLDlg& dialog) { dialog.SendCommand(IDCANCEL); });
        std::string kept = first;
        EXPECT_FALSE(ShowHTML(kept, "Справка"));
        EXPECT_EQ(kept, first);
    }
}

TEST_F(HtmlEditorTest, TheFieldsValueIsTheEditorsHtmlOrTheViewersAddress)
{
    QDialog dialog;
    dialog.resize(420, 300);
    // A plain line edit with the dialog item number holds the place; Initialize is given only this
    // number and the dialog to find it by.
    const auto place = [&dialog](int id, int top) {
        auto* placeholder = new QLineEdit(&dialog);
        placeholder->setGeometry(10, top, 400, 120);
        ui::SetDialogItemId(*placeholder, id);
    };
    // The last two share one place. That does no harm, as the form is never shown.
    place(1100, 10);
    place(1101, 150);
    place(1102, 150);
    // One of each kind: an editor, a viewer, and an editor that is read-only from its style.
    CMaximizeHtmlCtrl editor(true), viewer, locked(true);
    ASSERT_TRUE(editor.Initialize(1100, dialog));
    ASSERT_TRUE(viewer.Initialize(1101, dialog));
    ASSERT_TRUE(locked.Initialize(1102, dialog, 0x800));   // the read-only edit style
    ASSERT_NE(editor.GetEditControl(), nullptr);

    ASSERT_TRUE(editor.SetData(std::string("<p>\xCF\xF0\xE8\xE2\xE5\xF2</p>")));
    EXPECT_EQ(editor.GetEditControl()->TextWidget().toPlainText(), QStringLiteral(u"Привет"));
    std::string value;
    // An editor field gives back the whole page with its charset, not the fragment it was given,
    // so the test searches in it and does not compare.
    editor.GetData(value);
    EXPECT_NE(value.find("\xCF\xF0\xE8\xE2\xE5\xF2"), std::string::npos) << value;
    EXPECT_NE(value.find("windows-1251"), std::string::npos);

    // Typing tells the host, once for each of the page's updates while it counts as changed.
    QSignalSpy updates(&editor, &CMaximizeHtmlCtrl::Updated);
    // A known start: from here on, only what the test does can mark the page as changed.
    editor.GetEditControl()->SetModify(false);
    QTextEdit& text = editor.GetEditControl()->TextWidget();
    text.moveCursor(QTextCursor::End);
    // Moving the cursor changes no text and is not reported.
    EXPECT_EQ(updates.count(), 0);
    text.insertPlainText(QStringLiteral(u"!"));
    // One insertion may lead to several updates of the page, so only the lower limit is fixed.
    EXPECT_GE(updates.count(), 1);

    // The editor's big dialog has the format bar: face and size of the selection.
    {
        testsupport::ModalDriver driver;
        // Registered ahead of OpenMaximizeModal below, which returns only after the handler has
        // closed the dialog.
        driver.HandleDialog<CMaxHTMLDlg>([](CMaxHTMLDlg& big) {
            CHtmlCtrlWnd* html = big.GetHtmlControl();
            ASSERT_NE(html, nullptr);
            ASSERT_NE(big.GetFormatBar(), nullptr);
            QComboBox* face = big.GetFontNameCombo();
            QComboBox* size = big.GetFontSizeCombo();
            ASSERT_NE(face, nullptr);
            ASSERT_NE(size, nullptr);
            // The box lists the seven font sizes of HTML, 1 to 7.
            EXPECT_EQ(size->count(), 7);
            EXPECT_GT(face->count(), 0);
            big.resize(640, 360);
            big.UpdateDialogControls();
            SavePicture(big, "max-html-edit-dialog.png");
            // The whole text is selected through the widget's own cursor, as the format bar works
            // on the widget's selection.
            QTextCursor all(html->TextWidget().document());
            all.select(QTextCursor::Document);
            html->TextWidget().setTextCursor(all);
            // The test needs this font on the machine; without it the handler stops here.
            const int serif = face->findText(QStringLiteral("DejaVu Serif"));
            ASSERT_GE(serif, 0);
            face->setCurrentIndex(serif);
            // A combo box sends this signal only when a user picks an entry. setCurrentIndex alone
            // would leave the page unchanged, so the signal is raised by hand.
            emit face->textActivated(face->itemText(serif));
            // The sizes count from 1 and the entries from 0: entry 4 is HTML size 5, which is 18
            // points on the page.
            emit size->activated(4);
            EXPECT_EQ(html->GetFontFace(), "DejaVu Serif");
            EXPECT_EQ(html->GetFontSize(), 5);
            EXPECT_EQ(html->TextWidget().currentCharFormat().fontPointSize(), 18);
            big.SendCommand(IDOK);
        });
        editor.OpenMaximizeModal();
    }
    std::string styled;
    // After OK the field holds the page as the big dialog left it, with the font chosen there.
    editor.GetData(styled);
    EXPECT_NE(styled.find("DejaVu Serif"), std::string::npos) << styled;

    // A picture file goes into the page and stays in its HTML as a reference to the file.
    QImage green(6, 4, QImage::Format_RGB32);
    green.fill(Qt::darkGreen);
    const std::string picture = FilePath("green.png");
    ASSERT_TRUE(green.save(QString::fromStdString(picture), "PNG"));
    EXPECT_TRUE(editor.GetEditControl()->InsertPicture(picture));
    // The file's content decides, not its name: text in a .png file is refused and nothing is
    // inserted.
    EXPECT_FALSE(editor.GetEditControl()->InsertPicture(WriteTestFile("none.png", "no picture")));
    editor.GetData(styled);
    EXPECT_NE(styled.find("green.png"), std::string::npos) << styled;
    // The same good picture is refused by a read-only field.
    EXPECT_FALSE(locked.GetEditControl()->InsertPicture(picture));

    EXPECT_TRUE(locked.GetEditControl()->IsReadOnly());
    // Disabling and enabling the field gives back its read-only state.
    locked.EnableWindow(false);
    locked.EnableWindow(true);
    EXPECT_TRUE(locked.IsReadOnly());
    // A read-only field ignores even the host's value, so its page stays empty. The host has to
    // lift the state first, as the next lines do.
    locked.SetData(std::string("<p>x</p>"));
    EXPECT_TRUE(locked.GetEditControl()->TextWidget().toPlainText().isEmpty());
    locked.SetReadOnly(false);
    locked.SetData(std::string("<p>x</p>"));
    EXPECT_EQ(locked.GetEditControl()->TextWidget().toPlainText(), QStringLiteral("x"));

    const std::string page = WriteTestFile("field.html", "<p>\xD1\xF2\xF0\xE0\xED\xE8\xF6\xE0</p>");
    // A viewer field takes an address and gives one back, where the editor field above exchanges
    // HTML.
    ASSERT_TRUE(viewer.SetData(page));
    viewer.GetData(value);
    EXPECT_NE(value.find("field.html"), std::string::npos);
    // The viewer's big dialog is a viewer, read-only.
    testsupport::ModalDriver driver;
    // This driver serves both dialogs that follow; each handler is registered just before the call
    // that opens its dialog.
    driver.HandleDialog<CMaxHTMLDlg>([](CMaxHTMLDlg& big) {
        CHtmlCtrlWnd* html = big.GetHtmlControl();
        ASSERT_NE(html, nullptr);
        EXPECT_FALSE(html->IsEditor());
        EXPECT_TRUE(html->IsReadOnly());
        EXPECT_EQ(html->TextWidget().toPlainText(), QStringLiteral(u"Страница"));
        big.SendCommand(IDCANCEL);
    });
    viewer.OpenMaximizeModal();
    // Made read-only again, so that the big dialog shows it takes over both properties of the
    // field: it is an editor, and it is locked.
    locked.SetReadOnly(true);
    driver.HandleDialog<CMaxHTMLDlg>([](CMaxHTMLDlg& big) {
        ASSERT_NE(big.GetHtmlControl(), nullptr);
        EXPECT_TRUE(big.GetHtmlControl()->IsEditor());
        EXPECT_TRUE(big.GetHtmlControl()->IsReadOnly());
        big.SendCommand(IDCANCEL);
    });
    locked.OpenMaximizeModal();
}

class HtmlWindowTest : public MdiWindowTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, as the template's windows open in the area it sets up.
        MdiWindowTest::SetUp();
        m_template = CreateHtmlTemplate();
    }
    void TearDown() override
    {
        // The reverse of SetUp: first the open windows, then the template that made them, and the
        // base's main window last.
        CloseFrames();
        m_template.reset();
        MdiWindowTest::TearDown();
    }
    // A favourite file of the user's folder pointing at `address`.
    static void WriteFavorite(const std::string& relative, const std::string& address)
    {
        const QString path = QString::fromStdString(CHtmlFrame::FavoritesFolder() + relative);
        // The stream below creates no folders, so the parent folder has to exist first.
        QDir().mkpath(QFileInfo(path).path());
        // The stream is a temporary: it is closed at the end of the statement, and the file is
        // complete for whoever reads it next.
        std::ofstream(path.toStdString()) << "[InternetShortcut]\r\nURL=" << address << "\r\n";
    }
    static bool Enabled(ui::CommandRouter& router, std::uint32_t id)
    {
        // The state is brought up to date just before it is read; otherwise the action would still
        // show that of an earlier pass.
        router.UpdateCommand(id, true);
        return router.Action(id).isEnabled();
    }
    // Owned by the fixture and released by hand in TearDown. Left to the destructor, it would
    // outlive the base's TearDown.
    std::unique_ptr<CMultiDocTemplateEx> m_template;
};

TEST_F(HtmlWindowTest, ABrowserWithAddressBoxFavouritesAndAPageWindowMode)
{
    const std::string first = WriteTestFile("first.html",
        "<html><head><title>\xCF\xE5\xF0\xE2\xE0\xFF</title></head><body>1</body></html>");
    const std::string second = WriteTestFile("second.html", "<p>\xC2\xF2\xEE\xF0\xE0\xFF</p>");
    // The favourites are written before the window opens, so its menu finds them, and out of
    // order, so the sorting has something to do.
    WriteFavorite("b.url", second);
    WriteFavorite("A.url", first);
    WriteFavorite("c.URL", second);   // the suffix is compared exactly
    WriteFavorite("Z/x.url", "file:///x.html");
    // A sub-folder without favourites gets no entry; it is missing from the expected menu below.
    QDir().mkpath(QString::fromStdString(CHtmlFrame::FavoritesFolder() + "Empty"));

    auto* document = dynamic_cast<CHtmlDocument*>(m_template->OpenDocumentFile(first.c_str()));
    ASSERT_NE(document, nullptr);
    auto* frame = qobject_cast<CHtmlFrame*>(m_area.subWindowList().front());
    ASSERT_NE(frame, nullptr);
    CHtmlViewEx* view = frame->View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(document->GetTitle(), "Первая");   // the page's title
    EXPECT_NE(ui::FromQString(frame->AddressBox()->currentText()).find("first.html"),
              std::string::npos);
    ASSERT_NE(frame->Animation()->Movie(), nullptr);
    EXPECT_FALSE(frame->Animation()->IsPlaying());
    frame->StartAnimation();
    EXPECT_TRUE(frame->Animation()->IsPlaying());
    // A new address ends the loading, and with it the animation.
    frame->SetAddress(first);
    EXPECT_FALSE(frame->Animation()->IsPlaying());

    // Sub-folders first, then the folder's favourites, each sorted without case.
    QStringList texts;
    for (QAction* action : frame->FavoritesMenu()->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Z"), QStringLiteral("A"), QStringLiteral("b")}));
    // The addresses are numbered in another order than the menu shows: the folder's own favourites
    // first, then those of its sub-folders. The command is 36352 plus the index, so "b", third in
    // the menu but at index 1 here, has 36353.
    ASSERT_EQ(frame->FavoriteURLs().size(), 3u);
    EXPECT_EQ(frame->FavoriteURLs()[0], first);
    EXPECT_EQ(frame->FavoriteURLs()[1], second);
    EXPECT_EQ(frame->FavoriteURLs()[2], "file:///x.html");
    EXPECT_EQ(frame->FavoritesMenu()->actions()[2]->data().toUInt(), 36353u);
    frame->Router().Route(36353);
    EXPECT_EQ(view->TextWidget().toPlainText(), QStringLiteral(u"Вторая"));

    // Enter in the address box goes there and lists the text, every time.
    for (int times = 1; times <= 2; ++times) {
        // The text is set and Enter signalled by hand, as typing would do. The second round enters
        // the same address again, and the list grows to two entries: duplicates are kept.
        frame->AddressBox()->lineEdit()->setText(QString::fromStdString(first));
        emit frame->AddressBox()->lineEdit()->returnPressed();
        EXPECT_EQ(view->TextWidget().toPlainText(), QStringLiteral("1"));
        EXPECT_EQ(frame->AddressBox()->count(), times);
    }
    frame->showMaximized();
    // The idle pass sets the states of the buttons, so the saved picture shows them as a user
    // would see them.
    ui::RunIdleUpdate();
    QApplication::processEvents();
    SavePicture(m_window, "html-window.png");

    // A page window of the host goes nowhere of its own.
    document->ShowAddresBar(false);
    EXPECT_TRUE(frame->AddressBar()->isHidden());
    // The view and the frame have routers of their own; each command is asked of the one that
    // handles it.
    for (const std::uint32_t id : {18336u, 18360u, 18361u, 57601u})
        EXPECT_FALSE(Enabled(view->Router(), id)) << id;
    for (const std::uint32_t id : {36352u, 18321u})
        EXPECT_FALSE(Enabled(frame->Router(), id)) << id;
    // What does not lead away from the page stays available.
    for (const std::uint32_t id : {18325u, 18326u, 18330u})
        EXPECT_TRUE(Enabled(view->Router(), id)) << id;
    // Being greyed is not all: a command routed directly has no effect either. The bar stays
    // hidden, and the favourite does not replace the page.
    frame->Router().Route(18321);
    EXPECT_TRUE(frame->AddressBar()->isHidden());
    frame->Router().Route(36353);
    EXPECT_EQ(view->TextWidget().toPlainText(), QStringLiteral("1"));
    // Showing the bar again lifts all of this; the favourite opened for printing below depends on
    // it.
    document->ShowAddresBar(true);
    EXPECT_FALSE(frame->AddressBar()->isHidden());
    EXPECT_TRUE(Enabled(view->Router(), 18336));

    // The page prints with its text.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The text of the PDF is checked only where pdftotext is installed. Without it this block is
    // passed over and the rest of the test still runs.
    if (!pdftotext.isEmpty()) {
        const QString pdf = QString::fromStdString(FilePath("page.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        frame->Router().Route(36353);
        ASSERT_TRUE(view->Print(printer));
        QProcess text;
        // The dash makes pdftotext write to its standard output, where the test reads it.
        text.start(pdftotext, {pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(60000));
        EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput())
                        .contains(QStringLiteral(u"Вторая")));
    }

    // Text sizes scale the page's font.
    const qreal medium = view->TextWidget().font().pointSizeF();
    // The size goes one way and back again. The font must return to exactly its first size, so
    // changes of size leave no rounding behind.
    view->Router().Route(18330);
    EXPECT_EQ(view->TextSize(), 4);
    EXPECT_GT(view->TextWidget().font().pointSizeF(), medium);
    view->Router().Route(18332);
    EXPECT_EQ(view->TextWidget().font().pointSizeF(), medium);
}

}
}
