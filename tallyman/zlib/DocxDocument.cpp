// The docx filler: command words, template loading and cleaning, closing, and the edits of
// the main part at bookmarks, in tables and with pictures.
#include "DocxDocument.h"

#include "DocumentTemplates.h"
#include "LongColumns.h"
#include "Messages.h"
#include "Sessions.h"

#include <folders/Folders.h>
#include <text/CaseRules.h>
#include <text/Cp1251.h>
#include <text/Format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zdoc {
namespace {

// The one document the filler works on. docxCommand takes each command, loads a template if there
// is none yet and hands the command to Dispatch, whose edits change `document`, the main part kept
// as one string. `position` is a byte offset into that string which one edit leaves for the next.
// `state` is -2 when closed, -1 when opened without a template, 0 when a template is loaded and -3
// when the load failed. Close writes the string back and packs the folder.
DocxDocument g_docx;

// Stands between the text collected so far and a further copy of the template. docLoadTemplate
// puts it there; "__COPYSHABLON__" replaces it or Close removes it.
constexpr std::string_view PageMarker = "<ZzZ:PaGe/>";
// docInsert relies on this exact layout: the ">" of "<w:t>" is at offset 14. A change to this text
// must change that number too.
constexpr std::string_view EmptyParagraph = "<w:p><w:r><w:t></w:t></w:r></w:p>";
constexpr std::string_view EmptyRun = "<w:r><w:t></w:t></w:r>";

std::string MainPart()
{
    return g_docx.packageFolder + "/word/document.xml";
}

int Later(int a, int b)
{
    // A search that finds nothing gives -1, so the larger value is the match nearest the end, or
    // -1 when neither form was found.
    return std::max(a, b);
}

// Where new body content goes at the end: before the body's own section properties (the
// last ones, after every paragraph and table), else before the body's end.
int BodyEnd(const TStrBuf& text)
{
    // Section properties can also stand inside a paragraph, for a section that ends in the middle
    // of the document. Those have a "</w:p>" after them and are passed over. The result is -1 when
    // there is no body end either.
    const int section = text.findLast("<w:sectPr", 0, 0);
    if (section >= 0 && section > text.findLast("</w:p>", 0, 0)
        && section > text.findLast("</w:tbl>", 0, 0))
        return section;
    return text.find("</w:body", 0);
}

// The first start after `from` of a paragraph or run: "<w:p>" or "<w:p ".
int LastOpen(const TStrBuf& text, std::string_view element, int from, int to)
{
    // Two forms are searched because a plain "<w:p" would also match "<w:pPr>", and "<w:r" would
    // match "<w:rPr>". The result is the start nearest to `to`, or -1.
    const std::string plain = "<" + std::string(element) + ">";
    const std::string attributes = "<" + std::string(element) + " ";
    return Later(text.findLast(plain, from, to), text.findLast(attributes, from, to));
}

// A bookmark that "__GOTOBOOKMARK__" left the position at is emptied before text goes
// there.
void EmptyBookmarkAtPosition()
{
    TStrBuf& doc = g_docx.document;
    // The 17 characters are the length of the tag name with its space. The test holds right after
    // GotoBookMark; edits that place text move the position off the tag.
    if (doc.at(g_docx.position, 17) != "<w:bookmarkStart ")
        return;
    const int name = doc.find(" w:name=\"", g_docx.position + 12);
    if (name < 0)
        return;
    const int close = doc.find("\"", name + 9);
    if (close < 0)
        return;
    // The name in the file is escaped UTF-8, while docPutBookmark expects plain code page 1251, so
    // it is converted back first. Putting an empty value leaves the position at the emptied text,
    // which is where the caller's text then goes.
    docPutBookmark(text::Utf8ToCp1251(xmlDecode(doc.at(name + 9, std::min(close - name - 9, 47)))), "");
}

std::string Open()
{
    g_docx.document.release();
    g_docx.templateText.release();
    g_docx.position = -1;
    g_docx.loadedTemplate.clear();
    g_docx.pictureNumber = 1;
    g_docx.outputFile.clear();
    // The next command, if it needs a document, loads a template. The package folder is left alone
    // here; docLoadTemplate or Close removes it.
    g_docx.state = -1;
    return {};
}

int LoadOrFail(const std::string& name)
{
    g_docx.state = 0;
    if (docLoadTemplate(name, Templates().name) < 0) {
        // From now on docxCommand answers -3 to everything except "__CLOSE__" and "__SET_DEBUG__",
        // so a missing template is not searched for again at each command.
        g_docx.state = -3;
        return -3;
    }
    return 0;
}

int Close()
{
    int result = 0;
    bool packed = false;
    // With a negative state there is no text to save, but the folder and the settings below are
    // still cleared.
    if (g_docx.state >= 0) {
        // A page marker no "__COPYSHABLON__" took is no markup of the format: it goes.
        TStrBuf& doc = g_docx.document;
        // The search goes on from the same offset, because the removal moves the following text
        // there.
        for (int at = doc.find(PageMarker, 0); at >= 0; at = doc.find(PageMarker, at))
            doc.remove(at, at + static_cast<int>(PageMarker.size()) - 1);
        // The edited text lives only in memory, so it must be in the folder before packPackage
        // reads the files.
        if (!writeWholeFile(MainPart(), doc.str())) {
            zInfo(false, 0, "Невозможно открыть файл %s для сохранения", MainPart().c_str());
        } else {
            packed = packPackage(g_docx.packageFolder, g_docx.outputFile);
        }
    }
    RemoveFolder(g_docx.packageFolder);
    // Only a file that exists is handed on to the session's report parameters.
    zsession::Documents().docxFile = packed ? g_docx.outputFile : std::string();
    // The output name is read for the last time here, since Open clears it.
    rptTrace("__CLOSE__ %s\n", g_docx.outputFile.c_str());
    Open();
    g_docx.packageFolder.clear();
    // Open has just set -1. The value -2 makes the next command begin a new document with the
    // router's template.
    g_docx.state = -2;
    Trace().commandLog.clear();
    Trace().level = 0;
    return result;
}

int InsertPictureFromDatabase(const std::string& text)
{
    const std::vector<std::string> args = splitArgs(text);
    // Three arguments give a picture 3 cm wide and 4 cm high; with five, the fourth and fifth are
    // the width and height. Any other count is refused.
    std::string width = "3", height = "4";
    if (args.size() == 5) {
        width = args[3].substr(0, 7);
        height = args[4].substr(0, 7);
    } else if (args.size() != 3) {
        zInfo(false, 0, "Не удалось разобрать строку __INSERTPICTURE__ '%s' (argc = %d)\n",
              text.c_str(), static_cast<int>(args.size()));
        return -1;
    }
    const std::string file = makeTemplateOutputName("pict1", "jpg");
    if (zlong::saveLongToFile(file, args[0], args[1], args[2]) != 0) {
        zInfo(false, 0, "Не удалось сохранить картинку в файл '%s'\n", file.c_str());
        RemoveFile(file);
        // A picture that could not be fetched is reported but the command still succeeds, so the
        // rest of the document can be filled. The -1 above is for arguments that could not be
        // read.
        return 0;
    }
    docInsPictureFile(file, width, height);
    // docInsPictureFile has copied the bytes into the package by now, so the file in the output
    // folder is no longer needed.
    RemoveFile(file);
    return 0;
}

int Dispatch(const std::string& word, std::string& text)
{
    // An empty word is accepted and ignored; otherwise it would be looked up as a bookmark at the
    // end.
    if (word.empty())
        return 0;
    if (word == "__LOADSHABLON__")
        return docLoadTemplate(text, Templates().name) < 0 ? -3 : 0;
    if (word == "__COPYSHABLON__") {
        TStrBuf& doc = g_docx.document;
        const int at = doc.find(PageMarker, 0);
        // Only the first marker is taken. An empty text joins the two copies without a break, and
        // any other text puts a page break between them. The end offset of replace is inclusive,
        // hence the -1.
        if (at >= 0)
            doc.replace(at, at + static_cast<int>(PageMarker.size()) - 1,
                        text.empty() ? std::string_view()
                                     : "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
        return 0;
    }
    if (word == "__GOTOBOOKMARK__")
        return GotoBookMark(text);
    if (word == "__INSERT__")
        return docInsert(text);
    // docText turns the form feed into a page break, and docInsert puts it into the current text
    // without starting a paragraph.
    if (word == "__PAGEBREAK__")
        return docInsert("\f");
    if (word == "__ENDFILE__")
        return docAppend(text);
    if (word == "__NEXT__")
        return docNextCell(text);
    if (word == "__INSERTPICTUREFILE__") {
        if (text.empty())
            return 0;
        const std::vector<std::string> args = splitArgs(text);
        if (args.size() == 3)
            return docInsPictureFile(args[0], args[1], args[2]);
        return docInsPictureFile(args.empty() ? text : args[0], "3", "4.0");
    }
    if (word == "__INSERTPICTURE__")
        return InsertPictureFromDatabase(text);
    if (word == "__DELTEXTFROMBOOKMARK__" && !text.empty()) {
        const std::vector<std::string> args = splitArgs(text);
        if (args.size() == 1)
            return delTextFromBookmark(args[0], "");
        if (args.size() == 2)
            return delTextFromBookmark(args[0], args[1]);
        return 0;
    }
    // These words give 0 without an edit. Without this list they would fall through to
    // docPutBookmark and fail as unknown bookmarks.
    for (const char* nothing : {"__MOVERIGHT__", "__MOVELEFT__", "__MOVEDOWN__", "__MOVEUP__",
                                "__OLE_SCRIPT__", "__RUNMACRO__"})
        if (word == nothing)
            return 0;
    if (word == "__SET_DEBUG__") {
        SetTemplateDebug(text, "docx", ".do");
        return 0;
    }
    if (word == "__GET_FILE_NAME__") {
        // The text is changed for the caller, which is why the commands take it by reference.
        text = g_docx.outputFile;
        return 0;
    }
    if (word == "__CLOSE__")
        return Close();
    // A word that is no command is the name of a bookmark, and the text is its value.
    return docPutBookmark(word, text);
}

}

DocxDocument& Docx()
{
    return g_docx;
}

int docxCommand(const std::string& word, std::string& text)
{
    DocxDocument& doc = g_docx;
    const int level = Trace().level;
    // At level 6 commands are only recorded, so no template is loaded for them.
    if (doc.state < 0 && level != 6) {
        rptTrace("started: %d  %-.32s %-.44s %-.44s\n", doc.state, word.c_str(), text.c_str(),
                 doc.outputFile.c_str());
        if (doc.state == -2 && word == "__OPEN__") {
            Open();
            return 0;
        }
        // A command given without "__OPEN__" opens and loads the router's template, and then goes
        // on to run on it.
        if (doc.state == -2 && word != "__SET_DEBUG__") {
            Open();
            if (LoadOrFail(Templates().name) < 0)
                return -3;
        } else if (doc.state == -1) {
            // In this state the word is the load itself, so it returns at once. If it went on to
            // Dispatch, the template would be loaded a second time and its body added behind a
            // page marker.
            if (word == "__LOADSHABLON__")
                return LoadOrFail(text.empty() ? Templates().name : text);
            if (LoadOrFail(Templates().name) < 0)
                return -3;
        }
        // "__CLOSE__" passes even after a failed load, because it is what brings the state back to
        // -2.
        if (doc.state < 0 && word != "__CLOSE__" && word != "__SET_DEBUG__")
            return -3;
    }
    // Level 2 records a command and also runs it, level 6 records it and stops. "__SET_DEBUG__" is
    // left out so that level 6 can be switched off again.
    if (word != "__SET_DEBUG__" && ((doc.state >= 0 && level == 2) || level == 6)) {
        AppendCommandLog(word + "\n" + text + "\n-^-\n");
        if (level == 6)
            return 0;
    }
    return Dispatch(word, text);
}

int docLoadTemplate(const std::string& nameGiven, std::string outputBase)
{
    const TemplateState& templates = Templates();
    const std::string name = folders::FromWindowsSeparators(nameGiven);
    std::string path;
    // A full path, with or without a drive letter, is used as it stands, and its file name becomes
    // the base of the output name. Any other name is sought by findTemplate and keeps the base the
    // caller gave.
    if (!name.empty() && (name[0] == '/' || (name.size() > 1 && name[1] == ':'))) {
        path = name.substr(0, 256);
        const std::size_t slash = path.rfind('/');
        outputBase = slash == std::string::npos ? path : path.substr(slash + 1);
    } else {
        path = findTemplate(templates.folder, name.empty() ? templates.name : name, "docx");
    }
    rptTrace("__LOAD__ %s\n", path.c_str());
    // The same template again needs no unpacking: its cleaned text is still in templateText, and
    // its folder already belongs to the document.
    if (path != g_docx.loadedTemplate) {
        if (!FileExists(path)) {
            zInfo(false, 0, "файл %s не существует или недоступен\n", path.c_str());
            // A missing template falls back to "empty", which findTemplate creates when it can.
            // The load fails with -1 only if that is missing as well.
            path = findTemplate(templates.folder, "", "docx");
            if (!FileExists(path))
                return -1;
        }
        // A folder of an earlier template is of no use to the document any more.
        RemoveFolder(g_docx.packageFolder);
        // When a second template differs from the first, the document text stays and the package
        // folder becomes the new template's. The collected text is then saved among the new
        // template's parts and under a new output name.
        g_docx.outputFile = makeTemplateOutputName(outputBase, "docx");
        g_docx.packageFolder = makePackageFolder(g_docx.outputFile);
        if (g_docx.packageFolder.empty() || !unpackPackage(path, g_docx.packageFolder)) {
            // Forgetting the path forces a full unpacking at the next attempt. Otherwise the test
            // above would take the half-made folder as loaded.
            g_docx.loadedTemplate.clear();
            return -2;
        }
        g_docx.loadedTemplate = path;
        std::string part;
        if (!readWholeFile(MainPart(), part)) {
            zInfo(false, 0, "файл %s не существует или недоступен\n", MainPart().c_str());
            g_docx.loadedTemplate.clear();
            return -2;
        }
        g_docx.templateText.set(part);
        // Cleaning is done once on the kept copy, so each body taken from it later is already
        // clean.
        docCleanTemplate(g_docx.templateText);
        if (Trace().level == 11)
            writeWholeFile("./1_document.xml", g_docx.templateText.str());
    }
    TStrBuf& doc = g_docx.document;
    const TStrBuf& tpl = g_docx.templateText;
    if (doc.empty()) {
        doc.reset(std::max(tpl.length() + 4000, 524288));
        doc.set(tpl.str());
        // The first load takes the whole template. At position 0, docInsert places its text after
        // the first paragraph.
        g_docx.position = 0;
        return 0;
    }
    const int at = BodyEnd(doc);
    const int bodyStart = tpl.find("<w:body>", 0);
    // Without a body in both texts there is no place to join them, so the document stays as it is
    // and the load still counts as done.
    if (at < 0 || bodyStart < 0)
        return 0;
    const int bodyEnd = BodyEnd(tpl);
    // The 8 is the length of "<w:body>". The copy stops at the template's own section properties,
    // so the document keeps the ones it already has.
    const int from = bodyStart + 8;
    std::string body(PageMarker);
    if (bodyEnd > from)
        body += tpl.str().substr(static_cast<std::size_t>(from),
                                 static_cast<std::size_t>(bodyEnd - from));
    // The copy goes in at the end of the body, so a position before it still holds. Its bookmarks
    // repeat the names of the earlier copy, and GotoBookMark finds the earlier one until
    // docPutBookmark has filled it and taken it out.
    doc.insertAt(at, body);
    return 0;
}

void docCleanTemplate(TStrBuf& text)
{
    for (const char* name : {"<w:proofErr", "<w:noProof", "<w:lang", "<w:lastRenderedPageBreak"}) {
        const std::string closing = "</" + std::string(name + 1) + ">";
        for (int at = text.findTag(name, 0); at >= 0; at = text.findTag(name, at)) {
            const int gt = text.find(">", at);
            if (gt < 0)
                break;
            int end = gt;
            // A self-closing tag ends at its own ">", while a paired one is removed together with
            // its closing tag. If the closing tag is missing, the loop stops rather than cut an
            // unknown stretch.
            if (text.str()[static_cast<std::size_t>(gt - 1)] != '/') {
                const int close = text.find(closing, at);
                if (close < 0)
                    break;
                end = close + static_cast<int>(closing.size()) - 1;
            }
            text.remove(at, end);
        }
    }
    for (const char* attribute : {" w:rsidR=\"", " w:rsidP=\"", " w:rsidTr=\"", " w:rsidRPr=\"",
                                  " w:rsidRDefault=\""}) {
        const int size = static_cast<int>(std::string_view(attribute).size());
        for (int at = text.find(attribute, 0); at >= 0;) {
            const int gt = text.find(">", at);
            const int lt = text.find("<", at);
            const int quote = text.find("\"", at + size);
            // The attribute must lie inside a tag: the next ">" comes before the next "<", and the
            // closing quote before that ">". The same characters in ordinary text meet a "<" first
            // and are kept.
            if (gt >= 0 && (lt < 0 || gt < lt) && quote >= 0 && quote < gt) {
                text.remove(at, quote);
                at = text.find(attribute, at);
            } else {
                // The step of one is needed here, because nothing was removed and the same place
                // would be found for ever.
                at = text.find(attribute, at + 1);
            }
        }
    }
    // The hidden bookmark of the last edit: its start and its own end go, what lies
    // between them stays.
    const int goBack = text.find("w:name=\"_GoBack\"", 1);
    if (goBack > 0) {
        const int start = text.findLast("<w:bookmarkStart ", 0, goBack);
        const int startEnd = start >= 0 ? text.find("/>", start) : -1;
        // The tag's end must lie after the name, which shows that the name belongs to this very
        // start tag.
        if (start >= 0 && startEnd > goBack) {
            const int id = text.find(" w:id=\"", start);
            std::string endTag;
            if (id >= 0 && id < startEnd) {
                const int quote = text.find("\"", id + 7);
                // An end tag carries no name, only the number of its start. For w:id="0" the text
                // sought is the opening of a bookmarkEnd with w:id="0".
                endTag = "<w:bookmarkEnd w:id=\""
                         + std::string(text.at(id + 7, quote - id - 7)) + "\"";
            }
            const int end = endTag.empty() ? -1 : text.find(endTag, startEnd);
            const int endClose = end >= 0 ? text.find("/>", end) : -1;
            // The end tag goes first. It lies further right, so the offsets of the start tag still
            // hold for the next removal.
            if (endClose >= 0)
                text.remove(end, endClose + 1);
            text.remove(start, startEnd + 1);
        }
    }
    for (int start = text.find("<w:bookmarkStart", 0); start >= 0;
         start = text.find("<w:bookmarkStart", start + 16)) {
        // Field marks and field codes between a bookmark's start and the next bookmark end are
        // removed run by run, and runs that hold only the field's shown text stay. docPutBookmark
        // then finds plain text runs there. The loop ends when no mark is left before the end.
        for (;;) {
            const int end = text.find("<w:bookmarkEnd", start + 16);
            if (end < 0)
                break;
            int field = -1;
            for (const char* mark : {"<w:fldChar ", "<w:instrText ", "<w:instrText>"}) {
                const int at = text.find(mark, start);
                if (at >= 0 && at < end) {
                    field = at;
                    break;
                }
            }
            if (field < 0)
                break;
            const int runEnd = text.find("</w:r>", field);
            if (runEnd < 0 || runEnd > end)
                break;
            const int runStart = LastOpen(text, "w:r", start, runEnd);
            // The run found must be the one that ends at runEnd and must begin inside the
            // bookmark. If not, the bookmark is left as it is, since the cut would break the
            // markup.
            if (runStart < 0 || text.find("</w:r>", runStart) != runEnd)
                break;
            text.remove(runStart, runEnd + 5);
        }
    }
}

std::string docText(std::string_view textIn)
{
    // Escaping comes before the breaks are added; in the other order the tags of the breaks would
    // be escaped and shown as text.
    const std::string escaped = xmlText(textIn, true);
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        // The break closes the text element and opens a new one within the same run, so the
        // formatting holds on both sides. "a\nb" becomes a, "</w:t>", the break, "<w:t>", b. The
        // result therefore belongs between "<w:t>" and "</w:t>" and nowhere else.
        if (c == '\n')
            out += "</w:t><w:br w:type=\"textWrapping\"/><w:t>";
        else if (c == '\f')
            out += "</w:t><w:br w:type=\"page\"/><w:t>";
        else
            out += c;
    }
    return out;
}

