// The About box of the help program: its icon, its name and OK.
#pragma once
#include <ui/CDialog.h>

class CDlgAbout : public CDialog
{
public:
    explicit CDlgAbout(QWidget* parent = nullptr);
    ~CDlgAbout() override;

    // Runs with this library's resources current.
    int DoModal() override;

protected:
    bool OnInitDialog() override;
};
