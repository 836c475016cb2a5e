// The rental counter's frame, driven as a cashier drives it: opened through
// the screen table as the main menu's button opens it, keys typed into its
// fields, questions answered in order; and the rules of its data module.
#include "rentalfixture.h"
#include "gridclicks.h"
#include "refusedrows.h"
#include "statementlog.h"
#include "fiscal/api/panel.h"
#include "pos/api/productentry.h"
#include "pos/api/paymentrules.h"
#include "pos/api/salelines.h"
#include "platform/os/files.h"
#include "shell/dialogs/f3sql.h"
#include "shell/dialogs/liberasenha.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QLabel>
#include <functional>
#include <numeric>

namespace {

TEST_F(RentalCounter, OpensEmptyOverAnEarlierSaleWithItsTillAndLastDocument)
{
    line(u"C"_s, QString(), 10);
    TCnBalcao* c = open();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(w<QTableView>(c, "DbgVenda")->model()->rowCount(), 0);
    EXPECT_EQ(value(u"select count(*) from itbalcao"_s), u"0"_s);
    EXPECT_EQ(w<QLabel>(c, "NumCaixa")->text(), u"03"_s);
    EXPECT_EQ(w<QLabel>(c, "LastBuy")->text(), u"OS-000123/03"_s);
    EXPECT_EQ(c->windowTitle(), u" Caixa -  Versão: 1.0"_s);
    EXPECT_EQ(h().settings.value(u"EmpresaPadrao"_s), u"LOJA"_s);
    // The promotion-rule table: made with one blank row, kept so.
    EXPECT_EQ(value(u"select count(*) from configpr"_s), u"1"_s);
    closeCounter();
    open();
    EXPECT_EQ(value(u"select count(*) from configpr"_s), u"1"_s);
}

TEST_F(RentalCounter, AnIncompleteCompanyConfigurationKeepsTheCounterClosed)
{
    struct Case {
        const char* company;
        const char* text;
    } cases[] = {
        {"", "ANA, Você está utilizando o Caixa Multi Empresa porém não definiu qual o nome da Empresa para assumir nas "
             "Vendas. Defina-a em Utilitários › Configuração › Cinelar › \"Caixa e Empresa\", campo \"Empresa do Caixa "
             "(Multi Empresa)\"."},
        {"LOJA9", "ANA, Você está utilizando o Caixa Multi Empresa porém a Empresa [LOJA9] Definida na Configuração não "
                  "foi Encontrada na Tabela de Empresas. Escolha em Utilitários › Configuração › Cinelar › \"Caixa e "
                  "Empresa\", campo \"Empresa do Caixa (Multi Empresa)\" uma empresa da Tabela de Empresas."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.company);
        ui::MessageBoxScript::clear();
        exec(u"update configcn set CaixaEmpresa="_s + db::quote(QString::fromLatin1(k.company)));
        EXPECT_EQ(open(), nullptr);
        EXPECT_EQ(texts(), QStringList{QString::fromUtf8(k.text)});
        EXPECT_EQ(captions(), QStringList{u"Configuração Incompleta"_s});
        // The program's own settings are given back.
        EXPECT_EQ(h().settings.value(u"EmpresaPadrao"_s), u"LOJA"_s);
    }
    // No companies at all, and a company left in the row: it goes.
    ui::MessageBoxScript::clear();
    exec(u"delete from empresa"_s);
    h().setSetting(u"MultiEmpresa"_s, u"N"_s);
    exec(u"update configcn set CaixaEmpresa='LOJA2'"_s);
    ASSERT_NE(open(), nullptr);
    ASSERT_FALSE(texts().isEmpty());
    EXPECT_TRUE(texts().first().startsWith(u"ANA, Você estava usando o Sistema no modo Multi-Empresa"_s));
    EXPECT_TRUE(texts().first().contains(u"a Empresa de Nome [LOJA2] o sistema irá apagar"_s));
    EXPECT_EQ(value(u"select concat('[',coalesce(CaixaEmpresa,''),']') from configcn"_s), u"[]"_s);
}

TEST_F(RentalCounter, TheSettingsRowShapesTheScreenAndIsGivenBackAtTheClose)
{
    struct Case {
        const char* model;
        const char* port;
    } cases[] = {{"Daruma FS600", "COM2:9600,n,8,1"}, {"Yanco 8000", "COM2"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.model);
        exec(u"update configcn set ImpressoraFiscal=%1,PortaFiscal=2,CaixaImprimeNota='T'"_s.arg(db::quote(QString::fromLatin1(k.model))));
        TCnBalcao* c = open();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(h().settings.value(u"PortaFiscal"_s), QString::fromLatin1(k.port));
        EXPECT_EQ(h().settings.value(u"ImpressoraFiscal"_s), QString::fromLatin1(k.model));
        EXPECT_EQ(value(u"select CaixaImprimeNota from configcn"_s), u"F"_s);
        EXPECT_TRUE(w<QPushButton>(c, "CancelaFiscal")->isEnabled());
        closeCounter();
        EXPECT_EQ(h().settings.value(u"ImpressoraFiscal"_s), u"PROGRAMA"_s);
        EXPECT_EQ(h().settings.value(u"PortaFiscal"_s), u"COM9"_s);
    }
    // Without the quote button the payment button takes the panel's width
    // less 25; the delivery reference stands for the observation.
    exec(u"update configcn set CaixaEmitirOrcamento='F',Delivery='T',EscrevaObs='F'"_s);
    TCnBalcao* c = open();
    ASSERT_NE(c, nullptr);
    QPushButton* pay = w<QPushButton>(c, "ExecutarPagamentoNormal");
    EXPECT_TRUE(w<QPushButton>(c, "BtEmitirOrcamento")->isHidden());
    EXPECT_EQ(pay->width(), pay->parentWidget()->width() - 25);
    for (const char* label : {"LbObservacao", "LbObsBalcao"}) {
        EXPECT_FALSE(w<QLabel>(c, label)->isHidden()) << label;
        EXPECT_EQ(w<QLabel>(c, label)->text(), u"Referência:"_s);
    }
    closeCounter();
    // A counter whose title is not the cashier's uses no fiscal printer.
    c = open(u" Balcão"_s, u"BALCAO"_s);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(h().settings.value(u"ImpressoraFiscal"_s), QString());
    EXPECT_FALSE(w<QPushButton>(c, "CancelaFiscal")->isEnabled());
}

TEST_F(RentalCounter, TheFirstActivationOfTheDayAsksForTheOpeningBalanceOnce)
{
    exec(u"delete from caixa"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    TCnBalcao* c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(captions(), QStringList{u"Saldo Inicial do Caixa"_s});
    EXPECT_EQ(value(u"select count(*) from caixa where FormaPagamento=' CAIXA INICIAL' and Operador='ANA' and Empresa='LOJA' "
                    u"and Valor=0 and NumeroCaixa='03'"_s),
              u"1"_s);
    ui::MessageBoxScript::clear();
    c->FormActivate();
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(RentalCounter, ABlankTillAndExampleTextsAreToldAtTheOpeningAndABlankNameKeepsTheShops)
{
    exec(u"update empresa set EmpresaNomeCompleto='LOCADORA CINE LTDA', VendaDados='Configure Endereço da sua Empresa' "
         u"where Descricao='LOJA'"_s);
    exec(u"update configcn set NumeroCaixa='', EmpresaNomeCompleto=''"_s);
    h().setSetting(u"Fiscal01"_s, u"mensagem promocional 1"_s);
    TCnBalcao* c = open();
    h().setSetting(u"Fiscal01"_s, QString());
    exec(u"update empresa set VendaDados='' where Descricao='LOJA'"_s);
    ASSERT_NE(c, nullptr);
    const QStringList shown = texts();
    ASSERT_EQ(shown.size(), 2) << qPrintable(shown.join(u'|'));
    EXPECT_TRUE(shown[0].contains(u"página \"Cinelar\", aba \"Caixa e Empresa\", campo \"Número do Caixa\""_s)) << qPrintable(shown[0]);
    // With several companies the company's own address stands on the first
    // line: it is named by the address field, not the message's.
    EXPECT_TRUE(shown[1].contains(u"[Configure Endereço da sua Empresa] em página \"Nota Simples + Bobinas\", campo \"( Endereço + CGC + Telefone ) para o topo das Notas\""_s))
        << qPrintable(shown[1]);
    EXPECT_FALSE(shown[1].contains(u"Nome da Empresa"_s)) << qPrintable(shown[1]);
    // The footer lines go on a fiscal coupon alone: this counter has no printer.
    EXPECT_FALSE(shown[1].contains(u"mensagem promocional 1"_s)) << qPrintable(shown[1]);
    // The counter's blank name left the shop's on the receipts.
    EXPECT_EQ(h().settings.value(u"NomeEmpresa"_s), u"LOCADORA CINE LTDA"_s);
}

// Without a till the delete and reversal panels propose numbers of the
// working date's year, as the numbers are made, not the machine's.
TEST_F(RentalCounter, WithoutATillTheNumberPanelsProposeTheWorkingYear)
{
    exec(u"update configcn set NumeroCaixa=''"_s);
    TCnBalcao* c = open();
    ASSERT_NE(c, nullptr);
    h().setSetting(u"DataDisplay"_s, u"10/03/2019"_s);
    Q_EMIT c->BtExcluirVenda->clicked();
    EXPECT_EQ(c->findChild<QLineEdit*>(u"NumVenda"_s)->text(), u"OS-00000/19"_s);
    key(c->findChild<QLineEdit*>(u"NumVenda"_s), Qt::Key_Escape);
    EXPECT_FALSE(c->PnExcluirVenda->isVisible());
    Q_EMIT c->Estorno->clicked();
    EXPECT_EQ(c->NumVendaEstornar->text(), u"00000/19"_s);
}

// The hub's own tick stands still while a coupon is open: the heading's
// minute reads the server's clock itself.
TEST_F(RentalCounter, TheHeadingsClockReadsTheServerEachMinute)
{
    TCnBalcao* c = open();
    ASSERT_NE(c, nullptr);
    h().setSetting(u"DataDisplay"_s, u"01/01/2001"_s);
    h().setSetting(u"DataHoraDisplay"_s, u"01/01/2001 07:15"_s);
    ASSERT_TRUE(QMetaObject::invokeMethod(c->findChild<QTimer*>(u"Relogio"_s), "timeout"));
    const QString day = h().settings.value(u"DataDisplay"_s);
    EXPECT_NE(day, u"01/01/2001"_s);
    EXPECT_EQ(w<QLabel>(c, "DataNow")->text(),
              u" "_s + shell::FormatDateWithWeekday(QDate::fromString(day, u"dd/MM/yyyy"_s)));
    const QString stamp = h().settings.value(u"DataHoraDisplay"_s);
    EXPECT_TRUE(stamp.startsWith(day)) << qPrintable(stamp);
    EXPECT_EQ(w<QLabel>(c, "HoraNow")->text(), stamp.mid(stamp.indexOf(u' '), 6));
}

TEST_F(RentalCounter, LeavingASlotSpreadsWhatIsStillToPay)
{
    TCnBalcao* c = open();
    ASSERT_NE(c, nullptr);
    line(u"C"_s, QString(), 100);
    c->SomaTotal();
    key(w<QLineEdit>(c, "DEntrada"), Qt::Key_F5);
    ASSERT_TRUE(w<QWidget>(c, "PnForma")->isVisible());
    auto typeAndLeave = [&](const char* field, const QString& text) {
        QLineEdit* e = w<QLineEdit>(c, field);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        key(e, Qt::Key_Tab);
    };
    auto slot = [](const char* column) { return value(u"select format("_s + QLatin1String(column) + u",2) from cfbalcao"_s); };
    typeAndLeave("Valor0", u"30,00"_s);
    EXPECT_EQ(slot("PAGAMENTO1"), u"70.00"_s);
    typeAndLeave("Valor1", u"50,00"_s);
    EXPECT_EQ(slot("PAGAMENTO2"), u"20.00"_s);
    // A negative amount is refused and the block stays.
    typeAndLeave("Valor2", u"-5"_s);
    EXPECT_EQ(texts(), QStringList{u"ANA, não são permitidos valores negativos !!!"_s});
    EXPECT_EQ(captions().value(0), u"Alerta"_s);
    EXPECT_EQ(slot("PAGAMENTO2"), u"20.00"_s);
    typeAndLeave("Valor0", u"120,00"_s);
    EXPECT_EQ(slot("PAGAMENTO1"), u"0.00"_s);
}

TEST_F(RentalCounter, TheUtilitiesPanelTakesItsPageAndButtonKeys)
{
    TCnBalcao* c = open();
    ASSERT_NE(c, nullptr);
    key(w<QLineEdit>(c, "DEntrada"), Qt::Key_F11);
    ASSERT_TRUE(w<QWidget>(c, "PnUtil")->isVisible());
    QLineEdit* keys = w<QLineEdit>(c, "EdUtil");
    QTest::keyClicks(keys, u"A2"_s);
    EXPECT_FALSE(w<QWidget>(c, "PnUtil")->isVisible());
    EXPECT_TRUE(w<QWidget>(c, "PnRetirada")->isVisible());
    key(w<QLineEdit>(c, "DEntrada"), Qt::Key_F11);
    QTest::keyClicks(keys, u"p1"_s);
    EXPECT_TRUE(w<QWidget>(c, "PnUtil")->isVisible());
    EXPECT_EQ(w<QTabWidget>(c, "PgFerramenta")->currentWidget()->objectName(), u"PgPesquisa"_s);
    EXPECT_EQ(w<QTabWidget>(c, "PgSubPesquisa")->currentWidget()->objectName(), u"PgViuFilme"_s);
    key(keys, Qt::Key_Escape);
    EXPECT_FALSE(w<QWidget>(c, "PnUtil")->isVisible());
}

// The branch exchange: without the exchange program beside the counter's it
// says so, naming the rental's program; with it the exchange opens as a
// branch over the last run's success marks deleted.
TEST_F(RentalCounter, TheBranchExchangeNeedsItsProgramAndOpensAsABranch)
{
    const QString program = hub->folder().file(u"rivuna"_s);
    const QStringList marks{hub->folder().file(u"internet/enviar/sucesso.db"_s), hub->folder().file(u"internet/recebido/sucesso.db"_s)};
    QFile::remove(program);
    TCnBalcao* c = open();
    ASSERT_NE(c, nullptr);
    ui::MessageBoxScript::clear();
    w<QPushButton>(c, "BtRivuna")->click();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith(u"ANA, Você clikou no Ícone do Módulo do Rivuna"_s)) << qPrintable(texts()[0]);
    EXPECT_TRUE(texts()[0].contains(u"em que instalou Quorex.\r\n"_s)) << qPrintable(texts()[0]);

    for (const QString& f : QStringList{program} + marks) {
        QDir().mkpath(QFileInfo(f).path());
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList opened;
    {
        const shell::ScopedOpener exchange(u"TAutoria.MostraRivuna"_s, [&](const shell::ScreenRequest& r) { opened << r.args; });
        w<QPushButton>(c, "BtRivuna")->click();
    }
    QFile::remove(program);
    EXPECT_EQ(texts().size(), 1) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(opened, QStringList{u"FILIAL"_s});
    for (const QString& f : marks)
        EXPECT_FALSE(QFile::exists(f)) << qPrintable(f);
}

TEST_F(RentalCounter, LeavingAsksOrRefusesByTheSaleAndTheRight)
{
    TCnBalcao* c = open();
    ASSERT_NE(c, nullptr);
    // An empty sale: the question, and "NAO" stays.
    ui::MessageBoxScript::queue(u"NAO"_s);
    key(w<QLineEdit>(c, "DEntrada"), Qt::Key_Escape);
    EXPECT_EQ(texts(), QStringList{u"ANA, Deseja Sair deste Módulo ?"_s});
    ASSERT_EQ(CnBalcao(), c);
    // Lines pending and no right to leave with them.
    line(u"C"_s, u"SER-1"_s, 10);
    ui::MessageBoxScript::clear();
    key(w<QLineEdit>(c, "DEntrada"), Qt::Key_Escape);
    EXPECT_EQ(texts(), QStringList{u"ANA, você não tem Direito a Sair do Caixa com Vendas Pendentes, Exclua os Itens "
                                   u"individualmente ou Conclua a Venda."_s});
    ASSERT_EQ(CnBalcao(), c);
    closeCounter();

    // With the right: asked, and on "SIM" the sold serial is back in stock.
    h().ListaDireitos << u"joxyklojhbdopvugbmswkobp"_s;
    exec(u"insert into serie (empresa,codigobarra,codigo,numero) values ('X','OTHER','1','')"_s);
    exec(u"insert into seriecp (empresa,codigobarra,codigo,numero) values ('LOJA','SER-1','1','N1')"_s);
    c = open();
    ASSERT_NE(c, nullptr);
    line(u"C"_s, u"SER-1"_s, 10);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(w<QLineEdit>(c, "DEntrada"), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CnBalcao(), nullptr);
    EXPECT_EQ(value(u"select concat(empresa,'|',codigo,'|',numero) from serie where codigobarra='SER-1'"_s), u"LOJA|1|N1"_s);
    EXPECT_EQ(value(u"select count(*) from itbalcao"_s), u"0"_s);
}

TEST_F(RentalCounter, LeavingWithLinesCancelsTheCouponOpenOnTheCountersPrinter)
{
    // The counter prints on the printer its row names, not the program's.
    const QString model = u"Bematech - MP2100 TH FI"_s;
    ecf::simulator().setRoot(hub->folder().file(u"ecfsim"_s));
    ecf::simulator().reset(u"BE0123456789012345678901"_s.left(ecf::modelInfo(model).serialWidth), model);
    exec(u"update configcn set ImpressoraFiscal=%1,PortaFiscal=2"_s.arg(db::quote(model)));
    exec(u"insert into serie (empresa,codigobarra,codigo,numero) values ('X','OTHER','1','')"_s);
    exec(u"insert into seriecp (empresa,codigobarra,codigo,numero) values ('LOJA','SER-1','1','N1')"_s);
    h().ListaDireitos << u"joxyklojhbdopvugbmswkobp"_s;
    TCnBalcao* c = open();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    // A coupon the sale opened, with its marker.
    fiscal::FiscalSession* session = fiscal::currentSession();
    ASSERT_TRUE(session && session->driver());
    ASSERT_TRUE(session->driver()->openCoupon({}, {}, {}));
    ASSERT_EQ(ecf::simulator().state().doc.kind, u"coupon"_s);
    const QString marker = pos::openCouponMarkerPath(h());
    QFile f(marker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abriu\r\n");
    f.close();
    line(u"C"_s, u"SER-1"_s, 10);

    // The printer not cancelling: the counter stays open with its sale on
    // the coupon, as the printer's message says.
    ecf::Faults refusing;
    refusing.fails.push_back({u"Bematech_FI_CancelaCupom"_s, 1, 0, 0});
    ecf::simulator().setFaults(refusing);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(w<QLineEdit>(c, "DEntrada"), Qt::Key_Escape);
    ecf::simulator().setFaults({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(CnBalcao(), c);
    EXPECT_TRUE(texts().join(u'|').contains(u"a venda continua na tela"_s)) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(ecf::simulator().state().doc.kind, u"coupon"_s);
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_EQ(value(u"select count(*) from itbalcao"_s), u"1"_s);
    EXPECT_EQ(value(u"select count(*) from serie where codigobarra='SER-1'"_s), u"0"_s);

    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(w<QLineEdit>(c, "DEntrada"), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CnBalcao(), nullptr) << qPrintable(texts().join(u'|'));
    EXPECT_TRUE(ecf::simulator().state().lastCouponCancelled);
    EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath())).contains(u"CUPOM CANCELADO"_s));
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(value(u"select concat(empresa,'|',numero) from serie where codigobarra='SER-1'"_s), u"LOJA|N1"_s);
    // The program's printer is the program's again: none.
    EXPECT_EQ(h().settings.value(u"ImpressoraFiscal"_s), u"PROGRAMA"_s);
}

// The restaurant keeps its payment's mark at the open coupon's marker: a
// mark it cleared after its table was paid leaves the printer's last coupon
// (the table's) standing at the opening; the fiscal front's marker, also
// written over such a mark, is a coupon left open, cancelled there.
TEST_F(RentalCounter, TheOpeningCancelsACouponLeftOpenButNotTheRestaurantsPaidOne)
{
    const QString model = u"Bematech - MP2100 TH FI"_s;
    ecf::simulator().setRoot(hub->folder().file(u"ecfsim"_s));
    ecf::simulator().reset(u"BE0123456789012345678901"_s.left(ecf::modelInfo(model).serialWidth), model);
    exec(u"update configcn set ImpressoraFiscal=%1,PortaFiscal=2"_s.arg(db::quote(model)));
    ecf::Engine& e = ecf::simulator();
    const QString marker = pos::openCouponMarkerPath(h());
    const data::PendingMark payment(marker);
    const struct {
        const char* left;
        int paymentWrites;  // the restaurant's phases written before its clear
        bool plainOver;     // the fiscal front's marker and its coupon after the clear
    } cases[] = {{"the restaurant's cleared mark", 2, false},
                 {"the fiscal front's marker", 0, true},
                 {"the fiscal front's marker over a cleared mark", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        // The table's coupon, paid.
        testing_support::closedCoupon();
        const int paid = e.state().lastCouponCoo;
        for (int i = 0; i < c.paymentWrites; ++i) {
            ASSERT_TRUE(payment.write(QJsonObject{{u"numero"_s, u"VN-00000001/01"_s}}, i == 0 ? u"open"_s : u"closing"_s));
        }
        if (c.paymentWrites > 0)
            payment.remove();
        if (c.plainOver) {
            ASSERT_TRUE(e.openCoupon({}, {}, {}).ok());
            ASSERT_TRUE(e.sellItem(testing_support::printerItem(u"00201"_s, u"CASABLANCA"_s, 1000, 6900)).ok());
            ASSERT_TRUE(os::writeLines(marker, {u"abriu"_s}));
        }
        const int left = e.state().lastCouponCoo + (c.plainOver ? 1 : 0);
        ui::MessageBoxScript::clear();
        ASSERT_NE(open(), nullptr) << qPrintable(texts().join(u'|'));
        // The coupon cancelled is told: its number, its amount, why.
        if (c.plainOver)
            EXPECT_EQ(texts(), QStringList{h().settings.value(u"ApelidoUsuario"_s) + u", o Cupom Fiscal nº "_s
                                           + QString::number(left).rightJustified(6, u'0')
                                           + u" de R$ 6,90, que ficou aberto na impressora quando o programa parou antes "_s
                                             u"do pagamento, foi cancelado: a venda dele não foi gravada. Lance os itens de "_s
                                             u"novo !!!"_s});
        else
            EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
        EXPECT_TRUE(e.state().doc.kind.isEmpty());
        EXPECT_EQ(e.state().lastCouponCoo == paid, !c.plainOver);
        EXPECT_EQ(e.state().lastCouponCancelled, c.plainOver);
        EXPECT_EQ(QFile::exists(marker), !c.plainOver);
        closeCounter();
        QFile::remove(marker);
        QFile::remove(marker + u".b"_s);
    }
}

// ------------------------------------------------------------ the data module's rules

class RentalRules : public RentalCounter {
protected:
    std::unique_ptr<videorental::internal::TCnDb> module_;
    videorental::internal::TCnDb& module()
    {
        if (!module_)
            module_ = std::make_unique<videorental::internal::TCnDb>(h());
        return *module_;
    }
    static void rental(const QString& number, const QStringList& products)
    {
        exec(u"insert into os (Empresa,Numero,Tipo,Cliente,Vendedor,Total,Data) values ('LOJA',%1,'0','JOAO','ZE',10,%2)"_s
                 .arg(db::quote(number), db::sqlDate(QDate::currentDate())));
        for (const QString& p : products)
            exec(u"insert into osdet (Empresa,Numero,Codigo,Descricao,Qtde,Total,Tipo) values ('LOJA',%1,%2,'T',1,5,'0')"_s
                     .arg(db::quote(number), db::quote(p)));
    }
};

TEST_F(RentalRules, DeletingARentalLeavesOneCancellationAndGivesBackOnlyGoods)
{
    exec(u"insert into estoque (Empresa,Codigo,Descricao,TipoProduto,Saldo) values "
         u"('LOJA','F1','FILME','Locação',4),('LOJA','S1','LIMPEZA','Serviço',0)"_s);
    rental(u"OS-000001/03"_s, {u"F1"_s, u"S1"_s});
    ASSERT_TRUE(module().deleteRental(u"LOJA"_s, u"OS-000001/03"_s, u"ERRO"_s, u"03"_s));
    const QString cv = value(u"select Numero from venda where Tipo='C' and Placa='OS-000001/03'"_s);
    EXPECT_TRUE(cv.startsWith(u"CV-"_s)) << qPrintable(cv);
    EXPECT_EQ(value(u"select count(*) from vendadet where Tipo='C' and Numero="_s + db::quote(cv)), u"2"_s);
    EXPECT_EQ(value(u"select format(Saldo,0) from estoque where Codigo='F1'"_s), u"5"_s);
    EXPECT_EQ(value(u"select format(Saldo,0) from estoque where Codigo='S1'"_s), u"0"_s);
    EXPECT_EQ(value(u"select count(*) from os"_s), u"0"_s);
    EXPECT_EQ(value(u"select count(*) from osdet"_s), u"0"_s);
    const QString audit = value(u"select Detalhe from "_s + h().auditLog().auditTableName() + u" where Operacao='Exclusão'"_s);
    EXPECT_TRUE(audit.contains(u"Excluída Venda ==>OS-000001/03"_s)) << qPrintable(audit);
    // The next deletion draws its own number; a quote leaves no trace.
    rental(u"OS-000002/03"_s, {u"F1"_s});
    ASSERT_TRUE(module().deleteRental(u"LOJA"_s, u"OS-000002/03"_s, QString(), u"03"_s));
    EXPECT_NE(value(u"select Numero from venda where Placa='OS-000002/03'"_s), cv);
    rental(u"OR-000003/03"_s, {u"F1"_s});
    ASSERT_TRUE(module().deleteRental(u"LOJA"_s, u"OR-000003/03"_s, QString(), u"03"_s));
    EXPECT_EQ(value(u"select count(*) from venda where Placa='OR-000003/03'"_s), u"0"_s);
    EXPECT_EQ(value(u"select format(Saldo,0) from estoque where Codigo='F1'"_s), u"6"_s);
}

// The coupon's cancellation at the rental counter takes the rental with its
// cash-book, fiscal cash and ledger rows in one write: a refused write leaves
// them all, and another company's rows of the number stay.
TEST_F(RentalRules, TheCouponsCancellationTakesTheRentalWithItsPaymentRowsInOneWrite)
{
    exec(u"insert into estoque (Empresa,Codigo,Descricao,TipoProduto,Saldo) values ('LOJA','F1','FILME','Locação',4)"_s);
    rental(u"OS-000004/03"_s, {u"F1"_s});
    for (const char* book : {"caixa", "caixapaf", "recpag"}) {
        ensure(QLatin1String(book), false);
        exec(u"delete from "_s + QLatin1String(book) + u" where Documento like 'OS-000004/03%'"_s);
    }
    for (const char* company : {"LOJA", "OUTRA"}) {
        const QString e = db::quote(QLatin1String(company));
        exec(u"insert into caixa (Empresa,Documento,Valor) values (%1,'OS-000004/03',10)"_s.arg(e));
        exec(u"insert into caixapaf (Empresa,Documento,Valor) values (%1,'OS-000004/03',10)"_s.arg(e));
        exec(u"insert into recpag (Empresa,Documento,ValorPrevisto) values (%1,'OS-000004/03-F01',10)"_s.arg(e));
    }
    ASSERT_NE(open(), nullptr);
    fiscal::CounterPort* port = fiscal::counterPort();
    ASSERT_NE(port, nullptr);
    const auto rows = [&] {
        QStringList n;
        for (const char* book : {"caixa", "caixapaf", "recpag"})
            n << value(u"select count(*) from "_s + QLatin1String(book) + u" where Empresa='LOJA' and Documento like 'OS-000004/03%'"_s);
        return n.join(u' ') + u" os "_s + value(u"select count(*) from os"_s);
    };
    {
        const testing_support::RefusedChanges refused(h().ZivaraRede, u"os"_s, testing_support::RefusedChanges::Delete);
        EXPECT_FALSE(port->ExcluirVenda(u"os"_s, u"LOJA"_s, u"OS-000004/03"_s, QString()));
    }
    EXPECT_EQ(rows(), u"1 1 1 os 1"_s) << "a refused write leaves the rental with its payments";
    ui::MessageBoxScript::clear();
    EXPECT_TRUE(port->ExcluirVenda(u"os"_s, u"LOJA"_s, u"OS-000004/03"_s, QString()));
    EXPECT_EQ(rows(), u"0 0 0 os 0"_s);
    EXPECT_EQ(value(u"select count(*) from caixa where Empresa='OUTRA'"_s) + value(u"select count(*) from caixapaf where Empresa='OUTRA'"_s)
                  + value(u"select count(*) from recpag where Empresa='OUTRA'"_s),
              u"111"_s);
}

// A title whose return was posted is back in stock already: deleting its
// rental gives back only the titles still out.
TEST_F(RentalRules, DeletingARentalGivesBackNoTitleAlreadyReturned)
{
    exec(u"insert into estoque (Empresa,Codigo,Descricao,TipoProduto,Saldo) values "
         u"('LOJA','F1','FILME','Locação',1),('LOJA','F2','OUTRO','Locação',0)"_s);
    rental(u"OS-000001/03"_s, {u"F1"_s, u"F2"_s});
    exec(u"update osdet set TerminoServico='2025-03-12 10:00:00' where Codigo='F1'"_s);
    ASSERT_TRUE(module().deleteRental(u"LOJA"_s, u"OS-000001/03"_s, u"ERRO"_s, u"03"_s));
    EXPECT_EQ(value(u"select format(Saldo,0) from estoque where Codigo='F1'"_s), u"1"_s);
    EXPECT_EQ(value(u"select format(Saldo,0) from estoque where Codigo='F2'"_s), u"1"_s);
    EXPECT_EQ(value(u"select count(*) from osdet"_s), u"0"_s);
}

TEST_F(RentalRules, UndoingAReturnTakesEachLinesQuantityAndTheHeaderOnce)
{
    exec(u"insert into estoque (Empresa,Codigo,TipoProduto,Saldo) values ('LOJA','A','Produto',10),('LOJA','B','Produto',10),"
         u"('LOJA','C','Produto',10)"_s);
    exec(u"insert into venda (Empresa,Numero,Tipo) values ('LOJA','DV-000009/03','7')"_s);
    exec(u"insert into vendadet (Empresa,Numero,Codigo,Qtde) values ('LOJA','DV-000009/03','A',1),"
         u"('LOJA','DV-000009/03','B',2),('LOJA','DV-000009/03','C',3)"_s);
    ASSERT_TRUE(module().ExcluirDevolucao(u"DV-000009/03"_s, u"LOJA"_s, u"OS-000010/03"_s));
    for (auto [code, left] : {std::pair{"A", "9"}, std::pair{"B", "8"}, std::pair{"C", "7"}})
        EXPECT_EQ(value(u"select format(Saldo,0) from estoque where Codigo="_s + db::quote(QLatin1String(code))), QLatin1String(left)) << code;
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"0"_s);
    EXPECT_EQ(value(u"select count(*) from vendadet"_s), u"0"_s);
}

TEST_F(RentalRules, PaymentAmountsAndInstalmentDays)
{
    EXPECT_TRUE(videorental::internal::TCnDb::paymentAmountRefusal(u"-0,01"_s));
    EXPECT_FALSE(videorental::internal::TCnDb::paymentAmountRefusal(u"0,00"_s));
    exec(u"delete from formapag where Descricao in ('CARTAO','DINHEIRO')"_s);
    exec(u"insert into formapag (Descricao,MaxDias) values ('CARTAO',30),('DINHEIRO',1)"_s);
    const QDate today = QDate::currentDate();
    const auto refused = pos::instalmentRefusal(h(), h().ZivaraLocal, {{u"CARTAO"_s, today.addDays(31)}}, today);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, u"A quantidade de Dias pra Receber esta maior que a Definida na Forma de Pagamento "
                             u"[ CARTAO=30 dia(s) ] Impossível Continuar !!!"_s);
    EXPECT_FALSE(pos::instalmentRefusal(h(), h().ZivaraLocal, {{u"CARTAO"_s, today.addDays(30)}}, today));
    EXPECT_FALSE(pos::instalmentRefusal(h(), h().ZivaraLocal, {{u"DINHEIRO"_s, today.addDays(90)}}, today));
    // A plan's instalments: each form read once, the first refused named.
    exec(u"delete from formapag where Descricao='BOLETO'"_s);
    exec(u"insert into formapag (Descricao,MaxDias) values ('BOLETO',10)"_s);
    const std::vector<std::pair<QString, QDate>> plan{{u"CARTAO"_s, today.addDays(30)},
                                                      {u"DINHEIRO"_s, today.addDays(90)},
                                                      {u"BOLETO"_s, today.addDays(10)},
                                                      {u"CARTAO"_s, today.addDays(31)},
                                                      {u"BOLETO"_s, today.addDays(11)}};
    const auto first = pos::instalmentRefusal(h(), h().ZivaraLocal, plan, today);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, refused->text);
    const auto later = pos::instalmentRefusal(h(), h().ZivaraLocal, {plan[2], plan[4]}, today);
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->text.contains(u"[ BOLETO=10 dia(s) ]"_s)) << qPrintable(later->text);
    EXPECT_FALSE(pos::instalmentRefusal(h(), h().ZivaraLocal, {plan[0], plan[1], plan[2]}, today));
}