int GotoBookMark(const std::string& name)
{
    TStrBuf& doc = g_docx.document;
    // The attribute name and the closing quote are part of the pattern, so "sum" does not match a
    // bookmark "sum1" or "total_sum".
    const std::string pattern
        = "w:name=\"" + text::Utf8ToCp1251(xmlText(name, false)).substr(0, 96) + "\"";
    int found = -1;
    for (int start = doc.find("<w:bookmarkStart", 0); start >= 0;
         start = doc.find("<w:bookmarkStart", start + 10)) {
        const int close = doc.find("/>", start + 10);
        if (close < 0)
            break;
        // Names compare without case by the code page's rules, Cyrillic included.
        const std::string element = text::Utf8ToCp1251(doc.at(start, close - start));
        if (text::FindNoCase(element, pattern) != std::string::npos) {
            found = start;
            break;
        }
    }
    if (found >= 0)
        g_docx.position = found;
    rptTrace("GotoBookMark(`%s`) docx.pos = %d %s  %-.48s\n", name.c_str(), g_docx.position,
             found < 0 ? "pb = NULL" : "",
             std::string(doc.at(std::max(g_docx.position - 2, 0), 48)).c_str());
    return found < 0 ? -1 : 0;
}

namespace {

// Moves the bookmark's start element to just after the start tag of the cell at `cell`.
void MoveStartIntoCell(TStrBuf& doc, int start, int cell)
{
    const int startClose = doc.find(">", start);
    const std::string element(doc.at(start, startClose - start + 1));
    const int cellOpen = doc.find(">", cell + 4);
    // The cell lies after the start tag, so the copy is inserted first and the old tag removed
    // second; this way both offsets are still right when they are used.
    doc.insertAfter(cellOpen, element);
    doc.remove(start, startClose);
}

// Moves the bookmark's end element to just before `before`.
void MoveEndBefore(TStrBuf& doc, int end, int before)
{
    const int endClose = doc.find("/>", end + 10);
    if (endClose < 0)
        return;
    const std::string element(doc.at(end, endClose - end + 2));
    // Here the order is the other way round: the tag lies after `before`, so removing it first
    // leaves that offset valid.
    doc.remove(end, endClose + 1);
    doc.insertAt(before, element);
}

// Both ends are inclusive offsets into the document as it was before the first removal.
struct Range
{
    int first;
    int last;
};

}

