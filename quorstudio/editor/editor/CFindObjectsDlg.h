// The find-objects dialog: a small modeless dialog that takes an object type and a text to
// find, keeps the texts found before, and tells its owner of each Find and of its Exit
// through the registered message "FindObjectDialog_Find"; the owner searches. One dialog
// exists per process. Beside it, the object type image combo.
#pragma once
#include <stockroom/TObject.h>
#include <ui/CDialog.h>

#include <QEvent>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class CFindObjectsDlg;
class QCheckBox;
class QComboBox;

// The request of the find dialog, kept for the whole process.
struct _AFX_RESOURCE_FIND_OBJECT_STATE
{
    // The one open find dialog.
    QPointer<CFindObjectsDlg> m_pFindDialog;
    // The object type (0: every type) and the text to find.
    TObject m_request;
    // The texts found before, the latest first.
    std::vector<std::string> m_history;
    // The last whole-word choice.
    bool m_bWholeWord = true;
    // The window the dialog notifies.
    QPointer<QWidget> m_pOwner;
};

// The state, made on first use.
_AFX_RESOURCE_FIND_OBJECT_STATE& AfxGetFindObjectState();

class CFindObjectsDlg : public CDialog
{
public:
    static constexpr std::uint32_t TemplateId = 1107;
    static constexpr int TypeComboId = 1050;
    static constexpr int TextComboId = 1000;
    static constexpr int WholeWordId = 1040;
    static constexpr std::size_t HistoryLimit = 16;

    CFindObjectsDlg();
    ~CFindObjectsDlg() override;

    // The request becomes the given one when there is one; the dialog opens beside the
    // owner, whose window gets the notifications. False when the template cannot be read.
    bool Create(QWidget* owner, const TObject* request);
    // Closes the window; the dialog deletes itself.
    void DestroyWindow();
    void EnableFindButton(bool enable);

    // The registered message the owner gets: wParam 0, lParam the dialog.
    static QEvent::Type FindMessage();
    // 1 after Find, 0 after Exit.
    int m_nResult = 0;
    // The check box's value at the last Find.
    bool m_bWholeWord = false;

    QComboBox* TypeCombo() const { return m_types; }
    QComboBox* TextCombo() const { return m_texts; }

protected:
    bool OnInitDialog() override;
    // Find: the text to the head of the history, the request and the whole-word choice into
    // the state, the owner told; the dialog stays.
    void OnOK() override;
    // Exit: the owner told, which closes the dialog.
    void OnCancel() override;

private:
    void FillHistory();
    void Notify();

    QComboBox* m_types = nullptr;
    QComboBox* m_texts = nullptr;
    QCheckBox* m_wholeWord = nullptr;
};

// The object types of the combo by default: every object, modules, dialogs, lists, MDI
// windows, procedures, menus, reports.
extern const std::vector<std::int32_t> DefaultFindObjectTypes;

// One item per type, its text the type's name ("Все объекты" for 0), its picture and data
// the type; the default types without a list.
void FillObjectTypeComboEx(QComboBox& combo, const std::vector<std::int32_t>* types = nullptr);
// The index of the first item whose data is the type; -1 when there is none.
int FindObjectTypeComboItem(std::int32_t type, const QComboBox& combo);
// The data of the selected item; 0 without a selection.
std::int32_t GetSelectedObjectType(const QComboBox& combo);
