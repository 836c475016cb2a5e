// The front screen's till driven by keys: a withdrawal with its receipt, a
// withdrawal of nothing, a receipt of nothing, the opening balance taken
// once a day; the printer keeping the tables registers a withdrawal. The
// cash-movement report of a day: every kind against its golden text, and
// the filters and sums that decide what a line counts in.
#include "frontfixture.h"
#include "restaurant/salaocaixarelato.h"
#include "waitfor.h"
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include "shell/dialogs/calendario.h"

using namespace restaurant_tests;
using namespace Qt::StringLiterals;

namespace {

class TillTest : public FrontScreenTest {
protected:
    static void SetUpTestSuite()
    {
        openHub(u"resttill"_s);
        db::Query q;
        for (const char* t : {"cliente", "recpag", "formapag"})
            hub().sql().OpenQueryRetrying(q, t == std::string("formapag") ? hub().ZivaraLocal : hub().ZivaraRede,
                                          u"select * from %1 limit 0"_s.arg(QLatin1String(t)), false);
        hub().sql().OpenQueryRetrying(q, hub().Tmp, u"select * from fimdia limit 0"_s, false);
    }
    void SetUp() override
    {
        FrontScreenTest::SetUp();
        net(u"delete from cliente"_s);
        net(u"delete from recpag"_s);
        local(u"delete from formapag"_s);
        local(u"insert into formapag (descricao) values ('DINHEIRO'),('VISA')"_s);
    }
    void TearDown() override
    {
        FrontScreenTest::TearDown();
        print::setLocalPrinters({});
        print::setCurrentPrinter({});
    }

    // F11 on a table of the map.
    static void utilities(TRestaurante* s)
    {
        activate(s);
        s->DbMesa->setText(u"005"_s);
        s->focusTable(u"005"_s);
        s->DbMesa->setFocus();
        QTest::keyClick(s->DbMesa, Qt::Key_F11);
        settle();
    }
    // F11, a till button, then the panel's fields typed and left by Enter.
    static void movement(TRestaurante* s, QPushButton* button, QLineEdit* value, const QString& amount, QLineEdit* purpose,
                         const QString& text)
    {
        utilities(s);
        button->click();
        settle();
        ASSERT_TRUE(value->hasFocus());
        value->selectAll();
        QTest::keyClicks(value, amount);
        QTest::keyClick(value, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(purpose->hasFocus());
        QTest::keyClicks(purpose, text);
        QTest::keyClick(purpose, Qt::Key_Return);
        settle();
    }
    static QString cashRows()
    {
        return testing_support::queryRows(hub().ZivaraRede,
                                          u"select concat(formapagamento,'|',round(valor,2),'|',coalesce(vendedor,'')) from caixa "
                                          u"where formapagamento<>' CAIXA INICIAL' order by recno"_s)
            .join(u';');
    }
};

TEST_F(TillTest, AWithdrawalIsWrittenNegativeWithItsReceiptAndNothingIsWrittenForNothing)
{
    QTemporaryDir dir;
    const QString paper = dir.filePath(u"rolo.txt"_s);
    print::setLocalPrinters({{u"ROLO"_s, paper}});
    print::setCurrentPrinter(u"ROLO"_s);
    TRestaurante* s = open();
    {
        BoxAnswers boxes{"SIM"};
        movement(s, s->BtRetirada, s->ValorRetirada, u"25"_s, s->FinalidadeRetirada, u"GAS"_s);
        EXPECT_TRUE(boxes.texts.value(0).contains(u"Confirma"_s)) << boxes.texts.join(u'|').toStdString();
    }
    EXPECT_EQ(cashRows(), u"( - ) GAS|-25.00|DINHEIRO"_s);
    EXPECT_EQ(s->ValorRetirada->text(), u"25,00"_s);
    EXPECT_FALSE(s->PnRetirada->isVisible());
    // Without a fiscal printer the receipt comes out on the roll, 52 columns wide.
    const QString receipt = QString::fromLatin1(fileBytes(paper));
    EXPECT_TRUE(receipt.contains(u"Comprovante de Retirada"_s)) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains(QString(52, u'-'))) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains(u"Motivo  :GAS"_s)) << receipt.toStdString();

