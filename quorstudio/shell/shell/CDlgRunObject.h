// The execute dialog: the call text of the object to run, edited in a code editor with a
// maximise button, and the question as its caption.
#pragma once
#include <quorcore/CSizingDialog.h>

#include <string>

class CDlgStatusBar;
class CMaximizeColorEdCtrl;

class CDlgRunObject : public CSizingDialog
{
public:
    explicit CDlgRunObject(QWidget* parent = nullptr);
    ~CDlgRunObject() override;
    int DoModal() override;

    // In: the call text shown; out: the edited text after OK.
    std::string m_strCallText;
    std::string m_strCaption;

    CMaximizeColorEdCtrl* Editor() const { return m_editor; }
    CDlgStatusBar* StatusBar() const { return m_statusBar; }

protected:
    bool OnInitDialog() override;
    void InitPanel() override;
    void OnOK() override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // OK only with a call text.
    void UpdateOk();

    CMaximizeColorEdCtrl* m_editor = nullptr;
    CDlgStatusBar* m_statusBar = nullptr;
};
