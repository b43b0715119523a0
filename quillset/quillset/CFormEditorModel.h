// The model of the generic form editor: the edited form window and its items (child
// windows, whose order is the tab order), control/label links, the selection, the insert
// tool, grid, screen-size line, editor font and undo stacks. The base describes no item
// kinds: a derived model registers its item classes and describes their kinds.
#pragma once
#include "quillset/CFormItemWnd.h"
#include "quillset/CSelection.h"
#include "quillset/MvcTransactionModel.h"

#include <ui/Colors.h>

#include <QCursor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CFormWnd;
class CRectTracker;
class QPainter;

namespace archive {
class Reader;
class Writer;
}

// No insert tool; item kinds follow it up to 33000.
inline constexpr std::uint32_t FormNoInsertTool = 32900;

// A control and its label.
struct CRelatedItem
{
    CFormItemWnd* parent = nullptr;       // the control
    CFormItemWnd* associated = nullptr;   // its label
};

// What a derived model tells about an item kind.
struct CItemDescription
{
    std::uint32_t id = 0;          // the kind
    std::uint32_t partnerId = 0;   // the kind of a label made with it; 0, or 32901..33000
    std::string runtimeClass;      // a class registered with RegisterItemClass
    // Called after the window was made, with afterCreateParam.
    std::function<void(CFormItemWnd&, std::uintptr_t)> afterCreate;
    std::uintptr_t afterCreateParam = 0;
    std::uint32_t flags = 0;       // ItemNonSelectable, ItemLabelAbove
};
inline constexpr std::uint32_t ItemNonSelectable = 0x1;
inline constexpr std::uint32_t ItemLabelAbove = 0x2;

// The editor font as its profile keys describe it.
struct FormFontDescription
{
    std::string face = "MS Sans Serif";
    int height = -11;       // pixels; negative is a character height
    int weight = 400;
    int subType = 0;        // 1 italic, 2 underline, 4 strikeout
};

class CFormEditorModel : public MvcTransactionModel
{
public:
    using ItemList = std::list<std::unique_ptr<CFormItemWnd>>;
    using POSITION = ItemList::iterator;
    using ItemFactory = std::function<std::unique_ptr<CFormItemWnd>()>;
    // A factory that makes the item as a child of the form it is given (null for none).
    using ChildItemFactory = std::function<std::unique_ptr<CFormItemWnd>(QWidget* parent)>;

    CFormEditorModel();
    ~CFormEditorModel() override;

    // The only classes whose items are made, by mouse or from an archive. `windowClasses`
    // are the window class names its windows accept (the first is the default).
    void RegisterItemClass(const std::string& className, std::uint16_t schema,
                           std::vector<std::string> windowClasses, ItemFactory factory);
    void RegisterItemClass(const std::string& className, std::uint16_t schema,
                           std::vector<std::string> windowClasses, ChildItemFactory factory);
    // A new item of a registered class, a child of `parent` from the start where its
    // factory takes one; null for a class nobody registered.
    std::unique_ptr<CFormItemWnd> CreateItemObject(const std::string& className,
                                                   QWidget* parent = nullptr) const;
    bool IsRegisteredItemClass(const std::string& className, std::uint16_t* schema = nullptr) const;

    // The form window, made anew as a child of `parent` (items and links are cleared);
    // false when it cannot be made (no parent).
    bool Init(QWidget* parent);
    bool EnableToolTips(bool on);

    virtual bool IsModified() const { return m_modified != 0; }
    virtual void SetModified(int modified) { m_modified = modified; }
    virtual int SerializeFmt(int format, void*& data);
    virtual int SetFormSize(QSize size);
    virtual QSize GetSizeViewport() const;
    virtual bool GetToolTipString(std::string& tip, QWidget* item);
    // The library's own kinds: none.
    virtual const CItemDescription* GetItemDescription(std::uint32_t kind) const;
    virtual void GetItemMinMaxID(std::uint32_t& minimum, std::uint32_t& maximum) const;
    virtual void DeleteItem(POSITION position, bool label);
    virtual void SetFont(const FormFontDescription& font);
    // Appends the item; the model owns it.
    virtual void InsertItem(std::unique_ptr<CFormItemWnd> item, std::uint32_t kind, void* data,
                            bool label);
    virtual void EditPropertiesItem(CFormItemWnd* item);
    virtual bool IsEditPropertiesItem() const;
    virtual void AddFormPropertyPage(CPropertySheet& sheet, CFormWnd& form);
    virtual void ItemListDlg();
    virtual void ClearTabOrderMode();
    virtual void SetSelection(const QRect& screenRect, bool add);
    virtual void SaveINI();
    virtual std::uint32_t CreateItemID() const;
    virtual POSITION ChangeTabOrder(POSITION item, POSITION after, bool label);
    virtual void MoveItem(CFormItemWnd* item, const QRect& rect, int pre);
    virtual bool ConformRectToResource(CFormItemWnd* item);
    virtual void InvalidateItem(CFormItemWnd* item);
    virtual bool GetIDBitmapItemList(std::uint32_t& bitmapId) const;
    virtual void PreMoveSelItem() {}
    virtual void PreLayoutSelItems() {}
    virtual void PreSizeSelItem() {}
    virtual void PreNewTabOrder() {}
    virtual void PreDeleteSelItems() {}
    virtual void PreInsertItems(const QRect& rect, std::uint32_t kind) { (void)rect; (void)kind; }
    virtual void PreEditProperty(CFormItemWnd* item, CFormItemWnd* related)
    {
        (void)item;
        (void)related;
    }
    virtual bool IsUndo() const;
    virtual bool IsRedo() const;

