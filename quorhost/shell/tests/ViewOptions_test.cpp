// The saved view options: their block byte for byte, read back whole, damaged blocks
// refused before anything is sized from them, entries matched to their objects, and the
// splitter sizes taken from and given to nested splitters.
#include <shell/CBRItem.h>
#include <shell/CMainDocOptions.h>

#include <archive/CArchiveException.h>

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QSplitter>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The block's primitives written out by hand, as the framework's archive lays them.
struct Bytes
{
    std::vector<std::uint8_t> b;
    Bytes& U8(std::uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    // The low byte goes first, so U16(0x0136) appends 0x36 and then 0x01. I32 builds on this, low
    // half first, and the whole expected block depends on that order.
    Bytes& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    Bytes& I32(std::int32_t v)
    {
        // The shifts are done on an unsigned copy so that a negative value splits into its two's
        // complement bytes: -13 becomes F3 FF FF FF.
        const auto u = static_cast<std::uint32_t>(v);
        return U16(u & 0xFFFF).U16(u >> 16);
    }
    Bytes& Double(double v)
    {
        // This copies the double as the host holds it, so the expected bytes fit the little-endian
        // integers around them only on a little-endian machine.
        std::uint8_t raw[8];
        std::memcpy(raw, &v, 8);
        for (std::uint8_t byte : raw)
            U8(byte);
        return *this;
    }
    // No length is written here. The caller puts the right prefix in front, which lets a test
    // write a wrong one.
    Bytes& Raw(std::string_view text)
    {
        for (char c : text)
            U8(static_cast<std::uint8_t>(c));
        return *this;
    }
};

std::vector<std::uint8_t> Placement()
{
    // These 44 bytes must agree with the placement set in GoldenOptions: the right edge 310 is
    // 0x136, stored as 0x36, 1. Change one and the other has to follow.
    return {44, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            10, 0, 0, 0, 20, 0, 0, 0, 0x36, 1, 0, 0, 220, 0, 0, 0};
}

// An MDI window of two columns, the second a column of two rows whose second pane splits
// again, then no browsers, then a dialog with one look-up browser.
CMainDocOptions GoldenOptions()
{
    // Each value set here has its place in GoldenBytes, in the same order. A field changed in only
    // one of the two breaks the byte comparison.
    CMainDocOptions options;
    options.placement.showCmd = 3;
    options.placement.left = 10;
    options.placement.top = 20;
    options.placement.right = 310;
    options.placement.bottom = 220;

    CSplitterOptions& mdi = options.splitter_options.emplace_back();
    mdi.m_time = COleDateTime(45000.5);
    mdi.m_name = "MDI1";
    mdi.m_type = 3;
    mdi.m_group = 7;
    mdi.sizes.cols = {200, 400};
    mdi.sizes.rows = {300};
    CArraySplitters& nested = mdi.sizes.EnsureChildren();
    // Sized once, before any reference into it is taken. A later resize could move the elements
    // and leave such references dangling.
    nested.resize(2);
    nested[0].cols = {100};
    nested[0].rows = {50, 60};
    nested[1].cols = {400};
    nested[1].rows = {70, 80};
    CSplittersSize& inner = nested[1].EnsureChildren().emplace_back();
    inner.cols = {1, 2};
    inner.rows = {3};

    CDialogOptions& dialog = options.dialog_options.emplace_back();
    dialog.m_time.SetStatus(COleDateTime::null);
    dialog.m_name = "\xC4\xE8\xE0\xEB\xEE\xE3";   // a Cyrillic name
    dialog.m_type = 1;
    CBrowserOptions& lookUp = dialog.browsers.emplace_back();
    lookUp.m_time = COleDateTime(1.25);
    lookUp.m_name = "B";
    lookUp.m_type = 2;
    // The three lengths sit at the edges of the archive's string prefixes: 254 is the last that
    // fits one byte, 255 the first that needs a 16-bit length, and 65534 the first that needs a
    // 32-bit one.
    lookUp.condition.assign(254, 'c');
    lookUp.word_template.assign(255, 'w');
    lookUp.excel_template.assign(65534, 'x');
    lookUp.list_options = 0x12;
    lookUp.list_style = 0x30010000;
    lookUp.frame_width = 640;
    lookUp.frame_height = 480;
    lookUp.font.height = -13;
    lookUp.font.weight = 700;
    lookUp.font.charSet = 204;
    // Five characters without a terminator. The rest of the 32-byte face has to be zero already,
    // as GoldenBytes expects 27 zero bytes after the name.
    std::memcpy(lookUp.font.faceName.data(), "Arial", 5);
    lookUp.columns.push_back({80, "", 0x300, 1, 0, 2, -1});
    return options;
}

std::vector<std::uint8_t> GoldenBytes()
{
    Bytes b;
    b.b = Placement();
    // The MDI window's splitters.
    b.U16(1).I32(0).Double(45000.5).U8(4).Raw("MDI1").I32(3).I32(7);
    // Sizes are written as a 16-bit count and the widths, then the same for the heights, then the
    // number of nested entries in 32 bits. When that is not zero, the nested array follows with
    // its own 16-bit count, hence I32(2).U16(2). A leaf ends at I32(0).
    b.U16(2).I32(200).I32(400).U16(1).I32(300).I32(2).U16(2);
    b.U16(1).I32(100).U16(2).I32(50).I32(60).I32(0);
    b.U16(1).I32(400).U16(2).I32(70).I32(80).I32(1).U16(1);
    // Nested entries are written depth first: this innermost one comes straight after the sizes of
    // the pane that holds it.
    b.U16(2).I32(1).I32(2).U16(1).I32(3).I32(0);
    // No browsers.
    b.U16(0);
    // The dialog: a null date, no splitter sizes, one browser.
    b.U16(1).I32(2).Double(0).U8(6).Raw("\xC4\xE8\xE0\xEB\xEE\xE3").I32(1).I32(0);
    b.U16(0).U16(0).I32(0);
    b.U16(1).I32(0).Double(1.25).U8(1).Raw("B").I32(2).I32(0);
    b.U8(254).Raw(std::string(254, 'c'));
    // The byte 0xFF announces a longer length, so a text of 255 characters cannot use the one-byte
    // form.
    b.U8(0xFF).U16(255).Raw(std::string(255, 'w'));
    // Here 0xFFFF in the 16-bit place announces the 32-bit length that follows.
    b.U8(0xFF).U16(0xFFFF).I32(65534).Raw(std::string(65534, 'x'));
    b.I32(0x12).I32(0x30010000).I32(640).I32(480);
    // The font record: five words, eight bytes, the 32-byte face.
    b.I32(-13).I32(0).I32(0).I32(0).I32(700);
    b.U8(0).U8(0).U8(0).U8(204).U8(0).U8(0).U8(0).U8(0);
    b.Raw("Arial").Raw(std::string(27, '\0'));
    // One column: its width, an empty text as a single zero length byte, then its five numbers in
    // the order of the initializer in GoldenOptions.
    b.U16(1).I32(80).U8(0).I32(0x300).I32(1).I32(0).I32(2).I32(-1);
    b.U16(0);
    return b.b;
}

std::unique_ptr<CBRBrowser> Browser(const char* name, std::int32_t group, double editDate)
{
    auto item = std::make_unique<CBRBrowser>();
    item->m_strName = name;
    item->m_groupId = group;
    // The date is a count of days, with the time of day as the fraction: 45000.25 is six in the
    // morning.
    item->m_editDate = COleDateTime(editDate);
    return item;
}

}