    // Nothing taken out writes nothing; nothing put in is a row of 0.
    {
        BoxAnswers boxes{"SIM"};
        movement(s, s->BtRetirada, s->ValorRetirada, u"0"_s, s->FinalidadeRetirada, u"NADA"_s);
    }
    EXPECT_EQ(cashRows(), u"( - ) GAS|-25.00|DINHEIRO"_s);
    {
        BoxAnswers boxes{"SIM"};
        movement(s, s->BtRecebimento, s->ValorReceber, u"0,0"_s, s->FinalidadeReceber, u"TROCO"_s);
    }
    EXPECT_EQ(cashRows(), u"( - ) GAS|-25.00|DINHEIRO;( + ) TROCO|0.00|DINHEIRO"_s);
    // A withdrawal without its purpose is refused on the purpose.
    {
        BoxAnswers boxes;
        movement(s, s->BtRetirada, s->ValorRetirada, u"5"_s, s->FinalidadeRetirada, QString());
        EXPECT_TRUE(boxes.texts.value(0).contains(u"finalidade da Retirada"_s)) << boxes.texts.join(u'|').toStdString();
    }
    activate(s);
    EXPECT_TRUE(s->FinalidadeRetirada->hasFocus());
    EXPECT_EQ(value(u"select count(*) from caixa"_s), u"3"_s);
}

// The withdrawal's and the receipt's amount, left by Enter, read as they
// are written; a text that is no amount stays for the panel to refuse.
TEST_F(TillTest, AnAmountLeftReadsWithItsThousandsMark)
{
    TRestaurante* s = open();
    for (const auto& [button, field] : {std::pair{s->BtRetirada, s->ValorRetirada}, {s->BtRecebimento, s->ValorReceber}})
        for (const auto& [typed, shown] : {std::pair{"1234,5", "1.234,50"}, {"0", "0,00"}, {"12x", "12x"}}) {
            SCOPED_TRACE(typed);
            utilities(s);
            button->click();
            settle();
            ASSERT_TRUE(field->hasFocus());
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(typed));
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_FALSE(field->hasFocus());
            EXPECT_EQ(field->text(), QString::fromLatin1(shown));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            settle();
            EXPECT_FALSE(field->parentWidget()->isVisible());
        }
    EXPECT_EQ(value(u"select count(*) from caixa where formapagamento<>' CAIXA INICIAL'"_s), u"0"_s);
}

// A blank till is told as the screen shows, naming where it is set; the
// day then goes on to its opening balance.
TEST_F(TillTest, ABlankTillIsToldWithWhereItIsSet)
{
    net(u"delete from caixa"_s);
    shell::cfg::set(hub().settings, shell::cfg::NumeroCaixa, QString());
    BoxAnswers boxes{"OK", "NAO"};
    TRestaurante* s = TRestaurante::Abrir(hub());
    s->resize(1024, 768);
    s->show();
    s->activateWindow();
    EXPECT_TRUE(testing_support::waitFor([&] { return boxes.captions.size() == 2; })) << boxes.texts.join(u'|').toStdString();
    EXPECT_EQ(boxes.captions, (QStringList{u"Configuração Incompleta"_s, u"Saldo Inicial do Caixa"_s}));
    EXPECT_TRUE(boxes.texts.value(0).contains(u"Entre na Configuração, página \"Ruzavir\", campo \"Número do Caixa\""_s))
        << boxes.texts.value(0).toStdString();
    shell::cfg::set(hub().settings, shell::cfg::NumeroCaixa, u"01"_s);
}

// The heading a new install writes would go on every pre-account: the show
// names each sample text with the tab and field of the Ruzavir page that
// sets it, and leaves the shop's own texts out.
TEST_F(TillTest, TheInstallsHeadingIsToldWithItsTabAndField)
{
    net(u"delete from caixa"_s);
    shell::cfg::set(hub().settings, shell::cfg::NomeEmpresa, u"Configure Nome da Sua Emp"_s);
    shell::cfg::set(hub().settings, shell::cfg::EnderecoEmpresa2, u"Configure Endereço da sua Empresa"_s);
    BoxAnswers boxes{"OK", "NAO"};
    TRestaurante* s = TRestaurante::Abrir(hub());
    s->show();
    EXPECT_TRUE(testing_support::waitFor([&] { return boxes.captions.size() == 2; })) << boxes.texts.join(u'|').toStdString();
    EXPECT_EQ(boxes.captions, (QStringList{u"Configuração Incompleta"_s, u"Saldo Inicial do Caixa"_s}));
    const QString told = boxes.texts.value(0);
    EXPECT_TRUE(told.contains(u"[Configure Nome da Sua Emp] em página \"Ruzavir\", aba \"Impressão\", campo \"Nome da Empresa\""_s))
        << told.toStdString();
    EXPECT_TRUE(told.contains(u"[Configure Endereço da sua Empresa] em página \"Ruzavir\", aba \"Pré-Conta\", "
                              u"campo \"Endereço topo da Pré Conta\""_s))
        << told.toStdString();
    EXPECT_FALSE(told.contains(u"Mensagem topo da Pré Conta"_s)) << told.toStdString();
}

