// The rental counter's preview and releases, driven by keys: the send of a
// sale to a cashier and its note, the cashier's panel taking a block composed
// at the counter, the preview's discount and promotion switch, the release
// panel's modes decided by the releaser's rights, and goods returned by
// serial number.
#include "fixtures.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/devices/ecf/engine.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "pos/pos_api.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/passwords.h"
#include "videorental/cnbalcao.h"
#include "videorental/videorental_api.h"
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using videorental::internal::CnBalcao;
using videorental::internal::TCnBalcao;

namespace {

class CounterPreview : public ::testing::Test {
protected:
    static inline testing_support::TestHub* hub = nullptr;
    static shell::HubContext& h() { return **hub; }

    static void SetUpTestSuite()
    {
        ui::setPacingScale(0);
        hub = new testing_support::TestHub(u"cp"_s);
        qputenv("ZIVARA_PASTA", hub->folder().path().toUtf8());
        QDir().mkpath(hub->folder().file(u"txt"_s));
        videorental::registerScreens();
        fiscal::registerScreens();
        for (const char* t : {"itbalcao", "cfbalcao", "configgrl", "formapag", "configcn", "configpr"})
            ensure(h().ZivaraLocal, t);
        for (const char* t : {"empresa", "caixa", "recpag", "os", "osdet", "estoque", "contador", "serie", "seriecp",
                              "grupo", "configgr", "cliente", "vendedor", "transito", "ittrans", "senhagr", "categoria"})
            ensure(h().ZivaraRede, t);
    }
    static void TearDownTestSuite()
    {
        delete CnBalcao();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("GrRotinaFiscal"))
                delete w;
        qunsetenv("ZIVARA_PASTA");
        delete hub;
        hub = nullptr;
    }
    static void ensure(db::Connection& c, const char* table)
    {
        db::Query q;
        ASSERT_TRUE(h().sql().OpenQueryRetrying(q, c, u"select * from "_s + QLatin1String(table) + u" limit 0"_s, false))
            << table;
    }

    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        shell::HubContext& d = h();
        const std::pair<const char*, QString> settings[] = {
            {"ApelidoUsuario", u"ANA"_s}, {"MultiEmpresa", u"S"_s},       {"EmpresaPadrao", u"LOJA"_s},
            {"Decimais", u"2"_s},         {"GlobalMoeda", u"R$"_s},       {"DataDisplay", u"10/03/2025"_s},
            {"ImpressoraFiscal", u"PROGRAMA"_s}, {"TipoTef", QString()}, {"LimiteCredito", QString()}};
        for (const auto& [name, value] : settings)
            d.setSetting(QLatin1String(name), value);
        d.ListaDireitos.clear();
        // The month's audit table of the working date.
        ensure(h().ZivaraRede, d.auditLog().auditTableName().toLatin1().constData());
        for (const char* t : {"itbalcao", "cfbalcao", "configcn", "formapag"})
            local(u"delete from "_s + QLatin1String(t));
        for (const char* t : {"empresa", "caixa", "recpag", "os", "osdet", "estoque", "contador", "serie", "seriecp",
                              "cliente", "vendedor", "transito", "ittrans", "senhagr"})
            exec(u"delete from "_s + QLatin1String(t));
        exec(u"delete from "_s + d.auditLog().auditTableName());
        exec(u"insert into empresa (descricao) values ('LOJA')"_s);
        exec(u"insert into vendedor (Empresa,Nome,Percentual) values ('LOJA','ZE',0)"_s);
        exec(u"insert into cliente (Fantasia) values ('BALCAO')"_s);
        exec(u"insert into caixa (Empresa,Operador,DataEmissao,FormaPagamento,Valor) values "
             u"('LOJA','ANA','2025-03-10',' CAIXA INICIAL',0)"_s);
        local(u"insert into formapag (Descricao,Dias,Administracao) values ('DINHEIRO',0,0),('CARTAO',30,0)"_s);
        local(u"insert into configcn (NumeroCaixa,CaixaEmpresa,CaixaVendedor,CaixaCliente,BalcaoVendedor,BalcaoCliente) "
              u"values ('01','LOJA','ZE','BALCAO','ZE','BALCAO')"_s);
        // Two supervisors who may release: CHEFE holds every right asked
        // here, BETO none.
        exec(u"insert into senhagr (Apelido,Senha,Direitos) values ('CHEFE',%1,%2),('BETO',%3,'')"_s.arg(
            db::quote(shell::EncodePassword(u"123"_s, 20)),
            db::quote(u"{cinelarcaixadesconto}[T]\n{cinelarautorizapagamentopessoafisica}[T]\n"
                      u"{joxyklojhbdopvugbmswkobp}[T]\n{cinelarcaixacancelacupomaberto}[T]"_s),
            db::quote(shell::EncodePassword(u"456"_s, 20))));
        product(u"200"_s, 10);
        product(u"201"_s, 20);
    }
    void TearDown() override
    {
        if (TCnBalcao* c = CnBalcao()) {
            c->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ui::MessageBoxScript::clear();
    }

    static void exec(const QString& sql)
    {
        ASSERT_TRUE(h().ZivaraRede.execute(sql).ok) << qPrintable(sql + u": "_s + h().ZivaraRede.lastErrorText());
    }
    static void local(const QString& sql)
    {
        ASSERT_TRUE(h().ZivaraLocal.execute(sql).ok) << qPrintable(sql + u": "_s + h().ZivaraLocal.lastErrorText());
    }
    static QStringList rows(const QString& sql) { return testing_support::queryRows(h().ZivaraRede, sql); }
    static QStringList localRows(const QString& sql) { return testing_support::queryRows(h().ZivaraLocal, sql); }
    static void product(const QString& code, double price)
    {
        exec(u"insert into estoque (Empresa,Codigo,Descricao,PrecoVenda,Saldo,TipoProduto,Unidade,Ativo) "
             u"values ('LOJA',%1,%2,%3,10,'Produto','UN','S')"_s.arg(db::quote(code), db::quote(u"ITEM "_s + code),
                                                                    QString::number(price)));
    }
    static QStringList said()
    {
        QStringList list;
        for (const ui::ShownMessageBox& m : ui::MessageBoxScript::shown())
            list << m.text;
        return list;
    }
    static TCnBalcao* openCounter(bool cashier)
    {
        shell::Screens::open(h(), u"TCnBalcao.FormaAtende"_s,
                             {cashier ? u"CAIXA"_s : u"BALCAO"_s,
                              cashier ? u" Caixa -  Versão: 1.0"_s : u" Balcão -  Versão: 1.0"_s});
        QApplication::processEvents();
        return CnBalcao();
    }
    static void press(QWidget* on, Qt::Key k)
    {
        QTest::keyClick(on, k);
        QApplication::processEvents();
    }
    // Typed into a field and left with Enter.
    static void enter(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->setText(text);
        press(field, Qt::Key_Return);
    }
    static void sell(TCnBalcao* c, const QStringList& codes)
    {
        for (const QString& code : codes)
            enter(c->DEntrada, code);
    }
    // The preview made with everything in cash.
    static void preview(TCnBalcao* c)
    {
        press(c->DEntrada, Qt::Key_F5);
        ASSERT_TRUE(c->PnPrevia->isVisible()) << qPrintable(said().join(u'|'));
        ui::MessageBoxScript::clear();
        c->SigaPrevia->click();
        ASSERT_FALSE(c->PreviaPagamento->toPlainText().isEmpty()) << qPrintable(said().join(u'|'));
    }
    static void release(TCnBalcao* c, const QString& who, const QString& password)
    {
        auto* user = c->findChild<QLineEdit*>(u"ApelidoExclusao"_s);
        auto* pass = c->findChild<QLineEdit*>(u"SenhaExclusao"_s);
        user->setText(who);
        pass->setText(password);
        ui::MessageBoxScript::clear();
        press(pass, Qt::Key_Return);
    }
    static void printer()
    {
        ecf::simulator().setRoot(hub->folder().file(u"ecfsim"_s));
        const QString model = u"Bematech - MP2100 TH FI"_s;
        ecf::simulator().reset(u"BE0123456789012345678901"_s.left(ecf::modelInfo(model).serialWidth), model);
        local(u"update configcn set ImpressoraFiscal=%1,PortaFiscal=2"_s.arg(db::quote(model)));
    }
    static QString journal() { return QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath())); }
    static QString block(const char* column)
    {
        const QStringList r = localRows(u"select format("_s + QLatin1String(column) + u",2) from cfbalcao"_s);
        return r.value(0);
    }
};