TEST(ViewOptions, TheBlockIsTheArchiveByteForByte)
{
    const std::vector<std::uint8_t> golden = GoldenBytes();
    EXPECT_EQ(GoldenOptions().ToBytes(), golden);

    CMainDocOptions read;
    read.browser_options.emplace_back();   // replaced by what is read
    read.FromBytes(golden);
    const CMainDocOptions expected = GoldenOptions();
    EXPECT_EQ(read.placement, expected.placement);
    ASSERT_EQ(read.splitter_options.size(), 1u);
    EXPECT_TRUE(read.splitter_options[0] == expected.splitter_options[0]);
    EXPECT_TRUE(read.splitter_options[0].sizes == expected.splitter_options[0].sizes);
    EXPECT_TRUE(read.browser_options.empty());
    ASSERT_EQ(read.dialog_options.size(), 1u);
    EXPECT_EQ(read.dialog_options[0].m_time.GetStatus(), COleDateTime::null);
    ASSERT_EQ(read.dialog_options[0].browsers.size(), 1u);
    EXPECT_TRUE(read.dialog_options[0].browsers[0].SameContents(expected.dialog_options[0].browsers[0]));
    EXPECT_EQ(read.dialog_options[0].browsers[0].font.FaceName(), "Arial");
    // Writing the result again also covers what is not compared above, such as the dialog's own
    // name and sizes.
    EXPECT_EQ(read.ToBytes(), golden);
}

