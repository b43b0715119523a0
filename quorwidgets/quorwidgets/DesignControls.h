// The design-time field controls of the dialog designer: one item class per stored field
// kind. Each shows a placeholder look of its kind drawn by itself (it takes no input: the
// form window has the mouse), keeps the field's record (owned by the dialog record) and
// answers the form editor's questions and the field message.
#pragma once
#include "quorwidgets/ButtonLayout.h"
#include "quorwidgets/FieldItem.h"

#include <quillset/CFormItemWnd.h>

#include <QFont>
#include <QPixmap>

#include <cstdint>
#include <string>
#include <vector>

class CFormEditorModel;
class RIDInputLineForm;

// The style question's code for the extended style (beside the stored style, 0, and the
// item list's row, 2).
inline constexpr int FormStyleOfWindowEx = 1;

// What every control of the family shares: the bound record and kind, the field display,
// the creation routine the model calls.
class CFieldItemWnd : public CFormItemWnd, public IFieldItem
{
public:
    explicit CFieldItemWnd(QWidget* parent = nullptr);
    ~CFieldItemWnd() override;

    // The model creates items only through this routine; nonzero on success.
    virtual bool CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent) = 0;
    bool Create(const QRect& rect, std::uint32_t id, QWidget* parent) override;

    int OnSerializeFmt(int mode, TItemFieldLink& link) override;

    RIDlgFieldForm* GetRecord() const { return m_record; }
    std::uint32_t GetKind() const { return m_kind; }
    // "%d:%s(%d)": tab number, field name, field number + 1; empty without a record.
    std::string FieldDisplay(CFormEditorModel& model) const;
    // The record as an input line, or none.
    RIDInputLineForm* InputRecord() const;

protected:
    // After a bind: bring the look in line with the record.
    virtual void OnBind() {}
    // Mode 2, with a record bound.
    virtual void OnRefresh() {}
    // Mode 1 also refreshes where a class wants it.
    virtual bool RefreshOnQuery() const { return false; }
    // The item list's common columns from the input line (caption, rectangle, label).
    void FillInputRow(CFormItemListInfo& row, int image) const;
    // The form font's description kept for a font of the control's own.
    CRookFormEditorModel* m_model = nullptr;

    RIDlgFieldForm* m_record = nullptr;
    std::uint32_t m_kind = 0;
};

class CLabelCtrl : public CFieldItemWnd
{
public:
    using CFieldItemWnd::CFieldItemWnd;
    bool OnFormProperties(CPropertySheetInfo& info) override;
    bool CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent) override;
    bool OnGetToolTipText(CFormEditorModel& model, std::string& tip) override;
    void OnFormFontChanged(const QFont& font) override;
    bool OnGetPropertyWndStyle(int code, void* data) override;
    // The label's text and style word: of the input line it labels, or its own.
    std::string LabelText() const;
    std::int32_t LabelStyle() const;
    // The own font from the form font and the style word.
    static QFont CreateResFont(const QFont& form, std::int32_t style);

protected:
    void OnBind() override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Sets the font unless it is the one last set: each set resolves the font again and
    // looks up the widget's screen.
    void SetOwnFont(const QFont& font);

    QFont m_formFont;
    QFont m_ownFont;
    bool m_hasOwnFont = false;
};

class CEditPropCtrl : public CFieldItemWnd
{
public:
    using CFieldItemWnd::CFieldItemWnd;
    bool OnFormProperties(CPropertySheetInfo& info) override;
    bool CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent) override;
    bool OnGetToolTipText(CFormEditorModel& model, std::string& tip) override;
    bool OnGetPropertyWndStyle(int code, void* data) override;

protected:
    void OnRefresh() override;
    void paintEvent(QPaintEvent* event) override;
};

// A self-drawn frame by its frame style; it always takes window id 0xFFFF.
class CGroupBoxCtrl : public CFieldItemWnd
{
public:
    using CFieldItemWnd::CFieldItemWnd;
    bool OnFormProperties(CPropertySheetInfo& info) override;
    bool Create(std::uint32_t style, std::uint32_t exStyle, const QRect& rect, QWidget* parent,
                std::uint32_t id);
    bool CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent) override;
    bool OnGetPropertyWndStyle(int code, void* data) override;
    void OnFormFontChanged(const QFont&) override {}

