// A control's property pages and its properties kept as bytes: a fresh state, its state
// saved into the storage and loaded back from it, and the list of the controls a user may
// pick (all of them, or those whose library file is in the report store).
#pragma once
#include <automation/Automation.h>

#include <memory>
#include <string>
#include <vector>

class CActiveXProperty;
class QListWidget;
class QWidget;

class CqrnActiveXProperty
{
public:
    CqrnActiveXProperty();
    // The caller's control, which this object does not keep alive.
    explicit CqrnActiveXProperty(automation::IDispatch* control);
    explicit CqrnActiveXProperty(const automation::Guid& clsid);
    // The braced text of a class id.
    explicit CqrnActiveXProperty(const char* clsidText);
    virtual ~CqrnActiveXProperty();
    CqrnActiveXProperty(const CqrnActiveXProperty&) = delete;
    CqrnActiveXProperty& operator=(const CqrnActiveXProperty&) = delete;

    // A new control of the class id, owned by this object (marked as made also when it
    // could not be made); true when it was.
    bool createInstance();
    // The storage is the caller's bytes, or this object's own ones for null (never a file).
    // createStorage empties it and gives the control a fresh state (false without one that
    // keeps its properties); openStorage takes the bytes as they are.
    bool createStorage(std::string* memory);
    bool openStorage(std::string* memory);
    // The control's state into the storage, and back from it: each gives the control's own
    // answer, false without a storage or a control that keeps its properties; a refused
    // load leaves the control as it was.
    bool saveProperty();
    bool loadProperty();
    // The control's pages in a dialog over `parent`; false, after the message, for a control
    // without pages.
    bool showProperty(QWidget* parent);

    // Fills the list with the controls of the class table, each item's data the index of
    // its class id text in `classIds`; with `all` false only controls whose library file
    // ("name.ocx": the name before its first dot, with "OCX") the report store holds.
    static bool loadListActiveX(QListWidget& list, std::vector<std::string>& classIds, bool all);

    automation::IDispatch* GetDispatch() const { return m_pDispatch; }
    const std::string* GetStorage() const { return m_storage; }

private:
    automation::IPersistStorage* Persistence() const;

    automation::IDispatch* m_pDispatch = nullptr;
    std::unique_ptr<CActiveXProperty> m_pages;   // owns the control createInstance made
    automation::Guid m_clsid;
    bool m_made = false;
    std::string m_ownBytes;
    std::string* m_storage = nullptr;
};
