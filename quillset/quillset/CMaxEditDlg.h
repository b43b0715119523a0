// The big-editor dialog: one value in a full-size editor with a tool bar and a status
// line, resizable, its last rectangle remembered per kind from one run to the next. The
// base edits plain text; derived dialogs put another editor in the same place. The value
// comes from a field's inner control (SetParentEdit) or from the caller (SetExternData)
// and goes back only on OK.
#pragma once
#include <quillset/CDialogToolBar.h>

#include <ui/CDialog.h>
#include <ui/CommandRouter.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMultiEditEx;
class IEditBox;

// The remembered rectangles of the big dialogs (section "MaxEditorsDlg" of the
// application's profile file): read at the library's start, written at its end.
void InitMaxDlg();
void ExitMaxDlg();

// Edits `text` (or, without it, the file `fileName`) in the plain big dialog; true when
// OK was pressed, `fileName` then holding the dialog's final file name.
bool ShowEdit(std::string* text, std::string& fileName, const std::string& header);

namespace quillset {
// One remembered placement: the normal rectangle in screen coordinates and whether the
// dialog was maximised; empty until a dialog of the kind closes.
struct MaxDialogPlacement
{
    QRect rect;
    bool maximized = false;
};
// The remembered placement of a kind by its profile key ("EditorRect", "EdColorRect",
// "EdRTFRect", "ImageRect", "HTMLRect").
MaxDialogPlacement& RememberedPlacement(const char* key);
// A remembered rectangle moved and cut to fit the screen's available area.
QRect ClampToScreen(const QRect& rect);
}

class CMaxEditDlg : public CDialog, public quillset::IBarCommandTarget
{
    Q_OBJECT

public:
    static constexpr std::uint32_t DefaultTemplate = 18204;
    static constexpr int EditorId = 1017;
    static constexpr int PositionPaneId = 2000;
    static constexpr int ReadOnlyPaneId = 2001;
    static constexpr int OverwritePaneId = 2002;
    static constexpr std::uint32_t ReadOnlyStyle = 0x800;   // ES_READONLY
    static constexpr int DefaultLimit = 0x7FFFFF;

    explicit CMaxEditDlg(QWidget* parent = nullptr, std::uint32_t templateId = DefaultTemplate);
    ~CMaxEditDlg() override;

    // With the library's resources current.
    int DoModal() override;
    void SetExternData(std::string* text, const std::string& fileName, std::uint32_t styleFlags,
                       int limit = DefaultLimit);
    void SetHeader(const std::string& header) { m_strHeader = header; }
    // The field's inner control the value comes from and goes back to.
    void SetParentEdit(QWidget* source) { m_source = source; }
    const std::string& GetFileName() const { return m_strFileName; }
    CMultiEditEx* GetEditControl() const;
    // The editor as the base drives it.
    IEditBox* EditBox() const;
    QWidget* Editor() const { return m_editor; }
    CDialogToolBar* GetToolBar(std::uint32_t id) const;
    CDialogRebarCtrl* ReBar() const { return m_rebar; }
    ui::CommandRouter& Router() const { return *m_router; }
    // Commands go to the editor first, then to the dialog.
    ui::CommandRouter* BarCommandTarget() override;
    // The idle pass: the bars' buttons, and at most every 100 ms the dialog's own controls.
    void OnKickIdle();
    // The dialog's own controls through their update handlers, at once.
    void UpdateDialogControls();
    QSize MinimumSize() const { return QSize(m_minWidth, m_minHeight); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

    virtual bool InitControls();
    virtual bool CreateReBar();
    virtual void Layout();
    virtual bool CopyEdit(bool toDialog);
    virtual void ReadDialogSize(quillset::MaxDialogPlacement& placement);
    virtual void SaveDialogSize(const quillset::MaxDialogPlacement& placement);
    // The editor's own router (commands go there first).
    virtual ui::CommandRouter* EditorRouter() const;
    // Adds a bar of tool bar resource `id` to the rebar's first row.
    bool AddToolBar(std::uint32_t id);

    int m_minWidth = 0;
    int m_minHeight = 0;
    int m_editTop = 0;
    int m_margin = 0;
    int m_paneGap = 0;
    QElapsedTimer m_lastIdle;
    std::string m_strHeader;
    CDialogRebarCtrl* m_rebar = nullptr;
    QPointer<QWidget> m_editor;
    QPointer<QWidget> m_source;
    std::uint32_t m_styleFlags = 0;
    std::string m_strFileName;
    std::string* m_text = nullptr;
    int m_limit = DefaultLimit;
    std::vector<CDialogToolBar*> m_toolBars;
    std::unique_ptr<ui::CommandRouter> m_router;
};
