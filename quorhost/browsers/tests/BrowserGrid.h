// A small query for the browsers' tests: a code, a name, an amount and a date, with a few
// rows, shown by a grid built over its fields manager.
#pragma once
#include <grid/sColumn.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>

#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace browsertest {

constexpr int SqlInteger = 4;
constexpr int SqlDouble = 8;
constexpr int SqlVarchar = 12;
constexpr int SqlTimestamp = 93;

inline std::unique_ptr<sField> Field(const char* name, int sqlType, std::uint32_t width,
                                     const char* heading, const char* mask = nullptr)
{
    auto field = std::make_unique<sField>(name, sqlType, width, 0, 1);
    field->SetNameHeadingMask(name, heading, mask);
    return field;
}

struct Row
{
    const char* id;
    const char* name;
    const char* amount;
    const char* date;
};

// The query's fields; its rows come once a grid shows it.
inline std::unique_ptr<sFieldsManager> Query()
{
    auto fields = std::make_unique<sFieldsManager>(nullptr, nullptr);
    fields->AddField(Field("id", SqlInteger, 4, "Код"));
    fields->AddField(Field("name", SqlVarchar, 12, "Наименование"));
    fields->AddField(Field("amount", SqlDouble, 8, "Сумма"));
    fields->AddField(Field("stamp", SqlTimestamp, 10, "Дата"));
    return fields;
}

// A grid over the query with the rows.
inline void Show(sColumn& grid, sFieldsManager& fields, const std::vector<Row>& rows)
{
    ASSERT_EQ(grid.BuildByFieldsManager(&fields), 1);
    for (const Row& row : rows) {
        auto record = std::make_unique<sOneRecord>(4);
        record->SetFldText(0, row.id);
        record->SetFldText(1, row.name);
        record->SetFldText(2, row.amount);
        record->SetFldText(3, row.date);
        grid.AddRecord(fields.AddRecord(std::move(record)), 0, -1);
    }
}

inline void Grab(QWidget& widget, const char* name)
{
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(widget.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/")
                                   + QString::fromLatin1(name)));
}

}
