// A control of the class table hosted as a child window: its class's window maker makes the
// window over a new object at the stored rectangle, with the style's visible and border
// bits; without a maker the control does not start.
#pragma once
#include <quorcore/CqrnDispatch.h>

#include <QPointer>
#include <QWidget>
#include <QRect>

#include <cstdint>


// On CqrnAuto, so that the object built-in starts controls and servers alike.
class CqrnOcx : public CqrnAuto
{
public:
    // The style bits a control keeps.
    static constexpr std::uint32_t WS_VISIBLE = 0x10000000;
    static constexpr std::uint32_t WS_BORDER = 0x00800000;

    CqrnOcx();
    ~CqrnOcx() override;

    CqrnDispatch* CreateObject() override { return new CqrnOcx; }
    // The style, the rectangle when given (left, top, right, bottom) and the parent (the
    // main window when none is given).
    void SetWindowParams(std::uint32_t style, const QRect* rectangle = nullptr,
                         QWidget* parent = nullptr);
    // Makes the control's window in the parent at the rectangle; 1 when it was made and
    // the object is held, 0 otherwise.
    int StartApp() override;
    // A control has no running instance to attach to: 1.
    int StartInstance() override { return 1; }
    // 1 while the control's window exists.
    int IsRunning() override;
    // Destroys the control's window and lets go of the object; 1 when it was there.
    automation::DISPID Close() override;

    QWidget* GetWindow() const { return m_site.data(); }
    const QRect& GetRectangle() const { return m_rectangle; }
    std::uint32_t GetStyle() const { return m_style; }

private:
    QRect m_rectangle;
    std::uint32_t m_style = 0;
    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_site;
};
