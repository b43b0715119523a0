// The HTML control in one of two modes: an editor whose value is the page's HTML (code page
// 1251, charset windows-1251) edited with text formats, or a viewer whose value is the
// address of the page it shows. Loading is synchronous and ends with Loaded().
#pragma once
#include <automation/Automation.h>

#include <QByteArray>
#include <QWidget>

#include <memory>
#include <string>

class QTextBrowser;
class QTextEdit;

namespace ui {
class CommandRouter;
}

class QPrinter;

class CHtmlCtrlWnd : public QWidget
{
    Q_OBJECT
public:
    explicit CHtmlCtrlWnd(bool isEditor = false, QWidget* parent = nullptr);
    ~CHtmlCtrlWnd() override;

    // Makes the page (an editor: empty, in design mode, read-only with the edit style bit
    // 0x800 of `style`).
    bool Create(std::uint32_t style = 0);
    bool IsEditor() const { return m_isEditor; }

    bool GetDocumentHTML(std::string& out, bool clearDirty);
    // The text and a terminating zero.
    bool GetDocumentHTML(QByteArray& out, bool clearDirty);
    // The text's encoding is decided once, from a byte-order mark or the charset it
    // declares (code page 1251 without either), and the whole converted.
    bool SetDocumentHTML(const std::string& html);
    bool SetDocumentHTML(const QByteArray& bytes);
    bool SaveToFile(const std::string& path, bool clearDirty);
    // Command 32828 with the picture file dialog: the picture goes into the page at the
    // caret, referring to its file; false when the file holds no picture or while read-only.
    bool InsertPicture(const std::string& path);
    // Prints the page (command 57607 asks for the printer first); false when the printer
    // cannot be painted on.
    bool Print(QPrinter& printer);
    bool CopyTo(CHtmlCtrlWnd& target);

    // The selection's font face and its size on the page's scale of 1 to 7 (0 and an
    // empty face: no editor). Setting them applies to the selection, not while read-only.
    std::string GetFontFace() const;
    void SetFontFace(const std::string& face);
    short GetFontSize() const;
    void SetFontSize(short size);

    bool SetDesignMode(bool on);
    bool IsDesignMode() const;
    bool IsReadOnly() const;
    void SetReadOnly(bool readOnly);
    bool IsModify() const;
    void SetModify(bool modified);
    bool IsBusy() const { return false; }

    // The viewer shows files and the library's resources itself, hands web addresses to the
    // desktop's browser and refuses every other scheme; false when refused or not found.
    bool Navigate2(const std::string& url);
    std::string GetLocationURL() const;
    std::string GetLocationName() const;
    void OnGoBack();
    void OnGoForward();
    void OnGoStartPage();
    void OnViewRefresh();
    void OnViewStop() {}

    // The control's value as the window text: the HTML in the editor, the address in the
    // viewer; setting it loads or navigates (a read-only editor ignores it).
    void SetWindowText(const std::string& text);
    std::string GetWindowText();

    // Late-bound objects over the shown document: "Document" (Title, Body text, HTML,
    // URL), "Application" and the browser itself; members the document has no counterpart
    // for answer not supported.
    automation::DispatchPtr GetHtmlDocument();
    automation::DispatchPtr GetApplication();
    automation::DispatchPtr GetBrowserApp();

    ui::CommandRouter& Router();
    QTextEdit& TextWidget() const { return *m_text; }

signals:
    // A viewer is about to go to an address (the busy time begins).
    void Navigating();
    // A page has been loaded (editor) or shown (viewer).
    void Loaded();
    // The selection or its format changed: bars and menus update.
    void UpdateUI();
    // The focus left the control (the framework's EN_KILLFOCUS).
    void KillFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeCommands();
    void OnMargin(int percent);

    bool m_isEditor;
    bool m_readOnly;
    bool m_modified = false;
    QTextEdit* m_text = nullptr;
    QTextBrowser* m_browser = nullptr;
    std::string m_location;
    std::unique_ptr<ui::CommandRouter> m_router;
};
