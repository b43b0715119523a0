// The grid dialog ("Сетка"): grid step and colour, screen-size line and colour, and the
// default size of a new item; the caller copies the values back on OK.
#pragma once
#include <ui/CDialog.h>
#include <ui/Colors.h>

class QLabel;
class QPushButton;

class CGridPropertiesDlg : public CDialog
{
public:
    CGridPropertiesDlg(COLORREF gridColor, COLORREF screenLineColor, QWidget* parent);
    ~CGridPropertiesDlg() override;

    int DoModal() override;

    int m_gridStepX = 0;
    int m_gridStepY = 0;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    int m_itemWidth = 15;
    int m_itemHeight = 75;
    COLORREF m_gridColor;
    COLORREF m_screenLineColor;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCommand(int id) override;

private:
    void PaintSwatches();
    void EnableOk();

    QPushButton* m_okButton = nullptr;
    QLabel* m_gridColorSwatch = nullptr;
    QLabel* m_screenLineColorSwatch = nullptr;
};
