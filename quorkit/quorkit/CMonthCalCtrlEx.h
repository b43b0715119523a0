// A month calendar that paints the library's icon 1011 as a strip along its right edge.
#pragma once
#include <QCalendarWidget>
#include <QIcon>
#include <QRect>

class CMonthCalCtrlEx : public QCalendarWidget
{
public:
    explicit CMonthCalCtrlEx(QWidget* parent = nullptr);
    ~CMonthCalCtrlEx() override;

    const QIcon& ButtonIcon() const { return m_icon; }
    // Where the strip is painted: half an icon wide, from 2 pixels below the top to 1
    // above the bottom, 1 pixel in from the right edge.
    QRect ButtonRect() const;

protected:
    // Paints the strip; runs whenever the calendar has painted itself or was clicked.
    virtual int OnPaintBtn();

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PostPaintBtn();

    QIcon m_icon;
    QWidget* m_strip;   // a child of the calendar, above its own children
};
