// Choosing export objects from the repository: the request a tab page's list hands over,
// the dialogs of the six kinds (base objects with their type and module filters) and the
// lists of every row of a kind.
#pragma once
#include <quormover/CListExp.h>
#include <quormover/ExpRecordsets.h>

#include <quorcore/CSizingDialog.h>

#include <cstdint>
#include <memory>
#include <string>

class CExpContext;
class CStatusBar;
class QComboBox;

namespace ui {
class CommandRouter;
}

struct TChoiceRequest
{
    // 1 after OK, 0 after Cancel.
    int m_nResult = 0;
    QWidget* m_pParent = nullptr;
    CExpContext* m_pContext = nullptr;
    // The objects of the rows chosen, in list order.
    CArrayPtrsEx<ExpObject> m_objects;
    // 0 base objects, 1 modules, 2 reports, 3 pictures, 4 help files, 5 assemblies.
    int m_nKind = 0;
};

// Shows the choice dialog of the request's kind; kinds other than 0 to 5 show nothing.
// The request's result.
int RunChoice(TChoiceRequest& request);

namespace quormover {

// The base of the choice dialogs: a status bar with the list's counters and the tip of the
// control under the mouse, OK only with a row selected, a double click on a row as OK.
class CDlgBase : public CSizingDialog
{
public:
    static constexpr std::uint32_t CounterPaneId = 18400;
    static constexpr std::uint32_t MessagePaneId = 27031;
    static constexpr int StatusBarHeight = 20;

    CDlgBase(std::uint32_t templateId, QWidget* parent);
    ~CDlgBase() override;

    // Runs with the library's resources current and the update step in the idle pass.
    int DoModal() override;
    // The dialog's list; the base has none.
    virtual CListBase* GetList() { return nullptr; }
    CStatusBar* StatusBar() const { return m_statusBar; }
    // The modal loop's update step: OK, the status panes, the status bar's place.
    void ContinueModal();
    // The id of the first child whose rectangle holds the mouse pointer; 0 for none.
    int FindControlUnderCursor() const;
    ui::CommandRouter& Router() { return *m_router; }

protected:
    bool OnInitDialog() override;
    void InitPanel() override {}
    void resizeEvent(QResizeEvent* event) override;
    // The texts of the status panes.
    std::string MessageText();

private:
    void PlaceStatusBar();

    CStatusBar* m_statusBar = nullptr;
    std::unique_ptr<ui::CommandRouter> m_router;
};

}

// Every row of a kind, each row owning its copy of the row's object.
class CListExpBrowserChoiceBase : public CListExp
{
public:
    CListExpBrowserChoiceBase(CExpContext* context, const ExpObject& prototype,
                              QWidget* parent = nullptr);
    ~CListExpBrowserChoiceBase() override;

    void Init() override;
    void InitImageList() override;
    // The selected rows' objects move into the emptied target, in list order; their rows
    // stay, holding none. The number of objects.
    int TakeSelectedObjects(CArrayPtrsEx<ExpObject>& target);
    CExpContext* GetContext() const { return m_pContext; }

protected:
    void GetSQL(std::string& sql) override;
    bool InsertRow(CRecordset* recordset, LVITEM& item) override;
    void OnUpdateListCommand(CCmdUI* state) override;
    // The row buffer of the recordset.
    virtual ExpObject& Row() = 0;
    // The long-value limit the context keeps for the kind.
    std::int32_t DataLimit();

    CExpContext* m_pContext;
    std::unique_ptr<ExpObject> m_prototype;
};

template <class T>
class CListExpBrowserChoice : public CListExpBrowserChoiceBase
{
public:
    explicit CListExpBrowserChoice(CExpContext* context, QWidget* parent = nullptr);

protected:
    CRecordset* GetRecordset() override { return &m_recordset; }
    ExpObject& Row() override { return m_recordset.m_row; }

    CRecSetExpData<T> m_recordset;
};

// The generic choice dialog: template 27010 with the list in the place of control 3029.
class CDlgChoiceExpBase : public quormover::CDlgBase
{
public:
    static constexpr std::uint32_t TemplateId = 27010;
    static constexpr int ListId = 3029;

    CDlgChoiceExpBase(TChoiceRequest& request, CListExpBrowserChoiceBase& list,
                      QWidget* parent);
    ~CDlgChoiceExpBase() override;
    CListBase* GetList() override { return &m_list; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;
    void InitPanel() override;

    TChoiceRequest* m_pRequest;
    CListExpBrowserChoiceBase& m_list;
};

template <class L>
class CDlgChoiceExp : public CDlgChoiceExpBase
{
public:
    CDlgChoiceExp(TChoiceRequest& request, QWidget* parent)
        : CDlgChoiceExpBase(request, m_listMember, parent), m_listMember(request.m_pContext)
    {
    }

private:
    L m_listMember;
};

// The base objects of the chosen type and module.
class CListExpBrowserChoiceObjects : public CListExpBrowserChoice<ExpBaseObject>
{
public:
    explicit CListExpBrowserChoiceObjects(CExpContext* context, QWidget* parent = nullptr);
    const char* GetRuntimeClassName() const override { return "CListExpBrowserChoiceObjects"; }

    std::int32_t m_nTypeFilter = 0;
    std::string m_strModuleCode;
    std::int32_t m_bInAnyModule = 0;
    std::int32_t m_bFreeObjects = 0;

protected:
    void GetSQL(std::string& sql) override;
};

// Template 27009: the type combo 1059, the module combo 1060, the list 14007.
class CDlgChoiceBaseObject : public quormover::CDlgBase
{
public:
    static constexpr std::uint32_t TemplateId = 27009;
    static constexpr int TypeComboId = 1059;
    static constexpr int ModuleComboId = 1060;
    static constexpr int ListId = 14007;

    CDlgChoiceBaseObject(TChoiceRequest& request, QWidget* parent);
    ~CDlgChoiceBaseObject() override;
    CListBase* GetList() override { return &m_list; }
    CListExpBrowserChoiceObjects& List() { return m_list; }
    QComboBox* TypeCombo() const { return m_typeCombo; }
    QComboBox* ModuleCombo() const { return m_moduleCombo; }

    // The combos' choices into the list's filter, and the list filled anew.
    void ApplyFilter();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;
    void InitPanel() override;

private:
    void FillObjectTypes();
    void FillModules();
    void SaveChoice();
    static void SelectComboText(const std::string& text, QComboBox& combo);

    QComboBox* m_typeCombo = nullptr;
    QComboBox* m_moduleCombo = nullptr;
    CListExpBrowserChoiceObjects m_list;
    CImages m_images;
    TChoiceRequest* m_pRequest;
};

template <class T>
CListExpBrowserChoice<T>::CListExpBrowserChoice(CExpContext* context, QWidget* parent)
    : CListExpBrowserChoiceBase(context, T(), parent),
      m_recordset(context ? CListExp::GetDatabase() : nullptr,
                  context ? DataLimit() : -1)
{
}
