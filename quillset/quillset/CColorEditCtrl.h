// The syntax-coloured code editor as a child window of a dialog or form: its text model
// picks its language by extension, its controller carries the commands, and hosts and
// field controls drive it through the edit-box interface.
#pragma once
#include <quillset/CRookEditController.h>
#include <quillset/IEditBox.h>

#include <QWidget>

#include <memory>
#include <string>

class SECEditEx;

namespace ui {
class CommandRouter;
}

class CColorEditCtrl : public QWidget, public IEditBox, public ICodeEditorWindow
{
    Q_OBJECT

public:
    explicit CColorEditCtrl(QWidget* parent = nullptr);
    ~CColorEditCtrl() override;

    // Takes effect when the model is made, so set it before Create.
    void SetDefaultExt(const char* ext) { m_strDefaultExt = ext ? ext : ""; }
    const std::string& GetDefaultExt() const { return m_strDefaultExt; }
    // Makes the model and the controller (the kit's window creation).
    virtual bool Create();
    const std::string& GetFileName() const { return m_strFileName; }
    void SetFileName(const char* name, bool chooseLanguage);
    std::string GetCFGName() const;
    // Takes over the source's text, settings, caret, scroll and read-only state.
    void Copy(CColorEditCtrl& source);

    virtual bool CreateNewEdit();
    virtual bool CreateController();
    virtual bool OpenFile(const char* path, bool flag = true);
    virtual bool SaveFile(const char* path);
    virtual std::string GetFilterFiles(bool save);

    SECEditEx* GetEdit() const { return m_edit.get(); }
    CRookEditController* Controller() const { return m_controller.get(); }
    ui::CommandRouter& Router() const { return *m_router; }
    // The Scintilla view (for tests and hosts that place it).
    QWidget* Surface() const { return m_surface; }

    // IEditBox
    void SetWindowText(const std::string& text) override;
    std::string GetWindowText() const override;
    int GetWindowTextLength() const override;
    void GetSel(int& start, int& end) const override;
    void SetSel(int start, int end) override;
    bool GetModify() const override;
    void SetModify(bool modified) override;
    bool IsReadOnly() const override;
    void SetReadOnly(bool readOnly) override;
    int GetLimitText() const override { return -1; }
    void LimitText(int) override {}
    bool CanUndo() const override;
    bool Undo() override;
    int GetLineCount() const override;
    int LineIndex(int line) const override;
    int LineFromChar(int offset) const override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    int FileRequest(int code, const char* path) override;
    bool OpenCloseExtWindow(bool open, int* flag) override;
    // ICodeEditorWindow
    // A field's text, stored or typed, is replaced by a file only when the user says so.
    bool MayReplaceText(const std::string& file) override;

protected:
    // A derived control's CreateController gives its own controller (made over Surface(),
    // GetEdit() and Router()) here; the control owns it.
    void SetController(std::unique_ptr<CRookEditController> controller);

private:
    void ScheduleNotice();

    std::string m_strFilter;
    std::string m_strFileName;
    std::string m_strDefaultExt = "DefaultX";
    std::unique_ptr<SECEditEx> m_edit;
    std::unique_ptr<ui::CommandRouter> m_router;
    QWidget* m_surface = nullptr;
    std::unique_ptr<CRookEditController> m_controller;
    bool m_noticePending = false;
    bool m_settingText = false;
};
