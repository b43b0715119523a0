// The windows of the form editor: the edited form and its items keep the window record
// of the stored form (control id, text, style bits), and hear the form editor's messages
// as virtual calls with the same payloads.
#pragma once
#include <QFont>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFormEditorModel;
class CPropertySheet;

namespace archive {
class Reader;
class Writer;
}

// The payload of the form-size message: the form window and its new size.
struct CFormSizeInfo
{
    QWidget* form = nullptr;
    int cx = 0;
    int cy = 0;
};

// The payload of the properties message: the sheet to add pages to, and the model.
struct CPropertySheetInfo
{
    CPropertySheet* sheet = nullptr;
    CFormEditorModel* model = nullptr;
};

// What an item tells the item list about itself (the style question with code 2).
struct CFormItemListInfo
{
    CFormEditorModel* model = nullptr;
    int kind = -1;
    std::string caption;
    std::string description;
    QRect rect;
    QWidget* related = nullptr;
    QRect relatedRect;
    int hidden = 0;
    int disabled = 0;
    int readOnly = 0;
};

// Codes of the style question.
inline constexpr int FormStyleOfWindow = 0;     // data: std::uint32_t*, the stored style
inline constexpr int FormStyleItemList = 2;     // data: CFormItemListInfo*

// A window of the edited form: its stored control id, text and style bits. The messages
// of the form editor arrive as the virtual calls below; the defaults answer as a window
// that does not handle them.
class CEditedWnd : public QWidget
{
public:
    explicit CEditedWnd(QWidget* parent = nullptr);
    ~CEditedWnd() override;

    std::uint32_t GetDlgCtrlID() const { return m_id; }
    void SetDlgCtrlID(std::uint32_t id) { m_id = id; }
    const std::string& GetWindowText() const { return m_text; }
    virtual void SetWindowText(const std::string& text);
    std::uint32_t GetStyle() const { return m_style; }
    std::uint32_t GetExStyle() const { return m_exStyle; }
    // Adds and removes style bits; WS_VISIBLE shows or hides the window.
    void ModifyStyle(std::uint32_t remove, std::uint32_t add);
    void ModifyStyleEx(std::uint32_t remove, std::uint32_t add);

    // The properties message: add pages to the sheet; true when handled.
    virtual bool OnFormProperties(CPropertySheetInfo& info);
    virtual void OnFormSizeChanged(const CFormSizeInfo& info);
    // The tool-tip question; true when a tip was given.
    virtual bool OnGetToolTipText(CFormEditorModel& model, std::string& tip);
    // The default takes the font.
    virtual void OnFormFontChanged(const QFont& font);
    // The style question (FormStyleOfWindow, FormStyleItemList); true when answered.
    virtual bool OnGetPropertyWndStyle(int code, void* data);

private:
    std::uint32_t m_id = 0;
    std::string m_text;
    std::uint32_t m_style = 0;
    std::uint32_t m_exStyle = 0;
};

// An item of the form: a child window of the form window, made by the factory of its
// class (CFormEditorModel::RegisterItemClass) and stored with its class names.
class CFormItemWnd : public CEditedWnd
{
public:
    // An item made with its form as parent is a child from the start; CreateEx then only
    // places it.
    explicit CFormItemWnd(QWidget* parent = nullptr);
    ~CFormItemWnd() override;

    // The item's creation routine: places the window in `parent` with the id, shown
    // when its style says so. False when the window class is none the item knows.
    virtual bool CreateEx(std::uint32_t exStyle, const std::string& windowClass,
                          const std::string& text, std::uint32_t style, const QRect& rect,
                          QWidget* parent, std::uint32_t id);

    // The creation routine of a kind: the window of the first window class, child and
    // visible, with the item's text.
    virtual bool Create(const QRect& rect, std::uint32_t id, QWidget* parent);

    // The class record's name and schema, and the window class name.
    const std::string& GetRuntimeClassName() const { return m_className; }
    std::uint16_t GetSchema() const { return m_schema; }
    const std::string& GetWindowClassName() const { return m_windowClass; }
    void SetClassNames(std::string className, std::uint16_t schema,
                       std::vector<std::string> windowClasses);

    // The item's own data behind its record; both directions are called, so an item that
    // keeps data writes what it reads. The base stores nothing.
    virtual void Serialize(archive::Writer& ar) const;
    virtual void Serialize(archive::Reader& ar);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_className;
    std::uint16_t m_schema = 1;
    std::string m_windowClass;
    std::vector<std::string> m_windowClasses;
};

// The framework's property sheet on a dialog: pages added by the items, no Apply button.
// OK takes the values of every property page in order and then applies them in order;
// the sheet stays open on the first page that refuses.
class CPropertySheet
{
public:
    CPropertySheet(const std::string& caption, QWidget* owner);
    ~CPropertySheet();

    // The sheet owns the page (deleted with the sheet).
    void AddPage(std::unique_ptr<QWidget> page, const std::string& title);
    QWidget* GetPage(int index) const;
    int GetActiveIndex() const;
    int GetPageCount() const;
    int DoModal();
    QWidget* Dialog() const;
    // The page area, the parent the pages are made in.
    QWidget* PageParent() const;
    // What the OK button does.
    void OnOK();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
