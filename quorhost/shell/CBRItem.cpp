// The runtime items, copied out of the stored records.
#include "shell/CBRItem.h"

#include <interpreter/sCharToRect.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sUtil.h>
#include <odbc/CDatabase.h>
#include <odbc/CFieldExchange.h>
#include <quorstores/CX_HelpRec.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRMDIForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/RIDlgFieldForm.h>

#include <algorithm>

namespace {

std::string WithoutComments(const std::string& text)
{
    std::string copy = text;
    sUtil::delComment(copy.data(), false, false);
    copy.resize(std::char_traits<char>::length(copy.c_str()));
    return copy;
}

std::string TextOr(const std::map<std::int32_t, std::string>& texts, std::int32_t number)
{
    const auto found = texts.find(number);
    return found != texts.end() ? found->second : std::string();
}

// Texts `first` and `tabs` go before the main text 1, the tab list as "TAB{…};".
void MergeTexts(std::map<std::int32_t, std::string>& texts, std::int32_t first,
                std::int32_t tabs)
{
    std::string merged = TextOr(texts, first);
    const std::string tabText = TextOr(texts, tabs);
    if (!tabText.empty())
        merged += "TAB{" + tabText + "};";
    merged += TextOr(texts, 1);
    // An item without any of them keeps no text: opening it says it has no query.
    if (!merged.empty())
        merged += ";";
    texts[1] = merged;
    texts.erase(first);
    texts.erase(tabs);
}

}

CBRItem::CBRItem() = default;

CBRItem::~CBRItem() = default;

std::vector<const CBRItem*> CBRItem::ParentChain() const
{
    std::vector<const CBRItem*> chain;
    for (const CBRItem* level = this; level; level = level->m_pParent) {
        if (std::find(chain.begin(), chain.end(), level) != chain.end()) {
            if (!m_cycleReported) {
                m_cycleReported = true;
                ui::AppMessageBox(
                    text::FillArguments("Цепочка родителей объекта %s возвращается к объекту "
                                        "%s: дальше она не просматривается.",
                                        {m_strName, level->m_strName}),
                    MB_ICONEXCLAMATION | MB_OK);
            }
            break;
        }
        chain.push_back(level);
    }
    return chain;
}

void CBRItem::CopyForm(const BRItemForm& form)
{
    m_strName = form.m_objectName;
    m_headerNumber = form.m_headerNumber;
    m_strParent = form.m_parentObject;
    m_linkedObjects.Copy(form.m_calledObjects);
    m_editDate = form.m_editDate;
    m_strGroup = form.m_groupName;
    m_groupId = form.m_groupId;
    m_strDeveloperId = form.m_developerId;
    m_protected = form.m_protection ? 1 : 0;
    m_headerWord = form.m_dataChecksum;
}

void CBRWindowItem::CopyWindowForm(const BRWindowItemForm& form)
{
    CopyForm(form);
    m_helpId = form.m_helpNumber;
    m_strMenu = form.m_menuName;
    m_strStatusLine = form.m_statusLineName;
    m_strDialog = form.m_dialogName;
    m_listOptions = form.m_windowOptions;
    m_toolbarOptions = form.m_secondOptions;
    m_rect = form.m_windowRect;
    m_placement = form.m_placement;
    m_strTitle = form.m_title;
    m_texts.clear();
    for (const auto& [number, text] : form.m_windowTexts)
        m_texts[number] = WithoutComments(text);
    if (GetType() == 1)
        MergeTexts(m_texts, 10, 11);
    else if (GetType() == 2)
        MergeTexts(m_texts, 9, 10);
}

void CBRWindowItem::SetSizeMode(std::uint8_t column, std::uint8_t row)
{
    if (column > 1) {
        const CSize cell = sCharToRect::m_size;
        if (m_rect.left > cell.cx)
            m_rect.left -= cell.cx;
        if (m_rect.top > cell.cy)
            m_rect.top -= cell.cy;
        return;
    }
    m_placement = 4;
    if (row == 0)
        m_placement |= column == 0 ? 1 : 2;
}

CRIDlgField::~CRIDlgField() = default;

