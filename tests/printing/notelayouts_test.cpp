// The simple notes as they print: the heading, the party block, the column
// titles, the totals and the footer of each note and its variants, compared
// with a golden dump of their prepared pages.
#include "hubtest.h"
#include "sourcedir.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/report/bandedreport.h"
#include "platform/report/prepared.h"
#include "printing/api/caixasimplesa4.h"
#include "printing/api/notasimplesa4.h"
#include "printing/api/notasimplesa5.h"
#include "printing/api/notasimplesdav.h"
#include "printing/api/orcamentoa4.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;

namespace {

QString pages(const QString& name, const std::shared_ptr<report::BandedReport>& r)
{
    r->printedAt = QDateTime(QDate(2026, 2, 1), QTime(10, 15));
    return u"=== "_s + name + u'\n' + report::prepare(*r).dump();
}

// Three variants of each note: plain, with memo lines and hidden lines,
// and with the rest of the options turned.
QString allNotes()
{
    QImage logo(4, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QString out;
    for (int v = 0; v < 3; ++v) {
        const QStringList memo = v ? QStringList{u"Pagamento: Dinheiro"_s, u"Entregar à tarde"_s} : QStringList();

        printing::TNotaSimplesA4 a4;
        a4.Imagem = logo;
        a4.EmpresaVenda = u"Loja Modelo"_s, a4.QrMensagem = u" Rua A, 1 "_s, a4.QrDados = u"Fone 3333"_s;
        a4.QrTipoNota = u"PEDIDO"_s, a4.QrNumero = v == 1 ? QString() : u"12"_s, a4.QrApelido = u"Zé"_s;
        a4.DataVenda = u"01/02/2026"_s, a4.Nome = u"Maria Silva"_s, a4.Fantasia = u"Maria"_s, a4.CpfCnpj = u"123.456.789-09"_s;
        a4.Endereco = u"Rua B, 2"_s, a4.Cidade = u"Recife"_s, a4.Cep = v ? u"50000-000"_s : QString();
        a4.Soma = u"10,00"_s, a4.Desconto = u"1,00"_s, a4.Ipi = u"0,50"_s, a4.Liquido = u"9,50"_s, a4.QtdeItens = u"3"_s;
        a4.LbPeso.visible = v == 2, a4.QrPEso = u"2,5"_s, a4.QrVisto = v != 1, a4.LbOutrosDescontos.visible = v != 2;
        a4.QrTipoNotaFonte = v * 10, a4.QrTipoNotaAltura = v * 20, a4.QrMemo1 = memo;
        if (v == 1)
            a4.coluna(u"IPI"_s).visible = false;
        out += pages(u"A4"_s, a4.PrNotaSimplesA4());

        printing::TNotaSimplesDav dav;
        dav.Imagem = logo;
        dav.EmpresaVenda = u"Loja Modelo"_s, dav.QrMensagem = u"Rua A, 1"_s, dav.QrDados = v ? u"Fone 3333"_s : QString();
        dav.Numero = u"5"_s, dav.DataVenda = u"01/02/2026"_s, dav.QrNomeEmitente = u"Loja Modelo"_s;
        dav.QrEmitenteCnpj = u"11.222.333/0001-81"_s, dav.QrDestinatarioNome = u"Maria Silva"_s, dav.QrDestinatarioCnpj = u"123"_s;
        dav.Soma = u"1,00"_s, dav.Desconto = u"2,00"_s, dav.Ipi = u"3,00"_s, dav.Liquido = u"4,00"_s;
        dav.QrVendedor = u"Ana"_s, dav.QrClienteCiente = u"Maria"_s, dav.IpiVisivel = v != 1, dav.QrMemo1 = memo;
        if (v == 2)
            dav.Monta(u"Kz"_s);
        out += pages(u"DAV"_s, dav.PrNotaSimplesDav());

        std::unique_ptr<printing::TNotaSimplesA5> a5(v == 2 ? new printing::TNotaSimplesA5Letter : new printing::TNotaSimplesA5);
        a5->Imagem = logo;
        a5->EmpresaVenda = u"Loja Modelo"_s, a5->QrMensagem = u"Rua A, 1"_s, a5->QrDados = u"Fone 3333"_s, a5->QrTipoNota = u" VENDA "_s;
        a5->Numero = u"1"_s, a5->NF = u"2"_s, a5->DataVenda = u"01/02/2026"_s, a5->Nome = u"Maria Silva"_s;
        a5->Soma = u"1,00"_s, a5->Desconto = u"2,00"_s, a5->Liquido = u"3,00"_s, a5->Vendedor = u"Ana"_s;
        a5->EmissaoVisivel = v != 1, a5->TotaisVisiveis = v != 2, a5->DescontoVisivel = v != 1, a5->QrMemo = memo;
        a5->DimensionaMemo(v, v);
        out += pages(u"A5"_s, a5->NotaSimplesA5());

        printing::TOrcamentoA4 quote;
        quote.Imagem = logo;
        quote.EmpresaVenda = u"Loja Modelo"_s, quote.QrMensagem = u"Rua A, 1"_s, quote.QrDados = u"Fone 3333"_s;
        quote.QrTipoNota = u"ORÇAMENTO"_s, quote.QrVendedor = u"Ana"_s;
        quote.Soma = u"1,00"_s, quote.Desconto = u"2,00"_s, quote.Liquido = u"3,00"_s, quote.DescontoVisivel = v != 1;
        quote.QRMemo1 = memo;
        if (v == 2)
            quote.SemPreco();
        out += pages(u"Orçamento"_s, quote.OrcamentoA4());

        printing::TCaixaSimplesA4 box;
        box.Imagem = logo;
        box.EmpresaVenda = u"Loja Modelo"_s, box.QrMensagem = u"Rua A, 1"_s, box.QrDados = u"Fone 3333"_s, box.QrTipoNota = u"NOTA"_s;
        box.QrNumero = u"7"_s, box.DataVenda = u"01/02/2026"_s, box.QrNome = u"Maria Silva"_s, box.CpfCnpj = u"123"_s;
        box.Soma = u"1,00"_s, box.Desconto = u"2,00"_s, box.Liquido = u"3,00"_s, box.QtdeItens = u"1,5"_s;
        box.QrNomeVendedor = u"Ana"_s, box.QrCliente = u"Maria"_s;
        box.DescontoVisivel = v != 1, box.DolarVisivel = v == 2, box.QrDolar = u"0,60"_s, box.QrMemo1 = memo;
        box.QrPEso = v == 1 ? QString() : u"5"_s;
        box.itens = {{u"001"_s, u"Parafuso"_s, u"UN"_s, 1.5, 2, 0, 3, u"F-1"_s, 0}};
        out += pages(u"Caixa"_s, box.PrCaixaSimplesA4());
        box.Documento = true;
        out += pages(u"Caixa documento"_s, box.PrCaixaSimplesA4());
        box.Expedicao = true;
        out += pages(u"Caixa expedição"_s, box.PrCaixaSimplesA4());
    }
    return out;
}

TEST(NoteLayouts, EachNotePrintsAsItsGoldenPages)
{
    const QString printed = allNotes();
    QFile golden(testSourceDir() + u"/printing/golden/simple_notes.txt"_s);
    if (qEnvironmentVariableIsSet("ZIVARA_WRITE_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(printed.toUtf8());
        golden.close();
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(printed, QString::fromUtf8(golden.readAll()));
}

class DavNote : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        HubTest::SetUpTestSuite();
        for (const char* t : {"os", "osdet", "cliente", "clipot"}) {
            db::Query q;
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from "_s + QLatin1String(t) + u" limit 0"_s, false)) << t;
        }
    }
    static void net(const QString& sql) { ASSERT_TRUE(hub().sql().ExecNetworkSql(sql)) << qPrintable(sql); }
};

// The quote's DAV note prints and sums the lines quoted, a struck line left
// out as the quote's total leaves it out, and shows the surcharge that
// total holds when there is no discount.
TEST_F(DavNote, PrintsAndSumsTheLinesQuotedAndShowsTheSurcharge)
{
    net(u"delete from os"_s);
    net(u"delete from osdet"_s);
    net(u"insert into os (numero,empresa,cliente,total,descontototal,acrescimototal) values "
        "('DAV-1','LOJA','ANA',100,0,0),('DAV-2','LOJA','ANA',105,0,5),('DAV-3','LOJA','ANA',95,5,0)"_s);
    net(u"insert into osdet (numero,empresa,codigo,detalhada,qtde,total,tipo) values "
        "('DAV-1','LOJA','P1','PARAFUSO',1,100,'1'),('DAV-1','LOJA','P2','RISCADO',1,30,'R'),"
        "('DAV-2','LOJA','P1','PARAFUSO',1,100,'1'),('DAV-3','LOJA','P1','PARAFUSO',1,100,NULL)"_s);
    const struct {
        const char *number, *soma, *label, *other, *liquido;
    } cases[] = {
        {"DAV-1", "100,00", "Outros Desc.R$:", "0,00", "100,00"},
        {"DAV-2", "100,00", "Acréscimo:", "5,00", "105,00"},
        {"DAV-3", "100,00", "Outros Desc.R$:", "5,00", "95,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        printing::TNotaSimplesDav dav;
        dav.Abre(hub(), u"LOJA"_s, QString::fromLatin1(c.number));
        dav.Monta(u"R$"_s);
        EXPECT_EQ(dav.Soma, QString::fromLatin1(c.soma));
        EXPECT_EQ(dav.LbOutrosDescontos, QString::fromUtf8(c.label));
        EXPECT_EQ(dav.Desconto, QString::fromLatin1(c.other));
        EXPECT_EQ(dav.Liquido, QString::fromLatin1(c.liquido));
        EXPECT_EQ(dav.QtdeItens, u"1"_s);
        const QString printed = report::prepare(*dav.PrNotaSimplesDav()).dump();
        EXPECT_TRUE(printed.contains(u"PARAFUSO"_s));
        EXPECT_FALSE(printed.contains(u"RISCADO"_s));
    }
}

} // namespace
