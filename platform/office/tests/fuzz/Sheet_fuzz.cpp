// Reads any bytes as a workbook's sheet and shared strings (split at the first zero byte)
// and walks the cells read, as the spreadsheet objects read them back.
#include <office/Package.h>
#include <office/Workbook.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t zero = bytes.find('\0');
    office::Package package;
    package.Set("xl/workbook.xml",
                "<workbook xmlns:r=\"r\"><sheets><sheet name=\"s\" sheetId=\"1\" "
                "r:id=\"rId1\"/></sheets></workbook>");
    package.Set("xl/_rels/workbook.xml.rels",
                "<Relationships><Relationship Id=\"rId1\" Type=\"w\" "
                "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
    package.Set("xl/worksheets/sheet1.xml", std::string(bytes.substr(0, zero)));
    if (zero != std::string_view::npos)
        package.Set("xl/sharedStrings.xml", std::string(bytes.substr(zero + 1)));
    office::Workbook book;
    std::string error;
    if (book.Load(package, error))
        for (int row = 1; row <= 3; ++row)
            for (int column = 1; column <= 3; ++column)
                (void)book.GetValue(row, column);
    return 0;
}
