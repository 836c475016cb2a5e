// The document screen's receipt button, its product labels and the mailing
// labels of the listed documents' customers.
#include "document_fixture.h"
#include "screenstate.h"
#include "platform/ui/quietabort.h"
#include "printing/printing_api.h"
#include "shell/routines/conversions.h"
#include "stock/labels/codigobarra.h"
#include "shell/hub/sqlhelpers.h"
#include <QDialog>

namespace document_test {

class DocumentLabels : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        hub().sql().ClearWorkTable(u"detalhe"_s, u"tmp"_s);
        hub().sql().ClearWorkTable(u"etiqueta"_s, u"tmp"_s);
    }
    void TearDown() override
    {
        for (QDialog* d : printing::openPreviews())
            d->close();
        DocumentTest::TearDown();
    }
    static QStringList tmpRows(const QString& sql) { return testing_support::queryRows(hub().Tmp, sql); }
    static void customer(const QString& name, const QString& more = {})
    {
        exec(u"insert into cliente (fantasia,nome,apelido,endereco,numero,bairro,cidade,uf,cep"_s + (more.isEmpty() ? QString() : u","_s)
             + more.section(u'=', 0, 0) + u") values ("_s + db::quote(name) + u","_s + db::quote(name + u" LTDA"_s)
             + u",'ZE','RUA A','10','CENTRO','ARACAJU','SE','49000000'"_s + (more.isEmpty() ? QString() : u","_s)
             + more.section(u'=', 1) + u")"_s);
    }
};

TEST_F(DocumentLabels, AReceiptNeedsOneMarkedLedgerRow)
{
    // The screens it asks for are not in this test program: their stand-ins show which.
    const testing_support::StandInsExpected standIns;
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s);
    TEstoqueSaida& s = open();
    ui::runGuarded([&] { s.BtReciboClick(); });
    EXPECT_EQ(lastMessage(), u"JOAO, você tem que dar duplo click sobre o Recebimento que quer emitir Recibo !!!, só é possível "
                             "emitir um recibo por vez !!!"_s);
    EXPECT_TRUE(shell::Screens::standInsShown().isEmpty());
    ASSERT_TRUE(hub().Tmp.execute(u"insert into marca (marca) values ('1')"_s).ok);
    ui::runGuarded([&] { s.BtReciboClick(); });
    EXPECT_EQ(shell::Screens::standInsShown(), QStringList{u"TReciboNovo.MontaRecibo"_s});
}

TEST_F(DocumentLabels, MailingLabelsFillTheirColumnsAndLeaveTheRestEmpty)
{
    for (int i = 1; i <= 6; ++i) {
        const QString name = u"CLIENTE %1"_s.arg(i);
        document(u"VN-%1"_s.arg(i), u"1"_s, u"2026-12-%1"_s.arg(i, 2, 10, QLatin1Char('0')), {u"cliente="_s + db::quote(name)});
        if (i != 6)
            customer(name, i == 2 ? u"enderecocob='AV COBRANCA'"_s : QString());
    }
    TEstoqueSaida& s = open();
    ASSERT_EQ(s.documentModule().Venda().recordCount(), 6);
    const auto labelRows = [&](const QString& columns) {
        hub().ZivaraLocal.execute(u"update configgrl set EtqColuna="_s + columns);
        s.MontaEtiqueta();
        QStringList out;
        for (const QString& row : tmpRows(u"select Etiqueta1,Etiqueta2,Etiqueta3,Etiqueta4 from etiqueta"_s)) {
            QStringList names;
            for (const QString& label : row.split(u'|'))
                names << label.section(u' ', 0, 1).left(9);
            out << names.join(u',');
        }
        return out;
    };
    // Five customers found (the sixth is not registered): rows of 3 and 2.
    const QStringList three = labelRows(u"3"_s);
    ASSERT_EQ(three.size(), 2);
    EXPECT_EQ(three[1].count(u"CLIENTE"_s), 2) << qPrintable(three.join(u" / "_s));
    EXPECT_TRUE(three[1].endsWith(u",,"_s)) << qPrintable(three[1]);
    // Below one column the labels go one a row.
    EXPECT_EQ(labelRows(u"0"_s).size(), 5);
    const QStringList texts = tmpRows(u"select Etiqueta1 from etiqueta"_s);
    const QString billed = *std::find_if(texts.begin(), texts.end(), [](const QString& t) { return t.contains(u"COBRANCA"_s); });
    EXPECT_TRUE(billed.startsWith(u"CLIENTE "_s));
    EXPECT_TRUE(billed.contains(u" \rAtenção de:ZE\rAV COBRANCA\r"_s)) << qPrintable(billed);
    const QString plain = texts.first();
    EXPECT_TRUE(plain.endsWith(u"\rRUA A 10\rCENTRO\rARACAJU - SE - Cep:49000000"_s)) << qPrintable(plain);
    ASSERT_TRUE(s.lastMailing);
}

