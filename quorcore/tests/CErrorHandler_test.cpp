// The error handler: captions, the table of exception kinds, the texts made of exceptions,
// system errors, and what reaches the message box.
#include <quorcore/CErrorHandler.h>
#include <quorcore/LibraryEntry.h>

#include <archive/CArchiveException.h>
#include <except/CException.h>
#include <odbc/CDBException.h>
#include <testing/ModalDriver.h>

#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

using testsupport::ModalDriver;

TEST(CErrorHandler, CaptionNamesTheModule)
{
    // Without a module the name is empty and only the fixed ending of the caption is left; with
    // one, the file name stands before it.
    EXPECT_EQ(CErrorHandler(nullptr).GetDefaultCaption(), " : Ошибка");
    EXPECT_EQ(CErrorHandler(GetQuorCoreInstance()).GetDefaultCaption(), "libQuorCore.so : Ошибка");
    const CErrorHandler own(std::string("Импорт"));
    EXPECT_EQ(own.GetDefaultCaption(), "Импорт");
    // The copy starts with another caption, so a match below proves that the assignment replaced
    // it. The copy constructor is covered by the temporary made from the same handler.
    CErrorHandler copy(nullptr);
    copy = own;
    EXPECT_EQ(CErrorHandler(own).GetDefaultCaption(), "Импорт");
    EXPECT_EQ(copy.GetDefaultCaption(), "Импорт");
}

// Pins both tables by number. Kinds 1, 2 and 5 have a message of their own; the other named kinds
// share the general one. Numbers 10 to 13 get the description and message of 0, so a number
// without a name still gives usable text.
TEST(CErrorHandler, TableOfKinds)
{
    struct Case { std::uint32_t type; const char* description; const char* message; };
    const Case cases[] = {
        {0, "Undefined exception", "Неопознанная ошибка!"},
        {1, "Memory exception", "Не хватает оперативной памяти!"},
        {2, "NotSupported exception", "Вызов неподдерживаемой операции!"},
        {3, "Archive exception", "Неопознанная ошибка!"},
        {4, "File exception", "Неопознанная ошибка!"},
        {5, "Resource exception", "Ресурс Windows не найден или не может быть создан!"},
        {6, "OLE exception", "Неопознанная ошибка!"},
        {7, "Database exception", "Неопознанная ошибка!"},
        {8, "OLE dispatch exception", "Неопознанная ошибка!"},
        {9, "User exception", "Неопознанная ошибка!"},
        {10, "Undefined exception", "Неопознанная ошибка!"},
        {11, "Undefined exception", "Неопознанная ошибка!"},
        {12, "Undefined exception", "Неопознанная ошибка!"},
        {13, "Undefined exception", "Неопознанная ошибка!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_STREQ(CErrorHandler::GetExceptionTypeDescr(c.type), c.description);
        EXPECT_STREQ(CErrorHandler::GetExceptionDefaultMsg(c.type), c.message);
    }
}

// The text is the kind's description, a period, a line break and then the exception's own message.
// When that message is empty the kind's default takes its place: COleException with "" ends in the
// general message of kind 6.
TEST(CErrorHandler, ExceptionsGiveTheirKindAndText)
{
    struct Case
    {
        // A factory and not an object: the exception is held by its base class, so the handler has
        // to find the kind from the dynamic type, as it must with a caught reference.
        std::function<std::unique_ptr<std::exception>()> make;
        std::uint32_t type;
        std::string text;
    };
    const std::string longText(300, 'x');
    // Kinds outside the table are numbered 12: they are described as undefined, yet keep their own
    // text, as "boom" shows. std::bad_alloc counts as the memory kind, just like CMemoryException.
    const Case cases[] = {
        {[] { return std::make_unique<CMemoryException>(); }, 1,
         "Memory exception.\r\nНе хватает оперативной памяти!"},
        {[] { return std::make_unique<std::bad_alloc>(); }, 1,
         "Memory exception.\r\nНе хватает оперативной памяти!"},
        {[] { return std::make_unique<CNotSupportedException>(); }, 2,
         "NotSupported exception.\r\nВызов неподдерживаемой операции!"},
        {[] { return std::make_unique<CArchiveException>(CArchiveException::Cause::EndOfFile); },
         3, "Archive exception.\r\nНеожиданный конец данных."},
        {[] { return std::make_unique<CFileException>(ENOENT, "отчёт.txt"); }, 4,
         "File exception.\r\nФайл \"отчёт.txt\": No such file or directory"},
        {[] { return std::make_unique<CResourceException>(); }, 5,
         "Resource exception.\r\nРесурс Windows не найден или не может быть создан!"},
        {[] { return std::make_unique<COleException>(-1, ""); }, 6,
         "OLE exception.\r\nНеопознанная ошибка!"},
        {[] { return std::make_unique<CDBException>(SQL_ERROR, "syntax error at end\n"); }, 7,
         "Database exception.\r\nsyntax error at end\n"},
        {[] { return std::make_unique<COleDispatchException>(0, "Нет такого метода"); }, 8,
         "OLE dispatch exception.\r\nНет такого метода"},
        {[] { return std::make_unique<CUserException>(); }, 9,
         "User exception.\r\nНеопознанная ошибка!"},
        {[] { return std::make_unique<CInvalidArgException>("плохой аргумент"); }, 12,
         "Undefined exception.\r\nплохой аргумент"},
        {[] { return std::make_unique<std::runtime_error>("boom"); }, 12,
         "Undefined exception.\r\nboom"},
        // The own message is cut to the 255 characters a message buffer holds.
        {[&] { return std::make_unique<CNotSupportedException>(longText); }, 2,
         "NotSupported exception.\r\n" + std::string(255, 'x')},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<std::exception> exception = c.make();
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CErrorHandler::GetExceptionType(*exception), c.type);
        // Filled beforehand, so that appending to the caller's text instead of replacing it would
        // be noticed.
        std::string text = "left over";
        CErrorHandler::GetExceptionMsg(*exception, text);
        EXPECT_EQ(text, c.text);
    }
}