// ------------------------------------------------------------ the sale in progress

TEST(SaleLineRules, WholeUnitsCutTotalsAndTheDiscountLimit)
{
    using pos::SaleLineRules;
    struct {
        const char *units, *unit;
        double quantity;
        bool refused;
    } cases[] = {{"UN PC", "UN", 1.5, true}, {"UN PC", "KG", 1.5, false}, {"UN PC", "PC", 2, false},
                 {"", "UN", 1.5, false},     {"UN PC", "", 1.5, false}};
    for (const auto& c : cases)
        EXPECT_EQ(SaleLineRules::fractionalRefused(QLatin1String(c.units), QLatin1String(c.unit), c.quantity), c.refused)
            << c.units << "/" << c.unit << "/" << c.quantity;
    EXPECT_DOUBLE_EQ(SaleLineRules::cutLineTotal(10, 1, 0.5, 3, 2), 28.5);
    EXPECT_DOUBLE_EQ(SaleLineRules::cutLineTotal(3.333, 0, 0, 1, 2), 3.33);
    EXPECT_TRUE(SaleLineRules::discountAboveLimit(10, 8, 10));
    EXPECT_FALSE(SaleLineRules::discountAboveLimit(10, 9, 10));
    EXPECT_FALSE(SaleLineRules::discountAboveLimit(10, 8, 0));
}

// F3 chooses in the customer account window as the shop's counter does.
TEST_F(RentalSale, F3TakesTheCustomerByEnterOrSelecionarAndEscKeepsTheSales)
{
    finance::registerScreens();
    exec(u"insert into cliente (Fantasia,Nome,CPF,limitecredito) values ('MARIA SOUZA','Maria Souza','52998224725',0),"
         u"('MARCOS','Marcos',null,0),('MARCIA','Marcia',null,0)"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr);
    const auto onAccount = [](const QString& typed, const std::function<void(QDialog&)>& keys) {
        testing_support::whenShown([typed, keys] {
            auto* account = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(account, nullptr);
            auto* name = account->findChild<QLineEdit*>(u"NomePesquisaCliente"_s);
            ASSERT_NE(name, nullptr);
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, typed);
            key(name, Qt::Key_Return);
            keys(*account);
            if (account->isVisible())
                account->reject();
        });
    };
    const auto enter = [](QDialog& account) { key(account.focusWidget(), Qt::Key_Return); };
    // The one customer found is taken by the name's Enter.
    onAccount(u"MARIA"_s, [&](QDialog& account) { EXPECT_FALSE(account.isVisible()); });
    key(c->findChild<QLineEdit*>(u"DEntrada"_s), Qt::Key_F3);
    EXPECT_EQ(w<QLabel>(c, "NomeCliente")->text().trimmed(), u"MARIA SOUZA"_s);
    EXPECT_FALSE(c->ClienteSemDocumento);

    // Among two, Enter on the row taken: the window closes with him.
    onAccount(u"MARC"_s, [&](QDialog& account) {
        auto* list = account.findChild<QTableView*>(u"DbgCliente"_s);
        ASSERT_EQ(list->model()->rowCount(), 2);
        ASSERT_EQ(account.focusWidget(), list);
        key(list, Qt::Key_Down);
        enter(account);
        EXPECT_FALSE(account.isVisible());
    });
    key(c->findChild<QLineEdit*>(u"DEntrada"_s), Qt::Key_F3);
    EXPECT_EQ(w<QLabel>(c, "NomeCliente")->text().trimmed(), u"MARCOS"_s);
    EXPECT_TRUE(c->ClienteSemDocumento);

    // F5 shows the highlighted one's account; Esc after looking at her
    // keeps the sale's customer, and says so.
    ui::MessageBoxScript::clear();
    onAccount(u"MARC"_s, [&](QDialog& account) {
        key(account.focusWidget(), Qt::Key_F5);
        ASSERT_TRUE(account.isVisible());
        EXPECT_TRUE(account.findChild<QTableView*>(u"DbgRecPag"_s)->isVisible());
        key(account.focusWidget(), Qt::Key_Escape);
    });
    key(c->findChild<QLineEdit*>(u"DEntrada"_s), Qt::Key_F3);
    EXPECT_EQ(w<QLabel>(c, "NomeCliente")->text().trimmed(), u"MARCOS"_s);
    EXPECT_EQ(texts(), QStringList{u"ANA, o Cliente [MARCIA] não foi escolhido: a venda continua com o Cliente [MARCOS]. Para escolhê-lo, tecle F3, procure-o pelo nome e tecle Enter na linha dele."_s});

    // "Selecionar" on a row takes it too.
    onAccount(u"MARC"_s, [&](QDialog& account) { account.findChild<QPushButton*>(u"Selecionar"_s)->click(); });
    key(c->findChild<QLineEdit*>(u"DEntrada"_s), Qt::Key_F3);
    EXPECT_EQ(w<QLabel>(c, "NomeCliente")->text().trimmed(), u"MARCIA"_s);
}

