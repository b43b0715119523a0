// The references of the resource objects: the objects each kind names in the fields of
// its record and the objects the scans of its texts find.
#include "CBRItem.h"

#include "UseLists.h"
#include "stockroom/CObjectsParserXLanguage.h"
#include "stockroom/PlaceLabels.h"

#include <text/CaseRules.h>

#include <string>
#include <utility>
#include <vector>

using namespace stockroom;
using Scan = UseLists::Scan;

namespace {

// Returns a reference, so a number that has no text is answered with one shared static empty
// string that outlives the call. The lookup uses find, not operator[], and so adds no entry to the
// map.
const std::string& TextOf(const std::map<std::int32_t, std::string>& texts, std::int32_t number)
{
    static const std::string empty;
    const auto found = texts.find(number);
    return found == texts.end() ? empty : found->second;
}

}

namespace stockroom {

UseLists::UseLists(TObjectArrayGraph& directUses, TObjectArrayGraph& parsingUses)
    : m_directGraph(&directUses), m_parsingGraph(&parsingUses)
{
}

// The list form leaves it to the caller whether called objects count: CollectLinks passes true,
// IsUseObject false. Place labels are not kept in this form.
UseLists::UseLists(TObjectArray& directUses, TObjectArray& parsingUses, bool withCalled)
    : m_directList(&directUses), m_parsingList(&parsingUses), m_withCalled(withCalled)
{
}

// Drops a missing type or a name that is blank after trimming, so callers can pass optional fields
// without testing them first.
void UseLists::AddDirect(std::int32_t type, std::string_view name, std::string_view label)
{
    name = text::TrimView(name);
    if (type == BRTypeNone || name.empty())
        return;
    // A set list pointer selects the list form; it returns here because m_directGraph is only
    // given by the other constructor.
    if (m_directList) {
        m_directList->AddUnique(TObject(type, std::string(name)));
        return;
    }
    TObjectGraph node(type, std::string(name));
    node.AddPlaceLabel(label);
    m_directGraph->AddOrMerge(node);
}

// Used where the place is one of the fixed codes; the menu calls the label overload itself, with a
// path of captions.
void UseLists::AddDirect(std::int32_t type, std::string_view name, int place)
{
    AddDirect(type, name, PlaceLabel(place));
}

// The scan fills a local array first, and its objects then go to the list or the graph. The place
// matters only for the graph.
void UseLists::AddParsed(Scan scan, std::string_view text, int place)
{
    // Together with TextOf this lets callers name texts the record does not have: they arrive
    // empty and no parser is built for them.
    if (text.empty())
        return;
    TObjectArray found;
    CObjectsParserXLanguage parser;
    switch (scan) {
    case Scan::Script: parser.ParseScript(text, found); break;
    case Scan::Lookup: parser.ParseLookup(text, found); break;
    case Scan::Static: parser.ParseStatic(text, found); break;
    }
    if (m_parsingList) {
        m_parsingList->Merge(found);
        return;
    }
    // Each object found in one text gets the same label, which tells the section it came from but
    // not the position inside it.
    for (const TObject& object : found) {
        TObjectGraph node(object.m_type, object.m_name);
        node.AddPlaceLabel(PlaceLabel(place));
        m_parsingGraph->AddOrMerge(node);
    }
}

}

// Adds to the arrays it is given without clearing them, so a caller that wants only this object's
// links must pass empty ones.
int CBRItem::CollectLinksGraph(TObjectArrayGraph& directUses, TObjectArrayGraph& parsingUses)
{
    UseLists uses(directUses, parsingUses);
    CollectUses(uses);
    return 0;
}

int CBRItem::CollectLinks(TObjectArray& directUses, TObjectArray& parsingUses)
{
    UseLists uses(directUses, parsingUses, true);
    CollectUses(uses);
    return 0;
}

// The called objects never count here: only what the record's own fields and texts name.
bool CBRItem::IsUseObject(const TObject& object)
{
    // Each call runs a whole collection, parsing included, into two local arrays before it
    // searches them, so it is costly inside a loop.
    TObjectArray direct;
    TObjectArray parsing;
    UseLists uses(direct, parsing, false);
    CollectUses(uses);
    return direct.Find(object) >= 0 || parsing.Find(object) >= 0;
}

// The overrides for windows, procedures and menus call this first, which keeps the WithCalled test
// in one place.
void CBRItem::CollectUses(UseLists& uses)
{
    if (!uses.WithCalled())
        return;
    for (const TObject& object : GetForm().m_calledObjects)
        uses.AddDirect(object.m_type, object.m_name, PlaceCalledObjects);
}