TEST(CErrorHandler, BoxesTakeTheCaptionStyleAndParent)
{
    QWidget parent;
    const CErrorHandler handler(std::string("Модуль : Ошибка"));
    ModalDriver driver;
    // The answers are queued before any box opens, because a box is modal and has to be answered
    // inside the call that shows it. They are used in the order of the calls below.
    driver
        .AnswerMessageBox(IDCANCEL,
                          [&](const ui::MessageBoxRequest& box) {
                              EXPECT_EQ(box.text, "Текст");
                              EXPECT_EQ(box.caption, "Модуль : Ошибка");
                              EXPECT_EQ(box.style, MB_OKCANCEL | MB_ICONERROR);
                              EXPECT_EQ(box.owner, &parent);
                          })
        .AnswerMessageBox(IDYES,
                          [&](const ui::MessageBoxRequest& box) {
                              EXPECT_EQ(box.caption, "Своё");
                              EXPECT_EQ(box.style, MB_YESNO | MB_ICONQUESTION);
                              EXPECT_EQ(box.owner, nullptr);
                          })
        .AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "User exception.\r\nНеопознанная ошибка!");
            EXPECT_EQ(box.caption, "Модуль : Ошибка");
        });
    // A null caption takes the handler's own, while the next call's "Своё" overrides it. The
    // button chosen in the box comes back as the result.
    EXPECT_EQ(handler.ErrMessageBox("Текст", &parent, nullptr, MB_OKCANCEL | MB_ICONERROR),
              IDCANCEL);
    EXPECT_EQ(handler.ErrMessageBox("Вопрос", nullptr, "Своё", MB_YESNO | MB_ICONQUESTION), IDYES);
    // The exception form builds its text as GetExceptionMsg does and here takes the default
    // caption. CUserException has no message, so the general one follows its description.
    EXPECT_EQ(handler.ErrMessageBox(CUserException()), IDOK);
}

TEST(CErrorHandler, SystemErrorsShowTheSystemsText)
{
    const CErrorHandler handler(std::string("Система"));
    ModalDriver driver;
    driver
        .AnswerMessageBox(IDOK,
                          [](const ui::MessageBoxRequest& box) {
                              EXPECT_EQ(box.text, "No such file or directory");
                              EXPECT_EQ(box.caption, "Система");
                          })
        .AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "");
            EXPECT_EQ(box.caption, "Другой");
        });
    handler.SysErrMessageBox(nullptr, ENOENT);
    // A number the system has no text for still opens a box, with an empty text and the caption
    // given here.
    handler.SysErrMessageBox(nullptr, 98765, "Другой");
}

// Unlike GetExceptionMsg, which would give "Undefined exception" and the text of a
// std::runtime_error, this function shows just the general message for it, the same as for a
// thrown int. The own text "not ours" does not reach the user.
TEST(ShowCurrentException, SystemKindsAsExceptionsAnythingElseAsUnknown)
{
    const CErrorHandler handler(std::string("Модуль"));
    const char* expected[] = {"Database exception.\r\nнет связи\n",
                              "Memory exception.\r\nНе хватает оперативной памяти!",
                              "Неопознанная ошибка!", "Неопознанная ошибка!"};
    ModalDriver driver;
    // One answer per thrower, in the same order. The text is captured by value because the loop
    // variable is gone by the time the box opens.
    for (const char* text : expected)
        driver.AnswerMessageBox(IDOK, [text](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, text);
            EXPECT_EQ(box.style, MB_ICONERROR);
        });
    const std::function<void()> throwers[] = {
        [] { throw CDBException(SQL_ERROR, "нет связи\n"); },
        [] { throw std::bad_alloc(); },
        [] { throw std::runtime_error("not ours"); },
        [] { throw 42; },
    };
    // Eight calls meet four queued answers: each exception is shown once, and the call without a
    // handler must open no box.
    for (const auto& thrower : throwers) {
        try {
            thrower();
        } catch (...) {
            // Works only inside a catch block, since it takes the exception being handled. That
            // exception stays current until the block ends, so the second call sees it too.
            ShowCurrentException(&handler, nullptr);
            ShowCurrentException(nullptr, nullptr);   // shows nothing
        }
    }
}

}
