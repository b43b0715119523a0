// The frame of an MDI report window. It never takes the maximized state: maximizing, a
// double click on the caption and activation beside a maximized window switch it between
// filling the document area and its restore rectangle.
#pragma once
#include <ui/Documents.h>

#include <QRect>

class CCRReportFrame : public CMDIChildWnd
{
    Q_OBJECT
public:
    explicit CCRReportFrame(QWidget* parent = nullptr);
    ~CCRReportFrame() override;

    void ToggleFillClient();
    void ActivateFrame(int show = -1) override;

    QRect m_rectRestore;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_reverting = false;
};