void CBRWindowItem::CollectUses(UseLists& uses)
{
    CBRItem::CollectUses(uses);
    const BRWindowItemForm& form = GetWindowForm();
    uses.AddParsed(Scan::Static, form.m_title, PlaceProperties);
    uses.AddDirect(BRTypeMenu, form.m_menuName, PlaceProperties);
    uses.AddDirect(BRTypeMenu, form.m_statusLineName, PlaceProperties);
    uses.AddDirect(BRTypeDialog, form.m_dialogName, PlaceProperties);
    CollectFieldUses(uses);
    // Each pair gives a key in m_windowTexts and the place to report. The keys mean different
    // things for each kind of window, hence the virtual list.
    for (const auto& [number, place] : LinkTexts())
        uses.AddParsed(Scan::Script, TextOf(form.m_windowTexts, number), place);
}

// By default there are no fields to walk; dialogs override this.
void CBRWindowItem::CollectFieldUses(UseLists&) {}

// Static texts and rectangles are settled by their own flag bits before KindOfFlags is asked, so
// neither reaches the switch.
void CBRDialog::CollectFieldUses(UseLists& uses)
{
    for (const auto& field : m_form.m_fields) {
        if (!field)
            continue;
        const std::uint32_t flags = field->m_flags;
        const auto& properties = field->m_properties;
        if (flags & RIDlgFieldForm::KindStaticText) {
            if (const auto* text = dynamic_cast<const RIDStaticTextForm*>(field.get()))
                uses.AddParsed(Scan::Static, text->m_text, PlaceForm);
            continue;
        }
        if (flags & RIDlgFieldForm::KindRect)
            continue;
        switch (RIDlgFieldForm::KindOfFlags(flags)) {
        case RIDlgFieldForm::Kind::InputLine: {
            // Property 1 is scanned before the cast and the memo test, so it counts for memo
            // fields too.
            uses.AddParsed(Scan::Static, TextOf(properties, 1), PlaceForm);
            const auto* input = dynamic_cast<const RIDInputLineForm*>(field.get());
            if (!input || (flags & RIDlgFieldForm::FlagMemo))
                break;
            const std::int32_t options = input->m_inputOptions;
            if (options & (RIDInputLineForm::InputCheckGroup | RIDInputLineForm::InputRadioGroup))
                uses.AddParsed(Scan::Static, TextOf(properties, 2), PlaceForm);
            // Property 2 is read by the option bits. A lookup that also has bit 0x400 is not
            // scanned as one, and a field with both a group bit and a plain lookup bit has the
            // property scanned twice, once in each way.
            if ((options & RIDInputLineForm::InputLookup) && !(options & 0x400))
                uses.AddParsed(Scan::Lookup, TextOf(properties, 2), PlaceForm);
            break;
        }
        case RIDlgFieldForm::Kind::Tab:
            uses.AddParsed(Scan::Script, TextOf(properties, 1), PlaceForm);
            uses.AddParsed(Scan::Script, TextOf(properties, 2), PlaceForm);
            break;
        case RIDlgFieldForm::Kind::Split:
            // Panes are numbered from 0, unlike the properties of the other kinds: a count of 3
            // reads properties 0, 1 and 2.
            if (const auto* split = dynamic_cast<const RIDSplitForm*>(field.get()))
                for (std::int32_t p = 0; p < split->m_count; ++p)
                    uses.AddParsed(Scan::Script, TextOf(properties, p), PlaceForm);
            break;
        case RIDlgFieldForm::Kind::Implant:
            if (const auto* implant = dynamic_cast<const RIDImplantForm*>(field.get())) {
                // The implanted object is named by the field name itself. An unlisted kind becomes
                // BRTypeNone, which AddDirect drops.
                const std::int32_t type =
                    implant->m_implantKind == RIDImplantForm::ImplantBrowser  ? BRTypeBrowser
                    : implant->m_implantKind == RIDImplantForm::ImplantButtons ? BRTypeMenu
                    : implant->m_implantKind == RIDImplantForm::ImplantDialog  ? BRTypeDialog
                                                                               : BRTypeNone;
                uses.AddDirect(type, field->m_fieldName, PlaceForm);
            }
            break;
        default:
            break;
        }
    }
}

// The span points into a static array, so it stays valid after the return. A text whose key has no
// row here, such as 2 or 9, is not scanned.
std::span<const std::pair<std::int32_t, int>> CBRDialog::LinkTexts() const
{
    static constexpr std::pair<std::int32_t, int> Texts[] = {
        {1, PlaceSqlQuery},       {3, PlaceUpdateTrigger},    {4, PlaceDeleteTrigger},
        {5, PlaceInsertTrigger},  {6, PlaceQbeSection},       {7, PlaceLetInitialisation},
        {8, PlaceFinalSql},       {10, PlaceInitialisationCode}, {11, PlaceTabProcedure},
        {12, PlaceSubstitutionDirective}, {13, PlaceQueryDirective}, {14, PlaceCopyDirective},
    };
    return Texts;
}

