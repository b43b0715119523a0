// How a user left the windows of a group: the main frame's placement, the sizes of its
// splitters and, per browser, its columns, font, condition and export templates. Each
// entry names the repository object it belongs to (kind, name, group, edit time), so an
// object changed in the designer afterwards no longer finds its old entry.
//
// The block stored in [OptionsData] is the framework archive of these records, byte for
// byte; a block that ends early or holds counts its bytes cannot fill is refused with
// CArchiveException before anything is allocated for it.
#pragma once
#include <time/COleDateTime.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CBRItem;
class QFont;
class QSplitter;

namespace archive {
class Reader;
class Writer;
}

class CObjectOptions
{
public:
    CObjectOptions() = default;
    CObjectOptions(const CObjectOptions&) = default;
    CObjectOptions& operator=(const CObjectOptions&) = default;
    virtual ~CObjectOptions() = default;
    virtual void Serialize(archive::Writer& archive) const;
    virtual void Serialize(archive::Reader& archive);

    void SetObject(const CBRItem& item);
    // Kind and group equal, the name equal ignoring case and, with `checkTime`, the edit
    // times within half a second.
    bool IsSameObject(const CBRItem& item, bool checkTime) const;
    // Same kind, group, name ignoring case and edit time.
    bool operator==(const CObjectOptions& other) const;
    void CopyIdentity(const CObjectOptions& other);

    COleDateTime m_time{0.0};
    std::string m_name;
    std::int32_t m_type = 0;
    std::int32_t m_group = 0;
};

struct CSplittersSize;
using CArraySplitters = std::vector<CSplittersSize>;

// The pane sizes of one splitter and of the splitters nested in its panes, in pane order
// column by column.
struct CSplittersSize
{
    CSplittersSize() = default;
    CSplittersSize(const CSplittersSize& other) { *this = other; }
    CSplittersSize& operator=(const CSplittersSize& other);
    CSplittersSize(CSplittersSize&&) noexcept = default;
    CSplittersSize& operator=(CSplittersSize&&) noexcept = default;
    bool operator==(const CSplittersSize& other) const;

    void Serialize(archive::Writer& archive) const;
    // Splitters nested deeper than this are a damaged block.
    static constexpr int MaxDepth = 32;
    void Serialize(archive::Reader& archive);
    void DeleteChildren() { nested.reset(); }
    // An empty nested array, made when there is none.
    CArraySplitters& EnsureChildren();

    // The splitter's current sizes (a one-row splitter has one row, its height) and those
    // of every splitter pane, recursively.
    void GetFrom(const QSplitter& splitter);
    // The stored sizes, at least 10 each, to as many panes as the record holds; nested
    // records to the splitter panes in order while records remain. Panes beyond the
    // record keep their sizes.
    void ApplyTo(QSplitter& splitter) const;

    std::vector<std::int32_t> rows;
    std::vector<std::int32_t> cols;
    std::unique_ptr<CArraySplitters> nested;
};

// The columns of a browser's list as the user left them.
struct CColumnOptions
{
    bool operator==(const CColumnOptions&) const = default;
    std::int32_t width = -1;
    std::string text;   // stored empty
    std::int32_t flags = 0;
    std::int32_t sorted = 0;
    std::int32_t position = -1;
    std::int32_t field = -1;
    std::int32_t decimals = -1;
};

// A font as the framework's font record holds it: 60 bytes, the face in code page 1251.
struct COptionsFont
{
    bool operator==(const COptionsFont&) const = default;
    // A height of 0: no font was saved.
    bool IsEmpty() const { return height == 0; }
    // The face and size of a Qt font (height negative: the character height in pixels).
    static COptionsFont FromFont(const QFont& font);
    // False for an empty record.
    bool ToFont(QFont& font) const;
    std::string FaceName() const;

    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::array<char, 32> faceName{};
};

class CBrowserOptions : public CObjectOptions
{
public:
    void Serialize(archive::Writer& archive) const override;
    void Serialize(archive::Reader& archive) override;
    bool SameContents(const CBrowserOptions& other) const;

    std::string condition;
    std::string word_template;
    std::string excel_template;
    std::int32_t list_options = 0;
    std::int32_t list_style = 0;
    // The outer size of a look-up browser's frame; 0 for other browsers.
    std::int32_t frame_width = 0;
    std::int32_t frame_height = 0;
    COptionsFont font;
    std::vector<CColumnOptions> columns;
    std::vector<CColumnOptions> inner_columns;
};

class CSplitterOptions : public CObjectOptions
{
public:
    void Serialize(archive::Writer& archive) const override;
    void Serialize(archive::Reader& archive) override;

    CSplittersSize sizes;
};

class CDialogOptions : public CObjectOptions
{
public:
    void Serialize(archive::Writer& archive) const override;
    void Serialize(archive::Reader& archive) override;

    CSplittersSize sizes;
    std::vector<CBrowserOptions> browsers;
};

// The placement of a frame: 44 bytes, as the framework's placement record.
struct COptionsPlacement
{
    bool operator==(const COptionsPlacement&) const = default;
    std::int32_t length = 44;
    std::int32_t flags = 0;
    std::int32_t showCmd = 0;
    std::int32_t minX = 0, minY = 0;
    std::int32_t maxX = 0, maxY = 0;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The first entry of an array matching the item, or -1.
template <class Options>
int FindOptions(const std::vector<Options>& entries, const CBRItem& item, bool checkTime)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].IsSameObject(item, checkTime))
            return static_cast<int>(i);
    return -1;
}

class CMainDocOptions
{
public:
    virtual ~CMainDocOptions() = default;
    virtual void Serialize(archive::Writer& archive) const;
    // Replaces the whole contents.
    virtual void Serialize(archive::Reader& archive);
    // The stored block; reading it throws CArchiveException for a damaged one.
    std::vector<std::uint8_t> ToBytes() const;
    void FromBytes(std::span<const std::uint8_t> bytes);
    void Clear();
    // The entry of the item by its kind (1 dialogs, 2 browsers, 3 MDI windows), or null.
    CObjectOptions* Find(const CBRItem& item, bool checkTime);
    // The entry of the item, appended with the item's identity when there is none.
    CBrowserOptions& BrowserEntry(const CBRItem& item);
    CDialogOptions& DialogEntry(const CBRItem& item);
    CSplitterOptions& SplitterEntry(const CBRItem& item);

    COptionsPlacement placement;
    std::vector<CSplitterOptions> splitter_options;
    std::vector<CBrowserOptions> browser_options;
    std::vector<CDialogOptions> dialog_options;
};
