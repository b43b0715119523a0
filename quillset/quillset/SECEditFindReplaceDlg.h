// The code editor's find and replace dialog (templates 22701 and 22702): histories of the
// texts searched and replaced shared by every editor, "Mark All", and replacing only in
// the selection. It works for the editor recorded in the shared state.
#pragma once
#include <ui/CDialog.h>

#include <string>

class CComboBoxUnicode;
class QComboBox;

class SECEditFindReplaceDlg : public CDialog
{
    Q_OBJECT

public:
    SECEditFindReplaceDlg();
    ~SECEditFindReplaceDlg() override;

    bool m_bFindOnly = true;
    bool m_bReplaceInSelectionEnabled = false;
    bool m_bModal = false;

protected:
    // Takes the controls' values into the shared state and its histories.
    bool TakeValues();
    void UpdateStringLists();
    void EnableFindButton();
    // Asks the target editor; closes a dialog that succeeded when `closeOnSuccess`.
    int Notify(int action, bool closeOnSuccess);
    void OnCommand(int id) override;
    void OnOK() override;
    void OnCancel() override;

    QComboBox* m_findBox = nullptr;
    QComboBox* m_replaceBox = nullptr;
};

class SECEditFindReplaceDlgRus : public SECEditFindReplaceDlg
{
    Q_OBJECT

public:
    SECEditFindReplaceDlgRus();
    ~SECEditFindReplaceDlgRus() override;

    int DoModal() override;
    bool Create(QWidget* parent = nullptr) override;
    virtual void FillHistoryCombos();
    void OnMarkAllClicked();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnFindSelChange(int index);
};
