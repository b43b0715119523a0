// What the substitution manager's tests share: the fixture's repository with functional
// groups, members and users, a connection of the designer's own, boxes answered in order,
// a session killed while another connection's row lock holds it, and a stand-in main window.
#pragma once
#include "FakeDesignerWindow.h"

#include <quorcore/CErrorHandler.h>
#include <quordata/CDatabaseEx.h>

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace substtest {

// The groups, objects and members every case starts from.
inline constexpr int Stock = 1001, Till = 1002;

void RunSql(const std::string& sql);
std::string Query(const std::string& sql);
// The rows of a table as one text, ordered, for before-and-after comparisons.
std::string TableText(const std::string& table);

class SubstitutionTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `action` on the designer connection while `lockSql` (a SELECT … FOR UPDATE) holds
    // a row in a second connection's transaction; once the designer's session waits for that
    // lock it is terminated. True when it was terminated.
    bool KilledWhileBlocked(const std::string& lockSql, const std::function<void()>& action);
    // The picture under build/pictures.
    static void SavePicture(QWidget& widget, const char* name);

    CDatabaseEx db;
    CErrorHandler handler{std::string("Тест")};
    admintest::FakeDesignerWindow window;
    std::vector<std::string> boxes;
    std::vector<int> answers;
};

}
