// The column chooser of the list's filter and search dialogs: the headings of a list's
// columns in column order.
#pragma once
#include <QComboBox>

class CListBase;

class CComboColumns : public QComboBox
{
public:
    explicit CComboColumns(QWidget* parent = nullptr);
    ~CComboColumns() override;

    // Adds every column's heading (up to 255 characters) and selects the first; nothing
    // for a null list.
    void Fill(const CListBase* list);
};
