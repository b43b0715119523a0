// The library's entry points: start and end, the seven document templates (one per editor
// kind, each made once on first use), their registration with the program, and the
// two-file comparison in a new window.
#pragma once
#include <cstdint>

class CMultiDocTemplateEx;

// Loads the code editor's languages (from `subFolder` of the settings folders), starts
// the rich-text editor and the big dialogs' settings; true (the rich-text start cannot
// fail here).
bool InitEditorCollection(const char* subFolder);
// Writes changed languages, the rich-text editor's options and the big dialogs' settings.
void ExitEditorCollection();

// Installs a rich-text template of the host's; 0, and nothing changed, when one exists.
int SetTemplateRTF(CMultiDocTemplateEx* docTemplate);
// Each template is made on its first call, on `id` or, for 0, its own resource id; later
// calls give the same template whatever id they pass. None registers it.
CMultiDocTemplateEx* GetTemplateRTF(std::uint32_t id = 0);
CMultiDocTemplateEx* GetTemplateColorEditor(std::uint32_t id = 0);
CMultiDocTemplateEx* GetTemplateEditor(std::uint32_t id = 0);
CMultiDocTemplateEx* GetTemplateHTMLView(std::uint32_t id = 0);
CMultiDocTemplateEx* GetTemplateImageView(std::uint32_t id = 0);
CMultiDocTemplateEx* GetTemplateVCompare(std::uint32_t id = 0);
CMultiDocTemplateEx* GetTemplateHCompare(std::uint32_t id = 0);

// Registers the seven templates with the program in this order: rich text, code editor,
// HTML view, vertical compare, horizontal compare, image view, plain text (the order
// decides which template claims a file when two fit equally).
void CreateAllEditorsTempl();
