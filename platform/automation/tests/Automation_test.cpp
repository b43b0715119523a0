// Late-bound objects: class ids, value conversions, calls by name with positional, named
// and omitted arguments, the failures a caller sees, and the table of classes.
#include <automation/Automation.h>

#include <except/CException.h>

#include <gtest/gtest.h>

namespace {

using automation::Variant;

// A test server: Add(left, right, [scale]) and a Caption property, and Fail, which
// refuses as a server does.
class Calculator : public automation::DispatchObject
{
public:
    // The handlers capture this, so they act on the object that registered them; a copied
    // Calculator would carry handlers that still read and write the original's caption. The tests
    // use each one in place or through a shared pointer.
    Calculator()
    {
        // Positions follow the parameter list: 0 is Left, 1 is Right, 2 is Scale. Only Scale may
        // be left out, because only it is tested with Has before it is read. Left 1, Right 2 and
        // Scale 10 give 30; without Scale the factor 1.0 gives 3.
        AddMethod("Add", {"Left", "Right", "Scale"}, [](const automation::Arguments& args) {
            const double scale = args.Has(2) ? args[2].ToDouble() : 1.0;
            return Variant((args[0].ToDouble() + args[1].ToDouble()) * scale);
        });
        // ToText runs before the assignment, so a value that cannot become text raises and leaves
        // the old caption in place.
        AddProperty("Caption", [this] { return Variant(m_caption); },
                    [this](const Variant& value) { m_caption = value.ToText(); });
        // Registered without a setter, which is what makes the put in the failure table below end
        // in DISP_E_MEMBERNOTFOUND.
        AddProperty("Version", [] { return Variant(std::int32_t{3}); });
        // The return type has to be spelled out: a body that only throws would be deduced as void,
        // and such a lambda does not fit a Method, which returns a Variant.
        AddMethod("Fail", {}, [](const automation::Arguments&) -> Variant {
            throw COleDispatchException(1004, "Ошибка сервера");
        });
    }
    std::string m_caption = "Калькулятор";
};

// In the braced text the last eight bytes fall into two groups: 01 23 become "0123" and the other
// six "456789ABCDEF".
const automation::Guid CalculatorId = {0x01234567, 0x89AB, 0xCDEF,
                                       {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

TEST(Automation, ClassIdsReadAndWriteTheirBracedText)
{
    automation::Guid guid;
    // Digits of both cases are mixed on purpose; GuidText must still give upper case throughout.
    // The assertion is fatal because the later checks compare against this value.
    ASSERT_TRUE(automation::ParseGuid("{01234567-89ab-cdef-0123-456789ABCDEF}", guid));
    EXPECT_EQ(guid, CalculatorId);
    EXPECT_EQ(automation::GuidText(guid), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    // Among the refused forms are text without braces, a G where a hex digit belongs, a plus sign
    // in place of a hyphen, and a character after the closing brace.
    for (const char* bad : {"", "01234567-89AB-CDEF-0123-456789ABCDEF",
                            "{01234567-89AB-CDEF-0123-456789ABCDEG}",
                            "{01234567+89AB-CDEF-0123-456789ABCDEF}",
                            "{01234567-89AB-CDEF-0123-456789ABCDEF}x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(automation::ParseGuid(bad, guid));
    }
    // The refused texts went into the same variable, so this also pins that a failed parse leaves
    // the caller's Guid as it was.
    EXPECT_EQ(guid, CalculatorId);
}

TEST(Automation, ValuesConvertAsAutomationConvertsThem)
{
    // The three conversions are independent of each other: 0.25 is a true flag although it rounds
    // to the number 0, true counts as -1, and " 12 " gives 12 as a number but keeps its spaces as
    // text.
    struct Case { Variant value; bool flag; std::int32_t number; const char* text; };
    const Case cases[] = {
        {Variant(), false, 0, ""},
        {Variant(true), true, -1, "True"},
        {Variant(std::int32_t{42}), true, 42, "42"},
        {Variant::Int16(-7), true, -7, "-7"},
        {Variant(2.5), true, 2, "2.5"},     // rounded to even
        {Variant(3.5), true, 4, "3.5"},
        {Variant::Float(0.25f), true, 0, "0.25"},
        {Variant(" 12 "), true, 12, " 12 "},
        {Variant("false"), false, 0, "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.ToBool(), c.flag);
        // The text "false" reads as a flag, but the table makes no claim about it as a number, so
        // that one case skips ToInt32.
        if (c.value.Type() != automation::VarType::Text || c.value.ToText() != "false") {
            EXPECT_EQ(c.value.ToInt32(), c.number);
        }
        EXPECT_EQ(c.value.ToText(), c.text);
    }
    for (const Variant& bad : {Variant("двенадцать"), Variant::Null(), Variant::Missing()}) {
        EXPECT_THROW((void)bad.ToInt32(), COleException);
    }
    // 1e12 is beyond the largest 32-bit value, 2147483647; the conversion must raise, not wrap or
    // clip.
    EXPECT_THROW((void)Variant(1e12).ToInt32(), COleException);
    EXPECT_TRUE(Variant::Missing().IsMissing());
    EXPECT_EQ(Variant::Missing().ErrorStatus(), automation::DISP_E_PARAMNOTFOUND);
}

TEST(Automation, CallsByNameWithPositionalNamedAndOmittedArguments)
{
    Calculator calculator;
    // Lower-case "add" finds "Add", and a double and an integer may be mixed: 1.5 + 2 = 3.5.
    EXPECT_EQ(automation::Call(calculator, "add", {1.5, std::int32_t{2}}).ToDouble(), 3.5);
    // The positional 1.0 fills Left, and the names, in whatever case, fill the other two: (1 + 2)
    // * 10 = 30.
    EXPECT_EQ(automation::Call(calculator, "Add", {1.0}, {{"right", 2.0}, {"SCALE", 10.0}})
                  .ToDouble(),
              30.0);
    // An argument passed as Missing counts as omitted: Has(2) is false and the factor stays 1.0.
    EXPECT_EQ(automation::Call(calculator, "Add", {1.0, 2.0, Variant::Missing()}).ToDouble(),
              3.0);
    EXPECT_EQ(automation::Get(calculator, "Caption").ToText(), "Калькулятор");
    automation::Put(calculator, "caption", "Счёт");
    EXPECT_EQ(calculator.m_caption, "Счёт");
    EXPECT_EQ(automation::Get(calculator, "Version").ToInt32(), 3);

    // Each call is wrapped in a function so that it runs inside the try block of the loop, next to
    // the status it must raise. Unknown names are refused while ids are looked up; the last entry
    // goes straight to Invoke, since a call by name could not bring it an id that no member has.
    struct Failure { std::function<void()> call; std::int32_t status; };
    const Failure failures[] = {
        {[&] { automation::Call(calculator, "Subtract", {1.0}); }, automation::DISP_E_UNKNOWNNAME},
        {[&] { automation::Call(calculator, "Add", {}, {{"Middle", 1.0}}); },
         automation::DISP_E_UNKNOWNNAME},
        {[&] { automation::Call(calculator, "Add", {1.0, 2.0, 3.0, 4.0}); },
         automation::DISP_E_BADPARAMCOUNT},
        {[&] { automation::Put(calculator, "Version", std::int32_t{4}); },
         automation::DISP_E_MEMBERNOTFOUND},
        {[&] { automation::Call(calculator, "Add", {"много", 1.0}); },
         automation::DISP_E_TYPEMISMATCH},
        {[&] { calculator.Invoke(99, automation::InvokeKind::Method, {}); },
         automation::DISP_E_MEMBERNOTFOUND},
    };
    for (const Failure& failure : failures) {
        // A try block is used instead of EXPECT_THROW because the status inside the exception is
        // checked too. ADD_FAILURE reports a call that returns normally.
        try {
            failure.call();
            ADD_FAILURE() << "no exception";
        } catch (const COleException& e) {
            EXPECT_EQ(e.m_sc, failure.status);
            EXPECT_FALSE(e.GetErrorMessage().empty());
        }
    }
    // The server's own refusal needs a separate handler: COleDispatchException is built directly
    // on CException, so catching COleException would miss it.
    try {
        automation::Call(calculator, "Fail");
        ADD_FAILURE() << "no exception";
    } catch (const COleDispatchException& e) {
        EXPECT_EQ(e.m_wCode, 1004);
        EXPECT_EQ(e.m_strDescription, "Ошибка сервера");
    }
}

TEST(Automation, TheClassTableListsCreatesAndRefusesDoubles)
{
    automation::ClassInfo info;
    info.classId = CalculatorId;
    info.programId = "QuorTest.Calculator";
    info.name = "Калькулятор тестов";
    info.programmable = true;
    info.factory = [] { return std::make_shared<Calculator>(); };
    ASSERT_TRUE(automation::RegisterClass(info));
    EXPECT_FALSE(automation::RegisterClass(info));   // the same class id
    automation::ClassInfo sameName = info;
    // With a different class id, only the program id, differing in case alone, can cause the
    // refusal.
    sameName.classId.data1 = 1;
    sameName.programId = "quortest.calculator";
    EXPECT_FALSE(automation::RegisterClass(sameName));
    automation::ClassInfo noFactory = sameName;
    // Both ids are now unused, which leaves the absent factory as the only reason to refuse.
    noFactory.programId = "QuorTest.Other";
    noFactory.factory = nullptr;
    EXPECT_FALSE(automation::RegisterClass(noFactory));

    // The count covers the whole process, so it shows that the three refusals added nothing and
    // also relies on no other class being registered at this point.
    ASSERT_EQ(automation::Classes().size(), 1u);
    EXPECT_EQ(automation::Classes()[0].name, "Калькулятор тестов");
    ASSERT_TRUE(automation::FindClass("QUORTEST.CALCULATOR"));
    automation::DispatchPtr byName = automation::CreateObject("QuorTest.Calculator");
    automation::DispatchPtr byId = automation::CreateObject(CalculatorId);
    ASSERT_TRUE(byName && byId);
    EXPECT_NE(byName, byId);   // each creation is a new object
    EXPECT_EQ(automation::Call(*byId, "Add", {}, {{"Left", 2.0}, {"Right", 3.0}}).ToDouble(),
              5.0);
    // An object travels as a value and is called through it.
    const Variant held(byName);
    EXPECT_EQ(automation::Get(*held.ToDispatch(), "Version").ToInt32(), 3);

    EXPECT_FALSE(automation::CreateObject("QuorTest.Nobody"));
    // The table outlives the test, and a later test registers the same class id again, so the
    // entry has to go. The second removal finds nothing and gives false.
    EXPECT_TRUE(automation::UnregisterClass(CalculatorId));
    EXPECT_FALSE(automation::CreateObject(CalculatorId));
    EXPECT_FALSE(automation::UnregisterClass(CalculatorId));
}

}

namespace {

TEST(Automation, APutsValueMayComeNamedAsAPutsValue)
{
    // Invoke is called directly here, with the id looked up by hand, to control whether the value
    // travels as a named or a positional argument.
    auto calculator = std::make_shared<Calculator>();
    std::vector<automation::DISPID> ids;
    ASSERT_EQ(calculator->GetIDsOfNames({"Caption"}, ids), 0);
    automation::DispParams put;
    put.named.emplace_back(automation::DISPID_PROPERTYPUT, Variant("Итог"));
    calculator->Invoke(ids[0], automation::InvokeKind::PropertyPut, put);
    EXPECT_EQ(calculator->m_caption, "Итог");
    // Another name, or a value both ways, is no put.
    automation::DispParams wrong;
    wrong.named.emplace_back(0, Variant("x"));
    EXPECT_THROW(calculator->Invoke(ids[0], automation::InvokeKind::PropertyPut, wrong),
                 COleException);
    // The same parameters are reused: the name is now the right one, but the added positional
    // value makes two candidates for one put.
    wrong.named.front().first = automation::DISPID_PROPERTYPUT;
    wrong.arguments.push_back(Variant("y"));
    EXPECT_THROW(calculator->Invoke(ids[0], automation::InvokeKind::PropertyPut, wrong),
                 COleException);
    EXPECT_EQ(calculator->m_caption, "Итог");
}

TEST(Automation, ArraysHoldValuesAndConvertToNothingElse)
{
    const Variant texts = Variant::Array({Variant("один"), Variant("два")});
    EXPECT_EQ(texts.Type(), automation::VarType::Array);
    ASSERT_EQ(texts.ArrayItems().size(), 2u);
    EXPECT_EQ(texts.ArrayItems()[1].ToText(), "два");
    // The two arrays are built separately, so equality has to compare the items and not the shared
    // storage.
    EXPECT_EQ(texts, Variant::Array({Variant("один"), Variant("два")}));
    EXPECT_FALSE(texts == Variant::Array({Variant("один")}));
    EXPECT_TRUE(Variant("x").ArrayItems().empty());
    EXPECT_THROW(texts.ToText(), COleException);
}

TEST(Automation, ClientsAttachToTheRunningObjectOfAClass)
{
    // Holds only while every test that registers a running object under this id also revokes it.
    EXPECT_EQ(automation::GetActiveObject(CalculatorId), nullptr);
    auto first = std::make_shared<Calculator>();
    auto second = std::make_shared<Calculator>();
    automation::RegisterActiveObject(CalculatorId, first);
    EXPECT_EQ(automation::GetActiveObject(CalculatorId), first);
    automation::RegisterActiveObject(CalculatorId, second);
    EXPECT_EQ(automation::GetActiveObject(CalculatorId), second);
    automation::RevokeActiveObject(CalculatorId);
    EXPECT_EQ(automation::GetActiveObject(CalculatorId), nullptr);
}

// An object whose end looks at the tables, as a server that revokes itself does: the
// table that lets it go has let go of its lock by then.
class LookingAtTheTables : public Calculator
{
public:
    // Runs while the table is letting the object go. If the table still held a non-recursive lock,
    // these lookups would block forever.
    ~LookingAtTheTables() override
    {
        endedRunning = automation::GetActiveObject(CalculatorId) == nullptr;
        endedClassless = !automation::FindClass(CalculatorId);
    }
    // The flags are static because they are read after the object that set them has gone.
    static inline bool endedRunning = false;
    static inline bool endedClassless = false;
};

TEST(Automation, AnObjectLetGoByATableMayUseTheTablesAsItEnds)
{
    // The test keeps no pointer of its own, so letting go of the table's reference is what ends
    // the object.
    automation::RegisterActiveObject(CalculatorId, std::make_shared<LookingAtTheTables>());
    automation::RevokeActiveObject(CalculatorId);
    EXPECT_TRUE(LookingAtTheTables::endedRunning);

    automation::RegisterActiveObject(CalculatorId, std::make_shared<LookingAtTheTables>());
    automation::RegisterActiveObject(CalculatorId, std::make_shared<Calculator>());
    // The flag was true from the step before, so false proves that a second object ended, and that
    // it found its successor already in place.
    EXPECT_FALSE(LookingAtTheTables::endedRunning);   // the replacement was registered
    automation::RevokeActiveObject(CalculatorId);

    // A class whose factory holds an object: the object ends with the class.
    auto held = std::make_shared<LookingAtTheTables>();
    ASSERT_TRUE(automation::RegisterClass({CalculatorId, "QuorTest.Holder", "", false, false,
                                           [held] { return automation::DispatchPtr(held); },
                                           {}, {}, {}}));
    // The lambda holds its own copy of the pointer. After this reset the registered factory is the
    // last holder, and removing the class destroys the object.
    held.reset();
    EXPECT_TRUE(automation::UnregisterClass(CalculatorId));
    EXPECT_TRUE(LookingAtTheTables::endedClassless);
}

}