TEST_F(RentalSale, EntryTakesMultipliersPaddedCodesAndRefusesUnknownCodes)
{
    product(u"0123"_s, 10, 100);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    QLineEdit* entry = w<QLineEdit>(c, "DEntrada");
    QTest::keyClicks(entry, u"*2.5"_s);
    EXPECT_EQ(entry->text(), u"*2,5"_s);
    key(entry, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(c->QuantidadePendente, 2.5);
    EXPECT_EQ(w<QLabel>(c, "QtdeDisplay")->text(), u"2,5"_s);
    type(c, u"123"_s);
    EXPECT_EQ(lines(), QStringList{u"0123|2.500|25.00"_s}) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(w<QLabel>(c, "QtdeDisplay")->text(), u"1"_s);
    EXPECT_EQ(w<QLabel>(c, "TotalDisplay")->text(), u"25,00"_s);

    ui::MessageBoxScript::clear();
    type(c, u"*0"_s);
    type(c, u"999"_s);
    EXPECT_EQ(texts(), (QStringList{u"ANA, Informe a Quantidade a multiplicar depois do asterisco: digite *3 e Enter, e então o código do produto !!!"_s,
                                    u"ANA, Código do produto não Existe, Verifique !!!"_s}));
    EXPECT_EQ(entry->text(), u"999"_s);
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(RentalSale, SerialRangesLeaveTheSerialStockAndScaleLabelsCarryTheirTotal)
{
    product(u"0500"_s, 7, 100);
    for (int n = 98; n <= 102; ++n)
        exec(u"insert into serie (Empresa,CodigoBarra,Codigo) values ('LOJA',%1,'0500')"_s
                 .arg(db::quote(QString::number(n).rightJustified(4, u'0'))));
    product(u"20001"_s, 3, 100, u"Produto"_s, u"KG"_s);
    exec(u"update configcn set CodigoFilizola='20'"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"0098-0102"_s);
    EXPECT_EQ(lines(u"Codigo,CodigoFornecedor"_s),
              (QStringList{u"0500|0098"_s, u"0500|0099"_s, u"0500|0100"_s, u"0500|0101"_s, u"0500|0102"_s}))
        << qPrintable(texts().join(u'|'));
    EXPECT_EQ(value(u"select count(*) from serie"_s), u"0"_s);
    type(c, u"200010000150"_s);
    EXPECT_EQ(lines().value(5), u"20001|0.500|1.50"_s) << qPrintable(texts().join(u'|'));
}

// The entry look-up both counters call: what a typed code stands for, by
// the rental's rules and by the shop's (its labels read by the Filizola
// prefix when one is set, named in their refusal; a product held by serial
// sold only by a serial's code).
TEST_F(RentalSale, TheEntryLookUpResolvesEachKindOfCodeByTheCountersRules)
{
    product(u"0123"_s, 10, 100);
    product(u"20001"_s, 3, 100);
    product(u"3000001"_s, 4, 100);
    product(u"0777"_s, 5, 100);
    exec(u"update estoque set CodigoFornecedor='FAB9' where Codigo='0777'"_s);
    exec(u"insert into kit (KitCodigo,CodigoProduto,KitQtde,Valor) values ('KIT1','0777',1,5)"_s);
    exec(u"insert into serie (Empresa,CodigoBarra,Codigo) values ('LOJA','SN77','0123')"_s);
    pos::EntryLookupRules rental;
    rental.company = u"LOJA"_s;
    rental.filizolaPrefix = u"20"_s;
    rental.toledoPrefix = u"30"_s;
    rental.serialsInUse = true;
    pos::EntryLookupRules shop = rental;
    shop.shopLabels = true;
    pos::EntryLookupRules weighing = shop;
    weighing.filizolaPrefix.clear();
    weighing.automaticWeighing = true;
    pos::EntryLookupRules bySerial = shop;
    bySerial.serialCompany = u"LOJA"_s;
    using K = pos::EntryMatch::Kind;
    struct Case {
        const pos::EntryLookupRules* rules;
        const char* entry;
        K kind;
        const char* found;  // the entry as found, the product, or the refusal
    } cases[] = {
        {&rental, "123", K::Product, "0123"},
        {&rental, "FAB9", K::Product, "0777"},
        {&rental, "200010000150", K::Label, "20001"},
        {&rental, "300000100150", K::Label, "3000001"},
        {&rental, "209990000150", K::Refused, ", Código do produto não Existe."},
        {&rental, "KIT1", K::Kit, "KIT1"},
        {&rental, "0098-0102", K::SerialRange, "0098..0102"},
        {&rental, "SN77", K::SerialBarcode, "0123"},
        {&rental, "XYZ", K::Unknown, ", Código do produto não Existe, Verifique !!!"},
        {&shop, "300000100150", K::Refused, ", Código do produto Filizola não Existe."},
        {&weighing, "300000100150", K::Nothing, ""},
        {&bySerial, "123", K::Refused, ", Este produto só pode ser lançado pelo código de Serial, Verifique !!!"},
        {&bySerial, "0777", K::Product, "0777"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.entry);
        db::Query est;
        const pos::EntryMatch m = pos::lookUpEntry(h(), est, QString::fromLatin1(k.entry), *k.rules);
        EXPECT_EQ(m.kind, k.kind);
        QString found;
        switch (m.kind) {
        case K::Product:
        case K::Label:
        case K::SerialBarcode: found = est.fieldByName(u"Codigo"_s).asString(); break;
        case K::Kit: found = m.entry; break;
        case K::SerialRange: found = m.rangeFirst + u".."_s + m.rangeLast; break;
        case K::Refused:
        case K::Unknown: found = m.refusal ? m.refusal->text : u"<none>"_s; break;
        case K::Nothing: break;
        }
        EXPECT_EQ(found, QString::fromUtf8(k.found));
    }
}

// A weighable product takes the serial scale's weight, once: the next one
// entered before another reading takes the pending quantity.
TEST_F(RentalSale, AWeighableProductTakesTheSerialScalesWeightOnce)
{
    serial_testing::SimulatedLine line(6);
    ASSERT_TRUE(line.ready());
    product(u"0777"_s, 10, 100);
    exec(u"update estoque set Pesavel='S' where Codigo='0777'"_s);
    local(u"update configcn set Balanca='C&F P15',PortaBalanca=6"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    QLabel* weight = c->findChild<QLabel*>(u"PesoLiquido"_s);
    ASSERT_NE(weight, nullptr);
    EXPECT_TRUE(weight->isVisible());
    // A line without "N0" is no reading.
    line.send("T0,900L\r");
    line.send("N0 000.000B T0,500L\r");
    ASSERT_TRUE(testing_support::waitFor([&] { return weight->text() == u"0,500"_s; }, 2000)) << qPrintable(weight->text());
    testing_support::keepPicture(c, u"locadora_balanca.png"_s);
    type(c, u"0777"_s);
    EXPECT_EQ(lines(), QStringList{u"0777|0.500|5.00"_s}) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(weight->text(), u"0,000"_s);
    type(c, u"0777"_s);
    EXPECT_EQ(lines().value(1), u"0777|1.000|10.00"_s);
    local(u"update configcn set Balanca='',PortaBalanca=0"_s);
}

// A Filizola scale is asked for the weight when a weighable product is
// entered; no weight leaves the pending quantity.
TEST_F(RentalSale, AFilizolaScaleWeighsTheProductEntered)
{
    serial_testing::SimulatedLine line(7);
    ASSERT_TRUE(line.ready());
    ASSERT_TRUE(line.startEmulator(u"filizola"_s));
    product(u"0500"_s, 30, 100);
    exec(u"update estoque set Pesavel='S' where Codigo='0500'"_s);
    local(u"update configcn set Balanca='Filizola BP15',PortaBalanca=7"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    ASSERT_TRUE(line.command(u"weight 1.25"_s));
    type(c, u"0500"_s);
    ASSERT_TRUE(line.command(u"weight 0"_s));
    type(c, u"*2"_s);
    type(c, u"0500"_s);
    EXPECT_EQ(lines(), (QStringList{u"0500|1.250|37.50"_s, u"0500|2.000|60.00"_s})) << qPrintable(texts().join(u'|'));
    // A weight beyond what the stock still holds is refused, no line left.
    exec(u"update estoque set Saldo=4.5 where Codigo='0500'"_s);
    ASSERT_TRUE(line.command(u"weight 1.5"_s));
    type(c, u"0500"_s);
    EXPECT_EQ(lines().size(), 2) << qPrintable(texts().join(u'|'));
    EXPECT_TRUE(texts().join(u'|').contains(pos::stockRefusal(1.5, 1.25))) << qPrintable(texts().join(u'|'));
    local(u"update configcn set Balanca='',PortaBalanca=0"_s);
}

TEST_F(RentalSale, AKitMakesItsLinesAtTheKitsPricesAndTheSellerListFillsTheHeader)
{
    product(u"21"_s, 9, 100);
    product(u"22"_s, 9, 100);
    exec(u"update estoque set PrecoPromocao=7 where Codigo='21'"_s);
    exec(u"insert into kit (KitCodigo,CodigoProduto,KitQtde,Valor) values ('K1','21',2,3),('K1','22',1,5)"_s);
    exec(u"insert into vendedor (Empresa,Nome,Percentual,Demissao) values (NULL,'ANA MARIA',0,NULL),"
         u"('OUTRA','BETO',0,NULL),('LOJA','CAIO',0,'2024-01-01')"_s);
    exec(u"update configcn set CaixaVendedor=''"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    // No seller yet: the first key opens the list and is lost. The whole
    // staff is listed, whatever its kind.
    exec(u"update vendedor set tipo='funcionario' where Nome='ZE'"_s);
    QStringList names;
    testing_support::whenShown([&] {
        ASSERT_NE(shell::F3AjudaSql, nullptr);
        const ui::QueryGridModel* m = shell::F3AjudaSql->DsQuery;
        for (int r = 0; r < m->rowCount(); ++r)
            names << m->text(r, m->columnOf(u"nome"_s));
        QTest::keyClick(shell::F3AjudaSql->EditF2, Qt::Key_Down);
        QTest::keyClick(shell::F3AjudaSql->DbgF3, Qt::Key_Return);
    });
    QTest::keyClicks(c->DEntrada, u"K"_s);
    EXPECT_TRUE(c->DEntrada->text().isEmpty());
    EXPECT_EQ(names, (QStringList{u"ANA MARIA"_s, u"ZE"_s}));
    EXPECT_EQ(c->NomeVendedor->text(), u"  ANA MARIA"_s);
    EXPECT_EQ(shell::F3AjudaSql, nullptr);

    ui::MessageBoxScript::clear();
    type(c, u"K1"_s);
    EXPECT_EQ(lines(u"Codigo,format(Qtde,0),format(PrecoVenda,2),format(Total,2),Vendedor"_s),
              (QStringList{u"21|2|3.00|6.00|ANA MARIA"_s, u"22|1|5.00|5.00|ANA MARIA"_s}))
        << qPrintable(texts().join(u'|'));
    EXPECT_EQ(w<QLabel>(c, "TotalDisplay")->text(), u"11,00"_s);
    EXPECT_FALSE(c->LancandoEmLote);
}

// A kit typed after a quantity takes it for every component; a component
// without a value takes its price type's price; one short of stock ends the
// kit and keeps what went in.
TEST_F(RentalSale, AKitTakesTheQuantityTypedBeforeItAndStopsAtAComponentShortOfStock)
{
    product(u"41"_s, 9, 100);
    product(u"42"_s, 8, 100);
    product(u"43"_s, 4, 1);
    exec(u"update estoque set PrecoRevenda=6 where Codigo='42'"_s);
    exec(u"insert into kit (KitCodigo,CodigoProduto,KitQtde,Valor,tipopreco) values ('K2','41',2,3,'1'),"
         u"('K2','42',1,0,'3'),('K2','43',1,4,'1'),('K2','41',1,1,'1')"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    ui::MessageBoxScript::clear();
    type(c, u"*3"_s);
    type(c, u"K2"_s);
    EXPECT_EQ(lines(u"Codigo,format(Qtde,0),format(PrecoVenda,2),format(Total,2)"_s),
              (QStringList{u"41|6|3.00|18.00"_s, u"42|3|6.00|18.00"_s}))
        << qPrintable(texts().join(u'|'));
    ASSERT_EQ(texts().size(), 1) << qPrintable(texts().join(u'|'));
    EXPECT_TRUE(texts()[0].contains(u"Solicitado [ 3 ] Disponível [ 1 ]"_s)) << qPrintable(texts()[0]);
    EXPECT_EQ(w<QLabel>(c, "TotalDisplay")->text(), u"36,00"_s);
    EXPECT_EQ(c->QtdeDisplay->text(), u"1"_s);
    EXPECT_FALSE(c->LancandoEmLote);
}

TEST_F(RentalSale, ASellerKeptWithoutCompanyEarnsTheCommissionAndTheFirstLineStartsTheSale)
{
    product(u"31"_s, 20, 100);
    exec(u"insert into vendedor (Empresa,Nome,Percentual) values (NULL,'ANA MARIA',5),('','BETO',10),"
         u"('OUTRA','CAIO',7)"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(c->PnProduto->text(), u"Livre"_s);
    const struct {
        const char* seller;
        const char* line;
        bool notFound;
    } cases[] = {
        {"ANA MARIA", "ANA MARIA|5.00|1.00", false},
        {"BETO", "BETO|10.00|2.00", false},
        // Another company's seller is not this company's: no commission, the line goes on.
        {"CAIO", "CAIO|0.00|", true},
    };
    for (const auto& k : cases) {
        ui::MessageBoxScript::clear();
        c->NomeVendedor->setText(QString::fromLatin1(k.seller));
        type(c, u"31"_s);
        const QStringList made = lines(u"Vendedor,format(Comissao,2),format(VlComissao,2)"_s);
        EXPECT_EQ(made.size(), int(&k - cases) + 1) << k.seller;
        EXPECT_EQ(made.isEmpty() ? QString() : made.last(), QString::fromLatin1(k.line))
            << k.seller << qPrintable(texts().join(u'|'));
        EXPECT_EQ(texts().join(u'|').contains(u"não Encontrado"_s), k.notFound) << k.seller;
        EXPECT_EQ(c->PnProduto->text(), u"Em Atendimento"_s) << k.seller;
    }
}

// A product's fixed commission is earned on every unit of the line.
TEST_F(RentalSale, AProductsFixedCommissionIsEarnedPerUnit)
{
    product(u"32"_s, 10, 100);
    exec(u"update estoque set ComissaoValorProduto=2 where Codigo='32'"_s);
    exec(u"insert into vendedor (Empresa,Nome,Percentual) values (NULL,'ANA MARIA',5)"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    c->NomeVendedor->setText(u"ANA MARIA"_s);
    type(c, u"*3"_s);
    type(c, u"32"_s);
    EXPECT_EQ(lines(u"format(Total,2),format(Comissao,2),format(VlComissao,2)"_s), QStringList{u"30.00|20.00|6.00"_s})
        << qPrintable(texts().join(u'|'));
}

TEST_F(RentalSale, LineRulesRefuseFractionsShortStockAndDiscountsAboveTheLimit)
{
    product(u"10"_s, 10, 100, u"Produto"_s, u"UN"_s);
    product(u"11"_s, 4, 100, u"Produto"_s, u"KG"_s);
    product(u"12"_s, 5, 1);
    exec(u"update configcn set UnidadeInteira='UN PC',DescontoMaximo=10"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"*1.5"_s);
    type(c, u"10"_s);
    EXPECT_TRUE(texts().contains(u"Produto só pode ter Quantidade Inteira !!!"_s)) << qPrintable(texts().join(u'|'));
    EXPECT_TRUE(lines().isEmpty());
    type(c, u"*1.5"_s);
    type(c, u"11"_s);
    type(c, u"12"_s);
    type(c, u"10"_s);
    ASSERT_EQ(lines(), (QStringList{u"11|1.500|6.00"_s, u"12|1.000|5.00"_s, u"10|1.000|10.00"_s}))
        << qPrintable(texts().join(u'|'));

    ui::MessageBoxScript::clear();
    ui::runGuarded([&] { c->editCell(1, u"QTDE"_s, u"2"_s); });
    EXPECT_EQ(texts(), QStringList{u"ANA, Solicitado [ 2 ] Disponível [ 1 ] !!!"_s});
    EXPECT_EQ(lines().value(1), u"12|1.000|5.00"_s);

    c->DbgVenda->setProperty("alteraPreco", true);
    ui::MessageBoxScript::clear();
    ui::runGuarded([&] { c->editCell(2, u"PRECOVENDA"_s, u"8,00"_s); });
    EXPECT_EQ(texts(), QStringList{u"ANA, Não é possível dar um desconto acima do Permitido !!!"_s});
    EXPECT_EQ(lines().value(2), u"10|1.000|10.00"_s);
    ui::runGuarded([&] { c->editCell(2, u"PRECOVENDA"_s, u"9,00"_s); });
    EXPECT_EQ(lines().value(2), u"10|1.000|9.00"_s);
    EXPECT_EQ(w<QLabel>(c, "TotalDisplay")->text(), u"20,00"_s);
}

// The stock check counts what the sale takes: a line cancelled on the
// coupon takes nothing, one given back returns its quantity.
TEST_F(RentalSale, TheStockCheckLeavesOutCancelledLinesAndCountsReturnedOnes)
{
    product(u"12"_s, 5, 1);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"12"_s);
    local(u"update itbalcao set Imprimiu="_s + db::quote(pos::lineCode(pos::LinePrint::Cancelled)));
    ui::MessageBoxScript::clear();
    type(c, u"12"_s);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    type(c, u"12"_s);
    EXPECT_EQ(texts(), QStringList{u"ANA, Solicitado [ 1 ] Disponível [ 0 ] !!!"_s});
    local(u"insert into itbalcao (Codigo,Qtde,Tipo) values ('12',1,"_s + db::quote(pos::lineCode(pos::LineKind::Returned)) + u")"_s);
    ui::MessageBoxScript::clear();
    type(c, u"12"_s);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(lines(u"Codigo"_s).size(), 4);
}

// A stock check that cannot read what the sale holds of the product does not
// take the product for none of it: the cashier is told so, the line is not
// added, the quantity typed into the grid not taken. Nor is a quantity or a
// price typed into the grid whose product's register cannot be read.
TEST_F(RentalSale, AStockCheckThatCannotReadTheSaleOrTheProductSaysSoAndTakesNothing)
{
    product(u"12"_s, 5, 1);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"12"_s);
    ASSERT_EQ(lines(), QStringList{u"12|1.000|5.00"_s}) << qPrintable(texts().join(u'|'));
    {
        testing_support::FailingRead failing(h().ZivaraLocal, u"select sum(case when"_s, u"itbalcao"_s, u"Imprimiu"_s);
        ui::MessageBoxScript::clear();
        type(c, u"12"_s);
        EXPECT_EQ(texts(), QStringList{u"ANA, não foi possível conferir o estoque do produto [12 ITEM 12]: os itens desta venda não "
                                       u"puderam ser lidos. O item não foi lançado; lance-o de novo !!!"_s});
        ui::MessageBoxScript::clear();
        ui::runGuarded([&] { c->editCell(0, u"QTDE"_s, u"2"_s); });
        EXPECT_EQ(texts(), QStringList{u"ANA, não foi possível conferir o estoque do produto [12 ITEM 12]: os itens desta venda não "
                                       u"puderam ser lidos. A quantidade não foi alterada; digite-a de novo !!!"_s});
        EXPECT_EQ(failing.reached, 2);
        EXPECT_EQ(lines(u"Codigo,format(Qtde,3)"_s), QStringList{u"12|1.000"_s});
    }
    c->DbgVenda->setProperty("alteraPreco", true);
    const struct {
        const char *column, *typed;
        QString told;
    } cases[] = {
        {"QTDE", "2",
         u"ANA, não foi possível conferir o estoque do produto [12 ITEM 12]: o cadastro do produto não pôde ser lido. A "
         "quantidade não foi alterada; digite-a de novo !!!"_s},
        {"PRECOVENDA", "1",
         u"ANA, não foi possível ler o cadastro do produto [12 ITEM 12] para conferir o preço: o preço não foi alterado; "
         "digite-o de novo !!!"_s},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.column);
        testing_support::FailingRead failing(h().ZivaraRede, u"select TipoProduto,Saldo,PrecoVenda from estoque"_s, u"estoque"_s,
                                             u"TipoProduto"_s);
        ui::MessageBoxScript::clear();
        ui::runGuarded([&] { c->editCell(0, QLatin1String(k.column), QLatin1String(k.typed)); });
        EXPECT_GT(failing.reached, 0);
        EXPECT_EQ(texts(), QStringList{k.told});
        EXPECT_EQ(lines(), QStringList{u"12|1.000|5.00"_s});
    }
}

TEST_F(RentalSale, TheGridTakesATypedQuantityAndColoursRentalTitles)
{
    product(u"10"_s, 10, 100);
    product(u"801"_s, 1, 0, u"Locação"_s, u"UN"_s, u"ACAO"_s);
    exec(u"insert into categoria (Categoria,DiaSemana,Valor24) values ('ACAO','TODOS',5)"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"10"_s);
    type(c, u"801"_s);
    ASSERT_EQ(lines().size(), 2) << qPrintable(texts().join(u'|'));
    QAbstractItemModel* model = c->DbgVenda->model();
    EXPECT_EQ(model->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), u"Total"_s);
    EXPECT_EQ(model->data(model->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(255, 168, 125));
    EXPECT_EQ(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    // The cashier types 3 in the first line's quantity and Enter.
    c->DbgVenda->setFocus();
    c->DbgVenda->setCurrentIndex(model->index(0, 5));
    QTest::keyClicks(c->DbgVenda, u"3"_s);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    key(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(lines().value(0), u"10|3.000|30.00"_s) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(w<QLabel>(c, "TotalDisplay")->text(), u"35,00"_s);
}

TEST_F(RentalSale, TotalsCountGoodsRentalsAndReturnsAndTheCustomersCredit)
{
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    auto add = [](const char* tipo, const char* produto, const char* printed, double total) {
        local(u"insert into itbalcao (Codigo,Qtde,PrecoVenda,Total,Tipo,TipoProduto,Imprimiu) values ('1',1,%1,%1,'%2','%3','%4')"_s
                  .arg(QString::number(total), QLatin1String(tipo), QLatin1String(produto), QLatin1String(printed)));
    };
    add("C", "P", "N", 10);
    add("C", "P", "E", 10);
    add("C", "L", "N", 5);
    c->SomaTotal();
    EXPECT_EQ(w<QLabel>(c, "TotalDisplay")->text(), u"15,00"_s);
    EXPECT_EQ(w<QLabel>(c, "TotalItens")->text(), u"2"_s);

    local(u"delete from itbalcao"_s);
    add("C", "P", "N", 10);
    add("D", "P", "N", 4);
    c->SomaTotal();
    EXPECT_EQ(w<QLabel>(c, "TotalDisplay")->text(), u"6,00"_s);
    EXPECT_TRUE(c->CkPagamentoDevolucao->isHidden());

    local(u"delete from itbalcao"_s);
    add("C", "L", "N", 30);
    exec(u"insert into cliente (Fantasia,credito,LimiteCredito) values ('JOAO',10,50)"_s);
    c->NomeCliente->setText(u"JOAO"_s);
    c->SomaTotal();
    EXPECT_FALSE(c->CkPagamentoDevolucao->isHidden());
    exec(u"update cliente set LimiteCredito=20"_s);
    c->CnDb()->Cliente.close();
    c->SomaTotal();
    EXPECT_TRUE(c->CkPagamentoDevolucao->isHidden());
}

TEST_F(RentalSale, RentalsTakeTheCategoryPriceOfTheDayAndItsPeriod)
{
    product(u"801"_s, 1, 0, u"Locação"_s, u"UN"_s, u"ACAO"_s);
    product(u"802"_s, 1, 0, u"Locação"_s, u"UN"_s, u"LANCAMENTO"_s);
    product(u"803"_s, 1, 0, u"Locação"_s, u"UN"_s, u"DRAMA"_s);
    exec(u"insert into categoria (Categoria,DiaSemana,Valor24,Valor48,Valor72) values ('ACAO','SEGUNDA',0,6,0),"
         u"('LANCAMENTO','SEGUNDA',4,0,9),('DRAMA','TERÇA',3,0,0)"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    const QString due = u"date_format(FimServico,'%d/%m/%Y %H:%i:%s')"_s;
    type(c, u"801"_s);
    EXPECT_EQ(lines(u"Codigo,format(Total,2),"_s + due + u",TipoProduto,Tanque"_s),
              QStringList{u"801|6.00|12/03/2025 23:50:00|L|ACAO"_s})
        << qPrintable(texts().join(u'|'));
    EXPECT_TRUE(c->PnEscolherLocacao->isHidden());

    type(c, u"802"_s);
    ASSERT_FALSE(c->PnEscolherLocacao->isHidden());
    EXPECT_EQ(c->Preco24->text(), u"1 - 24 Hrs R$ = 4,00"_s);
    EXPECT_TRUE(c->Preco48->isHidden());
    EXPECT_EQ(c->Preco72->text(), u"3 - 72 Hrs R$ = 9,00"_s);
    key(c->LocacaoEscolhida, Qt::Key_2);
    key(c->LocacaoEscolhida, Qt::Key_Return);
    EXPECT_FALSE(c->PnEscolherLocacao->isHidden());
    EXPECT_EQ(lines().size(), 1);
    key(c->LocacaoEscolhida, Qt::Key_3);
    EXPECT_TRUE(c->PnEscolherLocacao->isHidden());
    EXPECT_EQ(lines(u"Codigo,format(Total,2),"_s + due + u",TipoPreco"_s).value(1), u"802|9.00|13/03/2025 23:50:00|1"_s);
    type(c, u"802"_s);
    key(c->LocacaoEscolhida, Qt::Key_Escape);
    EXPECT_EQ(lines().size(), 2);
    // Leaving the panel without a choice drops the line too.
    type(c, u"802"_s);
    ASSERT_FALSE(c->PnEscolherLocacao->isHidden());
    c->DbgVenda->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(c->PnEscolherLocacao->isHidden());
    EXPECT_EQ(c->CnDb()->ItBalcao.state(), db::DatasetState::Browse);
    EXPECT_EQ(lines().size(), 2);

    ui::MessageBoxScript::clear();
    type(c, u"803"_s);
    EXPECT_EQ(texts(), QStringList{u"ANA, Não foi encontrada a Categoria [DRAMA] para o dia [SEGUNDA], operação será abortada !!!"_s});
    EXPECT_EQ(lines().size(), 2);

    // A title the customer rented before.
    exec(u"insert into os (Empresa,Numero,Tipo,Cliente,Data) values ('LOJA','OS-1','0','JOAO','2025-03-05')"_s);
    exec(u"insert into osdet (Empresa,Numero,Codigo) values ('LOJA','OS-1','801')"_s);
    c->NomeCliente->setText(u"JOAO"_s);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"NAO"_s);
    type(c, u"801"_s);
    EXPECT_EQ(texts(), QStringList{u"Cliente já viu este Filme em [05/03/25] Deseja realmente Locar outra Vez ?"_s});
    EXPECT_EQ(lines().size(), 2);
}

TEST_F(RentalSale, TheKindOfDayChoosesTheCategoryRow)
{
    product(u"801"_s, 1, 0, u"Locação"_s, u"UN"_s, u"ACAO"_s);
    exec(u"insert into categoria (Categoria,DiaSemana,Valor24,Feriado,VesperaFeriado) values "
         u"('ACAO','SEGUNDA',3,'N','N'),('ACAO','SEGUNDA',5,'N','S'),('ACAO','TODOS',8,'N','N')"_s);
    struct {
        const char* holidays;
        const char* kind;
        const char* price;
    } cases[] = {{"", "Dia Normal", "3.00"},
                 {"'2025-03-11'", "Véspera Feríado", "5.00"},
                 // A holiday that is also an eve is an eve.
                 {"'2025-03-10'),('2025-03-11'", "Véspera Feríado", "5.00"},
                 // No holiday row for the weekday: the row of every day.
                 {"'2025-03-10'", "Feríado", "8.00"}};
    for (const auto& k : cases) {
        exec(u"delete from feriado"_s);
        if (*k.holidays)
            exec(u"insert into feriado (DataFeriado) values ("_s + QLatin1String(k.holidays) + u")"_s);
        TCnBalcao* c = openSale();
        ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
        EXPECT_EQ(c->PnFeriado->text(), QString::fromUtf8(k.kind)) << k.holidays;
        type(c, u"801"_s);
        EXPECT_EQ(lines(u"format(Total,2)"_s), QStringList{QLatin1String(k.price)}) << k.holidays;
        closeCounter();
    }
}

TEST_F(RentalSale, PromotionsFreeTitlesOfTheFreeCategoryByTheRentedCount)
{
    exec(u"insert into promocao (Ativo,DiaSemana,QtdeLocado,LocadoCategoria,QtdeLocarGratis,CategoriaGratis,InicioPromocao,"
         u"FimPromocao,PeriodoDiarioInicio,PeriodoDiarioFim) values ('S','TODOS',3,'A',1,'B','2025-01-01','2025-12-31 23:59:59',"
         u"'08:00:00','22:00:00')"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    auto title = [](const char* category, int times) {
        for (int i = 0; i < times; ++i)
            local(u"insert into itbalcao (Codigo,Qtde,PrecoVenda,Total,Tipo,TipoProduto,Imprimiu,Tanque) "
                  u"values ('T',1,4,4,'C','L','N','%1')"_s.arg(QLatin1String(category)));
    };
    const QString freeLines = u"select count(*) from itbalcao where Checado='P' and Total=0 and Tanque='B'"_s;
    auto local1 = [](const QString& sql) {
        db::Query q(&h().ZivaraLocal);
        return q.open(sql) && !q.isEmpty() ? q.field(0).asString() : QString();
    };
    title("A", 5);
    title("B", 2);
    c->VerificaPromocao();
    EXPECT_EQ(local1(freeLines), u"1"_s);
    title("A", 1);
    c->VerificaPromocao();
    EXPECT_EQ(local1(freeLines), u"2"_s);
    // One A less: the freed prices come back first.
    local(u"delete from itbalcao where Tanque='A' order by Recno limit 1"_s);
    c->VerificaPromocao();
    EXPECT_EQ(local1(freeLines), u"1"_s);
    EXPECT_EQ(local1(u"select format(sum(Total),2) from itbalcao where Tanque='B'"_s), u"4.00"_s);
    EXPECT_EQ(w<QLabel>(c, "TotalDisplay")->text(), u"24,00"_s);

    local(u"delete from itbalcao where Tanque='B'"_s);
    title("A", 1);
    ui::MessageBoxScript::clear();
    c->VerificaPromocao();
    EXPECT_EQ(texts(), QStringList{u"ANA, Cliente tem direito a promoção de levar [2] Grátis, informe !!!"_s});
}

TEST_F(RentalSale, TheFirstLineOpensTheCouponAndARefusedLineLeavesTheMarker)
{
    const QString model = u"Bematech - MP3000 TH FI"_s;
    ecf::simulator().setRoot(hub->folder().file(u"ecfsim"_s));
    ecf::simulator().reset(u"BE0123456789012345678901"_s.left(ecf::modelInfo(model).serialWidth), model);
    exec(u"update configcn set ImpressoraFiscal=%1,PortaFiscal=2"_s.arg(db::quote(model)));
    product(u"1"_s, 10, 100);
    product(u"2"_s, 20, 100);
    product(u"3"_s, 30, 100);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    const QString marker = pos::openCouponMarkerPath(h());
    QFile::remove(marker);
    type(c, u"1"_s);
    EXPECT_EQ(ecf::simulator().state().doc.kind, u"coupon"_s) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(QString::fromUtf8(testing_support::readFileBytes(marker)).trimmed(), u"abriu"_s);
    type(c, u"2"_s);
    ecf::Faults f;
    f.fails.push_back({u"Bematech_FI_VendeItem"_s, 1, 0, 0});
    ecf::simulator().setFaults(f);
    ui::MessageBoxScript::clear();
    type(c, u"3"_s);
    EXPECT_EQ(lines(u"Codigo,Imprimiu"_s), (QStringList{u"1|*"_s, u"2|*"_s}));
    EXPECT_TRUE(texts().contains(u"ANA, não foi possível Lançar o item !!!"_s)) << qPrintable(texts().join(u'|'));
    EXPECT_TRUE(QFile::exists(marker));
    ecf::simulator().setFaults({});
    // F4: the open coupon is cancelled on the printer and the sale cleared.
    c->CancelaCupomAbertoClick();
    EXPECT_TRUE(ecf::simulator().state().lastCouponCancelled);
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(RentalSale, CancellingTheLastCouponIsRefusedWithLinesOrWithoutALastSale)
{
    product(u"1"_s, 10, 100);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"1"_s);
    ui::MessageBoxScript::clear();
    ui::runGuarded([&] { c->CancelaFiscalClick(); });
    EXPECT_EQ(texts(), QStringList{u"ANA, existem itens pendentes no caixa, não é possível mais calcelar último cupom fiscal, "
                                   u"só é possível cancelar cupom aberto !!!"_s});
    c->LastBuy->clear();
    ui::MessageBoxScript::clear();
    ui::runGuarded([&] { c->CancelaFiscalClick(); });
    EXPECT_EQ(texts(), QStringList{u"ANA, a última nota fiscal já foi excluída, não é possível  excluir as anteriores."_s});
}

TEST_F(RentalSale, CancellingTheLastCouponRemovesItsRentalWithItsTrail)
{
    const QString model = u"Bematech - MP2000 TH FI"_s;
    ecf::simulator().setRoot(hub->folder().file(u"ecfsim"_s));
    ecf::simulator().reset(u"BE0123456789012345678901"_s.left(ecf::modelInfo(model).serialWidth), model);
    const QString number = u"OS-00000005/01"_s;
    exec(u"update configcn set ImpressoraFiscal=%1,PortaFiscal=2,UltimaVenda=%2"_s.arg(db::quote(model), db::quote(number)));
    exec(u"delete from recpag"_s);
    exec(u"insert into estoque (Empresa,Codigo,Descricao,TipoProduto,Saldo) values ('LOJA','A','PIPOCA','Produto',10)"_s);
    exec(u"insert into os (Empresa,Numero,Tipo,Cliente,CupomFiscal,Total,Data) values ('LOJA',%1,'0','JOAO','000001',20,%2)"_s
             .arg(db::quote(number), db::sqlDate(QDate(2025, 3, 10))));
    exec(u"insert into osdet (Empresa,Numero,Codigo,Descricao,Qtde,Total,Tipo) values ('LOJA',%1,'A','PIPOCA',2,20,'0')"_s
             .arg(db::quote(number)));
    exec(u"insert into caixa (Empresa,Documento,Valor) values ('LOJA',%1,20),('LOJA','OS-00000006/01',5)"_s.arg(db::quote(number)));
    exec(u"insert into recpag (Empresa,Documento) values ('LOJA',%1)"_s.arg(db::quote(number + u"-01"_s)));
    // A cashier holding the right cancels without a release.
    h().ListaDireitos << u"cinelarcaixaexcluir"_s;
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    ASSERT_EQ(c->LastBuy->text().trimmed(), number);
    // The coupon of that rental, closed on the printer.
    ecf::Engine& e = ecf::simulator();
    ASSERT_TRUE(e.openCoupon({}, {}, {}).ok());
    ASSERT_TRUE(e.sellItem(testing_support::printerItem(u"A"_s, u"PIPOCA"_s, 2000, 10000)).ok());
    ASSERT_TRUE(e.startClosing(0).ok());
    ASSERT_TRUE(e.pay(u"Dinheiro"_s, 2000).ok());
    ASSERT_TRUE(e.endClosing({}).ok());
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    ui::runGuarded([&] { c->CancelaFiscalClick(); });
    EXPECT_FALSE(c->PnExcluir->isVisible());
    EXPECT_TRUE(ecf::simulator().state().lastCouponCancelled) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(value(u"select count(*) from os"_s), u"0"_s);
    EXPECT_EQ(value(u"select count(*) from osdet"_s), u"0"_s);
    EXPECT_EQ(value(u"select group_concat(Documento) from caixa where Documento like 'OS-%'"_s), u"OS-00000006/01"_s);
    EXPECT_EQ(value(u"select count(*) from recpag"_s), u"0"_s);
    EXPECT_EQ(value(u"select format(Saldo,0) from estoque where Codigo='A'"_s), u"12"_s);
    EXPECT_TRUE(value(u"select Numero from venda where Placa="_s + db::quote(number)).startsWith(u"CV-"_s));
    const QString audit = u"select group_concat(Detalhe order by 1 separator '|') from "_s + h().auditLog().auditTableName()
                          + u" where Operacao='Fiscal'"_s;
    const QString rows = value(audit);
    EXPECT_TRUE(rows.contains(u"Cancelamento de Cupom Fiscal [000001] Referente a Venda [OS-00000005/01]."_s)) << qPrintable(rows);
    EXPECT_TRUE(rows.contains(u"Sucesso no Cancelamento de Cupom Fiscal"_s)) << qPrintable(rows);
    EXPECT_TRUE(c->LastBuy->text().trimmed().isEmpty());
}

// ------------------------------------------------------------ payment

TEST(RentalPaymentPlan, CashInstalmentsFeesAndTheChange)
{
    using videorental::internal::PaymentComposition;
    using videorental::internal::PlanRow;
    const QDate today(2025, 3, 10);
    auto plan = [&](double devido, double cash, double slot2, int parcelas, double taxa, int dias, QDate start) {
        PaymentComposition c;
        c.hoje = today;
        c.devido = devido;
        c.dinheiro = cash;
        c.contaVendas = u"CAIXA"_s;
        c.outras[0] = {u"CARTAO"_s, slot2, parcelas, start, dias, taxa, QString()};
        QStringList rows;
        for (const PlanRow& r : videorental::internal::paymentPlan(c))
            rows << QStringList{r.sufixo, r.vencimento.toString(u"dd/MM/yyyy"_s), QString::number(r.previsto, 'f', 2),
                                r.pagamento.isValid() ? QString::number(r.real, 'f', 2) : u"-"_s, r.forma}
                        .join(u' ');
        return rows;
    };
    const QDate may(2025, 5, 10);
    // Cash exactly, then more than is due (one row of what is due, "-F0").
    EXPECT_EQ(plan(5, 5, 0, 1, 0, 0, today), QStringList{u"-F01 10/03/2025 5.00 5.00 DINHEIRO"_s});
    EXPECT_EQ(plan(100, 120, 0, 1, 0, 0, today), QStringList{u"-F0 10/03/2025 100.00 100.00 DINHEIRO"_s});
    // What is due worked out a hair below the cash (5,30 less 1,10) is no change.
    EXPECT_EQ(plan(5.3 - 1.1, 4.2, 0, 1, 0, 0, today), QStringList{u"-F01 10/03/2025 4.20 4.20 DINHEIRO"_s});
    // Beside another slot the cash row keeps what that slot leaves of what
    // is due, none when it leaves nothing: the plan never exceeds the sale.
    EXPECT_EQ(plan(120, 150, 30, 1, 0, 30, may),
              (QStringList{u"-F0 10/03/2025 90.00 90.00 DINHEIRO"_s, u"-F01 10/05/2025 30.00 - CARTAO"_s}));
    EXPECT_EQ(plan(100, 120, 100, 1, 0, 30, may), QStringList{u"-F01 10/05/2025 100.00 - CARTAO"_s});
    EXPECT_DOUBLE_EQ(videorental::internal::changeOf(100, {120, 0, 0, 0}), 20);
    EXPECT_DOUBLE_EQ(videorental::internal::changeOf(100, {50, 60, 0, 0}), 10);
    EXPECT_DOUBLE_EQ(videorental::internal::changeOf(100, {100, 0, 0, 0}), 0);
    // Three instalments after cash: the last takes the remainder, with or
    // without the form's fee.
    EXPECT_EQ(plan(150, 50, 100, 3, 0, 30, may),
              (QStringList{u"-F01 10/03/2025 50.00 50.00 DINHEIRO"_s, u"-F02 09/06/2025 33.33 - CARTAO"_s,
                           u"-F03 09/07/2025 33.33 - CARTAO"_s, u"-F04 08/08/2025 33.34 - CARTAO"_s}));
    EXPECT_EQ(plan(100, 0, 100, 3, 5, 30, may),
              (QStringList{u"-F01 09/06/2025 31.66 - CARTAO"_s, u"-F02 09/07/2025 31.66 - CARTAO"_s,
                           u"-F03 08/08/2025 31.68 - CARTAO"_s}));
    // One instalment: received today on a form of no days, else due later.
    EXPECT_EQ(plan(60, 0, 60, 1, 0, 0, today), QStringList{u"-F01 10/03/2025 60.00 60.00 CARTAO"_s});
    EXPECT_EQ(plan(60, 0, 60, 1, 0, 30, today), QStringList{u"-F01 09/04/2025 60.00 - CARTAO"_s});
    EXPECT_EQ(plan(60, 0, 60, 1, 0, 30, may), QStringList{u"-F01 10/05/2025 60.00 - CARTAO"_s});
}

// What each ledger row refers to: the cash row the cheque field as typed;
// the rows of the slots the cheque with its bank and branch, one number more
// for each row across the slots, or without a cheque the card.
TEST(RentalPaymentPlan, EachRowRefersToItsChequeOrTheCard)
{
    using videorental::internal::PaymentComposition;
    const QDate today(2025, 3, 10);
    PaymentComposition c;
    c.hoje = today;
    c.devido = 100;
    c.dinheiro = 10;
    c.outras[0] = {u"CHEQUE"_s, 60, 2, today, 30, 0, QString()};
    c.outras[1] = {u"CHEQUE"_s, 30, 1, today, 30, 0, QString()};
    c.banco = u"001"_s;
    c.agencia = u"4567"_s;
    c.cartao = u"5555"_s;
    auto references = [&](const QString& cheque) {
        c.cheque = cheque;
        QStringList list;
        for (const videorental::internal::PlanRow& r : videorental::internal::paymentPlan(c))
            list << r.sufixo + u" "_s + r.documento;
        return list;
    };
    EXPECT_EQ(references(u"0123"_s),
              (QStringList{u"-F01 0123"_s, u"-F02 123/001/4567"_s, u"-F03 124/001/4567"_s, u"-F04 125/001/4567"_s}));
    EXPECT_EQ(references(QString()), (QStringList{u"-F01 "_s, u"-F02 5555"_s, u"-F03 5555"_s, u"-F04 5555"_s}));
    EXPECT_EQ(references(u"X1"_s), (QStringList{u"-F01 X1"_s, u"-F02 5555"_s, u"-F03 5555"_s, u"-F04 5555"_s}));
}

TEST_F(RentalPayment, TheFirstRentalIsPaidInCashPostedOnceAndClearsTheCounter)
{
    printer();
    const QString roll = rollPrinter();
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"100"_s);
    ASSERT_EQ(lines(), QStringList{u"100|1.000|5.00"_s}) << qPrintable(texts().join(u'|'));
    const int coo = ecf::simulator().state().doc.coo;
    ASSERT_GT(coo, 0);
    const QString cp = QString::number(coo).rightJustified(6, u'0');
    ui::MessageBoxScript::clear();
    pay(c, u"5,00"_s);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(ecf::simulator().state().lastCouponCoo, coo);
    EXPECT_EQ(ecf::simulator().state().lastCouponTotal, 500);
    ASSERT_EQ(ecf::simulator().state().lastCouponPayments.size(), 1u);
    EXPECT_EQ(ecf::simulator().state().lastCouponPayments[0].amount, 500);
    const QString number = u"OS-00000001/01"_s;
    EXPECT_EQ(rows(u"select Numero,Tipo,Total,CupomFiscal,Placa from os"_s),
              QStringList{number + u"|0|5|"_s + cp + u"|"_s + number});
    EXPECT_EQ(rows(u"select Numero,Codigo,InicioServico,Lote from osdet"_s),
              QStringList{number + u"|100|11/03/25 23:50:00|LANCAMENTO"_s});
    EXPECT_EQ(rows(u"select Saldo from estoque where Codigo='100'"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"select Documento,Tipo,Conciliado,Historico,ValorReal from recpag"_s),
              QStringList{number + u"-F01|4|SIM|Pg a Vista Ref.:"_s + number + u" CP="_s + cp + u"|5"_s});
    EXPECT_EQ(rows(u"select Documento,Valor,FormaPagamento from caixa where Documento like 'OS-%'"_s),
              QStringList{number + u"-F1|5|DINHEIRO"_s});
    EXPECT_EQ(value(u"select count(*) from "_s + h().auditLog().auditTableName()
                    + u" where Detalhe like '%Gerou Ordem de Serviço [OS-00000001/01]'"_s),
              u"1"_s);
    EXPECT_FALSE(data::PendingMark(videorental::internal::rentalPendingMarkPath(h())).held());
    EXPECT_FALSE(QFile::exists(pos::openCouponMarkerPath(h())));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(c->LastBuy->text(), number);
    EXPECT_FALSE(c->PnForma->isVisible());
    EXPECT_EQ(c->PnProduto->text(), u"Livre"_s);
    // The rental receipt: the title due on the 11th, paid in advance.
    const QStringList receipt = QString::fromLatin1(testing_support::readFileBytes(roll)).split(u"\n\r"_s);
    const qsizetype title = receipt.indexOf(QRegularExpression(u"^ITEM 100\\.+ 11/03$"_s));
    ASSERT_GE(title, 0) << qPrintable(receipt.join(u'\n'));
    EXPECT_EQ(receipt.value(title + 1), u"100"_s + QString(19, u' ') + u"LANCAMENTO"_s + QString(8, u' ') + u"    5,00"_s);
    EXPECT_TRUE(receipt.contains(u"Total Locacao........: R$      5,00"_s));
    const qsizetype paid = receipt.indexOf(u"      ***     Pagamento Antecipado    ****      "_s);
    ASSERT_GE(paid, 0);
    EXPECT_EQ(receipt.value(paid + 2), u"DINHEIRO............:  R$      5,00"_s);
}

// Sales one after another in one run each keep their own coupon's number:
// the next coupon's number is the printer's, never the one before it.
TEST_F(RentalPayment, EachSaleOfARunIsStoredWithItsOwnCoupon)
{
    TCnBalcao* c = salesOnThePrinter();
    ASSERT_NE(c, nullptr);
    QStringList expected;
    const QStringList codes{u"100"_s, u"200"_s, u"200"_s};
    for (qsizetype i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(i);
        type(c, codes[i]);
        const int coo = ecf::simulator().state().doc.coo;
        ASSERT_GT(coo, 0) << qPrintable(texts().join(u'|'));
        ui::MessageBoxScript::clear();
        pay(c, codes[i] == u"100"_s ? u"5,00"_s : u"3,00"_s);
        EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
        EXPECT_EQ(ecf::simulator().state().lastCouponCoo, coo);
        expected << u"OS-0000000%1/01|%2"_s.arg(i + 1).arg(QString::number(coo).rightJustified(6, u'0'));
    }
    EXPECT_EQ(rows(u"select Numero,CupomFiscal from os order by Numero"_s), expected);
}

// The lines of a posted sale that the workstation's table will not give up
// are told and never sold again: F2 clears them and posts nothing, and an
// item typed first clears them before it goes in.
TEST_F(RentalPayment, LinesAClearCannotDeleteAreToldAndNeverSoldAgain)
{
    TCnBalcao* c = salesOnThePrinter();
    ASSERT_NE(c, nullptr);
    const QString told = u"ANA, não foi possível apagar da estação os itens da venda anterior: eles continuam na tela, mas "
                         u"não serão vendidos de novo. Verifique o banco de dados local da estação e tecle F2, que os apaga "
                         u"antes da próxima venda !!!"_s;
    const auto refuse = [] {
        local(u"create trigger itbalcao_fica before delete on itbalcao for each row "
              u"signal sqlstate '45000' set message_text='tabela recusada'"_s);
    };
    const auto dropTrigger = qScopeGuard([] { local(u"drop trigger if exists itbalcao_fica"_s); });
    for (const bool byEntry : {false, true}) {
        SCOPED_TRACE(byEntry ? "entry" : "F2");
        type(c, byEntry ? u"200"_s : u"100"_s);
        refuse();
        ui::MessageBoxScript::clear();
        pay(c, byEntry ? u"3,00"_s : u"5,00"_s);
        EXPECT_EQ(texts(), QStringList{told});
        ASSERT_EQ(lines().size(), 1);
        const QString posted = rows(u"select group_concat(Numero order by Numero) from os"_s).join(u'|');
        // Pressed again while the table still refuses: told again, nothing posted.
        ui::MessageBoxScript::clear();
        pay(c, byEntry ? u"3,00"_s : u"5,00"_s);
        EXPECT_EQ(texts(), QStringList{told});
        EXPECT_EQ(rows(u"select group_concat(Numero order by Numero) from os"_s).join(u'|'), posted);
        local(u"drop trigger if exists itbalcao_fica"_s);
        ui::MessageBoxScript::clear();
        if (byEntry) {
            // The next sale's first item: the last sale's line goes, this one stays.
            type(c, u"200"_s);
            EXPECT_EQ(lines(), QStringList{u"200|1.000|3.00"_s});
            pay(c, u"3,00"_s);
            EXPECT_TRUE(lines().isEmpty());
        } else {
            pay(c, u"5,00"_s);
            EXPECT_TRUE(lines().isEmpty());
            EXPECT_EQ(rows(u"select group_concat(Numero order by Numero) from os"_s).join(u'|'), posted);
        }
        EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    }
    // Each sale once, on its own coupon.
    EXPECT_EQ(rows(u"select Numero,Total from os order by Numero"_s),
              (QStringList{u"OS-00000001/01|5"_s, u"OS-00000002/01|3"_s, u"OS-00000003/01|3"_s}));
    EXPECT_EQ(value(u"select count(distinct CupomFiscal) from os where CupomFiscal<>''"_s), u"3"_s);
}

// A posted sale that the rental's table will not keep as its last one (what
// F3 cancels the coupon of once the counter is opened again) stays posted,
// and the cashier is told once.
TEST_F(RentalPayment, ALastSaleTheWorkstationCannotKeepIsToldOnce)
{
    TCnBalcao* c = salesOnThePrinter();
    ASSERT_NE(c, nullptr);
    type(c, u"200"_s);
    EXPECT_EQ(paidWithTheLastSaleRefused(c, u"3,00"_s), QStringList{lastSaleNotKept(u"Venda"_s, u"OS-00000001/01"_s)});
    EXPECT_EQ(rows(u"select Numero from os"_s), QStringList{u"OS-00000001/01"_s});
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(c->LastBuy->text(), u"OS-00000001/01"_s);
}

// A sale the workstation's row would not record as its last: the counter
// opened again names the sale before it, and F3 cancels nothing, for the
// printer's last coupon is the later sale's; F3 before the restart cancels
// that later sale.
TEST_F(RentalPayment, F3NeverRemovesAnEarlierSaleForTheLastCoupon)
{
    h().ListaDireitos << u"cinelarcaixaexcluir"_s;
    const auto dropTrigger = qScopeGuard([] { local(u"drop trigger if exists ultima_fica"_s); });
    for (const bool restarted : {true, false}) {
        SCOPED_TRACE(restarted ? "restarted" : "same run");
        for (const char* t : {"os", "osdet", "recpag", "contador"})
            exec(u"delete from "_s + QLatin1String(t));
        exec(u"delete from estoque where Codigo='200'"_s);
        exec(u"update estoque set Saldo=1 where Codigo='100'"_s);
        TCnBalcao* c = salesOnThePrinter();
        ASSERT_NE(c, nullptr);
        type(c, u"100"_s);
        pay(c, u"5,00"_s);
        local(u"create trigger ultima_fica before update on configcn for each row begin if new.UltimaVenda<>old.UltimaVenda "
              u"then signal sqlstate '45000' set message_text='linha recusada'; end if; end"_s);
        type(c, u"200"_s);
        pay(c, u"3,00"_s);
        local(u"drop trigger ultima_fica"_s);
        const QString first = u"OS-00000001/01"_s, second = u"OS-00000002/01"_s;
        ASSERT_EQ(rows(u"select Numero from os order by Numero"_s), (QStringList{first, second}));
        if (restarted) {
            closeCounter();
            c = openSale();
            ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
            ASSERT_EQ(c->LastBuy->text().trimmed(), first);
        }
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(u"SIM"_s);
        ui::runGuarded([&] { c->CancelaFiscalClick(); });
        if (restarted) {
            EXPECT_FALSE(ecf::simulator().state().lastCouponCancelled);
            EXPECT_EQ(rows(u"select Numero from os order by Numero"_s), (QStringList{first, second}));
            EXPECT_EQ(texts().value(1),
                      u"ANA, o último Cupom Fiscal da impressora não é o da Venda [OS-00000001/01], a última registrada nesta "
                      u"estação: a Venda [OS-00000002/01], do Cupom Fiscal [000002], foi gravada depois dela. Nada foi "
                      u"cancelado nem excluído. A última venda da estação está desatualizada: verifique o banco de dados "
                      u"local da estação antes de cancelar um cupom !!!"_s)
                << qPrintable(texts().join(u'|'));
        } else {
            EXPECT_TRUE(ecf::simulator().state().lastCouponCancelled) << qPrintable(texts().join(u'|'));
            EXPECT_EQ(rows(u"select Numero from os order by Numero"_s), QStringList{first});
        }
        closeCounter();
    }
}

// F5 prepares cash for the goods and the rentals the credit does not pay,
// the other slots with this workstation's forms or none, and shows the
// customer's debt; F2 at once sends that cash alone.
TEST_F(RentalPayment, F5PutsTheRentalsInCashAndOffersOnlyTheWorkstationsForms)
{
    printer();
    const QString roll = rollPrinter();
    exec(u"update categoria set Valor24=5.5"_s);
    exec(u"insert into categoria (Categoria,DiaSemana,Valor24,Valor48,Valor72) values ('CATALOGO','TODOS',4.5,0,0)"_s);
    product(u"101"_s, 1, 3, u"Locação"_s, u"UN"_s, u"CATALOGO"_s);
    product(u"200"_s, 4.9, 40);
    exec(u"insert into cliente (Fantasia,Nome,credito) values ('BALCAO','Balcao',-2)"_s);
    h().setSetting(u"CaixaForma2"_s, u"DEBITO"_s);
    h().setSetting(u"CaixaForma3"_s, QString());
    h().setSetting(u"CaixaForma4"_s, u"CHEQUE"_s);
    const auto formsBack = qScopeGuard([] {
        h().setSetting(u"CaixaForma2"_s, QString());
        h().setSetting(u"CaixaForma4"_s, QString());
    });
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    for (const QString& code : {u"100"_s, u"101"_s, u"200"_s})
        type(c, code);
    ASSERT_EQ(lines(), (QStringList{u"100|1.000|5.50"_s, u"101|1.000|4.50"_s, u"200|1.000|4.90"_s})) << qPrintable(texts().join(u'|'));
    ui::MessageBoxScript::clear();
    key(c->DEntrada, Qt::Key_F5);
    ASSERT_TRUE(c->PnForma->isVisible()) << qPrintable(texts().join(u'|'));
    // The customer's debt of 2,00 is paid with the sale.
    EXPECT_EQ(c->ValorTotal->text(), u"Total R$ 16,90"_s);
    EXPECT_EQ(c->Valor1->text(), u"16,90"_s);
    EXPECT_EQ(c->Forma2->currentText(), u"DEBITO"_s);
    EXPECT_EQ(c->Forma3->currentIndex(), -1);
    EXPECT_EQ(c->Forma4->currentIndex(), -1);
    EXPECT_EQ(w<QLineEdit>(c, "EdDebito")->text(), u"2,00"_s);
    EXPECT_EQ(w<QLineEdit>(c, "EdCredito")->text(), u"0,00"_s);
    key(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    const auto& paid = ecf::simulator().state().lastCouponPayments;
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].amount, 1690);
    EXPECT_EQ(rows(u"select FormaPagamento,Valor from caixa where Documento like 'OS-%'"_s), QStringList{u"DINHEIRO|16,9"_s});
    const QString paper = QString::fromLatin1(testing_support::readFileBytes(roll));
    EXPECT_TRUE(paper.contains(QRegularExpression(u"[\\r\\n]\\d\\d/\\d\\d/\\d{4}  Hora:"_s))) << qPrintable(paper);
}

// A line on the coupon keeps its discount and unit: the grid refuses them.
TEST_F(RentalPayment, APrintedLineTakesNoDiscountNorUnitFromTheGrid)
{
    printer();
    product(u"31"_s, 10, 5);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"31"_s);
    ASSERT_EQ(lines(u"Codigo,Unidade,format(Total,2)"_s), QStringList{u"31|UN|10.00"_s}) << qPrintable(texts().join(u'|'));
    for (const auto& [field, typed] : {std::pair{"DESCONTO", "10"}, std::pair{"UNIDADE", "CX"}}) {
        ui::MessageBoxScript::clear();
        ui::runGuarded([&] { c->editCell(0, QString::fromLatin1(field), QString::fromLatin1(typed)); });
        EXPECT_EQ(texts().size(), 1) << field;
        EXPECT_TRUE(texts().value(0).contains(u"Este item já foi impresso"_s)) << field << qPrintable(texts().join(u'|'));
        EXPECT_EQ(lines(u"Codigo,Unidade,format(Total,2)"_s), QStringList{u"31|UN|10.00"_s}) << field;
    }
    cancelOpenCouponForNextTest(c);
}

// A kit's components go on the coupon at the kit's price.
TEST_F(RentalPayment, AKitsComponentsArePrintedAtTheKitsPrice)
{
    printer();
    rollPrinter();
    for (const QString& code : {u"31"_s, u"32"_s, u"33"_s})
        product(code, 5, 10);
    exec(u"insert into kit (KitCodigo,CodigoProduto,KitQtde,Valor) values ('K1','31',2,3),('K1','32',2,3),('K1','33',2,3)"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"K1"_s);
    EXPECT_EQ(lines(u"Codigo,format(Qtde,0),format(Total,2)"_s), (QStringList{u"31|2|6.00"_s, u"32|2|6.00"_s, u"33|2|6.00"_s}));
    std::vector<qint64> printed;
    for (const auto& item : ecf::simulator().state().doc.items)
        printed.push_back(item.net());
    EXPECT_EQ(printed, (std::vector<qint64>{600, 600, 600}));
    ui::MessageBoxScript::clear();
    key(c->DEntrada, Qt::Key_F5);
    key(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(ecf::simulator().state().lastCouponTotal, 1800);
}

// Without a printer the receipt's failure says where to choose one; the
// choice window takes a roll printer on a file at once, and refuses a place
// that cannot be written, saying which field to mend.
TEST_F(RentalPayment, TheChoiceWindowTakesARollPrinterAtOnceAndTheFailureNamesIt)
{
    print::setLocalPrinters({});
    print::setCurrentPrinter(QString());
    QFile::remove(hub->folder().file(u"Impressoras.ini"_s));
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"100"_s);
    ui::MessageBoxScript::clear();
    pay(c, u"5,00"_s);
    ASSERT_EQ(texts().size(), 1) << qPrintable(texts().join(u'|'));
    EXPECT_TRUE(texts()[0].contains(u"[(nenhuma)], a Operação está gravada. Escolha a impressora dos comprovantes em "
                                    u"\"Escolher Impressora Padrão\" (no Caixa da Locadora: Configuração, página \"Cinelar\""_s))
        << qPrintable(texts()[0]);

    // The choice window, as the "Cinelar" page's button opens it.
    const QString roll = hub->folder().file(u"bobina.txt"_s);
    QFile::remove(roll);
    const auto choose = [](const QString& typed) {
        testing_support::whenShown([typed] {
            auto* port = h().hubWindow().findChild<QLineEdit*>(u"PortaBobina"_s);
            ASSERT_NE(port, nullptr);
            port->setFocus();
            port->selectAll();
            QTest::keyClicks(port, typed);
            testing_support::keepPicture(port->window(), u"escolher_impressora.png"_s);
            QTest::mouseClick(h().hubWindow().findChild<QPushButton*>(u"SigaDefineImpressora"_s), Qt::LeftButton);
            // A refusal leaves the window open: it is left by Esc.
            if (auto* esc = h().hubWindow().findChild<QPushButton*>(u"SaidaDefineImpressora"_s); esc && esc->isVisible())
                esc->click();
        });
        h().printers().ShowPrinterChoice();
    };
    ui::MessageBoxScript::clear();
    choose(hub->folder().file(u"nao/existe/bobina.txt"_s));
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].contains(u"campo \"Bobina numa Porta ou Arquivo\""_s)) << qPrintable(texts()[0]);
    EXPECT_TRUE(print::currentPrinter().isEmpty());

    ui::MessageBoxScript::clear();
    choose(roll);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(print::currentPrinter(), u"BOBINA"_s);
    EXPECT_EQ(QString::fromLatin1(testing_support::readFileBytes(hub->folder().file(u"Impressoras.ini"_s))).trimmed(),
              u"BOBINA="_s + roll);
    product(u"101"_s, 1, 1, u"Locação"_s, u"UN"_s, u"LANCAMENTO"_s);
    ui::MessageBoxScript::clear();
    type(c, u"101"_s);
    pay(c, u"5,00"_s);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_TRUE(QString::fromLatin1(testing_support::readFileBytes(roll)).contains(u"Total Locacao"_s));
    print::setLocalPrinters({});
    print::setCurrentPrinter(QString());
    QFile::remove(hub->folder().file(u"Impressoras.ini"_s));
}

// The calendar opens, the capture keys do nothing, and F12 F10 opens the
// fiscal-memory panel, whose reading by date reaches the printer.
TEST_F(RentalPayment, TheCalendarTheCaptureKeysAndTheFiscalMemoryPanel)
{
    printer();
    exec(u"update configcn set GerarRelatorio='T'"_s);
    h().ListaDireitos << u"cinelarcaixaimprimeleiturax"_s;
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    ui::MessageBoxScript::clear();
    QString shown;
    testing_support::whenShown([&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = modal->metaObject()->className();
            modal->close();
        }
    });
    QTest::mouseClick(w<QPushButton>(c, "Calendario"), Qt::LeftButton);
    EXPECT_TRUE(shown.contains(u"TCalendario"_s)) << qPrintable(shown);
    c->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c));
    for (const QString& keys : {u"c1"_s, u"c2"_s}) {
        key(c->DEntrada, Qt::Key_F11);
        QTest::keyClicks(w<QLineEdit>(c, "EdUtil"), keys);
        QApplication::processEvents();
    }
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));

    const int coo = ecf::simulator().state().coo;
    key(c->DEntrada, Qt::Key_F12);
    ASSERT_TRUE(c->PnCupom->isVisible());
    key(c->focusWidget(), Qt::Key_F10);
    auto* panel = w<QWidget>(c, "PnMemoriaFiscal");
    ASSERT_TRUE(panel->isVisible());
    EXPECT_FALSE(c->PnCupom->isVisible());
    EXPECT_EQ(w<QLabel>(c, "LbPnMemoriaFiscal")->text(), u"Relatório da Memória Fiscal"_s);
    testing_support::keepPicture(panel, u"memoria_fiscal.png"_s);
    auto* first = w<QLineEdit>(c, "InicioMemoria");
    EXPECT_EQ(first->text(), u"01/"_s + QDate::currentDate().toString(u"MM/yyyy"_s));
    EXPECT_EQ(w<QLineEdit>(c, "FimMemoria")->text(), QDate::currentDate().toString(u"dd/MM/yyyy"_s));
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(first, Qt::Key_Return);
    key(c->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u"ANA, Deseja Realmente Emitir Leitura da Memória Fiscal ?"_s});
    EXPECT_FALSE(panel->isVisible());
    EXPECT_GT(ecf::simulator().state().coo, coo);
    EXPECT_EQ(value(u"select count(*) from "_s + h().auditLog().auditTableName()
                    + u" where Operacao like 'Relatório de Memória Fiscal de%' and Detalhe like '%Memoria Fiscal por data'"_s),
              u"1"_s);
}

