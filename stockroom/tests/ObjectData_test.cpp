// The bytes of [ObjectData] for each kind, the inner checksum, the read tolerance of
// modules and Z procedures, [CompiledData] and the size limit of saved images.
#include "RecordSamples.h"

#include <stockroom/Checksums.h>
#include <stockroom/ObjectDataSize.h>

#include <except/CException.h>

#include <gtest/gtest.h>

#include <functional>

using namespace stockroom;

namespace {

using samples::Bytes;
using samples::Concat;
using samples::Hex;

// The 19 bytes every image here starts with when the header is fresh: header number (4), empty
// parent (1), options (4), count of called objects (4), empty developer id (1), protection flag
// (1) and checksum (4). Numbers are stored low byte first.
const std::string NewHeader = "00 00 00 00  00  00 00 00 00  00 00 00 00  00  01  00 00 00 00 ";
// The last zero is the length of the empty title. The browser columns case spells out the fifteen
// bytes before it and then writes 01 'T' in its place.
const std::string EmptyWindowNames = "00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 ";
// The default rectangle 0, 0, 640, 480: 80 02 is 0x0280, which is 640, and E0 01 is 480.
const std::string DialogRect = "00 00 00 00  00 00 00 00  80 02 00 00  E0 01 00 00 ";
const std::string BrowserRect = "00 00 00 00  00 00 00 00  20 03 00 00  58 02 00 00 ";
// Placement 0 followed by a count of 0 window texts, four bytes for each number.
const std::string NoPlacementNoTexts = "00 00 00 00  00 00 00 00 ";
// The data checksum of a header with an empty parent, called-object list and developer id.
constexpr std::size_t NewHeaderChecksumOffset = 15;

// The reference cast throws when the item is of another kind, so a wrong pairing of kind and fill
// function ends the test instead of reading foreign memory.
template <class Item>
Item& As(CBRItem& item)
{
    return dynamic_cast<Item&>(item);
}

// A record kind, the function that sets its fields and the image expected from it. In the notation
// read by Hex, pairs of digits are bytes and quoted parts are literal characters.
struct GoldenCase
{
    const char* name;
    BRType kind;
    std::function<void(CBRItem&)> fill;
    std::string bytes;
};

// Has to stay below the string constants it concatenates: they are initialised at run time in the
// order of their definition, and an earlier table would read unfinished strings.
const GoldenCase GoldenCases[] = {
    {"new dialog", BRTypeDialog, [](CBRItem&) {},
     NewHeader + EmptyWindowNames + DialogRect + NoPlacementNoTexts + "80 0C 00 00  00 00 00 00"},
    {"new browser", BRTypeBrowser, [](CBRItem&) {},
     NewHeader + EmptyWindowNames + BrowserRect + NoPlacementNoTexts
         + "00 00 00 00  01 00 00 00  00 00 00 00"},
    {"new MDI window", BRTypeMDI, [](CBRItem&) {},
     NewHeader + EmptyWindowNames + BrowserRect + NoPlacementNoTexts + "00 00 00 00"},
    {"procedure with a full header", BRTypeProc,
     [](CBRItem& item) {
         // The object name and description are set but don't appear in the expected bytes, which
         // begin with the header number 7. The options 0x01020304 come out as 04 03 02 01.
         BRProcForm& form = As<CBRProc>(item).GetKindForm();
         form.m_objectName = "NotInTheImage";
         form.m_description = "nor this";
         form.m_headerNumber = 7;
         form.m_parentObject = "Par";
         form.m_objectOptions = 0x01020304;
         form.m_calledObjects = {TObject(1, "Dlg"), TObject(4, "P")};
         form.m_developerId = "{G}";
         form.m_protection = false;
         // Appears in the bytes exactly as set, because plain storing doesn't calculate the
         // checksum. Pack does that.
         form.m_dataChecksum = 0x11223344;
         form.m_scriptText = "EXEC x";
     },
     "07 00 00 00  03 'Par'  04 03 02 01  02 00 00 00  01 00 00 00 03 'Dlg'  04 00 00 00 01 'P'"
     "  03 '{G}'  00  44 33 22 11  06 'EXEC' 20 'x'  00"},
    {"menu without items", BRTypeMenu,
     [](CBRItem& item) {
         As<CBRMenu>(item).GetKindForm().m_menuHotKey = 0x0341;
         As<CBRMenu>(item).GetKindForm().m_startProcedure = "St";
     },
     NewHeader + "41 03 00 00  02 'St'  00 00 00 00"},
    {"menu with an item", BRTypeMenu,
     [](CBRItem& item) {
         RIMenuItemForm menuItem;
         menuItem.m_caption = "~Open";
         menuItem.m_level = 1;
         menuItem.m_identifier = "ID";
         menuItem.m_hotKey = 0x0C4F;
         menuItem.m_hint = "H";
         menuItem.m_objectName = "Dlg";
         menuItem.m_itemKind = 2;
         // Not part of the image: the expected bytes of the item end with the kind, 2.
         menuItem.m_commandId = 55;
         As<CBRMenu>(item).GetKindForm().m_items.push_back(menuItem);
     },
     NewHeader
         + "00 00 00 00  00  01 00 00 00  05 '~Open'  01 00 00 00  00  02 'ID'  4F 0C 00 00"
           "  01 'H'  03 'Dlg'  02 00 00 00"},
    {"module", BRTypeModule,
     [](CBRItem& item) {
         BRModuleForm& form = As<CBRModule>(item).GetKindForm();
         form.m_moduleName = "NotInTheImage";
         // The bytes show the order of the fields: constructor text, the empty destructor text as
         // 00, then the icon.
         form.m_constructorText = "a";
         form.m_moduleIcon = "ico";
     },
     NewHeader + "01 'a'  00  03 'ico'"},
    {"Z procedure", BRTypeZScript,
     [](CBRItem& item) {
         BRZScriptForm& form = As<CBRZScript>(item).GetKindForm();
         form.m_zText = "z";
         // Compiled code and referenced objects are left out of this image. They have their own,
         // which the CompiledData tests cover.
         form.m_compiledCode = {1, 2, 3};
         form.m_referencedObjects = {TObject(4, "P")};
     },
     NewHeader + "01 'z'"},
    {"window texts in ascending order", BRTypeDialog,
     [](CBRItem& item) {
         auto& texts = As<CBRDialog>(item).GetKindForm().m_windowTexts;
         // Inserted in descending order on purpose. The map sorts its keys, so text 3 is written
         // before text 11 (0B).
         texts[11] = "b";
         texts[3] = "a";
     },
     NewHeader + EmptyWindowNames + DialogRect
         + "00 00 00 00  02 00 00 00  03 00 00 00 01 'a'  0B 00 00 00 01 'b'"
           "  80 0C 00 00  00 00 00 00"},
    {"browser columns", BRTypeBrowser,
     [](CBRItem& item) {
         BRBrowserForm& form = As<CBRBrowser>(item).GetKindForm();
         form.m_treeWidth = 200;
         form.m_listOptions = 3;
         // The count 2 precedes the columns, and each column is two numbers and a name. The first
         // gives 01, 64 (100) and 04 'Name'; in the second, -1 becomes FF FF FF FF and the empty
         // name a single 00.
         form.m_columns = {{1, 100, "Name"}, {0, -1, ""}};
         form.m_title = "T";
         form.m_placement = 2;
     },
     NewHeader + "00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  01 'T' " + BrowserRect
         + "02 00 00 00  00 00 00 00  C8 00 00 00  03 00 00 00  02 00 00 00"
           "  01 00 00 00 64 00 00 00 04 'Name'  00 00 00 00 FF FF FF FF 00"},
};

TEST(ObjectData, EveryKindWritesTheGivenBytesAndReadsThemBack)
{
    for (const GoldenCase& c : GoldenCases) {
        SCOPED_TRACE(c.name);
        auto item = samples::MakeItem(c.kind);
        c.fill(*item);
        const Bytes expected = Hex(c.bytes);
        EXPECT_EQ(samples::StoreBytes(*item), expected);

        auto read = samples::MakeItem(c.kind);
        // Reads the hand-written bytes, not the ones just stored, so that a mistake shared by
        // writing and reading can't cancel itself out.
        ASSERT_EQ(read->LoadFromBytes(expected), RM_OK);
        samples::ExpectSameStoredFields(*item, *read);
        // Writing the read record once more exposes a field that reading lost but the field
        // comparison doesn't cover.
        EXPECT_EQ(samples::StoreBytes(*read), expected);
    }
}

TEST(ObjectData, WindowTextsOutsideOneToFourteenAreNotWritten)
{
    auto item = samples::MakeItem(BRTypeBrowser);
    auto& texts = As<CBRBrowser>(*item).GetKindForm().m_windowTexts;
    // The map accepts these keys and the filter acts on writing. Key 15 lies just above the range
    // and 0 just below it, while 14 is the last one that is kept.
    texts[0] = "zero";
    texts[15] = "fifteen";
    texts[-3] = "negative";
    texts[14] = "c";
    const Bytes image = samples::StoreBytes(*item);
    auto read = samples::MakeItem(BRTypeBrowser);
    ASSERT_EQ(read->LoadFromBytes(image), RM_OK);
    const std::map<std::int32_t, std::string> expected = {{14, "c"}};
    EXPECT_EQ(As<CBRBrowser>(*read).GetKindForm().m_windowTexts, expected);
}

TEST(ObjectData, TextPrefixesInAnImage)
{
    struct Case
    {
        std::size_t length;
        const char* prefix;
    };
    // The cases sit on the edges of the three prefix forms. Up to 254 one byte is enough. FF
    // announces a 16-bit length, so 255 is FF FF 00. FF FF FF announces a 32-bit length, and that
    // form already starts at 65534: the value FF FE is not used as a 16-bit length.
    const Case cases[] = {
        {0, "00"},
        {254, "FE"},
        {255, "FF FF 00"},
        {65533, "FF FD FF"},
        {65534, "FF FF FF FE FF 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        auto item = samples::MakeItem(BRTypeProc);
        item->GetForm().m_parentObject = std::string(c.length, 'p');
        const Bytes image = samples::StoreBytes(*item);
        const Bytes prefix = Hex(c.prefix);
        // The parent object follows the 4-byte header number.
        ASSERT_GT(image.size(), 4 + prefix.size());
        EXPECT_EQ(Bytes(image.begin() + 4, image.begin() + 4 + prefix.size()), prefix);
        // The 19 header bytes include one byte for an empty parent, which the longer prefix
        // replaces. The final 2 are the procedure's two empty texts. For a length of 255 this
        // gives 19 + 3 - 1 + 255 + 2 = 278.
        EXPECT_EQ(image.size(), 19 + prefix.size() - 1 + c.length + 2);

        auto read = samples::MakeItem(BRTypeProc);
        ASSERT_EQ(read->LoadFromBytes(image), RM_OK);
        EXPECT_EQ(read->GetForm().m_parentObject, item->GetForm().m_parentObject);
    }
}

// Puts together a number stored low byte first; the caller must see to it that four bytes exist at
// the offset. The top byte is widened to unsigned before the shift, since 0x80 and above would not
// fit into a signed int.
std::int32_t ReadInt32At(const Bytes& image, std::size_t offset)
{
    return static_cast<std::int32_t>(image[offset] | image[offset + 1] << 8
                                     | image[offset + 2] << 16
                                     | static_cast<std::uint32_t>(image[offset + 3]) << 24);
}

TEST(ObjectData, PackStoresTheChecksumOfTheImageWithTheFieldZero)
{
    for (const BRType kind : samples::StoredKinds) {
        SCOPED_TRACE(kind);
        auto item = samples::MakeItem(kind);
        // A leftover value that must not find its way into the calculation. Pack has to count the
        // field as zero whatever it held before.
        item->GetForm().m_dataChecksum = 12345;
        Bytes image;
        ASSERT_EQ(item->Pack(image), RM_OK);
        Bytes zeroed = image;
        // Restores the state over which the checksum was taken. The position holds because the
        // items here have fresh headers with empty texts.
        std::fill_n(zeroed.begin() + NewHeaderChecksumOffset, 4, 0);
        const std::int32_t checksum = CalcInnerCrc(zeroed.data(), zeroed.size());
        EXPECT_EQ(ReadInt32At(image, NewHeaderChecksumOffset), checksum);
        // Pack updates the record as well as the image, so the two agree after saving.
        EXPECT_EQ(item->GetForm().m_dataChecksum, checksum);
        // The two checksum functions differ, so this line makes sure that the inner one is the one
        // stored.
        EXPECT_NE(checksum, CalcCrc(zeroed.data(), zeroed.size()));
    }
}

TEST(ObjectData, PackedRecordsUnpackEqual)
{
    // The fixed seed repeats the same records from run to run, which keeps a failure reproducible.
    std::mt19937 random(7);
    for (const BRType kind : samples::StoredKinds) {
        SCOPED_TRACE(kind);
        auto item = samples::MakeItem(kind);
        samples::FillRandom(*item, random);
        Bytes image;
        ASSERT_EQ(item->Pack(image), RM_OK);
        auto read = samples::MakeItem(kind);
        samples::MessageCatcher catcher;
        EXPECT_EQ(read->Unpack(image), RM_OK);
        EXPECT_TRUE(catcher.messages.empty());
        samples::ExpectSameStoredFields(*item, *read);

        // Bytes after the last field are never looked at.
        Bytes longer = Concat({image, Hex("DE AD BE EF")});
        auto readLonger = samples::MakeItem(kind);
        // The added bytes do no harm because the check compares the checksum with a fresh writing
        // of the record that was read, not with one taken over the given bytes.
        EXPECT_EQ(readLonger->Unpack(longer), RM_OK);
        samples::ExpectSameStoredFields(*item, *readLonger);
    }
}

TEST(ObjectData, AChangedTextByteIsDamageAndLeavesTheRecordAlone)
{
    for (const BRType kind : samples::StoredKinds) {
        SCOPED_TRACE(kind);
        auto item = samples::MakeItem(kind);
        item->GetForm().m_parentObject = "PARENT";
        Bytes image;
        ASSERT_EQ(item->Pack(image), RM_OK);
        // Index 5 follows the 4-byte header number and the length byte 06. The length stays
        // intact, so the image still parses and the checksum alone gives the change away. That is
        // why the result is RM_DAMAGED and not RM_READERROR.
        image[5] = 'Q';   // the first letter of the parent object

        auto read = samples::MakeItem(kind);
        // The image doesn't carry the name, so the message takes it from the record that is being
        // filled.
        read->GetForm().m_objectName = "Имя1";
        samples::MessageCatcher catcher;
        EXPECT_EQ(read->Unpack(image), RM_DAMAGED);
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_EQ(catcher.messages[0].text, std::string("Объект ") + stockroom::KindName(kind)
                                                + " Имя1 поврежден или имеет неверный формат!");
        EXPECT_EQ(catcher.messages[0].style, 0x10u);
        // The changed parent was parsed before the damage was noticed, yet it must not show up in
        // the record.
        EXPECT_EQ(read->GetForm().m_parentObject, "");
    }
}

TEST(ObjectData, AnEmptyImageIsUnreadableExceptForTheTolerantKinds)
{
    for (const BRType kind : samples::StoredKinds) {
        SCOPED_TRACE(kind);
        const bool tolerant = kind == BRTypeModule || kind == BRTypeZScript;
        auto read = samples::MakeItem(kind);
        // The strict kinds fail on reading and stay silent; a message belongs to damage alone. The
        // count checked below separates the two outcomes.
        samples::MessageCatcher catcher;
        // A tolerant kind reads nothing successfully, and its fresh writing then no longer
        // matches the checksum 0 that was "read".
        EXPECT_EQ(read->Unpack({}), tolerant ? RM_DAMAGED : RM_READERROR);
        EXPECT_EQ(catcher.messages.size(), tolerant ? 1u : 0u);
    }
}

TEST(ObjectData, ModuleCutAfterItsHeader)
{
    struct Case
    {
        const char* name;
        const char* constructorText;
        const char* destructorText;
        const char* icon;
        RM_RETTYPE unpackResult;
    };
    // A full image has three more fields after the header. When the cut one is read, they become
    // empty and the fresh writing contains three zero bytes in their place. That matches the
    // stored checksum only if they were empty from the start, as in the third case.
    const Case cases[] = {
        {"texts lost", "c", "d", "", RM_DAMAGED},
        {"only the icon lost", "", "", "i", RM_DAMAGED},
        {"nothing but empty texts lost", "", "", "", RM_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = samples::MakeItem(BRTypeModule);
        BRModuleForm& form = As<CBRModule>(*item).GetKindForm();
        form.m_constructorText = c.constructorText;
        form.m_destructorText = c.destructorText;
        form.m_moduleIcon = c.icon;
        Bytes image;
        ASSERT_EQ(item->Pack(image), RM_OK);
        // The header of this module has no texts, so it is exactly 19 bytes long and the cut falls
        // right behind it.
        const Bytes cut(image.begin(), image.begin() + 19);

        auto read = samples::MakeItem(BRTypeModule);
        // A value from before the reading, to show that a field missing from the image is emptied
        // and doesn't keep its old content.
        As<CBRModule>(*read).GetKindForm().m_constructorText = "before";
        ASSERT_EQ(read->LoadFromBytes(cut), RM_OK);
        EXPECT_EQ(As<CBRModule>(*read).GetKindForm().m_constructorText, "");
        EXPECT_EQ(As<CBRModule>(*read).GetKindForm().m_destructorText, "");

        samples::MessageCatcher catcher;
        EXPECT_EQ(samples::MakeItem(BRTypeModule)->Unpack(cut), c.unpackResult);
    }
}

TEST(ObjectData, ZProcedureText)
{
    auto item = samples::MakeItem(BRTypeZScript);
    As<CBRZScript>(*item).GetKindForm().m_zText = "zz";
    Bytes image;
    ASSERT_EQ(item->Pack(image), RM_OK);

    // A program that runs only compiled code skips the source.
    auto noText = stockroom::CreateResourceObject(BRTypeZScript, 0);
    // The 0 given on creation makes reading leave the text out. The result must still be RM_OK,
    // although the record then lacks what the checksum covers, and the stored checksum is taken
    // over all the same.
    EXPECT_EQ(noText->Unpack(image), RM_OK);
    EXPECT_EQ(As<CBRZScript>(*noText).GetKindForm().m_zText, "");
    EXPECT_EQ(noText->GetForm().m_dataChecksum, item->GetForm().m_dataChecksum);

    auto withText = samples::MakeItem(BRTypeZScript);
    EXPECT_EQ(withText->Unpack(image), RM_OK);
    EXPECT_EQ(As<CBRZScript>(*withText).GetKindForm().m_zText, "zz");

    // Cut inside the header: read without error, but it no longer verifies.
    const Bytes cut(image.begin(), image.begin() + 10);
    // Ten bytes end one byte into the count of called objects: header number, empty parent and
    // options take 9. Reading tolerates that, while Unpack reports damage below.
    auto read = samples::MakeItem(BRTypeZScript);
    EXPECT_EQ(read->LoadFromBytes(cut), RM_OK);
    EXPECT_EQ(As<CBRZScript>(*read).GetKindForm().m_zText, "");
    samples::MessageCatcher catcher;
    EXPECT_EQ(samples::MakeItem(BRTypeZScript)->Unpack(cut), RM_DAMAGED);
}

TEST(ObjectData, ShortImagesOfTheStrictKindsAreReadErrors)
{
    std::mt19937 random(11);
    for (const BRType kind : samples::StoredKinds) {
        if (kind == BRTypeModule || kind == BRTypeZScript)
            continue;
        SCOPED_TRACE(kind);
        auto item = samples::MakeItem(kind);
        samples::FillRandom(*item, random);
        Bytes image;
        ASSERT_EQ(item->Pack(image), RM_OK);
        // The step grows with the size: each length up to 50 is tried, then every second one, from
        // 100 every third, and so on. Long images are thus covered without testing each of their
        // lengths.
        for (std::size_t size = 0; size < image.size(); size += 1 + size / 50) {
            const Bytes cut(image.begin(), image.begin() + size);
            samples::MessageCatcher catcher;
            // Even an image that lacks just its last bytes must be refused, because these kinds
            // require each of their fields. The size is printed to identify the failing cut.
            ASSERT_EQ(samples::MakeItem(kind)->Unpack(cut), RM_READERROR) << size;
            EXPECT_TRUE(catcher.messages.empty());
        }
    }
}

TEST(CompiledData, Bytes)
{
    BRZScriptForm form;
    form.m_compiledCode = {1, 2, 3};
    form.m_referencedObjects = {TObject(4, "P")};
    Bytes image;
    ASSERT_EQ(form.PackZCompiledData(image), RM_OK);
    // The code has a length prefix of two bytes, then come the three bytes of code, the object
    // count in four bytes, and for the object its type 4 and name.
    const Bytes expected = Hex("03 00  01 02 03  01 00 00 00  04 00 00 00 01 'P'");
    EXPECT_EQ(image, expected);

    BRZScriptForm read;
    ASSERT_EQ(read.UnPackZCompiledData(image), RM_OK);
    EXPECT_EQ(read.m_compiledCode, form.m_compiledCode);
    ASSERT_EQ(read.m_referencedObjects.size(), 1u);
    EXPECT_EQ(read.m_referencedObjects[0].m_name, "P");
}

TEST(CompiledData, NoCodeMeansNoImage)
{
    BRZScriptForm form;
    form.m_referencedObjects = {TObject(4, "P")};
    // Starts out non-empty, so the test notices if Pack returns early without clearing the output.
    // The referenced object doesn't lead to an image by itself.
    Bytes image = {9};
    EXPECT_EQ(form.PackZCompiledData(image), RM_OK);
    EXPECT_TRUE(image.empty());
}

TEST(CompiledData, ShortImagesAreReadErrors)
{
    BRZScriptForm form;
    // Too long for the two-byte prefix, so FF FF is followed by the length in four bytes: 70000 is
    // 0x00011170, stored as 70 11 01 00.
    form.m_compiledCode = Bytes(70000, 0x5A);
    form.m_referencedObjects = {TObject(4, "P"), TObject(12, "Z")};
    Bytes image;
    ASSERT_EQ(form.PackZCompiledData(image), RM_OK);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 6), Hex("FF FF 70 11 01 00"));
    // Each size stops in a different part: nothing at all, half of the first prefix, the full
    // 6-byte prefix without code, one byte short of the code's end (6 + 70000 - 1), and one byte
    // short of the whole image.
    for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(6),
                                   std::size_t(70005), image.size() - 1}) {
        SCOPED_TRACE(size);
        BRZScriptForm read;
        EXPECT_EQ(read.UnPackZCompiledData(std::span(image.data(), size)), RM_READERROR);
    }
    BRZScriptForm read;
    EXPECT_EQ(read.UnPackZCompiledData(image), RM_OK);
    EXPECT_EQ(read.m_compiledCode, form.m_compiledCode);
    EXPECT_EQ(read.m_referencedObjects.size(), 2u);
}

