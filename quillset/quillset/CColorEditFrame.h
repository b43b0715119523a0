// The code editor's frame: the editors' frame with the code tool bar (tool bar and picture
// 18260), docked on the side it had when the last code frame closed ("ColorEditPos").
#pragma once
#include <quillset/CMDIChildFrameEx.h>

class CToolBarTrueColor;

class CColorEditFrame : public CToolBarFrame
{
    Q_OBJECT

public:
    explicit CColorEditFrame(QWidget* parent = nullptr);
    ~CColorEditFrame() override;

protected:
    ui::CommandRouter* ViewRouter() override;
};
