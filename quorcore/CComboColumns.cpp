// The column chooser filled from a list's headings.
#include "quorcore/CComboColumns.h"

#include "quorcore/CListBase.h"

#include <ui/QtText.h>

CComboColumns::CComboColumns(QWidget* parent) : QComboBox(parent) {}

CComboColumns::~CComboColumns() = default;

void CComboColumns::Fill(const CListBase* list)
{
    if (!list)
        return;
    for (int column = 0; column < list->GetColumnCount(); ++column)
        addItem(ui::ToQString(list->GetColumnHeading(column).substr(0, 255)));
    if (count() > 0)
        setCurrentIndex(0);
}