TEST(ViewOptions, CopiesAreDeep)
{
    CMainDocOptions options = GoldenOptions();
    // Nested sizes hang on a pointer, so a memberwise pointer copy would share them, and the 99
    // written next would show up in this copy too.
    CSplittersSize copy = options.splitter_options[0].sizes;
    (*options.splitter_options[0].sizes.nested)[1].nested->front().cols[0] = 99;
    EXPECT_EQ((*copy.nested)[1].nested->front().cols[0], 1);
    CDialogOptions dialog = options.dialog_options[0];
    options.dialog_options[0].browsers[0].columns[0].width = 1;
    EXPECT_EQ(dialog.browsers[0].columns[0].width, 80);
    // A copy of sizes without nested ones takes the target's away.
    CSplittersSize flat;
    flat.cols = {5};
    // Assigning over a target that already has nested sizes must drop them, or the old panes would
    // survive under the new widths.
    copy = flat;
    EXPECT_EQ(copy.nested, nullptr);
}

TEST(ViewOptions, ADamagedBlockIsRefusedWhereverItEnds)
{
    const std::vector<std::uint8_t> golden = GoldenBytes();
    // Every cut, byte by byte through the fixed part and in steps through the long texts.
    for (std::size_t length = 0; length < golden.size();
         length += length < 400 || length > golden.size() - 400 ? 1 : 997) {
        // The block is 66377 bytes long. Cuts go one by one up to 400, then by 997 up to 66202,
        // which still lies in the longest text. From there each cut to 66376 is tried, so the
        // numbers, font and columns after the texts are covered. Other text lengths would shift
        // these points.
        CMainDocOptions options;
        EXPECT_THROW(options.FromBytes(std::span(golden).first(length)), CArchiveException)
            << length;
    }

    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Counts that the bytes left cannot fill: nothing is sized from them.
    cases.push_back({"splitter count", Bytes{Placement()}.U16(0xFFFF).I32(0x7FFFFFFF).b});
    cases.push_back({"browser count", Bytes{Placement()}.U16(0).U16(60000).b});
    // A count of 0xFFFF means that a 32-bit count follows, here 1 << 28 widths. At four bytes each
    // that would be a gigabyte, claimed by a block that ends right there.
    cases.push_back({"column widths",
                     Bytes{Placement()}.U16(1).I32(0).Double(0).U8(0).I32(3).I32(0)
                         .U16(0xFFFF).I32(1 << 28).b});
    cases.push_back({"text length",
                     Bytes{Placement()}.U16(1).I32(0).Double(0).U8(0xFF).U16(0xFFFF)
                         .I32(-1).b});
    // Apart from the status 7 this block is complete, down to its empty browser and dialog counts,
    // so the refusal comes from the status and not from missing bytes.
    cases.push_back({"date status", Bytes{Placement()}.U16(1).I32(7).Double(0).U8(0).I32(3)
                                        .I32(0).U16(0).U16(0).I32(0).U16(0).U16(0).b});
    // Nested splitters deeper than any window builds.
    Bytes deep{Placement()};
    deep.U16(1).I32(0).Double(0).U8(0).I32(3).I32(0);
    // Each pass adds a level with no columns or rows and one nested entry, which the next pass
    // fills.
    for (int level = 0; level < 40; ++level)
        deep.U16(0).U16(0).I32(1).U16(1);
    cases.push_back({"nesting", deep.b});
    for (const Case& c : cases) {
        CMainDocOptions options;
        EXPECT_THROW(options.FromBytes(c.bytes), CArchiveException) << c.what;
    }
}