int docPutBookmark(const std::string& name, const std::string& value)
{
    TStrBuf& doc = g_docx.document;
    rptTrace("docPutBookmark(`%-.50s`, `%-.50s`) docx.pos = %d  %-.48s\n", name.c_str(),
             value.c_str(), g_docx.position, std::string(doc.at(g_docx.position, 48)).c_str());
    // XML readers may drop blanks at the ends of a text unless it is marked. A value such as " 5"
    // or "5 " therefore needs xml:space="preserve".
    const bool preserve = !value.empty()
                          && (static_cast<unsigned char>(value.front()) <= ' '
                              || static_cast<unsigned char>(value.back()) <= ' ');
    const std::string converted = docText(value);
    if (GotoBookMark(name) < 0)
        return -13;
    // S is the start of the bookmark's start tag and E the start of the next end tag. The value
    // goes into the first text element between them, and then the other content and both tags are
    // cut. A filled bookmark is thus gone, and a second value for the same name gives -13 unless a
    // further copy of the template holds it.
    int S = g_docx.position;
    if (doc.find("/>", S) < 0)
        return -14;
    int E = doc.find("<w:bookmarkEnd", S + 16);
    if (E < 0)
        return -15;
    rptTrace("docPutBookmark S = %d E = %d\n", S, E);

    // A bookmark that crosses a cell's end is brought into the cell, both ends.
    const int cellEnd = doc.find("</w:tc>", S);
    const int cell = doc.findTag("<w:tc", S);
    bool moved = false;
    // The first case is a bookmark that begins before a cell and ends after it, the second one
    // that begins before a cell and ends inside it. In both the start tag moves into that cell.
    if (cellEnd >= 0 && cellEnd < E && cell >= 0 && cell < cellEnd) {
        MoveStartIntoCell(doc, S, cell);
        moved = true;
    } else if (!(cellEnd >= 0 && cellEnd < E) && cell >= 0 && cell < E) {
        MoveStartIntoCell(doc, S, cell);
        moved = true;
    }
    if (moved) {
        // The move shifted the text, so both offsets are looked up again.
        GotoBookMark(name);
        S = g_docx.position;
        E = doc.find("<w:bookmarkEnd", S + 16);
    }
    const int cellEndNow = doc.find("</w:tc>", S);
    // A bookmark that begins in a cell and ends beyond it is cut short at the cell's end, so the
    // later removals cannot take "</w:tc>" away.
    if (E >= 0 && cellEndNow >= 0 && cellEndNow < E) {
        MoveEndBefore(doc, E, cellEndNow);
        E = doc.find("<w:bookmarkEnd", S + 16);
    }
    if (E < 0)
        return -15;

    int t = doc.findTag("<w:t", S);
    // There is no text in the bookmark, so a place is made. If the last paragraph begun before E
    // has closed before S, the bookmark stands between paragraphs and gets a whole one. If that
    // paragraph closes inside the bookmark, a run goes before its end. Otherwise the run goes
    // right before E.
    if (t < 0 || t > E) {
        const int p = doc.findLastTag("<w:p", 0, E);
        if (p < 0)
            return -19;
        const int pe = doc.find("</w:p>", p);
        if (pe >= 0 && pe < S)
            doc.insertAt(E, EmptyParagraph);
        else if (pe >= 0 && pe < E)
            doc.insertAt(pe, EmptyRun);
        else
            doc.insertAt(E, EmptyRun);
        t = doc.find("<w:t>", S);
        E = doc.find("<w:bookmarkEnd", S);
    }
    // A self-closing text element has no inside to write to, so it is opened up first.
    if (doc.at(t, 6) == "<w:t/>")
        doc.replace(t, t + 5, "<w:t></w:t>");
    if (preserve) {
        const int gt = doc.find(">", t);
        // Fewer than 8 characters means the bare "<w:t>", which is 5 long. A longer tag has
        // attributes already and gets the new one only if it lacks it.
        if (gt - t + 1 < 8)
            doc.replace(t, gt, "<w:t xml:space=\"preserve\">");
        else if (std::string(doc.at(t, gt - t)).find("xml:space") == std::string::npos)
            doc.insertAt(gt, " xml:space=\"preserve\"");
    }
    const int open = doc.find(">", t);
    const int close = doc.find("</w:t>", open);
    if (open < 0 || close < 0)
        return -17;
    // For "<w:t></w:t>" close is open + 1, so the range is empty and the value is simply put in.
    doc.replace(open + 1, close - 1, converted);

    // The run that holds the text must lie wholly inside the bookmark, since it is the piece that
    // remains. If it begins before S or ends after E, the call gives -17.
    const int R = LastOpen(doc, "w:r", S, t);
    E = doc.find("<w:bookmarkEnd", S);
    const int RE = R >= 0 ? doc.find("</w:r>", R) : -1;
    if (R < 0 || RE < 0 || RE > E || RE < t)
        return -17;
    const int F = doc.find("/>", E + 10);
    if (F < 0)
        return -16;
    auto paragraphStartBetween = [&](int from, int to) {
        return LastOpen(doc, "w:p", from, to) >= 0;
    };
    // P1 is the end of the paragraph in which the bookmark begins, if that end lies inside the
    // bookmark. A paragraph start between S and it would mean that the end belongs to another
    // paragraph.
    int P1 = doc.find("</w:p>", S);
    if (!(P1 >= 0 && P1 < E && !paragraphStartBetween(S, P1)))
        P1 = -1;
    // P2 is the start of the last paragraph begun inside the bookmark, kept only if that paragraph
    // goes on past E.
    int P2 = LastOpen(doc, "w:p", S, E);
    if (P2 >= 0) {
        const int end = doc.find("</w:p>", P2);
        if (end >= 0 && end < E)
            P2 = -1;
    }
    // PT is the end of the paragraph that holds the run, and PK below is its start. PT is set only
    // when this paragraph both begins and ends inside the bookmark.
    int PT = doc.find("</w:p>", R);
    if (!(PT >= 0 && PT < E && paragraphStartBetween(S, R)))
        PT = -1;
    const int PK = LastOpen(doc, "w:p", S, R);
    // Gives the first run at or after Q that begins before E, or else the place just after the tag
    // at Q. Ranges begin there so that paragraph properties, which stand before the first run, are
    // not cut by them.
    auto runOf = [&](int Q) {
        const int plain = doc.find("<w:r>", Q);
        if (plain >= 0 && plain < E)
            return plain;
        const int attributes = doc.find("<w:r ", Q);
        if (attributes >= 0 && attributes < E)
            return attributes;
        return doc.find(">", Q) + 1;
    };
    rptTrace("docPutBookmark R = %d RE = %d E = %d F = %d P1 = %d P2 = %d PT = %d PK = %d\n",
             R, RE, E, F, P1, P2, PT, PK);
    std::vector<Range> ranges;
    bool endRemoved = false;
    if (P2 >= 0) {
        // If the text is in the last paragraph, everything in it after the run up to the end tag
        // goes, and so do the runs before it. If the text is in an earlier paragraph, the runs of
        // the last one up to the end tag go.
        if (P2 < R) {
            ranges.push_back({RE + 6, F + 1});
            ranges.push_back({runOf(P2), R - 1});
        } else {
            ranges.push_back({runOf(P2), F + 1});
        }
        endRemoved = true;
    }
    // The bookmark begins in one paragraph and the text is in another that closes inside it. Both
    // paragraphs stay: the first keeps what stood before the bookmark and its end tag, the second
    // keeps its properties and the one run. What lies between P1 + 6 and PK goes, where 6 is the
    // length of "</w:p>".
    if (P1 >= 0 && PT >= 0) {
        if (!endRemoved)
            ranges.push_back({PT + 6, F + 1});
        ranges.push_back({RE + 6, PT - 1});
        ranges.push_back({runOf(PK), R - 1});
        ranges.push_back({P1 + 6, PK - 1});
        ranges.push_back({S, P1 - 1});
    } else if (P1 >= 0) {
        if (!endRemoved)
            ranges.push_back({P1 + 6, F + 1});
        // When the text is in the last, still open paragraph, this range comes out empty and is
        // skipped. The next one then cuts from S through the first paragraph's end and the last
        // one's start, so the two become one paragraph.
        ranges.push_back({RE + 6, P1 - 1});
        ranges.push_back({S, R - 1});
    } else if (PT >= 0) {
        if (!endRemoved)
            ranges.push_back({PT + 6, F + 1});
        ranges.push_back({RE + 6, PT + 5});
        ranges.push_back({runOf(PK), R - 1});
        ranges.push_back({S, PK - 1});
    } else if (P2 >= 0) {
        if (!endRemoved)
            ranges.push_back({RE + 6, F + 1});
        ranges.push_back({S, P2 - 1});
    } else {
        // The plain case, a bookmark within one paragraph. With runs a and b between the tags, a
        // stays with the new text and its own formatting, and b goes with both tags.
        ranges.push_back({RE + 6, F + 1});
        ranges.push_back({S, R - 1});
    }
    // From the right, overlapping ranges merged, so that every offset found above holds.
    std::sort(ranges.begin(), ranges.end(),
              [](const Range& a, const Range& b) { return a.first > b.first; });
    int limit = doc.length();
    for (Range range : ranges) {
        // The limit is the start of the last cut. After removing 50 to 60, a range 40 to 55 is
        // shortened to 40 to 49, and a range with nothing left is skipped.
        range.last = std::min(range.last, limit - 1);
        if (range.first > range.last)
            continue;
        doc.remove(range.first, range.last);
        limit = range.first;
    }
    const int textEnd = doc.find("</w:t>", S);
    // The position is left at the end of the new text, before its "</w:t>", so an insertion that
    // follows goes on from there.
    g_docx.position = textEnd >= 0 ? textEnd : S;
    return 0;
}