// The first show of the day asks for the opening balance; "NAO" starts the
// day at nothing in cash, and the question is not asked again that day.
TEST_F(TillTest, TheOpeningBalanceIsAskedOnceADay)
{
    net(u"delete from caixa"_s);
    // The screen shown: its first show asks, the box answered as it comes.
    const auto opened = [](BoxAnswers& boxes) {
        TRestaurante* s = TRestaurante::Abrir(hub());
        s->resize(1024, 768);
        s->show();
        s->activateWindow();
        EXPECT_TRUE(testing_support::waitFor([&] { return !boxes.captions.isEmpty(); }));
        settle();
        return s;
    };
    {
        BoxAnswers boxes{"NAO"};
        TRestaurante* s = opened(boxes);
        EXPECT_EQ(boxes.captions, QStringList{u"Saldo Inicial do Caixa"_s});
        EXPECT_FALSE(s->PnSaldo->isVisible());
    }
    EXPECT_EQ(value(u"select concat(formapagamento,'|',round(valor,2),'|',vendedor,'|',operador,'|',empresa) from caixa"_s),
              u" CAIXA INICIAL|0.00|DINHEIRO|JOAO|LOJA"_s);
    TearDown();
    {
        BoxAnswers boxes;
        open();
        settle();
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
    }
    // The day's opening belongs to its operator and company: another's, or
    // yesterday's, leaves this one's still to be asked.
    const QString first = value(u"select recno from caixa"_s);
    const QString day = value(u"select date_format(dataemissao,'%Y-%m-%d') from caixa"_s);
    for (const QString& other : {u"operador='MARIA'"_s, u"empresa='OUTRA'"_s, u"dataemissao=date_sub(dataemissao,interval 1 day)"_s}) {
        net(u"delete from caixa where recno<>"_s + first);
        net(u"update caixa set operador='JOAO',empresa='LOJA',dataemissao='"_s + day + u"',"_s + other);
        TearDown();
        BoxAnswers boxes{"NAO"};
        opened(boxes);
        EXPECT_EQ(boxes.captions, QStringList{u"Saldo Inicial do Caixa"_s}) << other.toStdString();
        EXPECT_EQ(value(u"select count(*) from caixa where operador='JOAO' and empresa='LOJA' and dataemissao='"_s + day + u"'"_s), u"1"_s)
            << other.toStdString();
    }
    // "SIM" opens the panel: the form, then the amount, Enter posts it.
    net(u"delete from caixa"_s);
    TearDown();
    BoxAnswers boxes{"SIM"};
    TRestaurante* s = opened(boxes);
    activate(s);
    ASSERT_TRUE(s->PnSaldo->isVisible());
    s->FormaInicial->setFocus();
    s->FormaInicial->setCurrentText(u"VISA"_s);
    QTest::keyClick(s->FormaInicial, Qt::Key_Return);
    ASSERT_TRUE(s->CaixaInicial->hasFocus());
    s->CaixaInicial->selectAll();
    QTest::keyClicks(s->CaixaInicial, u"150.5"_s);
    EXPECT_EQ(s->CaixaInicial->text(), u"150,5"_s) << "the point is a comma";
    QTest::keyClick(s->CaixaInicial, Qt::Key_Return);
    settle();
    EXPECT_FALSE(s->PnSaldo->isVisible());
    EXPECT_EQ(value(u"select concat(formapagamento,'|',round(valor,2),'|',vendedor) from caixa"_s), u" CAIXA INICIAL|150.50|VISA"_s);
}

// The printer keeping the tables registers the withdrawal before its row is written.
TEST_F(TillTest, ThePrinterKeepingTheTablesRegistersAWithdrawal)
{
    TRestaurante* s = open();
    activateTablePrinter();
    {
        BoxAnswers boxes{"SIM"};
        movement(s, s->BtRetirada, s->ValorRetirada, u"10"_s, s->FinalidadeRetirada, u"BANCO"_s);
        EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u'|').toStdString();
    }
    EXPECT_TRUE(printerCalls().contains(u"Bematech_FI_Sangria"_s)) << printerCalls().toStdString();
    EXPECT_EQ(cashRows(), u"( - ) BANCO|-10.00|DINHEIRO"_s);
    endFiscalFront();
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, QString());
}

// ------------------------------------------------------------------ the report