// The rows are in scan order, not sorted by key. Key 3 is the top SQL here but the update trigger
// in a dialog, so rows cannot be copied between the kinds.
std::span<const std::pair<std::int32_t, int>> CBRBrowser::LinkTexts() const
{
    static constexpr std::pair<std::int32_t, int> Texts[] = {
        {1, PlaceSqlQuery},     {2, PlaceObjectList},   {3, PlaceTopSql},
        {4, PlaceBottomSql},    {5, PlaceFinalSql},     {9, PlaceInitialisationCode},
        {10, PlaceTabProcedure}, {6, PlaceContextMenu}, {11, PlaceCalledObjects},
        {12, PlaceSubstitutionDirective}, {13, PlaceQueryDirective}, {14, PlaceCopyDirective},
    };
    return Texts;
}

std::span<const std::pair<std::int32_t, int>> CBRMDI::LinkTexts() const
{
    static constexpr std::pair<std::int32_t, int> Texts[] = {
        {1, PlaceObjectList}, {2, PlaceTopSql},       {3, PlaceBottomSql},
        {4, PlaceFinalSql},   {5, PlaceCopyDirective},
    };
    return Texts;
}

void CBRProc::CollectUses(UseLists& uses)
{
    CBRItem::CollectUses(uses);
    uses.AddParsed(Scan::Script, m_form.m_scriptText, PlaceScript);
    uses.AddParsed(Scan::Script, m_form.m_copyDirective, PlaceCopyDirective);
}

void CBRMenu::CollectUses(UseLists& uses)
{
    CBRItem::CollectUses(uses);
    uses.AddDirect(BRTypeProc, m_form.m_startProcedure, PlaceProperties);
    // The captions of the items above the current one, by level.
    std::vector<std::string> ancestors;
    std::int32_t previousLevel = 0;
    std::string previousCaption;
    for (const RIMenuItemForm& item : m_form.m_items) {
        // The stack grows by exactly the rise in level, so that later pops balance. A jump from 0
        // to 2 adds one empty entry and then the previous caption; empty entries are left out of
        // the path.
        if (item.m_level > previousLevel) {
            ancestors.resize(ancestors.size() + static_cast<std::size_t>(item.m_level
                                                                         - previousLevel - 1));
            ancestors.push_back(previousCaption);
        } else {
            for (std::int32_t up = previousLevel - item.m_level; up > 0 && !ancestors.empty();
                 --up)
                ancestors.pop_back();
        }
        // Must stay ahead of the switch, whose default case skips to the next item: an item that
        // opens no object can still be the parent of those below it.
        previousLevel = item.m_level;
        previousCaption = item.m_caption;

        // For kind 7 the caption is the name of another menu, used as the target below, so it is
        // not scanned as text.
        if (item.m_itemKind != 7)
            uses.AddParsed(Scan::Static, item.m_caption, PlaceConstructor);
        std::int32_t type = BRTypeNone;
        std::string_view target = item.m_objectName;
        switch (item.m_itemKind) {
        case 1: type = BRTypeBrowser; break;
        case 2:
        case 6: type = BRTypeDialog; break;
        case 3: type = BRTypeReport; break;
        case 4: type = BRTypeMDI; break;
        case 5: type = BRTypeProc; break;
        case 7:
            type = BRTypeMenu;
            target = item.m_caption;
            break;
        default: continue;
        }
        std::string path = "Меню: ";
        for (const std::string& caption : ancestors)
            if (!caption.empty())
                path += caption + "\\ ";
        path += item.m_caption;
        uses.AddDirect(type, target, path);
    }
}

// Does not go through CBRItem::CollectUses, so a module reports only what the scans of its two
// texts find.
void CBRModule::CollectUses(UseLists& uses)
{
    uses.AddParsed(Scan::Script, m_form.m_constructorText, PlaceConstructor);
    uses.AddParsed(Scan::Script, m_form.m_destructorText, PlaceDestructor);
}

// Merging first lets the base collection pick up the referenced objects as called ones. The form
// is changed by this and keeps the merged list after the call.
int CBRZScript::CollectLinksGraph(TObjectArrayGraph& directUses, TObjectArrayGraph& parsingUses)
{
    m_form.m_calledObjects.Merge(m_form.m_referencedObjects);
    return CBRItem::CollectLinksGraph(directUses, parsingUses);
}

// Leaves the form as it is: the referenced objects are added in a second pass over the same lists,
// where AddUnique takes care of those already present.
int CBRZScript::CollectLinks(TObjectArray& directUses, TObjectArray& parsingUses)
{
    CBRItem::CollectLinks(directUses, parsingUses);
    UseLists uses(directUses, parsingUses, true);
    for (const TObject& object : m_form.m_referencedObjects)
        uses.AddDirect(object.m_type, object.m_name, PlaceCalledObjects);
    return 0;
}
