// The property pages of the dialog designer's fields: each shows the field's stored record
// and, on apply, writes its changes into the record its control holds and makes the
// control refresh. The bits and property ids written here are what the runtime's forms
// read.
#pragma once
#include <ui/CPropertyPage.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class CEditUnicode;
class CMultiEditEx;
struct CPropertySheetInfo;
class CRookFormEditorModel;
class CSimpleCodeEditorMaxCtrl;
class CUnicodeEditObj;
class QComboBox;
class RIDInputLineForm;
class RIDlgFieldForm;
namespace archive {
struct Rect;
}

// A check box of a page and the bit of a record word it stands for.
struct PageBit
{
    int control;
    std::uint32_t bit;
};

// What every field page shares: the control it edits (not owned), the model where the page
// needs the field list (not owned), the coordinates X, Y, CX and CY (3018 to 3021).
class CFieldPropPage : public CPropertyPage
{
public:
    CFieldPropPage(std::uint32_t templateId, QWidget* control, CRookFormEditorModel* model);
    ~CFieldPropPage() override;

    // Takes and checks the controls (nothing is written when that fails), writes the
    // members into the record and binds it again so the control refreshes.
    bool OnApply() override;

    int m_x = 0;
    int m_y = 0;
    int m_cx = 0;
    int m_cy = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The record through the field message; none when the control has none bound.
    RIDlgFieldForm* QueryRecord() const;
    virtual void ReadRecord(RIDlgFieldForm& record) = 0;
    virtual void WriteRecord(RIDlgFieldForm& record) = 0;
    // Combos filled after the members, before they go into the controls.
    virtual void FillCombos(RIDlgFieldForm&) {}
    // The rules that run once the controls hold the members.
    virtual void AfterOpening() {}
    virtual bool RebindAfterApply() const { return true; }
    // The rectangle the coordinates stand for.
    virtual archive::Rect& RectOf(RIDlgFieldForm& record);

    // Every change of these controls marks the page modified.
    void MarkModifiedOn(std::initializer_list<int> ids);
    // Check boxes <-> the bits of a word.
    static void ExchangeBits(CDataExchange* pDX, std::uint32_t& word,
                             std::span<const PageBit> bits);
    static void ExchangeBits(CDataExchange* pDX, std::uint32_t& word,
                             std::initializer_list<PageBit> bits)
    {
        ExchangeBits(pDX, word, std::span<const PageBit>(bits.begin(), bits.size()));
    }
    static void ExchangeCheck(CDataExchange* pDX, int id, bool& value);
    // A combo's selected index (-1 for none).
    static void ExchangeIndex(CDataExchange* pDX, int id, int& index);
    // The text of a multi-line edit; lines are stored with CR LF.
    static void ExchangeLines(CDataExchange* pDX, CMultiEditEx* edit, std::string& text);
    // Puts a Unicode-clipboard edit (or multi-line edit) in the place of template control
    // `id`.
    CEditUnicode* UnicodeEdit(int id);
    CUnicodeEditObj* ObjectNameEdit(int id);
    CMultiEditEx* MultiLineEdit(int id);
    QComboBox* Combo(int id) const;
    void EnableControl(int id, bool enable);
    // Warns (strings 148 and 147) when no object of the kind has the name.
    void CheckObjectName(int kind, const std::string& name);
    // Runs the object chooser on the edit's text; a choice goes into the edit.
    void ChooseObject(int kind, int editId);

    QWidget* m_control;
    CRookFormEditorModel* m_model;
    bool m_hasRecord = false;
};

// The pages of input fields: the field list (1022), "Использовать имя" (1023) and the
// hint (1026).
class CInputPropPage : public CFieldPropPage
{
public:
    using CFieldPropPage::CFieldPropPage;

    bool m_useName = false;
    std::string m_hint;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void ReadRecord(RIDlgFieldForm& record) override;
    void WriteRecord(RIDlgFieldForm& record) override;
    void FillCombos(RIDlgFieldForm& record) override;
    // The word that holds the use-own-name bit: the flags word but for the drop-down list.
    virtual bool UsesOwnName(const RIDInputLineForm& record) const;
    virtual void SetUsesOwnName(RIDInputLineForm& record, bool on) const;
    // Fills combo 1022 from the model, or with the record's one disabled entry.
    void FillFieldList(const RIDInputLineForm& record, const char* name);
    // The field number and name from combo 1022 while it is enabled.
    void WriteFieldChoice(RIDInputLineForm& record);

    std::uint32_t m_inputOptions = 0;
};

class CRectOptPropPage : public CFieldPropPage
{
public:
    explicit CRectOptPropPage(QWidget* control);
    int m_frame = 0;   // 0 "Вдавленная", 1 "Выпуклая", 2 "Одиночная"
    std::uint32_t m_style = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ReadRecord(RIDlgFieldForm& record) override;
    void WriteRecord(RIDlgFieldForm& record) override;
};

// Pages whose record is an embedded object named by the record's name.
class CImplantPropPage : public CFieldPropPage
{
public:
    CImplantPropPage(std::uint32_t templateId, QWidget* control, int objectKind, int nameId,
                     int chooseId);
    std::string m_name;
    std::uint32_t m_options = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ReadRecord(RIDlgFieldForm& record) override;
    void WriteRecord(RIDlgFieldForm& record) override;
    void OnCommand(int id) override;
    virtual std::span<const PageBit> Bits() const = 0;

    int m_objectKind;
    int m_nameId;
    int m_chooseId;
};

class CGrBtnOptPropPage : public CImplantPropPage
{
public:
    explicit CGrBtnOptPropPage(QWidget* control);

protected:
    bool OnInitDialog() override;
    std::span<const PageBit> Bits() const override;
};

