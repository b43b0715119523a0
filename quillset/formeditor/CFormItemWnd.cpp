// The windows of the form editor with their stored record, and the property sheet.
#include "quillset/CFormItemWnd.h"

#include <ui/CPropertyPage.h>
#include <ui/QtText.h>
#include <ui/WindowStyles.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

CEditedWnd::CEditedWnd(QWidget* parent) : QWidget(parent)
{
}

CEditedWnd::~CEditedWnd() = default;

void CEditedWnd::SetWindowText(const std::string& text)
{
    m_text = text;
    update();
}

void CEditedWnd::ModifyStyle(std::uint32_t remove, std::uint32_t add)
{
    m_style = (m_style & ~remove) | add;
    if ((remove | add) & WS_VISIBLE)
        setVisible((m_style & WS_VISIBLE) != 0);
}

void CEditedWnd::ModifyStyleEx(std::uint32_t remove, std::uint32_t add)
{
    m_exStyle = (m_exStyle & ~remove) | add;
    update();
}

bool CEditedWnd::OnFormProperties(CPropertySheetInfo&)
{
    return false;
}

void CEditedWnd::OnFormSizeChanged(const CFormSizeInfo&)
{
}

bool CEditedWnd::OnGetToolTipText(CFormEditorModel&, std::string&)
{
    return false;
}

void CEditedWnd::OnFormFontChanged(const QFont& font)
{
    // A font the window already has from its form is not set again: each setting resolves
    // the font against the screen, and the form's later fonts reach it all the same.
    if (!testAttribute(Qt::WA_SetFont) && font == this->font())
        return;
    setFont(font);
}

bool CEditedWnd::OnGetPropertyWndStyle(int, void*)
{
    return false;
}

CFormItemWnd::CFormItemWnd(QWidget* parent) : CEditedWnd(parent)
{
}

CFormItemWnd::~CFormItemWnd() = default;

void CFormItemWnd::SetClassNames(std::string className, std::uint16_t schema,
                                 std::vector<std::string> windowClasses)
{
    m_className = std::move(className);
    m_schema = schema;
    m_windowClasses = std::move(windowClasses);
    if (m_windowClass.empty() && !m_windowClasses.empty())
        m_windowClass = m_windowClasses.front();
}

bool CFormItemWnd::CreateEx(std::uint32_t exStyle, const std::string& windowClass,
                            const std::string& text, std::uint32_t style, const QRect& rect,
                            QWidget* parent, std::uint32_t id)
{
    // A stored window class is only ever one the item's class registered.
    if (!parent
        || std::find(m_windowClasses.begin(), m_windowClasses.end(), windowClass)
               == m_windowClasses.end())
        return false;
    m_windowClass = windowClass;
    if (parentWidget() != parent)
        setParent(parent);
    setGeometry(rect.normalized());
    SetDlgCtrlID(id);
    ModifyStyleEx(GetExStyle(), exStyle);
    SetWindowText(text);
    ModifyStyle(GetStyle(), style);
    setVisible((style & WS_VISIBLE) != 0);
    return true;
}

bool CFormItemWnd::Create(const QRect& rect, std::uint32_t id, QWidget* parent)
{
    if (m_windowClasses.empty())
        return false;
    return CreateEx(0, m_windowClasses.front(), GetWindowText(), WS_CHILD | WS_VISIBLE, rect,
                    parent, id);
}

void CFormItemWnd::Serialize(archive::Writer&) const
{
}

void CFormItemWnd::Serialize(archive::Reader&)
{
}

void CFormItemWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, ui::ToQString(GetWindowText()));
}

struct CPropertySheet::Impl
{
    QDialog dialog;
    QTabWidget* tabs = nullptr;
    std::vector<std::unique_ptr<QWidget>> pages;
};

CPropertySheet::CPropertySheet(const std::string& caption, QWidget* owner)
    : d(std::make_unique<Impl>())
{
    d->dialog.setParent(owner, Qt::Dialog);
    d->dialog.setWindowTitle(ui::ToQString(caption));
    auto* layout = new QVBoxLayout(&d->dialog);
    d->tabs = new QTabWidget(&d->dialog);
    layout->addWidget(d->tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                         &d->dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d->dialog, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d->dialog, &QDialog::reject);
}

// The pages go before the dialog that holds them (members in reverse order).
CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(std::unique_ptr<QWidget> page, const std::string& title)
{
    d->tabs->addTab(page.get(), ui::ToQString(title));
    d->pages.push_back(std::move(page));
}

// Every page's values are taken and checked before any page writes them, so that a page
// that refuses leaves all the records as they were; the sheet then shows that page.
void CPropertySheet::OnOK()
{
    std::vector<CPropertyPage*> pages;
    for (const auto& page : d->pages)
        if (auto* property = dynamic_cast<CPropertyPage*>(page.get()))
            pages.push_back(property);
    const auto stayOn = [this](CPropertyPage* page) { d->tabs->setCurrentWidget(page); };
    for (CPropertyPage* page : pages)
        if (!page->OnKillActive()) {
            stayOn(page);
            return;
        }
    for (CPropertyPage* page : pages)
        if (!page->OnApply()) {
            stayOn(page);
            return;
        }
    d->dialog.accept();
}

int CPropertySheet::GetPageCount() const
{
    return static_cast<int>(d->pages.size());
}

int CPropertySheet::DoModal()
{
    d->tabs->setCurrentIndex(0);
    return d->dialog.exec() == QDialog::Accepted ? 1 : 2;
}

QWidget* CPropertySheet::Dialog() const
{
    return &d->dialog;
}

QWidget* CPropertySheet::PageParent() const
{
    return d->tabs;
}

QWidget* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? d->pages[static_cast<std::size_t>(index)].get()
                                                : nullptr;
}

int CPropertySheet::GetActiveIndex() const
{
    return d->tabs->currentIndex();
}