std::unique_ptr<CRIDlgField> CRIDlgField::Create(const RIDlgFieldForm& field)
{
    // The bits are tested in this order and the last one set decides the class.
    std::unique_ptr<CRIDlgField> item;
    const std::uint32_t flags = field.m_flags;
    if (flags & RIDlgFieldForm::KindActiveX)
        item = std::make_unique<CRIDActiveX>();
    if (flags & RIDlgFieldForm::KindRect)
        item = std::make_unique<CRIDRect>();
    if (flags & RIDlgFieldForm::KindStaticText)
        item = std::make_unique<CRIDStaticText>();
    if (flags & RIDlgFieldForm::KindInputLine)
        item = std::make_unique<CRIDInputLine>();
    if (flags & RIDlgFieldForm::KindImplant)
        item = std::make_unique<CRIDImplant>();
    if (flags & RIDlgFieldForm::KindTab)
        item = std::make_unique<CRIDTab>();
    if (flags & RIDlgFieldForm::KindSplit)
        item = std::make_unique<CRIDSplit>();
    if (!item)
        return nullptr;
    item->m_flags = field.m_flags;
    item->m_rect = field.m_rect;
    item->m_strField = field.m_fieldName;
    item->m_fieldNumber = field.m_fieldNumber;
    item->m_properties = field.m_properties;
    item->CopyOwn(field);
    return item;
}

void CRIDlgField::CopyOwn(const RIDlgFieldForm&) {}

// A stored field whose record is of another class than its flags name keeps only the
// common parts.
void CRIDInputLine::CopyOwn(const RIDlgFieldForm& field)
{
    const auto* input = dynamic_cast<const RIDInputLineForm*>(&field);
    if (!input)
        return;
    m_inputOptions = input->m_inputOptions;
    m_strHint = input->m_hint;
    m_labelOptions = input->m_labelOptions & 0xFFFF;
    m_link = input->m_linkOrSize & 0xFFFF;
    m_drawColumn = input->m_drawOrMemoOptions & 0xFFFF;
    m_dataColumn = input->m_data & 0xFFFF;
    m_labelRect = input->m_labelRect;
}

void CRIDImplant::CopyOwn(const RIDlgFieldForm& field)
{
    if (const auto* implant = dynamic_cast<const RIDImplantForm*>(&field)) {
        m_implantKind = implant->m_implantKind;
        m_implantOptions = implant->m_options;
    }
}

void CRIDTab::CopyOwn(const RIDlgFieldForm& field)
{
    CRIDImplant::CopyOwn(field);
    if (const auto* tab = dynamic_cast<const RIDTabForm*>(&field))
        m_tabNumber = tab->m_count;
    const auto text = m_properties.find(1);
    if (text != m_properties.end())
        text->second = WithoutComments(text->second);
}

void CRIDSplit::CopyOwn(const RIDlgFieldForm& field)
{
    CRIDImplant::CopyOwn(field);
    if (const auto* split = dynamic_cast<const RIDSplitForm*>(&field))
        m_paneCount = split->m_count;
    const std::int32_t count = static_cast<std::int32_t>(m_properties.size());
    for (auto& [number, text] : m_properties)
        if (number >= 0 && number < 7 && number < count)
            text = WithoutComments(text);
}

void CRIDStaticText::CopyOwn(const RIDlgFieldForm& field)
{
    if (const auto* text = dynamic_cast<const RIDStaticTextForm*>(&field)) {
        m_strText = text->m_text;
        m_textStyle = text->m_options;
    }
}

void CRIDRect::CopyOwn(const RIDlgFieldForm& field)
{
    m_kindFlags = field.m_flags;
    if (const auto* box = dynamic_cast<const RIDRectForm*>(&field))
        m_boxStyle = box->m_options;
}

void CRIDActiveX::CopyOwn(const RIDlgFieldForm& field)
{
    if (const auto* control = dynamic_cast<const RIDActiveXForm*>(&field)) {
        m_reserved = control->m_controlRect;
        m_labelStyle = control->m_options;
        m_labelRect = control->m_controlRect;
    }
}

void CBRDialog::Load(const BRDialogForm& form)
{
    CopyWindowForm(form);
    m_fieldCount = static_cast<std::int32_t>(form.m_fields.size());
    m_dialogOptions = form.m_dialogOptions;
    m_fields.clear();
    for (const auto& field : form.m_fields)
        m_fields.push_back(field ? CRIDlgField::Create(*field) : nullptr);
    m_strHelpPage = form.m_helpPage;
    m_strHelpFile = form.m_helpFile;
}

void CBRBrowser::Load(const BRBrowserForm& form)
{
    CopyWindowForm(form);
    for (const std::int32_t number : {1, 3})
        if (auto text = m_texts.find(number); text != m_texts.end())
            text->second = WithoutComments(text->second);
    if (auto text = m_texts.find(4); text != m_texts.end()) {
        std::string bare = WithoutComments(text->second);
        sUtil::delBlank(bare.data());
        bare.resize(std::char_traits<char>::length(bare.c_str()));
        text->second = bare;
    }
    m_browserWord2 = form.m_treeWidth;
    m_browserFlags = form.m_listOptions & ~0x10;
    m_columns = form.m_columns;
    m_strHelpPage = form.m_helpPage;
    m_strHelpFile = form.m_helpFile;
}

