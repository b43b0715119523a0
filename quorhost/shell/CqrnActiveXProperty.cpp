// A control's property pages and its properties kept as bytes in memory.
#include "shell/CqrnActiveXProperty.h"

#include <interpreter/sRuntimeHost.h>
#include <quorkit/CActiveXProperty.h>
#include <ui/QtText.h>

#include <QListWidget>

#include <algorithm>

// Moves a control's state between the object and a byte string, and shows its property pages. The
// control is either passed in or made by createInstance from the class id. createStorage or
// openStorage then chooses the string, and saveProperty and loadProperty fail until one of them
// has run. loadListActiveX stands apart from this and fills a list with the known controls.
CqrnActiveXProperty::CqrnActiveXProperty() = default;

CqrnActiveXProperty::CqrnActiveXProperty(automation::IDispatch* control) : m_pDispatch(control)
{
}

CqrnActiveXProperty::CqrnActiveXProperty(const automation::Guid& clsid) : m_clsid(clsid) {}

CqrnActiveXProperty::CqrnActiveXProperty(const char* clsidText)
{
    if (clsidText)
        automation::ParseGuid(clsidText, m_clsid);
}

CqrnActiveXProperty::~CqrnActiveXProperty() = default;

bool CqrnActiveXProperty::createInstance()
{
    m_made = true;
    // Replaces any earlier pages object, and m_pDispatch is read again from the new one even when
    // the creation failed.
    m_pages = std::make_unique<CActiveXProperty>();
    const bool made = m_pages->CreateInstance(m_clsid);
    m_pDispatch = m_pages->GetDispatch();
    return made;
}

automation::IPersistStorage* CqrnActiveXProperty::Persistence() const
{
    // Null when there is no control or it does not offer this interface; the callers treat both as
    // failure.
    return dynamic_cast<automation::IPersistStorage*>(m_pDispatch);
}

bool CqrnActiveXProperty::createStorage(std::string* memory)
{
    // Only the pointer is kept, so the caller's string has to live as long as this object uses it.
    // Null selects the object's own buffer.
    m_storage = memory ? memory : &m_ownBytes;
    m_storage->clear();
    automation::IPersistStorage* persistence = Persistence();
    return persistence && persistence->InitNew();
}

bool CqrnActiveXProperty::openStorage(std::string* memory)
{
    // Unlike createStorage, this keeps the bytes and does not touch the control; they are read
    // when loadProperty runs.
    m_storage = memory ? memory : &m_ownBytes;
    return true;
}

bool CqrnActiveXProperty::saveProperty()
{
    automation::IPersistStorage* persistence = Persistence();
    if (!persistence || !m_storage)
        return false;
    // The storage changes only when the whole state was written.
    std::string bytes;
    if (!persistence->Save(bytes))
        return false;
    *m_storage = std::move(bytes);
    return true;
}

bool CqrnActiveXProperty::loadProperty()
{
    automation::IPersistStorage* persistence = Persistence();
    return persistence && m_storage && persistence->Load(*m_storage);
}

bool CqrnActiveXProperty::showProperty(QWidget* parent)
{
    // A control that was passed in has no pages object until its pages are first shown.
    if (!m_pages)
        m_pages = std::make_unique<CActiveXProperty>(m_pDispatch);
    return m_pages->ShowProperty(parent);
}

bool CqrnActiveXProperty::loadListActiveX(QListWidget& list, std::vector<std::string>& classIds,
                                          bool all)
{
    std::vector<CObjectOleProperty> controls;
    GetAllOleControlList(controls);
    sRuntimeHost* host = sRuntimeHost::Current();
    for (const CObjectOleProperty& control : controls) {
        if (!all) {
            const std::optional<automation::ClassInfo> info = automation::FindClass(control.clsid);
            std::string file = info ? info->libraryFile : std::string();
            // The library path is cut to its bare name, so "/lib/Grid.dll" becomes "Grid" and
            // "Grid.OCX" is fetched. A control whose file cannot be fetched is left out of the
            // list.
            if (const std::size_t slash = file.find_last_of("/\\"); slash != std::string::npos)
                file.erase(0, slash + 1);
            // The minimum covers a name without a dot, where find returns npos and erase would
            // throw.
            file.erase(std::min(file.find('.'), file.size()));
            if (file.empty() || !host)
                continue;
            // Mode 0xD0, and 0x20 with the setup bit that asks for it.
            const int mode = 0xD0 | ((sRuntimeHost::s_setup & 0x40000) ? 0x20 : 0);
            std::string path;
            if (host->FetchStoredFile(file + ".OCX", 2, mode, path) != 0)
                continue;
        }
        classIds.push_back(automation::GuidText(control.clsid));
        auto* item = new QListWidgetItem(ui::ToQString(control.name), &list);
        // Each row carries the index of its class id, so it finds the right one even if classIds
        // held entries before or the rows are reordered.
        item->setData(Qt::UserRole, static_cast<int>(classIds.size() - 1));
    }
    return true;
}