protected:
    void OnBind() override;
    void paintEvent(QPaintEvent* event) override;
    virtual void OnDraw(QPainter& painter);
    virtual void OnDrawFrame(QPainter& painter);
};

// A framed box with a small button, a picture and a caption.
class CMaximizeBoxCtrl : public CGroupBoxCtrl
{
public:
    using CGroupBoxCtrl::CGroupBoxCtrl;
    enum ePositionBtn { PositionNone = 0, PositionLeft = 1, PositionRight = 2 };

    bool CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent) override;
    void SetText(const std::string& text);
    void LoadBitmap(std::uint32_t resourceId, ePositionBtn position);
    void OnFormFontChanged(const QFont& font) override;
    ePositionBtn GetButtonPosition() const { return m_position; }

protected:
    void OnDraw(QPainter& painter) override;
    virtual std::uint32_t PictureId() const { return 0; }

    std::uint32_t m_pictureId = 0;
    QPixmap m_picture;
    ePositionBtn m_position = PositionLeft;
    std::string m_caption;
    QFont m_formFont;
};

class CMaximizeEditCtrl : public CMaximizeBoxCtrl
{
public:
    using CMaximizeBoxCtrl::CMaximizeBoxCtrl;
    bool OnFormProperties(CPropertySheetInfo& info) override;
    bool OnGetToolTipText(CFormEditorModel& model, std::string& tip) override;
    bool OnGetPropertyWndStyle(int code, void* data) override;

protected:
    std::uint32_t PictureId() const override { return 3005; }
};

class CMaximizeImageCtrl : public CMaximizeBoxCtrl
{
public:
    using CMaximizeBoxCtrl::CMaximizeBoxCtrl;
    bool OnFormProperties(CPropertySheetInfo& info) override;
    bool OnGetToolTipText(CFormEditorModel& model, std::string& tip) override;
    bool OnGetPropertyWndStyle(int code, void* data) override;

protected:
    std::uint32_t PictureId() const override { return 3004; }
};

class CLookUpPropCtrl : public CMaximizeBoxCtrl
{
public:
    using CMaximizeBoxCtrl::CMaximizeBoxCtrl;
    bool OnFormProperties(CPropertySheetInfo& info) override;
    bool CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent) override;
    bool OnGetToolTipText(CFormEditorModel& model, std::string& tip) override;
    bool OnGetPropertyWndStyle(int code, void* data) override;

protected:
    void OnRefresh() override;
    bool RefreshOnQuery() const override { return true; }
    void paintEvent(QPaintEvent* event) override;
};

class CMenuButtonCtrl : public CFieldItemWnd
{
public:
    using CFieldItemWnd::CFieldItemWnd;
    bool OnFormProperties(CPropertySheetInfo& info) override;
    bool CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent) override;
    bool OnGetToolTipText(CFormEditorModel& model, std::string& tip) override;
    bool OnGetPropertyWndStyle(int code, void* data) override;

protected:
    void OnRefresh() override;
    void paintEvent(QPaintEvent* event) override;
};

// A set of check boxes or radio buttons, laid out in cells over the list's rectangle.
class CRadioCheckList : public CGroupBoxCtrl
{
public:
    using CGroupBoxCtrl::CGroupBoxCtrl;
    bool OnFormProperties(CPropertySheetInfo& info) override;
    // Button styles of the list.
    static constexpr std::uint32_t BS_CHECKBOX = 0x2;
    static constexpr std::uint32_t BS_RADIOBUTTON = 0x4;

    struct Button
    {
        std::string text;
        std::uint32_t style = 0;
        std::uint32_t exStyle = 0;
        std::uint32_t id = 0;
        bool checked = false;
        QRect rect;   // in the list's parent's coordinates
    };

    // One button per line (at most 32), ids from `nextId` on (advanced).
    void SetTextButton(std::string_view text, std::uint32_t style, std::uint32_t exStyle,
                       std::uint32_t& nextId);
    void SetTextButton(const std::vector<std::string>& texts, std::uint32_t style,
                       std::uint32_t exStyle, std::uint32_t& nextId);
    std::uint32_t GetData() const;
    void SetData(std::uint32_t bits);
    std::uint32_t GetBtnStyleEx() const;
    void SetBtnStyleEx(std::uint32_t remove, std::uint32_t add);
    void MoveButtons(int dx, int dy);
    void DestroyList(int from);
    void ResizeButtons();
    quorwidgets::ButtonCells GetItemSize() const;
    const std::vector<Button>& Buttons() const
    {
        LayOutButtons();
        return m_buttons;
    }

