// The office suite and the PDF tools as tests use them: a document converted to PDF,
// the PDF's text, and a picture of its first page.
#pragma once
#include <string>

namespace testsupport {

// Converts the file (an OS path) into `folder` with a private profile of the suite; the
// PDF's path, or empty after a failed test assertion.
// An input filter names how the suite reads the file ("HTML (StarWriter)" reads HTML as a
// text document, whose first page is the page's start).
std::string ConvertToPdf(const std::string& osPath, const std::string& folder,
                         const std::string& inputFilter = {});
// The PDF's text in code page 1251.
std::string PdfText(const std::string& pdf);
// The first page as a PNG at `pngBase`.png.
void PdfFirstPage(const std::string& pdf, const std::string& pngBase);

}
