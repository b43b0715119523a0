// Test support for the stored records.
#include "RecordSamples.h"

#include <archive/Writer.h>

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

using namespace stockroom;

namespace samples {

Bytes Hex(const std::string& text)
{
    Bytes bytes;
    std::istringstream tokens(text);
    std::string token;
    while (tokens >> token) {
        if (token.size() >= 2 && token.front() == '\'' && token.back() == '\'')
            bytes.insert(bytes.end(), token.begin() + 1, token.end() - 1);
        else if (token.size() == 2)
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
        else
            throw std::invalid_argument("not a byte: " + token);
    }
    return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::unique_ptr<CBRItem> MakeItem(BRType kind)
{
    return stockroom::CreateResourceObject(kind, 1);
}

Bytes StoreBytes(const CBRItem& item)
{
    archive::Writer writer;
    item.Store(writer);
    return writer.TakeBytes();
}

namespace {

int RandomInt(std::mt19937& random)
{
    return static_cast<std::int32_t>(random());
}

bool Chance(std::mt19937& random, int percent)
{
    return static_cast<int>(random() % 100) < percent;
}

std::size_t RandomLength(std::mt19937& random)
{
    const int pick = static_cast<int>(random() % 1000);
    if (pick < 5)
        return 65530 + random() % 10;   // around the 4-byte prefix
    if (pick < 200)
        return 250 + random() % 10;     // around the 2-byte prefix
    if (pick < 400)
        return 0;
    return random() % 20;
}

std::string RandomText(std::mt19937& random)
{
    std::string text(RandomLength(random), '\0');
    for (char& c : text)
        c = static_cast<char>(random() % 256);
    return text;
}

archive::Rect RandomRect(std::mt19937& random)
{
    return {RandomInt(random), RandomInt(random), RandomInt(random), RandomInt(random)};
}

void FillNumberedTexts(std::map<std::int32_t, std::string>& texts, std::int32_t first,
                       std::int32_t last, std::mt19937& random)
{
    for (std::int32_t number = first; number <= last; ++number)
        if (Chance(random, 40))
            texts[number] = RandomText(random);
}

void FillHeader(BRItemForm& form, std::mt19937& random)
{
    form.m_headerNumber = RandomInt(random);
    form.m_parentObject = RandomText(random);
    form.m_objectOptions = RandomInt(random);
    const int called = static_cast<int>(random() % 4);
    for (int i = 0; i < called; ++i)
        form.m_calledObjects.push_back(TObject(RandomInt(random), RandomText(random)));
    form.m_developerId = RandomText(random);
    form.m_protection = Chance(random, 50);
    form.m_dataChecksum = RandomInt(random);
}

void FillWindow(BRWindowItemForm& form, std::mt19937& random)
{
    form.m_helpNumber = RandomInt(random);
    form.m_menuName = RandomText(random);
    form.m_statusLineName = RandomText(random);
    form.m_dialogName = RandomText(random);
    form.m_windowOptions = RandomInt(random);
    form.m_secondOptions = RandomInt(random);
    form.m_windowRect = RandomRect(random);
    form.m_placement = RandomInt(random);
    form.m_title = RandomText(random);
    FillNumberedTexts(form.m_windowTexts, 1, 14, random);
}

constexpr std::uint32_t KindBits = 0x3183C;

std::unique_ptr<RIDlgFieldForm> RandomField(RIDlgFieldForm::Kind kind, std::mt19937& random)
{
    using Kind = RIDlgFieldForm::Kind;
    std::unique_ptr<RIDlgFieldForm> field;
    std::uint32_t kindBit = 0;
    switch (kind) {
    case Kind::ActiveX: {
        auto activeX = std::make_unique<RIDActiveXForm>();
        for (auto& byte : activeX->m_controlBlock)
            byte = static_cast<std::uint8_t>(random());
        activeX->m_options = RandomInt(random);
        activeX->m_controlRect = RandomRect(random);
        field = std::move(activeX);
        kindBit = RIDlgFieldForm::KindActiveX;
        break;
    }
    case Kind::Rect: {
        auto rect = std::make_unique<RIDRectForm>();
        rect->m_options = RandomInt(random);
        field = std::move(rect);
        kindBit = RIDlgFieldForm::KindRect;
        break;
    }
    case Kind::StaticText: {
        auto staticText = std::make_unique<RIDStaticTextForm>();
        staticText->m_text = RandomText(random);
        staticText->m_options = RandomInt(random);
        field = std::move(staticText);
        kindBit = RIDlgFieldForm::KindStaticText;
        break;
    }
    case Kind::InputLine: {
        auto input = std::make_unique<RIDInputLineForm>();
        input->m_inputOptions = RandomInt(random);
        input->m_labelOptions = RandomInt(random);
        input->m_linkOrSize = RandomInt(random);
        input->m_drawOrMemoOptions = RandomInt(random);
        input->m_data = RandomInt(random);
        input->m_hint = RandomText(random);
        input->m_labelRect = RandomRect(random);
        field = std::move(input);
        kindBit = RIDlgFieldForm::KindInputLine;
        break;
    }
    case Kind::Tab:
    case Kind::Split:
    case Kind::Implant: {
        std::unique_ptr<RIDImplantForm> implant;
        if (kind == Kind::Tab) {
            auto tab = std::make_unique<RIDTabForm>();
            tab->m_count = RandomInt(random);
            implant = std::move(tab);
            kindBit = RIDlgFieldForm::KindTab;
        } else if (kind == Kind::Split) {
            auto split = std::make_unique<RIDSplitForm>();
            split->m_count = RandomInt(random);
            implant = std::move(split);
            kindBit = RIDlgFieldForm::KindSplit;
        } else {
            implant = std::make_unique<RIDImplantForm>();
            kindBit = RIDlgFieldForm::KindImplant;
        }
        implant->m_implantKind = RandomInt(random);
        implant->m_options = RandomInt(random);
        field = std::move(implant);
        break;
    }
    case Kind::None:
        return nullptr;
    }
    field->m_flags = kindBit | (static_cast<std::uint32_t>(random()) & ~KindBits);
    field->m_rect = RandomRect(random);
    field->m_fieldName = RandomText(random);
    field->m_fieldNumber = RandomInt(random);
    FillNumberedTexts(field->m_properties, 0, 5, random);
    return field;
}

void FillDialog(BRDialogForm& form, std::mt19937& random)
{
    using Kind = RIDlgFieldForm::Kind;
    form.m_dialogOptions = RandomInt(random);
    // In the order a stored dialog reads back: tab fields and split fields last.
    const Kind others[] = {Kind::ActiveX, Kind::Rect, Kind::StaticText, Kind::InputLine,
                           Kind::Implant};
    const int count = static_cast<int>(random() % 7);
    for (int i = 0; i < count; ++i)
        form.m_fields.push_back(RandomField(others[random() % std::size(others)], random));
    for (const Kind last : {Kind::Tab, Kind::Split}) {
        const int lastCount = static_cast<int>(random() % 3);
        for (int i = 0; i < lastCount; ++i)
            form.m_fields.push_back(RandomField(last, random));
    }
}

}

void FillRandom(CBRItem& item, std::mt19937& random)
{
    FillHeader(item.GetForm(), random);
    if (auto* window = dynamic_cast<BRWindowItemForm*>(&item.GetForm()))
        FillWindow(*window, random);
    if (auto* dialog = dynamic_cast<CBRDialog*>(&item)) {
        FillDialog(dialog->GetKindForm(), random);
    } else if (auto* browser = dynamic_cast<CBRBrowser*>(&item)) {
        BRBrowserForm& form = browser->GetKindForm();
        form.m_treeWidth = RandomInt(random);
        form.m_listOptions = RandomInt(random);
        const int count = static_cast<int>(random() % 5);
        for (int i = 0; i < count; ++i)
            form.m_columns.push_back({RandomInt(random), RandomInt(random), RandomText(random)});
    } else if (auto* mdi = dynamic_cast<CBRMDI*>(&item)) {
        mdi->GetKindForm().m_mdiListOptions = RandomInt(random);
    } else if (auto* menu = dynamic_cast<CBRMenu*>(&item)) {
        BRMenuForm& form = menu->GetKindForm();
        form.m_menuHotKey = RandomInt(random);
        form.m_startProcedure = RandomText(random);
        const int count = static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i) {
            RIMenuItemForm menuItem;
            menuItem.m_itemKind = RandomInt(random);
            menuItem.m_level = RandomInt(random);
            menuItem.m_caption = RandomText(random);
            menuItem.m_objectName = RandomText(random);
            menuItem.m_identifier = RandomText(random);
            menuItem.m_icon = RandomText(random);
            menuItem.m_hint = RandomText(random);
            menuItem.m_hotKey = RandomInt(random);
            form.m_items.push_back(menuItem);
        }
    } else if (auto* module = dynamic_cast<CBRModule*>(&item)) {
        BRModuleForm& form = module->GetKindForm();
        form.m_constructorText = RandomText(random);
        form.m_destructorText = RandomText(random);
        form.m_moduleIcon = RandomText(random);
    } else if (auto* proc = dynamic_cast<CBRProc*>(&item)) {
        proc->GetKindForm().m_scriptText = RandomText(random);
        proc->GetKindForm().m_copyDirective = RandomText(random);
    } else if (auto* zScript = dynamic_cast<CBRZScript*>(&item)) {
        zScript->GetKindForm().m_zText = RandomText(random);
    }
}

namespace {

Bytes FieldObjectBytes(const RIDlgFieldForm& field)
{
    archive::Writer writer;
    RIDlgFieldForm::WriteObject(writer, field);
    return writer.TakeBytes();
}

void ExpectSameHeader(const BRItemForm& expected, const BRItemForm& actual)
{
    EXPECT_EQ(actual.m_headerNumber, expected.m_headerNumber);
    EXPECT_EQ(actual.m_parentObject, expected.m_parentObject);
    EXPECT_EQ(actual.m_objectOptions, expected.m_objectOptions);
    ASSERT_EQ(actual.m_calledObjects.size(), expected.m_calledObjects.size());
    for (std::size_t i = 0; i < expected.m_calledObjects.size(); ++i) {
        EXPECT_EQ(actual.m_calledObjects[i].m_type, expected.m_calledObjects[i].m_type);
        EXPECT_EQ(actual.m_calledObjects[i].m_name, expected.m_calledObjects[i].m_name);
    }
    EXPECT_EQ(actual.m_developerId, expected.m_developerId);
    EXPECT_EQ(actual.m_protection, expected.m_protection);
    EXPECT_EQ(actual.m_dataChecksum, expected.m_dataChecksum);
}

void ExpectSameWindow(const BRWindowItemForm& expected, const BRWindowItemForm& actual)
{
    EXPECT_EQ(actual.m_helpNumber, expected.m_helpNumber);
    EXPECT_EQ(actual.m_menuName, expected.m_menuName);
    EXPECT_EQ(actual.m_statusLineName, expected.m_statusLineName);
    EXPECT_EQ(actual.m_dialogName, expected.m_dialogName);
    EXPECT_EQ(actual.m_windowOptions, expected.m_windowOptions);
    EXPECT_EQ(actual.m_secondOptions, expected.m_secondOptions);
    EXPECT_EQ(actual.m_windowRect, expected.m_windowRect);
    EXPECT_EQ(actual.m_placement, expected.m_placement);
    EXPECT_EQ(actual.m_title, expected.m_title);
    EXPECT_EQ(actual.m_windowTexts, expected.m_windowTexts);
}

}

void ExpectSameStoredFields(const CBRItem& expected, const CBRItem& actual)
{
    ASSERT_EQ(actual.GetType(), expected.GetType());
    ExpectSameHeader(expected.GetForm(), actual.GetForm());
    if (const auto* window = dynamic_cast<const BRWindowItemForm*>(&expected.GetForm()))
        ExpectSameWindow(*window, dynamic_cast<const BRWindowItemForm&>(actual.GetForm()));
    if (const auto* dialog = dynamic_cast<const CBRDialog*>(&expected)) {
        const BRDialogForm& want = dialog->GetKindForm();
        const BRDialogForm& got = dynamic_cast<const CBRDialog&>(actual).GetKindForm();
        EXPECT_EQ(got.m_dialogOptions, want.m_dialogOptions);
        ASSERT_EQ(got.m_fields.size(), want.m_fields.size());
        for (std::size_t i = 0; i < want.m_fields.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_STREQ(got.m_fields[i]->GetClassName(), want.m_fields[i]->GetClassName());
            EXPECT_EQ(FieldObjectBytes(*got.m_fields[i]), FieldObjectBytes(*want.m_fields[i]));
        }
    } else if (const auto* browser = dynamic_cast<const CBRBrowser*>(&expected)) {
        const BRBrowserForm& want = browser->GetKindForm();
        const BRBrowserForm& got = dynamic_cast<const CBRBrowser&>(actual).GetKindForm();
        EXPECT_EQ(got.m_treeWidth, want.m_treeWidth);
        EXPECT_EQ(got.m_listOptions, want.m_listOptions);
        EXPECT_EQ(got.m_columns, want.m_columns);
    } else if (const auto* mdi = dynamic_cast<const CBRMDI*>(&expected)) {
        EXPECT_EQ(dynamic_cast<const CBRMDI&>(actual).GetKindForm().m_mdiListOptions,
                  mdi->GetKindForm().m_mdiListOptions);
    } else if (const auto* menu = dynamic_cast<const CBRMenu*>(&expected)) {
        const BRMenuForm& want = menu->GetKindForm();
        const BRMenuForm& got = dynamic_cast<const CBRMenu&>(actual).GetKindForm();
        EXPECT_EQ(got.m_menuHotKey, want.m_menuHotKey);
        EXPECT_EQ(got.m_startProcedure, want.m_startProcedure);
        EXPECT_EQ(got.m_items, want.m_items);
    } else if (const auto* module = dynamic_cast<const CBRModule*>(&expected)) {
        const BRModuleForm& want = module->GetKindForm();
        const BRModuleForm& got = dynamic_cast<const CBRModule&>(actual).GetKindForm();
        EXPECT_EQ(got.m_constructorText, want.m_constructorText);
        EXPECT_EQ(got.m_destructorText, want.m_destructorText);
        EXPECT_EQ(got.m_moduleIcon, want.m_moduleIcon);
    } else if (const auto* proc = dynamic_cast<const CBRProc*>(&expected)) {
        const BRProcForm& got = dynamic_cast<const CBRProc&>(actual).GetKindForm();
        EXPECT_EQ(got.m_scriptText, proc->GetKindForm().m_scriptText);
        EXPECT_EQ(got.m_copyDirective, proc->GetKindForm().m_copyDirective);
    } else if (const auto* zScript = dynamic_cast<const CBRZScript*>(&expected)) {
        EXPECT_EQ(dynamic_cast<const CBRZScript&>(actual).GetKindForm().m_zText,
                  zScript->GetKindForm().m_zText);
    }
}

MessageCatcher::MessageCatcher()
{
    m_previous = stockroom::SetMessageSink(
        [this](const std::string& text, unsigned style) { messages.push_back({text, style}); });
}

MessageCatcher::~MessageCatcher()
{
    stockroom::SetMessageSink(std::move(m_previous));
}

}
