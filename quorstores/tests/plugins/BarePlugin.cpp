// A test plug-in without the optional exports: its functions are found by name.
#include <quorstores/PlugInContract.h>

extern "C" {

std::int32_t shared_name(CDatabaseEx*, char*, std::string*, QWidget*, PlugInValueCallback)
{
    return 2;
}

std::int32_t bare_function(CDatabaseEx*, char*, std::string* result, QWidget*,
                           PlugInValueCallback)
{
    if (result)
        *result = "bare";
    return 42;
}

}