class CEmbDlgPropPage : public CImplantPropPage
{
public:
    explicit CEmbDlgPropPage(QWidget* control);

protected:
    bool OnInitDialog() override;
    std::span<const PageBit> Bits() const override;
};

class CEmbListOptPropPage : public CImplantPropPage
{
public:
    explicit CEmbListOptPropPage(QWidget* control);

protected:
    bool OnInitDialog() override;
    std::span<const PageBit> Bits() const override;
};

class CGrCheckOptPropPage : public CInputPropPage
{
public:
    CGrCheckOptPropPage(QWidget* control, CRookFormEditorModel* model);
    std::string m_buttons;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ReadRecord(RIDlgFieldForm& record) override;
    void WriteRecord(RIDlgFieldForm& record) override;

private:
    CMultiEditEx* m_buttonsEdit = nullptr;
};

class CEditOptPropPage : public CInputPropPage
{
public:
    CEditOptPropPage(QWidget* control, CRookFormEditorModel* model);
    std::string m_history;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ReadRecord(RIDlgFieldForm& record) override;
    void WriteRecord(RIDlgFieldForm& record) override;

private:
    CMultiEditEx* m_historyEdit = nullptr;
};

class CPictureOptPropPage : public CInputPropPage
{
public:
    CPictureOptPropPage(QWidget* control, CRookFormEditorModel* model);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool RebindAfterApply() const override { return false; }
};

class CMemoOptPropPage : public CInputPropPage
{
public:
    // The editor types of combo 1048, in combo order.
    static constexpr std::uint32_t EditorTypes[] = {0x8, 0x4, 0x2, 0x800, 0x810};
    static constexpr std::uint32_t EditorTypeBits = 0x81E;

    CMemoOptPropPage(QWidget* control, CRookFormEditorModel* model);

    std::uint32_t m_editorOptions = 0x4000;
    int m_textLimit = 64000;
    bool m_readOnly = false;
    int m_editorType = 0;
    int m_segment = 0;   // 0 none, 1 "MEMO+", 2 "MEMOS+"
    int m_number = -1;
    std::string m_sql;
    // The embedded-document state saved while the HTML editor is chosen.
    std::optional<bool> m_savedEmbedded;

    // The combo entry of an editor options word: the last type whose bits are all set.
    static int EditorTypeOf(std::uint32_t editorOptions);
    void OnEditorTypeChanged();
    void OnFieldChanged();
    void OnSegmentChanged();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ReadRecord(RIDlgFieldForm& record) override;
    void WriteRecord(RIDlgFieldForm& record) override;
    void FillCombos(RIDlgFieldForm& record) override;
    void AfterOpening() override;

private:
    bool m_segmentControls = true;
};

class CLookUpOptPropPage : public CInputPropPage
{
public:
    static constexpr const char* NoLink = "Без_связки";

    CLookUpOptPropPage(QWidget* control, CRookFormEditorModel* model);
    ~CLookUpOptPropPage() override;

    std::string m_sql;
    int m_link = 0;
    int m_substitution = 0;   // the substitution column word (from 1, 0 none)
    int m_image = 0;          // the image column word
    std::string m_linkName;

    // Fills the substitution and image column combos from the list's query.
    void FillColumnLists();
    void OnLinkChanged();
    CSimpleCodeEditorMaxCtrl* QueryEdit() const { return m_queryEdit; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ReadRecord(RIDlgFieldForm& record) override;
    void WriteRecord(RIDlgFieldForm& record) override;
    void FillCombos(RIDlgFieldForm& record) override;
    bool UsesOwnName(const RIDInputLineForm& record) const override;
    void SetUsesOwnName(RIDInputLineForm& record, bool on) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string QueryText() const;
    void SetQueryText(const std::string& text);
    void StoredColumns();

    CSimpleCodeEditorMaxCtrl* m_queryEdit = nullptr;
    std::string m_storedSql;   // property 2 as the record held it
    bool m_refillColumns = false;
    bool m_settingQuery = false;
};

class CStaticOptPropPage : public CFieldPropPage
{
public:
    explicit CStaticOptPropPage(QWidget* control);

    std::string m_text;
    int m_frame = 0;   // 0 none, 1 sunken, 2 raised
    int m_align = 0;   // 0 left, 1 centre, 2 right
    std::uint32_t m_style = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ReadRecord(RIDlgFieldForm& record) override;
    void WriteRecord(RIDlgFieldForm& record) override;
    archive::Rect& RectOf(RIDlgFieldForm& record) override;
};

class CTabOptionPropPage : public CFieldPropPage
{
public:
    explicit CTabOptionPropPage(QWidget* control);

    std::string m_tabs;
    std::uint32_t m_tabOptions = 0;
    std::uint32_t m_implantOptions = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ReadRecord(RIDlgFieldForm& record) override;
    void WriteRecord(RIDlgFieldForm& record) override;
};

// Makes the page inside the sheet while this library's resources are current and adds it
// with its caption; true.
bool AddFieldPropertyPage(CPropertySheetInfo& info, std::unique_ptr<CFieldPropPage> page);

namespace quorwidgets {
// Sets a property text; an empty text removes the id.
void SetFieldProperty(RIDlgFieldForm& record, std::int32_t id, const std::string& text);
// Where a word starting with the keyword (compared without case over its length) begins;
// words are runs of letters, digits, "_" and Cyrillic letters, and the scan stops at the
// first ";". None when there is no such word.
std::optional<std::size_t> FindKeyword(std::string_view text, std::string_view keyword);
// The statement whose columns a drop-down list's query gives; none when it gives none.
std::optional<std::string> ColumnStatement(std::string_view query);
}
