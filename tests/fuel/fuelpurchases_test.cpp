// The fuel purchases driven by keys: the purchase itself moves nothing, its
// lines move their tanks and the fuel's stock (by the change on an edit,
// back on a deletion), its totals are its own lines' sums, and the save's
// questions and refusals.
#include "fixtures.h"
#include "fuelkeys.h"
#include "hubtest.h"
#include "refusedrows.h"
#include "statementlog.h"
#include "fuel/compracombustivel.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QCoreApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using fuel::internal::TCompraCombustivel;

class FuelPurchases : public testing_support::HubTest {
protected:
    static inline const QStringList kTables = {u"tanque"_s, u"moviment"_s, u"movdet"_s, u"estoque"_s, u"fornec"_s,
                                               u"vendedor"_s, u"recpag"_s, u"contador"_s};
    static void SetUpTestSuite()
    {
        createHub(u"fuelbuy"_s);
        for (const QString& t : kTables)
            hub().schema().RebuildTable(t, false);
    }
    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        for (const QString& t : kTables)
            exec(u"delete from `%1`."_s + t);
        hub().ListaDireitos = {u"entradaincluir"_s, u"entradaalterar"_s, u"entradaexcluir"_s};
        hub().setSetting(u"ApelidoUsuario"_s, u"JOAO"_s);
        hub().setSetting(u"MultiEmpresa"_s, u"N"_s);
        hub().setSetting(u"EmpresaPadrao"_s, u"LOJA"_s);
        exec(u"insert into `%1`.estoque (Codigo,Empresa,Descricao,Saldo) values ('500','LOJA','GASOLINA',10000),"
             u"('600','LOJA','DIESEL',1000)"_s);
        exec(u"insert into `%1`.tanque (Nome,Material,Ocupacao,Codigo) values ('T1','GASOLINA',10000,'500'),"
             u"('T2','DIESEL',1000,'600')"_s);
        exec(u"insert into `%1`.fornec (Fantasia,Nome) values ('DISTRIB','DISTRIBUIDORA')"_s);
        exec(u"insert into `%1`.vendedor (Nome) values ('ANA')"_s);
    }
    static bool exec(const QString& sql) { return testing_support::serverExec(sql.arg(base())); }
    static QString value(const QString& sql) { return testing_support::serverValue(sql.arg(base())); }

    static std::unique_ptr<TCompraCombustivel> screen()
    {
        auto s = std::make_unique<TCompraCombustivel>(hub());
        s->show();
        s->MontaPrincipal();
        return s;
    }
    static void type(TCompraCombustivel& s, const QString& field, const QString& text)
    {
        fuel_testing::typeCell(s.DbgMoviment, s.model, s.Moviment.recNo() - 1, field, text);
    }
    static void typeLine(TCompraCombustivel& s, const QString& field, const QString& text)
    {
        fuel_testing::typeCell(s.DbgMovDet, s.detModel, s.MovDet.recNo() - 1, field, text);
    }
    // A new purchase of DISTRIB by ANA with its invoice number.
    static void newPurchase(TCompraCombustivel& s, const QString& nf)
    {
        s.Incluir->click();
        type(s, u"NF"_s, nf);
        type(s, u"Cliente"_s, u"distrib"_s);
        type(s, u"Funcionario"_s, u"ana"_s);
    }
    // A new line: Insert, tank, litres, amount; Enter on the amount saves
    // it, and the payment offered is declined.
    static void addLine(TCompraCombustivel& s, const QString& tank, const QString& litres, const QString& amount)
    {
        s.DbgMovDet->setFocus();
        QTest::keyClick(s.DbgMovDet, Qt::Key_Insert);
        typeLine(s, u"Tanque"_s, tank);
        typeLine(s, u"TotalLitros"_s, litres);
        typeLine(s, u"Total"_s, amount);
        s.DbgMovDet->setCurrentIndex(s.detModel->index(s.MovDet.recNo() - 1, s.detModel->columnOf(u"Total"_s)));
        ui::MessageBoxScript::queue(u"NAO"_s);
        QTest::keyClick(s.DbgMovDet, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    static QString tank(const QString& name)
    {
        return value(u"select cast(round(Ocupacao,2) as char) from `%1`.tanque where Nome='"_s + name + u"'"_s);
    }
    static QString stock(const QString& code)
    {
        return value(u"select cast(round(Saldo,2) as char) from `%1`.estoque where Codigo='"_s + code + u"'"_s);
    }
    static QString purchase()
    {
        return value(u"select concat(Tipo,' ',left(Numero,3),' ',NF,' ',round(TotalLitros,2),' ',round(Total,2),' ',round(PrecoLitro,4)) "
                     u"from `%1`.moviment"_s);
    }
    static QString lastBox() { return fuel_testing::lastBox(); }
    // The grid entered is the table the verbs act on: a key there makes it so.
    static void enter(QTableView* grid)
    {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Shift);
    }
};

