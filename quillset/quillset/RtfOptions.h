// Process-wide settings of the rich-text editor: the measurement units over twips and their
// dialog fields, page margins, the frame's rectangle, word selection, the per-document-type
// options (wrap mode and bar layouts) and the printer-change broadcast.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QRect>

#include <cstdint>
#include <string>

class CDataExchange;

// A measurement unit: twips per unit, the ruler's divisions and the written abbreviation.
struct CUnit
{
    std::int32_t m_nTPU = 0;
    std::int32_t m_nSmallDiv = 0;
    std::int32_t m_nMediumDiv = 0;
    std::int32_t m_nLargeDiv = 0;
    std::int32_t m_nMinMove = 0;
    std::uint32_t m_nAbbrevID = 0;
    bool m_bSpaceAbbrev = false;
    std::string m_strAbbrev;   // code page 1251, loaded at start-up
};

// A document type's window state: two bar layouts (QMainWindow::saveState images) and the
// word-wrap mode (0 none, 1 window, 2 ruler).
class CDocOptions
{
public:
    explicit CDocOptions(int defaultWrap) : m_nWordWrap(defaultWrap), m_nDefWrap(defaultWrap) {}

    void LoadOptions(const char* section);
    void SaveOptions(const char* section) const;
    QByteArray& GetDockState(bool primary) { return primary ? m_ds1 : m_ds2; }

    QByteArray m_ds1;
    QByteArray m_ds2;
    int m_nWordWrap;
    int m_nDefWrap;
};

// Rectangles of the editor's settings: lengths in twips for margins, pixels for the frame.
struct RtfMargins
{
    std::int32_t left = 1800;
    std::int32_t top = 1440;
    std::int32_t right = 1800;
    std::int32_t bottom = 1440;
};

// The value of an empty twips field: no value.
inline constexpr std::int32_t TwipsNoValue = 0x7FFFFFFF;

namespace quillset {

// Sends the printer-changed notice to every rich-text window that listens.
class RtfPrinterNotifier : public QObject
{
    Q_OBJECT
signals:
    void PrinterChanged(int kind);
};

struct RtfEditorOptions
{
    RtfMargins pageMargins;
    QRect frameRect;          // empty: none remembered
    bool maximized = false;
    bool wordSel = true;
    int units = 1;
    CDocOptions text{0};
    CDocOptions richText{1};
    CDocOptions write{2};
    CDocOptions inPlace{2};
    CDocOptions fallback{0};
};

// The one set of the process.
RtfEditorOptions& RtfOptions();
RtfPrinterNotifier& RtfPrinters();

// Reads "Options", "Text", "RTF", "Write" and "IP" of the application's profile; a value
// of the wrong length or a layout that does not read back leaves the default.
void LoadRtfEditorOptions();
void SaveRtfEditorOptions();

}

CDocOptions& OptionsForDocType(int type);
QByteArray& DockStateForDocType(int type, bool primary);
bool IsTextDocType(int type);

int GetUnits();
void SetUnits(int unit);
const CUnit& GetUnit();
int GetTPU();
const std::string& GetAbbrev();
int GetTPU(int unit);
const std::string& GetAbbrev(int unit);

// Reads a length such as "1.25\"", "2 cm", "30pt"; a text without a unit is in the current
// unit. False for an empty text or an unknown unit.
bool ParseTwips(const std::string& text, int& twips);
// The length in the current unit with up to `decimals` decimals and its abbreviation.
void FormatTwips(std::string& text, int twips, int decimals);

// Dialog fields in the current unit; an empty field is TwipsNoValue.
void ExchangeTwipsField(CDataExchange* pDX, int id, int& twips);
void CheckTwipsRange(CDataExchange* pDX, int twips, int minimum, int maximum);

void NotifyPrinterChanged(int);

// The editor's help lives in a help file outside the system: the call shows the help
// system's error.
void ShowRtfEditorHelp(std::uint32_t command, std::uintptr_t data);