int docInsert(const std::string& value)
{
    TStrBuf& doc = g_docx.document;
    rptTrace("docInsert(`%-.50s`) docx.pos = %d  %-.48s\n", value.c_str(), g_docx.position,
             std::string(doc.at(g_docx.position, 48)).c_str());
    const std::string converted = docText(value);
    EmptyBookmarkAtPosition();
    // A value that begins with a page break goes into the current text. Any other value gets a new
    // paragraph after the one at the position, or at the body's end when no paragraph closes after
    // it. An empty value adds no paragraph.
    if (!value.empty() && value[0] != '\f') {
        const int paragraphEnd = doc.find("</w:p>", g_docx.position);
        const int at = paragraphEnd >= 0 ? paragraphEnd + 6 : BodyEnd(doc);
        if (at >= 0) {
            doc.insertAt(at, EmptyParagraph);
            g_docx.position = at + 14;   // the ">" of its "<w:t>"
        }
    }
    const int close = doc.find("</w:t>", std::max(g_docx.position, 0));
    int at = -1;
    if (close >= 0) {
        const int open = doc.find("<w:t>", g_docx.position);
        // If a text element opens before one closes, the position is outside any text and the
        // value goes to the start of that element. Otherwise the position is inside a text and the
        // value goes to its end. The new paragraph above is the second case, as its own "<w:t>"
        // begins before the position.
        at = (open >= 0 && open < close) ? open + 5 : close;
    } else {
        at = doc.findLast("</w:t>", 0, 0);
    }
    if (at >= 0) {
        doc.insertAt(at, converted);
        // This is the last character inserted, still in front of "</w:t>", so the next call finds
        // the same paragraph and puts its own after it.
        g_docx.position = at + static_cast<int>(converted.size()) - 1;
        return 0;
    }
    // There is no text element anywhere in the document, so the value brings its own paragraph.
    // Without a body end nothing is inserted, and the result is still 0.
    const int end = BodyEnd(doc);
    if (end >= 0) {
        const std::string paragraph = "<w:p><w:r><w:t>" + converted + "</w:t></w:r></w:p>";
        doc.insertAt(end, paragraph);
        g_docx.position = end + static_cast<int>(paragraph.size());
    }
    return 0;
}

