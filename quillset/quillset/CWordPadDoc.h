// The rich-text editor's document: a file of rich text, text or MS-DOS text shown in a
// rich-text view; the type decides how it reads and writes, and which bars its frame shows.
#pragma once
#include <quillset/CMDIDocEx.h>

#include <cstdint>
#include <string>

class CWordPadView;

// The document types: 0 Write, 1 rich text, 2 text, 3 MS-DOS text, 4 all documents (open
// filter only), 5 executable, 6 embedded.
enum RtfDocType { RD_WRITE = 0, RD_RICHTEXT = 1, RD_TEXT = 2, RD_OEMTEXT = 3, RD_ALL = 4,
                  RD_EXE = 5, RD_EMBEDDED = 6 };

class CWordPadDoc : public CMDIDocEx
{
    Q_OBJECT
public:
    CWordPadDoc();
    ~CWordPadDoc() override;

    CWordPadView* GetView() const;
    int m_nDocType = -1;
    int m_nNewDocType = -1;

    void SetDocType(int type, bool noRedraw = false);
    static int MapType(int type);
    void SaveState(int type);
    void RestoreState(int type);

    // Command 18322: the option sheet opens at the page of the document's type; on OK
    // the view's word selection, bars and wrap follow the options.
    void OnViewOptions();

    bool OnNewDocument() override;
    // Rich text, text and MS-DOS text open; a Write document, a program, a compound file or
    // a package is refused with "Can not load %1 files.", never embedded.
    bool OnOpenDocument(const char* path) override;
    // Writes in the document's type, whole or not at all.
    bool OnSaveDocument(const char* path) override;
    // A type that cannot be written asks for another (18106); formatted text about to be
    // saved as text asks whether to save rich text instead (18112), or not at all.
    bool DoSave(const char* path, bool replace = true) override;
    void DeleteContents() override;
    void OnCloseDocument() override;
    std::string GetFilesFiltr(bool forSave) override;

    // The type a file's first bytes (an empty file: its extension) give; -1 when it cannot
    // be read.
    static int DetectDocType(const char* path);
    // Whether the type can be read or written here: no text converter exists, so Write
    // documents are neither.
    static bool IsReadable(int type);
    static bool IsWritable(int type);
    // The type's name, filter name, pattern and long name (string 18129 …).
    static std::string TypeField(int type, int field);
    // The open (open true) or save dialog over the type table, titled by string `titleId`;
    // the save dialog shows the row of `type` first (rich text when it has none). On OK
    // `fileName` is the chosen file and `type` the chosen row's type.
    bool AskFileNameByDocType(std::string& fileName, std::uint32_t titleId, bool open,
                              int& type);
    // The type of a row of the open or save list, and back; -1 when not listed.
    static int TypeOfFilterRow(int row, bool forSave);
    static int FilterRowOfType(int type, bool forSave);
    // "Can not load %1 files." (18179) for a file of the type: an embedded type named by
    // the file's extension, any other by its type's name.
    static void ReportNotLoadable(const char* path, int type);
};
