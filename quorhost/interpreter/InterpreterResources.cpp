// The interpreter's own strings, which join the resource chain with the program.
#include "InterpreterResources.h"

#include <ui/Resources.h>

namespace interp {

// Referenced by the code that loads the strings, so that a program linking the static
// library keeps the module.
ui::ResourceModule& Resources()
{
    static ui::ResourceModule module("QuorHostInterpreter", QStringLiteral(":/interpreter"));
    return module;
}

}