TEST_F(DocumentLabels, TheLinesGoIntoTheLabelListWithTheCurrentPrice)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s);
    line(u"VN-1"_s, u"P1"_s, {u"codigofornecedor='FP1'"_s});
    exec(u"update vendadet set qtde=3 where codigo='P1'"_s);
    line(u"VN-1"_s, u"GONE"_s);
    exec(u"insert into estoque (codigo,empresa,descricao,precovenda) values ('P1','LOJA','PRODUTO P1',12.5)"_s);
    ASSERT_TRUE(hub().Tmp.execute(u"insert into detalhe (numero,codigo,descricao,qtde) values ('','OLD','ANTERIOR',1)"_s).ok);
    TEstoqueSaida& s = open();
    stock::internal::TCodigoBarra* generator = nullptr;
    testing_support::whenShown([&] {
        generator = qobject_cast<stock::internal::TCodigoBarra*>(QApplication::activeModalWidget());
        if (generator)
            generator->close();
    });
    s.BtEtiquetaClick();
    EXPECT_TRUE(generator);
    EXPECT_EQ(tmpRows(u"select codigo,qtde,precovenda from detalhe order by codigo"_s),
              (QStringList{u"OLD|1|"_s, u"P1|3|12,5"_s}));
    EXPECT_EQ(tmpRows(u"select numero,empresa,codigofornecedor from detalhe where codigo='P1'"_s), QStringList{u"VN-1|LOJA|FP1"_s});
}

TEST_F(DocumentLabels, TheDocumentReceiptNamesItsPartyAndAmount)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"cliente='SUMIDO'"_s, u"total=150"_s});
    // A consigned purchase: the supplier's own CNPJ, though a customer of
    // the same name holds a CPF.
    hub().ListaDireitos << u"compraconsignadaver"_s;
    document(u"CC-1"_s, stock::kindCode(Kind::CompraConsignada), u"2026-12-14"_s, {u"cliente='ATACADO'"_s, u"total=150"_s});
    exec(u"insert into fornec (fantasia,nome,cgc,endereco) values ('ATACADO','ATACADO LTDA','11.222.333/0001-81','RUA B')"_s);
    customer(u"ATACADO"_s, u"cpf='123.456.789-09'"_s);
    TEstoqueSaida& s = open();
    ASSERT_TRUE(s.documentModule().Venda().locate(u"NUMERO"_s, {u"VN-1"_s}));
    ui::runGuarded([&] { s.ReciboSigaClick(); });
    EXPECT_EQ(lastMessage(), u"JOAO, Cliente não Cadastrado, use F3 para Pesquisar Clientes. É necessário que o Cliente Esteja "
                             "Cadastrado para emissão do Recibo."_s);
    EXPECT_FALSE(s.lastNote);

    choose(Kind::CompraConsignada);
    ASSERT_TRUE(s.documentModule().Venda().locate(u"NUMERO"_s, {u"CC-1"_s}));
    ui::runGuarded([&] { s.ReciboSigaClick(); });
    ASSERT_TRUE(s.lastNote);
    const QString text = s.lastNote->text();
    EXPECT_TRUE(text.contains(u"RECIBO"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"11.222.333/0001-81"_s)) << qPrintable(text);
    EXPECT_FALSE(text.contains(u"123.456.789-09"_s));
    EXPECT_TRUE(text.contains(u"150,00 -  "_s + shell::SpellAmount(150))) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"Servindo assim como comprovante de quitação."_s));
}

} // namespace document_test