// On the Schalter the reading by date asks the printer's library for the
// days typed, read by their dates.
TEST_F(RentalPayment, TheSchalterReadsTheFiscalMemoryOfTheDaysTyped)
{
    printer(u"Schalter 5SFI 1E"_s);
    exec(u"update configcn set GerarRelatorio='T'"_s);
    h().ListaDireitos << u"cinelarcaixaimprimeleiturax"_s;
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    key(c->DEntrada, Qt::Key_F12);
    ASSERT_TRUE(c->PnCupom->isVisible());
    key(c->focusWidget(), Qt::Key_F10);
    auto* first = w<QLineEdit>(c, "InicioMemoria");
    ASSERT_TRUE(first->isVisible());
    first->setText(u"01/12/2026"_s);
    w<QLineEdit>(c, "FimMemoria")->setText(u"19/12/2026"_s);
    const auto audited = [this] {
        return value(u"select count(*) from "_s + h().auditLog().auditTableName()
                     + u" where Operacao like 'Relatório de Memória Fiscal de%' and Detalhe like '%Memoria Fiscal por data'"_s);
    };
    const int before = audited().toInt();
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(first, Qt::Key_Return);
    key(c->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u"ANA, Deseja Realmente Emitir Leitura da Memória Fiscal ?"_s});
    const QString paper = QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath()));
    EXPECT_TRUE(paper.contains(u"LEITURA DA MEMÓRIA FISCAL"_s) && paper.contains(u"DE 011226 A 191226"_s)) << qPrintable(paper);
    EXPECT_EQ(audited().toInt(), before + 1);
}

TEST(RentalFormCodes, TheCashNeedsItsPrinterCodeOnTheModelsThatPayByCode)
{
    using videorental::internal::slotNeedsFormCode;
    const struct {
        const char* model;
        bool cash, others;
    } cases[] = {{"Mecaf", true, false},
                 {"Elgin ECF IF 500 1E", true, false},
                 {"Yanco 8000", true, true},
                 {"Schalter 5SFI 1E", true, true},
                 {"Sweda IF ST200", true, true},
                 {"Sweda IFS-7000 I", true, true},
                 {"Bematech - MP2100 TH FI", false, false},
                 {"", false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(slotNeedsFormCode(QString::fromLatin1(c.model), 1), c.cash) << c.model;
        EXPECT_EQ(slotNeedsFormCode(QString::fromLatin1(c.model), 2), c.others) << c.model;
    }
}

// Each model that pays by code refuses cash without its code, saying where
// to put it.
TEST_F(RentalPayment, ACashFormWithoutItsCodeIsRefused)
{
    for (const char* model : {"Elgin ECF IF 500 1E", "Mecaf"}) {
        printer(QString::fromLatin1(model));
        TCnBalcao* c = openSale();
        ASSERT_NE(c, nullptr) << model << qPrintable(texts().join(u'|'));
        type(c, u"100"_s);
        ASSERT_EQ(lines().size(), 1) << model << qPrintable(texts().join(u'|'));
        ui::MessageBoxScript::clear();
        pay(c, u"5,00"_s);
        EXPECT_EQ(texts(), QStringList{u"ANA, a forma de [Pagamento 1] está sem [Código da forma de pagamanto na Imp Fiscal] "
                                       u"Solução: [1-vá no Menu Principal] ,[2-vá em Forma de Pagamento], "
                                       u"[3-Coloque o Código Imp Fiscal], Verifique !!!"_s})
            << model;
        EXPECT_EQ(rows(u"select count(*) from os"_s), QStringList{u"0"_s}) << model;
        cancelOpenCouponForNextTest(c);
        closeCounter();
        exec(u"update estoque set Saldo=1 where Codigo='100'"_s);
    }
}

// A form the printer does not hold is named with where to program it, and
// nothing is posted.
TEST_F(RentalPayment, AFormThePrinterLacksIsNamedWithWhereToProgramIt)
{
    printer();
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"100"_s);
    ui::MessageBoxScript::clear();
    key(c->DEntrada, Qt::Key_F5);
    ASSERT_TRUE(c->PnForma->isVisible());
    c->Forma2->setCurrentText(u"DEBITO"_s);
    typeSlots(c, {u"0"_s, u"5,00"_s});
    EXPECT_EQ(texts(), QStringList{u"ANA, a Forma de Pagamento [DEBITO] não está programada na Impressora Fiscal: programe-a na "
                                   u"Configuração, página \"Impressora Fiscal\", botão \"Cadastrar na Impressora as Formas de "
                                   u"Pagamento da Loja\", ou pague com outra forma !!!"_s});
    EXPECT_EQ(rows(u"select count(*) from os"_s), QStringList{u"0"_s});
    EXPECT_EQ(lines().size(), 1);
    cancelOpenCouponForNextTest(c);
}

// The open coupon the printer does not cancel keeps the sale on the screen.
TEST_F(RentalPayment, AnOpenCouponThePrinterDoesNotCancelKeepsTheSale)
{
    printer(u"Bematech - MP3000 TH FI"_s);
    exec(u"update configcn set GerarRelatorio='T'"_s);
    h().ListaDireitos << u"cinelarcaixacancelacupomaberto"_s;
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"100"_s);
    ASSERT_EQ(lines().size(), 1) << qPrintable(texts().join(u'|'));
    ecf::Faults f;
    f.fails.push_back({u"Bematech_FI_CancelaCupom"_s, 1, 0, 0});
    ecf::simulator().setFaults(f);
    ui::MessageBoxScript::clear();
    // F12, then F4 on the fiscal functions.
    const auto cancelByKeys = [c] {
        key(c->DEntrada, Qt::Key_F12);
        ASSERT_TRUE(c->PnCupom->isVisible());
        key(c->focusWidget(), Qt::Key_F4);
    };
    cancelByKeys();
    ecf::simulator().setFaults({});
    EXPECT_EQ(lines().size(), 1);
    EXPECT_EQ(ecf::simulator().state().doc.kind, u"coupon"_s);
    // One message: what the printer answered, and what to do.
    EXPECT_EQ(texts(), QStringList{u"ANA, a Impressora Fiscal não cancelou o Cupom aberto (Erro de Comunicação com a impressora "
                                   u"fiscal): a venda continua na tela. Verifique se a Impressora Fiscal está ligada e com papel e "
                                   u"tecle F12 e F4 de novo, ou termine a venda com F5 !!!"_s});
    cancelByKeys();
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(ecf::simulator().state().lastCouponCancelled);
}

TEST_F(RentalPayment, ShortPaymentsUnnamedFormsAndTheCreditLimitAreRefusedBeforeAnything)
{
    product(u"200"_s, 100, 10);
    // A form not allowed for the normal price list.
    local(u"insert into formapag (Descricao,Dias,Administracao,Avista) values ('PRAZO',0,0,'N')"_s);
    h().setSetting(u"NomePrecoVenda"_s, u"Normal"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"200"_s);
    ui::MessageBoxScript::clear();
    key(c->DEntrada, Qt::Key_F5);
    typeSlots(c, {u"99,99"_s});
    EXPECT_EQ(texts().value(0), u"ANA, A Soma dos valores Pagos pelo Cliente tem que ser igual ou maior que o valor da Conta, "
                                u"por favor verifique !!!"_s);
    // The customer's remaining credit: a limit of 80,00 less the 30,00 it
    // still owes (not the limit another counter left in the hub).
    exec(u"insert into cliente (Fantasia,LimiteCredito) values ('JOAO',80)"_s);
    exec(u"insert into recpag (Documento,Cliente,Tipo,ValorPrevisto) values ('X-1','JOAO','2',30)"_s);
    h().setSetting(u"LimiteCredito"_s, u"999"_s);
    c->NomeCliente->setText(u"JOAO"_s);
    c->Forma2->setEditable(true);
    struct Case {
        const char* form;
        const char* refusal;
    } cases[] = {
        {"CARTAO", "ANA, o Pagamento [50,01] estoura o Limite de crédito !!! não será possível efetivar a venda !!!"},
        {"", "ANA, Informe qual a forma de pagamento 2."},
        {"PRAZO", "ANA, a Forma de Pagamento [PRAZO] não esta liberada para Preços de [Normal] e existem produto(s) na "
                  "venda com este tipo de Preço !!!"},
        {"DEBITO", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.form);
        ui::MessageBoxScript::clear();
        c->Forma2->setCurrentText(QString::fromLatin1(k.form));
        typeSlots(c, {u"49,99"_s, u"50,01"_s});
        EXPECT_EQ(value(u"select count(*) from os"_s), k.refusal ? u"0"_s : u"1"_s) << qPrintable(texts().join(u'|'));
        if (k.refusal) {
            EXPECT_EQ(texts().value(0), QString::fromUtf8(k.refusal));
        }
    }
}

// Only the cash gives change: without a fiscal printer the other forms
// (the ticket credit among them) may not pay more than the sale, and the
// slot that takes them above it is named with the most it may take; on a
// printer the slots may exceed the sale only when cash alone pays.
// Nothing is posted.
TEST_F(RentalPayment, OnlyTheCashGivesChangeAndARefusalPostsNothing)
{
    product(u"200"_s, 100, 10);
    const struct {
        const char* what;
        bool printer;
        QStringList amounts;  // cash, CARTAO in slot 2, DEBITO in slot 3
        const char* refusal;
        int slot;  // the slot whose amount is focused
    } cases[] = {
        {"a card above the sale", false, {u"0"_s, u"150,00"_s}, "[CARTAO] no máximo R$ 100,00", 2},
        {"two forms above the sale", false, {u"20,00"_s, u"60,00"_s, u"50,00"_s}, "[DEBITO] no máximo R$ 40,00", 3},
        {"cash and a card above the sale on a printer", true, {u"50,00"_s, u"60,00"_s}, nullptr, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        closeCounter();
        local(u"delete from itbalcao"_s);
        if (k.printer)
            printer();
        TCnBalcao* c = openSale();
        ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
        type(c, u"200"_s);
        key(c->DEntrada, Qt::Key_F5);
        ASSERT_TRUE(c->PnForma->isVisible());
        c->Forma2->setCurrentText(u"CARTAO"_s);
        c->Forma3->setCurrentText(u"DEBITO"_s);
        ui::MessageBoxScript::clear();
        typeSlots(c, k.amounts);
        const QString told =
            k.refusal ? u"ANA, só o Dinheiro dá troco: as outras formas de pagamento não podem somar mais que o total da Venda !!! "
                        u"Na tela do Caixa, quadro Pagamento, digite no \"Valor\" de "_s
                            + QString::fromUtf8(k.refusal) + u" e receba o restante em Dinheiro."_s
                      : u"ANA, a soma dos pagamentos não pode ser maior que o total da Venda !!! Na tela do Caixa, quadro "
                        u"Pagamento, diminua os valores da coluna \"Valor\" até somarem R$ 100,00."_s;
        EXPECT_EQ(texts(), QStringList{told});
        QLineEdit* amounts[] = {c->Valor1, c->Valor2, c->Valor3};
        EXPECT_EQ(QApplication::focusWidget(), amounts[k.slot - 1]);
        EXPECT_EQ(value(u"select count(*) from os"_s), u"0"_s);
        EXPECT_EQ(value(u"select count(*) from recpag"_s), u"0"_s);
        EXPECT_EQ(value(u"select count(*) from caixa where Documento like 'OS-%'"_s), u"0"_s);
        if (k.printer)
            cancelOpenCouponForNextTest(c);
    }
}

// The customer's credit takes the sale's slots on credit together: a form
// with days, and one without days paid in instalments or later. A limit of
// 80,00 less the 30,00 owed leaves 50,00; one without days paid today in one
// instalment is no credit.
TEST_F(RentalPayment, TheCreditLimitTakesTheSlotsOnCreditTogether)
{
    product(u"200"_s, 100, 10);
    exec(u"insert into cliente (Fantasia,LimiteCredito) values ('JOAO',80)"_s);
    exec(u"insert into recpag (Documento,Cliente,Tipo,ValorPrevisto) values ('X-1','JOAO','2',30)"_s);
    const struct {
        const char* slot3;  // the form of slot 3
        const char* parcelas;
        bool refused;
    } cases[] = {{"CARTAO", "1", true}, {"DEBITO", "2", true}, {"DEBITO", "1", false}};
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"200"_s);
    c->NomeCliente->setText(u"JOAO"_s);
    key(c->DEntrada, Qt::Key_F5);
    ASSERT_TRUE(c->PnForma->isVisible());
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.slot3) + " in " + k.parcelas);
        c->Forma2->setCurrentText(u"CARTAO"_s);
        c->Forma3->setCurrentText(QString::fromLatin1(k.slot3));
        c->Parcelas3->setText(QString::fromLatin1(k.parcelas));
        ui::MessageBoxScript::clear();
        typeSlots(c, {u"40,00"_s, u"30,00"_s, u"30,00"_s});
        if (k.refused) {
            EXPECT_EQ(texts(), QStringList{u"ANA, o Pagamento [60,00] estoura o Limite de crédito !!! não será possível "
                                           u"efetivar a venda !!!"_s});
            EXPECT_EQ(QApplication::focusWidget(), c->Forma2);
            EXPECT_EQ(value(u"select count(*) from os"_s), u"0"_s);
        } else {
            EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
            EXPECT_EQ(value(u"select count(*) from os"_s), u"1"_s);
        }
    }
}

TEST_F(RentalPayment, CardAndCashGiveTheirRowsAndTheChangeAndATicketIsCredited)
{
    product(u"200"_s, 100, 10);
    product(u"TE-50"_s, 50, 0, u"Serviço"_s);
    exec(u"insert into cliente (Fantasia,Credito) values ('JOAO',0)"_s);
    h().setSetting(u"NumeroCaixa"_s, u"A1"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    c->NomeCliente->setText(u"JOAO"_s);
    type(c, u"200"_s);
    ui::MessageBoxScript::clear();
    c->Forma2->setEditable(true);
    key(c->DEntrada, Qt::Key_F5);
    c->Forma2->setCurrentText(u"CARTAO"_s);
    c->NumeroCartao->setText(u"4111"_s);
    typeSlots(c, {u"50,00"_s, u"60,00"_s});
    // The change is the caption of the change panel, its OK focused.
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    ASSERT_TRUE(c->PnTroco->isVisible());
    EXPECT_EQ(c->LbTroco->text(), u"Troco = 10,00"_s);
    EXPECT_TRUE(c->TrocoOk->hasFocus());
    key(c->TrocoOk, Qt::Key_Space);
    EXPECT_FALSE(c->PnTroco->isVisible());
    const QString number = u"OS-00000001/01"_s;
    EXPECT_EQ(rows(u"select Documento,Valor,FormaPagamento from caixa where Documento like 'OS-%' order by Documento"_s),
              (QStringList{number + u"-F1|50|DINHEIRO"_s, number + u"-F2|60|CARTAO"_s, number + u"-T0|-10|( - ) Troco"_s}));
    // The ledger takes the sale: the cash kept (what the card leaves of it) and the card.
    EXPECT_EQ(rows(u"select Documento,Tipo,NumeroDocumento,ValorPrevisto+0 from recpag order by Documento"_s),
              (QStringList{number + u"-F0|4||40"_s, number + u"-F01|2|4111|60"_s}));
    // Its operator at the counter's till, as the cash book has it (the
    // program's own till is another).
    EXPECT_EQ(rows(u"select distinct Operador from recpag"_s), QStringList{u"ANA(01)"_s});
    EXPECT_EQ(rows(u"select distinct NumeroCaixa from caixa where Documento like 'OS-%'"_s), QStringList{u"01"_s});

    // An electronic ticket sold: the customer's credit grows by its value.
    c->NomeCliente->setText(u"JOAO"_s);
    type(c, u"TE-50"_s);
    ui::MessageBoxScript::clear();
    pay(c, u"50,00"_s);
    EXPECT_EQ(rows(u"select Valor,Motivo from creditos"_s), QStringList{u"50|Compra de Ticket Eletrônico (TE-50)"_s})
        << qPrintable(texts().join(u'|'));
    EXPECT_EQ(rows(u"select Credito from cliente where Fantasia='JOAO'"_s), QStringList{u"50"_s});
    // The next sale's panel starts without the card of the last one.
    EXPECT_TRUE(c->NumeroCartao->text().isEmpty());
}

// Cards through the TEF manager: every card is charged before the coupon
// closes and confirmed by its voucher after the commit; a refused card posts
// nothing, leaves the coupon open and undoes the cards approved before it,
// and the next F2 charges and posts once.
TEST_F(RentalPayment, CardsAreChargedBeforeTheCloseAndARefusalPostsNothing)
{
    testing_support::TefManagerStandIn manager;
    using M = testing_support::TefManagerStandIn;
    ASSERT_TRUE(manager.start({M::card("decline", 1), M::card("approve", 1), M::card("decline", 1), M::card("approve")}));
    exec(u"update configcn set TipoTef='Discado'"_s);
    h().setSetting(u"ViaTef"_s, u"1"_s);
    local(u"update formapag set TefRedeCartao='REDECARD' where Descricao='CARTAO'"_s);
    local(u"insert into formapag (Descricao,Dias,Administracao,TefRedeCartao) values ('VISA',30,0,'REDECARD')"_s);
    product(u"200"_s, 100, 10);
    printer();
    ASSERT_TRUE(ecf::simulator().programForm(u"VISA"_s, true));
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"200"_s);
    ASSERT_EQ(ecf::simulator().state().doc.kind, u"coupon"_s) << qPrintable(texts().join(u'|'));
    const int coo = ecf::simulator().state().doc.coo;
    c->Forma2->setEditable(true);
    c->Forma3->setEditable(true);

    // Slot 2 refused: its message, nothing posted, the coupon still open.
    ui::MessageBoxScript::clear();
    pay(c, u"40,00"_s, u"60,00"_s);
    EXPECT_EQ(texts().value(0), u"ANA, não foi concluída a Transação, Verifique !!!"_s) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(value(u"select count(*) from os"_s), u"0"_s);
    EXPECT_EQ(ecf::simulator().state().doc.kind, u"coupon"_s);
    EXPECT_FALSE(data::PendingMark(videorental::internal::rentalPendingMarkPath(h())).held());
    EXPECT_EQ(manager.taken(1).value(0).section(u'|', 0, 0), u"CRT"_s);

    // Slot 2 approved, slot 3 refused: slot 2 is undone, never confirmed, and
    // the message names slot 3.
    ui::MessageBoxScript::clear();
    c->Forma2->setCurrentText(u"CARTAO"_s);
    c->Forma3->setCurrentText(u"VISA"_s);
    typeSlots(c, {u"40,00"_s, u"30,00"_s, u"30,00"_s});
    EXPECT_EQ(texts().value(0), u"ANA, não foi concluída a Transação do Pagamento 3, Verifique !!!"_s)
        << qPrintable(texts().join(u'|'));
    EXPECT_EQ(value(u"select count(*) from os"_s), u"0"_s);
    EXPECT_EQ(ecf::simulator().state().doc.kind, u"coupon"_s);
    QStringList requests = manager.taken(4);
    ASSERT_GE(requests.size(), 4) << qPrintable(requests.join(u' '));
    EXPECT_EQ(requests[1].section(u'|', 0, 0), u"CRT"_s);
    EXPECT_EQ(requests[2].section(u'|', 0, 0), u"CRT"_s);
    EXPECT_TRUE(requests.contains(u"NCN|"_s + requests[1].section(u'|', 1))) << qPrintable(requests.join(u' '));
    EXPECT_FALSE(requests.join(u' ').contains(u"CNF"_s));

    // F2 again: both cards approved, the coupon closed, the sale posted once
    // and each card confirmed by its voucher.
    ui::MessageBoxScript::clear();
    key(c->Valor4, Qt::Key_F2);
    EXPECT_EQ(value(u"select count(*) from os"_s), u"1"_s) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(ecf::simulator().state().lastCouponCoo, coo);
    EXPECT_EQ(rows(u"select Documento,Valor,FormaPagamento from caixa where Documento like 'OS-%' order by Documento"_s),
              (QStringList{u"OS-00000001/01-F1|40|DINHEIRO"_s, u"OS-00000001/01-F2|30|CARTAO"_s,
                           u"OS-00000001/01-F3|30|VISA"_s}));
    requests = manager.taken(8);
    EXPECT_EQ(requests.filter(u"CNF|"_s).size(), 2) << qPrintable(requests.join(u' '));
    EXPECT_EQ(requests.filter(u"CRT|"_s).size(), 5) << qPrintable(requests.join(u' '));
    // One linked voucher per card.
    EXPECT_EQ(QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath()))
                  .count(u"COMPROVANTE CRÉDITO OU DÉBITO"_s),
              2);
    EXPECT_TRUE(lines().isEmpty());
}

