// The page set-up and paragraph dialogs of the rich-text editor.
#include "quillset/RichTextDialogs.h"

#include "QuillsetResources_p.h"
#include "quillset/RtfOptions.h"

#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lengths the dialogs accept: 22 inches either way.
constexpr int MaxIndent = 31680;

void ExchangeBoundedTwips(CDataExchange* pDX, int id, int& twips, bool required)
{
    ExchangeTwipsField(pDX, id, twips);
    // An empty paragraph field leaves the value as it is, so only a given value is checked;
    // a margin must be given.
    if (required || twips != TwipsNoValue)
        CheckTwipsRange(pDX, twips, -MaxIndent, MaxIndent);
}

}

CPageSetupDlg::CPageSetupDlg(QWidget* parent) : CDialog(18209, parent) {}

void CPageSetupDlg::DoDataExchange(CDataExchange* pDX)
{
    CSetResourceHandle resources(&quillset::Resources());
    ExchangeBoundedTwips(pDX, 1016, m_nTopMargin, true);
    ExchangeBoundedTwips(pDX, 1007, m_nRightMargin, true);
    ExchangeBoundedTwips(pDX, 1006, m_nLeftMargin, true);
    ExchangeBoundedTwips(pDX, 1005, m_nBottomMargin, true);
}

CFormatParaDlg::CFormatParaDlg(const CParaFormat& format, QWidget* parent)
    : CDialog(18211, parent), m_pf(format)
{
    if (!(m_pf.dwMask & PFM_ALIGNMENT))
        m_nAlignment = -1;
    else if ((m_pf.wAlignment & 1) && (m_pf.wAlignment & 2))
        m_nAlignment = 2;
    else if (m_pf.wAlignment & 1)
        m_nAlignment = 0;
    else
        m_nAlignment = 1;
}

bool CFormatParaDlg::OnInitDialog()
{
    CSetResourceHandle resources(&quillset::Resources());
    if (auto* combo = dynamic_cast<QComboBox*>(GetDlgItem(18111))) {
        combo->clear();
        for (const std::uint32_t id : {18116u, 18118u, 18117u})
            combo->addItem(ui::ToQString(ui::LoadString(id)));
        combo->setEnabled(m_nWordWrap != 0);
    }
    if (QWidget* label = GetDlgItem(1017))
        label->setEnabled(m_nWordWrap != 0);
    m_nRight = m_pf.dwMask & PFM_RIGHTINDENT ? m_pf.dxRightIndent : TwipsNoValue;
    if (m_pf.dwMask & PFM_OFFSET) {
        m_nFirst = -m_pf.dxOffset;
        m_nLeft = m_pf.dwMask & PFM_STARTINDENT ? m_pf.dxStartIndent + m_pf.dxOffset
                                                : TwipsNoValue;
    } else {
        m_nFirst = TwipsNoValue;
        m_nLeft = TwipsNoValue;
    }
    return CDialog::OnInitDialog();
}

void CFormatParaDlg::DoDataExchange(CDataExchange* pDX)
{
    CSetResourceHandle resources(&quillset::Resources());
    if (auto* combo = dynamic_cast<QComboBox*>(pDX->PrepareCtrl(18111))) {
        if (pDX->m_bSaveAndValidate)
            m_nAlignment = combo->currentIndex();
        else
            combo->setCurrentIndex(m_nAlignment);
    }
    ExchangeBoundedTwips(pDX, 1002, m_nFirst, false);
    ExchangeBoundedTwips(pDX, 1000, m_nLeft, false);
    ExchangeBoundedTwips(pDX, 1001, m_nRight, false);
}

void CFormatParaDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    m_pf.dwMask = 0;
    if (m_nAlignment >= 0) {
        m_pf.dwMask |= PFM_ALIGNMENT;
        m_pf.wAlignment = m_nAlignment == 0 ? PFA_LEFT : m_nAlignment == 1 ? PFA_RIGHT
                                                                           : PFA_CENTER;
    }
    if (m_nRight != TwipsNoValue) {
        m_pf.dwMask |= PFM_RIGHTINDENT;
        m_pf.dxRightIndent = m_nRight;
    }
    if (m_nLeft != TwipsNoValue && m_nFirst != TwipsNoValue) {
        m_pf.dwMask |= PFM_STARTINDENT;
        m_pf.dxStartIndent = m_nLeft + m_nFirst;
    }
    if (m_nFirst != TwipsNoValue) {
        m_pf.dwMask |= PFM_OFFSET;
        m_pf.dxOffset = -m_nFirst;
    }
    EndDialog(IDOK);
}

CButtonDialog::CButtonDialog(const std::string& message, const std::string& caption,
                             const std::string& labels, std::uint32_t style, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(ui::ToQString(caption));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    const QPixmap icon = ui::MessageIconPixmap(ui::IconOfStyle(style), this);
    if (!icon.isNull()) {
        auto* picture = new QLabel(this);
        picture->setPixmap(icon);
        picture->setAlignment(Qt::AlignTop);
        row->addWidget(picture);
    }
    auto* text = new QLabel(ui::ToQString(message), this);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const QString& label : ui::ToQString(labels).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        auto* button = new QPushButton(label, this);
        const int index = static_cast<int>(m_buttons.size());
        connect(button, &QPushButton::clicked, this, [this, index] { done(index); });
        buttons->addWidget(button);
        m_buttons.push_back(button);
    }
    layout->addLayout(buttons);
}

int CButtonDialog::DoModal()
{
    if (m_buttons.empty())
        return m_nCancel >= 0 ? m_nCancel : 0;
    if (m_nDefButton >= 0 && m_nDefButton < ButtonCount()) {
        m_buttons[m_nDefButton]->setDefault(true);
        m_buttons[m_nDefButton]->setFocus();
    }
    return exec();
}

void CButtonDialog::reject()
{
    done(m_nCancel >= 0 ? m_nCancel : IDCANCEL);
}

int CButtonDialog::ShowButtonDialog(const std::string& message, const std::string& caption,
                                    const std::string& labels, std::uint32_t style,
                                    int defaultButton, int cancelButton, QWidget* parent)
{
    CButtonDialog dialog(message, caption, labels, style, parent);
    dialog.SetDefaultButton(defaultButton);
    dialog.SetCancelButton(cancelButton);
    return dialog.DoModal();
}
