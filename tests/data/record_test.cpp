// A document's record as JSON: every part comes back, and a record kept by
// an earlier run with fewer parts (or a part of another type) reads with
// those parts empty.
#include "data/record.h"
#include "data/rowvalues.h"
#include "platform/db/query.h"
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

TEST(DocumentRecord, EveryPartComesBackAndAMissingPartIsEmpty)
{
    data::DocumentRecord d;
    d.kind = u"CP"_s;
    d.numero = u"CP000010"_s;
    d.empresa = u"LOJA"_s;
    d.header = {{u"Numero"_s, d.numero}, {u"Total"_s, 16.5}};
    d.lines = {{{u"Codigo"_s, u"P1"_s}, {u"Qtde"_s, 2}}, {{u"Codigo"_s, u"P2"_s}, {u"Qtde"_s, QJsonValue()}}};
    d.estoque = {QJsonObject{{u"codigo"_s, u"P1"_s}, {u"qtde"_s, 2}}};
    d.lotes = {QJsonObject{{u"lote"_s, u"L1"_s}}};
    d.series = {u"S1"_s};
    d.recpag = {{{u"Documento"_s, u"CP000010/1"_s}}};
    d.caixa = {{{u"Valor"_s, 16.5}}};
    d.custos = {{{u"codigo"_s, u"P1"_s}, {u"custo"_s, 4.125}}};
    const QJsonObject json = data::toJson(d);
    EXPECT_EQ(data::toJson(data::documentRecordFromJson(json)), json);
    const data::DocumentRecord back = data::documentRecordFromJson(json);
    EXPECT_EQ(back.lines[1][u"Qtde"_s], QJsonValue());
    EXPECT_EQ(back.custos[0][u"custo"_s].toDouble(), 4.125);

    QJsonObject older = json;
    older.remove(u"custos"_s);
    older.remove(u"lotes"_s);
    older[u"series"_s] = u"S1"_s;   // not a list: read as none
    const data::DocumentRecord read = data::documentRecordFromJson(older);
    EXPECT_TRUE(read.custos.empty());
    EXPECT_TRUE(read.lotes.isEmpty());
    EXPECT_TRUE(read.series.isEmpty());
    EXPECT_EQ(read.recpag.size(), 1u);
    EXPECT_EQ(read.header, d.header);

    data::LineRecord l;
    l.table = u"vendadet"_s;
    l.row = {{u"Codigo"_s, u"P1"_s}};
    l.series = {u"S9"_s};
    EXPECT_EQ(data::toJson(data::lineRecordFromJson(data::toJson(l))), data::toJson(l));
}

// A dataset's row as a record: each column by its upper-case name (the
// later of two columns of one name), numbers as numbers, dates as ISO texts
// (an unreadable or zero date empty), null as null; read again for other
// rows and for another dataset of the same names in another order.
TEST(RowValues, ColumnsOfEachRowByTheirNames)
{
    const auto value = [](const char* text) { return db::Value{text, text == nullptr}; };
    const auto open = [&](db::Query& q, bool swapped) {
        std::vector<db::FieldDef> fields{{.name = u"Codigo"_s}, {.name = u"Qtde"_s, .kind = db::FieldKind::Float},
                                         {.name = u"Data"_s, .kind = db::FieldKind::Date}, {.name = u"CODIGO"_s}};
        std::vector<db::Row> rows{{value("P1"), value("2.5"), value("2026-12-20"), value("X1")},
                                  {value("P2"), value(nullptr), value("0000-00-00"), value("X2")},
                                  {value("P3"), value("-1"), value("2026-02-30"), value(nullptr)},
                                  {value("P4"), value("0"), value("0999-01-05"), value("X4")}};
        if (swapped) {
            std::swap(fields[0], fields[3]);
            for (db::Row& r : rows)
                std::swap(r[0], r[3]);
        }
        q.openRows(std::move(fields), std::move(rows));
    };
    const std::vector<QJsonObject> expected{
        {{u"CODIGO"_s, u"X1"_s}, {u"QTDE"_s, 2.5}, {u"DATA"_s, u"2026-12-20"_s}},
        {{u"CODIGO"_s, u"X2"_s}, {u"QTDE"_s, QJsonValue()}, {u"DATA"_s, u""_s}},
        {{u"CODIGO"_s, QJsonValue()}, {u"QTDE"_s, -1}, {u"DATA"_s, u""_s}},
        {{u"CODIGO"_s, u"X4"_s}, {u"QTDE"_s, 0}, {u"DATA"_s, QDate(999, 1, 5).toString(Qt::ISODate)}}};
    for (const bool swapped : {false, true}) {
        db::Query q;
        open(q, swapped);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            QJsonObject row = expected[size_t(i)];
            if (swapped)
                row[u"CODIGO"_s] = QStringLiteral("P%1").arg(i + 1);
            EXPECT_EQ(data::rowValues(q, i), row);
            // Named columns by the names asked, one missing, one asked twice.
            const QJsonObject named{{u"Qtde"_s, row[u"QTDE"_s]}, {u"Data"_s, row[u"DATA"_s]}};
            EXPECT_EQ(data::NamedColumns(q, {u"Data"_s, u"Qtde"_s, u"Falta"_s, u"Data"_s}).at(i), named);
            // The same as plain values, and as a record again.
            const auto all = [](const QString&) { return true; };
            EXPECT_EQ(data::columnRow(q, i).record(all), row);
            const data::ColumnRow plain = data::NamedColumns(q, {u"Data"_s, u"Qtde"_s, u"Falta"_s, u"Data"_s}).row(i);
            EXPECT_EQ(plain.record(all), named);
            EXPECT_EQ(plain.value(u"Qtde"), row[u"QTDE"_s]);
            EXPECT_TRUE(plain.value(u"Falta").isUndefined());
        }
        q.moveTo(2);
        EXPECT_EQ(data::rowValues(q), data::rowValues(q, 1));
    }
    db::Query closed;
    EXPECT_TRUE(data::columnRow(closed).isEmpty());
    EXPECT_TRUE(data::rowValues(closed).isEmpty());
    EXPECT_TRUE(data::NamedColumns(closed, {u"Qtde"_s}).at().isEmpty());
}