// "Pagamento Detalhado": the sale is posted without ledger or cash rows and
// the split dialog opens on its document; left without sending, the cashier
// is told and the dialog comes again, until it sends its rows.
TEST_F(RentalPayment, ADetailedPaymentIsAskedAgainUntilTheSplitDialogSendsIt)
{
    product(u"200"_s, 100, 10);
    exec(u"insert into cliente (Fantasia) values ('BALCAO')"_s);
    h().setSetting(u"VendaCustoPrincipal"_s, u"VENDAS"_s);
    h().setSetting(u"VendaCustoSecundario"_s, u"VENDA DE PRODUTOS"_s);
    h().setSetting(u"VendaContaCliente"_s, u"CAIXA"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"200"_s);
    key(c->DEntrada, Qt::Key_F5);
    ASSERT_TRUE(c->PnForma->isVisible());
    c->CkPagamentoDetalhado->click();
    // Each time the split dialog shows, the next of these answers it.
    std::vector<std::function<void(QWidget*)>> answers{
        [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); },
        [](QWidget* d) {
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            auto* forma = d->findChild<QLineEdit*>(u"CbForma"_s);
            forma->setFocus();
            forma->selectAll();
            QTest::keyClicks(forma, u"DINHEIRO"_s);
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_F7);
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_F8);
        }};
    size_t shown = 0;
    // Each dialog is answered from inside its own loop once it is up.
    QTimer poll;
    QPointer<QWidget> answered;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* d : QApplication::topLevelWidgets()) {
            if (d->objectName() != QLatin1String("PagamentoVenda") || !d->isVisible()
                || (d == answered && shown < answers.size()))
                continue;
            answered = d;
            ui::runGuarded([&] {
                if (shown < answers.size()) {
                    answers[shown++](d);
                    return;
                }
                // Not sent when it should have been: the loop is let go.
                ADD_FAILURE() << "the split dialog did not send: " << qPrintable(texts().join(u'|'));
                h().setSetting(u"PagamentoLancado"_s, u"S"_s);
                QTest::keyClick(d, Qt::Key_Escape);
            });
        }
    });
    poll.start(10);
    ui::MessageBoxScript::clear();
    typeSlots(c, {u"100,00"_s});
    EXPECT_EQ(shown, 2u);
    EXPECT_EQ(texts(), QStringList{u"ANA, você não lançou o Pagamento Detalhado portanto o Sistema não poderá liberar a "
                                   u"Venda enquanto você não completar a Operação !!!"_s});
    EXPECT_EQ(value(u"select count(*) from os"_s), u"1"_s);
    // The rows are the dialog's, once.
    EXPECT_EQ(rows(u"select Documento,Tipo from recpag"_s), QStringList{u"OS-00000001/01-F01|4"_s});
    EXPECT_EQ(rows(u"select Documento from caixa where Documento like 'OS-%'"_s), QStringList{u"OS-00000001/01-F01"_s});
    EXPECT_FALSE(data::PendingMark(videorental::internal::rentalPendingMarkPath(h())).held());
    EXPECT_TRUE(lines().isEmpty());
}

// A printer that is paid under its own codes of the forms refuses a form
// without one before anything is closed or posted.
TEST_F(RentalPayment, APrinterPaidByFormCodesRefusesAFormWithoutOne)
{
    printer(u"Yanco 8000"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"100"_s);
    ASSERT_EQ(ecf::simulator().state().doc.kind, u"coupon"_s) << qPrintable(texts().join(u'|'));
    // The printer refused the item (its rate is not programmed); the line
    // stands in the sale all the same, for F5 to offer the payment.
    local(u"insert into itbalcao (Codigo,Descricao,Qtde,PrecoVenda,Total,Tipo,TipoProduto,Imprimiu) "
          u"values ('100','ITEM 100',1,5,5,'C','L','N')"_s);
    c->SomaTotal();
    ui::MessageBoxScript::clear();
    pay(c, u"5,00"_s);
    EXPECT_EQ(texts().value(0), u"ANA, a forma de [Pagamento 1] está sem [Código da forma de pagamanto na Imp Fiscal] "
                                u"Solução: [1-vá no Menu Principal] ,[2-vá em Forma de Pagamento], [3-Coloque o Código "
                                u"Imp Fiscal], Verifique !!!"_s);
    EXPECT_EQ(value(u"select count(*) from os"_s), u"0"_s);
    EXPECT_EQ(ecf::simulator().state().doc.kind, u"coupon"_s);
    EXPECT_FALSE(data::PendingMark(videorental::internal::rentalPendingMarkPath(h())).held());
    cancelOpenCouponForNextTest(c);
}

// A form listed for release, used in a slot: F2 asks the code of a
// challenge first and pays once the supervisor's code is typed; a wrong code
// pays nothing. The form shown in a slot without an amount asks nothing.
TEST_F(RentalPayment, APasswordFormIsPaidOnlyWithTheReleaseCodeOfItsChallenge)
{
    product(u"200"_s, 100, 10);
    local(u"insert into formapag (Descricao,Dias,Administracao) values ('CHEQUE',0,0)"_s);
    exec(u"update configcn set FormaPagamentoSenha='CHEQUE,VALE'"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    c->Forma2->setEditable(true);
    type(c, u"200"_s);
    ui::MessageBoxScript::clear();
    key(c->DEntrada, Qt::Key_F5);
    c->Forma2->setCurrentText(u"CHEQUE"_s);
    typeSlots(c, {u"40,00"_s, u"60,00"_s});
    ASSERT_TRUE(c->PnExcluir->isVisible()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(c->TipoSenha->text(), u"Liberar Forma Pagamento"_s);
    EXPECT_EQ(c->LbApelidoExclusao->text(), u"Código"_s);
    EXPECT_TRUE(c->ApelidoExclusao->isReadOnly());
    const QString challenge = c->ApelidoExclusao->text();
    EXPECT_FALSE(pos::CodigoLiberacaoPagamento(challenge).isEmpty()) << qPrintable(challenge);
    EXPECT_TRUE(c->SenhaExclusao->hasFocus());
    EXPECT_EQ(value(u"select count(*) from os"_s), u"0"_s);
    // F2 again while the release is asked: the code field, nothing paid.
    key(c->Valor4, Qt::Key_F2);
    EXPECT_TRUE(c->SenhaExclusao->hasFocus());
    EXPECT_EQ(value(u"select count(*) from os"_s), u"0"_s);

    QTest::keyClicks(c->SenhaExclusao, u"1"_s + pos::CodigoLiberacaoPagamento(challenge));
    key(c->SenhaExclusao, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{challenge + u", Senha de Liberação Incorreta !!!"_s});
    EXPECT_TRUE(c->PnExcluir->isVisible());
    EXPECT_EQ(value(u"select count(*) from os"_s), u"0"_s);

    ui::MessageBoxScript::clear();
    c->SenhaExclusao->setText(pos::CodigoLiberacaoPagamento(challenge));
    key(c->SenhaExclusao, Qt::Key_Return);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_FALSE(c->PnExcluir->isVisible());
    EXPECT_EQ(rows(u"select Documento,Valor,FormaPagamento from caixa where Documento like 'OS-%' order by Documento"_s),
              (QStringList{u"OS-00000001/01-F1|40|DINHEIRO"_s, u"OS-00000001/01-F2|60|CHEQUE"_s}));
    EXPECT_EQ(value(u"select count(*) from "_s + h().auditLog().auditTableName() + u" where Detalhe like "_s
                    + db::quote(u"%Liberado Pagamento Cliente:BALCAO Forma:(CHEQUE,%), Liberado por:"_s + challenge)),
              u"1"_s);
    // The panel asks users again for the other releases.
    EXPECT_EQ(c->LbApelidoExclusao->text(), u"Usuário"_s);
    EXPECT_FALSE(c->ApelidoExclusao->isReadOnly());

    // Shown in slot 2 without an amount: paid at once.
    type(c, u"200"_s);
    ui::MessageBoxScript::clear();
    key(c->DEntrada, Qt::Key_F5);
    c->Forma2->setCurrentText(u"CHEQUE"_s);
    typeSlots(c, {u"100,00"_s});
    EXPECT_FALSE(c->PnExcluir->isVisible());
    EXPECT_EQ(value(u"select count(*) from os"_s), u"2"_s) << qPrintable(texts().join(u'|'));
}

// A rental paid by the customer's ticket credit consumes it, and the coupon
// is paid by the ticket beside the cash: the printer closes it; without
// credit the ticket slot is not offered. On a fiscal
// printer the receipt that is not asked for is the coupon: only the rental
// receipt prints. Cash above what is due books what is due once.
TEST_F(RentalPayment, TicketCreditIsSpentAndOnAFiscalPrinterOnlyTheRentalReceiptPrints)
{
    product(u"200"_s, 80, 10);
    exec(u"update categoria set Valor24=20"_s);
    exec(u"insert into cliente (Fantasia,Credito) values ('JOAO',10)"_s);
    printer();
    ASSERT_TRUE(ecf::simulator().programForm(u"TICKET ELETRONICO"_s, false));
    const QString roll = rollPrinter();
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    c->NomeCliente->setText(u"JOAO"_s);
    type(c, u"100"_s);
    const int coo = ecf::simulator().state().doc.coo;
    ui::MessageBoxScript::clear();
    key(c->DEntrada, Qt::Key_F5);
    ASSERT_TRUE(c->PnForma->isVisible());
    EXPECT_TRUE(c->Valor0->isVisible());
    EXPECT_EQ(c->Valor0->text(), u"10,00"_s);
    typeSlots(c, {u"10,00"_s});
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(ecf::simulator().state().lastCouponCoo, coo);
    EXPECT_TRUE(ecf::simulator().state().doc.kind.isEmpty());
    const auto& paid = ecf::simulator().state().lastCouponPayments;
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_EQ(paid[0].form + u"|"_s + QString::number(paid[0].amount), u"Dinheiro|1000"_s);
    EXPECT_EQ(paid[1].form + u"|"_s + QString::number(paid[1].amount), u"TICKET ELETRONIC|1000"_s);
    const QString paper = QString::fromLatin1(testing_support::readFileBytes(ecf::simulator().journalPath()));
    EXPECT_TRUE(paper.contains(QRegularExpression(u"TICKET ELETRONIC +10,00"_s))) << qPrintable(paper);
    const QString cp = QString::number(coo).rightJustified(6, u'0');
    EXPECT_EQ(rows(u"select Numero,Total,CupomFiscal from os"_s), QStringList{u"OS-00000001/01|20|"_s + cp});
    EXPECT_EQ(rows(u"select Valor from creditos"_s), QStringList{u"-10"_s});
    EXPECT_EQ(rows(u"select Credito from cliente where Fantasia='JOAO'"_s), QStringList{u"0"_s});
    EXPECT_FALSE(data::PendingMark(videorental::internal::rentalPendingMarkPath(h())).held());

    // A rental the credit pays whole: the ticket alone pays its coupon. The
    // counter offers the credit as it stands now, not as it read it for
    // the sale before.
    exec(u"update cliente set Credito=20 where Fantasia='JOAO'"_s);
    exec(u"update estoque set Saldo=1 where Codigo='100'"_s);
    c->NomeCliente->setText(u"JOAO"_s);
    ui::MessageBoxScript::queue(u"SIM"_s);  // the customer has seen this title
    type(c, u"100"_s);
    ASSERT_EQ(lines(), QStringList{u"100|1.000|20.00"_s}) << qPrintable(texts().join(u'|'));
    ui::MessageBoxScript::clear();
    pay(c, u"0"_s);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].form + u"|"_s + QString::number(paid[0].amount), u"TICKET ELETRONIC|2000"_s);
    EXPECT_EQ(rows(u"select Valor from creditos order by Valor"_s), (QStringList{u"-20"_s, u"-10"_s}));
    EXPECT_EQ(rows(u"select Credito from cliente where Fantasia='JOAO'"_s), QStringList{u"0"_s});
    EXPECT_EQ(value(u"select count(*) from os"_s), u"2"_s);

    closeCounter();
    QFile::remove(roll);
    exec(u"update configcn set CaixaPapel='BOBINA DIRETO NA IMPRESSORA '"_s);
    c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"200"_s);
    type(c, u"100"_s);
    ui::MessageBoxScript::clear();
    // No credit left: no ticket slot to pay from.
    key(c->DEntrada, Qt::Key_F5);
    ASSERT_TRUE(c->PnForma->isVisible());
    EXPECT_FALSE(c->Valor0->isVisible());
    typeSlots(c, {u"120,00"_s});
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(c->LbTroco->text(), u"Troco = 20,00"_s);
    EXPECT_EQ(rows(u"select Documento,Valor from caixa where Documento like 'OS-00000003%'"_s),
              QStringList{u"OS-00000003/01-F1|100"_s});
    EXPECT_FALSE(QFile::exists(portPrinter()));
    EXPECT_TRUE(QString::fromLatin1(testing_support::readFileBytes(roll)).contains(u"Total Locacao"_s));
}

// The ticket credit pays part and the cash handed over is more than the
// rest: the cash book keeps only what stays in the till.
TEST_F(RentalPayment, ChangeBesideTheTicketCreditComesOffTheCashRow)
{
    exec(u"update categoria set Valor24=20"_s);
    exec(u"insert into cliente (Fantasia,Credito) values ('JOAO',10)"_s);
    const QString roll = rollPrinter();
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    c->NomeCliente->setText(u"JOAO"_s);
    type(c, u"100"_s);
    ui::MessageBoxScript::clear();
    key(c->DEntrada, Qt::Key_F5);
    ASSERT_TRUE(c->Valor0->isVisible());
    typeSlots(c, {u"15,00"_s});
    QFile::remove(roll);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(c->LbTroco->text(), u"Troco = 5,00"_s);
    EXPECT_EQ(rows(u"select Documento,Valor,FormaPagamento from caixa where Documento like 'OS-%'"_s),
              QStringList{u"OS-00000001/01-F1|10|DINHEIRO"_s});
}

// Each printer family closes a coupon paid by the ticket credit and cash:
// the payments it printed add up to the sale.
TEST_F(RentalPayment, ATicketAndCashCouponClosesOnEachPrinterFamily)
{
    product(u"200"_s, 80, 10);
    exec(u"update categoria set Valor24=20"_s);
    local(u"insert into formapag (Descricao,Dias,Administracao) values ('TICKET ELETRONICO',0,0)"_s);
    // The counter prints no lines on the Urano and Epson models: no coupon of theirs to close.
    for (const char* model : {"Bematech - MP2100 TH FI", "Bematech - MP20-FI", "Bematech - MP20-FI 2", "Daruma FS345",
                              "Elgin ECF IF 500 1E", "Mecaf", "Elgin FIT", "Schalter 5SFI 1E", "Sweda IF ST200"}) {
        exec(u"delete from cliente"_s);
        exec(u"insert into cliente (Fantasia,Credito) values ('JOAO',10)"_s);
        exec(u"update estoque set Saldo=10 where Codigo='100'"_s);
        printer(QString::fromLatin1(model));
        rollPrinter();
        ASSERT_TRUE(ecf::simulator().programForm(u"TICKET ELETRONICO"_s, false)) << model;
        // Printers paid by form codes take the forms by their printed names.
        local(u"update formapag set CodigoFormaPagamento='Dinheiro' where Descricao='DINHEIRO'"_s);
        local(u"update formapag set CodigoFormaPagamento=Descricao where Descricao='TICKET ELETRONICO'"_s);
        if (QByteArray(model).startsWith("Schalter")) {
            // This one takes a form by its place on the printer, from one.
            const auto& forms = ecf::simulator().state().forms;
            auto index = [&](const QString& name) {
                for (int i = 0; i < int(forms.size()); ++i)
                    if (forms[i].name.toUpper().startsWith(name.left(16)))
                        return u"0"_s + QString::number(i + 1);
                return QString();
            };
            local(u"update formapag set CodigoFormaPagamento=%1 where Descricao='DINHEIRO'"_s.arg(
                db::quote(index(u"DINHEIRO"_s))));
            local(u"update formapag set CodigoFormaPagamento=%1 where Descricao='TICKET ELETRONICO'"_s.arg(
                db::quote(index(u"TICKET ELETRONICO"_s))));
        }
        TCnBalcao* c = openSale();
        ASSERT_NE(c, nullptr) << model << qPrintable(texts().join(u'|'));
        c->NomeCliente->setText(u"JOAO"_s);
        ui::MessageBoxScript::queue(u"SIM"_s);  // a title the customer may have seen
        type(c, u"100"_s);
        const int coo = ecf::simulator().state().doc.coo;
        ui::MessageBoxScript::clear();
        key(c->DEntrada, Qt::Key_F5);
        if (!c->PnForma->isVisible()) {
            ADD_FAILURE() << model << qPrintable(texts().join(u'|'));
            cancelOpenCouponForNextTest(c);
            closeCounter();
            continue;
        }
        typeSlots(c, {u"10,00"_s});
        EXPECT_TRUE(texts().isEmpty()) << model << qPrintable(texts().join(u'|'));
        EXPECT_EQ(ecf::simulator().state().lastCouponCoo, coo) << model;
        QStringList paid;
        qint64 sum = 0;
        for (const auto& p : ecf::simulator().state().lastCouponPayments) {
            paid << p.form.toUpper().left(16);
            sum += p.amount;
        }
        paid.sort();
        EXPECT_EQ(paid, (QStringList{u"DINHEIRO"_s, u"TICKET ELETRONIC"_s})) << model;
        EXPECT_EQ(sum, 2000) << model;
        EXPECT_EQ(rows(u"select Credito from cliente where Fantasia='JOAO'"_s), QStringList{u"0"_s}) << model;
        if (!ecf::simulator().state().doc.kind.isEmpty())
            cancelOpenCouponForNextTest(c);
        closeCounter();
    }
}

// A reversed sale comes back to the counter as its lines, the same amounts
// (written by the counters' one routine), and leaves the stored sale.
TEST_F(RentalPayment, AReversedSaleComesBackAsItsLinesAndAmounts)
{
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"100"_s);
    pay(c, u"5,00"_s);
    ASSERT_EQ(c->LastBuy->text(), u"OS-00000001/01"_s) << qPrintable(texts().join(u'|'));
    const QString sold = value(u"select concat(Codigo,'|',round(Qtde,2),'|',round(Total,2)) from osdet"_s);
    ASSERT_EQ(sold, u"100|1.00|5.00"_s);
    Q_EMIT c->Estorno->clicked();
    ASSERT_TRUE(c->PnEstornar->isVisible());
    c->NumVendaEstornar->setText(u"00000001/01"_s);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(c->NumVendaEstornar, Qt::Key_Return);
    EXPECT_EQ(value(u"select concat(Codigo,'|',round(Qtde,2),'|',round(Total,2)) from itbalcao"_s), sold)
        << qPrintable(texts().join(u'|'));
    EXPECT_EQ(value(u"select count(*) from osdet where Numero='OS-00000001/01'"_s), u"0"_s);
}

// Key 1 of the utilities' printing page reprints a rental receipt by its
// number, the last one offered; an unknown number prints nothing.
TEST_F(RentalPayment, ARentalReceiptIsReprintedByItsNumber)
{
    const QString roll = rollPrinter();
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"100"_s);
    pay(c, u"5,00"_s);
    ASSERT_EQ(c->LastBuy->text(), u"OS-00000001/01"_s) << qPrintable(texts().join(u'|'));
    QFile::remove(roll);
    c->UtilClick();
    c->PgFerramenta->setCurrentIndex(0);
    key(c->EdUtil, Qt::Key_1);
    ASSERT_TRUE(c->PnEstornar->isVisible());
    EXPECT_EQ(c->NumVendaEstornar->text(), u"00000001/01"_s);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(c->NumVendaEstornar, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u"Deseja realmente Re-Imprimir a Locação de Número OS-00000001/01, Cliente [ BALCAO ]"_s});
    EXPECT_TRUE(QString::fromLatin1(testing_support::readFileBytes(roll)).contains(u"Numero :OS-00000001/01"_s));
    EXPECT_EQ(value(u"select count(*) from "_s + h().auditLog().auditTableName()
                    + u" where Detalhe like '%Reimprimir Locação [00000001/01]'"_s),
              u"1"_s);

    QFile::remove(roll);
    c->UtilClick();
    key(c->EdUtil, Qt::Key_1);
    c->NumVendaEstornar->setText(u"00000009/01"_s);
    ui::MessageBoxScript::clear();
    key(c->NumVendaEstornar, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u"A Locação de Número OS-00000009/01 não foi Encontrada no Movimento de Estoque + "
                                   u"Locação, Portanto não vai ser Re-Impressa."_s});
    EXPECT_FALSE(QFile::exists(roll));
}

// A sale with goods prints its receipt on the port printer when its paper
// type says so (a trailing blank does not matter), after the commit and
// beside the rental receipt; the question, when the shop wants it, comes
// first and "NAO" prints nothing. Key 3 prints the sale again.
TEST_F(RentalPayment, ASaleWithGoodsPrintsItsPortReceiptAndKeyThreePrintsItAgain)
{
    product(u"200"_s, 100, 10);
    exec(u"insert into cliente (Fantasia,Endereco,Cidade,UF) values ('JOAO','RUA A, 1','SAO PAULO','SP')"_s);
    exec(u"update configcn set CaixaPapel='BOBINA DIRETO NA IMPRESSORA ',TituloCaixa='CUPOM DE VENDA'"_s);
    const QString roll = rollPrinter();
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    h().setSetting(u"NomeEmpresa"_s, u"LOJA DO ZE"_s);
    c->NomeCliente->setText(u"JOAO"_s);
    type(c, u"200"_s);
    type(c, u"100"_s);
    ui::MessageBoxScript::clear();
    pay(c, u"120,00"_s);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(c->LbTroco->text(), u"Troco = 15,00"_s);
    const QString m(15, u' ');
    const QStringList receipt = portReceipt();
    ASSERT_GT(receipt.size(), 30) << qPrintable(receipt.join(u'\n'));
    EXPECT_EQ(receipt.mid(0, 4), (QStringList{u" "_s, u" "_s, u" "_s, m + QString(18, u' ') + u"LOJA DO ZE"_s}));
    EXPECT_EQ(receipt.value(7), m + QString(16, u' ') + u"CUPOM DE VENDA"_s);
    EXPECT_TRUE(receipt.contains(m + u"Numero : OS-00000001/01    Vendedor :"_s + c->NomeVendedor->text()))
        << qPrintable(receipt.join(u'\n'));
    const qsizetype first = receipt.indexOf(m + u"1   |200   |ITEM 200            |UN |  100,00"_s);
    ASSERT_GE(first, 0) << qPrintable(receipt.join(u'\n'));
    EXPECT_EQ(receipt.value(first + 1), m + u"1   |100   |ITEM 100            |UN |    5,00"_s);
    EXPECT_EQ(receipt.value(first + 3), QString(42, u' ') + u"Total a Pagar: 105,00"_s);
    EXPECT_EQ(receipt.value(first + 4), m + u"Cli:JOAO"_s);
    EXPECT_EQ(receipt.value(first + 8), m + u"Cid:SAO PAULO   UF:SP"_s);
    EXPECT_EQ(receipt.value(first + 11), m + u"Em Dinheiro  R$:120,00"_s);
    EXPECT_TRUE(receipt.contains(QString(20, u' ') + u"Este Cupom nao tem validade Fiscal"_s));
    EXPECT_TRUE(QString::fromLatin1(testing_support::readFileBytes(roll)).contains(u"      ***     Pagamento Antecipado    ****      "_s));

    // Printed again from the utilities: the number offered is the last sale's.
    QFile::remove(portPrinter());
    c->UtilClick();
    c->PgFerramenta->setCurrentIndex(0);
    key(c->EdUtil, Qt::Key_3);
    ASSERT_TRUE(c->PnEstornar->isVisible());
    EXPECT_EQ(c->NumVendaEstornar->text(), u"00000001/01"_s);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(c->NumVendaEstornar, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u"Deseja realmente Re-Imprimir a Locação de Número OS-00000001/01, Cliente [ JOAO ]"_s});
    EXPECT_TRUE(portReceipt().contains(m + u"1   |200   |ITEM 200            |UN |  100,00"_s));
    EXPECT_EQ(value(u"select count(*) from "_s + h().auditLog().auditTableName()
                    + u" where Detalhe like '%Reimprimir Venda [00000001/01]'"_s),
              u"1"_s);

    // Asked first: "NAO" prints no sale receipt.
    closeCounter();
    exec(u"update configcn set PerguntaImprimeSimples='T'"_s);
    QFile::remove(portPrinter());
    c = openSale();
    ASSERT_NE(c, nullptr);
    type(c, u"200"_s);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"NAO"_s);
    pay(c, u"100,00"_s);
    EXPECT_EQ(texts(), QStringList{u"ANA, Deseja Imprimir BOBINA DIRETO NA IMPRESSORA  ?"_s});
    EXPECT_EQ(value(u"select count(*) from os"_s), u"2"_s);
    EXPECT_FALSE(QFile::exists(portPrinter()));
}

// Key 2 reprints a return receipt by its number: each title with its
// planned and actual return day; paid in advance when the return has no
// ledger row. A rental's number is not a return's.
TEST_F(RentalPayment, AReturnReceiptIsReprintedByItsNumber)
{
    const QString roll = rollPrinter();
    exec(u"insert into venda (Empresa,Numero,Cliente,Data,Total) values ('LOJA','DV-00000003/01','JOAO','2025-03-12',8)"_s);
    exec(u"insert into vendadet (Empresa,Numero,Codigo,Descricao,Lote,PrecoVenda,Total,VlDesconto) values "
         u"('LOJA','DV-00000003/01','801','O FILME',  '11/03',3.5,3.5,0),"
         u"('LOJA','DV-00000003/01','802','OUTRO',    '11/03',4.5,0,4.5)"_s);
    exec(u"insert into os (Empresa,Numero,Cliente,Total) values ('LOJA','OS-00000004/01','JOAO',1)"_s);
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    c->UtilClick();
    c->PgFerramenta->setCurrentIndex(0);
    key(c->EdUtil, Qt::Key_2);
    ASSERT_TRUE(c->PnEstornar->isVisible());
    c->NumVendaEstornar->setText(u"00000003/01"_s);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(c->NumVendaEstornar, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u"Deseja realmente Re-Imprimir a Locação de Número DV-00000003/01, Cliente [ JOAO ]"_s});
    const QStringList receipt = QString::fromLatin1(testing_support::readFileBytes(roll)).split(u"\n\r"_s);
    const qsizetype first = receipt.indexOf(u"O FILME"_s + QString(35, u'.'));
    ASSERT_GE(first, 0) << qPrintable(receipt.join(u'\n'));
    EXPECT_EQ(receipt.value(first + 1), u"801"_s + QString(8, u' ') + u"  Prv=11/03 Ent=12/03     3,50"_s);
    EXPECT_EQ(receipt.mid(first + 4, 6),
              (QStringList{QString(48, u'-'), u"Itens Devolvidos.....:2"_s, u"Locacao..............: R$      8,00"_s,
                           u"Desconto Promocional.: R$      4,50"_s, QString(48, u'-'),
                           u"        ***     Pagamento Antecipado    ****    "_s}));
    EXPECT_EQ(value(u"select count(*) from "_s + h().auditLog().auditTableName()
                    + u" where Detalhe like '%Reimprimir Devolução [00000003/01]'"_s),
              u"1"_s);

    QFile::remove(roll);
    c->UtilClick();
    key(c->EdUtil, Qt::Key_2);
    c->NumVendaEstornar->setText(u"00000004/01"_s);
    ui::MessageBoxScript::clear();
    key(c->NumVendaEstornar, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u"A Locação de Número DV-00000004/01 não foi Encontrada no Movimento de Estoque + "
                                   u"Locação, Portanto não vai ser Re-Impressa."_s});
    EXPECT_FALSE(QFile::exists(roll));
}