void CBRMDI::Load(const BRMDIForm& form)
{
    CopyWindowForm(form);
    if (auto text = m_texts.find(1); text != m_texts.end())
        text->second = WithoutComments(text->second);
    m_mdiOptions = form.m_mdiListOptions;
}

void CBRProc::Load(const BRProcForm& form)
{
    CopyForm(form);
    m_strText = WithoutComments(form.m_scriptText);
    m_strSecondText = form.m_copyDirective;
}

void CBRMenu::Load(const BRMenuForm& form)
{
    CopyForm(form);
    m_strTitle = form.m_startProcedure;
    m_menuHotKey = form.m_menuHotKey;
    m_menuFlags = form.m_objectOptions;
    m_items = form.m_items;
}

void CBRZProc::Load(const BRZScriptForm& form)
{
    CopyForm(form);
    m_form.Assign(form);
}

int CBRError::Load(std::int32_t number, std::int32_t language)
{
    if (number == 0)
        return 0;
    sRuntimeHost* host = sRuntimeHost::Current();
    std::string text;
    if (!host || !host->GetErrorText(number, language, text))
        return 0;
    m_errorNumber = number;
    m_strName = text;
    return 1;
}

namespace {

// The help rows of an id or of a name, the filter's values bound.
class HelpRows : public CX_HelpRec
{
public:
    using CX_HelpRec::CX_HelpRec;

    void ById(int id)
    {
        m_byId = true;
        m_id = id;
        m_strFilter = "[id_help] = ?";
        m_nParams = 1;
    }
    void ByName(std::string pattern, bool within)
    {
        m_byId = false;
        m_name = std::move(pattern);
        m_strFilter = within ? "[name_help] LIKE ?" : "[name_help] = ?";
        m_nParams = 1;
    }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        CX_HelpRec::DoFieldExchange(pFX);
        pFX->SetFieldType(CFieldExchange::inputParam);
        if (m_byId)
            RFX_Int(pFX, "[id_help]", m_id);
        else
            RFX_Text(pFX, "[name_help]", m_name, 255);
    }

private:
    bool m_byId = true;
    int m_id = 0;
    std::string m_name;
};

// The text between the marks of '%…%' with LIKE's own characters made literal (each in a
// class of its own), in the pattern's marks; false for a name without them.
bool WithinPattern(std::string_view name, std::string& pattern)
{
    if (name.size() < 4 || name.substr(0, 2) != "'%" || name.substr(name.size() - 2) != "%'")
        return false;
    const std::string_view inner = name.substr(2, name.size() - 4);
    pattern = "%";
    for (const char c : inner) {
        if (c == '%' || c == '_' || c == '[')
            pattern += std::string("[") + c + "]";
        else
            pattern += c;
    }
    pattern += '%';
    return true;
}

}

int CBRHelp::Load(CDatabase* db, short id, const char* name, const char*, int language, int)
{
    if (!db || !db->IsOpen())
        return 0;
    HelpRows rows(db);
    std::string whole = name ? name : "";
    if (id != 0) {
        rows.ById(id);
    } else {
        std::string pattern;
        const bool within = WithinPattern(whole, pattern);
        if (within)
            whole = whole.substr(2, whole.size() - 4);
        else
            pattern = whole;
        if (pattern.empty())
            return 0;
        rows.ByName(pattern, within);
    }
    rows.Open(CRecordset::snapshot);
    // The best row so far: the language's first, then the whole name's, then the lowest id.
    bool found = false;
    int bestRank = 0;
    int bestId = 0;
    std::string bestName;
    std::vector<std::uint8_t> bestMemo;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        const int rank = (rows.m_idLanguage == language ? 0 : 2)
                         + (text::EqualNoCase(rows.m_nameHelp, whole) ? 0 : 1);
        if (found && (rank > bestRank || (rank == bestRank && rows.m_idHelp >= bestId)))
            continue;
        found = true;
        bestRank = rank;
        bestId = rows.m_idHelp;
        bestName = rows.m_nameHelp;
        bestMemo = rows.IsFieldNull(&rows.m_memo) ? std::vector<std::uint8_t>() : rows.m_memo;
    }
    rows.Close();
    if (!found)
        return 0;
    m_helpId = static_cast<short>(bestId);
    m_id = bestId;
    m_strName = bestName;
    std::string text(bestMemo.begin(), bestMemo.end());
    text.resize(std::char_traits<char>::length(text.c_str()));
    m_strText = std::move(text);
    return 1;
}
