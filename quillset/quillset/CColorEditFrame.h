// The code editor's frame: the editors' frame with the code tool bar (tool bar and picture
// 18260), docked on the side it had when the last code frame closed ("ColorEditPos").
#pragma once
#include <quillset/CMDIChildFrameEx.h>

class CToolBarTrueColor;

class CColorEditFrame : public CMDIChildFrameEx
{
    Q_OBJECT

public:
    explicit CColorEditFrame(QWidget* parent = nullptr);
    ~CColorEditFrame() override;

    // Makes the tool bar on the view's commands; false when it cannot be made or loaded.
    bool OnCreate() override;
    CToolBarTrueColor* ToolBar() const { return m_toolBar; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CToolBarTrueColor* m_toolBar = nullptr;
};
