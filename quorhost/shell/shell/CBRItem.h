// The runtime's items: what a window, menu or procedure needs of its stored object, copied
// once out of the stored record and then only read. The object cache owns them.
#pragma once
#include <stockroom/BRBrowserForm.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/BRZScriptForm.h>
#include <stockroom/TObject.h>

#include <archive/Rect.h>
#include <time/COleDateTime.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BRDialogForm;
class BRItemForm;
class BRMDIForm;
class BRProcForm;
class BRWindowItemForm;
class RIDlgFieldForm;

class CBRItem
{
public:
    CBRItem();
    virtual ~CBRItem();
    CBRItem(const CBRItem&) = delete;
    CBRItem& operator=(const CBRItem&) = delete;

    // The object kind (BRType).
    virtual std::int32_t GetType() const = 0;
    // The common header of the stored record.
    virtual void CopyForm(const BRItemForm& form);

    std::uint32_t m_state = 1;
    std::int32_t m_id = 0;
    std::string m_strName;
    std::int32_t m_headerNumber = 0;
    // The item of the parent object (not owned); the cache sets it.
    CBRItem* m_pParent = nullptr;
    std::string m_strParent;
    TObjectArray m_linkedObjects;
    COleDateTime m_editDate;
    // The substitution group the object was stored for, and its number.
    std::string m_strGroup;
    std::int32_t m_groupId = 0;
    std::string m_strHelpPage;
    std::string m_strHelpFile;
    std::string m_strDeveloperId;
    std::uint8_t m_protected = 0;
    std::int32_t m_headerWord = 0;

    // The item and the items up its parent chain, nearest first, each once. Stored objects
    // may name themselves or each other as parents, and the cache links them as stored: a
    // chain that comes back to an item met already ends before it, and says so once for
    // this item (a message naming it and the item met again). Every walk up the parents
    // goes through here.
    std::vector<const CBRItem*> ParentChain() const;

private:
    mutable bool m_cycleReported = false;
};

class CBRWindowItem : public CBRItem
{
public:
    virtual void CopyWindowForm(const BRWindowItemForm& form);

    std::int32_t m_helpId = 0;
    std::string m_strMenu;
    std::string m_strStatusLine;
    std::string m_strDialog;
    std::int32_t m_listOptions = 0;
    std::int32_t m_toolbarOptions = 0;
    archive::Rect m_rect;
    // 1 centre the frame, 2 maximise it, 4 the placement came from an old description.
    std::int32_t m_placement = 0;
    std::string m_strTitle;
    std::map<std::int32_t, std::string> m_texts;

    // The placement an old-format description gives by the character column and row of its
    // window: a column above 1 moves the left and top edges back by one character cell
    // (each only when it is larger than the cell); a column of 0 or 1 marks the old format
    // (4), in row 0 centred (column 0) or maximised (column 1).
    void SetSizeMode(std::uint8_t column, std::uint8_t row);
};

// A field of a dialog, with the field kind's own parts.
class CRIDlgField
{
public:
    virtual ~CRIDlgField();
    // The item of the stored field's kind; null for a field of no built kind.
    static std::unique_ptr<CRIDlgField> Create(const RIDlgFieldForm& field);

    std::uint32_t m_flags = 0;
    archive::Rect m_rect;
    std::string m_strField;
    std::int32_t m_fieldNumber = 0;
    std::map<std::int32_t, std::string> m_properties;

protected:
    virtual void CopyOwn(const RIDlgFieldForm& field);
};

class CRIDInputLine : public CRIDlgField
{
public:
    std::int32_t m_inputOptions = 0;
    std::string m_strHint;
    std::int32_t m_labelOptions = 0;
    std::int32_t m_link = 0;
    std::int32_t m_drawColumn = 0;
    std::int32_t m_dataColumn = 0;
    archive::Rect m_labelRect;

protected:
    void CopyOwn(const RIDlgFieldForm& field) override;
};

class CRIDImplant : public CRIDlgField
{
public:
    std::int32_t m_implantKind = 0;
    std::int32_t m_implantOptions = 0;

protected:
    void CopyOwn(const RIDlgFieldForm& field) override;
};

class CRIDTab : public CRIDImplant
{
public:
    std::int32_t m_tabNumber = 0;

protected:
    void CopyOwn(const RIDlgFieldForm& field) override;
};