// The counter's preview lays out the plan the payment would post.
TEST_F(RentalPayment, ThePreviewShowsThePlanOfTheComposedPayment)
{
    product(u"200"_s, 145, 10);
    local(u"insert into formapag (Descricao,Dias,Administracao) values ('DIAS',60,0)"_s);
    exec(u"update configcn set FormaPagamentoDias='BOLETO;DIAS'"_s);
    for (const auto& [k, v] : {std::pair{"Parcela1", "30"}, {"Parcela2", "60"}, {"Parcela3", "90"}})
        h().setSetting(QLatin1String(k), QLatin1String(v));
    exec(u"update configcn set BalcaoVendedor='ZE',BalcaoCliente='BALCAO'"_s);
    TCnBalcao* c = open(u" Balcão -  Versão: 1.0"_s, u"BALCAO"_s);
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    c->relogioLocal = [] { return QDateTime(QDate(2025, 3, 10), QTime(15, 0)); };
    type(c, u"100"_s);
    type(c, u"200"_s);
    ASSERT_EQ(lines().size(), 2) << qPrintable(texts().join(u'|'));
    key(c->DEntrada, Qt::Key_F5);
    ASSERT_TRUE(c->PnPrevia->isVisible());
    EXPECT_EQ(c->PreviaQ[0]->text(), u"1"_s);
    EXPECT_EQ(c->PreviaData[0]->text(), u"10/03/2025"_s);
    c->PreviaValor1->setText(u"50,00"_s);
    key(c->PreviaValor1, Qt::Key_Tab);
    EXPECT_EQ(c->PreviaValor2->text(), u"100,00"_s);
    c->PreviaForma[0]->setCurrentText(u"CARTAO"_s);
    c->PreviaData[0]->setText(u"10/05/2025"_s);
    c->PreviaQ[0]->setText(u"3"_s);
    ui::MessageBoxScript::clear();
    c->SigaPrevia->click();
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(c->PreviaPagamento->toPlainText().split(u'\n'),
              (QStringList{u"R$ 50,00 -  10/03/25 - F01 - DINHEIRO"_s, u"R$ 33,33 -  09/06/25 - F02 - CARTAO"_s,
                           u"R$ 33,33 -  09/07/25 - F03 - CARTAO"_s, u"R$ 33,34 -  08/08/25 - F04 - CARTAO"_s}));
    // A start date before today is refused.
    c->PreviaData[0]->setText(u"09/03/2025"_s);
    ui::MessageBoxScript::clear();
    c->SigaPrevia->click();
    EXPECT_EQ(texts(), QStringList{u"ANA, A data Inicial para Contagem de Pré-Datado não pode ser Menor que a data de Hoje."_s});
    EXPECT_EQ(value(u"select count(*) from os"_s), u"0"_s);
    // So is one of a slot left empty.
    c->PreviaData[0]->setText(u"10/03/2025"_s);
    c->PreviaData[2]->setText(u"09/03/2025"_s);
    ui::MessageBoxScript::clear();
    c->SigaPrevia->click();
    EXPECT_EQ(texts(), QStringList{u"ANA, A data Inicial para Contagem de Pré-Datado não pode ser Menor que a data de Hoje."_s});
    EXPECT_EQ(QApplication::focusWidget(), c->PreviaData[2]);
    c->PreviaData[2]->setText(u"10/03/2025"_s);
    // An instalment count below one or above 99 is refused on its field.
    for (const auto& [count, refusal] : {std::pair{"0", "mínimo = 1"}, {"-3", "mínimo = 1"}, {"100", "máximo = 99"}}) {
        SCOPED_TRACE(count);
        c->PreviaQ[1]->setText(QString::fromLatin1(count));
        c->PreviaPagamento->clear();
        ui::MessageBoxScript::clear();
        c->SigaPrevia->click();
        EXPECT_EQ(texts(), QStringList{u"ANA, A Quantidade de Parcelas tem que ser no "_s + QString::fromUtf8(refusal) + u" ."_s});
        EXPECT_EQ(QApplication::focusWidget(), c->PreviaQ[1]);
        EXPECT_TRUE(c->PreviaPagamento->toPlainText().isEmpty());
    }
    c->PreviaQ[1]->setText(u"1"_s);

    // The days form in slot 2 shows P1 ... P10: P1 is required, and each
    // positive day, in order, is one instalment from today.
    c->PreviaData[0]->setText(u"10/03/2025"_s);
    c->PreviaQ[0]->setText(u"1"_s);
    c->PreviaForma[0]->setCurrentText(u"DIAS"_s);
    ASSERT_TRUE(c->Pb[0]->isVisible());
    ui::MessageBoxScript::clear();
    c->SigaPrevia->click();
    EXPECT_EQ(texts(), QStringList{u"ANA, você escolheu uma Forma de Pagamento que exige o Preenchimento do P1,P2,P3...."_s});
    c->Pb[0]->setText(u"30"_s);
    c->Pb[1]->setText(u"0"_s);
    c->Pb[2]->setText(u"45"_s);
    ui::MessageBoxScript::clear();
    c->SigaPrevia->click();
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(c->PreviaPagamento->toPlainText().split(u'\n'),
              (QStringList{u"R$ 50,00 -  10/03/25 - F01 - DINHEIRO"_s, u"R$ 50,00 -  09/04/25 - F02 - DIAS"_s,
                           u"R$ 50,00 -  24/04/25 - F03 - DIAS"_s}));
    c->PreviaForma[0]->setCurrentText(u"CARTAO"_s);
    EXPECT_FALSE(c->Pb[0]->isVisible());
}

// A posting stopped after the coupon closed (the connection lost in the
// middle of the write) leaves the sale in its mark: the next opening posts
// it once, with its number and coupon, and cancels nothing.
TEST_F(RentalPayment, ASaleStoppedAfterItsCloseIsPostedOnceByTheNextOpening)
{
    // The next opening finishes it; F4 (cancel the open coupon) pressed
    // meanwhile posts it instead of cancelling the paid coupon.
    for (const bool byF4 : {false, true}) {
        SCOPED_TRACE(byF4 ? "F4" : "opening");
        TCnBalcao* c = saleOfTheTitle();
        ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
        const int coo = ecf::simulator().state().doc.coo;
        payStoppedWhileWriting(c);
        EXPECT_EQ(ecf::simulator().state().lastCouponCoo, coo);
        EXPECT_EQ(value(u"select count(*) from os"_s), u"0"_s);
        EXPECT_TRUE(data::PendingMark(videorental::internal::rentalPendingMarkPath(h())).held());
        ui::MessageBoxScript::clear();
        if (byF4) {
            ui::runGuarded([&] { c->CancelaCupomAbertoClick(); });
        } else {
            closeCounter();
            c = openSale();
            ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
        }
        EXPECT_FALSE(ecf::simulator().state().lastCouponCancelled);
        expectOnlyDocument(u"os"_s, u"OS-00000001/01"_s, coo, u"5"_s);
        EXPECT_EQ(rows(u"select Saldo from estoque where Codigo='100'"_s), QStringList{u"0"_s});
        EXPECT_FALSE(data::PendingMark(videorental::internal::rentalPendingMarkPath(h())).held());
        closeCounter();
        c = openSale();
        EXPECT_EQ(value(u"select count(*) from os"_s), u"1"_s);
        EXPECT_EQ(value(u"select os from contador"_s), u"1"_s);
        closeCounter();
    }
}

// F3 (cancel the last coupon) with a paid sale still waiting for its
// posting (its coupon the printer's last) posts that sale and cancels
// nothing: the coupon is the sale's, not the last one written. The cashier
// is told so, and that F3 again cancels it.
TEST_F(RentalPayment, F3WithAPaidSaleWaitingForItsPostingPostsItAndCancelsNoCoupon)
{
    rollPrinter();
    TCnBalcao* c = saleOfTheTitle();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    // The workstation's last sale, on an earlier coupon.
    exec(u"insert into os (Empresa,Numero,Tipo,Cliente,CupomFiscal,Total) values ('LOJA','OS-000123/03','0','JOAO','000077',5)"_s);
    const int coo = ecf::simulator().state().doc.coo;
    payStoppedWhileWriting(c);
    closeCounter();
    // The opening cannot write it either: the counter opens empty, the sale in its mark.
    exec(u"create trigger os_recusa before insert on os for each row signal sqlstate '45000' set message_text='recusada'"_s);
    const auto dropTrigger = qScopeGuard([] { exec(u"drop trigger if exists os_recusa"_s); });
    h().ListaDireitos << u"cinelarcaixaexcluir"_s;
    c = openSale();
    exec(u"drop trigger if exists os_recusa"_s);
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    ASSERT_EQ(c->LastBuy->text().trimmed(), u"OS-000123/03"_s);
    ASSERT_TRUE(data::PendingMark(videorental::internal::rentalPendingMarkPath(h())).held());
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    ui::runGuarded([&] { c->CancelaFiscalClick(); });
    EXPECT_FALSE(ecf::simulator().state().lastCouponCancelled) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(texts(), QStringList{u"ANA, a Venda [OS-00000001/01], que aguardava ser gravada, foi gravada agora e nenhum cupom foi "
                                   u"cancelado. Se ainda quiser cancelar o último Cupom Fiscal, pressione F3 de novo !!!"_s});
    EXPECT_EQ(rows(u"select concat(Numero,'|',CupomFiscal) from os order by Numero"_s),
              (QStringList{u"OS-00000001/01|"_s + QString::number(coo).rightJustified(6, u'0'), u"OS-000123/03|000077"_s}));
    EXPECT_EQ(rows(u"select Documento,Valor from caixa where Documento like 'OS-%'"_s), QStringList{u"OS-00000001/01-F1|5"_s});
    EXPECT_FALSE(data::PendingMark(videorental::internal::rentalPendingMarkPath(h())).held());
}

// A second run of this binary rents title 100 for 5,00 in cash on the
// printer of its own folder and is killed at the pay key's step its parent
// names.
TEST_F(RentalPayment, DISABLED_KilledPayKeyChild)
{
    const QString out = qEnvironmentVariable("ZIVARA_LOCACAOCUPOM_CHILD");
    if (out.isEmpty())
        GTEST_SKIP() << "run by RentalPayment.AKilledPayKeyLeavesTheSaleWholeOnceOrItsCouponCancelled";
    ASSERT_TRUE(testing_support::tellParent(out, h().ZivaraRede, hub->folder().path()));
    TCnBalcao* b = saleOfTheTitle();
    ASSERT_NE(b, nullptr);
    testing_support::pressKilledAt(qgetenv("ZIVARA_LOCACAOCUPOM_KILL_AT"), [&] { pay(b, u"5,00"_s); });
}

// Killed around its coupon's close, the rental is found at the next opening
// on the killed run's rows, mark and printer: before the close no sale and
// no standing coupon; after it the sale once with its coupon, ledger, cash
// book and stock.
TEST_F(RentalPayment, AKilledPayKeyLeavesTheSaleWholeOnceOrItsCouponCancelled)
{
    const std::vector<QStringList> children = testing_support::killedChildrenOf(
        u"RentalPayment.DISABLED_KilledPayKeyChild"_s, u"ZIVARA_LOCACAOCUPOM"_s, testing_support::payKeyStops);
    const QString ownRoot = ecf::simulator().root();
    for (size_t i = 0; i < std::size(testing_support::payKeyStops); ++i) {
        const auto& c = testing_support::payKeyStops[i];
        SCOPED_TRACE(c.step);
        const QString mark = videorental::internal::rentalPendingMarkPath(h());
        const auto child = testing_support::takeOver(children[i], h().ZivaraRede,
                                                     {"os", "osdet", "recpag", "caixa", "estoque", "contador"},
                                                     hub->folder().path(), {mark, pos::openCouponMarkerPath(h())});
        ASSERT_TRUE(child) << "the child did not end by the kill";
        EXPECT_TRUE(data::PendingMark(mark).held());
        EXPECT_EQ(value(u"select count(*) from os"_s), u"0"_s) << "nothing committed";
        exec(u"update configcn set ImpressoraFiscal='Bematech - MP2100 TH FI',PortaFiscal=2"_s);
        TCnBalcao* b = openSale();
        ASSERT_NE(b, nullptr) << qPrintable(texts().join(u'|'));
        EXPECT_FALSE(data::PendingMark(mark).held());
        // The printer reached (its documents read) holds no coupon open.
        EXPECT_EQ(fiscal::DriverDoCupom(h())->couponOpen(), 0);
        testing_support::expectSalesStandOnePerCoupon(h().ZivaraRede, u"select CupomFiscal from os order by CupomFiscal"_s);
        if (c.paid) {
            EXPECT_EQ(testing_support::standingCoupons().value(0).section(u' ', 1), u"5.00"_s);
            EXPECT_EQ(value(u"select count(*) from osdet"_s), u"1"_s);
            EXPECT_EQ(value(u"select count(*) from recpag"_s), u"1"_s);
            EXPECT_EQ(rows(u"select Documento,Valor from caixa where Documento like 'OS-%'"_s),
                      QStringList{u"OS-00000001/01-F1|5"_s});
            EXPECT_EQ(value(u"select Saldo from estoque where Codigo='100'"_s), u"0"_s);
        } else {
            EXPECT_EQ(value(u"select count(*) from recpag"_s), u"0"_s);
            EXPECT_EQ(value(u"select count(*) from caixa where Documento like 'OS-%'"_s), u"0"_s);
            EXPECT_EQ(value(u"select Saldo from estoque where Codigo='100'"_s), u"1"_s);
        }
        closeCounter();
        testing_support::giveBack(*child, h().ZivaraRede, ownRoot);
    }
}

// A second run of this binary sells the first rental and is killed at the
// step its parent names.
TEST_F(RentalPayment, DISABLED_KilledPaymentChild)
{
    const QString out = qEnvironmentVariable("ZIVARA_LOCACAO_CHILD");
    if (out.isEmpty())
        GTEST_SKIP() << "run by RentalPayment.AKilledPaymentPostsTheSaleOnceOrNotAtAll";
    {
        QFile f(out + u"/base"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(value(u"select database()"_s).toUtf8());
    }
    TCnBalcao* c = openSale();
    ASSERT_NE(c, nullptr);
    type(c, u"100"_s);
    const QByteArray wanted = qgetenv("ZIVARA_LOCACAO_KILL_AT");
    db::setStepHook([wanted](const char* step) {
        if (wanted == step)
            ::raise(SIGKILL);
    });
    pay(c, u"5,00"_s);
    db::setStepHook({});
    ::raise(SIGKILL);
}

// Killed at any step of the posting, the sale is there once with all its
// rows or not at all; a new opening posts a sale killed after its close
// and before its commit, without cancelling its coupon.
TEST_F(RentalPayment, AKilledPaymentPostsTheSaleOnceOrNotAtAll)
{
    const std::vector<const char*> kills = {"locacao.header", "locacao.lines", "locacao.ledger",
                                            "locacao.cashbook", "locacao.stock", "locacao.commit", ""};
    const std::vector<QStringList> children =
        testing_support::killedChildren(u"RentalPayment.DISABLED_KilledPaymentChild"_s, u"ZIVARA_LOCACAO"_s, kills);
    for (size_t i = 0; i < kills.size(); ++i) {
        SCOPED_TRACE(kills[i]);
        ASSERT_EQ(children[i].size(), 1) << "the child did not end by the kill";
        const QString in = u" from `"_s + children[i][0] + u"`."_s;
        const bool committed = QByteArray(kills[i]).isEmpty();
        EXPECT_EQ(value(u"select concat_ws('|',(select count(*)"_s + in + u"os),(select count(*)"_s + in
                        + u"osdet),(select count(*)"_s + in + u"recpag),(select count(*)"_s + in
                        + u"caixa where Documento like 'OS-%'),(select cast(Saldo as signed)"_s + in
                        + u"estoque where Codigo='100'),(select os"_s + in + u"contador))"_s),
                  committed ? u"1|1|1|1|0|1"_s : u"0|0|0|0|1|1"_s);
        exec(u"drop database `"_s + children[i][0] + u"`"_s);
        exec(u"drop database if exists `"_s + children[i][0] + u"tmp`"_s);
    }
}

} // namespace

// ------------------------------------------------------------ returns and exchanges

// What a returned title charges: late pays a rental, early pays nothing when
// paid in advance, the planned day only the rental left for the return.
TEST(RentalReturnCharge, LateEarlyAndOnTimeByThePaymentState)
{
    const QDateTime due(QDate(2025, 3, 11), QTime(23, 50));
    const char* late = ", Atraso na entrega !!! O título [CASABLANCA] tinha a devolução prevista para 11/03/2025 23:50 e "
                       "está com %1 de atraso: a devolução cobra R$ 5,00 de locação.";
    const struct {
        bool payable;
        QDateTime now;
        QString message;
        double price;
    } cases[] = {
        {false, QDateTime(QDate(2025, 3, 12), QTime(10, 0)), QString::fromUtf8(late).arg(u"1 dia"_s), 5},
        {true, QDateTime(QDate(2025, 3, 12), QTime(10, 0)), QString::fromUtf8(late).arg(u"1 dia"_s), 5},
        {false, QDateTime(QDate(2025, 3, 11), QTime(23, 50, 1)), QString::fromUtf8(late).arg(u"1 dia"_s), 5},
        // A day and a minute late: two begun days.
        {false, QDateTime(QDate(2025, 3, 12), QTime(23, 51)), QString::fromUtf8(late).arg(u"2 dias"_s), 5},
        {true, QDateTime(QDate(2025, 3, 11), QTime(23, 49)), QString(), 5},
        {false, QDateTime(QDate(2025, 3, 11), QTime(23, 49)), QString(), 0},
        {false, QDateTime(QDate(2025, 3, 10), QTime(9, 0)), u", Atecipado Previsto [11/03/2025 23:50:00] !!!"_s, 0},
        {true, QDateTime(QDate(2025, 3, 10), QTime(9, 0)), u", Atecipado Previsto [11/03/2025 23:50:00] !!!"_s, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.toString(u"dd/MM hh:mm:ss"_s).toStdString() + (c.payable ? " payable" : " paid"));
        const videorental::internal::ReturnCharge r =
            videorental::internal::returnCharge(c.payable, due, c.now, 5, u"CASABLANCA "_s);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.price, c.price);
    }
}

class RentalReturn : public RentalPayment {
protected:
    void SetUp() override
    {
        RentalPayment::SetUp();
        exec(u"insert into cliente (Fantasia,Credito,LimiteCredito) values ('JOAO',0,0),('BIA',0,0),('BALCAO',0,0)"_s);
        exec(u"update estoque set Saldo=0 where Codigo='100'"_s);
        product(u"101"_s, 1, 0, u"Locação"_s, u"UN"_s, u"LANCAMENTO"_s);
    }
    // A rental of one title, due 11/03/2025 23:50; paid in advance (a ledger
    // row) or left for its return (the mark, no ledger row).
    static void rented(const QString& numero, const QString& cliente, const QString& code, bool paid, const char* tipo = "0")
    {
        exec(u"insert into os (Empresa,Numero,Tipo,Cliente,Total,Observacao) values ('LOJA',%1,%2,%3,5,%4)"_s.arg(
            db::quote(numero), db::quote(QLatin1String(tipo)), db::quote(cliente),
            db::quote(paid ? QString() : u"(Pagamento na Devolução)"_s)));
        exec(u"insert into osdet (Empresa,Numero,Tipo,Codigo,Descricao,Qtde,PrecoVenda,Total,InicioServico) values "
             u"('LOJA',%1,%2,%3,'ITEM',1,5,5,'2025-03-11 23:50:00')"_s.arg(db::quote(numero), db::quote(QLatin1String(tipo)),
                                                                          db::quote(code)));
        if (paid)
            exec(u"insert into recpag (Empresa,Documento,Cliente,ValorPrevisto) values ('LOJA',%1,%2,5)"_s.arg(
                db::quote(numero + u"-F01"_s), db::quote(cliente)));
    }
    TCnBalcao* openAt(const QDateTime& now)
    {
        TCnBalcao* c = open();
        if (c)
            c->relogioLocal = [now] { return now; };
        return c;
    }
    // A sale of 100 on the payment panel, its discount's maximum at 10 %,
    // released by CHEFE (123, with the right) or BETO (456, without it).
    TCnBalcao* payingUnderAMaximum()
    {
        ensure(u"senhagr"_s, false);
        exec(u"delete from senhagr"_s);
        exec(u"insert into senhagr (Apelido,Senha,Direitos) values ('CHEFE',%1,'{cinelarcaixadesconto}[T]'),('BETO',%2,'')"_s
                 .arg(db::quote(shell::EncodePassword(u"123"_s, 20)), db::quote(shell::EncodePassword(u"456"_s, 20))));
        exec(u"update configcn set DescontoMaximo=10"_s);
        product(u"200"_s, 100, 10);
        TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
        EXPECT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
        if (!c)
            return nullptr;
        type(c, u"200"_s);
        key(c->DEntrada, Qt::Key_F5);
        EXPECT_TRUE(c->PnForma->isVisible());
        return c->PnForma->isVisible() ? c : nullptr;
    }
};

TEST_F(RentalReturn, ALateTitleIsChargedPostedAsTheReturnAndComesBackOnce)
{
    const QString roll = rollPrinter();
    rented(u"OS-00000007/01"_s, u"JOAO"_s, u"100"_s, true);
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    key(c->DEntrada, Qt::Key_F7);
    EXPECT_EQ(c->PnProduto->text(), u"Devolução"_s);
    type(c, u"100"_s);
    EXPECT_EQ(texts(), QStringList{u"ANA, Atraso na entrega !!! O título [ITEM 100] tinha a devolução prevista para "_s
                                   u"11/03/2025 23:50 e está com 1 dia de atraso: a devolução cobra R$ 5,00 de locação."_s});
    EXPECT_EQ(lines(u"Tipo,Imprimiu,Numero,format(Total,2)"_s), QStringList{u"D|T|OS-00000007/01|5.00"_s});
    EXPECT_EQ(c->NomeCliente->text(), u"JOAO"_s);
    EXPECT_FALSE(c->PnPagamentoDevolucao->isVisible());
    EXPECT_EQ(c->TotalDisplay->text(), u"5,00"_s);
    // Its one copy is taken already.
    ui::MessageBoxScript::clear();
    type(c, u"100"_s);
    EXPECT_EQ(texts(), QStringList{u"ANA, não foi encontrada locação para o código [100] !!!"_s});
    EXPECT_EQ(lines().size(), 1);

    ui::MessageBoxScript::clear();
    pay(c, u"5,00"_s);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    const QString number = u"DV-00000001/01"_s;
    EXPECT_EQ(rows(u"select Numero,Tipo,Total,Cliente from venda"_s), QStringList{number + u"|7|5|JOAO"_s});
    EXPECT_EQ(rows(u"select Numero,Tipo,Codigo,Lote from vendadet"_s), QStringList{number + u"|7|100|11/03"_s});
    EXPECT_EQ(rows(u"select TerminoServico from osdet"_s), QStringList{u"12/03/25 10:00:00"_s});
    EXPECT_EQ(rows(u"select Saldo from estoque where Codigo='100'"_s), QStringList{u"1"_s});
    EXPECT_EQ(rows(u"select Documento,Valor from caixa where Documento like 'DV-%'"_s), QStringList{number + u"-F1|5"_s});
    EXPECT_EQ(rows(u"select Documento from recpag where Documento like 'DV-%'"_s), QStringList{number + u"-F01"_s});
    EXPECT_EQ(c->PnProduto->text(), u"Livre"_s);
    EXPECT_TRUE(lines().isEmpty());
    // The receipt of a return paid at it names the forms it was paid with.
    const QStringList receipt = QString::fromLatin1(testing_support::readFileBytes(roll)).split(u"\n\r"_s);
    const qsizetype paidAt = receipt.indexOf(u"---- Pago na Devolucao - Forma de Pagamento ----"_s);
    ASSERT_GE(paidAt, 0) << qPrintable(receipt.join(u'\n'));
    EXPECT_EQ(receipt.value(paidAt + 1), u"DINHEIRO............:  R$      5,00"_s) << qPrintable(receipt.join(u'\n'));
    EXPECT_FALSE(receipt.join(u'\n').contains(u"Pagar na Devolucao"_s));

    // Back in the return mode, the title is not out any more.
    key(c->DEntrada, Qt::Key_F7);
    ui::MessageBoxScript::clear();
    type(c, u"100"_s);
    EXPECT_EQ(texts(), QStringList{u"ANA, não foi encontrada locação para o código [100] !!!"_s});
}

// A posted return the rental's table will not keep as its last sale is told
// as the return it is.
TEST_F(RentalReturn, AReturnTheWorkstationCannotKeepAsItsLastIsToldAsTheReturn)
{
    rollPrinter();
    rented(u"OS-00000007/01"_s, u"JOAO"_s, u"100"_s, true);
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    key(c->DEntrada, Qt::Key_F7);
    type(c, u"100"_s);
    EXPECT_EQ(paidWithTheLastSaleRefused(c, u"5,00"_s), QStringList{lastSaleNotKept(u"Devolução"_s, u"DV-00000001/01"_s)});
    EXPECT_EQ(rows(u"select Numero from venda"_s), QStringList{u"DV-00000001/01"_s});
}