class CashReportTest : public TillTest {
protected:
    void SetUp() override
    {
        TillTest::SetUp();
        net(u"delete from caixa"_s);
        using namespace shell::cfg;
        set(hub().settings, NomeEmpresa, u"RESTAURANTE BOM DE GARFO"_s);
        set(hub().settings, DataHoraDisplay, u"10/03/2026 23:59:00"_s);
        net(u"update estoque set grupo='BEBIDAS' where codigo='777'"_s);
        product("901", "PICANHA", 60, 0, "Serviço");
        product("902", "PIZZA CALABRESA", 38.5, 0, "Serviço");
        product("TXSERVICO", "TAXA", 0, 0, "Serviço");
        net(u"update estoque set grupo='PRATOS' where codigo in ('901','902')"_s);
        net(u"update estoque set tipoproduto='Serviço' where codigo in ('901','902','TXSERVICO')"_s);
        // Two table sales on two tills, a delivery, and an open table of the next day.
        const auto header = [](const char* numero, const char* tipo, const char* emissao, double total, double desconto, int frete,
                               const char* placa, const char* vendedor, const char* cliente) {
            net(u"insert into venda (numero,empresa,tipo,operador,emissao,data,total,descontototal,frete,placa,vendedor,cliente) "
                "values ('%1','LOJA','%2','JOAO','%3',date('%3'),%4,%5,%6,'%7','%8','%9')"_s.arg(QLatin1String(numero), QLatin1String(tipo),
                                                                                                  QLatin1String(emissao))
                    .arg(total)
                    .arg(desconto)
                    .arg(frete)
                    .arg(QLatin1String(placa), QLatin1String(vendedor), QLatin1String(cliente)));
        };
        header("VN-00000001/A1", "1", "2026-03-10 12:30:00", 100, 10, 2, "Mesa 005", "PEDRO", "");
        header("VN-00000002/B1", "1", "2026-03-10 13:10:00", 16, 0, 1, "Mesa 007", "MARIA", "BAR DO ZE");
        // A delivery's freight column holds the money its courier collects.
        header("PD-00000003/A1", "6", "2026-03-10 20:05:00", 38.5, 0, 50, "1111/2222", "MOTO", "ANA SOUZA");
        header("VN-00000009/A1", "1", "2026-03-11 12:00:00", 25, 0, 1, "Mesa 012", "PEDRO", "");
        const auto line = [](const char* numero, const char* codigo, const char* descricao, double qtde, double total,
                             const char* vendedor, const char* tipo = "1") {
            net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data,vendedor) values "
                "('%1','LOJA','%2','%3',%4,%5,%5,'%6','2026-03-10','%7')"_s.arg(QLatin1String(numero), QLatin1String(codigo),
                                                                                 QLatin1String(descricao))
                    .arg(qtde)
                    .arg(total)
                    .arg(QLatin1String(tipo), QLatin1String(vendedor)));
        };
        line("VN-00000001/A1", "777", "CHOPP", 5, 40, "");
        line("VN-00000001/A1", "901", "PICANHA", 1, 60, "JOSE");
        line("VN-00000001/A1", "TXSERVICO", "TAXA", 1, 10, "", "G");
        line("VN-00000002/B1", "777", "CHOPP", 2, 16, "MARIA");
        line("PD-00000003/A1", "902", "PIZZA CALABRESA", 1, 38.5, "", "6");
        net(u"update mesas set numerovenda='VN-00000009/A1',situacao='F' where mesa='005'"_s);
        net(u"insert into cliente (fantasia,foneresidencial,fonecomercial) values ('ANA SOUZA','1111','2222')"_s);
        // The till of the day.
        const auto cash = [](const char* documento, const char* forma, const char* vendedor, double valor, const char* caixa,
                             const char* hora, const char* numeroDocumento = "", const char* cliente = "") {
            net(u"insert into caixa (empresa,numerocaixa,operador,datahoraemissao,dataemissao,documento,formapagamento,vendedor,valor,"
                "numerodocumento,cliente) values ('LOJA','%1','JOAO','2026-03-10 %2','2026-03-10','%3','%4','%5',%6,'%7','%8')"_s
                    .arg(QLatin1String(caixa), QLatin1String(hora), QLatin1String(documento), QLatin1String(forma),
                         QLatin1String(vendedor))
                    .arg(valor)
                    .arg(QLatin1String(numeroDocumento), QLatin1String(cliente)));
        };
        cash("11:00:00123", " CAIXA INICIAL", "DINHEIRO", 100, "A1", "11:00:00");
        cash("11:30:00456", "( + ) TROCO", "DINHEIRO", 20, "A1", "11:30:00");
        cash("15:00:00789", "( - ) MOTOBOY", "DINHEIRO", -15, "A1", "15:00:00");
        cash("VN-00000001/A1-F09", "( - ) Troco", "", -5, "A1", "12:45:00");
        cash("VN-00000001/A1-F00", "CONTRA VALE", "PEDRO", 7, "A1", "12:45:00");
        cash("VN-00000001/A1-F01", "DINHEIRO", "PEDRO", 60, "A1", "12:45:00");
        cash("VN-00000001/A1-F02", "Dinheiro", "PEDRO", 30, "A1", "12:45:00");
        cash("VN-00000001/A1-F03", "VISA", "PEDRO", 10, "A1", "12:45:00");
        cash("VN-00000001/A1-F00", "REPIQUE", "PEDRO", 5, "A1", "12:46:00");
        cash("CV(VN-00000001/A1)", "CHOPP", "PEDRO", 1, "A1", "12:40:00", "005");
        cash("VN-00000002/B1-F01", "ASSINADA", "MARIA", 16, "B1", "13:40:00", "Mesa 007", "BAR DO ZE");
        cash("PD-00000003/A1-F01", "DINHEIRO", "MOTO", 38.5, "A1", "20:30:00");
        local(u"update configgrl set FormaPagamentoAssinatura='ASSINADA'"_s);
    }

    // The screen with its report panel opened from the utilities.
    static TRestaurante* reportPanel()
    {
        TRestaurante* s = open();
        utilities(s);
        s->BtRelato->click();
        settle();
        activate(s);
        return s;
    }

    static restaurant::internal::CashReportRequest request(std::initializer_list<QString> kinds)
    {
        restaurant::internal::CashReportRequest rq{.start = u"10/03/2026 00:01"_s,
                                                   .end = u"10/03/2026 23:59"_s,
                                                   .company = u"LOJA"_s,
                                                   .companyName = u"RESTAURANTE BOM DE GARFO"_s,
                                                   .clock = u"10/03/2026 23:59:00"_s,
                                                   .signedForm = u"ASSINADA"_s};
        for (const QString& k : kinds)
            rq.ticked.insert(k);
        return rq;
    }
    // The lines between a section's title and the next double rule.
    static QStringList section(const QStringList& lines, const QString& heading)
    {
        const qsizetype at = lines.indexOf(heading);
        if (at < 0)
            return {};
        QStringList out;
        for (qsizetype i = at + 1; i < lines.size() && lines[i] != QString(48, u'='); ++i)
            out << lines[i];
        return out;
    }
};