TEST_F(FuelPurchases, LinesMoveTheirTanksAndStockAndThePurchaseSumsThem)
{
    auto s = screen();
    newPurchase(*s, u"123"_s);
    // The first line stores the purchase first: its number drawn, nothing moved.
    addLine(*s, u"t1"_s, u"5000"_s, u"20000"_s);
    addLine(*s, u"T2"_s, u"3000"_s, u"12300,00"_s);
    EXPECT_EQ(purchase(), u"2 CP- 000123 8000.00 32300.00 4.0375"_s) << lastBox().toStdString();
    EXPECT_EQ(value(u"select group_concat(concat(Tipo,Tanque) order by Recno) from `%1`.movdet"_s), u"2T1,2T2"_s);
    EXPECT_EQ(tank(u"T1"_s), u"15000.00"_s);
    EXPECT_EQ(tank(u"T2"_s), u"4000.00"_s);
    EXPECT_EQ(stock(u"500"_s), u"15000.00"_s);
    EXPECT_EQ(stock(u"600"_s), u"4000.00"_s);
    EXPECT_EQ(lastBox(), u"JOAO, Gostaria de Lançar o Pagamento Agora ?"_s);
    testing_support::keepPicture(s.get(), u"compra-combustivel.png"_s);

    // The first line to 4.800: T1 and its fuel 200 less.
    s->MovDet.first();
    typeLine(*s, u"TotalLitros"_s, u"4800"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    s->Gravar->click();
    EXPECT_EQ(tank(u"T1"_s), u"14800.00"_s);
    EXPECT_EQ(stock(u"500"_s), u"14800.00"_s);
    // Moved to the other tank: T1 gives it all back, T2 takes it.
    s->MovDet.first();
    typeLine(*s, u"Tanque"_s, u"T2"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    s->Gravar->click();
    EXPECT_EQ(tank(u"T1"_s), u"10000.00"_s);
    EXPECT_EQ(tank(u"T2"_s), u"8800.00"_s);
    s->MovDet.first();
    typeLine(*s, u"Tanque"_s, u"T1"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    s->Gravar->click();

    // A purchase with lines is not deleted.
    enter(s->DbgMoviment);
    ui::MessageBoxScript::queue(u"SIM"_s);
    s->Excluir->click();
    EXPECT_EQ(lastBox(), u"JOAO, Não é possível excluir a compra pois ainda existem Lançamentos associados abaixo."_s);

    // Deleting the second line takes T2's 3.000 off again.
    enter(s->DbgMovDet);
    s->MovDet.last();
    ui::MessageBoxScript::queue(u"SIM"_s);
    s->Excluir->click();
    EXPECT_EQ(tank(u"T2"_s), u"1000.00"_s);
    EXPECT_EQ(stock(u"600"_s), u"1000.00"_s);
    EXPECT_EQ(purchase(), u"2 CP- 000123 4800.00 20000.00 4.1667"_s);
}

// The invoice of a purchase without an NF takes the note counter's next; a
// counter the server does not give opens none.
TEST_F(FuelPurchases, TheInvoiceWithoutAnNfTakesTheCountersNextAndNoneWhenTheCounterIsRefused)
{
    QStringList opened;
    shell::Screens::registerOpener(printing::screens::MostrarNotaFiscal, [&opened](const shell::ScreenRequest& r) { opened = r.args; });
    exec(u"insert into `%1`.contador (NumNotaFiscal) values (41)"_s);
    auto s = screen();
    newPurchase(*s, QString());
    addLine(*s, u"T1"_s, u"5000"_s, u"20000"_s);
    ASSERT_EQ(value(u"select cast(round(Total,2) as char) from `%1`.moviment"_s), u"20000.00"_s) << lastBox().toStdString();
    {
        const testing_support::FailingRead failing(hub().ZivaraRede, u"select NumNotaFiscal from contador"_s, u"contador"_s,
                                                   u"NumNotaFiscal"_s);
        s->NotaFiscal->click();
        EXPECT_GT(failing.reached, 0);
        EXPECT_TRUE(opened.isEmpty()) << opened.join(u'|').toStdString();
        EXPECT_TRUE(lastBox().startsWith(u"JOAO, não foi possível ler o contador de Notas Fiscais do servidor: "_s)
                    && lastBox().endsWith(u"peça a nota de novo !!!"_s))
            << lastBox().toStdString();
    }
    // (The refused column comes back empty.)
    exec(u"update `%1`.contador set NumNotaFiscal=41"_s);
    s->NotaFiscal->click();
    EXPECT_EQ(opened.value(0), u"00000042"_s) << lastBox().toStdString();
    EXPECT_EQ(opened.value(2), u"PetraxCompra"_s);
    shell::Screens::unregisterOpener(printing::screens::MostrarNotaFiscal);
}

TEST_F(FuelPurchases, TheSaveAsksAboutARepeatedInvoiceAndAnUnknownSupplierAndRefusesTheRest)
{
    auto s = screen();
    newPurchase(*s, u"123"_s);
    s->Gravar->click();
    ASSERT_EQ(value(u"select count(*) from `%1`.moviment"_s), u"1"_s) << lastBox().toStdString();
    EXPECT_EQ(value(u"select concat(round(Ocupacao)) from `%1`.tanque where Nome='T1'"_s), u"10000"_s) << "a purchase moves no tank";

    // The same invoice again: asked; "NAO" keeps the row unsaved, "SIM" stores it.
    newPurchase(*s, u"000123"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    s->Gravar->click();
    EXPECT_EQ(lastBox(), u" A Nota Fiscal [000123] Série [] já foi lançada, tem certeza que deseja repetir ?"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.moviment"_s), u"1"_s);
    ui::MessageBoxScript::queue(u"SIM"_s);
    s->Gravar->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.moviment"_s), u"2"_s);

    // Unknown names typed are emptied with their message.
    struct Typed {
        const char* field;
        const char* text;
        const char* message;
    };
    for (const Typed& t : {Typed{"Cliente", "NINGUEM", "JOAO, Fornecedor não Cadastrado. Verifique !!!"},
                           Typed{"Funcionario", "NINGUEM", "JOAO, Vendedor não Cadastrado. Verifique !!!"},
                           Typed{"Natureza", "5102", "JOAO, Natureza não Cadastrada. Verifique !!!"}}) {
        s->Incluir->click();
        type(*s, QString::fromLatin1(t.field), QString::fromLatin1(t.text));
        EXPECT_EQ(lastBox(), QString::fromUtf8(t.message)) << t.field;
        EXPECT_EQ(s->Moviment.textOf(QString::fromLatin1(t.field)), QString()) << t.field;
        s->Cancelar->click();
    }
    // Without supplier, or without employee, nothing is stored.
    s->Incluir->click();
    s->Gravar->click();
    EXPECT_EQ(lastBox(), u"JOAO, Fornecedor não Pode Ficar em Branco. Verifique !!!"_s);
    type(*s, u"Cliente"_s, u"DISTRIB"_s);
    s->Gravar->click();
    EXPECT_EQ(lastBox(), u"JOAO, Vendedor não Pode Ficar em Branco. Verifique !!!"_s);
    s->Cancelar->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.moviment"_s), u"2"_s);

    // A line needs its tank, and an unknown tank is emptied.
    s->DbgMovDet->setFocus();
    QTest::keyClick(s->DbgMovDet, Qt::Key_Insert);
    typeLine(*s, u"Tanque"_s, u"T9"_s);
    EXPECT_EQ(lastBox(), u"JOAO, Tanque não Cadastrado. Verifique !!!"_s);
    s->Gravar->click();
    EXPECT_EQ(lastBox(), u"JOAO, Tanque não Pode Ficar em Branco. Verifique !!!"_s);
    s->Cancelar->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.movdet"_s), u"0"_s);
}

} // namespace

// Deleting a purchase takes its invoice's payables with it, never those of
// another invoice whose number begins with its own.
TEST_F(FuelPurchases, DeletingAPurchaseKeepsTheRowsOfALongerInvoiceNumber)
{
    auto s = screen();
    newPurchase(*s, u"1234567"_s);
    s->Gravar->click();
    ASSERT_EQ(value(u"select NF from `%1`.moviment"_s), u"1234567"_s) << lastBox().toStdString();
    exec(u"insert into `%1`.recpag (Documento,Cliente,Empresa,Tipo,ValorPrevisto) values "
         u"('1234567-F01','DISTRIB','LOJA','1',100),('12345678-F01','DISTRIB','LOJA','1',250),"
         u"('12345670','DISTRIB','LOJA','1',40)"_s);

    enter(s->DbgMoviment);
    ui::MessageBoxScript::queue(u"SIM"_s);
    s->Excluir->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.moviment"_s), u"0"_s) << lastBox().toStdString();
    EXPECT_EQ(value(u"select group_concat(Documento order by Documento) from `%1`.recpag"_s), u"12345670,12345678-F01"_s);
}

// Whether the purchase still has lines could not be read: it is not
// deleted, and its lines are not left without it.
TEST_F(FuelPurchases, APurchaseIsNotDeletedWhenItsLinesCannotBeRead)
{
    exec(u"insert into `%1`.moviment (Numero,Empresa,Tipo,Data,NF,TotalLitros) values ('CP-9','LOJA','2',curdate(),'900',10)"_s);
    exec(u"insert into `%1`.movdet (Numero,Empresa,Tipo,Tanque,TotalLitros) values ('CP-9','LOJA','2','T1',10)"_s);
    auto s = screen();
    const testing_support::RefusedRows refused(base(), u"movdet"_s, u"Numero='CP-9'"_s, true);
    enter(s->DbgMoviment);
    ui::MessageBoxScript::queue(u"SIM"_s);
    s->Excluir->click();
    EXPECT_TRUE(testing_support::messages().join(u'\n').contains(u"não foi possível ler a tabela (movdet)"_s))
        << testing_support::messages().join(u'\n').toStdString();
    EXPECT_EQ(value(u"select count(*) from `%1`.moviment"_s), u"1"_s);
}