// The counter sends its sale to a cashier as a counter note: a typed number
// already used, or a cheque that is no number, is refused, a free number is
// stored with every line (the cheque without its thousands point), and one
// drawn skips the numbers budgets hold. A budget issued next takes the
// note's number.
TEST_F(CounterPreview, ASendStoresTheNoteUnderATypedOrAFreeNumberAndPrintsIt)
{
    exec(u"insert into transito (Numero,Empresa) values ('777','LOJA')"_s);
    local(u"update configcn set BalcaoImprimeNota='T',BalcaoPapel='BOBINA DIRETO NA IMPRESSORA'"_s);
    const QString port = hub->folder().file(u"lpt1.txt"_s);
    QFile::remove(port);
    {
        QFile ini(hub->folder().file(u"Impressoras.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("LPT1=" + QFile::encodeName(port) + "\n");
        ini.close();
        ASSERT_TRUE(print::loadLocalPrinters(ini.fileName(), hub->folder().path()));
    }
    TCnBalcao* c = openCounter(false);
    ASSERT_NE(c, nullptr) << qPrintable(said().join(u'|'));
    sell(c, {u"200"_s, u"201"_s, u"*2"_s, u"200"_s});
    ASSERT_EQ(localRows(u"select Codigo,Tipo from itbalcao order by Recno"_s),
              (QStringList{u"200|B"_s, u"201|B"_s, u"200|B"_s}))
        << qPrintable(said().join(u'|'));
    preview(c);
    EXPECT_TRUE(c->EnviarCaixa->isEnabled());
    EXPECT_EQ(c->PreviaTotal->text(), u"50,00"_s);

    ui::MessageBoxScript::clear();
    enter(c->NumeroBalcao, u"777"_s);
    EXPECT_EQ(said(), QStringList{u"ANA, Este Número de Nota de Balcão já existe Impossível Duplicar !!!"_s});
    c->NumeroBalcao->setText(u"778"_s);
    c->PreviaBanco->setText(u"001"_s);
    // A cheque that is no number is refused before anything is asked.
    c->PreviaCheque->setText(u"12a4"_s);
    ui::MessageBoxScript::clear();
    c->EnviarCaixa->click();
    EXPECT_EQ(said(), QStringList{u"ANA, o Número do Cheque [12a4] não é um número válido, Verifique !!!"_s});
    EXPECT_EQ(rows(u"select count(*) from transito where Numero='778'"_s), QStringList{u"0"_s});
    c->PreviaCheque->setText(u"1.234"_s);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    c->EnviarCaixa->click();
    EXPECT_EQ(said(), (QStringList{u"ANA, Deseja Enviar estes itens para o Caixa ?"_s,
                                   u"ANA, Número do Orçamento = [ 778 ]."_s}));
    EXPECT_EQ(rows(u"select Numero,Cliente,Vendedor,Origem,TipoVenda,format(Total,2),format(Pagamento1,2),Banco,NumeroCheque,"
                   u"date_format(Data,'%Y-%m-%d') from transito where Numero='778'"_s),
              QStringList{u"778|BALCAO|ZE|B|Balcão|50.00|50.00|001|1234|2025-03-10"_s});
    EXPECT_EQ(rows(u"select Codigo,format(Qtde,0),format(Total,2) from ittrans where Numero='778' order by Recno"_s),
              (QStringList{u"200|1|10.00"_s, u"201|1|20.00"_s, u"200|2|20.00"_s}));
    EXPECT_TRUE(localRows(u"select Recno from itbalcao"_s).isEmpty());
    EXPECT_FALSE(c->PnPrevia->isVisible());
    const QString note = QString::fromLatin1(testing_support::readFileBytes(port));
    EXPECT_TRUE(note.contains(u"Numero : 778"_s)) << qPrintable(note);
    EXPECT_TRUE(note.contains(u"ITEM 201"_s)) << qPrintable(note);

    // None typed: the "OR" number a budget already has is passed over.
    exec(u"insert into os (Empresa,Numero,Tipo) values ('LOJA','OR-00000001/01','3')"_s);
    sell(c, {u"201"_s});
    preview(c);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    c->EnviarCaixa->click();
    EXPECT_EQ(said().value(1), u"ANA, Número do Orçamento = [ OR-00000002/01 ]."_s);
    EXPECT_EQ(rows(u"select count(*) from transito where Numero='OR-00000002/01'"_s), QStringList{u"1"_s});

    // A budget issued now is kept under the note's number.
    sell(c, {u"200"_s});
    preview(c);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"OK"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    c->BtOrcamento->click();
    EXPECT_EQ(said().value(0), u"ANA, Número do Orçamento = [ OR-00000002/01 ]."_s);
    EXPECT_EQ(rows(u"select Numero,Tipo,date_format(Data,'%Y-%m-%d') from os where Numero='OR-00000002/01'"_s),
              QStringList{u"OR-00000002/01|3|2025-03-10"_s});
}

// At the cashier, a payment block composed at the counter fills the panel:
// forms, start dates, instalments, the cheque's bank, branch and number and
// the card's number; a block without a cheque leaves its field empty.
TEST_F(CounterPreview, TheCashiersPanelTakesTheBlockComposedAtTheCounter)
{
    TCnBalcao* c = openCounter(true);
    ASSERT_NE(c, nullptr) << qPrintable(said().join(u'|'));
    sell(c, {u"201"_s});
    local(u"update cfbalcao set TipoVenda='Balcão',Forma2='CARTAO',Data2='2025-04-10',Q2=3,Pagamento2=20,"
          u"Banco='001',Agencia='0123',NumeroCheque=4567,NumeroCartao='5555 4444'"_s);
    c->CnDb()->CfBalcao.open();
    press(c->DEntrada, Qt::Key_F5);
    ASSERT_TRUE(c->PnForma->isVisible()) << qPrintable(said().join(u'|'));
    EXPECT_EQ(c->Forma2->currentText(), u"CARTAO"_s);
    EXPECT_EQ(c->Contagem2->text(), u"10/04/2025"_s);
    EXPECT_EQ(c->Parcelas2->text(), u"3"_s);
    EXPECT_EQ(c->Valor2->text(), u"20,00"_s);
    EXPECT_EQ(c->Banco->text(), u"001"_s);
    EXPECT_EQ(c->Agencia->text(), u"0123"_s);
    EXPECT_EQ(c->Doc->text(), u"4567"_s);
    EXPECT_EQ(c->NumeroCartao->text(), u"5555 4444"_s);
    EXPECT_EQ(c->DbDesconto->text(), u"0,00"_s);
    EXPECT_EQ(c->DescontoPercentual->text(), u"0,00"_s);

    c->SomePanel();
    local(u"update cfbalcao set NumeroCheque=null"_s);
    c->CnDb()->CfBalcao.open();
    press(c->DEntrada, Qt::Key_F5);
    ASSERT_TRUE(c->PnForma->isVisible()) << qPrintable(said().join(u'|'));
    EXPECT_EQ(c->Doc->text(), QString());
    EXPECT_EQ(c->Banco->text(), u"001"_s);
}

// A cash amount typed over a block composed at the counter asks before the
// block is recomposed: "NAO" keeps the counter's amount, "SIM" makes it the
// cashier's own block.
TEST_F(CounterPreview, ACashAmountTypedOverTheCountersBlockAsksFirst)
{
    TCnBalcao* c = openCounter(true);
    ASSERT_NE(c, nullptr) << qPrintable(said().join(u'|'));
    sell(c, {u"201"_s});
    local(u"update cfbalcao set TipoVenda='Balcão',Pagamento1=10,Pagamento2=0"_s);
    c->CnDb()->CfBalcao.open();
    press(c->DEntrada, Qt::Key_F5);
    ASSERT_TRUE(c->PnForma->isVisible()) << qPrintable(said().join(u'|'));
    const QString question = u"Se vc alterar este campo o sistema recalculará todos os dados do Pagamento vindas do Balcão. "
                             u"Confirma ?"_s;
    for (const char* answer : {"NAO", "SIM"}) {
        SCOPED_TRACE(answer);
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QString::fromLatin1(answer));
        c->Valor1->setFocus();
        c->Valor1->setText(u"15,00"_s);
        press(c->Valor1, Qt::Key_Tab);
        EXPECT_EQ(said(), QStringList{question});
        const bool kept = QLatin1String(answer) == QLatin1String("NAO");
        EXPECT_EQ(c->Valor1->text(), kept ? u"10,00"_s : u"15,00"_s);
        EXPECT_EQ(localRows(u"select coalesce(TipoVenda,''),format(Pagamento1,2) from cfbalcao"_s),
                  QStringList{kept ? u"Balcão|10.00"_s : u"|15.00"_s});
    }
    // The cashier's own block asks no more.
    ui::MessageBoxScript::clear();
    c->Valor1->setText(u"12,00"_s);
    press(c->Valor1, Qt::Key_Tab);
    EXPECT_TRUE(said().isEmpty()) << qPrintable(said().join(u'|'));
}

// A sale paid after a send names the counter note: its header's plate and
// the coupon's closing lines; the note is then spent. A sale with a coupon
// observation names itself.
TEST_F(CounterPreview, ASalePaidAfterASendNamesTheNote)
{
    printer();
    TCnBalcao* c = openCounter(true);
    ASSERT_NE(c, nullptr) << qPrintable(said().join(u'|'));
    h().setSetting(u"ImprimeNumVenCupom"_s, u"T"_s);
    auto pay = [&] {
        press(c->DEntrada, Qt::Key_F5);
        ASSERT_TRUE(c->PnForma->isVisible()) << qPrintable(said().join(u'|'));
        ui::MessageBoxScript::clear();
        c->Valor1->setFocus();
        press(c->Valor1, Qt::Key_F2);
        ASSERT_FALSE(c->PnForma->isVisible()) << qPrintable(said().join(u'|'));
    };
    sell(c, {u"201"_s});
    c->NumeroPendente = u"OR-00000778/01"_s;
    pay();
    EXPECT_EQ(rows(u"select Numero,Placa,coalesce(Observacao,'') from os"_s),
              QStringList{u"OS-00000001/01|OR-00000778/01|"_s});
    EXPECT_TRUE(journal().contains(u"OR-00000778/01"_s)) << qPrintable(journal());
    EXPECT_TRUE(c->NumeroPendente.isEmpty());

    const qint64 before = journal().size();
    sell(c, {u"200"_s});
    c->NumeroPendente = u"OR-00000779/01"_s;
    c->ObservacaoCupom->setText(u"Entrega"_s);
    pay();
    EXPECT_EQ(rows(u"select Numero,Placa,Observacao from os where Numero='OS-00000002/01'"_s),
              QStringList{u"OS-00000002/01|OS-00000002/01|(Entrega)"_s});
    EXPECT_FALSE(journal().mid(before).contains(u"OR-00000779/01"_s)) << qPrintable(journal().mid(before));
    EXPECT_TRUE(c->NumeroPendente.isEmpty());
}

// "Orçamento" of the cashier's panel writes the slots as the budget's
// payment text; the budget's total is the goods less the discount.
TEST_F(CounterPreview, TheCashiersBudgetTakesItsPaymentTextFromTheSlots)
{
    local(u"update configcn set CaixaEmitirOrcamento='T'"_s);
    TCnBalcao* c = openCounter(true);
    ASSERT_NE(c, nullptr) << qPrintable(said().join(u'|'));
    sell(c, {u"200"_s, u"201"_s, u"*6"_s, u"201"_s});
    press(c->DEntrada, Qt::Key_F5);
    ASSERT_TRUE(c->PnForma->isVisible()) << qPrintable(said().join(u'|'));
    local(u"update cfbalcao set Pagamento1=30,Pagamento2=100,Desconto=10"_s);
    c->CnDb()->CfBalcao.open();
    c->Forma2->setCurrentText(u"CARTAO"_s);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"OK"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    c->BtEmitirOrcamento->click();
    EXPECT_EQ(c->PreviaPagamento->toPlainText().split(u'\n'), (QStringList{u"Dinheiro: 30,00"_s, u"CARTAO: 100,00"_s}));
    EXPECT_EQ(rows(u"select Numero,format(Total,2),format(DescontoTotal,2) from os"_s),
              QStringList{u"OR-00000001/01|140.00|10.00"_s});
}

// The preview's discount: a value is shown as its percentage and the net
// amount, one not below the total is refused; above the maximum either needs
// a release, which the releaser's own right decides. The promotion switch
// takes the promotion prices and gives the sale prices back; a product
// without a promotion price keeps its price.
TEST_F(CounterPreview, ThePreviewsDiscountAndPromotionSwitchWithTheirReleases)
{
    local(u"update configcn set DescontoMaximo=10"_s);
    TCnBalcao* c = openCounter(false);
    ASSERT_NE(c, nullptr) << qPrintable(said().join(u'|'));
    sell(c, {u"200"_s, u"201"_s});
    preview(c);
    ui::MessageBoxScript::clear();
    enter(c->PreviaDescontoReal, u"3,00"_s);
    EXPECT_TRUE(said().isEmpty()) << qPrintable(said().join(u'|'));
    EXPECT_EQ(c->PreviaDescontoPercentual->text(), u"10,00"_s);
    EXPECT_EQ(c->PreviaLiquido->text(), u"27,00"_s);
    EXPECT_EQ(block("Desconto"), u"3.00"_s);

    // 30,00 off 30,00 (by a cashier free to discount): refused, nothing
    // kept.
    c->DireitoDescontoLivre = true;
    c->PreviaDescontoPercentual->setText(u"0,00"_s);
    ui::MessageBoxScript::clear();
    enter(c->PreviaDescontoReal, u"30,00"_s);
    EXPECT_EQ(said(), QStringList{u"ANA, O desconto oferecido é maior que o valor da Compra. Verifique !!!"_s});
    EXPECT_EQ(block("Desconto"), u"0.00"_s);
    EXPECT_EQ(c->PreviaLiquido->text(), u"30,00"_s);
    c->DireitoDescontoLivre = false;

    // 20 %: the release panel; BETO has no right, CHEFE has.
    enter(c->PreviaDescontoPercentual, u"20"_s);
    ASSERT_TRUE(c->PnExcluir->isVisible());
    EXPECT_EQ(c->findChild<QLabel*>(u"TipoSenha"_s)->text(), u"Desconto Percentual na Previa"_s);
    release(c, u"BETO"_s, u"456"_s);
    EXPECT_EQ(said(), QStringList{u"BETO, Sua Senha não tem direito a Conceder Desconto maior que o Configurado !!!"_s});
    EXPECT_FALSE(c->PnExcluir->isVisible());
    EXPECT_EQ(block("Desconto"), u"0.00"_s);
    enter(c->PreviaDescontoPercentual, u"25"_s);
    release(c, u"CHEFE"_s, u"123"_s);
    EXPECT_TRUE(said().isEmpty()) << qPrintable(said().join(u'|'));
    EXPECT_EQ(block("Desconto"), u"7.50"_s);
    EXPECT_EQ(c->PreviaLiquido->text(), u"22,50"_s);
    // A value above the maximum: released in reais.
    c->PreviaDescontoPercentual->setText(u"0,00"_s);
    enter(c->PreviaDescontoReal, u"6,00"_s);
    EXPECT_EQ(c->findChild<QLabel*>(u"TipoSenha"_s)->text(), u"Desconto em Reais na Previa"_s);
    release(c, u"CHEFE"_s, u"123"_s);
    EXPECT_EQ(c->PreviaDescontoPercentual->text(), u"20,00"_s);
    EXPECT_EQ(c->PreviaLiquido->text(), u"24,00"_s);
    EXPECT_EQ(rows(u"select count(*) from "_s + h().auditLog().auditTableName() + u" where Operacao='Desconto'"_s),
              QStringList{u"2"_s});
    // Refused in reais, the amount held while the release was asked goes.
    c->PreviaDescontoPercentual->setText(u"0,00"_s);
    enter(c->PreviaDescontoReal, u"9,00"_s);
    ASSERT_EQ(c->findChild<QLabel*>(u"TipoSenha"_s)->text(), u"Desconto em Reais na Previa"_s);
    ui::MessageBoxScript::clear();
    release(c, u"BETO"_s, u"456"_s);
    EXPECT_EQ(said(), QStringList{u"BETO, Sua Senha não tem direito a Conceder Desconto maior que o Configurado !!!"_s});
    EXPECT_EQ(block("Desconto"), u"0.00"_s);
    EXPECT_EQ(c->PreviaLiquido->text(), u"30,00"_s);
    EXPECT_EQ(c->PreviaDescontoPercentual->text(), u"0,00"_s);
    enter(c->PreviaDescontoReal, u"6,00"_s);
    release(c, u"CHEFE"_s, u"123"_s);
    EXPECT_EQ(block("Desconto"), u"6.00"_s);

    exec(u"update estoque set PrecoPromocao=8 where Codigo='200'"_s);
    c->DescontoEspecial->click();
    EXPECT_EQ(localRows(u"select Codigo,format(PrecoVenda,2),coalesce(TipoPreco,'') from itbalcao order by Recno"_s),
              (QStringList{u"200|8.00|P"_s, u"201|20.00|"_s}));
    EXPECT_EQ(c->DescontoEspecial->text(), u"&Acrescimo"_s);
    EXPECT_EQ(c->PreviaTotal->text(), u"28,00"_s);
    EXPECT_EQ(c->PreviaLiquido->text(), u"22,00"_s) << "the net follows the new total, the discount kept";
    c->DescontoEspecial->click();
    EXPECT_EQ(localRows(u"select Codigo,format(PrecoVenda,2),coalesce(TipoPreco,'') from itbalcao order by Recno"_s),
              (QStringList{u"200|10.00|"_s, u"201|20.00|"_s}));
    EXPECT_EQ(c->DescontoEspecial->text(), u"&Desconto"_s);
}

// The release panel's other modes, each granted by the releaser's right and
// refused without it; the fiscal panel's F2 and F3 open it for a cashier
// without their rights; a payment form is released by the challenge's code.
TEST_F(CounterPreview, ReleaseModesFollowTheReleasersRights)
{
    printer();
    local(u"update configcn set GerarRelatorio='T'"_s);
    exec(u"insert into senhagr (Apelido,Senha,Direitos) values ('GERENTE',%1,'{cinelarcaixaexcluir}[T]')"_s.arg(
        db::quote(shell::EncodePassword(u"789"_s, 20))));
    TCnBalcao* c = openCounter(true);
    ASSERT_NE(c, nullptr) << qPrintable(said().join(u'|'));
    c->DireitoPagamentoPessoaFisica = false;
    struct Case {
        const char* mode;
        const char* refusal;
    };
    const Case cases[] = {
        {"Liberar Pagamento Pessoa Física", "BETO, Sua Senha não tem direito a Liberar Forma de Pagamento para Pessoa Física !!!"},
        {"Autorização para Relatório", "BETO, Sua Senha não tem direito a Gerar Relatório !!!"},
        {"Cancelar Cupom Aberto", "BETO, Sua Senha não tem direito a Cancelar Cupom Fiscal Aberto !!!"},
        {"Cancelar Cupom", "BETO, Sua Senha não tem direito a Cancelar Cupom Fiscal !!!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        c->openRelease(QString::fromUtf8(k.mode), false);
        release(c, u"BETO"_s, u"456"_s);
        EXPECT_EQ(said(), QStringList{QString::fromUtf8(k.refusal)});
        EXPECT_FALSE(c->PnExcluir->isVisible());
    }
    EXPECT_FALSE(c->DireitoPagamentoPessoaFisica);
    EXPECT_FALSE(c->PnSangria->isVisible());

    c->openRelease(u"Liberar Pagamento Pessoa Física"_s, false);
    release(c, u"CHEFE"_s, u"123"_s);
    EXPECT_TRUE(c->DireitoPagamentoPessoaFisica);
    // The old password code was stored anew as a hash, which the next
    // release takes.
    EXPECT_NE(rows(u"select Senha from senhagr where Apelido='CHEFE'"_s), QStringList{shell::EncodePassword(u"123"_s, 20)});
    auto fiscalKey = [&](Qt::Key k) {
        press(c->DEntrada, Qt::Key_F12);
        ASSERT_TRUE(c->PnCupom->isVisible());
        ui::MessageBoxScript::clear();
        press(c->FuncoesFiscais, k);
    };
    auto mode = [&] { return c->findChild<QLabel*>(u"TipoSenha"_s)->text(); };
    fiscalKey(Qt::Key_F2);
    ASSERT_TRUE(c->PnExcluir->isVisible());
    EXPECT_FALSE(c->PnCupom->isVisible());
    EXPECT_EQ(mode(), u"Autorização para Relatório"_s);
    EXPECT_FALSE(c->PnSangria->isVisible());
    release(c, u"CHEFE"_s, u"123"_s);
    EXPECT_TRUE(c->PnSangria->isVisible());
    c->SomePanel();

    // F3 with no last sale is refused before any release is asked.
    c->LastBuy->clear();
    fiscalKey(Qt::Key_F3);
    EXPECT_EQ(said(), QStringList{u"ANA, a última nota fiscal já foi excluída, não é possível  excluir as anteriores."_s});
    EXPECT_FALSE(c->PnExcluir->isVisible());
    // The last coupon is not CHEFE's to cancel; GERENTE's release asks the
    // question once and nothing else (answered no: nothing cancelled).
    c->LastBuy->setText(u"OS-00000009/01"_s);
    fiscalKey(Qt::Key_F3);
    ASSERT_TRUE(c->PnExcluir->isVisible());
    EXPECT_EQ(mode(), u"Cancelar Cupom"_s);
    release(c, u"CHEFE"_s, u"123"_s);
    EXPECT_EQ(said(), QStringList{u"CHEFE, Sua Senha não tem direito a Cancelar Cupom Fiscal !!!"_s});
    EXPECT_FALSE(c->PnExcluir->isVisible());
    fiscalKey(Qt::Key_F3);
    release(c, u"GERENTE"_s, u"789"_s);
    EXPECT_EQ(said(), QStringList{u"ANA, Deseja Excluir a última Venda ?"_s});
    EXPECT_FALSE(c->PnExcluir->isVisible());
    EXPECT_EQ(c->LastBuy->text(), u"OS-00000009/01"_s);
    EXPECT_EQ(rows(u"select count(*) from "_s + h().auditLog().auditTableName()
                   + u" where Detalhe like '%Cancelamento Liberado por:GERENTE'"_s),
              QStringList{u"1"_s});

    // The payment form's code: a wrong one keeps the panel; the right one
    // runs the payment (here refused: nothing to pay).
    for (QLineEdit* e : {c->Parcelas2, c->Parcelas3, c->Parcelas4})
        e->setText(u"1"_s);
    c->openRelease(u"Liberar Forma Pagamento"_s, false);
    c->findChild<QLineEdit*>(u"ApelidoExclusao"_s)->setText(u"4711"_s);
    c->findChild<QLineEdit*>(u"SenhaExclusao"_s)->setText(u"1"_s);
    ui::MessageBoxScript::clear();
    press(c->findChild<QLineEdit*>(u"SenhaExclusao"_s), Qt::Key_Return);
    EXPECT_EQ(said(), QStringList{u"4711, Senha de Liberação Incorreta !!!"_s});
    EXPECT_TRUE(c->PnExcluir->isVisible());
    c->findChild<QLineEdit*>(u"SenhaExclusao"_s)->setText(pos::CodigoLiberacaoPagamento(u"4711"_s));
    ui::MessageBoxScript::clear();
    press(c->findChild<QLineEdit*>(u"SenhaExclusao"_s), Qt::Key_Return);
    EXPECT_EQ(said(), QStringList{u"ANA, O Total a Pagar está Zerado!!!  Verifique Por Favor."_s});
    EXPECT_FALSE(c->PnExcluir->isVisible());
}

// With serial numbers in use, the line panel takes a serial back: one still
// in stock is refused; one bought comes back into the stock of serials on a
// line carrying it; a range goes through the exchange panel number by number.
TEST_F(CounterPreview, SerialsAreTakenBackByTheLinePanel)
{
    ecf::simulator().setRoot(hub->folder().file(u"ecfsim"_s));
    const QString model = u"Bematech - MP2100 TH FI"_s;
    ecf::simulator().reset(u"BE0123456789012345678901"_s.left(ecf::modelInfo(model).serialWidth), model);
    local(u"update configcn set ImpressoraFiscal=%1,PortaFiscal=2"_s.arg(db::quote(model)));
    exec(u"insert into serie (Empresa,CodigoBarra,Codigo) values ('LOJA','SIN1','200')"_s);
    exec(u"insert into seriecp (Empresa,CodigoBarra,Codigo) values ('LOJA','SOUT1','201')"_s);
    exec(u"update estoque set CodigoFornecedor='0099' where Codigo='200'"_s);
    for (const char* code : {"0007", "0008"})
        exec(u"insert into estoque (Empresa,Codigo,Descricao,PrecoVenda,Saldo,TipoProduto,Unidade,Ativo) values "
             u"('LOJA',%1,'TROCA',5,0,'Produto','UN','S')"_s.arg(db::quote(QLatin1String(code))));
    TCnBalcao* c = openCounter(true);
    ASSERT_NE(c, nullptr) << qPrintable(said().join(u'|'));
    auto* code = c->findChild<QLineEdit*>(u"DbCodigo"_s);

    press(c->DEntrada, Qt::Key_F10);
    ASSERT_TRUE(c->PnDesconto->isVisible());
    ui::MessageBoxScript::clear();
    enter(code, u"SIN1"_s);
    EXPECT_EQ(said(), QStringList{u"ANA, Serial Está disponivel para Venda não é possível haver Devolução, Verifique !!!"_s});
    ui::MessageBoxScript::clear();
    enter(code, u"0099"_s);
    EXPECT_EQ(said(), QStringList{u"ANA, Código do Serial não existe, Verifique !!!"_s});
    ui::MessageBoxScript::clear();
    enter(code, u"SOUT1"_s);
    EXPECT_TRUE(said().isEmpty()) << qPrintable(said().join(u'|'));
    EXPECT_EQ(rows(u"select Empresa,Codigo from serie where CodigoBarra='SOUT1'"_s), QStringList{u"LOJA|201"_s});
    EXPECT_EQ(c->CnDb()->ItBalcao.fieldByName(u"CodigoFornecedor"_s).asString(), u"SOUT1"_s);
    EXPECT_EQ(c->CnDb()->ItBalcao.fieldByName(u"Codigo"_s).asString(), u"201"_s);
    press(code, Qt::Key_Escape);

    press(c->DEntrada, Qt::Key_F10);
    enter(code, u"0007-0008"_s);
    EXPECT_FALSE(c->PnDesconto->isVisible());
    EXPECT_EQ(localRows(u"select Codigo,Tipo,format(Total,2) from itbalcao order by Recno"_s),
              (QStringList{u"0007|D|5.00"_s, u"0008|D|5.00"_s}));
}

} // namespace