TEST(ViewOptions, EntriesMatchTheirObjectWithinHalfASecond)
{
    const double second = 1.0 / 86400.0;
    const std::unique_ptr<CBRBrowser> browser = Browser("Clients", 4, 45000.25);
    const CBRBrowser& item = *browser;
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::int32_t group;
        double offset;   // seconds from the item's time
        bool same;
        bool sameIgnoringTime;
    };
    // Names match regardless of case. A time 0.4 s off still matches and 0.6 s does not, on either
    // side. Ignoring the time forgives only the time: another type, group or name fails both ways.
    const Case cases[] = {
        {"Clients", 2, 4, 0.0, true, true},   {"CLIENTS", 2, 4, 0.4, true, true},
        {"clients", 2, 4, -0.4, true, true},  {"Clients", 2, 4, 0.6, false, true},
        {"Clients", 2, 4, -0.6, false, true}, {"Clients", 2, 4, 3600, false, true},
        {"Clients", 1, 4, 0.0, false, false}, {"Clients", 2, 5, 0.0, false, false},
        {"Client", 2, 4, 0.0, false, false},
    };
    for (const Case& c : cases) {
        CObjectOptions entry;
        entry.m_name = c.name;
        entry.m_type = c.type;
        entry.m_group = c.group;
        entry.m_time = COleDateTime(item.m_editDate.m_dt + c.offset * second);
        EXPECT_EQ(entry.IsSameObject(item, true), c.same) << c.name << " " << c.offset;
        EXPECT_EQ(entry.IsSameObject(item, false), c.sameIgnoringTime) << c.name;
    }

    CMainDocOptions options;
    CBrowserOptions& entry = options.BrowserEntry(item);
    entry.condition = "a = 1";
    // A second call finds the entry instead of adding one. The reference taken above relies on
    // this, since growth of the vector could move the entry.
    EXPECT_EQ(&options.BrowserEntry(item), &entry);
    EXPECT_EQ(options.Find(item, true), &entry);
    // An object saved again in the designer no longer finds its entry.
    EXPECT_EQ(options.Find(*Browser("Clients", 4, 45001.0), true), nullptr);
    EXPECT_EQ(options.Find(*Browser("Clients", 4, 45001.0), false), &entry);
    CBRDialog dialog;
    dialog.m_strName = "Clients";
    dialog.m_groupId = 4;
    dialog.m_editDate = item.m_editDate;
    // Name, group and time all equal the browser's. Only the kind differs, and that is enough to
    // find nothing.
    EXPECT_EQ(options.Find(dialog, false), nullptr);
    CBRProc procedure;
    EXPECT_EQ(options.Find(procedure, false), nullptr);
    // After this the reference entry is dangling and must not be used.
    options.Clear();
    EXPECT_TRUE(options.browser_options.empty());
    EXPECT_EQ(options.placement.length, 44);
}

TEST(ViewOptions, TheFontRecordHoldsAFaceInTheCodePage)
{
    QFont font(QStringLiteral(u"\u0428\u0440\u0438\u0444\u0442"));   // a Cyrillic face
    font.setPixelSize(15);
    font.setBold(true);
    font.setItalic(true);
    const COptionsFont record = COptionsFont::FromFont(font);
    // A pixel size is stored as a negative height, the Windows convention for character height
    // rather than cell height, and ToFont turns it back.
    EXPECT_EQ(record.height, -15);
    EXPECT_EQ(record.weight, 700);
    EXPECT_EQ(record.italic, 1);
    EXPECT_EQ(record.FaceName(), "\xD8\xF0\xE8\xF4\xF2");
    QFont back;
    ASSERT_TRUE(record.ToFont(back));
    EXPECT_EQ(back.family(), font.family());
    EXPECT_EQ(back.pixelSize(), 15);
    EXPECT_TRUE(back.bold());
    // A face of 31 characters or more keeps 31 and its end.
    font.setFamily(QString(40, QLatin1Char('f')));
    EXPECT_EQ(COptionsFont::FromFont(font).FaceName().size(), 31u);
    QFont kept(QStringLiteral("Sans"));
    // A default record yields no font: the call returns false and leaves the caller's font as it
    // was.
    EXPECT_FALSE(COptionsFont{}.ToFont(kept));
    EXPECT_EQ(kept.family(), QStringLiteral("Sans"));
}

