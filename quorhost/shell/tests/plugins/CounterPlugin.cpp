// A test plug-in that brings a class to the class table when it is loaded: a counter whose
// "Add" and "Count" run the library's own code, and one exported function.
#include <automation/Automation.h>
#include <quorstores/PlugInContract.h>

#include <memory>

namespace {

const automation::Guid CounterClassId = {0x5B1C0E77, 0x2A41, 0x4C9E,
                                         {0x9F, 0x10, 0x3D, 0x62, 0xA8, 0x05, 0x7E, 0x44}};

class Counter : public automation::DispatchObject
{
public:
    Counter()
    {
        AddMethod("Add", {"Step"}, [this](const automation::Arguments& arguments) {
            m_count += arguments.Has(0) ? arguments[0].ToInt32() : 1;
            return automation::Variant(m_count);
        });
        AddProperty("Count", [this] { return automation::Variant(m_count); });
    }

private:
    std::int32_t m_count = 0;
};

}

extern "C" {

std::int32_t counter_version(CDatabaseEx*, char*, std::string* result, QWidget*,
                             PlugInValueCallback)
{
    if (result)
        *result = "1";
    return 1;
}

void RegInternFun(CMapStringToFunc*, CMapStringToCtrl*)
{
    automation::RegisterClass({CounterClassId, "QuorTest.Counter", "Счётчик", false, true,
                               [] { return automation::DispatchPtr(std::make_shared<Counter>()); },
                               {}, {}, {}});
}

}