int docAppend(const std::string& value)
{
    TStrBuf& doc = g_docx.document;
    rptTrace("docAppend(`%-.50s`) docx.pos = %d  %-.48s\n", value.c_str(), g_docx.position,
             std::string(doc.at(g_docx.position, 48)).c_str());
    const std::string converted = docText(value);
    EmptyBookmarkAtPosition();
    // The last text after the position is wanted first; the whole document is searched only when
    // nothing follows the position.
    int last = doc.findLast("</w:t>", std::max(g_docx.position, 0), 0);
    if (last < 0)
        last = doc.findLast("</w:t>", 0, 0);
    const std::string paragraph = "<w:p><w:r><w:t>" + converted + "</w:t></w:r></w:p>";
    if (last >= 0) {
        // A table that closes after the last text means that this text is in a cell. The value
        // then goes into a new paragraph behind the table, not into the cell; "</w:tbl>" is 8
        // characters long. Otherwise it continues the last text in the same paragraph.
        const int table = doc.find("</w:tbl>", last);
        if (table >= 0) {
            doc.insertAt(table + 8, paragraph);
            g_docx.position = table + 8 + static_cast<int>(paragraph.size());
        } else {
            doc.insertAt(last, converted);
            g_docx.position = last + static_cast<int>(converted.size());
        }
    } else {
        const int end = BodyEnd(doc);
        if (end >= 0) {
            doc.insertAt(end, paragraph);
            g_docx.position = end + static_cast<int>(paragraph.size());
        }
    }
    rptTrace("__ENDFILE docx.pos = %d  %-.48s\n", g_docx.position,
             std::string(doc.at(g_docx.position, 48)).c_str());
    return 0;
}

