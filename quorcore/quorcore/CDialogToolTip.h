// A dialog whose controls show tool tips asked from the dialog by control id (cut to 79
// characters, as the window system's tip buffer holds); the base gives no control a tip.
#pragma once
#include <ui/CDialog.h>

#include <cstdint>
#include <string>

class CDialogToolTip : public CDialog
{
public:
    CDialogToolTip(std::uint32_t templateId, QWidget* parent = nullptr);
    ~CDialogToolTip() override;

    // The tip of a control as it is shown: GetToolTipText cut to 79 characters (code page
    // 1251); empty for no tip.
    std::string ToolTipOf(std::uint32_t controlId);

protected:
    // The base start, then the tips on for every control of the dialog.
    bool OnInitDialog() override;
    // The text of control `id`'s tip (code page 1251); the base gives none.
    virtual void GetToolTipText(std::uint32_t id, std::string& text);

    bool event(QEvent* event) override;

private:
    bool m_bToolTips = false;
};