// Every kind ticked on the panel, run by Enter: the text written and shown
// is the golden one, 48 columns at most (the fill of 50 aside).
TEST_F(CashReportTest, EveryKindTickedWritesTheGoldenReport)
{
    TRestaurante* s = open();
    utilities(s);
    s->BtRelato->click();
    settle();
    ASSERT_TRUE(s->PnSangria->isVisible());
    s->findChild<QPushButton*>(u"BtMarcarTodas"_s)->click();
    typeAndLeave(s->DataInicioSangria, u"10/03/2026 00:01"_s);
    typeAndLeave(s->DataFimSangria, u"10/03/2026 23:59"_s);
    s->CbCaixa->setCurrentIndex(0);
    s->CbOperador->setCurrentIndex(0);
    s->CbEmpresa->setCurrentIndex(0);
    s->CbEmpresa->setFocus();
    {
        BoxAnswers boxes;
        QTest::keyClick(s->CbEmpresa, Qt::Key_Return);
        settle();
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
    }
    activate(s);
    EXPECT_FALSE(s->PnSangria->isVisible());
    ASSERT_TRUE(s->PnMemoSangria->isVisible());
    const QByteArray written = fileBytes(hub().inProgramFolder(u"txt/relg.txt"_s));
    const QByteArray golden = fileBytes(testing_support::testSourceDir() + u"/restaurant/golden/relg.txt"_s);
    EXPECT_EQ(written, golden);
    // The file keeps the printer's commands; the preview shows none.
    ASSERT_TRUE(written.contains('\x14'));
    for (const QString& line : s->MemoSangria->toPlainText().split(u'\n')) {
        EXPECT_LE(line.trimmed().size(), 48) << line.toStdString();
        EXPECT_FALSE(line.contains(QChar(0x14))) << line.toStdString();
    }
    EXPECT_EQ(testing_support::queryRows(hub().Tmp, u"select count(*) from fimdia where tipo='F'"_s).value(0), u"4"_s);
    QTest::keyClick(s->MemoSangria, Qt::Key_Escape);
    EXPECT_FALSE(s->PnMemoSangria->isVisible());
}