int docNextCell(const std::string& value)
{
    TStrBuf& doc = g_docx.document;
    const std::string converted = docText(value);
    const int from = std::max(g_docx.position, 0);
    int x, x2, xc, x0;
    // Finds, from the position on, the next cell x, the end of the table x2, the end of that
    // cell's stretch xc and the next table x0. For the last cell of a table xc is the row's end.
    // It must run again after each change to the text, because the offsets move.
    auto locate = [&] {
        x = doc.findTag("<w:tc", from);
        x2 = doc.find("</w:tbl>", from);
        xc = x >= 0 ? doc.findTag("<w:tc", x + 1) : -1;
        if (xc < 0 || (x2 >= 0 && xc > x2))
            xc = x >= 0 ? doc.find("</w:tr>", x) : -1;
        x0 = doc.findTag("<w:tbl", from);
    };
    locate();
    rptTrace("NEXT 000  docx.pos = %d x = %d  xc = %d  x2 = %d  x0 = %d  %-.44s\n",
             g_docx.position, x, xc, x2, x0, std::string(doc.at(g_docx.position, 44)).c_str());
    // The table ends before another cell or another table begins, so the position is in its last
    // cell and a new row is needed. Filling cell after cell thus makes the table grow.
    if (x2 >= 0 && (x < 0 || x > x2) && (x0 < 0 || x0 > x2)) {
        // The table's last row again, its texts emptied (their formatting kept).
        const int row = LastOpen(doc, "w:tr", 0, x2);
        const int rowEnd = row >= 0 ? doc.find("</w:tr>", row) : -1;
        if (rowEnd < 0 || rowEnd > x2)
            return 0;
        TStrBuf copy;
        copy.set(doc.at(row, rowEnd + 7 - row));
        for (int at = copy.findTag("<w:t", 0); at >= 0; at = copy.findTag("<w:t", at + 1)) {
            const int gt = copy.find(">", at);
            if (gt < 0)
                break;
            // A self-closing text element is already empty and has no closing tag of its own; the
            // search below would run into the next element's.
            if (copy.str()[static_cast<std::size_t>(gt - 1)] == '/')
                continue;
            const int close = copy.find("</w:t>", gt);
            if (close < 0)
                break;
            copy.remove(gt + 1, close - 1);
        }
        // The row goes in just before the table's end, after the position, so `from` is still
        // right and the second search finds the new row's first cell.
        doc.insertAt(x2, copy.str());
        locate();
    }
    // The position must be inside a table. If it stands before one, x0 is less than x2 and nothing
    // is written, though the result is 0.
    if (!(x > 0 && x2 > 0 && x < xc && (x0 < 0 || x0 > x2)))
        return 0;
    int close = doc.find("</w:t>", x);
    // The cell has no text to replace, so one is made in the smallest way that fits: a
    // self-closing text element is opened, a paragraph gets a run, and a cell without a paragraph
    // gets one.
    if (close < 0 || close > xc) {
        const int element = doc.findTag("<w:t", x);
        const int paragraph = doc.findTag("<w:p", x);
        if (element >= 0 && element < xc && doc.find("/>", element) >= 0
            && doc.find("/>", element) < doc.find(">", element) + 1) {
            const int slash = doc.find("/>", element);
            doc.replace(slash, slash + 1, "></w:t>");
        } else if (paragraph >= 0 && paragraph < xc) {
            const int gt = doc.find(">", paragraph);
            // A self-closing paragraph has no end tag to insert before, so it is opened up with a
            // run inside. The same is done below for a self-closing cell.
            if (doc.str()[static_cast<std::size_t>(gt - 1)] == '/') {
                doc.replace(gt - 1, gt, "><w:r><w:t></w:t></w:r></w:p>");
            } else {
                const int end = doc.find("</w:p>", paragraph);
                if (end >= 0 && end < xc)
                    doc.insertAt(end, EmptyRun);
            }
        } else {
            const int gt = doc.find(">", x);
            if (doc.str()[static_cast<std::size_t>(gt - 1)] == '/') {
                doc.replace(gt - 1, gt, "><w:p><w:r><w:t></w:t></w:r></w:p></w:tc>");
            } else {
                const int end = doc.find("</w:tc>", x);
                if (end >= 0 && end < xc)
                    doc.insertAt(end, EmptyParagraph);
            }
        }
        locate();
    }
    close = doc.find("</w:t>", x);
    if (close >= 0 && close < x2) {
        const int open = doc.find(">", doc.findTag("<w:t", x));
        rptTrace("NEXT 333  docx.pos = %d n1 = %d  n2 = %d  x1 = %d  x2 = %d  %-.44s\n",
                 g_docx.position, open, close, x, x2,
                 std::string(doc.at(open, 44)).c_str());
        // The first text element of the cell takes the value in place of its old text and keeps
        // its formatting.
        doc.replace(open + 1, close - 1, converted);
        // The position is left before this cell's "</w:t>", so the next call begins its search
        // here and finds the following cell.
        g_docx.position = open + 1 + static_cast<int>(converted.size());
        rptTrace("NEXT 333a docx.pos = %d  %-.44s\n", g_docx.position,
                 std::string(doc.at(g_docx.position, 44)).c_str());
    }
    return 0;
}

