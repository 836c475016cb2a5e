// A document's record as JSON: every part comes back, and a record kept by
// an earlier run with fewer parts (or a part of another type) reads with
// those parts empty.
#include "data/record.h"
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

} // namespace