    bool OnGetToolTipText(CFormEditorModel& model, std::string& tip) override;
    bool OnGetPropertyWndStyle(int code, void* data) override;
    void OnFormFontChanged(const QFont& font) override;

protected:
    bool CreateList(const QRect& rect, std::uint32_t id, QWidget* parent,
                    std::string_view placeholder, std::uint32_t style);
    void OnBind() override;
    void OnDrawFrame(QPainter&) override {}
    void OnDraw(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void LayOutButtons() const;

    mutable std::vector<Button> m_buttons;
    mutable bool m_layoutPending = false;
    mutable QSize m_textSize;
    mutable bool m_textSizeValid = false;
};

class CRadioListCtrl : public CRadioCheckList
{
public:
    using CRadioCheckList::CRadioCheckList;
    bool CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent) override;
};

class CCheckListCtrl : public CRadioCheckList
{
public:
    using CRadioCheckList::CRadioCheckList;
    bool CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent) override;
};

// The embedded browser: a report list with placeholder columns and rows.
class CListPropCtrl : public CFieldItemWnd
{
public:
    using CFieldItemWnd::CFieldItemWnd;
    bool OnFormProperties(CPropertySheetInfo& info) override;
    bool CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent) override;
    bool OnGetToolTipText(CFormEditorModel& model, std::string& tip) override;
    bool OnGetPropertyWndStyle(int code, void* data) override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A picture static; it keeps its size whatever the picture's.
class CStaticBmpCtrl : public CFieldItemWnd
{
public:
    using CFieldItemWnd::CFieldItemWnd;
    bool OnFormProperties(CPropertySheetInfo& info) override;
    bool CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent) override;
    void LoadBitmap(std::uint32_t resourceId);
    int OnSerializeFmt(int, TItemFieldLink&) override { return 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    QPixmap m_picture;
    std::uint32_t m_pictureId = 0;
};

// The embedded dialog.
class CFormDlgBmpCtrl : public CStaticBmpCtrl
{
public:
    using CStaticBmpCtrl::CStaticBmpCtrl;
    bool OnFormProperties(CPropertySheetInfo& info) override;
    bool CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent) override;
    int OnSerializeFmt(int mode, TItemFieldLink& link) override;
    bool OnGetToolTipText(CFormEditorModel& model, std::string& tip) override;
    bool OnGetPropertyWndStyle(int code, void* data) override;
    void OnFormFontChanged(const QFont&) override {}
};

// The tab strip: four placeholder tabs whose headers alone are drawn over the form.
class CTabTransparentCtrl : public CFieldItemWnd
{
public:
    using CFieldItemWnd::CFieldItemWnd;
    bool OnFormProperties(CPropertySheetInfo& info) override;
    // Tab styles of the inner tab control.
    static constexpr std::uint32_t TCS_BOTTOM = 0x2;
    static constexpr std::uint32_t TCS_RIGHT = 0x2;
    static constexpr std::uint32_t TCS_VERTICAL = 0x80;
    static constexpr std::uint32_t TCS_BUTTONS = 0x100;
    static constexpr std::uint32_t TCS_MULTILINE = 0x200;

    bool CreateWnd(const QRect& rect, std::uint32_t id, QWidget* parent) override;
    bool OnGetPropertyWndStyle(int code, void* data) override;
    void OnFormFontChanged(const QFont& font) override;
    std::uint32_t GetTabStyle() const { return m_tabStyle; }
    // The tab control's rectangle, in this window's coordinates.
    QRect TabRect() const { return m_tabRect; }
    void AdjustRectTab();
    QFont CreateResFont() const;

protected:
    void OnBind() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QRect> HeaderRects(const QRect& tabRect) const;

    std::uint32_t m_tabStyle = 0;
    QRect m_tabRect;
    QFont m_formFont;
    std::vector<std::string> m_tabs{"Tab 1", "Tab 2", "Tab 3", "Tab 4"};
};