namespace {

// How many elements of the kind are open at `to`: their starts before it less their ends.
int OpenAt(const std::string& text, std::string_view element, std::size_t to)
{
    const std::string start = "<" + std::string(element);
    const std::string end = "</" + std::string(element) + ">";
    int depth = 0;
    for (std::size_t at = text.find(start); at < to; at = text.find(start, at + 1)) {
        // The next character tells "<w:tr>" and "<w:tr " from longer names such as "<w:trPr>",
        // which must not be counted.
        const char next = text[at + start.size()];
        if (next == '>' || next == ' ')
            ++depth;
    }
    for (std::size_t at = text.find(end); at < to; at = text.find(end, at + 1))
        --depth;
    return std::max(depth, 0);
}

// The ends of the cells, rows and tables open at `to`, innermost first, for a cut of the
// text from there on that `closing` already begins. Every cell ends with a paragraph, and
// so does the body after its last table.
std::string ClosingTables(const std::string& text, int to, const std::string& closing)
{
    const std::size_t at = static_cast<std::size_t>(to);
    int tables = OpenAt(text, "w:tbl", at);
    int rows = OpenAt(text, "w:tr", at);
    int cells = OpenAt(text, "w:tc", at);
    std::string ends;
    // Looks at the last thing before the cell's end: the closing tags gathered so far, or the text
    // before the cut when there are none yet.
    auto endsWithParagraph = [&] {
        const std::string last = closing + ends;
        if (!last.empty())
            return last.size() >= 6 && last.compare(last.size() - 6, 6, "</w:p>") == 0;
        return at >= 6 && text.compare(at - 6, 6, "</w:p>") == 0;
    };
    const bool inTable = tables > 0;
    for (; tables > 0; --tables) {
        // Going from the innermost table outwards, as many open cells as tables means that the
        // current table has an open cell. With two tables, rows and cells open and closing
        // "</w:r></w:p>", the inner cell, row and table are ended first, then "<w:p/>" and the
        // outer three, then one more "<w:p/>".
        if (cells == tables) {
            if (!endsWithParagraph())
                ends += "<w:p/>";
            ends += "</w:tc>";
            --cells;
        }
        if (rows == tables) {
            ends += "</w:tr>";
            --rows;
        }
        ends += "</w:tbl>";
    }
    if (inTable)
        ends += "<w:p/>";
    return ends;
}

}

int delTextFromBookmark(const std::string& name, const std::string& second)
{
    TStrBuf& doc = g_docx.document;
    rptTrace("delTextFromBookmark(`%s`, `%s`)\n", name.c_str(), second.c_str());
    // The second name is looked up first, so the position is at the first bookmark when the work
    // begins.
    if (!second.empty() && GotoBookMark(second) < 0)
        return -13;
    if (GotoBookMark(name) < 0)
        return -13;
    const int S = g_docx.position;
    const int paragraph = std::max(LastOpen(doc, "w:p", 0, S), 0);
    const int paragraphEnd = doc.find("</w:p>", paragraph);
    if (paragraphEnd < 0)
        return -3;
    const int run = std::max(LastOpen(doc, "w:r", 0, S), 0);
    const int runEnd = doc.find("</w:r>", run);
    if (runEnd < 0)
        return -3;
    std::string closing;
    // The end lies after S, so the bookmark is inside this run and the cut takes its end tag away.
    // It has to be given back, and the same holds for the paragraph below.
    if (runEnd > S && run > 0)
        closing += "</w:r>";
    if (paragraphEnd > S && paragraph > 0)
        closing += "</w:p>";
    closing += ClosingTables(doc.str(), S, closing);
    if (!second.empty())
        return 0;
    const int end = BodyEnd(doc);
    if (end < 0)
        return -9;
    rptTrace("delTextFromBookmark:  docx.pos = %d n1 = %d  %-.44s  n2 = %d  %-.44s\n",
             g_docx.position, S, std::string(doc.at(S, 44)).c_str(), end,
             std::string(doc.at(end, 44)).c_str());
    // Everything from the bookmark to the body's section properties is replaced by the end tags
    // that the cut leaves open. The section properties stay, so the page layout does too.
    doc.replace(S, end - 1, closing);
    return 0;
}

