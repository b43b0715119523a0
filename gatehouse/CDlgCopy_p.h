// The copy dialog of permission sets: source and target (kind and name, chosen from the
// users and policies dialogs), what and how to copy, or a group operation on the target.
#pragma once
#include "CPermissionCopier_p.h"

#include <quorcore/CDialogToolTip.h>
#include <quorcore/CImages.h>

#include <QComboBox>

// The kind of one side: "Политики" (0) or "Пользователи" (1), each with its picture.
class CComboCopyTarget : public QComboBox
{
public:
    explicit CComboCopyTarget(QWidget* parent = nullptr);
    void Fill();

private:
    CImages m_Images;
};

class CDlgCopy : public CDialogToolTip
{
public:
    explicit CDlgCopy(QWidget* parent = nullptr);

    TCopyParams m_Params;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommand(int id) override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;

private:
    void UpdateControls();
    void Choose(TCopyParty& party, int comboId, int editId);
};

// Runs the dialog and, on OK, the copy; users not registered yet are registered first
// (`registered` tells the caller). True when the copy ran and succeeded.
bool CopyPermissionsDialog(QWidget* parent, bool users, bool& registered);