// A return that charges something is sold on the coupon, title by title at
// its charge; one that charges nothing opens none.
TEST_F(RentalReturn, AReturnsChargesAreSoldOnTheCouponAndAReturnOfNothingPrintsNone)
{
    printer();
    const QString roll = rollPrinter();
    exec(u"update categoria set Valor24=5.5"_s);
    rented(u"OS-00000007/01"_s, u"JOAO"_s, u"100"_s, true);
    // Due in two days, paid in advance: brought back early it charges nothing.
    exec(u"insert into os (Empresa,Numero,Tipo,Cliente,Total) values ('LOJA','OS-00000008/01','0','JOAO',4.5)"_s);
    exec(u"insert into osdet (Empresa,Numero,Tipo,Codigo,Descricao,Qtde,PrecoVenda,Total,InicioServico) values "
         u"('LOJA','OS-00000008/01','0','101','ITEM',1,4.5,4.5,'2025-03-14 23:50:00')"_s);
    exec(u"insert into recpag (Empresa,Documento,Cliente,ValorPrevisto) values ('LOJA','OS-00000008/01-F01','JOAO',4.5)"_s);
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    const int cooBefore = ecf::simulator().state().coo;
    const qint64 grossBefore = ecf::simulator().state().dayGross;
    key(c->DEntrada, Qt::Key_F7);
    type(c, u"100"_s);
    type(c, u"101"_s);
    ASSERT_EQ(lines(u"Tipo,Codigo,format(Total,2)"_s), (QStringList{u"D|100|5.00"_s, u"D|101|0.00"_s}));
    ui::MessageBoxScript::clear();
    pay(c, u"10,00"_s);
    EXPECT_EQ(texts(), QStringList{}) << qPrintable(texts().join(u'|'));
    const ecf::PrinterState& state = ecf::simulator().state();
    EXPECT_GT(state.lastCouponCoo, cooBefore);
    EXPECT_EQ(state.lastCouponTotal, 500);
    EXPECT_EQ(state.dayGross - grossBefore, 500);
    ASSERT_EQ(state.lastCouponPayments.size(), 1u);
    EXPECT_EQ(state.lastCouponPayments[0].amount, 1000);
    EXPECT_EQ(rows(u"select Total,CupomFiscal from venda where Numero='DV-00000001/01'"_s),
              QStringList{u"5|"_s + QString::number(state.lastCouponCoo).rightJustified(6, u'0')});
    EXPECT_EQ(rows(u"select count(*) from osdet where TerminoServico is not null"_s), QStringList{u"2"_s});
    EXPECT_FALSE(QFile::exists(pos::openCouponMarkerPath(h())));
    // The return receipt dates as the rental receipt does.
    const QString paper = QString::fromLatin1(testing_support::readFileBytes(roll));
    EXPECT_TRUE(paper.contains(QRegularExpression(u"[\\r\\n]\\d\\d/\\d\\d/\\d{4}  Hora:"_s))) << qPrintable(paper);

    // A title early and paid: nothing to pay, no coupon.
    exec(u"update osdet set TerminoServico=null where Numero='OS-00000008/01'"_s);
    const int cooAfter = ecf::simulator().state().coo;
    key(c->DEntrada, Qt::Key_F7);
    type(c, u"101"_s);
    ui::MessageBoxScript::clear();
    key(c->DEntrada, Qt::Key_F5);
    if (c->PnForma->isVisible())
        key(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(ecf::simulator().state().coo, cooAfter) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(rows(u"select count(*) from osdet where TerminoServico is not null"_s), QStringList{u"2"_s});
}

// A return whose charges closed on the coupon and whose posting failed
// keeps its mark: the cashier is told the coupon is closed and to press F2,
// and the next F2 or opening posts it once with that coupon, no other. A
// mark kept before it said it closes a coupon, whose coupon it names, stays
// too when an opening cannot post it either.
TEST_F(RentalReturn, AReturnWhosePostingFailsAfterItsCouponClosedIsPostedOnceLater)
{
    enum class Then { F2, Opening, OpeningOfAnEarlierMark };
    for (const Then then : {Then::F2, Then::Opening, Then::OpeningOfAnEarlierMark}) {
        const bool byF2 = then == Then::F2;
        SCOPED_TRACE(byF2 ? "F2" : then == Then::Opening ? "opening" : "earlier mark");
        for (const char* t : {"venda", "vendadet", "osdet", "os", "recpag", "contador"})
            exec(u"delete from "_s + QLatin1String(t));
        exec(u"delete from caixa where Documento like 'DV-%'"_s);
        printer();
        rented(u"OS-00000007/01"_s, u"JOAO"_s, u"100"_s, true);
        TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
        ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
        key(c->DEntrada, Qt::Key_F7);
        type(c, u"100"_s);
        const int cooBefore = ecf::simulator().state().lastCouponCoo;
        // The server refuses the return's lines once the coupon has closed.
        db::setStepHook([](const char* step) {
            if (QByteArray(step) == "paykey.closed")
                exec(u"create trigger vendadet_recusa before insert on vendadet for each row "
                     u"signal sqlstate '45000' set message_text='recusada'"_s);
        });
        ui::MessageBoxScript::clear();
        pay(c, u"5,00"_s);
        db::setStepHook({});
        exec(u"drop trigger if exists vendadet_recusa"_s);
        const int coo = ecf::simulator().state().lastCouponCoo;
        EXPECT_GT(coo, cooBefore);
        EXPECT_EQ(value(u"select count(*) from venda"_s), u"0"_s);
        EXPECT_TRUE(data::PendingMark(videorental::internal::rentalPendingMarkPath(h())).held());
        ASSERT_EQ(texts().size(), 1) << qPrintable(texts().join(u'|'));
        EXPECT_TRUE(texts()[0].contains(u"O Cupom Fiscal está fechado; pressione F2 para gravar a Devolução novamente"_s))
            << qPrintable(texts()[0]);
        if (then == Then::OpeningOfAnEarlierMark) {
            const data::PendingMark mark(videorental::internal::rentalPendingMarkPath(h()));
            QJsonObject kept;
            QString phase;
            ASSERT_TRUE(mark.read(kept, phase));
            ASSERT_TRUE(kept.contains(u"fechacupom"_s));
            kept.remove(u"fechacupom"_s);
            ASSERT_TRUE(mark.write(kept, phase));
            closeCounter();
            exec(u"create trigger vendadet_recusa before insert on vendadet for each row "
                 u"signal sqlstate '45000' set message_text='recusada'"_s);
            ui::MessageBoxScript::clear();
            c = openAt(QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
            exec(u"drop trigger if exists vendadet_recusa"_s);
            ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
            EXPECT_TRUE(data::PendingMark(videorental::internal::rentalPendingMarkPath(h())).held());
            EXPECT_TRUE(texts().join(u'|').contains(u"O Cupom Fiscal está fechado; pressione F2 para gravar a Devolução novamente"_s))
                << qPrintable(texts().join(u'|'));
        }
        ui::MessageBoxScript::clear();
        if (byF2) {
            ui::runGuarded([&] { c->ExecutarPagamentoClick(); });
        } else {
            closeCounter();
            c = openAt(QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
            ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
        }
        EXPECT_EQ(ecf::simulator().state().lastCouponCoo, coo) << "no second coupon";
        EXPECT_FALSE(ecf::simulator().state().lastCouponCancelled);
        expectOnlyDocument(u"venda"_s, u"DV-00000001/01"_s, coo, u"5"_s);
        EXPECT_EQ(rows(u"select count(*) from osdet where TerminoServico is not null"_s), QStringList{u"1"_s});
        EXPECT_FALSE(data::PendingMark(videorental::internal::rentalPendingMarkPath(h())).held());
        EXPECT_TRUE(lines().isEmpty());
        EXPECT_EQ(c->PnProduto->text(), u"Livre"_s);
        closeCounter();
    }
}

// A title brought back at another counter after it was typed here is found
// out before the pay key prints or charges anything: the cashier is told
// which title and what to do, its line is the one selected, and once F4
// takes it out the rest of the return is paid and posted.
TEST_F(RentalReturn, ATitleReturnedAtAnotherCounterIsRefusedBeforeAnythingIsChargedOrPrinted)
{
    printer();
    rollPrinter();
    rented(u"OS-00000007/01"_s, u"JOAO"_s, u"100"_s, true);
    rented(u"OS-00000008/01"_s, u"JOAO"_s, u"101"_s, true);
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 12), QTime(10, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    c->DireitoExcluirItem = true;
    key(c->DEntrada, Qt::Key_F7);
    type(c, u"100"_s);
    type(c, u"101"_s);
    ASSERT_EQ(lines(u"Codigo,format(Total,2)"_s), (QStringList{u"100|5.00"_s, u"101|5.00"_s}));
    // Another counter posts the return of title 100 meanwhile.
    exec(u"update osdet set TerminoServico='2025-03-12 09:59:00' where Numero='OS-00000007/01'"_s);
    const int coo = ecf::simulator().state().coo;
    const qint64 gross = ecf::simulator().state().dayGross;
    ui::MessageBoxScript::clear();
    pay(c, u"10,00"_s);
    EXPECT_EQ(texts(), QStringList{u"ANA, o título [100 - ITEM 100] da locação [OS-00000007/01] já foi devolvido em outro caixa: "
                                   u"nada foi cobrado. Retire-o desta devolução com F4 (Excluir), na linha selecionada, e "
                                   u"pressione F5 e F2 novamente !!!"_s});
    EXPECT_EQ(ecf::simulator().state().coo, coo);
    EXPECT_EQ(ecf::simulator().state().dayGross, gross);
    EXPECT_TRUE(ecf::simulator().state().doc.items.empty());
    EXPECT_FALSE(data::PendingMark(videorental::internal::rentalPendingMarkPath(h())).held());
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"0"_s);
    EXPECT_FALSE(c->PnForma->isVisible());
    EXPECT_EQ(c->CnDb()->ItBalcao.fieldByName(u"Codigo"_s).asString(), u"100"_s);

    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(c->DbgVenda, Qt::Key_F4);
    ASSERT_EQ(lines(u"Codigo"_s), QStringList{u"101"_s}) << qPrintable(texts().join(u'|'));
    ui::MessageBoxScript::clear();
    pay(c, u"5,00"_s);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(ecf::simulator().state().lastCouponTotal, 500);
    expectOnlyDocument(u"venda"_s, u"DV-00000001/01"_s, ecf::simulator().state().lastCouponCoo, u"5"_s);
    EXPECT_EQ(rows(u"select Codigo from vendadet"_s), QStringList{u"101"_s});
    EXPECT_EQ(rows(u"select Numero,TerminoServico from osdet order by Numero"_s),
              (QStringList{u"OS-00000007/01|12/03/25 09:59:00"_s, u"OS-00000008/01|12/03/25 10:00:00"_s}));
    EXPECT_FALSE(data::PendingMark(videorental::internal::rentalPendingMarkPath(h())).held());
}

TEST_F(RentalReturn, ReturnModeRefusesGoodsUnknownCodesBudgetsAndAnotherCustomersTitle)
{
    product(u"200"_s, 10, 5);
    rented(u"OS-00000001/01"_s, u"JOAO"_s, u"100"_s, true);
    rented(u"OS-00000002/01"_s, u"BIA"_s, u"101"_s, true);
    rented(u"OR-00000001/01"_s, u"JOAO"_s, u"200"_s, true, "3");
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 11), QTime(12, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"200"_s);
    ui::MessageBoxScript::clear();
    key(c->DEntrada, Qt::Key_F7);
    EXPECT_EQ(texts(), QStringList{u"ANA, não é possível entrar no modo de Devolução com produtos lançados !!!"_s});
    EXPECT_NE(c->PnProduto->text(), u"Devolução"_s);
    local(u"delete from itbalcao"_s);
    c->LimparDados();

    key(c->DEntrada, Qt::Key_F7);
    ui::MessageBoxScript::clear();
    for (const char* code : {"999", "200", "100", "101"})
        type(c, QString::fromLatin1(code));
    EXPECT_EQ(texts(), (QStringList{u"ANA, não foi encontrada locação para o código [999] !!!"_s,
                                    u"ANA, não foi encontrada locação para o código [200] !!!"_s,
                                    u"ANA, cliente [BIA] da Devolução deste Filme é diferente do Cliente em Processo de "
                                    u"Devolução atual [JOAO] !!!"_s}));
    EXPECT_EQ(lines(u"Codigo,Numero,format(Total,2)"_s), QStringList{u"100|OS-00000001/01|0.00"_s});
}

// Renting with the payment left for the return: no ledger row, the rental
// marked; its on-time return charges the rental. A rental paid in cash with
// no ledger row is paid: back on time it costs nothing.
TEST_F(RentalReturn, ARentalLeftForItsReturnIsChargedThenAndACashOneIsNot)
{
    const QString roll = rollPrinter();
    exec(u"update cliente set LimiteCredito=5 where Fantasia='BALCAO'"_s);
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"100"_s);
    ASSERT_TRUE(c->CkPagamentoDevolucao->isVisible());
    c->CkPagamentoDevolucao->click();
    ui::MessageBoxScript::clear();
    pay(c, u"0,00"_s);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(rows(u"select Numero,Observacao from os"_s), QStringList{u"OS-00000001/01|(Pagamento na Devolução)"_s});
    EXPECT_EQ(rows(u"select count(*) from recpag"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"select count(*) from caixa where Documento like 'OS-%'"_s), QStringList{u"0"_s});
    const QStringList receipt = QString::fromLatin1(testing_support::readFileBytes(roll)).split(u"\n\r"_s);
    EXPECT_TRUE(receipt.contains(u"Pagar na Devolucao...: R$      5,00"_s)) << qPrintable(receipt.join(u'\n'));

    rented(u"OS-00000009/01"_s, u"BALCAO"_s, u"101"_s, true);
    exec(u"delete from recpag"_s);
    c->relogioLocal = [] { return QDateTime(QDate(2025, 3, 11), QTime(12, 0)); };
    key(c->DEntrada, Qt::Key_F7);
    ui::MessageBoxScript::clear();
    type(c, u"100"_s);
    EXPECT_TRUE(c->PnPagamentoDevolucao->isVisible());
    type(c, u"101"_s);
    EXPECT_FALSE(c->PnPagamentoDevolucao->isVisible());
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(lines(u"Codigo,format(Total,2)"_s), (QStringList{u"100|5.00"_s, u"101|0.00"_s}));
}

// An exchange: the goods taken first, those brought back on the exchange
// panel. Even, it is confirmed and posted without payment; otherwise the
// difference is paid. The return is posted with the sale, which names it.
// Rentals left for their return come off the coupon of a sale with goods,
// each at its own position on the printer: the goods between them stay on
// the coupon and are what it is paid.
TEST_F(RentalReturn, RentalsLeftForTheirReturnComeOffTheCouponAndTheGoodsBetweenThemStay)
{
    printer();
    rollPrinter();
    exec(u"update cliente set LimiteCredito=10 where Fantasia='BALCAO'"_s);
    exec(u"update estoque set Saldo=1 where Codigo in ('100','101')"_s);
    product(u"200"_s, 10, 5);
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    for (const char* code : {"100", "200", "101"})
        type(c, QString::fromLatin1(code));
    ASSERT_EQ(ecf::simulator().state().doc.items.size(), 3u);
    ASSERT_TRUE(c->CkPagamentoDevolucao->isVisible());
    c->CkPagamentoDevolucao->click();
    ui::MessageBoxScript::clear();
    pay(c, u"10,00"_s);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    const ecf::PrinterState& state = ecf::simulator().state();
    EXPECT_EQ(state.lastCouponTotal, 1000);
    ASSERT_EQ(state.lastCouponPayments.size(), 1u);
    EXPECT_EQ(state.lastCouponPayments[0].amount, 1000);
    EXPECT_EQ(rows(u"select Numero,Total,CupomFiscal from os"_s),
              QStringList{u"OS-00000001/01|20|"_s + QString::number(state.lastCouponCoo).rightJustified(6, u'0')});
    EXPECT_EQ(rows(u"select Documento,Valor from caixa where Documento like 'OS-%'"_s), QStringList{u"OS-00000001/01-F1|10"_s});
}

TEST_F(RentalReturn, AnEvenExchangeIsConfirmedAndAnUnevenOnePaysTheDifference)
{
    product(u"300"_s, 30, 1);
    product(u"400"_s, 50, 1);
    product(u"500"_s, 30, 0);
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    ui::MessageBoxScript::clear();
    c->Troca->click();
    EXPECT_EQ(texts(), QStringList{u"ANA, faça a Saída do Produto Primeiro, depois lançe o Produto devolvido !!!"_s});
    EXPECT_FALSE(c->PnTroca->isVisible());
    type(c, u"300"_s);
    c->Troca->click();
    ASSERT_TRUE(c->PnTroca->isVisible());
    QTest::keyClicks(c->CodigoTroca, u"999"_s);
    ui::MessageBoxScript::clear();
    key(c->CodigoTroca, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u"ANA, Código do produto não Existe."_s});
    c->CodigoTroca->setText(u"500"_s);
    key(c->CodigoTroca, Qt::Key_Return);
    key(c->CodigoTroca, Qt::Key_Escape);
    EXPECT_FALSE(c->PnTroca->isVisible());
    EXPECT_EQ(lines(u"Codigo,Tipo,format(Total,2)"_s), (QStringList{u"300|C|30.00"_s, u"500|D|30.00"_s}));
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(c->DEntrada, Qt::Key_F5);
    EXPECT_EQ(texts(), QStringList{u"ANA, Confirma Geração de Troca ?"_s});
    const QString dv = u"DV-00000001/01"_s;
    EXPECT_EQ(rows(u"select Numero,Tipo,Total from venda"_s), QStringList{dv + u"|7|30"_s});
    EXPECT_EQ(rows(u"select Numero,Total,Placa from os"_s), QStringList{u"OS-00000001/01|0|"_s + dv});
    EXPECT_EQ(rows(u"select Codigo,Saldo from estoque where Codigo in ('300','500') order by Codigo"_s),
              (QStringList{u"300|0"_s, u"500|1"_s}));
    EXPECT_EQ(rows(u"select Documento,Valor,FormaPagamento from caixa where FormaPagamento<>' CAIXA INICIAL'"_s),
              QStringList{dv + u"|30|( # ) Troca de Mercadoria"_s});
    EXPECT_TRUE(lines().isEmpty());

    type(c, u"400"_s);
    c->Troca->click();
    c->CodigoTroca->setText(u"500"_s);
    key(c->CodigoTroca, Qt::Key_Return);
    key(c->CodigoTroca, Qt::Key_Escape);
    ui::MessageBoxScript::clear();
    key(c->DEntrada, Qt::Key_F5);
    ASSERT_TRUE(c->PnForma->isVisible()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(c->ValorTotal->text(), u"Total R$ 20,00"_s);
    EXPECT_EQ(c->Valor1->text(), u"20,00"_s);
    typeSlots(c, {u"20,00"_s});
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_EQ(rows(u"select Documento,Valor from caixa where Documento like 'OS-00000002%'"_s),
              QStringList{u"OS-00000002/01-F1|20"_s});
    EXPECT_EQ(rows(u"select Total,Placa from os where Numero='OS-00000002/01'"_s), QStringList{u"20|DV-00000002/01"_s});
}

// Deleting a stored rental asks its reason and takes its ledger rows (of its
// number and of its invoice) and cash rows with it, leaving the cancellation
// trail and the stock given back; the reversal brings its lines back into
// the sale in progress, rentals with their category and due moment.
TEST_F(RentalReturn, ADeletedRentalLeavesItsTrailAndAReversedOneComesBackIntoTheSale)
{
    product(u"200"_s, 10, 4);
    auto seed = [&] {
        rented(u"OS-00000001/01"_s, u"JOAO"_s, u"100"_s, true);
        exec(u"update os set NF='000123',Vendedor='ZE'"_s);
        exec(u"update osdet set Lote='LANCAMENTO'"_s);
        exec(u"insert into osdet (Empresa,Numero,Tipo,Codigo,Descricao,Qtde,PrecoVenda,Total) values "
             u"('LOJA','OS-00000001/01','0','200','ITEM 200',1,10,10)"_s);
        exec(u"insert into recpag (Empresa,Documento,Cliente) values ('LOJA','000123-F01','JOAO')"_s);
        exec(u"insert into caixa (Empresa,Documento,Valor,FormaPagamento) values ('LOJA','OS-00000001/01-F1',15,'DINHEIRO')"_s);
    };
    seed();
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    auto* number = c->findChild<QLineEdit*>(u"NumVenda"_s);
    auto* reason = c->findChild<QPlainTextEdit*>(u"MemoExcluir"_s);
    Q_EMIT c->BtExcluirVenda->clicked();
    ASSERT_TRUE(c->PnExcluirVenda->isVisible());
    EXPECT_EQ(number->text(), u"OS-00000/01"_s);
    number->setText(u"OS-00000001/01"_s);
    key(number, Qt::Key_Return);
    ui::MessageBoxScript::clear();
    key(reason, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u"É necessário Preencher o motivo da Exclusão !!!"_s});
    QTest::keyClicks(reason, u"DESISTIU"_s);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(reason, Qt::Key_Return);
    EXPECT_EQ(texts(), (QStringList{u"Deseja realmente excluir a Operação de Número OS-00000001/01, Cliente [ JOAO ]"_s,
                                    u"A Operação de Número OS-00000001/01 foi Excluída com Sucesso."_s}));
    EXPECT_EQ(rows(u"select count(*) from os"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"select count(*) from osdet"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"select count(*) from recpag"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"select count(*) from caixa where Documento like 'OS-%'"_s), QStringList{u"0"_s});
    const QStringList trail = rows(u"select Placa,Observacao from venda where Tipo='C'"_s);
    ASSERT_EQ(trail.size(), 1);
    EXPECT_TRUE(trail[0].startsWith(u"OS-00000001/01|"_s) && trail[0].contains(u"DESISTIU"_s)) << qPrintable(trail[0]);
    EXPECT_EQ(rows(u"select Codigo,Saldo from estoque where Codigo in ('100','200') order by Codigo"_s),
              (QStringList{u"100|1"_s, u"200|5"_s}));
    EXPECT_EQ(value(u"select count(*) from "_s + h().auditLog().auditTableName()
                    + u" where Detalhe like '%Exclusão da Operação [OS-00000001/01]'"_s),
              u"1"_s);

    exec(u"delete from venda"_s);
    exec(u"update estoque set Saldo=0 where Codigo='100'"_s);
    exec(u"update estoque set Saldo=4 where Codigo='200'"_s);
    seed();
    Q_EMIT c->Estorno->clicked();
    ASSERT_TRUE(c->PnEstornar->isVisible());
    c->NumVendaEstornar->setText(u"00000001/01"_s);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(c->NumVendaEstornar, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u"Deseja realmente Estornar a Venda de Número OS-00000001/01, Cliente [ JOAO ]"_s});
    EXPECT_EQ(lines(u"Codigo,Tipo,TipoProduto,Tanque,FimServico,format(Total,2)"_s),
              (QStringList{u"100|C|L|LANCAMENTO|11/03/25 23:50:00|5.00"_s, u"200|C|P|||10.00"_s}));
    EXPECT_EQ(c->NomeCliente->text(), u"JOAO"_s);
    for (const char* table : {"os", "osdet"})
        EXPECT_EQ(rows(u"select count(*) from "_s + QLatin1String(table)), QStringList{u"0"_s}) << table;
    for (const char* table : {"recpag", "caixa"})
        EXPECT_EQ(rows(u"select count(*) from "_s + QLatin1String(table) + u" where Documento like 'OS-%'"_s),
                  QStringList{u"0"_s})
            << table;
    EXPECT_EQ(rows(u"select count(*) from venda"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"select Codigo,Saldo from estoque where Codigo in ('100','200') order by Codigo"_s),
              (QStringList{u"100|1"_s, u"200|5"_s}));
    EXPECT_EQ(value(u"select count(*) from "_s + h().auditLog().auditTableName()
                    + u" where Detalhe like '%Estorno de Venda [OS-00000001/01]'"_s),
              u"1"_s);
}

// Deleted from the panel or reversed onto the counter, a rental gives back
// the titles still out and not one whose return was posted, and only those
// come back onto the counter to be posted again.
TEST_F(RentalReturn, ADeletedOrReversedRentalGivesBackOnlyTheTitlesStillOut)
{
    TCnBalcao* c = nullptr;
    for (const bool reversed : {false, true}) {
        exec(u"delete from os"_s);
        exec(u"delete from osdet"_s);
        exec(u"delete from itbalcao"_s);
        rented(u"OS-00000001/01"_s, u"JOAO"_s, u"100"_s, true);
        exec(u"insert into osdet (Empresa,Numero,Tipo,Codigo,Descricao,Qtde,PrecoVenda,Total,InicioServico,TerminoServico) "
             u"values ('LOJA','OS-00000001/01','0','101','ITEM 101',1,5,5,'2025-03-11 23:50:00','2025-03-11 18:00:00')"_s);
        exec(u"update osdet set Unidade='UN'"_s);
        exec(u"update estoque set Saldo=0 where Codigo='100'"_s);
        exec(u"update estoque set Saldo=1 where Codigo='101'"_s);
        if (!c)
            c = openAt(QDateTime(QDate(2025, 3, 12), QTime(15, 0)));
        ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(u"SIM"_s);
        if (reversed) {
            Q_EMIT c->Estorno->clicked();
            c->NumVendaEstornar->setText(u"00000001/01"_s);
            key(c->NumVendaEstornar, Qt::Key_Return);
            EXPECT_EQ(value(u"select count(*) from osdet"_s), u"0"_s) << qPrintable(texts().join(u'|'));
        } else {
            Q_EMIT c->BtExcluirVenda->clicked();
            c->findChild<QLineEdit*>(u"NumVenda"_s)->setText(u"OS-00000001/01"_s);
            auto* reason = c->findChild<QPlainTextEdit*>(u"MemoExcluir"_s);
            QTest::keyClicks(reason, u"ERRO"_s);
            key(reason, Qt::Key_Return);
            EXPECT_EQ(texts().value(1), u"A Operação de Número OS-00000001/01 foi Excluída com Sucesso."_s);
        }
        EXPECT_EQ(rows(u"select Codigo,Saldo from estoque where Codigo in ('100','101') order by Codigo"_s),
                  (QStringList{u"100|1"_s, u"101|1"_s}))
            << (reversed ? "reversed" : "deleted");
    }
    // Only the title still out came back onto the counter: posted again it
    // goes out once more and the returned one stays on the shelf.
    EXPECT_EQ(lines(u"Codigo"_s), QStringList{u"100"_s});
    ui::MessageBoxScript::clear();
    pay(c, u"10,00"_s);
    EXPECT_EQ(rows(u"select Codigo,Saldo from estoque where Codigo in ('100','101') order by Codigo"_s),
              (QStringList{u"100|0"_s, u"101|1"_s}))
        << qPrintable(texts().join(u'|'));
}

// A budget keeps the lines as a quote and moves nothing; from the preview
// only once the preview was made.
TEST_F(RentalReturn, ABudgetKeepsTheLinesAsAQuoteAndMovesNothing)
{
    product(u"200"_s, 10, 4);
    product(u"201"_s, 20, 4);
    exec(u"update configcn set CaixaPapel='BOBINA 15 cm',TituloBalcao='ORCAMENTO LOCADORA'"_s);
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    for (const char* code : {"200", "201", "100"})
        type(c, QString::fromLatin1(code));
    ASSERT_EQ(lines().size(), 3) << qPrintable(texts().join(u'|'));
    ui::MessageBoxScript::clear();
    c->BtOrcamento->click();
    EXPECT_EQ(texts(), QStringList{u"Não é possível Gerar Orçamento sem Gerar a Previa Primeiro !!! Verifique !!!"_s});
    EXPECT_EQ(rows(u"select count(*) from os"_s), QStringList{u"0"_s});

    key(c->DEntrada, Qt::Key_F5);
    ASSERT_TRUE(c->PnForma->isVisible());
    // Printed on the cashier's 15 cm roll, headed by the counter's title.
    const QString roll = rollPrinter();
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    ui::MessageBoxScript::queue(u"SIM"_s);
    c->BtEmitirOrcamento->click();
    EXPECT_EQ(texts(), (QStringList{u"ANA, Número do Orçamento = [ OR-00000001/01 ]."_s, u"ANA, Deseja Imprimir Orçamento ?"_s}));
    const QString budget = QString::fromLatin1(testing_support::readFileBytes(roll));
    EXPECT_TRUE(budget.contains(u"ORCAMENTO LOCADORA Numero :OR-00000001/01"_s)) << qPrintable(budget);
    EXPECT_EQ(rows(u"select Numero,Tipo,Total,Placa from os"_s), QStringList{u"OR-00000001/01|3|30|OR-00000001/01"_s});
    EXPECT_EQ(rows(u"select Codigo,Tipo from osdet order by Recno"_s),
              (QStringList{u"200|3"_s, u"201|3"_s, u"100|3"_s}));
    EXPECT_EQ(rows(u"select Codigo,Saldo from estoque where Codigo in ('100','200','201') order by Codigo"_s),
              (QStringList{u"100|0"_s, u"200|4"_s, u"201|4"_s}));
    EXPECT_EQ(rows(u"select count(*) from recpag"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"select count(*) from caixa where Documento like 'OR-%'"_s), QStringList{u"0"_s});
    EXPECT_TRUE(lines().isEmpty());
}

// Goods brought back worth the goods taken do not pay a rental of the same
// sale: F5 shows the payment of the rental, never the exchange's question.
TEST_F(RentalReturn, AnEvenGoodsExchangeBesideARentalPaysTheRental)
{
    product(u"300"_s, 30, 1);
    product(u"500"_s, 30, 0);
    exec(u"update estoque set Saldo=1 where Codigo='100'"_s);
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"300"_s);
    type(c, u"100"_s);
    c->Troca->click();
    c->CodigoTroca->setText(u"500"_s);
    key(c->CodigoTroca, Qt::Key_Return);
    key(c->CodigoTroca, Qt::Key_Escape);
    ASSERT_EQ(lines(u"Codigo,Tipo,format(Total,2)"_s), (QStringList{u"300|C|30.00"_s, u"100|C|5.00"_s, u"500|D|30.00"_s}))
        << qPrintable(texts().join(u'|'));
    ui::MessageBoxScript::clear();
    key(c->DEntrada, Qt::Key_F5);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    ASSERT_TRUE(c->PnForma->isVisible());
    EXPECT_EQ(c->ValorTotal->text(), u"Total R$ 5,00"_s);
}

// The exchange panel takes the quantity typed before it (and shows 1 again)
// and, with serials in the network's table, still refuses a code of no
// product: the rental takes serials back on its line panel, not here.
TEST_F(RentalReturn, AReturnTakesTheTypedQuantityAndACodeOfNoProductIsNoSerial)
{
    product(u"300"_s, 30, 1);
    product(u"500"_s, 10, 0);
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"300"_s);
    type(c, u"*3"_s);
    exec(u"insert into serie (Empresa,CodigoBarra,Codigo) values ('LOJA','SIN1','300')"_s);
    exec(u"insert into seriecp (Empresa,CodigoBarra,Codigo) values ('LOJA','SOUT1','500')"_s);
    c->Troca->click();
    ASSERT_TRUE(c->PnTroca->isVisible()) << qPrintable(texts().join(u'|'));
    c->CodigoTroca->setText(u"500"_s);
    key(c->CodigoTroca, Qt::Key_Return);
    testing_support::keepPicture(c, u"locadora_troca.png"_s);
    EXPECT_EQ(c->QtdeDisplay->text(), u"1"_s);
    ui::MessageBoxScript::clear();
    c->CodigoTroca->setText(u"SOUT1"_s);
    key(c->CodigoTroca, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u"ANA, Código do produto não Existe."_s});
    EXPECT_EQ(rows(u"select count(*) from serie"_s), QStringList{u"1"_s});
    EXPECT_EQ(lines(u"Codigo,Tipo,format(Qtde,3),format(Total,2)"_s),
              (QStringList{u"300|C|1.000|30.00"_s, u"500|D|3.000|30.00"_s}));
}

// F4 cancels a printed line on the coupon by its number among the printed
// lines (a returned line, never printed, does not count) and keeps it as
// cancelled; a returned line just goes.
TEST_F(RentalReturn, F4CancelsAPrintedLineByItsPrintedNumberAndDropsAReturnedOne)
{
    printer();
    product(u"200"_s, 10, 4);
    product(u"201"_s, 20, 4);
    product(u"202"_s, 30, 4);
    product(u"500"_s, 30, 0);
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    c->DireitoExcluirItem = true;
    type(c, u"200"_s);
    c->Troca->click();
    c->CodigoTroca->setText(u"500"_s);
    key(c->CodigoTroca, Qt::Key_Return);
    key(c->CodigoTroca, Qt::Key_Escape);
    type(c, u"201"_s);
    type(c, u"202"_s);
    ASSERT_EQ(lines(u"Codigo,Tipo,Imprimiu"_s), (QStringList{u"200|C|*"_s, u"500|D|T"_s, u"201|C|*"_s, u"202|C|*"_s}))
        << qPrintable(texts().join(u'|'));
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(c->DEntrada, Qt::Key_F4);
    EXPECT_EQ(texts(), QStringList{u"ANA, Deseja Excluir o item [ ITEM 202 ] ?"_s});
    const std::vector<ecf::Item>& items = ecf::simulator().state().doc.items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_FALSE(items[0].cancelled);
    EXPECT_FALSE(items[1].cancelled);
    EXPECT_TRUE(items[2].cancelled);
    c->CnDb()->ItBalcao.first();
    c->CnDb()->ItBalcao.next();
    ui::MessageBoxScript::queue(u"SIM"_s);
    c->Excluir->click();
    EXPECT_EQ(lines(u"Codigo,Tipo,Imprimiu"_s), (QStringList{u"200|C|*"_s, u"201|C|*"_s, u"202|C|E"_s}));
    EXPECT_EQ(c->TotalDisplay->text(), u"30,00"_s);
    // The cancelled line stays, so that the line after it on the coupon is
    // still cancelled at its own number.
    ASSERT_TRUE(c->CnDb()->ItBalcao.locate(u"Codigo"_s, {u"202"_s}));
    ui::MessageBoxScript::queue(u"SIM"_s);
    c->Excluir->click();
    EXPECT_EQ(lines(u"Codigo,Tipo,Imprimiu"_s), (QStringList{u"200|C|*"_s, u"201|C|*"_s, u"202|C|E"_s}));
    ASSERT_TRUE(c->CnDb()->ItBalcao.locate(u"Codigo"_s, {u"201"_s}));
    ui::MessageBoxScript::queue(u"SIM"_s);
    c->Excluir->click();
    const std::vector<ecf::Item>& after = ecf::simulator().state().doc.items;
    ASSERT_EQ(after.size(), 3u);
    EXPECT_FALSE(after[0].cancelled);
    EXPECT_TRUE(after[1].cancelled);
    EXPECT_EQ(lines(u"Codigo,Tipo,Imprimiu"_s), (QStringList{u"200|C|*"_s, u"201|C|E"_s, u"202|C|E"_s}));
    EXPECT_EQ(c->TotalDisplay->text(), u"10,00"_s);
    cancelOpenCouponForNextTest(c);
}