int docInsPictureFile(const std::string& pathGiven, const std::string& width,
                      const std::string& height)
{
    TStrBuf& doc = g_docx.document;
    const std::string path = folders::FromWindowsSeparators(pathGiven);
    rptTrace("docInsPictureFile(%s, %s, %s) docx.pos = %d\n", path.c_str(), width.c_str(),
             height.c_str(), g_docx.position);
    std::ifstream picture(folders::ToOsPath(path), std::ios::binary);
    // Opening the picture comes before any change, so a wrong path leaves the package and the
    // document as they were.
    if (!picture) {
        zInfo(false, 0, "Невозможно открыть файл %s", path.c_str());
        return -3;
    }
    const std::string bytes((std::istreambuf_iterator<char>(picture)),
                            std::istreambuf_iterator<char>());
    const std::size_t slash = path.rfind('/');
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t point = fileName.rfind('.');
    // The extension is lower-cased and cut to 7 characters; a file without one is taken as "jpg".
    const std::string extension
        = point == std::string::npos ? std::string("jpg")
                                     : text::ToLower(fileName.substr(point + 1, 7));
    // Each picture's copy is named after its relationship: two pictures of one name from
    // different folders stay two pictures, and the part name is plain ASCII.
    const std::string media = text::Format("qs_%d.%s", g_docx.pictureNumber,
                                           text::Utf8ToCp1251(xmlText(extension, false)).c_str());
    const std::string mediaFolder = g_docx.packageFolder + "/word/media";
    std::error_code ignored;
    // A failure here is not tested, because the write of the copy below fails then and is
    // reported.
    std::filesystem::create_directories(folders::ToOsPath(mediaFolder), ignored);
    const std::string copy = mediaFolder + "/" + media;
    if (!writeWholeFile(copy, bytes)) {
        zInfo(false, 0, "Невозможно открыть файл %s для сохранения", copy.c_str());
        return -3;
    }
    const std::string relsPath = g_docx.packageFolder + "/word/_rels/document.xml.rels";
    std::string rels;
    if (readWholeFile(relsPath, rels)) {
        const std::size_t end = rels.find("</Relationships>");
        if (end != std::string::npos) {
            // The number in the Id must be the one used in the picture's markup at the end, since
            // that is how the markup finds the file. The target is relative to the "word" folder.
            rels.insert(end, text::Format(
                                 "<Relationship Id=\"qs_%d\" Type=\"http://schemas."
                                 "openxmlformats.org/officeDocument/2006/relationships/image\" "
                                 "Target=\"media/%s\"/>",
                                 g_docx.pictureNumber, text::Cp1251ToUtf8(media).c_str()));
            if (!writeWholeFile(relsPath, rels))
                zInfo(false, 0, "Невозможно открыть файл %s для сохранения", relsPath.c_str());
        }
    }
    const std::string typesPath = g_docx.packageFolder + "/[Content_Types].xml";
    std::string types;
    if (readWholeFile(typesPath, types)) {
        const std::string escaped = xmlText(extension, false);
        // An extension the package already declares keeps its one declaration.
        if (text::FindNoCase(types, "Extension=\"" + escaped + "\"") == std::string::npos) {
            // The type name differs from the extension for "jpg", which is declared as
            // "image/jpeg"; others keep their extension, as "png" gives "image/png".
            const std::string mime = extension == "jpg" ? std::string("jpeg") : escaped;
            const std::string element = "<Default Extension=\"" + escaped
                                        + "\" ContentType=\"image/" + mime + "\"/>";
            // The new declaration goes before the first Override, next to the other defaults, or
            // before the closing tag when there is no Override.
            std::size_t at = types.find("<Override");
            if (at == std::string::npos)
                at = types.find("</Types>");
            if (at != std::string::npos) {
                types.insert(at, element);
                if (!writeWholeFile(typesPath, types))
                    zInfo(false, 0, "Невозможно открыть файл %s для сохранения",
                          typesPath.c_str());
            }
        }
    }
    // The bookmark is emptied only after the picture's copy is in the package, so a picture that
    // cannot be read or copied does not destroy the bookmark.
    EmptyBookmarkAtPosition();
    // The picture's markup needs the VML and relationship namespaces on the root.
    const int root = doc.findTag("<w:document", 0);
    if (root >= 0) {
        const int rootEnd = doc.find(">", root);
        const std::string tag(doc.at(root, rootEnd - root));
        std::string more;
        if (tag.find("xmlns:v=") == std::string::npos)
            more += " xmlns:v=\"urn:schemas-microsoft-com:vml\"";
        if (tag.find("xmlns:r=") == std::string::npos)
            more += " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships\"";
        if (!more.empty()) {
            // For a root tag that ends in "/>" the comparison gives 1, and the attributes go
            // before the slash.
            doc.insertAt(rootEnd - (doc.str()[static_cast<std::size_t>(rootEnd - 1)] == '/'),
                         more);
            // The insertion lies before the position, which must move by the same length to point
            // at the same place.
            if (g_docx.position > root)
                g_docx.position += static_cast<int>(more.size());
        }
    }
    int at = g_docx.position;
    const int body = doc.find("<w:body>", 0);
    // A position in the document's head, such as 0 after a load, is brought to the start of the
    // body, since a picture cannot stand before it.
    if (body >= 0 && at < body + 8)
        at = body + 8;
    const int nextParagraph = doc.findTag("<w:p", at);
    const int paragraphEnd = doc.find("</w:p>", at);
    // If a paragraph begins before one ends, the position is between paragraphs and the picture
    // needs a paragraph of its own.
    const bool ownParagraph
        = nextParagraph >= 0 && (paragraphEnd < 0 || nextParagraph < paragraphEnd);
    if (!ownParagraph) {
        // Inside a paragraph the picture's run follows the run the position is in.
        const int runStart = LastOpen(doc, "w:r", 0, at);
        const int runEnd = doc.findLast("</w:r>", 0, at);
        // Runs do not nest, so a run start after the last run end means that the position is
        // inside a run, and the insertion moves behind its "</w:r>".
        if (runStart >= 0 && runStart > runEnd) {
            const int end = doc.find("</w:r>", at);
            if (end >= 0)
                at = end + 6;
        }
    }
    const std::string fragment = text::Format(
        "%s<w:r><w:pict><v:rect style=\"width:%scm;height:%scm;\" stroked=\"f\"><v:fill "
        "r:id=\"qs_%d\" type=\"frame\"/></v:rect></w:pict></w:r>%s",
        ownParagraph ? "<w:p>" : "", xmlText(width, false).c_str(),
        xmlText(height, false).c_str(), g_docx.pictureNumber, ownParagraph ? "</w:p>" : "");
    doc.insertAt(at, fragment);
    g_docx.position = at + static_cast<int>(fragment.size());
    // The number is raised only now, because the copy's name, the relationship and the markup must
    // all carry the same one.
    ++g_docx.pictureNumber;
    return 0;
}

}
