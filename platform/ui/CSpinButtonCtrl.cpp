// The up-down control as two auto-repeating arrow buttons, one above the other.
#include "ui/CSpinButtonCtrl.h"

#include <QToolButton>

CSpinButtonCtrl::CSpinButtonCtrl(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    // Neither the control nor its buttons take the focus, so clicking an arrow leaves it in the
    // field being edited.
    setFocusPolicy(Qt::NoFocus);
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    // The sign follows the scroll direction and not the value: up sends -1 and down sends 1, so
    // receivers that count upwards must negate it.
    connect(m_up, &QToolButton::clicked, this, [this] { emit DeltaPos(-1); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit DeltaPos(1); });
}

CSpinButtonCtrl::~CSpinButtonCtrl() = default;

void CSpinButtonCtrl::Press(bool up)
{
    (up ? m_up : m_down)->click();
}

void CSpinButtonCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // An odd height gives the spare pixel to the lower button: 15 splits into 7 and 8, with no
    // gap.
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
}
