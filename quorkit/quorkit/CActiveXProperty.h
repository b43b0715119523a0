// Controls of the process-wide class table (platform/automation): the list of the classes
// that are controls, and an object that creates one (or takes the caller's) and shows its
// property pages in a dialog.
#pragma once
#include <automation/Automation.h>

#include <string>
#include <vector>

class QWidget;

struct CObjectOleProperty
{
    automation::Guid clsid;
    std::string name;
};

// The classes of the table that are programmable controls, in the table's order; true.
bool GetAllOleControlList(std::vector<CObjectOleProperty>& list);

class CActiveXProperty
{
public:
    CActiveXProperty();
    // Uses the caller's control, which it does not keep alive.
    explicit CActiveXProperty(automation::IDispatch* control);
    explicit CActiveXProperty(const automation::Guid& clsid);
    // The braced text of a class id.
    explicit CActiveXProperty(const char* clsidText);
    virtual ~CActiveXProperty();
    CActiveXProperty(const CActiveXProperty&) = delete;
    CActiveXProperty& operator=(const CActiveXProperty&) = delete;

    // Releases the control held, then makes a new one of the class, owned by this object.
    bool CreateInstance(const automation::Guid& clsid);
    void Release();
    // Shows the control's pages in a modal dialog over `parent`; false, after a message,
    // when it has none or a page cannot be made. True once the dialog was shown.
    bool ShowProperty(QWidget* parent);

    automation::IDispatch* GetDispatch() const { return m_pDispatch; }

private:
    automation::IDispatch* m_pDispatch = nullptr;
    automation::DispatchPtr m_owned;            // the control this object created
    std::vector<automation::PropertyPage> m_classPages;
};
