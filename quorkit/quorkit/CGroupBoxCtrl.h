// A frame window that paints a 3-D frame by its border styles and nothing else: the base
// of the runtime's radio and check groups.
#pragma once
#include <QWidget>

#include <cstdint>

namespace quorkit {

class CGroupBoxCtrl : public QWidget
{
public:
    explicit CGroupBoxCtrl(QWidget* parent = nullptr);
    ~CGroupBoxCtrl() override;

    // Makes the frame a visible child of `parent` at `rect`, with the styles of a static
    // window (WS_CHILD, WS_VISIBLE, WS_GROUP and SS_USERITEM added). False without a
    // parent.
    bool Create(std::uint32_t style, std::uint32_t exStyle, const QRect& rect, QWidget* parent,
                std::uint32_t id);
    std::uint32_t GetStyle() const { return m_style; }
    std::uint32_t GetExStyle() const { return m_exStyle; }
    // The client area inside the edges the window system draws for the styles.
    QRect ClientRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint32_t m_style = 0;
    std::uint32_t m_exStyle = 0;
};

}