TEST(ViewOptions, NestedSplitterSizesComeBackInPaneOrder)
{
    // Three columns: a label, a column of a label and a row of two labels, a label.
    QSplitter outer(Qt::Horizontal);
    // A splitter takes ownership of the widgets added to it, so the one on the stack destroys the
    // whole tree.
    outer.addWidget(new QLabel(QStringLiteral("a")));
    auto* middle = new QSplitter(Qt::Vertical);
    middle->addWidget(new QLabel(QStringLiteral("b")));
    auto* row = new QSplitter(Qt::Horizontal);
    row->addWidget(new QLabel(QStringLiteral("c")));
    row->addWidget(new QLabel(QStringLiteral("d")));
    middle->addWidget(row);
    outer.addWidget(middle);
    outer.addWidget(new QLabel(QStringLiteral("e")));
    for (QSplitter* splitter : {&outer, middle, row})
        splitter->setHandleWidth(2);
    outer.resize(600, 400);
    outer.show();
    // Each list fills its splitter exactly once the 2-pixel handles are taken off, so Qt has
    // nothing to rescale: 600 - 4 = 100 + 300 + 196, 400 - 2 = 150 + 248, 300 - 2 = 120 + 178. The
    // outer one goes first because it fixes the width that row divides.
    outer.setSizes({100, 300, 196});
    middle->setSizes({150, 248});
    row->setSizes({120, 178});

    CSplittersSize taken;
    taken.GetFrom(outer);
    EXPECT_EQ(taken.cols, (std::vector<std::int32_t>{100, 300, 196}));
    EXPECT_EQ(taken.rows, (std::vector<std::int32_t>{400}));
    ASSERT_NE(taken.nested, nullptr);
    // Only panes that are splitters get a nested entry. The labels on both sides are skipped, so
    // the middle column is entry 0 although it is pane 1.
    ASSERT_EQ(taken.nested->size(), 1u);
    const CSplittersSize& column = taken.nested->front();
    EXPECT_EQ(column.rows, (std::vector<std::int32_t>{150, 248}));
    ASSERT_NE(column.nested, nullptr);
    EXPECT_EQ(column.nested->front().cols, (std::vector<std::int32_t>{120, 178}));

    // Through the block and back onto the splitters.
    CMainDocOptions options;
    options.splitter_options.emplace_back().sizes = taken;
    CMainDocOptions read;
    read.FromBytes(options.ToBytes());
    // All three levels are moved away first, so the old sizes return only if ApplyTo reaches each
    // of them.
    outer.setSizes({200, 200, 196});
    middle->setSizes({300, 98});
    row->setSizes({10, 288});
    read.splitter_options[0].sizes.ApplyTo(outer);
    EXPECT_EQ(outer.sizes(), (QList<int>{100, 300, 196}));
    EXPECT_EQ(middle->sizes(), (QList<int>{150, 248}));
    EXPECT_EQ(row->sizes(), (QList<int>{120, 178}));

    // A shorter record sets its panes (at least 10) and leaves the others alone.
    CSplittersSize shorter;
    shorter.cols = {2};
    shorter.ApplyTo(outer);
    const QList<int> sizes = outer.sizes();
    // Only an upper bound can be checked, because Qt spreads the width the list leaves over among
    // the panes.
    EXPECT_LT(sizes[0], 100);
    EXPECT_EQ(middle->sizes(), (QList<int>{150, 248}));
}
