// The splitter settings of a stored dialog: its orientation and one page per pane with the
// pane's size and code.
#pragma once
#include <ui/CDialog.h>

#include <string>
#include <vector>

class CMultiEditEx;
class CRookFormEditorModel;
class QTabWidget;
class RIDSplitForm;

// One pane: its size and code; Enter and Tab reach the code.
class CSplitterPageDlg : public CDialog
{
public:
    explicit CSplitterPageDlg(QWidget* parent = nullptr);
    ~CSplitterPageDlg() override;

    int m_size = 0;
    std::string m_code;
    CMultiEditEx* CodeEdit() const { return m_codeEdit; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CMultiEditEx* m_codeEdit = nullptr;
};

class CSplitterPropertyDlg : public CDialog
{
public:
    // The result of removing the splitter.
    static constexpr int IDREMOVE = 3;

    // Edits `record` (not owned); `isNew` for a splitter the dialog has not got yet.
    CSplitterPropertyDlg(RIDSplitForm& record, bool isNew, QWidget* parent = nullptr);
    ~CSplitterPropertyDlg() override;
    int DoModal() override;

    int m_orientation = 0;   // 0 horizontal, 1 vertical
    int m_paneCount = 0;
    const std::vector<CSplitterPageDlg*>& Pages() const { return m_pages; }
    QTabWidget* Tabs() const { return m_tabs; }
    void OnAddPane();
    void OnRemovePane();
    // Enables OK: something was changed.
    void EnableOk();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCommand(int id) override;

private:
    CSplitterPageDlg* AddPage(int size, const std::string& code);
    void UpdateButtons();
    void RenameTabs();

    RIDSplitForm& m_record;
    bool m_isNew;
    bool m_opened = false;
    QTabWidget* m_tabs = nullptr;
    std::vector<CSplitterPageDlg*> m_pages;   // owned by the tab window
};

// Runs the splitter settings of the model's dialog (command 32913): OK changes or adds the
// splitter record, the remove button takes it away, each as one undo step; anything else
// leaves the dialog as it was. The fourth pane's size lies in the record rectangle's bottom.
void RunSplitterSettings(CRookFormEditorModel& model, QWidget* owner);

// The pane sizes a splitter record holds: left, top, right, and bottom for the fourth.
int PaneSize(const RIDSplitForm& record, int pane);
void SetPaneSize(RIDSplitForm& record, int pane, int size);
