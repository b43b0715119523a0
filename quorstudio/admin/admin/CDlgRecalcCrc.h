// The choice of the checksum categories to recompute: base objects, substitution objects,
// extra segments; OK only while one is chosen.
#pragma once
#include <ui/CDialog.h>

class CResourceManager;

class CDlgRecalcCrc : public CDialog
{
public:
    explicit CDlgRecalcCrc(QWidget* parent = nullptr);

    // The main frame's command: the dialog, then the recalculation and its outcome. False
    // when cancelled or when the recalculation stopped.
    static bool Run(QWidget* parent, CResourceManager& manager);

    bool m_bBaseObjects = true;
    bool m_bSubstObjects = true;
    bool m_bExtSegments = true;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void OnCheck();
};
