// The references of the resource objects: which objects each kind names in its record and
// its texts, the places the graph labels them with, and whether an object is used.
#include "CBRItem.h"
#include "RecordSamples.h"

#include <stockroom/PlaceLabels.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stockroom;

namespace {

// Checks which objects a record says it refers to. The tests build a record with
// samples::MakeItem, fill its form by hand and collect into two arrays: `direct` takes names that
// stand in a field of their own, `parsing` takes names found by reading a text. Uses flattens a
// graph array into Use values, so that one comparison covers type, name, places and order
// together, and PrintTo makes a mismatch readable. CollectLinks and IsUseObject are then held
// against the same records, since they need not agree with the graph on called objects.
struct Use
{
    std::int32_t type;
    std::string name;
    std::vector<std::string> places;

    // Memberwise, so the order of the places counts too: {Form, start} does not equal {start,
    // Form}.
    bool operator==(const Use&) const = default;
};

std::vector<Use> Uses(const TObjectArrayGraph& graph)
{
    std::vector<Use> uses;
    for (const TObjectGraph& node : graph)
        uses.push_back({node.m_type, node.m_name, node.m_placesOfUse});
    return uses;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Use;
// without it a failure would print raw bytes.
void PrintTo(const Use& use, std::ostream* out)
{
    *out << use.type << " " << use.name << " [";
    for (const std::string& place : use.places)
        *out << place << ";";
    *out << "]";
}

template <class Item>
Item& As(CBRItem& item)
{
    // The reference cast throws std::bad_cast when record and class do not belong together, so a
    // wrong pairing ends the test at once and no null has to be checked.
    return dynamic_cast<Item&>(item);
}

std::unique_ptr<RIDlgFieldForm> Implant(const char* name, std::int32_t kind)
{
    auto field = std::make_unique<RIDImplantForm>();
    field->m_flags = RIDlgFieldForm::KindImplant;
    field->m_fieldName = name;
    field->m_implantKind = kind;
    return field;
}

const char* Form = stockroom::PlaceLabel(stockroom::PlaceForm);

TEST(References, DialogFieldsNameTheirObjects)
{
    auto item = samples::MakeItem(BRTypeDialog);
    BRDialogForm& form = As<CBRDialog>(*item).GetKindForm();
    form.m_fields.push_back(Implant("Orders", RIDImplantForm::ImplantDialog));
    // The name ends in a blank and is expected back as "Menu", so names are trimmed before they
    // are reported.
    form.m_fields.push_back(Implant("Menu ", RIDImplantForm::ImplantButtons));
    form.m_fields.push_back(Implant("List", RIDImplantForm::ImplantBrowser));
    // One past ImplantSplit is a kind that names no object: "Ignored" must turn up in neither
    // array.
    form.m_fields.push_back(Implant("Ignored", RIDImplantForm::ImplantSplit + 1));
    // A memo's lookup is no lookup: only its label counts.
    auto memo = std::make_unique<RIDInputLineForm>();
    memo->m_flags = RIDlgFieldForm::KindInputLine | RIDlgFieldForm::FlagMemo;
    memo->m_inputOptions = RIDInputLineForm::InputLookup;
    memo->m_properties[1] = "@DIALOG Label";
    // Same slot as the lookup text of the next field; the memo flag alone keeps "Clients" out,
    // which the last check of this test confirms.
    memo->m_properties[2] = "Clients";
    form.m_fields.push_back(std::move(memo));
    auto lookup = std::make_unique<RIDInputLineForm>();
    lookup->m_flags = RIDlgFieldForm::KindInputLine;
    lookup->m_inputOptions = RIDInputLineForm::InputLookup;
    // The first part has no keyword and counts as type 2; the part after the semicolon brings its
    // own, so DIALOG Card becomes type 1.
    lookup->m_properties[2] = "Goods; DIALOG Card";
    form.m_fields.push_back(std::move(lookup));
    auto text = std::make_unique<RIDStaticTextForm>();
    text->m_flags = RIDlgFieldForm::KindStaticText;
    text->m_text = "@EXEC Fill";
    form.m_fields.push_back(std::move(text));
    // Both names were met before, with different results. Fill is already in `parsing`, so its
    // entry only gains a second place. Orders is so far only in `direct`, so `parsing` gets an
    // entry of its own for it: duplicates are merged within an array, not across the two.
    form.m_windowTexts[10] = "EXEC Fill; DIALOG Orders";
    form.m_menuName = "Main";
    form.m_calledObjects = {TObject(4, "Calc")};

    TObjectArrayGraph direct;
    TObjectArrayGraph parsing;
    EXPECT_EQ(item->CollectLinksGraph(direct, parsing), 0);
    const char* called = stockroom::PlaceLabel(stockroom::PlaceCalledObjects);
    const char* properties = stockroom::PlaceLabel(stockroom::PlaceProperties);
    const char* start = stockroom::PlaceLabel(stockroom::PlaceInitialisationCode);
    // Called objects come first, then the menu name, then the implants in the order of the fields.
    EXPECT_EQ(Uses(direct), (std::vector<Use>{{4, "Calc", {called}},
                                              {5, "Main", {properties}},
                                              {1, "Orders", {Form}},
                                              {5, "Menu", {Form}},
                                              {2, "List", {Form}}}));
    EXPECT_EQ(Uses(parsing), (std::vector<Use>{{1, "Label", {Form}},
                                               {2, "Goods", {Form}},
                                               {1, "Card", {Form}},
                                               {4, "Fill", {Form, start}},
                                               {1, "Orders", {start}}}));

    TObjectArray plainDirect;
    TObjectArray plainParsing;
    item->CollectLinks(plainDirect, plainParsing);
    EXPECT_EQ(plainDirect.size(), 5u);
    EXPECT_EQ(plainParsing.size(), 5u);
    // The called objects are no use of the record's own.
    EXPECT_TRUE(item->IsUseObject(TObject(1, "ORDERS")));
    // Found only in a text, and still a use.
    EXPECT_TRUE(item->IsUseObject(TObject(2, "Goods")));
    EXPECT_FALSE(item->IsUseObject(TObject(4, "Calc")));
    EXPECT_FALSE(item->IsUseObject(TObject(2, "Clients")));
}

TEST(References, MenuItemsAreLabelledWithTheirPath)
{
    auto item = samples::MakeItem(BRTypeMenu);
    BRMenuForm& form = As<CBRMenu>(*item).GetKindForm();
    form.m_startProcedure = "Start";
    auto add = [&](std::int32_t kind, std::int32_t level, const char* caption,
                   const char* object) {
        RIMenuItemForm menuItem;
        menuItem.m_itemKind = kind;
        menuItem.m_level = level;
        menuItem.m_caption = caption;
        menuItem.m_objectName = object;
        form.m_items.push_back(menuItem);
    };
    // A heading without an object reports nothing itself, but its caption starts the path of the
    // items below it.
    add(9, 0, "Файл", "");
    add(2, 1, "Открыть", "Doc");
    add(9, 1, "", "");
    add(5, 3, "Глубоко", "Proc");
    // Level 0 starts the path afresh. With no object name given, the caption serves as the name.
    add(7, 0, "Sub", "");
    add(3, 0, "@EXEC Fill", "Sales");

    TObjectArrayGraph direct;
    TObjectArrayGraph parsing;
    item->CollectLinksGraph(direct, parsing);
    const char* properties = stockroom::PlaceLabel(stockroom::PlaceProperties);
    // Item kinds are not object types: kind 2 gives type 1, 5 gives 4, 7 gives 5 and 3 gives 10.
    EXPECT_EQ(Uses(direct), (std::vector<Use>{{4, "Start", {properties}},
                                              {1, "Doc", {"Меню: Файл\\ Открыть"}},
                                              {4, "Proc", {"Меню: Файл\\ Глубоко"}},
                                              {5, "Sub", {"Меню: Sub"}},
                                              {10, "Sales", {"Меню: @EXEC Fill"}}}));
    const char* captions = stockroom::PlaceLabel(stockroom::PlaceConstructor);
    EXPECT_EQ(Uses(parsing), (std::vector<Use>{{4, "Fill", {captions}}}));
    EXPECT_TRUE(item->IsUseObject(TObject(5, "sub")));
    EXPECT_TRUE(item->IsUseObject(TObject(4, "Start")));
}

TEST(References, TextsOfEachKindAreLabelledWithTheirPlaces)
{
    auto browser = samples::MakeItem(BRTypeBrowser);
    As<CBRBrowser>(*browser).GetKindForm().m_windowTexts = {{11, "DIALOG Called"},
                                                            {2, "BROWSER Linked"}};
    auto module = samples::MakeItem(BRTypeModule);
    BRModuleForm& moduleForm = As<CBRModule>(*module).GetKindForm();
    // Expected in neither array: the case below asks for no direct links and only the two texts'
    // procedures.
    moduleForm.m_calledObjects = {TObject(4, "NeverReported")};
    moduleForm.m_constructorText = "EXEC Init";
    moduleForm.m_destructorText = "EXEC Done";
    auto proc = samples::MakeItem(BRTypeProc);
    As<CBRProc>(*proc).GetKindForm().m_copyDirective = "EXEC Copy";

    struct Case
    {
        CBRItem* item;
        std::vector<Use> parsing;
        std::size_t direct;
    };
    using stockroom::PlaceLabel;
    // The browser's texts are given as 11, then 2, but are expected as 2, then 11; the number also
    // picks the label.
    const Case cases[] = {
        {browser.get(),
         {{2, "Linked", {PlaceLabel(stockroom::PlaceObjectList)}},
          {1, "Called", {PlaceLabel(stockroom::PlaceCalledObjects)}}},
         0},
        {module.get(),
         {{4, "Init", {PlaceLabel(stockroom::PlaceConstructor)}},
          {4, "Done", {PlaceLabel(stockroom::PlaceDestructor)}}},
         0},
        {proc.get(), {{4, "Copy", {PlaceLabel(stockroom::PlaceCopyDirective)}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->GetType());
        TObjectArrayGraph direct;
        TObjectArrayGraph parsing;
        c.item->CollectLinksGraph(direct, parsing);
        EXPECT_EQ(Uses(parsing), c.parsing);
        EXPECT_EQ(direct.size(), c.direct);
    }
}

TEST(References, AZProceduresReferencedObjectsJoinItsCalledOnesOnce)
{
    auto item = samples::MakeItem(BRTypeZScript);
    BRZScriptForm& form = As<CBRZScript>(*item).GetKindForm();
    form.m_calledObjects = {TObject(4, "Called")};
    // "called" differs from the called object only in case, so joining the lists must add one
    // entry, not two.
    form.m_referencedObjects = {TObject(12, "Referenced"), TObject(4, "called")};

    TObjectArray direct;
    TObjectArray parsing;
    item->CollectLinks(direct, parsing);
    EXPECT_EQ(direct.size(), 2u);
    // CollectLinks reports both objects but leaves the record's own list as it was.
    EXPECT_EQ(form.m_calledObjects.size(), 1u);
    // CollectLinksGraph does change the record: the first run takes the called list from 1 to 2
    // entries, and the second must find "Referenced" there and leave it at 2.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        TObjectArrayGraph graphDirect;
        TObjectArrayGraph graphParsing;
        item->CollectLinksGraph(graphDirect, graphParsing);
        EXPECT_EQ(graphDirect.size(), 2u);
        EXPECT_EQ(form.m_calledObjects.size(), 2u);
    }
    EXPECT_FALSE(item->IsUseObject(TObject(12, "Referenced")));
}

}