TEST(ObjectDataSize, SavedImagesStayBelowTheLimit)
{
    struct Case
    {
        std::size_t size;
        bool allowed;
    };
    // The limit itself is excluded: 262143 bytes still pass, while 262144, which is 256 * 1024, is
    // refused.
    const Case cases[] = {{0, true}, {262143, true}, {262144, false}, {1000000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        samples::MessageCatcher catcher;
        // The function both decides and informs, so a caller needs no message of its own when the
        // answer is false.
        EXPECT_EQ(stockroom::CheckObjectDataSize(c.size), c.allowed);
        if (c.allowed) {
            EXPECT_TRUE(catcher.messages.empty());
        } else {
            ASSERT_EQ(catcher.messages.size(), 1u);
            EXPECT_EQ(catcher.messages[0].text,
                      "Размер объекта превышает 260КБайт. \nЗапись в БД невозможна! ");
            EXPECT_EQ(catcher.messages[0].style, 0x10u);
        }
    }
}

TEST(ObjectDataSize, PackingItselfHasNoLimit)
{
    auto item = samples::MakeItem(BRTypeProc);
    // The text alone exceeds the limit. Pack and Unpack accept it, so whoever saves an image has
    // to call CheckObjectDataSize separately.
    As<CBRProc>(*item).GetKindForm().m_scriptText = std::string(300000, 's');
    Bytes image;
    ASSERT_EQ(item->Pack(image), RM_OK);
    EXPECT_GE(image.size(), stockroom::ObjectDataSizeLimit);
    EXPECT_EQ(samples::MakeItem(BRTypeProc)->Unpack(image), RM_OK);
}

TEST(ResourceObjects, KindsAndTitles)
{
    // Numbers between and outside the known kinds give a null pointer, which callers must check
    // before using the result.
    for (const int kind : {0, 6, 7, 8, 9, 10, 13, -1, 100})
        EXPECT_EQ(stockroom::CreateResourceObject(kind, 1), nullptr) << kind;
    for (const BRType kind : samples::StoredKinds) {
        SCOPED_TRACE(kind);
        auto item = samples::MakeItem(kind);
        EXPECT_EQ(item->GetType(), kind);
        EXPECT_EQ(item->GetForm().m_objectType, kind);
        // The three window kinds share BRWindowItemForm, where the title is kept. The others have
        // no such field and answer with an empty title.
        const bool window = kind == BRTypeDialog || kind == BRTypeBrowser || kind == BRTypeMDI;
        if (window)
            dynamic_cast<BRWindowItemForm&>(item->GetForm()).m_title = "Заголовок";
        EXPECT_EQ(item->GetTitle(), window ? "Заголовок" : "");
    }
    // The second argument of the creation ends up in m_loadText. With 0, reading skips the source,
    // as the ZProcedureText test shows.
    EXPECT_EQ(As<CBRZScript>(*stockroom::CreateResourceObject(BRTypeZScript, 0))
                  .GetKindForm()
                  .m_loadText,
              0);
}

TEST(Records, AssignmentKeepsTheTemplateNameAndRefusesAnotherKind)
{
    BRMenuForm source;
    source.m_objectName = "Main";
    source.m_templateName = "from the source";
    source.m_items.resize(2);
    source.m_startProcedure = "Start";

    BRMenuForm target;
    target.m_templateName = "Template";
    // More items than the source has, to show that the list is replaced and not merged: 5 become
    // 2.
    target.m_items.resize(5);
    target.Assign(source);
    EXPECT_EQ(target.m_objectName, "Main");
    EXPECT_EQ(target.m_startProcedure, "Start");
    EXPECT_EQ(target.m_items.size(), 2u);
    EXPECT_EQ(target.m_templateName, "Template");

    // A copy has no template name of its own to keep and doesn't take over the source's either, so
    // it starts empty.
    const BRMenuForm copy(source);
    EXPECT_EQ(copy.m_templateName, "");
    EXPECT_EQ(copy.m_items.size(), 2u);

    BRProcForm other;
    EXPECT_THROW(target.Assign(other), CInvalidArgException);
    // Through the base reference the compiler no longer sees the kind, so the refusal has to come
    // from a check at run time.
    BRItemForm& asBase = target;
    EXPECT_THROW(other.Assign(asBase), CInvalidArgException);
}

TEST(Records, Defaults)
{
    const BRDialogForm dialog;
    EXPECT_EQ(dialog.m_windowRect, (archive::Rect{0, 0, 640, 480}));
    // The same value as the 80 0C 00 00 at the end of the new dialog's image; changing this
    // default changes those bytes too.
    EXPECT_EQ(dialog.m_dialogOptions, 0xC80);
    // A plain form doesn't know its type, so whoever builds one has to set it. BRZScriptForm,
    // checked last, is an exception and sets its own.
    EXPECT_EQ(dialog.m_objectType, BRTypeNone);
    // A single space, not an empty string, which matters to code that tests for a missing
    // description.
    EXPECT_EQ(dialog.m_description, " ");
    EXPECT_TRUE(dialog.m_protection);
    EXPECT_EQ(dialog.m_editDate.m_dt, 0.0);
    EXPECT_EQ(dialog.m_editDate.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(BRBrowserForm().m_windowRect, (archive::Rect{0, 0, 800, 600}));
    EXPECT_EQ(BRBrowserForm().m_listOptions, 1);
    EXPECT_EQ(BRMDIForm().m_windowRect, (archive::Rect{0, 0, 800, 600}));
    EXPECT_EQ(BRZScriptForm().m_objectType, BRTypeZScript);
}

}
