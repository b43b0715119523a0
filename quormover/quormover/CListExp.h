// The object lists of the export: the base of every list of export objects (each row owns
// the object it shows), the short lists of the tab pages and the tab page dialogs.
#pragma once
#include <quormover/CArrayPtrsEx.h>
#include <quormover/CommonExpObject.h>
#include <quormover/ExpObject.h>

#include <quorcore/CListBase.h>
#include <ui/CDialog.h>

#include <cstdint>
#include <string>
#include <unordered_map>

class CCmdUI;
class CExpContext;

class CListExp : public CListBase
{
public:
    CListExp(CDatabase* database, CErrorHandler* handler, QWidget* parent = nullptr);
    // Over the connection of the context's caller and its error handler.
    explicit CListExp(CExpContext* context, QWidget* parent = nullptr);
    // Removes the rows, deleting the objects they still hold.
    ~CListExp() override;

    // "rows : focused : selected", or "rows : focused" for a single-selection list.
    void GetStatusText(std::string& text) const { text = IndicatorText(); }
    CImages& Images() { return m_Images; }

    // The object a row holds; null for a row that holds none or no such row.
    ExpObject* RowObject(int row) const;
    // Appends the object's short row; the row owns the object from then on (no search for
    // a duplicate: the manual entry adds what it is given).
    int AppendObject(std::unique_ptr<ExpObject> object);
    // The first row holding the same object (names without regard to case, developer ids
    // as GUID values); -1 when none.
    int FindObject(const ExpObject& object) const;
    // Whether a row holds the same object, from the index of the rows' keys alone.
    bool HoldsObject(const ExpObject& object) const;
    // The row's object moves to the caller; the row stays, holding none.
    std::unique_ptr<ExpObject> ReleaseObject(int row);

protected:
    // The state of the list's filter and refresh commands.
    virtual void OnUpdateListCommand(CCmdUI* state) = 0;
    // A row leaves the list: its object is deleted.
    void OnDeleteItem(std::intptr_t data) override;
    // The key of an object that a row took over; the index keeps the rows' keys.
    void NoteRowObject(const ExpObject& object);

private:
    void ForgetRowObject(const ExpObject& object);

    // The folded keys of the objects the rows hold, with their number of rows.
    std::unordered_map<std::string, int> m_keys;
};

template <class T>
class CListExpBase : public CListExp
{
public:
    explicit CListExpBase(CExpContext* context, QWidget* parent = nullptr);
    CExpContext* GetContext() const { return m_pContext; }

protected:
    CExpContext* m_pContext;
};

// The rows of a tab page: objects the user gathered, none from a query of the list's own.
class CListExpSimpleBase : public CListExp
{
public:
    CListExpSimpleBase(CExpContext* context, const ExpObject& prototype, QWidget* parent);
    ~CListExpSimpleBase() override;

    void Init() override;
    void InitImageList() override;

    // Appends the objects that no row holds yet (the others are deleted), in array order; an
    // empty entry ends the adding, the objects after it are deleted. The array is emptied.
    bool AddObjects(CArrayPtrsEx<ExpObject>& objects);
    // Deletes the selected rows with their objects, then selects and focuses the row before
    // the last one deleted (the first row when there is none).
    void DeleteSelected();
    // The rows' objects move into the array (its earlier objects deleted); the rows stay,
    // holding none. The number of entries.
    int TakeObjects(CArrayPtrsEx<ExpObject>& objects);
    // Copies of the rows' objects, in row order, into the emptied array.
    int CopyObjects(CArrayPtrsEx<ExpObject>& objects);
    // Lets the user choose objects of the kind in its choice dialog and adds them.
    void AddFromChoice();
    CExpContext* GetContext() const { return m_pContext; }
    int GetKind() const { return m_prototype->GetKind(); }

protected:
    void GetSQL(std::string& sql) override;
    CRecordset* GetRecordset() override { return nullptr; }
    bool InsertRow(CRecordset*, LVITEM&) override { return true; }
    // The list has no query: filter and refresh are disabled.
    void OnUpdateListCommand(CCmdUI* state) override;

private:
    CExpContext* m_pContext;
    std::unique_ptr<ExpObject> m_prototype;
};

template <class T>
class CListExpSimple : public CListExpSimpleBase
{
public:
    explicit CListExpSimple(CExpContext* context, QWidget* parent = nullptr)
        : CListExpSimpleBase(context, T(), parent)
    {
    }
};

// One tab page of the install or delete page: template 15005 with the list in the place of
// control 19010.
class CDlgTabPageBase : public CDialog
{
public:
    static constexpr std::uint32_t TemplateId = 15005;
    static constexpr int ListId = 19010;

    CDlgTabPageBase();
    ~CDlgTabPageBase() override;

    // Init of the list, then an empty refill.
    virtual bool InitList() = 0;
    virtual int TakeObjects(CArrayPtrsEx<ExpObject>& objects) = 0;
    virtual void AddFromChoice() = 0;
    virtual void DeleteSelected() = 0;
    virtual void GetStatusText(std::string& text) = 0;
    virtual bool ClearList() = 0;
    virtual bool AddObjects(CArrayPtrsEx<ExpObject>& objects) = 0;
    virtual CListExpSimpleBase* GetList() = 0;
    // Appends the keys of the rows' objects, in row order.
    virtual void GetCommonObjects(CArrayPtrsEx<CommonExpObject>& keys) = 0;
    // Adds the objects the keys name; a key of a code that names no kind ends the adding.
    virtual void SetCommonObjects(const CArrayPtrsEx<CommonExpObject>& keys) = 0;
};

// The page's operations on its list, for any of the six kinds.
class CDlgTabPageCommon : public CDlgTabPageBase
{
public:
    explicit CDlgTabPageCommon(CListExpSimpleBase& list);
    ~CDlgTabPageCommon() override;

    bool InitList() override;
    int TakeObjects(CArrayPtrsEx<ExpObject>& objects) override;
    void AddFromChoice() override;
    void DeleteSelected() override;
    void GetStatusText(std::string& text) override;
    bool ClearList() override;
    bool AddObjects(CArrayPtrsEx<ExpObject>& objects) override;
    CListExpSimpleBase* GetList() override { return &m_list; }
    void GetCommonObjects(CArrayPtrsEx<CommonExpObject>& keys) override;
    void SetCommonObjects(const CArrayPtrsEx<CommonExpObject>& keys) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CListExpSimpleBase& m_list;
};

template <class L>
class CDlgTabPage : public CDlgTabPageCommon
{
public:
    // The base keeps a reference to the list, which is made right after it.
    explicit CDlgTabPage(CExpContext* context) : CDlgTabPageCommon(m_list), m_list(context) {}

private:
    L m_list;
};

template <class T>
CListExpBase<T>::CListExpBase(CExpContext* context, QWidget* parent)
    : CListExp(context, parent), m_pContext(context)
{
}
