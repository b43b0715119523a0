// The document template of every editor kind: it claims a file whose extension is one of
// its filter extensions (".sql;.x;.z"), whole and in any case, and opens new documents
// from stored data as well as from files.
#pragma once
#include <ui/Documents.h>

class CMultiDocTemplateEx : public CDocTemplate
{
public:
    using CDocTemplate::CDocTemplate;
    ~CMultiDocTemplateEx() override;

    // Already open for a document of that path; native for one of the extensions; foreign
    // for any other file, so every template is willing to try.
    Confidence MatchDocType(const char* path, CDocument*& match) override;
    // A new, untitled document in a new frame, filled from `ar` when given (and then not
    // modified); null, with the framework's message and nothing left behind, when the
    // document, its frame or its contents cannot be made.
    virtual CDocument* OpenNewDocument(archive::Reader* ar);
};