// A record made from keys kept from an earlier one holds the values given
// now, as the record made afresh does: none of the earlier values, a key
// given twice at its later value, an undefined value's key left out.
TEST(RowValues, KeptKeysMakeTheSameRecordAsAFreshOne)
{
    // Given as a list in the code, and as entries gathered at run time.
    const auto same = [](std::initializer_list<std::pair<QString, QJsonValue>> entries) {
        EXPECT_EQ(data::keyedRecord(entries), QJsonObject(entries));
        const std::vector<std::pair<QString, QJsonValue>> gathered(entries);
        EXPECT_EQ(data::keyedRecord(std::span(gathered)), QJsonObject(entries));
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        same({{u"empresa"_s, u"L1"_s}, {u"codigo"_s, u"A"_s}, {u"qtde"_s, 2.5}});
        same({{u"empresa"_s, u"L2"_s}, {u"codigo"_s, QJsonValue()}, {u"qtde"_s, -1}});
        same({{u"codigo"_s, u"B"_s}, {u"empresa"_s, u"L3"_s}, {u"qtde"_s, 0}});
        same({{u"empresa"_s, u"L1"_s}, {u"empresa"_s, u"L4"_s}});
        same({{u"empresa"_s, u"L1"_s}, {u"lote"_s, QJsonValue(QJsonValue::Undefined)}});
    }

    // A plain row's record of the columns kept, twice from rows of one shape.
    db::Query q;
    const auto value = [](const char* text) { return db::Value{text, text == nullptr}; };
    q.openRows({{.name = u"Qtde"_s, .kind = db::FieldKind::Float}, {.name = u"Codigo"_s}, {.name = u"Lote"_s}},
               {{value("2"), value("A"), value("L1")}, {value(nullptr), value("B"), value("L2")}});
    const auto kept = [](const QString& key) { return key != u"LOTE"_s; };
    EXPECT_EQ(data::columnRow(q, 0).record(kept), QJsonObject({{u"CODIGO"_s, u"A"_s}, {u"QTDE"_s, 2}}));
    data::ColumnRow second = data::columnRow(q, 1);
    EXPECT_EQ(second.record(kept), QJsonObject({{u"CODIGO"_s, u"B"_s}, {u"QTDE"_s, QJsonValue()}}));
    // A column set to undefined is gone from the row and its record.
    *second.find(u"CODIGO") = QJsonValue(QJsonValue::Undefined);
    EXPECT_FALSE(second.contains(u"CODIGO"));
    EXPECT_EQ(second.find(u"CODIGO"), nullptr);
    EXPECT_EQ(second.record(kept), QJsonObject({{u"QTDE"_s, QJsonValue()}}));
}

// The columns a dataset is asked for by name, asked again after it opened
// other columns (in the same place in memory): the columns it holds now,
// none of those it held.
TEST(RowValues, NamedColumnsFollowTheDatasetOpenedAgain)
{
    db::Query q;
    const auto value = [](const char* text) { return db::Value{text, false}; };
    q.openRows({{.name = u"Codigo"_s}, {.name = u"Lote"_s}}, {{value("A"), value("L1")}});
    const QStringList asked{u"LOTE"_s, u"QTDE"_s};
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(data::NamedColumns(q, asked).row().record([](const QString&) { return true; }),
                  QJsonObject({{u"LOTE"_s, u"L1"_s}}));
    q.openRows({{.name = u"Qtde"_s, .kind = db::FieldKind::Float}, {.name = u"Lote"_s}}, {{value("3"), value("L2")}});
    EXPECT_EQ(data::NamedColumns(q, asked).row().record([](const QString&) { return true; }),
              QJsonObject({{u"LOTE"_s, u"L2"_s}, {u"QTDE"_s, 3}}));
}

// A number's exact text is Qt's, digit for digit and in the same form, in
// the range it makes itself and beyond it.
TEST(RowValues, ExactNumberTextIsQtsSeventeenDigits)
{
    for (const double v : {0.0, -0.0, 2.0, -24.0, 0.1, 0.1 + 0.2, 1.0 / 3, 5.1388888889, 5.069444444444445, 6000.0, 123456.789,
                           -0.0015, 1e-3, 0.00099999, 1e-7, 999999999999999.9, 1e15, 1e15 - 1, 4503599627370497.0, 1e300,
                           -2.5e-300}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(db::exactNumberText(v), QByteArray::number(v, 'g', 17));
    }
}

} // namespace
