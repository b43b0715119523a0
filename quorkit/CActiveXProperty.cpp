// Controls of the class table and their property dialog.
#include "quorkit/CActiveXProperty.h"

#include "QuorKitResources_p.h"

#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Lists the named, programmable controls of the class table, and holds one control at a time to
// show its property pages. The control is either created from its class id and owned, or lent by
// the caller as a bare pointer. CreateInstance sets pointer, owner and class pages together and
// Release empties all three. ShowProperty takes the class's pages first, asks the control itself
// only when there are none, and runs them as tabs of a modal dialog.
bool GetAllOleControlList(std::vector<CObjectOleProperty>& list)
{
    list.clear();
    for (const automation::ClassInfo& info : automation::Classes())
        if (info.control && info.programmable && !info.name.empty())
            list.push_back({info.classId, info.name});
    return true;
}

CActiveXProperty::CActiveXProperty() = default;

// The control is only lent: m_owned stays empty, so Release does not destroy it, and the caller
// must keep it alive as long as this object uses it.
CActiveXProperty::CActiveXProperty(automation::IDispatch* control) : m_pDispatch(control) {}

CActiveXProperty::CActiveXProperty(const automation::Guid& clsid)
{
    CreateInstance(clsid);
}

CActiveXProperty::CActiveXProperty(const char* clsidText)
{
    // Null or unreadable text leaves the object without a control, as a failed creation does; a
    // constructor has no result to report it by.
    automation::Guid clsid;
    if (clsidText && automation::ParseGuid(clsidText, clsid))
        CreateInstance(clsid);
}

CActiveXProperty::~CActiveXProperty()
{
    Release();
}

bool CActiveXProperty::CreateInstance(const automation::Guid& clsid)
{
    // Comes first, so the former control is gone even when the class is unknown or its factory
    // returns nothing.
    Release();
    const std::optional<automation::ClassInfo> info = automation::FindClass(clsid);
    if (!info)
        return false;
    m_owned = info->factory();
    if (!m_owned)
        return false;
    m_pDispatch = m_owned.get();
    m_classPages = info->pages;
    return true;
}

void CActiveXProperty::Release()
{
    // Cleared before the owner lets go, so the bare pointer does not outlast the object it points
    // to.
    m_pDispatch = nullptr;
    m_owned.reset();
    m_classPages.clear();
}

bool CActiveXProperty::ShowProperty(QWidget* parent)
{
    CSetResourceHandle resources(&quorkit::Resources());
    std::vector<automation::PropertyPage> pages = m_classPages;
    if (pages.empty())
        if (auto* specify = dynamic_cast<automation::ISpecifyPropertyPages*>(m_pDispatch))
            pages = specify->GetPages();
    // A null control ends here too: the cast above gives null for it and asks for no pages.
    if (!m_pDispatch || pages.empty()) {
        ui::MessageBox(parent, "Объект не имеет свойств.", nullptr, MB_OK);
        return false;
    }

    QDialog frame(parent);
    frame.setWindowTitle(QStringLiteral("Свойства обьекта"));
    auto* layout = new QVBoxLayout(&frame);
    auto* tabs = new QTabWidget(&frame);
    layout->addWidget(tabs);
    // The pages see the control through a reference that does not own it.
    const automation::DispatchPtr control =
        m_owned ? m_owned : automation::DispatchPtr(m_pDispatch, [](automation::IDispatch*) {});
    for (const automation::PropertyPage& page : pages) {
        // A single page that can't be made ends the call before the dialog is shown; the tabs
        // added so far go with the frame.
        QWidget* widget = page.make ? page.make(*tabs, control) : nullptr;
        if (!widget) {
            ui::MessageBox(parent, "Ошибка GetPages ()", nullptr, MB_OK);
            return false;
        }
        tabs->addTab(widget, ui::ToQString(page.title));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &frame);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &frame, &QDialog::accept);
    layout->addWidget(buttons);
    if (parent)
        frame.move(parent->mapToGlobal(QPoint(10, 10)));
    frame.exec();
    return true;
}
