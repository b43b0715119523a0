// The grid dialog: its ranges, colour choices and the OK button that waits for a change.
#include "quillset/CGridPropertiesDlg.h"

#include "../QuillsetResources_p.h"

#include <ui/Resources.h>

#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Lets the user edit six bounded integers and two colours kept in members. The numbers pass
// between members and edit fields in DoDataExchange, while a colour reaches its member as soon as
// the picker is accepted. OnInitDialog must run before PaintSwatches or EnableOk can have an
// effect, because it looks up the button and labels they use; both do nothing for a control that
// is absent.
CGridPropertiesDlg::CGridPropertiesDlg(COLORREF gridColor, COLORREF screenLineColor,
                                       QWidget* parent)
    : CDialog(104, parent), m_gridColor(gridColor), m_screenLineColor(screenLineColor)
{
}

CGridPropertiesDlg::~CGridPropertiesDlg() = default;

int CGridPropertiesDlg::DoModal()
{
    // Stays in scope for the whole modal run, because DoModal returns only after the dialog
    // closes.
    CSetResourceHandle resources(&quillset::Resources());
    return CDialog::DoModal();
}

bool CGridPropertiesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_okButton = qobject_cast<QPushButton*>(GetDlgItem(1));
    m_gridColorSwatch = qobject_cast<QLabel*>(GetDlgItem(1003));
    m_screenLineColorSwatch = qobject_cast<QLabel*>(GetDlgItem(1006));
    // textEdited reports typing by the user and not setText, so filling the fields from code
    // leaves the OK button alone.
    for (int id : {1000, 1001, 1004, 1005, 1008, 1009})
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)))
            connect(edit, &QLineEdit::textEdited, this, [this] { EnableOk(); });
    PaintSwatches();
    return true;
}

void CGridPropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    const struct
    {
        int id;
        int* value;
        int minimum;
        int maximum;
    } fields[] = {
        {1000, &m_gridStepX, 1, 50},      {1001, &m_gridStepY, 1, 50},
        {1004, &m_screenWidth, 100, 3000}, {1005, &m_screenHeight, 100, 3000},
        {1008, &m_itemWidth, 10, 3000},    {1009, &m_itemHeight, 5, 3000},
    };
    for (const auto& field : fields) {
        DDX_Text(pDX, field.id, *field.value);
        DDV_MinMaxInt(pDX, *field.value, field.minimum, field.maximum);
    }
}

void CGridPropertiesDlg::OnCommand(int id)
{
    if (id != 1002 && id != 1007)
        return;
    COLORREF& color = id == 1002 ? m_gridColor : m_screenLineColor;
    const QColor chosen = QColorDialog::getColor(ui::ToQColor(color), this, QString(),
                                                 QColorDialog::DontUseNativeDialog);
    // A cancelled picker yields an invalid colour; the member, the swatch and the button then stay
    // as they were.
    if (!chosen.isValid())
        return;
    color = ui::ToColorRef(chosen);
    PaintSwatches();
    EnableOk();
}

void CGridPropertiesDlg::PaintSwatches()
{
    const auto paint = [](QLabel* swatch, COLORREF color) {
        if (!swatch)
            return;
        // A label does not fill its background by default, so without this the palette colour
        // would not show.
        swatch->setAutoFillBackground(true);
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, ui::ToQColor(color));
        swatch->setPalette(palette);
        swatch->update();
    };
    paint(m_gridColorSwatch, m_gridColor);
    paint(m_screenLineColorSwatch, m_screenLineColor);
}

void CGridPropertiesDlg::EnableOk()
{
    if (m_okButton && !m_okButton->isEnabled())
        m_okButton->setEnabled(true);
}
