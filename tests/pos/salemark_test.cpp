// The sale's pending mark as the workstation keeps it: a mark written by an
// earlier run is read whole, and what is read is written back the same.
#include "pos/posting/lancamento.h"
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// A mark as an earlier run wrote it, field by field.
const char* const keptMark = R"({"numero":"VN000123","empresa":"LOJA","cupom":"000045","operador":"JOAO",
 "venda":{"Numero":"VN000123","Total":30},"vendadet":[{"Codigo":"P1","Qtde":2},{"Codigo":"P2","Qtde":1}],
 "estoque":[{"codigo":"P1","empresa":"","qtde":2}],"series":["S1","S2"],"combustivel":[],"moviment":{},
 "internos":[],"recpag":[{"Documento":"VN000123/1","ValorPrevisto":30}],"cartoes":[],"materiaPrima":true,
 "lancarCaixa":true,"caixa":{"kind":"PRODUTO","total":30,"pagamentos":[10,20,0,0],"formas":["CARTAO","",""],
 "desconto":1.5,"totalDevolucao":0,"valeTroca":0,"troco":0.5,"saleNumber":"VN000123","customer":"CLI",
 "seller":"VEND","tillNumber":"01"},"valeTroca":false,"vale":{},"devolucao":true,"numeroDevolucao":"DV000007",
 "devolucoes":[{"codigo":"P9"}],"numerosMateriaPrima":["SI000001"],"tillNumber":"01","cliente":"CLI",
 "vendedor":"VEND","totalDevolucao":4.25,"envelope":"E1","detalhado":true,"documentoExistente":false,
 "tabelaDocumento":"","documentos":[],"preVendaMarcada":{}})";

TEST(SaleMark, AMarkOfAnEarlierRunIsReadWholeAndWrittenBackTheSame)
{
    const QJsonObject kept = QJsonDocument::fromJson(QByteArray(keptMark)).object();
    ASSERT_FALSE(kept.isEmpty());
    const pos::internal::SalePosting s = pos::internal::salePostingFromJson(kept);
    EXPECT_EQ(s.numero, u"VN000123"_s);
    EXPECT_EQ(s.header[u"Total"_s].toDouble(), 30);
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[1][u"Codigo"_s].toString(), u"P2"_s);
    EXPECT_EQ(s.series, (QStringList{u"S1"_s, u"S2"_s}));
    EXPECT_EQ(s.recpag.size(), 1u);
    EXPECT_TRUE(s.materiaPrima && s.lancarCaixa && s.devolucao && s.detalhado);
    EXPECT_EQ(s.caixaBloco.pagamentos[1], 20);
    EXPECT_EQ(s.caixaBloco.formas[0], u"CARTAO"_s);
    EXPECT_EQ(s.caixaBloco.desconto, 1.5);
    EXPECT_EQ(s.caixaBloco.tillNumber, u"01"_s);
    EXPECT_EQ(s.numerosMateriaPrima, QStringList{u"SI000001"_s});
    EXPECT_EQ(s.totalDevolucao, 4.25);
    // The empty change-voucher block reads as no block at all.
    EXPECT_EQ(s.vale.total, 0);
    EXPECT_EQ(s.vale.formas[2], QString());

    const QJsonObject written = pos::internal::toJson(s);
    EXPECT_EQ(written.keys(), kept.keys());
    EXPECT_EQ(written[u"caixa"_s], kept[u"caixa"_s]);
    EXPECT_EQ(pos::internal::toJson(pos::internal::salePostingFromJson(written)), written);
}

// The text the mark keeps is the one QJsonDocument writes of the record's
// object, texts needing escapes and numbers of every kind included.
TEST(SaleMark, TheKeptTextIsTheRecordsCompactJson)
{
    pos::internal::SalePosting s =
        pos::internal::salePostingFromJson(QJsonDocument::fromJson(QByteArray(keptMark)).object());
    s.cliente = u"José \"Zé\" \\ Açaí\n\t\u0001 😀"_s;
    s.vendedor = u"V"_s + QChar(0xDC00) + u"?"_s;
    s.caixaBloco.total = -0.0;
    s.caixaBloco.pagamentos = {-0.0, 1152921504606846976.0, 0.0001, 9007199254740992.0};
    s.totalDevolucao = 0.1 + 0.2;
    s.caixaBloco.troco = -1e-7;
    s.header[u"Observacao"_s] = u"linha 1\r\nlinha 2"_s;
    s.header[u"Contador"_s] = qint64(9007199254740993);
    s.header[u"Lote"_s] = QString(QChar(0xD800));
    s.series << u"S\"3"_s;
    s.vale = s.caixaBloco;
    for (const pos::internal::SalePosting& sale : {pos::internal::SalePosting{}, s}) {
        const QByteArray text = pos::internal::toJsonText(sale);
        EXPECT_EQ(text, QJsonDocument(pos::internal::toJson(sale)).toJson(QJsonDocument::Compact));
        EXPECT_EQ(pos::internal::toJson(pos::internal::salePostingFromJson(QJsonDocument::fromJson(text).object())),
                  pos::internal::toJson(sale));
    }
}

} // namespace