// F4 deletes the line the cashier highlighted, however it was highlighted,
// not the table's last: cancelled on the coupon at its own position.
TEST_F(RentalReturn, F4DeletesTheHighlightedLine)
{
    printer();
    product(u"200"_s, 6.90, 4);
    product(u"201"_s, 5.35, 4);
    product(u"202"_s, 5.15, 4);
    const struct {
        const char* how;
        std::function<void(TCnBalcao*)> highlight;
    } cases[] = {
        {"a click on the line",
         [](TCnBalcao* c) {
             testing_support::clickRow(*c->DbgVenda, 1);
             c->DEntrada->setFocus();
         }},
        {"Up from the entry line", [](TCnBalcao* c) { key(c->DEntrada, Qt::Key_Up); }},
        {"the grid's arrows", [](TCnBalcao* c) {
             c->DbgVenda->setFocus();
             key(c->DbgVenda, Qt::Key_Down);
             key(c->DbgVenda, Qt::Key_Down);
             key(c->DbgVenda, Qt::Key_Up);
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.how);
        TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
        ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
        c->DireitoExcluirItem = true;
        for (const char* code : {"200", "201", "202"})
            type(c, QLatin1String(code));
        ASSERT_EQ(c->TotalDisplay->text(), u"17,40"_s);
        k.highlight(c);
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(u"SIM"_s);
        key(c->focusWidget(), Qt::Key_F4);
        EXPECT_EQ(texts(), QStringList{u"ANA, Deseja Excluir o item [ ITEM 201 ] ?"_s});
        const std::vector<ecf::Item>& items = ecf::simulator().state().doc.items;
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ((std::vector<bool>{items[0].cancelled, items[1].cancelled, items[2].cancelled}),
                  (std::vector<bool>{false, true, false}));
        EXPECT_EQ(lines(u"Codigo,Imprimiu"_s), (QStringList{u"200|*"_s, u"201|E"_s, u"202|*"_s}));
        EXPECT_EQ(c->TotalDisplay->text(), u"12,05"_s);
        // A line entered after it is the one F4 takes next.
        type(c, u"200"_s);
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(u"NAO"_s);
        key(c->DEntrada, Qt::Key_F4);
        EXPECT_EQ(texts(), QStringList{u"ANA, Deseja Excluir o item [ ITEM 200 ] ?"_s});
        cancelOpenCouponForNextTest(c);
        closeCounter();
    }
    // The sale paid after the deletion: the coupon, the rental's lines, the
    // stock, the cash book and the ledger hold the two lines left.
    for (const char* t : {"os", "osdet", "recpag"})
        exec(u"delete from "_s + QLatin1String(t));
    exec(u"delete from caixa where Documento like 'OS-%'"_s);
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    c->DireitoExcluirItem = true;
    for (const char* code : {"200", "201", "202"})
        type(c, QLatin1String(code));
    key(c->DEntrada, Qt::Key_Up);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(c->focusWidget(), Qt::Key_F4);
    ASSERT_EQ(texts(), QStringList{u"ANA, Deseja Excluir o item [ ITEM 201 ] ?"_s});
    ui::MessageBoxScript::clear();
    pay(c, u"12,05"_s);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_FALSE(ecf::simulator().state().lastCouponCancelled);
    EXPECT_EQ(ecf::simulator().state().lastCouponTotal, 1205);
    EXPECT_EQ(rows(u"select Codigo from osdet order by Codigo"_s), (QStringList{u"200"_s, u"202"_s}));
    EXPECT_EQ(rows(u"select cast(format(Saldo,0) as char) from estoque where Codigo='201'"_s), QStringList{u"4"_s});
    EXPECT_EQ(rows(u"select cast(format(Valor,2) as char) from caixa where Documento like 'OS-%'"_s), QStringList{u"12.05"_s});
    EXPECT_EQ(rows(u"select cast(format(ValorReal,2) as char) from recpag where Documento like 'OS-%'"_s), QStringList{u"12.05"_s});
    closeCounter();
}

// What the printer has just done to a line (an item cancelled by F4, a
// return's charge printed, a rental paid at its return taken off the
// coupon) that the workstation's table will not record is told, and the
// open coupon goes whole with the sale: nothing is paid or posted against a
// coupon its lines disagree with. Where the printer refuses that
// cancellation the cashier is told the coupon stays open; F2 then closes
// nothing while the line's state stays unwritten, and once the table takes
// it the coupon closes at the sale's total, nothing printed or taken off
// twice.
TEST_F(RentalReturn, APrinterStepTheSaleCannotRecordCancelsTheOpenCoupon)
{
    enum class Step { LineCancelled, ChargePrinted, RentalTakenOff };
    // The third run: the cancellation refused, and the program ends.
    for (const int run : {0, 1, 2})
        for (const Step step : {Step::LineCancelled, Step::ChargePrinted, Step::RentalTakenOff}) {
            const bool cancellationRefused = run > 0, programEnds = run == 2;
            if (programEnds && step != Step::LineCancelled)
                continue;
            SCOPED_TRACE(int(step) + run * 10);
            for (const char* t : {"venda", "vendadet", "osdet", "os", "recpag"})
                exec(u"delete from "_s + QLatin1String(t));
            printer();
            exec(u"update cliente set LimiteCredito=10 where Fantasia='BALCAO'"_s);
            exec(u"update estoque set Saldo=1 where Codigo in ('100','101')"_s);
            exec(u"delete from estoque where Codigo='200'"_s);
            product(u"200"_s, 10, 5);
            rented(u"OS-00000007/01"_s, u"JOAO"_s, u"100"_s, true);
            TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, step == Step::ChargePrinted ? 12 : 10), QTime(15, 0)));
            ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
            c->DireitoExcluirItem = true;
            const auto refuse = [cancellationRefused] {
                local(u"create trigger itbalcao_recusa before update on itbalcao for each row "
                      u"signal sqlstate '45000' set message_text='tabela recusada'"_s);
                ecf::Faults f;
                if (cancellationRefused)
                    f.fails.push_back({u"Bematech_FI_CancelaCupom"_s, 1, 0, 0});
                ecf::simulator().setFaults(f);
            };
            const auto dropTrigger = qScopeGuard([] {
                local(u"drop trigger if exists itbalcao_recusa"_s);
                ecf::simulator().setFaults({});
            });
            ui::MessageBoxScript::clear();
            QString done;
            // What the sale comes to once the printer's step stands.
            const QString paid = step == Step::ChargePrinted ? u"5,00"_s : u"10,00"_s;
            if (step == Step::LineCancelled) {
                type(c, u"200"_s);
                type(c, u"200"_s);
                refuse();
                ui::MessageBoxScript::clear();
                ui::MessageBoxScript::queue(u"SIM"_s);
                key(c->DEntrada, Qt::Key_F4);
                done = u"o item [ITEM 200] foi cancelado no Cupom Fiscal"_s;
            } else if (step == Step::ChargePrinted) {
                key(c->DEntrada, Qt::Key_F7);
                type(c, u"100"_s);
                refuse();
                ui::MessageBoxScript::clear();
                pay(c, paid);
                done = u"a devolução do título [100] foi cobrada no Cupom Fiscal"_s;
            } else {
                for (const char* code : {"101", "200"})
                    type(c, QString::fromLatin1(code));
                c->CkPagamentoDevolucao->click();
                refuse();
                ui::MessageBoxScript::clear();
                pay(c, paid);
                done = u"a locação do item [001] foi retirada no Cupom Fiscal"_s;
            }
            QString told = texts().join(u'|');
            EXPECT_TRUE(told.contains(done) && told.contains(u"tabela recusada"_s)) << qPrintable(told);
            EXPECT_EQ(value(u"select count(*) from os"_s), u"1"_s) << "only the earlier rental";
            EXPECT_EQ(value(u"select count(*) from venda"_s), u"0"_s);
            if (!cancellationRefused) {
                EXPECT_TRUE(told.contains(u"foi cancelado por inteiro: lance a venda de novo"_s)) << qPrintable(told);
                EXPECT_TRUE(ecf::simulator().state().lastCouponCancelled) << qPrintable(told);
                EXPECT_TRUE(lines().isEmpty());
                closeCounter();
                continue;
            }
            EXPECT_TRUE(told.contains(u"não foi cancelado e continua aberto: "_s + done.chopped(16) + u" nele"_s)) << qPrintable(told);
            EXPECT_FALSE(told.contains(u"lance a venda de novo"_s)) << qPrintable(told);
            EXPECT_EQ(ecf::simulator().state().doc.kind, u"coupon"_s) << qPrintable(told);
            // The total is the coupon's: the cancelled line is out of it.
            if (step == Step::LineCancelled)
                EXPECT_EQ(c->TotalDisplay->text(), u"10,00"_s);
            const size_t printedItems = ecf::simulator().state().doc.items.size();

            // The program ends: the next opening cancels the open coupon and
            // clears the sale, and what was held on it goes with them.
            if (programEnds) {
                EXPECT_TRUE(data::PendingMark(pos::heldLinePrintsMarkPath(h())).held());
                closeCounter();
                local(u"drop trigger itbalcao_recusa"_s);
                c = openAt(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
                ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
                EXPECT_TRUE(ecf::simulator().state().lastCouponCancelled);
                EXPECT_FALSE(data::PendingMark(pos::heldLinePrintsMarkPath(h())).held());
                ui::MessageBoxScript::clear();
                type(c, u"200"_s);
                EXPECT_EQ(lines(u"Codigo,Imprimiu"_s), QStringList{u"200|*"_s}) << qPrintable(texts().join(u'|'));
                EXPECT_EQ(ecf::simulator().state().doc.kind, u"coupon"_s);
                EXPECT_EQ(ecf::simulator().state().doc.items.size(), 1u);
                cancelOpenCouponForNextTest(c);
                closeCounter();
                continue;
            }

            // No item is entered or printed after it while the table still
            // refuses (the return takes no item).
            if (step != Step::ChargePrinted) {
                const QStringList before = lines(u"Codigo,Imprimiu"_s);
                ui::MessageBoxScript::clear();
                type(c, u"200"_s);
                told = texts().join(u'|');
                EXPECT_TRUE(told.contains(done + u", e a venda ainda não conseguiu gravar isso: tabela recusada"_s))
                    << qPrintable(told);
                EXPECT_EQ(ecf::simulator().state().doc.items.size(), printedItems);
                EXPECT_EQ(lines(u"Codigo,Imprimiu"_s), before);
            }

            // F2 while the table still refuses: told again, nothing printed,
            // closed or posted.
            ui::MessageBoxScript::clear();
            pay(c, paid);
            told = texts().join(u'|');
            EXPECT_TRUE(told.contains(done + u", e a venda ainda não conseguiu gravar isso: tabela recusada"_s))
                << qPrintable(told);
            EXPECT_EQ(ecf::simulator().state().doc.kind, u"coupon"_s);
            EXPECT_EQ(ecf::simulator().state().doc.items.size(), printedItems);
            EXPECT_EQ(value(u"select count(*) from os"_s) + value(u"select count(*) from venda"_s), u"10"_s);

            // The table takes it: the state written first, the coupon closes
            // at what the sale comes to.
            local(u"drop trigger itbalcao_recusa"_s);
            ui::MessageBoxScript::clear();
            // An item entered then is printed once the held state is written,
            // after the line cancelled.
            if (step == Step::LineCancelled) {
                type(c, u"200"_s);
                EXPECT_EQ(lines(u"Codigo,Imprimiu"_s), (QStringList{u"200|*"_s, u"200|E"_s, u"200|*"_s}))
                    << qPrintable(texts().join(u'|'));
                EXPECT_EQ(ecf::simulator().state().doc.items.size(), printedItems + 1);
                EXPECT_EQ(c->TotalDisplay->text(), u"20,00"_s);
            }
            const QString owed = step == Step::LineCancelled ? u"20,00"_s : paid;
            pay(c, owed);
            EXPECT_NE(ecf::simulator().state().doc.kind, u"coupon"_s) << qPrintable(texts().join(u'|'));
            EXPECT_FALSE(ecf::simulator().state().lastCouponCancelled);
            EXPECT_EQ(ecf::simulator().state().lastCouponTotal, step == Step::ChargePrinted ? 500 : step == Step::LineCancelled ? 2000 : 1000)
                << qPrintable(texts().join(u'|'));
            EXPECT_TRUE(lines().isEmpty()) << qPrintable(texts().join(u'|'));
            closeCounter();
        }
}

// A line cancelled on the coupon stays in the sale, but its serial goes back
// into the stock of serials as a deleted line's does.
TEST_F(RentalReturn, F4GivesBackTheSerialOfALineItCancelsOnTheCoupon)
{
    printer();
    product(u"200"_s, 10, 4);
    product(u"0500"_s, 7, 4);
    exec(u"insert into serie (Empresa,CodigoBarra,Codigo) values ('LOJA','0098','0500')"_s);
    exec(u"insert into seriecp (Empresa,CodigoBarra,Codigo) values ('LOJA','0098','0500')"_s);
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    c->DireitoExcluirItem = true;
    type(c, u"200"_s);
    type(c, u"0098"_s);
    ASSERT_EQ(lines(u"Codigo,Imprimiu"_s), (QStringList{u"200|*"_s, u"0500|*"_s})) << qPrintable(texts().join(u'|'));
    ASSERT_EQ(value(u"select count(*) from serie"_s), u"0"_s);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(c->DEntrada, Qt::Key_F4);
    EXPECT_EQ(lines(u"Codigo,Imprimiu"_s), (QStringList{u"200|*"_s, u"0500|E"_s})) << qPrintable(texts().join(u'|'));
    EXPECT_TRUE(ecf::simulator().state().doc.items.back().cancelled);
    EXPECT_EQ(value(u"select concat(Empresa,'|',Codigo) from serie where CodigoBarra='0098'"_s), u"LOJA|0500"_s);
    cancelOpenCouponForNextTest(c);
}

// F10 on a line: a percentage gives the discount per unit; a value not below
// the unit price is refused with both fields back to zero; above the
// maximum a release is asked, and without it nothing is taken; the release
// holds to the releaser's own limit.
TEST_F(RentalReturn, ALineDiscountTakesItsValuePerUnitAndAsksAReleaseAboveTheMaximum)
{
    exec(u"update configcn set DescontoMaximo=10"_s);
    product(u"200"_s, 5, 10);
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    QStringList asked;
    bool granted = true;
    c->liberacao = [&](const QString& caption, const QString&, const QString&) {
        asked << caption;
        return granted;
    };
    type(c, u"*2"_s);
    type(c, u"200"_s);
    auto field = [&](const char* name) { return c->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    auto typeInto = [&](const char* name, const QString& text) {
        field(name)->setText(text);
        key(field(name), Qt::Key_Return);
    };
    key(c->DEntrada, Qt::Key_F10);
    ASSERT_TRUE(c->PnDesconto->isVisible());
    typeInto("DescontoP", u"10"_s);
    typeInto("AcrescimoP", u"0"_s);
    typeInto("AcrescimoR", u"0"_s);
    EXPECT_FALSE(c->PnDesconto->isVisible());
    EXPECT_EQ(lines(u"Codigo,format(VlDesconto,2),format(Total,2)"_s), QStringList{u"200|0.50|9.00"_s});
    EXPECT_TRUE(asked.isEmpty());

    key(c->DEntrada, Qt::Key_F10);
    typeInto("DescontoP", u"0"_s);
    ui::MessageBoxScript::clear();
    typeInto("DescontoR", u"9,00"_s);
    EXPECT_EQ(texts(), QStringList{u"ANA, o valor do desconto tem que ser menor que o valor do produto !!!"_s});
    EXPECT_EQ(field("DescontoR")->text(), u"0,00"_s);
    EXPECT_EQ(field("DescontoP")->text(), u"0,00"_s);
    key(field("DescontoR"), Qt::Key_Escape);
    EXPECT_FALSE(c->PnDesconto->isVisible());

    // Released, the value is still refused by the unit price.
    EXPECT_EQ(asked, QStringList{u"Liberação de Desconto"_s});
    granted = false;
    key(c->DEntrada, Qt::Key_F10);
    typeInto("DescontoP", u"15"_s);
    EXPECT_EQ(asked.size(), 2);
    key(field("DescontoP"), Qt::Key_Escape);
    const QStringList discounted{u"200|0.50|9.00"_s};
    EXPECT_EQ(lines(u"Codigo,format(VlDesconto,2),format(Total,2)"_s), discounted);

    // Opened again the panel shows the line's own discount, which Enter
    // keeps; a negative one is refused, as the grid's cells refuse it.
    key(c->DEntrada, Qt::Key_F10);
    EXPECT_EQ(field("DescontoP")->text(), u"10,00"_s);
    EXPECT_EQ(field("DescontoR")->text(), u"0,50"_s);
    ui::MessageBoxScript::clear();
    typeInto("DescontoR", u"-1"_s);
    EXPECT_EQ(texts(), QStringList{u"ANA, não são permitidos valores negativos !!!"_s});
    key(field("DescontoP"), Qt::Key_Return);
    typeInto("AcrescimoP", u"0"_s);
    typeInto("AcrescimoR", u"0"_s);
    EXPECT_EQ(lines(u"Codigo,format(VlDesconto,2),format(Total,2)"_s), discounted);

    // The supervisor's own release holds to the releaser's limit: 15 % is
    // above CHEFE's 12, 11 % within it.
    ensure(u"senhagr"_s, false);
    exec(u"delete from senhagr"_s);
    exec(u"insert into senhagr (Apelido,Senha,Direitos,descontopercentual) values "
         u"('CHEFE',%1,'{cinelarcaixadesconto}[T]',12)"_s.arg(db::quote(shell::EncodePassword(u"123"_s, 20))));
    c->liberacao = nullptr;
    const auto release = [&](const QString& percent) {
        key(c->DEntrada, Qt::Key_F10);
        testing_support::whenShown([] {
            auto* d = qobject_cast<shell::TLiberaSenha*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->ApelidoAutorizacaoSenha->setCurrentText(u"CHEFE"_s);
            QTest::keyClick(d->ApelidoAutorizacaoSenha, Qt::Key_Return);
            QTest::keyClicks(d->SenhaAutorizacaoSenha, u"123"_s);
            QTest::keyClick(d->SenhaAutorizacaoSenha, Qt::Key_Return);
            if (d->isVisible())
                d->reject();
        });
        ui::MessageBoxScript::clear();
        typeInto("DescontoP", percent);
    };
    release(u"15"_s);
    EXPECT_EQ(texts(), QStringList{u"ANA, Valor do desconto da senha do liberador insuficiente !!!"_s});
    EXPECT_EQ(field("DescontoP")->text(), u"0,00"_s);
    key(field("DescontoP"), Qt::Key_Escape);
    release(u"11"_s);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    typeInto("AcrescimoP", u"0"_s);
    typeInto("AcrescimoR", u"0"_s);
    EXPECT_EQ(lines(u"Codigo,format(VlDesconto,2),format(Total,2)"_s), QStringList{u"200|0.55|8.90"_s});
}

// On the fiscal printer F10 makes a new line: each case types its quantity
// and one discount or surcharge, per unit, in percent or value. The line,
// the coupon's item and the sale's total agree to the cent; a value not
// below the unit price is refused whatever the quantity, and the maximum is a
// share of the unit price.
TEST_F(RentalReturn, ALineDiscountOrSurchargeIsPerUnitOnTheLineTheCouponAndTheTotal)
{
    printer();
    exec(u"update configcn set DescontoMaximo=20"_s);
    product(u"5"_s, 5, 100);
    product(u"10"_s, 10, 100);
    product(u"333"_s, 3.33, 100);
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    int releases = 0;
    c->liberacao = [&](const QString&, const QString&, const QString&) { return ++releases > 0; };
    auto field = [&](const char* name) { return c->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    auto typeInto = [&](const char* name, const QString& text) {
        field(name)->setText(text);
        key(field(name), Qt::Key_Return);
    };
    const QString refused = u"ANA, o valor do desconto tem que ser menor que o valor do produto !!!"_s;
    const struct {
        const char* code;
        const char* quantity;
        const char* field;  // the one field typed, the others left at 0
        const char* typed;
        bool released;      // above the maximum of 20 % of the unit price
        const char* total;  // the line's total; empty: refused
    } cases[] = {
        {"10", "3", "DescontoP", "10", false, "27.00"},  {"5", "2", "DescontoR", "4", true, "2.00"},
        {"5", "2", "DescontoR", "1,50", true, "7.00"},   {"5", "2", "DescontoR", "6", true, ""},
        {"5", "2", "DescontoR", "5", true, ""},          {"10", "3", "AcrescimoP", "10", false, "33.00"},
        {"10", "3", "AcrescimoR", "1", false, "33.00"},  {"333", "3", "AcrescimoP", "7", false, "10.68"},
    };
    const QStringList order{u"DescontoP"_s, u"DescontoR"_s, u"AcrescimoP"_s, u"AcrescimoR"_s};
    QStringList expected;
    std::vector<qint64> cents;  // each line's, as the coupon holds them
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.field) + " " + k.typed + " x" + k.quantity);
        key(c->DEntrada, Qt::Key_F10);
        ASSERT_TRUE(c->PnDesconto->isVisible());
        typeInto("DbCodigo", QString::fromLatin1(k.code));
        typeInto("DbQtde", QString::fromLatin1(k.quantity));
        ui::MessageBoxScript::clear();
        releases = 0;
        const QString typedField = QString::fromLatin1(k.field);
        for (const QString& name : order) {
            if (!c->PnDesconto->isVisible() || !texts().isEmpty())
                break;
            if (c->focusWidget() != field(qPrintable(name)))
                continue;  // a percentage typed passes the value by
            typeInto(qPrintable(name), name == typedField ? QString::fromLatin1(k.typed) : u"0"_s);
        }
        EXPECT_EQ(releases, k.released ? 1 : 0);
        if (*k.total == 0) {
            EXPECT_EQ(texts(), QStringList{refused});
            key(field(k.field), Qt::Key_Escape);
        } else {
            EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
            expected << QString::fromLatin1(k.code) + u"|"_s + QString::fromLatin1(k.total);
            cents.push_back(qRound64(QString::fromLatin1(k.total).toDouble() * 100));
        }
        EXPECT_FALSE(c->PnDesconto->isVisible());
        ASSERT_EQ(lines(u"Codigo,format(Total,2)"_s), expected);
    }
    const ecf::Document& coupon = ecf::simulator().state().doc;
    std::vector<qint64> printed;
    for (const ecf::Item& item : coupon.items)
        printed.push_back(item.net());
    EXPECT_EQ(printed, cents);
    const qint64 sum = std::accumulate(cents.begin(), cents.end(), qint64(0));
    EXPECT_EQ(coupon.itemsTotal(), sum);
    EXPECT_EQ(w<QLabel>(c, "TotalDisplay")->text(), QString::number(sum / 100.0, 'f', 2).replace(u'.', u','));
    cancelOpenCouponForNextTest(c);
}

// A sale's discount above the maximum opens the release panel; the release
// is decided by the password and the rights of the user who types it.
TEST_F(RentalReturn, ASaleDiscountAboveTheMaximumIsReleasedByTheReleasersOwnRights)
{
    TCnBalcao* c = payingUnderAMaximum();
    ASSERT_NE(c, nullptr);
    auto field = [&](const char* name) { return c->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    auto release = [&](const QString& who, const QString& password) {
        field("DescontoPercentual")->setText(u"15"_s);
        key(field("DescontoPercentual"), Qt::Key_Return);
        EXPECT_TRUE(c->PnExcluir->isVisible());
        EXPECT_EQ(c->findChild<QLabel*>(u"TipoSenha"_s)->text(), u"Desconto no Total"_s);
        field("ApelidoExclusao")->setText(who);
        field("SenhaExclusao")->setText(password);
        ui::MessageBoxScript::clear();
        key(field("SenhaExclusao"), Qt::Key_Return);
    };
    release(u"CHEFE"_s, u"999"_s);
    EXPECT_EQ(texts(), QStringList{u"CHEFE, Sua Senha não Confere !!!"_s});
    EXPECT_FALSE(c->PnExcluir->isVisible());
    release(u"BETO"_s, u"456"_s);
    EXPECT_EQ(texts(), QStringList{u"BETO, Sua Senha não tem direito a Conceder Desconto maior que o Configurado !!!"_s});
    EXPECT_EQ(value(u"select format(Desconto,2) from cfbalcao"_s), u"0.00"_s);
    release(u"CHEFE"_s, u"123"_s);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    EXPECT_FALSE(c->PnExcluir->isVisible());
    EXPECT_EQ(value(u"select format(Desconto,2) from cfbalcao"_s), u"15.00"_s);
    EXPECT_EQ(c->Valor1->text(), u"85,00"_s);
}

// The sale's discount comes off its goods only, the rentals being paid
// apart: a percentage that comes to more than the goods is refused as an
// amount above them is, and the rental is paid and written whole.
TEST_F(RentalReturn, APercentageDiscountAboveTheGoodsIsRefusedAndTheRentalPaidWhole)
{
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"100"_s);
    key(c->DEntrada, Qt::Key_F5);
    ASSERT_TRUE(c->PnForma->isVisible());
    c->DescontoPercentual->setFocus();
    c->DescontoPercentual->setText(u"10"_s);
    ui::MessageBoxScript::clear();
    key(c->DescontoPercentual, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u"ANA, Desconto não pode ser maior que o Total da Venda."_s});
    EXPECT_EQ(value(u"select format(Desconto,2) from cfbalcao"_s), u"0.00"_s);
    ui::MessageBoxScript::clear();
    typeSlots(c, {u"5,00"_s});
    EXPECT_EQ(rows(u"select Total from os"_s), QStringList{u"5"_s});
    EXPECT_EQ(rows(u"select Valor from caixa where Documento like 'OS-%'"_s), QStringList{u"5"_s});
}

// An amount typed above the maximum asks the release as the percentage
// shown for it does; refused, the amount does not stay in the sale.
TEST_F(RentalReturn, ASaleDiscountAmountAboveTheMaximumGoesWithARefusedRelease)
{
    TCnBalcao* c = payingUnderAMaximum();
    ASSERT_NE(c, nullptr);
    c->DbDesconto->setText(u"50"_s);
    key(c->DbDesconto, Qt::Key_Return);
    EXPECT_EQ(c->DescontoPercentual->text(), u"50,00"_s);
    key(c->DescontoPercentual, Qt::Key_Return);
    ASSERT_TRUE(c->PnExcluir->isVisible());
    EXPECT_EQ(c->findChild<QLabel*>(u"TipoSenha"_s)->text(), u"Desconto no Total"_s);
    c->findChild<QLineEdit*>(u"ApelidoExclusao"_s)->setText(u"BETO"_s);
    c->findChild<QLineEdit*>(u"SenhaExclusao"_s)->setText(u"456"_s);
    ui::MessageBoxScript::clear();
    key(c->findChild<QLineEdit*>(u"SenhaExclusao"_s), Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u"BETO, Sua Senha não tem direito a Conceder Desconto maior que o Configurado !!!"_s});
    EXPECT_EQ(value(u"select format(Desconto,2) from cfbalcao"_s), u"0.00"_s);
    EXPECT_EQ(c->DbDesconto->text(), u"0,00"_s);
    EXPECT_EQ(c->Valor1->text(), u"100,00"_s);
}

// A discount on the whole sale once a line carries its own is refused, and
// given back to 0, on a printer whose model does not take it (an amount and a
// percentage apart); the shop without a fiscal printer takes it.
TEST_F(RentalReturn, ASaleDiscountAfterItemDiscountsIsRefusedButOnPrintersThatTakeIt)
{
    product(u"200"_s, 100, 10);
    TCnBalcao* c = openAt(QDateTime(QDate(2025, 3, 10), QTime(15, 0)));
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    type(c, u"200"_s);
    local(u"update itbalcao set VlDesconto=1,Desconto=1"_s);
    key(c->DEntrada, Qt::Key_F5);
    ASSERT_TRUE(c->PnForma->isVisible());
    const QString refusal = u"ANA, Já foi  concedido desconto nos itens de forma individual, não é permitido fornecer mais "
                            u"descontos na nota geral pois a impressora Fiscal não aceita tal operação."_s;
    const struct {
        const char16_t* model;
        bool taken, percentTaken;
    } cases[] = {{u"Sweda IF ST200", true, true},
                 {u"Daruma FS345", false, true},
                 {u"Daruma FS600", false, false},
                 {u"Sweda", false, false},
                 {u"Bematech - MP2100 TH FI", false, false},
                 {u"", true, true}};
    const auto discount = [] {
        db::Query q(&h().ZivaraLocal);
        return q.open(u"select Desconto from cfbalcao"_s) && !q.isEmpty() ? q.field(0).asFloat() : -1.0;
    };
    const auto noDiscount = [&] {
        c->DbDesconto->setText(u"0"_s);
        c->DbDescontoExit();
    };
    for (const auto& [model, taken, percentTaken] : cases) {
        SCOPED_TRACE(QString::fromUtf16(model).toStdString());
        h().setSetting(u"ImpressoraFiscal"_s, QString::fromUtf16(model));
        c->DbDesconto->setText(u"5,00"_s);
        ui::MessageBoxScript::clear();
        c->DbDescontoExit();
        EXPECT_EQ(texts(), taken ? QStringList{} : QStringList{refusal});
        EXPECT_DOUBLE_EQ(discount(), taken ? 5 : 0);
        // The percentage field asks the model's trait for a percentage.
        noDiscount();
        c->DescontoPercentual->setText(u"5"_s);
        ui::MessageBoxScript::clear();
        EXPECT_EQ(c->DescontoPercentualExit(), percentTaken);
        EXPECT_EQ(texts(), percentTaken ? QStringList{} : QStringList{refusal});
        EXPECT_DOUBLE_EQ(discount(), percentTaken ? 5 : 0);
        noDiscount();
    }
    h().setSetting(u"ImpressoraFiscal"_s, u"PROGRAMA"_s);
}

namespace {

} // namespace