TEST_F(CashReportTest, WhatEachLineCountsIn)
{
    using namespace restaurant::internal;
    // Nothing ticked: the header and the end.
    const QStringList bare = cashMovementReport(hub(), request({}));
    ASSERT_EQ(bare.size(), 5 + 2 + 9);
    EXPECT_EQ(bare[5], u" "_s);
    EXPECT_EQ(bare[6], u" ** Fim do Relatorio **"_s);

    // "Dinheiro" is cash and also another form; the cancelled item's row and
    // the tip are no payment.
    const QStringList all = cashMovementReport(hub(), request({cashReport::FinanceiroDetalhado, cashReport::Cancelados}));
    const QStringList detail = section(all, u"             Financeiro Detalhado               "_s);
    EXPECT_TRUE(detail.contains(u"  Dinheiro --------- "_s + u"128,50"_s.rightJustified(25))) << detail.join(u'\n').toStdString();
    EXPECT_TRUE(detail.contains(u"  "_s + u"Dinheiro"_s.leftJustified(33) + u" "_s + u"30,00"_s.rightJustified(10)))
        << detail.join(u'\n').toStdString();
    EXPECT_FALSE(detail.join(u'\n').contains(u"CHOPP"_s));
    // The tip is booked in rows of its own: the cash in hand is the cash,
    // the entries, the withdrawal and the change, no tip taken from it.
    EXPECT_TRUE(detail.contains(u"  Liquido em Dinheiro --- "_s + u"128,50"_s.rightJustified(20))) << detail.join(u'\n').toStdString();
    EXPECT_TRUE(detail.contains(u"  Faturamento Bruto ----- "_s + u"164,50"_s.rightJustified(20))) << detail.join(u'\n').toStdString();
    // The service charge counts by its code, registered as a product or not.
    net(u"delete from estoque where codigo='TXSERVICO'"_s);
    const QStringList totals = cashMovementReport(hub(), request({cashReport::Financeiro}));
    EXPECT_TRUE(totals.contains(u"  Total de 10 %     ----- "_s + u"10,00"_s.rightJustified(20))) << totals.join(u'\n').toStdString();
    EXPECT_EQ(section(all, u"               Itens Cancelados                 "_s).value(3), u"CHOPP             |PEDRO   |JOAO      | 005|   1"_s);

    // Till A1: the sales of B1 are left out of every pass.
    const QStringList a1 = [&] {
        CashReportRequest rq = request({cashReport::Financeiro, cashReport::Hora});
        rq.till = u"A1"_s;
        return cashMovementReport(hub(), rq);
    }();
    EXPECT_TRUE(a1.contains(u"  Total Mesas           ----- "_s + u"100,00"_s.rightJustified(16))) << a1.join(u'\n').toStdString();
    EXPECT_TRUE(a1.contains(u"  Total Delivery        ----- "_s + u"38,50"_s.rightJustified(16))) << a1.join(u'\n').toStdString();
    const QStringList hours = section(a1, u"               Total por Hora                   "_s);
    EXPECT_EQ(hours.mid(3, 2), (QStringList{u"  12  |  00000001  |    000002    |       100,00"_s,
                                            u"  20  |  00000001  |    000000    |        38,50"_s}));
}