class CRIDSplit : public CRIDImplant
{
public:
    std::int32_t m_paneCount = 0;

protected:
    void CopyOwn(const RIDlgFieldForm& field) override;
};

class CRIDStaticText : public CRIDlgField
{
public:
    std::string m_strText;
    std::int32_t m_textStyle = 0;

protected:
    void CopyOwn(const RIDlgFieldForm& field) override;
};

class CRIDRect : public CRIDlgField
{
public:
    std::uint32_t m_kindFlags = 0;
    std::int32_t m_boxStyle = 0;

protected:
    void CopyOwn(const RIDlgFieldForm& field) override;
};

class CRIDActiveX : public CRIDlgField
{
public:
    archive::Rect m_reserved;
    std::int32_t m_labelStyle = 0;
    archive::Rect m_labelRect;

protected:
    void CopyOwn(const RIDlgFieldForm& field) override;
};

class CBRDialog : public CBRWindowItem
{
public:
    std::int32_t GetType() const override { return 1; }
    void Load(const BRDialogForm& form);

    std::int32_t m_fieldCount = 0;
    std::int32_t m_dialogOptions = 0x0C80;
    // In the stored order; a field of no built kind is a null entry.
    std::vector<std::unique_ptr<CRIDlgField>> m_fields;
};

class CBRBrowser : public CBRWindowItem
{
public:
    std::int32_t GetType() const override { return 2; }
    void Load(const BRBrowserForm& form);

    std::int32_t m_browserFlags = 0;
    std::int32_t m_browserWord2 = 0;
    std::vector<RIBColForm> m_columns;
};

class CBRMDI : public CBRWindowItem
{
public:
    std::int32_t GetType() const override { return 3; }
    void Load(const BRMDIForm& form);

    std::int32_t m_mdiOptions = 0;
};

class CBRProc : public CBRItem
{
public:
    std::int32_t GetType() const override { return 4; }
    void Load(const BRProcForm& form);

    // Comments removed.
    std::string m_strText;
    std::string m_strSecondText;
};

class CBRMenu : public CBRItem
{
public:
    std::int32_t GetType() const override { return 5; }
    void Load(const BRMenuForm& form);

    // The menu's start procedure, shown as its title, and its hot key word.
    std::string m_strTitle;
    std::int32_t m_menuHotKey = 0;
    // Kind flags: 1 merged into the target, 2 a sub-menu, 4 the items keep their own ids,
    // 8 the flag of the command records.
    std::int32_t m_menuFlags = 0;
    std::vector<RIMenuItemForm> m_items;

    // A menu compiled from a text at run time (sXFunction::CompileMenu): no stored object
    // stands behind it, so a reload keeps it. Its caption and the header's texts.
    bool m_builtAtRunTime = false;
    std::string m_strCaption;
    std::string m_strHeaderText;
    std::int32_t m_headerObjectId = 0;
    std::int32_t m_headerValue = 0;
};

class CBRZProc : public CBRItem
{
public:
    std::int32_t GetType() const override { return 12; }
    void Load(const BRZScriptForm& form);

    BRZScriptForm m_form;
};

// An error text of the database, by number and language.
class CBRError : public CBRItem
{
public:
    std::int32_t GetType() const override { return 7; }
    // 1 when a text of the language (or the nearest below it) is stored, else 0; read
    // from the repository's error texts.
    int Load(std::int32_t number, std::int32_t language);

    std::int32_t m_errorNumber = 0;
};

class CDatabase;

// A help page of the application, a row of [x_help]: its id, its name and its text.
class CBRHelp : public CBRItem
{
public:
    std::int32_t GetType() const override { return 8; }
    // Reads the page by id when `id` is not 0, else by name; 1 when a row was read, 0
    // when none (or the connection is not open). A name written as '%…%' is looked for
    // within the pages' names (the text between the marks taken literally), any other
    // name as the whole name, case ignored. Among several rows, those of `language`, then
    // the one whose whole name is the text, then the lowest id. `source` is the caller's
    // and not used by the reader. Database errors raise.
    int Load(CDatabase* db, short id, const char* name, const char* source, int language,
             int flags);

    short m_helpId = 0;
    std::string m_strText;
};
