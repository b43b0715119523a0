// What the dialog designer asks of the designer's main window (choose and check objects,
// ask the linked runtime, describe statements, open objects) and of the frame of the
// edited object (its query's field names). The designer implements them; the library
// finds the main window through ui::MainWindow() and the frame through
// CMDIChildWnd::FrameOf. A request other libraries send with the same payload has the same
// name and signature here, so the designer answers it once.
#pragma once
#include <stockroom/TObject.h>

#include <string>
#include <vector>

class QWidget;
class TObjectBrowser;

namespace quorwidgets {

// The runtime requests of the main window.
enum RuntimeRequest : int {
    RuntimeValue = 1028,        // execute the statement, answer its value as text
    RuntimeQueryList = 1029,    // open a list window over the text as a query
    RuntimeExecute = 1030,      // run the text as SQL, batches split at GO
    RuntimeSubstitute = 1031,   // substitute the variables in the text
    RuntimeLinked = 1032,       // whether the process link is alive
    RuntimeColumns = 1033,      // the statement's column names
};

class IDesignerWindow
{
public:
    // Shows the template, module or object chooser modally over `owner` and puts the
    // chosen objects into the record; 1 for OK, 2 for Cancel.
    virtual int ChooseObjects(QWidget* owner, TObjectBrowser& request) = 0;
    // Whether the object (kind 11: the module of that code) is stored.
    virtual bool ObjectExists(const TObject& object) = 0;
    // Sends the text to the linked runtime (offering to start one first); the reply goes
    // into `answer` (column names into `columns` for RuntimeColumns). 1 when sent; 0 for an
    // empty text or without a link. RuntimeLinked only answers whether the link is alive.
    virtual int AskRuntime(int request, const std::string& text, std::string& answer,
                           std::vector<std::string>* columns) = 0;
    // With `columns`: describes the statement on the designer's connection and appends
    // its column names (1, or 0 after a database error). Otherwise, with `answer`: the field
    // list (fieldList) or the creation script of the database object named by the text.
    virtual int DescribeDatabaseObject(const std::string& text, std::vector<std::string>* columns,
                                       std::string* answer, bool fieldList) = 0;
    // Opens the object for editing, in its editor or the substitution manager.
    virtual void EditObject(const TObject& object) = 0;

protected:
    ~IDesignerWindow() = default;
};

// The frame of an edited object.
class IDesignerFrame
{
public:
    // Appends the field names of the object's query (the base document adds none).
    virtual void GetQueryFieldNames(std::vector<std::string>& names) = 0;

protected:
    ~IDesignerFrame() = default;
};

// The main window when it implements the interface, else null.
IDesignerWindow* DesignerWindow();
// The frame holding `window` when it implements the interface, else null.
IDesignerFrame* DesignerFrame(QWidget* window);

}
