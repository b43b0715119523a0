// The docx filler: one library-wide document built from a template by command words
// (bookmarks filled, text inserted and appended, table rows grown by "__NEXT__", pictures,
// templates appended as pages), all by text surgery on the main part of the unpacked
// package, which "__CLOSE__" packs into the output file.
#pragma once
#include "TStrBuf.h"

#include <string>
#include <string_view>

namespace zdoc {

struct DocxDocument
{
    int state = -2;   // -2 closed, -1 opened, 0 loaded, -3 loading failed
    TStrBuf document;
    int position = -1;
    TStrBuf templateText;
    std::string loadedTemplate;
    int pictureNumber = 1;
    std::string packageFolder;
    std::string outputFile;
};
DocxDocument& Docx();

// Carries out one command; `text` is its argument and, for "__GET_FILE_NAME__", takes the
// answer. 0, a negative code, or the operation's result.
int docxCommand(const std::string& word, std::string& text);

// The operations behind the command words, on the library's document.
int docLoadTemplate(const std::string& name, std::string outputBase);
void docCleanTemplate(TStrBuf& text);
std::string docText(std::string_view text);
int GotoBookMark(const std::string& name);
int docPutBookmark(const std::string& name, const std::string& text);
int docInsert(const std::string& text);
int docAppend(const std::string& text);
int docNextCell(const std::string& text);
int delTextFromBookmark(const std::string& name, const std::string& second);
int docInsPictureFile(const std::string& path, const std::string& width,
                      const std::string& height);

}
