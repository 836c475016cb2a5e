// The forecourt sales driven by keys: a sale read off the nozzle's meter,
// its litres out of the tank and the stock once (by the change on an edit,
// back on a deletion), the customer's price, the refusals of a save, and
// the payment offered once and refused a second time.
#include "fixtures.h"
#include "hubtest.h"
#include "fuel/pistamovimento.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/menu/screens.h"
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using fuel::internal::TPistaMovimento;

class ForecourtSales : public testing_support::HubTest {
protected:
    static inline const QStringList kTables = {u"tanque"_s, u"bomba"_s,  u"moviment"_s, u"movdet"_s, u"estoque"_s,
                                               u"cliente"_s, u"preco"_s, u"recpag"_s,   u"contador"_s};
    static void SetUpTestSuite()
    {
        createHub(u"fuelsale"_s);
        for (const QString& t : kTables)
            hub().schema().RebuildTable(t, false);
    }
    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        for (const QString& t : kTables)
            exec(u"delete from `%1`."_s + t);
        hub().ListaDireitos = {u"vendasincluir"_s, u"vendasalterar"_s, u"vendasexcluir"_s};
        hub().setSetting(u"ApelidoUsuario"_s, u"JOAO"_s);
        hub().setSetting(u"MultiEmpresa"_s, u"N"_s);
        hub().setSetting(u"EmpresaPadrao"_s, u"LOJA"_s);
        exec(u"insert into `%1`.estoque (Codigo,Empresa,Descricao,Saldo) values ('500','LOJA','GASOLINA',10000)"_s);
        exec(u"insert into `%1`.tanque (Nome,Material,Ocupacao,Codigo) values ('TQ1','GASOLINA',10000,'500')"_s);
        exec(u"insert into `%1`.bomba (Nome,Tanque,MarcaLitros,Preco) values ('01','TQ1',1000.5,5.899)"_s);
        exec(u"insert into `%1`.cliente (Fantasia,Nome,LimiteCredito) values ('POSTO SOL','POSTO SOL',0),('FIXO','FIXO',0),"
             u"('DESCONTO','DESCONTO',0),('DEVEDOR','DEVEDOR',-1)"_s);
        exec(u"insert into `%1`.preco (Cliente,Preco,Desconto) values ('FIXO',5.5,0),('DESCONTO',0,2)"_s);
    }
    static bool exec(const QString& sql) { return testing_support::serverExec(sql.arg(base())); }
    static QString value(const QString& sql) { return testing_support::serverValue(sql.arg(base())); }

    static std::unique_ptr<TPistaMovimento> screen()
    {
        auto s = std::make_unique<TPistaMovimento>(hub());
        s->show();
        s->MontaPrincipal();
        return s;
    }
    static void type(TPistaMovimento& s, const QString& field, const QString& text)
    {
        s.DbgMoviment->setFocus();
        s.DbgMoviment->setCurrentIndex(s.model->index(qMax(0, s.Moviment.recNo() - 1), s.model->columnOf(field)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::keyClick(s.DbgMoviment, Qt::Key_F2);
        auto* editor = s.DbgMoviment->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Tab);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    static void typeField(TPistaMovimento& s, const QString& field, const QString& text)
    {
        QLineEdit* e = s.edits.value(field.toLower());
        ASSERT_TRUE(e);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // A new sale on nozzle 01 to the end reading, saved; the payment is
    // declined.
    static void sell(TPistaMovimento& s, const QString& customer, const QString& end)
    {
        s.Incluir->click();
        type(s, u"Bomba"_s, u"01"_s);
        type(s, u"Cliente"_s, customer);
        type(s, u"Funcionario"_s, u"ANA"_s);
        typeField(s, u"FimLitros"_s, end);
        ui::MessageBoxScript::queue(u"NAO"_s);
        s.Gravar->click();
    }
    static QString lastBox()
    {
        const auto& shown = ui::MessageBoxScript::shown();
        return shown.empty() ? QString() : shown.back().text;
    }
    static QString tank() { return value(u"select cast(round(Ocupacao,2) as char) from `%1`.tanque"_s); }
    static QString stock() { return value(u"select cast(round(Saldo,2) as char) from `%1`.estoque"_s); }
};

TEST_F(ForecourtSales, ASaleReadOffTheMeterMovesMeterTankAndStockOnceAndAnEditByTheChange)
{
    auto s = screen();
    s->Incluir->click();
    type(*s, u"Bomba"_s, u"01"_s);
    EXPECT_EQ(s->edits.value(u"iniciolitros"_s)->text(), u"1.000,500"_s);
    type(*s, u"Cliente"_s, u"posto sol"_s);
    type(*s, u"Funcionario"_s, u"ANA"_s);
    typeField(*s, u"FimLitros"_s, u"1020,5"_s);
    EXPECT_EQ(s->model->text(0, s->model->columnOf(u"Total"_s)), u"117,98"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    s->Gravar->click();
    EXPECT_EQ(lastBox(), u"JOAO, Gostaria de Lançar o Pagamento Agora ?"_s);
    EXPECT_EQ(value(u"select concat(Tipo,' ',left(Numero,3),' ',round(TotalLitros,2)) from `%1`.moviment"_s), u"1 VN- 20.00"_s);
    EXPECT_EQ(value(u"select cast(round(MarcaLitros,2) as char) from `%1`.bomba"_s), u"1020.50"_s);
    EXPECT_EQ(tank(), u"9980.00"_s);
    EXPECT_EQ(s->findChild<QLabel*>(u"EdNumero"_s)->text(), value(u"select Numero from `%1`.moviment"_s)) << "the number drawn is shown";
    testing_support::keepPicture(s.get(), u"pista-vendas.png"_s);
    EXPECT_EQ(stock(), u"9980.00"_s);

    // Edited to 1025,5: five litres more, not twenty-five.
    typeField(*s, u"FimLitros"_s, u"1025,5"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    s->Gravar->click();
    EXPECT_EQ(tank(), u"9975.00"_s);
    EXPECT_EQ(stock(), u"9975.00"_s);
    // A new sale of ten litres: exactly ten.
    sell(*s, u"POSTO SOL"_s, u"1035,5"_s);
    EXPECT_EQ(tank(), u"9965.00"_s) << lastBox().toStdString();
    EXPECT_EQ(value(u"select count(*) from `%1`.moviment"_s), u"2"_s);

    // A sale with lines keeps them; without, its litres come back.
    const QString number = s->Moviment.textOf(u"Numero"_s);
    exec(u"insert into `%1`.movdet (Empresa,Numero,Tipo,Tanque,TotalLitros) values ('LOJA','"_s + number + u"','1','TQ1',10)"_s);
    ui::MessageBoxScript::clear();
    s->Excluir->click();
    EXPECT_EQ(lastBox(), u"JOAO, Não é possível excluir a venda pois ainda existem Lançamentos associados abaixo."_s);
    exec(u"delete from `%1`.movdet"_s);
    ui::MessageBoxScript::queue(u"SIM"_s);
    s->Excluir->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.moviment"_s), u"1"_s);
    EXPECT_EQ(tank(), u"9975.00"_s);
    EXPECT_EQ(stock(), u"9975.00"_s);
}

TEST_F(ForecourtSales, TheSaveIsRefusedForReadingsInvoiceAndCustomerAndTheCustomersPriceHolds)
{
    auto s = screen();
    // The end reading at the start reading.
    s->Incluir->click();
    type(*s, u"Bomba"_s, u"01"_s);
    type(*s, u"Cliente"_s, u"POSTO SOL"_s);
    type(*s, u"Funcionario"_s, u"ANA"_s);
    type(*s, u"NF"_s, u"A1"_s);
    EXPECT_EQ(s->Moviment.textOf(u"NF"_s), u"000000"_s);
    type(*s, u"NF"_s, u"123"_s);
    EXPECT_EQ(s->Moviment.textOf(u"NF"_s), u"000123"_s);
    typeField(*s, u"FimLitros"_s, u"1000,5"_s);
    s->Gravar->click();
    EXPECT_EQ(lastBox(), u"JOAO, A quantidade de Litros Final não pode ser igual ou menor que a Inicial !!!"_s);
    typeField(*s, u"FimLitros"_s, u"1010,5"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    s->Gravar->click();
    ASSERT_EQ(value(u"select count(*) from `%1`.moviment"_s), u"1"_s);
    // A second sale of invoice 000123 is refused; the first still saves.
    ui::MessageBoxScript::clear();
    s->Incluir->click();
    type(*s, u"Bomba"_s, u"01"_s);
    type(*s, u"Cliente"_s, u"POSTO SOL"_s);
    type(*s, u"Funcionario"_s, u"ANA"_s);
    type(*s, u"NF"_s, u"123"_s);
    typeField(*s, u"FimLitros"_s, u"1020,5"_s);
    s->Gravar->click();
    EXPECT_EQ(lastBox(), u" A Nota Fiscal [000123] Série [] já foi lançada, Verifique."_s);
    s->Cancelar->click();
    s->MontaPrincipal();
    typeField(*s, u"FimLitros"_s, u"1011,5"_s);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"NAO"_s);
    s->Gravar->click();
    EXPECT_EQ(value(u"select cast(round(TotalLitros,1) as char) from `%1`.moviment"_s), u"11.0"_s) << lastBox().toStdString();

    // The customer's listed price, the customer's discount, a negative limit.
    ui::MessageBoxScript::clear();
    s->Incluir->click();
    type(*s, u"Bomba"_s, u"01"_s);
    type(*s, u"PrecoLitro"_s, u"6,00"_s);
    type(*s, u"Cliente"_s, u"DESCONTO"_s);
    EXPECT_NEAR(s->Moviment.fieldByName(u"PrecoLitro"_s).asFloat(), 5.88, 1e-9);
    type(*s, u"Cliente"_s, u"FIXO"_s);
    EXPECT_NEAR(s->Moviment.fieldByName(u"PrecoLitro"_s).asFloat(), 5.5, 1e-9);
    type(*s, u"PrecoLitro"_s, u"5,70"_s);
    EXPECT_EQ(lastBox(), u"Preço de Venda tem que ser igual ao Cadastrado na Tabela de Preço de Cliente !!!"_s);
    EXPECT_NEAR(s->Moviment.fieldByName(u"PrecoLitro"_s).asFloat(), 5.5, 1e-9);
    type(*s, u"Cliente"_s, u"DEVEDOR"_s);
    EXPECT_EQ(lastBox(), u"Cliente com Crédito negativo não pode Efetivar Venda!!!"_s);
    EXPECT_FALSE(db::editing(s->Moviment));
    EXPECT_EQ(value(u"select count(*) from `%1`.moviment"_s), u"1"_s);
}

TEST_F(ForecourtSales, AReadingWithoutAPricedNozzleIsRefusedAndASecondPaymentNamesTheSale)
{
    exec(u"update `%1`.bomba set Preco=0"_s);
    auto s = screen();
    s->Incluir->click();
    type(*s, u"Bomba"_s, u"01"_s);
    typeField(*s, u"FimLitros"_s, u"1020,5"_s);
    EXPECT_EQ(lastBox(), u"JOAO, Bico sem Preço cadastrado, não é possível calcular !!!"_s);
    EXPECT_TRUE(s->Moviment.fieldByName(u"FimLitros"_s).isNull());
    s->Cancelar->click();

    exec(u"update `%1`.bomba set Preco=5.899"_s);
    sell(*s, u"POSTO SOL"_s, u"1020,5"_s);
    const QString number = s->Moviment.textOf(u"Numero"_s);
    ASSERT_TRUE(number.startsWith(u"VN-"_s));
    exec(u"insert into `%1`.recpag (Cliente,Empresa,Documento,ValorPrevisto) values ('POSTO SOL','LOJA','"_s + number + u"-1',117.98)"_s);
    ui::MessageBoxScript::clear();
    s->Pagamento->click();
    EXPECT_EQ(s->RecPag.recordCount(), 1);
    EXPECT_TRUE(lastBox().endsWith(u"referentes a ["_s + number + u"] no Módulo Financeiro."_s)) << lastBox().toStdString();
}

} // namespace