// The panel's period is the whole day: a table paid in the day's first
// minute and one paid in its last are both in the report.
TEST_F(CashReportTest, TheDefaultPeriodTakesTheWholeDay)
{
    using namespace restaurant::internal;
    for (const auto& [numero, emissao, total] : {std::tuple{"VN-00000010/A1", "2026-03-10 00:00:30", 5.0}, {"VN-00000011/A1", "2026-03-10 23:59:30", 50.0},
                                         {"VN-00000012/A1", "2026-03-11 00:00:30", 7.0}}) {
        net(u"insert into venda (numero,empresa,tipo,operador,emissao,data,total,frete,placa) values "
            "('%1','LOJA','1','JOAO','%2',date('%2'),%3,1,'Mesa 009')"_s.arg(QLatin1String(numero), QLatin1String(emissao)).arg(total));
        net(u"insert into caixa (empresa,numerocaixa,operador,datahoraemissao,dataemissao,documento,formapagamento,vendedor,valor) "
            "values ('LOJA','A1','JOAO','%1',date('%1'),'%2-F01','DINHEIRO','PEDRO',%3)"_s.arg(QLatin1String(emissao), QLatin1String(numero)).arg(total));
    }
    shell::cfg::set(hub().settings, shell::cfg::DataDisplay, u"10/03/2026"_s);
    TRestaurante* s = reportPanel();
    CashReportRequest rq = request({cashReport::Financeiro, cashReport::Hora});
    rq.start = s->DataInicioSangria->text();
    rq.end = s->DataFimSangria->text();
    rq.till = u"A1"_s;
    const QStringList report = cashMovementReport(hub(), rq);
    EXPECT_TRUE(report.contains(u"  Total Mesas           ----- "_s + u"155,00"_s.rightJustified(16))) << report.join(u'\n').toStdString();
    const QStringList hours = section(report, u"               Total por Hora                   "_s);
    EXPECT_TRUE(hours.contains(u"  00  |  00000001  |    000001    |         5,00"_s)) << hours.join(u'\n').toStdString();
    EXPECT_TRUE(hours.contains(u"  23  |  00000001  |    000001    |        50,00"_s)) << hours.join(u'\n').toStdString();
    // An end typed with its seconds ends with its minute: the next day's
    // first minute is the next day's.
    rq.end = s->DataFimSangria->text() + u":59"_s;
    const QStringList typed = cashMovementReport(hub(), rq);
    EXPECT_TRUE(typed.contains(u"  Total Mesas           ----- "_s + u"155,00"_s.rightJustified(16))) << typed.join(u'\n').toStdString();
}

// The report printed: on the page printer ("Procomp") from its file, each
// line set in; on a fiscal printer as a management report where the
// workstation asks for it, the panels closing.
TEST_F(CashReportTest, TheReportPrintsOnThePagePrinterOrTheFiscalPrinter)
{
    if (QProcess::execute(u"pdftotext"_s, {u"-v"_s}) < 0)
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"relatorio.pdf"_s);
    print::setLocalPrinters({{u"PRECONTA"_s, pdf}});
    hub().printers().LoadPrinterNames();
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraPadraoPreConta, u"PRECONTA"_s);
    local(u"update configgrl set precontapapel='Procomp'"_s);
    auto& db = restaurant::internal::TRuzavirDb::of(hub());
    TRestaurante* s = open();
    db.loadScreenSettings();
    const auto report = [&] {
        utilities(s);
        s->BtRelato->click();
        settle();
        s->findChild<QPushButton*>(u"BtDesmarcarTodas"_s)->click();
        s->CbTipo->item(s->CbTipo->count() - 1)->setCheckState(Qt::Checked);  // "Contas sem Pagamento"
        typeAndLeave(s->DataInicioSangria, u"10/03/2026 00:01"_s);
        typeAndLeave(s->DataFimSangria, u"10/03/2026 23:59"_s);
        s->findChild<QPushButton*>(u"SangriaSiga"_s)->click();
        settle();
        ASSERT_TRUE(s->PnMemoSangria->isVisible());
    };
    report();
    s->findChild<QPushButton*>(u"BtRuzavirImprimirFechamentoCaixa"_s)->click();
    settle();
    const QStringList pages = pdfPages(pdf);
    ASSERT_GE(pages.size(), 2) << "no PDF read back from " << pdf.toStdString();
    for (const QString& part : {u"Fechamento de Caixa - 10/03/2026"_s, u"** Fim do Relatorio **"_s, u"Conta sem Pagamento"_s})
        EXPECT_TRUE(pages.at(1).contains(part)) << part.toStdString() << "\n" << pages.at(1).toStdString();
    EXPECT_TRUE(s->PnMemoSangria->isVisible());

    // A thermal Bematech of the fiscal printers takes it as a management report.
    QFile::remove(pdf);
    fiscal::registerScreens();
    const QString model = u"Bematech - MP2100 TH FI"_s;
    ecf::simulator().reset(u"BE0123456789012345"_s, model);
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, model);
    ASSERT_TRUE(shell::Screens::openIfPublished(hub(), u"TGrRotinaFiscal.AtivaImpressoraFiscal"_s));
    hub().ListaConfigLocal << u"precontafiscal"_s;
    db.loadScreenSettings();
    report();
    s->findChild<QPushButton*>(u"BtRuzavirImprimirFechamentoCaixa"_s)->click();
    settle();
    QFile journal(ecf::simulator().journalPath());
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QString paper = QString::fromUtf8(journal.readAll());
    EXPECT_TRUE(paper.contains(u"** Fim do Relatorio **"_s)) << paper.toStdString();
    // As the counter prints its till report on this model: the text whole,
    // without the roll printer's commands.
    QStringList printed;
    for (const QString& call : QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().callsPath())).split(u'\n', Qt::SkipEmptyParts))
        if (const QJsonObject o = QJsonDocument::fromJson(call.toUtf8()).object(); o[u"fn"_s].toString() == u"Bematech_FI_RelatorioGerencial"_s)
            printed << o[u"args"_s].toArray().at(0).toString();
    ASSERT_EQ(printed.size(), 1) << printed.join(u'|').toStdString();
    EXPECT_TRUE(printed[0].contains(u"Fechamento de Caixa - 10/03/2026"_s)) << printed[0].toStdString();
    EXPECT_FALSE(printed[0].contains(QChar(0x14)));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(s->PnMemoSangria->isVisible());
    endFiscalFront();
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, QString());
    local(u"update configgrl set precontapapel=''"_s);
    db.loadScreenSettings();
    hub().printers().LoadPrinterNames();
}

