// The tab control with a page dialog inside its frame.
#include "quorcore/CTab.h"

#include <ui/CDialog.h>
#include <ui/QtText.h>

#include <QTabBar>

CTab::CTab(QWidget* parent) : QTabWidget(parent) {}

CTab::~CTab() = default;

void CTab::SetChildDialog(CDialog* page)
{
    m_page = page;
}

int CTab::InsertItem(int index, const char* text)
{
    // Each tab holds an empty place: what shows there is the one page dialog.
    auto* place = new QWidget;
    place->setAttribute(Qt::WA_NoSystemBackground);
    return insertTab(index, place, ui::ToQString(text ? text : ""));
}

int CTab::SetCurSel(int index)
{
    if (index < 0 || index >= count())
        return -1;
    const int previous = currentIndex();
    setCurrentIndex(index);
    return previous;
}

void CTab::DeleteAllItems()
{
    while (count() > 0) {
        QWidget* place = widget(count() - 1);
        removeTab(count() - 1);
        delete place;
    }
}

QRect CTab::GetPageRect() const
{
    if (const QWidget* place = currentWidget())
        return QRect(place->mapTo(this, QPoint(0, 0)) + pos(), place->size());
    return geometry();
}