    // The stored form: the model record on a writer; on a reader the stored form is added
    // to the model (CArchiveException for a damaged or foreign one).
    void Serialize(archive::Writer& ar) const;
    void Serialize(archive::Reader& ar);

    CFormWnd* GetFormWnd() const;
    const ItemList& GetItemList() const { return m_items; }
    const ItemList& GetItemNonSelList() const { return m_nonSelItems; }
    const CSelection& GetSelectionList() const { return m_selection; }
    const std::list<CRelatedItem>& GetRelatedList() const { return m_related; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    int GetItemNonSelCount() const { return static_cast<int>(m_nonSelItems.size()); }
    int GetRelatedItemCount() const { return static_cast<int>(m_related.size()); }
    int GetNonRelatedItemCount() const { return GetItemCount() - 2 * GetRelatedItemCount(); }
    int GetSelectedCount() const { return m_selection.GetCount(); }
    bool IsSelectedItem() const { return GetSelectedCount() > 0; }
    std::uint32_t GetNewItemID() const { return m_insertTool; }
    bool IsInsertMode() const { return m_insertTool > FormNoInsertTool; }
    bool IsTabOrderMode() const { return m_tabOrderMode; }
    int GetHandleSize() const { return m_handleSize; }
    const QCursor& GetCursorArrow() const { return m_cursorArrow; }
    const QCursor& GetCursorCross() const { return m_cursorCross; }
    bool IsShowInvisibleItem() const { return m_showInvisible; }
    static QSize GetFormMinSize() { return QSize(150, 70); }
    // A form is a dialog of the application's screens: 16384 pixels a side is four 4K screens
    // across, which no form placed by hand comes near. The editor makes no larger form, and
    // a stored form claiming one is damaged.
    static QSize GetFormMaxSize() { return QSize(16384, 16384); }
    const QFont& GetFont() const { return m_font; }
    const FormFontDescription& GetFontDescription() const { return m_fontDescription; }

    // In the form's parent's coordinates.
    void GetFormRect(QRect& rect) const;
    // In the form's coordinates.
    void GetItemRect(const QWidget* item, QRect& rect) const;
    QSize GetFormSize() const;
    QSize GetFormBorderSize() const;
    // Screen coordinates.
    void GetUnionItemRect(QRect& rect, bool visibleOnly) const;
    bool IsItem(const QWidget* window) const;
    CFormItemWnd* ItemOf(QWidget* window) const;
    bool IsVisibleItem(CFormItemWnd* item) const;
    bool IsItemWithinForm(CFormItemWnd* item, QSize size) const;
    void DeleteItem(CFormItemWnd* item);
    void DeleteAllItem();
    void InsertNonSelItem(std::unique_ptr<CFormItemWnd> item);
    void DeleteNonSelItem(CFormItemWnd* item);
    void DeleteNonSelAllItem();
    // Appends a link; both must be items.
    void AddRelatedItem(CFormItemWnd* control, CFormItemWnd* label);
    CFormItemWnd* GetRelatedItem(const QWidget* window) const;
    bool GetRelatedItem(const QWidget* window, CRelatedItem& link) const;
    bool IsAssociatedItem(const QWidget* window) const;
    bool IsParentItem(const QWidget* window) const;
    bool IsNonRelatedItem(const QWidget* window) const;
    POSITION FindItem(const QWidget* window);

    // Hit testing, in form coordinates.
    CFormItemWnd* GetHitItem(QPoint point, int* hit) const;
    CFormItemWnd* GetChildFromPoint(QPoint point) const;
    void SetSelection(CFormItemWnd* item, bool toggle);
    void ClearSelection();
    void SelectAllItem();
    void SelectNextPrev(bool next);
    void DeleteSelItems();
    void SetInsertMode(std::uint32_t kind);
    void ClearInsertMode();
    // A new item by a rubber band from `point` (form coordinates).
    bool CreateNewItem(QPoint point);

    void SetupClientTracker(CRectTracker& tracker, QRect* trueRect = nullptr) const;
    void SetupItemTracker(CRectTracker& tracker, const QWidget* item,
                          QRect* trueRect = nullptr) const;
    // `point` in form coordinates.
    bool SetTrackerCursor(int hitCode, QPoint point);
    bool TrackSel(QWidget* form, CFormItemWnd* item, QPoint point);
    // A rubber band in `window`, from `point` in its coordinates.
    bool TrackRubberBand(QPoint point, QWidget* window, bool add);

    // Tab order.
    void SetTabOrderMode();
    int GetItemTabNum(const QWidget* item) const;
    // The form window's click in tab-order mode.
    void PlaceNextInTabOrder(CFormItemWnd* item) { SetNextTabOrder(item); }

    // Layout commands (the command ids of the controller).
    bool IsLayoutAction1() const;
    bool IsLayoutAction2() const;
    bool IsLayoutAction3() const;
    void LayoutAction1(std::uint32_t command);
    void LayoutAction2(std::uint32_t command);
    void LayoutAction3(std::uint32_t command);
    void MoveSelItem(std::uint32_t command);
    void MoveSelItem(QPoint offset);
    void MoveAllItem(QPoint offset);
    void SizeSelItem(std::uint32_t command);
    void SnapGrid(QRect* rect) const;
    void SnapGrid(QPoint* point) const;
    // Paints the parent's area around the form (null: a painter of its own is not
    // possible outside a paint event, so the area is repainted instead).
    void InvalidateFormRect(QPainter* painter);
    void DrawScreenSizeLine(bool on);
    void ShowInvisibleItem(bool on);
    void ToggleGrid();

    // Undo and redo through the stacks, refused in tab-order and insert modes.
    bool UndoChange();
    bool RedoChange();

    // The grid and line settings; SaveINI writes them.
    bool m_grid = true;
    int m_gridStepV = 5;
    int m_gridStepH = 5;
    COLORREF m_gridColor = 0;
    bool m_screenSizeLine = false;
    int m_screenHeight = 480;
    int m_screenWidth = 640;
    COLORREF m_screenSizeColor = RGB(128, 0, 0);
    int m_itemWidth = 100;
    int m_itemHeight = 20;
    bool m_formPropsOnEmptySel = false;

protected:
    // Takes the form as it is now as an undo step: a derived model calls it from its
    // Pre… hooks. Undo brings that form back, redo the form it replaced.
    void LogFormSnapshot();

    void InvalidateForm(const QRect* rect);
    void InvalidateAllItems();
    void ShowInvisibleItem(CFormItemWnd* item, bool show);
    int GetStepGrid_X() const;
    int GetStepGrid_Y() const;
    void SetNextTabOrder(CFormItemWnd* item);
    virtual bool CreateNewItem(const QRect& rect, std::uint32_t kind, QWidget* parent, void* data);
    // Off while a derived model places a whole stored form: its new items are not selected
    // one by one (each costs a pass over the growing selection); the model clears the
    // selection when it is done.
    bool m_selectNewItems = true;

public:
    // The item list's new order (the dialog's rows): unknown windows and repeats are left
    // out, items it does not name keep their order behind the named ones.
    void SetNewTabOrder(const std::vector<QWidget*>& order);
    // The form window is going away (its own destructor): its items go first.
    void FormWindowDestroyed(CFormWnd* form);
    // Repaints the area around the form.
    void InvalidateAroundForm();
    // The form's parent hears of every new form size (after the form was resized).
    void SetFormSizeNotice(std::function<void(const CFormSizeInfo&)> notice)
    {
        m_formSizeNotice = std::move(notice);
    }

private:
    friend class CFormSnapshotCommand;
    std::vector<std::uint8_t> StoreForm() const;
    void RestoreForm(const std::vector<std::uint8_t>& bytes);
    void ApplyFont();
    bool IsLayoutAction(int needed) const;

    struct ItemClass
    {
        std::uint16_t schema = 1;
        std::vector<std::string> windowClasses;
        ChildItemFactory factory;
    };
    std::map<std::string, ItemClass> m_itemClasses;
    std::function<void(const CFormSizeInfo&)> m_formSizeNotice;

    QFont m_font;
    FormFontDescription m_fontDescription;
    std::uint32_t m_insertTool = FormNoInsertTool;
    bool m_showInvisible = true;
    bool m_tabOrderMode = false;
    CFormItemWnd* m_tabOrderLast = nullptr;
    CSelection m_selection;
    int m_handleSize;
    std::unique_ptr<CFormWnd> m_formWnd;
    ItemList m_items;
    std::list<CRelatedItem> m_related;
    ItemList m_nonSelItems;
    int m_modified = 0;
    QCursor m_cursorArrow{Qt::ArrowCursor};
    QCursor m_cursorCross{Qt::CrossCursor};
    QCursor m_cursorMove{Qt::SizeAllCursor};
};

// The item record of one item (nothing on a reader), and one item made from its record
// as a child of `parent` by the model's registered classes: null when its window cannot
// be made; CArchiveException when the record is damaged or names an unknown class.
void SaveDlgItemToArchive(archive::Writer& ar, const CFormItemWnd& item);
std::unique_ptr<CFormItemWnd> CreateDlgItemFromArchive(archive::Reader& ar, QWidget* parent,
                                                       const CFormEditorModel& classes);
// One window's record on its own (id, text, styles, screen rectangle).
void SerializeWnd(archive::Writer& ar, const CEditedWnd& window);
void SerializeWnd(archive::Reader& ar, CEditedWnd& window);