// The period's calendar pictures: the day chosen keeps the time typed.
TEST_F(CashReportTest, TheCalendarPictureChangesTheDayAndKeepsTheTime)
{
    struct February : QObject {
        int shown = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* c = qobject_cast<shell::TCalendario*>(watched);
            if (c && event->type() == QEvent::Show) {
                ++shown;
                QTimer::singleShot(0, c, [c] {
                    QTest::mouseClick(c->Meses[1], Qt::LeftButton);
                    QTest::mouseClick(c->BtOk, Qt::LeftButton);
                });
            }
            return false;
        }
    } answer;
    TRestaurante* s = open();
    utilities(s);
    s->BtRelato->click();
    settle();
    s->DataFimSangria->setText(u"10/03/2026 18:30"_s);
    qApp->installEventFilter(&answer);
    QTest::mouseClick(s->findChild<QToolButton*>(u"CalDataFimSangria"_s), Qt::LeftButton);
    settle();
    qApp->removeEventFilter(&answer);
    EXPECT_EQ(answer.shown, 1);
    EXPECT_TRUE(QRegularExpression(u"^\\d\\d/02/\\d{4} 18:30$"_s).match(s->DataFimSangria->text()).hasMatch())
        << s->DataFimSangria->text().toStdString();
}

// Groups that sum to nothing print a share of 0,00.
TEST_F(CashReportTest, AGroupOfNothingHasNoShare)
{
    net(u"update vendadet set total=0"_s);
    const QStringList lines = restaurant::internal::cashMovementReport(hub(), request({restaurant::internal::cashReport::Grupo}));
    const QStringList groups = section(lines, u"               Vendas por Grupo                 "_s);
    ASSERT_GE(groups.size(), 4);
    EXPECT_EQ(groups[3], u"BEBIDAS          |    7,00|         0,00|   0,00"_s);
}

// The panel's keys: Enter walks the period, the till, the operator and the
// company; the company's and the kinds' Enter run the report; Esc from any
// field leaves for the table field, from the text as well.
TEST_F(CashReportTest, EnterWalksThePanelAndRunsFromTheCompanyOrTheKinds)
{
    TRestaurante* s = reportPanel();
    ASSERT_TRUE(s->PnSangria->isVisible());
    s->DataInicioSangria->setText(u"10/03/2026 00:01"_s);
    s->DataFimSangria->setText(u"10/03/2026 23:59"_s);
    s->DataInicioSangria->setFocus();
    settle();
    for (QWidget* next : std::initializer_list<QWidget*>{s->DataFimSangria, s->CbCaixa, s->CbOperador, s->CbEmpresa}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    QTest::keyClick(s->CbCaixa, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(s->PnSangria->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), s->DbMesa);

    for (QWidget* run : std::initializer_list<QWidget*>{s->CbEmpresa, s->CbTipo}) {
        s->BtRelato->click();
        settle();
        s->DataInicioSangria->setText(u"10/03/2026 00:01"_s);
        s->DataFimSangria->setText(u"10/03/2026 23:59"_s);
        QTest::keyClick(run, Qt::Key_Return);
        settle();
        EXPECT_FALSE(s->PnSangria->isVisible()) << run->objectName().toStdString();
        ASSERT_TRUE(s->PnMemoSangria->isVisible()) << run->objectName().toStdString();
        EXPECT_TRUE(s->MemoSangria->toPlainText().contains(u"** Fim do Relatorio **"_s));
        QTest::keyClick(s->MemoSangria, Qt::Key_Return);
        EXPECT_TRUE(s->PnMemoSangria->isVisible());
        QTest::keyClick(s->MemoSangria, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(s->PnMemoSangria->isVisible());
    }
}

} // namespace
