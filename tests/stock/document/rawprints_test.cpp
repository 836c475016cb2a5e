// The document's raw-text prints (roll receipts and quick letters, captured
// from a file printer) and its bank slips, from the print panel.
#include "document_fixture.h"
#include "screenstate.h"
#include "sourcedir.h"
#include "platform/print/systemprinters.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

namespace document_test {

class DocumentRawPrints : public DocumentTest {
protected:
    static void SetUpTestSuite()
    {
        DocumentTest::SetUpTestSuite();
        for (const char* t : {"empresa", "formapag"}) {
            db::Query q;
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from "_s + QLatin1String(t) + u" limit 0"_s, false));
        }
    }
    void SetUp() override
    {
        DocumentTest::SetUp();
        exec(u"delete from empresa"_s);
        exec(u"delete from formapag"_s);
        for (const auto& [k, v] : {std::pair{"NomeEmpresa", "LOJA MODELO LTDA"}, {"EnderecoEmpresa1", "RUA DA PRAÇA, 10"},
                                   {"EnderecoEmpresa2", "CENTRO - SÃO PAULO"}, {"TituloVenda", "NOTA DE VENDA"}})
            hub().setSetting(QLatin1String(k), QString::fromUtf8(v));
        hub().ListaDireitos << u"vendaimprimir"_s << u"orcamentoimprimir"_s << u"devclientever"_s << u"devclienteimprimir"_s;
        ASSERT_TRUE(folder.isValid());
        QFile ini(folder.filePath(u"Impressoras.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("ROLO=" + QFile::encodeName(folder.filePath(u"rolo.txt"_s)) + "\n");
        ini.close();
        ASSERT_TRUE(print::loadLocalPrinters(ini.fileName(), folder.path()));
        print::setCurrentPrinter(u"ROLO"_s);
    }
    void TearDown() override
    {
        print::setCurrentPrinter({});
        print::setLocalPrinters({});
        DocumentTest::TearDown();
    }

    // Opens the panel, picks the layout and presses Print (or Preview) by
    // its key.
    void print(const QString& layout, bool toPrinter = true)
    {
        click(u"PreviewGeral"_s);
        ASSERT_TRUE(shown(u"PnImprimir"_s));
        const int at = named<QComboBox>(*screen, u"CbTipoListagem"_s)->findText(layout);
        ASSERT_GE(at, 0) << qPrintable(layout);
        named<QComboBox>(*screen, u"CbTipoListagem"_s)->setCurrentIndex(at);
        QPushButton* button = screen->findChild<QPushButton*>(toPrinter ? u"Print"_s : u"SigaImprimir"_s);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }
    // What reached the printer since the last call, and its lines.
    QByteArray printed()
    {
        QFile f(folder.filePath(u"rolo.txt"_s));
        const QByteArray all = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        f.close();
        QFile::remove(f.fileName());
        return all;
    }
    static QStringList lines(const QByteArray& bytes)
    {
        QStringList out = QString::fromLatin1(bytes).split(u"\n\r"_s);
        out.removeLast();
        return out;
    }
    static QByteArray golden(const char* name)
    {
        QFile f(testing_support::testSourceDir() + QStringLiteral("/stock/golden/") + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    }
    static void product(const QString& code, const QString& supplier, const QString& location)
    {
        exec(u"insert into estoque (codigo,empresa,descricao,fornecedor,localizacao) values ("_s + db::quote(code) + u",'LOJA','X',"_s
             + db::quote(supplier) + u',' + db::quote(location) + u')');
    }
    static void ledger(int recno, const QString& document, const QString& customer, double due, double paid, const QString& form,
                       const QString& dueDate, const QString& payDate = {})
    {
        exec(u"insert into recpag (recno,documento,cliente,empresa,tipo,valorprevisto,valorreal,formapagamento,datavencimento,"
             "datapagamento,datadocumento,numerodocumento,nf,clienteconta) values ("_s
             + QStringList{QString::number(recno), db::quote(document), db::quote(customer), u"'LOJA'"_s, u"'2'"_s,
                           db::sqlNumber(due), db::sqlNumber(paid), db::quote(form), db::quote(dueDate),
                           payDate.isEmpty() ? u"null"_s : db::quote(payDate), u"'2026-12-14'"_s,
                           db::quote(u"ND"_s + QString::number(recno)), u"'55'"_s, u"'CONTA 1'"_s}
                   .join(u',')
             + u')');
    }

    // Sale VN-1 of CLIENTE A (a company) by MARIA: three lines, the middle
    // one of a product that is not registered; one paid and one open
    // instalment.
    static void saleOfClienteA()
    {
        document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s,
                 {u"vendedor='MARIA'"_s, u"total=1262"_s, u"descontototal=0"_s, u"observacao='ENTREGAR À TARDE'"_s});
        line(u"VN-1"_s, u"P1"_s, {u"codigofornecedor='FAB-001'"_s});
        exec(u"update vendadet set descricao='PARAFUSO SEXTAVADO AÇO INOX 10MM', qtde=2, precovenda=10, total=20 where codigo='P1'"_s);
        line(u"VN-1"_s, u"P2"_s);
        exec(u"update vendadet set descricao='ARRUELA', qtde=1.5, precovenda=5, total=7.5 where codigo='P2'"_s);
        line(u"VN-1"_s, u"P3"_s);
        exec(u"update vendadet set descricao='PORCA', qtde=1, precovenda=1234.5, total=1234.5 where codigo='P3'"_s);
        product(u"P1"_s, u"METALURGICA"_s, u"A-01-03"_s);
        product(u"P3"_s, u"FIXADORES DO BRASIL"_s, u"B-02"_s);
        exec(u"insert into cliente (fantasia,nome,cgc,inscricaoestadual,foneresidencial,fonecomercial,logradouro,endereco,numero,"
             "bairro,cep,referencia,cidade) values ('CLIENTE A','CLIENTE A COMÉRCIO LTDA','11222333/0001-81','123.456',"
             "'1133334444','1155556666','RUA','DAS FLORES','100','JARDIM SÃO JOSÉ','01234-000','PRÓXIMO AO MERCADO','SÃO PAULO')"_s);
        ledger(1, u"VN-1-F01"_s, u"CLIENTE A"_s, 262, 262, u"DINHEIRO"_s, u"2026-12-14"_s, u"2026-12-14"_s);
        ledger(2, u"VN-1-F02"_s, u"CLIENTE A"_s, 1000, 0, u"BOLETO BANCÁRIO"_s, u"2027-01-14"_s);
    }

    QTemporaryDir folder;
};

TEST_F(DocumentRawPrints, TheTwelveCentimetreReceiptPrintsItsLayout)
{
    saleOfClienteA();
    open();
    print(u"Bobina 12 cm"_s);
    const QByteArray bytes = printed();
    EXPECT_EQ(lines(bytes), lines(golden("bobina12_documento.txt")));
    EXPECT_EQ(bytes, golden("bobina12_documento.txt"));

    // What the golden file holds, said plainly.
    const QStringList got = lines(bytes);
    ASSERT_GT(got.size(), 20);
    EXPECT_TRUE(bytes.endsWith("\n\r\n\r"));
    EXPECT_EQ(got[3], u"\x0F"_s + QString(31, u' ') + u"LOJA MODELO LTDA"_s);
    EXPECT_TRUE(got.contains(QString(53, u' ') + u"Qtde Itens: 3"_s));
    EXPECT_TRUE(got.contains(QString(22, u' ') + u"Este Cupom nao tem validade Fiscal"_s));
    EXPECT_TRUE(got.contains(u"Razao Social:CLIENTE A COMERCIO LTDA"_s));
    // The unregistered product prints no supplier (not the one before it).
    EXPECT_TRUE(got.contains(u"P2    |ARRUELA                           |          |1,5   |   5,00|       7,50"_s));
    EXPECT_TRUE(got.contains(u"    Pago em DINHEIRO R$:262,00"_s));
    EXPECT_TRUE(got.contains(u" Vencimento:14/01/27  Em BOLETO BANCARIO R$:1.000,00"_s));

    // A printer that cannot be opened gets nothing, and the log says so.
    print::overrideSystemPrinters(true, {}, {});
    print::setCurrentPrinter(u"SUMIDA"_s);
    print(u"Bobina 12 cm"_s);
    print::overrideSystemPrinters(false);
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_EQ(value(u"select count(*) from "_s + hub().auditLog().auditTableName() + u" where detalhe like '%Bobina 12 cm n%o impresso%'"_s), u"1"_s);
}

TEST_F(DocumentRawPrints, TheTenCentimetreReceiptLeavesOutWhatIsEmpty)
{
    saleOfClienteA();
    exec(u"update venda set descontototal=10, total=1252"_s);
    exec(u"update cliente set nome='CLIENTE A', cgc='', cpf='123.456.789-09', fonecomercial='', bairro='', referencia='',"
         " cidade=''"_s);
    hub().setSetting(u"TituloVenda"_s, u"VENDA DE PRODUTOS COM ENTREGA PROGRAMADA PARA A PROXIMA SEMANA"_s.left(60));
    hub().setSetting(u"NomeEmpresa"_s, QString(70, u'X'));
    open();
    // The preview button prints too: the receipt has no page to show.
    print(u"Bobina 10 cm"_s, false);
    const QStringList got = lines(printed());
    ASSERT_GT(got.size(), 20);
    EXPECT_EQ(got[3], u"\x0F"_s + QString(65, u'X'));
    EXPECT_EQ(got[7], u"  "_s + u"VENDA DE PRODUTOS COM ENTREGA PROGRAMADA PARA"_s);
    const QStringList customer = got.mid(13, 3);
    EXPECT_EQ(customer, (QStringList{u"CPF:123.456.789-09"_s, u"Telefone Residencial:1133334444"_s, u"Endereco:RUA DAS FLORES 100"_s}));
    EXPECT_EQ(got[16], QString(65, u'-'));
    EXPECT_TRUE(got.contains(u"P1    |FAB-001       |A-01-03         |2     |  10,00|      20,00"_s));
    EXPECT_TRUE(got.contains(u"P2    |              |                |1,5   |   5,00|       7,50"_s));
    EXPECT_TRUE(got.contains(u"PARAFUSO SEXTAVADO AÇO INOX 10MM"_s)) << "the description is printed as stored";
    EXPECT_TRUE(got.contains(QString(44, u' ') + u"Qtde Itens: 3"_s));
    EXPECT_TRUE(got.contains(u"    Desconto: 10,00     Total a Pagar: 1.252,00"_s));
    EXPECT_TRUE(got.contains(u"--------------------------- Pagamentos --------------------------"_s));
    EXPECT_TRUE(got.contains(QString(16, u' ') + u"Este Cupom nao tem validade Fiscal"_s));
    EXPECT_FALSE(got.join(u'\n').contains(u"Assinatura"_s));

    // A customer that is not registered prints no customer lines.
    exec(u"delete from cliente"_s);
    print(u"Bobina 10 cm"_s);
    const QStringList bare = lines(printed());
    ASSERT_GT(bare.size(), 13);
    EXPECT_TRUE(bare[12].startsWith(u"Vendedor:MARIA"_s));
    EXPECT_EQ(bare[13], QString(65, u'-'));
}

TEST_F(DocumentRawPrints, TheQuickLetterTotalsAndPaymentsOfItsCustomer)
{
    exec(u"update configgr set TituloOrcamento='ORÇAMENTO'"_s);
    document(u"OR-1"_s, u"3"_s, u"2026-12-14"_s, {u"vendedor='MARIA'"_s, u"total=45"_s, u"descontototal=5"_s}, u"os"_s);
    line(u"OR-1"_s, u"ABCDEFGHIJK"_s, {u"unidade='UN'"_s, u"vldesconto=1"_s}, u"osdet"_s);
    exec(u"update osdet set qtde=5, total=50"_s);
    ledger(1, u"OR-1-F01"_s, u"CLIENTE A"_s, 45, 0, u"CARTÃO"_s, u"2027-01-14"_s);
    ledger(2, u"OR-1-F02"_s, u"OUTRO"_s, 99, 0, u"DINHEIRO"_s, u"2027-01-14"_s);
    open();
    choose(Kind::Orcamento);
    ASSERT_EQ(screen->documentModule().Venda().textOf(u"NUMERO"_s), u"OR-1"_s);
    print(u"Carta Rapido"_s);
    testing_support::keepPicture(screen.get(), u"estoquesaida-carta-rapido.png"_s);
    QStringList got = lines(printed());
    ASSERT_GT(got.size(), 20);
    EXPECT_EQ(got[0], u"\x0F "_s);
    EXPECT_EQ(got[4], QString(32, u' ') + u"RUA DA PRACA, 10"_s);
    EXPECT_EQ(got[7], QString(35, u' ') + u"ORCAMENTO"_s);
    EXPECT_TRUE(got[10].startsWith(u"| Data: "_s)) << qPrintable(got[10]);
    EXPECT_TRUE(got[10].endsWith(u"  Numero:OR-1 Vendedor:MARIA"_s)) << qPrintable(got[10]);
    EXPECT_EQ(got[14], u"|ABCDEFGHIJK|5     |PRODUTO ABCDEFGHIJK                |UN |    9,00|     50,00|"_s);
    EXPECT_EQ(got[16], u"Desconto: 5,00 Total a  Pagar: 45,00"_s.rightJustified(80));
    EXPECT_EQ(got[17], u"    Cliente     :CLIENTE A"_s);
    EXPECT_EQ(got[19], u"  Em CARTAO R$:45,00"_s);
    EXPECT_EQ(got[20], QString()) << "only the rows of the document's customer";

    exec(u"update os set descontototal=0, total=50"_s);
    screen.reset();
    open();
    choose(Kind::Orcamento);
    print(u"Carta Rapido"_s);
    got = lines(printed());
    ASSERT_GT(got.size(), 17);
    EXPECT_EQ(got[16], u"Total a Pagar: 50,00"_s.rightJustified(80));
}

TEST_F(DocumentRawPrints, TheCondensedLetterUsesItsCompanyTextsAndLeavesTheHubsAlone)
{
    hub().setSetting(u"MultiEmpresa"_s, u"S"_s);
    exec(u"update configgr set Empresa='GERAL', EnderecoEmpresa1='END1 GERAL', EnderecoEmpresa2='END2 GERAL'"_s);
    exec(u"insert into empresa (descricao,empresanomecompleto,vendadados,vendamensagem) values"
         " ('LOJA','FILIAL CENTRO LTDA','','VOLTE SEMPRE')"_s);
    document(u"DV-1"_s, u"7"_s, u"2026-12-14"_s, {u"cliente='AVULSO'"_s, u"vendedor=' MARIA '"_s, u"total=30"_s,
                                                  u"observacao='TROCA'"_s});
    line(u"DV-1"_s, u"P1"_s, {u"unidade='UN'"_s, u"ipi=0"_s});
    exec(u"update vendadet set qtde=3, precovenda=10, total=30"_s);
    // Another customer is registered; the letter's customer is not.
    exec(u"insert into cliente (fantasia,endereco,bairro,cidade) values ('BRUNO','RUA B','BAIRRO B','CIDADE B')"_s);
    ledger(1, u"DV-1-F01"_s, u"AVULSO"_s, 10, 10, u"DINHEIRO"_s, u"2026-12-14"_s, u"2026-12-14"_s);
    ledger(2, u"DV-1-F02"_s, u"AVULSO"_s, 20, 0, u"CHEQUE"_s, u"2027-01-14"_s);
    open();
    choose(Kind::DevolucaoCliente);
    ASSERT_EQ(screen->documentModule().Venda().textOf(u"NUMERO"_s), u"DV-1"_s);
    print(u"Carta Rápida Comprimida"_s);
    const QStringList got = lines(printed());
    ASSERT_GT(got.size(), 30);
    const QString si = u"\x0F"_s;
    EXPECT_EQ(got.mid(3, 3), (QStringList{si + QString(58, u' ') + u"FILIAL CENTRO LTDA"_s, si + QString(62, u' ') + u"END2 GERAL"_s,
                                          si + QString(61, u' ') + u"VOLTE SEMPRE"_s}));
    EXPECT_EQ(got[7], si + QString(51, u' ') + u"Devolucao do Cliente - 14/12/2026"_s);
    EXPECT_EQ(got.mid(11, 6), (QStringList{si + u"Cliente    :AVULSO"_s, si + u"Endereco   :"_s, si + u"Complemeto :"_s,
                                           si + u"Bairro     :"_s, si + u"Cidade     :   UF.:"_s, si + u"Telefones  : / "_s}));
    EXPECT_EQ(got[17], si + u"Contato    :      Vendedor:MARIA"_s);
    const QString item = got[21];
    EXPECT_EQ(item.size(), 135) << qPrintable(item);
    EXPECT_EQ(item, u"PRODUTO P1"_s.leftJustified(56) + u"|  UN   |   0     |P1           |       3,000|           10,00|           30,00"_s);
    EXPECT_EQ(got[23], QString(75, u' ') + u"Total a Pagar: 30,00"_s);
    EXPECT_EQ(got[25], u"Pag Doc:DV-1-F01  Venc:14/12/26  R$:10,00  DINHEIRO  Pago:14/12/26  R$:10,00"_s);
    EXPECT_EQ(got[26], u"Pag Doc:DV-1-F02  Venc:14/01/27  R$:20,00  CHEQUE"_s);
    EXPECT_EQ(got[29], u"TROCA"_s);
    EXPECT_EQ(hub().setting(u"NomeEmpresa"_s), u"LOJA MODELO LTDA"_s);
    EXPECT_EQ(hub().setting(u"EnderecoEmpresa1"_s), u"RUA DA PRAÇA, 10"_s);
}

TEST_F(DocumentRawPrints, BankSlipsGoToTheMarkedLedgerRowsOfRegisteredCustomers)
{
    // The screens it asks for are not in this test program: their stand-ins show which.
    const testing_support::StandInsExpected standIns;
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=30"_s});
    document(u"VN-2"_s, u"1"_s, u"2026-12-13"_s, {u"cliente='BRUNO'"_s, u"total=10"_s});
    document(u"VN-3"_s, u"1"_s, u"2026-12-12"_s, {u"total=10"_s});
    exec(u"insert into cliente (fantasia,nome,cgc,logradouro,endereco,numero,bairro,cidade,uf,cep) values"
         " ('CLIENTE A','CLIENTE A','11.222.333/0001-81','RUA','DAS FLORES','100','CENTRO','SANTOS','SP','11000-000'),"
         " ('BRUNO','BRUNO SOUZA','','AV','PAULISTA','1','BELA VISTA','SAO PAULO','SP','01310-000')"_s);
    exec(u"update cliente set cpf='12345678909', enderecocob='RUA DA COBRANCA 5', bairrocob='MOOCA', cidadecob='SAO PAULO',"
         " ufcob='SP', cepcob='03100-000' where fantasia='BRUNO'"_s);
    for (int i = 1; i <= 3; ++i)
        ledger(10 + i, u"VN-1-F0"_s + QString::number(i), u"CLIENTE A"_s, 10, 0, u"BOLETO"_s, u"2027-01-1"_s + QString::number(i));
    ledger(21, u"VN-2-F01"_s, u"BRUNO"_s, 10, 0, u"BOLETO"_s, u"2027-01-20"_s);
    const auto slips = [] {
        db::Query q(&hub().Tmp);
        QStringList out;
        if (q.open(u"select documento,cliente,valorprevisto,datavencimento,nf,clienteconta,numerodocumento,complemento"
                   " from boleto order by documento"_s))
            for (q.first(); !q.eof(); q.next()) {
                QStringList row;
                for (int i = 0; i < q.fieldCount(); ++i)
                    row << q.field(i).asString();
                out << row.join(u'|');
            }
        return out;
    };
    const QString payerA = u"CLIENTE A  CNPJ:11.222.333/0001-81\r\nRUA DAS FLORES 100 CENTRO\r\nSANTOS - SP - Cep:11000-000"_s;
    open();
    ASSERT_TRUE(screen->documentModule().Venda().locate(u"NUMERO"_s, {u"VN-1"_s}));

    // One row of three marked: one slip; the bank-slip form then opens.
    hub().sql().ExecTmpSql(u"insert into marca values ('12')"_s);
    print(u"Boleto Bancário"_s);
    EXPECT_FALSE(shown(u"PnImprimir"_s));
    EXPECT_EQ(shell::Screens::standInsShown(), QStringList{u"TBoletoBancario.Mostrar"_s});
    ASSERT_TRUE(shell::Screens::lastStandIn());
    EXPECT_EQ(shell::Screens::lastStandIn()->windowTitle(), u"Emitir Boleto Bancário"_s);
    testing_support::keepPicture(shell::Screens::lastStandIn(), u"boleto-bancario.png"_s);
    EXPECT_EQ(slips(), QStringList{u"VN-1-F02|CLIENTE A|10|12/01/27|55|CONTA 1|ND12|"_s + payerA});
    EXPECT_EQ(QApplication::focusWidget(), ledgerGrid(*screen));

    // None marked: every row; a name that differs from the trade name is
    // followed by the trade name's first ten characters.
    hub().sql().ClearWorkTable(u"marca"_s, u"Tmp"_s);
    // The CNPJ as the register stores it, alphanumeric too, whatever its
    // punctuation.
    exec(u"update cliente set nome='CLIENTE A COMERCIO',cgc='12abc345/01de-35' where fantasia='CLIENTE A'"_s);
    print(u"Boleto Bancário"_s);
    QStringList got = slips();
    ASSERT_EQ(got.size(), 3);
    EXPECT_TRUE(got[0].endsWith(u"|CLIENTE A COMERCIO (CLIENTE A)   CNPJ:12.ABC.345/01DE-35\r\nRUA DAS FLORES 100 CENTRO\r\n"
                                 "SANTOS - SP - Cep:11000-000"_s))
        << qPrintable(got[0]);

    // A customer without CNPJ: name and CPF, then the collection address.
    EXPECT_TRUE(screen->documentModule().Venda().locate(u"NUMERO"_s, {u"VN-2"_s}));
    print(u"Boleto Bancário"_s);
    EXPECT_EQ(slips(), QStringList{u"VN-2-F01|BRUNO|10|20/01/27|55|CONTA 1|ND21|BRUNO SOUZA   CPF:123.456.789-09\r\n"
                                   "RUA DA COBRANCA 5 MOOCA\r\nSAO PAULO - SP - Cep:03100-000"_s});

    // A customer that is not registered gets no slip; a document without
    // ledger rows is refused.
    exec(u"delete from cliente where fantasia='BRUNO'"_s);
    print(u"Boleto Bancário"_s);
    EXPECT_EQ(slips(), QStringList{});
    EXPECT_TRUE(screen->documentModule().Venda().locate(u"NUMERO"_s, {u"VN-3"_s}));
    shell::Screens::standInsShown().clear();
    print(u"Boleto Bancário"_s);
    EXPECT_EQ(lastMessage(), u"JOAO, Não existe Pagamentos Associados Impossível emitir Boleto."_s);
    EXPECT_TRUE(shell::Screens::standInsShown().isEmpty());
}

}  // namespace document_test
