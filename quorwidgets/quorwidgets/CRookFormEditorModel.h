// The model behind the dialog designer's canvas: every item stands for one field record
// of the bound dialog, edited in place; each editing step first takes a snapshot of the
// whole state for undo and redo.
#pragma once
#include <quillset/CFormEditorModel.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class BRDialogForm;
class QComboBox;
class RIDlgFieldForm;
class RIDSplitForm;
class RIDTabForm;

// The dialog designer's item kinds: the insert tools of the controls tool bar.
inline constexpr std::uint32_t KindStaticText = 32901;
inline constexpr std::uint32_t KindEdit = 32902;
inline constexpr std::uint32_t KindFrame = 32903;
inline constexpr std::uint32_t KindButtons = 32904;
inline constexpr std::uint32_t KindCheckBoxes = 32905;
inline constexpr std::uint32_t KindRadioButtons = 32906;
inline constexpr std::uint32_t KindMemo = 32907;
inline constexpr std::uint32_t KindPicture = 32908;
inline constexpr std::uint32_t KindList = 32910;
inline constexpr std::uint32_t KindDialog = 32911;
inline constexpr std::uint32_t KindTabs = 32912;
inline constexpr std::uint32_t KindSplitter = 32913;
inline constexpr std::uint32_t KindLookUp = 32914;

// The item kind of a stored record by its flags; 0 for a record that gets no item (the
// splitter, an ActiveX field, an implant of another kind).
std::uint32_t KindOfRecord(const RIDlgFieldForm& record);

class CRookFormEditorModel : public CFormEditorModel
{
public:
    CRookFormEditorModel();
    ~CRookFormEditorModel() override;

    // Binds a dialog (none unbinds) and rebuilds the canvas.
    void SetResFormDlg(BRDialogForm* dialog, int repaint);
    BRDialogForm* GetResFormDlg() const { return m_dialog; }
    // 1 on success, 0 when memory runs out.
    int SaveModel(std::vector<std::uint8_t>& snapshot);
    // 1 on success; 0, with the dialog as it was, when the snapshot cannot be read.
    int RestoreModel(const std::vector<std::uint8_t>& snapshot);
    bool FillCBoxFieldList(QWidget* owner, QComboBox& box, const char* current);
    // "?" for an index outside the list.
    std::string GetFieldName(int index) const;
    bool GetResDlgItemLookUpSQL(std::uint32_t fieldNumber, std::string& sql) const;

    // The names of the dialog's query fields, filled by the owner before binding.
    std::vector<std::string> m_fieldNames;

    RIDTabForm* GetTabRecord() const { return m_tabRecord; }
    RIDSplitForm* GetSplitterRecord() const { return m_splitRecord; }
    void SetSplitterRecord(RIDSplitForm* record) { m_splitRecord = record; }
    int GetIndexField(const RIDlgFieldForm* record) const;
    int GetIndexSplitterField() const;
    int GetIndexTabField() const;
    int GetLastIndexField() const;
    // The record of an item window through the field query; none when it does not answer.
    RIDlgFieldForm* GetFieldData(QWidget* item) const;
    // The item's tab number (GetItemTabNum), from the numbers taken once while a bind
    // refreshes every item.
    int TabNumberOf(const QWidget* item) const;
    // Takes the state as an undo step (the hooks do; so does a change made elsewhere,
    // such as the splitter settings).
    void LogSnapshot();

    int SetFormSize(QSize size) override;
    const CItemDescription* GetItemDescription(std::uint32_t kind) const override;
    void GetItemMinMaxID(std::uint32_t& minimum, std::uint32_t& maximum) const override;
    void DeleteItem(POSITION position, bool label) override;
    void InsertItem(std::unique_ptr<CFormItemWnd> item, std::uint32_t kind, void* data,
                    bool label) override;
    void ClearTabOrderMode() override;
    void MoveItem(CFormItemWnd* item, const QRect& rect, int pre) override;
    bool ConformRectToResource(CFormItemWnd* item) override;
    void InvalidateItem(CFormItemWnd* item) override;
    bool GetIDBitmapItemList(std::uint32_t& bitmapId) const override;
    std::uint32_t CreateItemID() const override;
    void PreMoveSelItem() override { LogSnapshot(); }
    void PreLayoutSelItems() override { LogSnapshot(); }
    void PreSizeSelItem() override { LogSnapshot(); }
    void PreNewTabOrder() override { LogSnapshot(); }
    void PreDeleteSelItems() override { LogSnapshot(); }
    void PreInsertItems(const QRect&, std::uint32_t) override { LogSnapshot(); }
    // The property sheet is one undo step, logged when it changed the dialog.
    void PreEditProperty(CFormItemWnd*, CFormItemWnd*) override;
    void EditPropertiesItem(CFormItemWnd* item) override;

protected:
    bool CreateNewItem(const QRect& rect, std::uint32_t kind, QWidget* parent,
                       void* data) override;
    RIDlgFieldForm* CreateNewResource(CFormItemWnd* item, std::uint32_t kind, bool label);
    bool InitItemFromResource(CFormItemWnd* item, std::uint32_t kind, RIDlgFieldForm* record,
                              bool label);

private:
    void BindItem(CFormItemWnd* item, RIDlgFieldForm* record, std::uint32_t kind);
    // The bind's tab number among the first `sortedCount` entries; -1 when not there.
    int TabNumberOf(const QWidget* item, std::size_t sortedCount) const;

    // While binding: items are refreshed once at the end, ids handed out in order.
    bool m_binding = false;
    mutable std::uint32_t m_nextBindId = 0;
    // While binding: the tab numbers by item, sorted by item.
    std::vector<std::pair<const QWidget*, int>> m_bindTabNumbers;
    std::vector<std::uint8_t> m_sheetSnapshot;
    BRDialogForm* m_dialog = nullptr;
    RIDTabForm* m_tabRecord = nullptr;
    RIDSplitForm* m_splitRecord = nullptr;
};

// The undo step of the dialog form model: the state before a change, swapped with the
// state of the moment on undo and redo.
class CFormEditorModelCMD : public MvcCommand
{
public:
    CFormEditorModelCMD(CRookFormEditorModel& model, std::vector<std::uint8_t> snapshot);
    void Unexecute() override { Swap(); }
    void Execute() override { Swap(); }
    // False, with the stored snapshot kept, when either side fails.
    bool Swap();
    static constexpr const char* Name = "Сохранение модели формы диалога";
    const std::vector<std::uint8_t>& Snapshot() const { return m_snapshot; }

private:
    CRookFormEditorModel& m_model;
    std::vector<std::uint8_t> m_snapshot;
};
