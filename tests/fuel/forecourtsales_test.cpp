// The forecourt sales driven by keys: a sale read off the nozzle's meter,
// its litres out of the tank and the stock once (by the change on an edit,
// back on a deletion), its total by one rule at its own price, the meter
// only moving on, the customer's price, the refusals of a save, and the
// payment offered once and refused a second time.
#include "fixtures.h"
#include "fuelkeys.h"
#include "hubtest.h"
#include "statementlog.h"
#include "fuel/fuelgrid.h"
#include "fuel/pistamovimento.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QFrame>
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
                                               u"cliente"_s, u"preco"_s, u"recpag"_s,   u"contador"_s,
                                               u"vendedor"_s, u"natureza"_s, u"venda"_s};
    static void SetUpTestSuite()
    {
        createHub(u"fuelsale"_s);
        for (const QString& t : kTables)
            hub().schema().RebuildTable(t, false);
        for (const QString& t : {u"tmp\\boleto"_s, u"tmp\\detalhe"_s, u"tmp\\servico"_s, u"loc\\dadosnf"_s})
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
        fuel_testing::typeCell(s.DbgMoviment, s.model, s.Moviment.recNo() - 1, field, text);
    }
    // A cell of the current line typed as a user types it.
    static void typeLine(TPistaMovimento& s, const QString& field, const QString& text)
    {
        fuel_testing::typeCell(s.DbgMovDet, s.detModel, s.MovDet.recNo() - 1, field, text);
    }
    // A new line of the current sale: nozzle, end reading when given,
    // litres, amount, Enter on the amount saves it.
    static void addLine(TPistaMovimento& s, const QString& nozzle, const QString& litres, const QString& amount,
                        const QString& end = {})
    {
        s.DbgMovDet->setFocus();
        QTest::keyClick(s.DbgMovDet, Qt::Key_Insert);
        typeLine(s, u"Bomba"_s, nozzle);
        if (!end.isEmpty())
            typeLine(s, u"FimLitros"_s, end);
        typeLine(s, u"TotalLitros"_s, litres);
        typeLine(s, u"Total"_s, amount);
        s.DbgMovDet->setCurrentIndex(s.detModel->index(s.MovDet.recNo() - 1, s.detModel->columnOf(u"Total"_s)));
        QTest::keyClick(s.DbgMovDet, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    static QString saleTotals()
    {
        return value(u"select concat(round(TotalLitros,2),' ',round(Total,2)) from `%1`.moviment where Empresa='LOJA'"_s);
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
    // A new sale on nozzle 01 to the end reading (of the customer, when
    // one is named), not saved yet.
    static void begin(TPistaMovimento& s, const QString& customer, const QString& end)
    {
        s.Incluir->click();
        type(s, u"Bomba"_s, u"01"_s);
        if (!customer.isEmpty())
            type(s, u"Cliente"_s, customer);
        type(s, u"Funcionario"_s, u"ANA"_s);
        typeField(s, u"FimLitros"_s, end);
    }
    // A new sale saved; the payment is declined.
    static void sell(TPistaMovimento& s, const QString& customer, const QString& end)
    {
        begin(s, customer, end);
        ui::MessageBoxScript::queue(u"NAO"_s);
        s.Gravar->click();
    }
    static QString lastBox() { return fuel_testing::lastBox(); }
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

TEST_F(ForecourtSales, TheTotalIsTheLitresAtTheSalesPriceLessTheDiscountPlusTheSurchargeWhateverIsTyped)
{
    auto s = screen();
    const auto total = [&] { return s->model->text(s->Moviment.recNo() - 1, s->model->columnOf(u"Total"_s)); };
    begin(*s, u"POSTO SOL"_s, u"1020,5"_s);
    EXPECT_EQ(total(), u"117,98"_s);
    // The discount, the surcharge (counted once, however often typed), then
    // a reading or litres typed after them, which keep them.
    struct Step {
        bool ownField;  // an edit of its own, or the list's cell
        const char* field;
        const char* text;
        const char* total;
    } const steps[] = {{false, "DescontoTotal", "2", "115,98"}, {true, "AcrescimoTotal", "5", "120,98"},
                       {true, "AcrescimoTotal", "5", "120,98"}, {true, "FimLitros", "1021,5", "126,88"},
                       {false, "TotalLitros", "20", "120,98"}};
    for (const Step& step : steps) {
        (step.ownField ? typeField : type)(*s, QString::fromLatin1(step.field), QString::fromLatin1(step.text));
        EXPECT_EQ(total(), QString::fromLatin1(step.total)) << step.field << " " << step.text;
    }
    typeField(*s, u"FimLitros"_s, u"1020,5"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    s->Gravar->click();
    EXPECT_EQ(lastBox(), u"JOAO, Gostaria de Lançar o Pagamento Agora ?"_s);
    EXPECT_EQ(saleTotals(), u"20.00 120.98"_s);

    // A customer's listed price prices the reading and the amount, typed
    // before or after it.
    ui::MessageBoxScript::clear();
    begin(*s, QString(), u"1030,5"_s);
    EXPECT_EQ(total(), u"58,99"_s);
    type(*s, u"Cliente"_s, u"FIXO"_s);
    EXPECT_EQ(total(), u"55,00"_s);
    type(*s, u"Total"_s, u"66"_s);
    EXPECT_NEAR(s->Moviment.fieldByName(u"TotalLitros"_s).asFloat(), 12, 1e-9);
    EXPECT_NEAR(s->Moviment.fieldByName(u"FimLitros"_s).asFloat(), 1032.5, 1e-9);
    // The amount paid with a discount: the litres of the amount and the discount.
    type(*s, u"DescontoTotal"_s, u"1"_s);
    EXPECT_EQ(total(), u"65,00"_s);
    type(*s, u"Total"_s, u"54"_s);
    EXPECT_NEAR(s->Moviment.fieldByName(u"FimLitros"_s).asFloat(), 1030.5, 1e-9);
    ui::MessageBoxScript::queue(u"NAO"_s);
    s->Gravar->click();
    EXPECT_EQ(value(u"select concat(round(TotalLitros,2),' ',round(Total,2)) from `%1`.moviment where Cliente='FIXO'"_s), u"10.00 54.00"_s)
        << lastBox().toStdString();
}

TEST_F(ForecourtSales, ASaleSavedAgainMovesItsOwnRowAndLeavesALaterMeter)
{
    auto s = screen();
    const auto meter = [] { return value(u"select cast(round(MarcaLitros,2) as char) from `%1`.bomba"_s); };
    // The list read again, down it by the arrow key to the sale of the end
    // reading, its plate typed and saved: the plate stored.
    const auto mendPlate = [&](double end, const QString& plate) {
        s->MontaPrincipal();
        while (std::abs(s->Moviment.fieldByName(u"FimLitros"_s).asFloat() - end) > 1e-6 && s->Moviment.recNo() < s->Moviment.recordCount())
            QTest::keyClick(s->DbgMoviment, Qt::Key_Down);
        type(*s, u"Placa"_s, plate);
        ui::MessageBoxScript::queue(u"NAO"_s);
        s->Gravar->click();
        return value(u"select Placa from `%1`.moviment where FimLitros="_s + QString::number(end));
    };
    sell(*s, u"POSTO SOL"_s, u"1020,5"_s);
    sell(*s, u"POSTO SOL"_s, u"1035,5"_s);
    ASSERT_EQ(meter(), u"1035.50"_s);
    // The first sale's plate mended: the meter stays at the later reading.
    EXPECT_EQ(mendPlate(1020.5, u"ABC1234"_s), u"ABC1234"_s) << lastBox().toStdString();
    EXPECT_EQ(meter(), u"1035.50"_s);
    EXPECT_EQ(tank(), u"9965.00"_s);
    s->Incluir->click();
    type(*s, u"Bomba"_s, u"01"_s);
    EXPECT_EQ(s->edits.value(u"iniciolitros"_s)->text(), u"1.035,500"_s);
    s->Cancelar->click();

    // Two fuellings of one counter sale share its number: editing the
    // second moves its own litres only.
    exec(u"delete from `%1`.moviment"_s);
    exec(u"update `%1`.tanque set Ocupacao=9950"_s);
    exec(u"update `%1`.estoque set Saldo=9950"_s);
    exec(u"update `%1`.bomba set MarcaLitros=1050.5"_s);
    exec(u"insert into `%1`.moviment (Tipo,Numero,Empresa,Data,Bomba,Tanque,Cliente,Funcionario,InicioLitros,FimLitros,TotalLitros,"
         u"PrecoLitro,Total) values ('1','VN-900','LOJA',curdate(),'01','TQ1','POSTO SOL','ANA',1000.5,1020.5,20,5.899,117.98),"
         u"('1','VN-900','LOJA',curdate(),'01','TQ1','POSTO SOL','ANA',1020.5,1050.5,30,5.899,176.97)"_s);
    EXPECT_EQ(mendPlate(1050.5, u"XYZ9876"_s), u"XYZ9876"_s) << lastBox().toStdString();
    EXPECT_EQ(tank(), u"9950.00"_s);
    EXPECT_EQ(stock(), u"9950.00"_s);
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

TEST_F(ForecourtSales, ACustomersTermsApplyOnceToThePriceTheSaleStartedFrom)
{
    auto s = screen();
    const auto priced = [&] {
        return QString::number(s->Moviment.fieldByName(u"PrecoLitro"_s).asFloat(), 'f', 4) + u' '
               + s->model->text(s->Moviment.recNo() - 1, s->model->columnOf(u"Total"_s));
    };
    // 20 litres at the nozzle's 5,899; DESCONTO takes 2 %, FIXO pays 5,50.
    begin(*s, QString(), u"1020,5"_s);
    struct Step {
        const char* field;
        const char* text;
        const char* priced;
    } const steps[] = {{"Cliente", "DESCONTO", "5.7810 115,62"}, {"Cliente", "DESCONTO", "5.7810 115,62"},
                       {"Cliente", "POSTO SOL", "5.8990 117,98"}, {"Cliente", "DESCONTO", "5.7810 115,62"},
                       {"Cliente", "FIXO", "5.5000 110,00"},      {"Cliente", "DESCONTO", "5.7810 115,62"},
                       {"Bomba", "01", "5.7810 115,62"}};
    for (const Step& step : steps) {
        type(*s, QString::fromLatin1(step.field), QString::fromLatin1(step.text));
        EXPECT_EQ(priced(), QString::fromLatin1(step.priced)) << step.field << " " << step.text;
    }
    ui::MessageBoxScript::queue(u"NAO"_s);
    s->Gravar->click();
    ASSERT_EQ(saleTotals(), u"20.00 115.62"_s) << lastBox().toStdString();
    // The stored sale's customer typed again: its price is kept.
    s->MontaPrincipal();
    type(*s, u"Cliente"_s, u"DESCONTO"_s);
    EXPECT_EQ(priced(), u"5.7810 115,62"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    s->Gravar->click();
    EXPECT_EQ(saleTotals(), u"20.00 115.62"_s) << lastBox().toStdString();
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
    // The customer's row of another sale whose number begins with this one's
    // (VN-1 beside VN-10) is not this sale's.
    exec(u"insert into `%1`.recpag (Cliente,Empresa,Documento,ValorPrevisto) values ('POSTO SOL','LOJA','"_s + number + u"-1',117.98),"
         u"('POSTO SOL','LOJA','"_s + number + u"0-F01',50)"_s);
    ui::MessageBoxScript::clear();
    s->Pagamento->click();
    EXPECT_EQ(s->RecPag.recordCount(), 1);
    EXPECT_TRUE(lastBox().endsWith(u"referentes a ["_s + number + u"] no Módulo Financeiro."_s)) << lastBox().toStdString();
}

TEST_F(ForecourtSales, LinesMoveTheTanksInPlaceOfTheHeaderAndTheSaleSumsItsOwnLines)
{
    exec(u"insert into `%1`.tanque (Nome,Material,Ocupacao,Codigo) values ('TQ2','GASOLINA',5000,'500')"_s);
    exec(u"insert into `%1`.bomba (Nome,Tanque,MarcaLitros,Preco) values ('02','TQ2',0,5.899)"_s);
    auto s = screen();
    sell(*s, u"POSTO SOL"_s, u"1020,5"_s);
    ASSERT_EQ(tank(), u"9980.00"_s);
    const QString number = s->Moviment.textOf(u"Numero"_s);
    // Another company's document of the same number is none of this sale's.
    exec(u"insert into `%1`.movdet (Empresa,Numero,Tipo,Tanque,TotalLitros,Total) values ('OUTRA','"_s + number + u"','1','TQ1',100,590)"_s);

    // The first line: the header's 20 litres come back, the line's 15 go.
    addLine(*s, u"01"_s, u"15"_s, u"88.49"_s);
    EXPECT_EQ(value(u"select concat(Tanque,' ',round(TotalLitros,2),' ',Numero) from `%1`.movdet where Empresa='LOJA'"_s),
              u"TQ1 15.00 "_s + number)
        << lastBox().toStdString();
    EXPECT_EQ(tank(), u"9985.00"_s);
    EXPECT_EQ(stock(), u"9985.00"_s);
    EXPECT_EQ(saleTotals(), u"15.00 88.49"_s);
    // A line on the other tank moves that tank; the stock of the fuel takes both.
    addLine(*s, u"02"_s, u"5"_s, u"29,50"_s);
    EXPECT_EQ(value(u"select cast(round(Ocupacao,2) as char) from `%1`.tanque where Nome='TQ2'"_s), u"4995.00"_s);
    EXPECT_EQ(stock(), u"9980.00"_s);
    EXPECT_EQ(saleTotals(), u"20.00 117.99"_s);
    testing_support::keepPicture(s.get(), u"pista-linhas.png"_s);
    // An edit of a line moves by its change.
    s->MovDet.first();
    typeLine(*s, u"TotalLitros"_s, u"16"_s);
    s->Gravar->click();
    EXPECT_EQ(value(u"select cast(round(Ocupacao,2) as char) from `%1`.tanque where Nome='TQ1'"_s), u"9984.00"_s);
    EXPECT_EQ(stock(), u"9979.00"_s);
    EXPECT_EQ(saleTotals(), u"21.00 117.99"_s);
    // The sale saved again keeps its lines' litres, not its readings' 20.
    type(*s, u"Placa"_s, u"ABC1234"_s);
    s->Gravar->click();
    EXPECT_EQ(value(u"select concat(Placa,' ',round(TotalLitros,2),' ',round(Total,2)) from `%1`.moviment"_s), u"ABC1234 21.00 117.99"_s)
        << lastBox().toStdString();

    // An unknown nozzle empties the line's; a line without a tank is not stored.
    s->DbgMovDet->setFocus();
    QTest::keyClick(s->DbgMovDet, Qt::Key_Insert);
    typeLine(*s, u"Bomba"_s, u"99"_s);
    EXPECT_EQ(lastBox(), u"Bomba [ 99 ] não existe, Verifique."_s);
    EXPECT_EQ(s->MovDet.textOf(u"Bomba"_s), QString());
    s->Gravar->click();
    EXPECT_EQ(lastBox(), u"JOAO, Tanque não Pode Ficar em Branco. Verifique !!!"_s);
    s->Cancelar->click();

    // Deleting the lines gives their litres back and brings the sale to what is left.
    s->DbgMovDet->setFocus();
    s->MovDet.last();
    ui::MessageBoxScript::queue(u"SIM"_s);
    s->Excluir->click();
    EXPECT_EQ(value(u"select cast(round(Ocupacao,2) as char) from `%1`.tanque where Nome='TQ2'"_s), u"5000.00"_s);
    EXPECT_EQ(stock(), u"9984.00"_s);
    EXPECT_EQ(saleTotals(), u"16.00 88.49"_s);
    s->DbgMovDet->setFocus();
    s->MovDet.first();
    ui::MessageBoxScript::queue(u"SIM"_s);
    s->Excluir->click();
    EXPECT_EQ(tank(), u"10000.00"_s);
    EXPECT_EQ(stock(), u"10000.00"_s);
    EXPECT_EQ(saleTotals(), u"0.00 0.00"_s);
}

// The till writes a row per fuelling under the sale's number: VN-7 took 30
// and 20 litres off TQ1. Its first line of 50 litres gives both back.
TEST_F(ForecourtSales, AFirstLineGivesBackEveryFuellingRowOfTheSalesNumber)
{
    exec(u"update `%1`.tanque set Ocupacao=9950"_s);
    exec(u"update `%1`.estoque set Saldo=9950"_s);
    exec(u"insert into `%1`.moviment (Numero,Empresa,Tipo,Data,Bomba,Tanque,TotalLitros,Total) values "
         u"('VN-7','LOJA','1',curdate(),'01','TQ1',30,176.97),('VN-7','LOJA','1',curdate(),'01','TQ1',20,117.98)"_s);
    auto s = screen();
    ASSERT_EQ(s->Moviment.textOf(u"Numero"_s), u"VN-7"_s);
    addLine(*s, u"01"_s, u"50"_s, u"294,95"_s);
    ASSERT_EQ(value(u"select count(*) from `%1`.movdet"_s), u"1"_s) << lastBox().toStdString();
    EXPECT_EQ(tank(), u"9950.00"_s);
    EXPECT_EQ(stock(), u"9950.00"_s);
}

// A fuelling the till wrote belongs to the till's sale, paid there.
TEST_F(ForecourtSales, ATillFuellingsRowIsNotDeletedWhileItsSaleStands)
{
    exec(u"update `%1`.tanque set Ocupacao=9970"_s);
    exec(u"insert into `%1`.moviment (Numero,Empresa,Tipo,Data,Bomba,Tanque,TotalLitros,Total) values "
         u"('VN-8','LOJA','1',curdate(),'01','TQ1',30,176.97)"_s);
    exec(u"insert into `%1`.venda (Numero,Empresa,Total) values ('VN-8','LOJA',176.97)"_s);
    auto s = screen();
    ASSERT_EQ(s->Moviment.textOf(u"Numero"_s), u"VN-8"_s);
    ui::MessageBoxScript::queue(u"SIM"_s);
    s->Excluir->click();
    EXPECT_EQ(lastBox(), u"JOAO, Não é possível excluir este abastecimento pois ele pertence à venda VN-8 do caixa. Verifique !!!"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.moviment"_s), u"1"_s);
    EXPECT_EQ(tank(), u"9970.00"_s);
}

TEST_F(ForecourtSales, ASaleWithLinesTotalsItsLinesLessItsDiscountPlusItsSurchargeWhateverIsTyped)
{
    exec(u"insert into `%1`.tanque (Nome,Material,Ocupacao,Codigo) values ('TQ2','GASOLINA',5000,'500')"_s);
    exec(u"insert into `%1`.bomba (Nome,Tanque,MarcaLitros,Preco) values ('02','TQ2',0,5.899)"_s);
    auto s = screen();
    const auto total = [&] { return s->model->text(s->Moviment.recNo() - 1, s->model->columnOf(u"Total"_s)); };
    sell(*s, u"POSTO SOL"_s, u"1020,5"_s);
    addLine(*s, u"01"_s, u"15"_s, u"88,49"_s);
    addLine(*s, u"02"_s, u"5"_s, u"31"_s);
    ASSERT_EQ(saleTotals(), u"20.00 119.49"_s) << lastBox().toStdString();
    // The lines' 119,49 less the discount plus the surcharge, whichever of
    // the sale's own fields is typed after them.
    struct Step {
        bool ownField;
        const char* field;
        const char* text;
        const char* total;
    } const steps[] = {{false, "DescontoTotal", "2", "117,49"}, {true, "AcrescimoTotal", "0,5", "117,99"},
                       {true, "FimLitros", "1021,5", "117,99"},  {false, "Total", "50", "117,99"},
                       {false, "PrecoLitro", "6", "117,99"},     {false, "Cliente", "FIXO", "117,99"},
                       {true, "FimLitros", "1020,5", "117,99"}};
    for (const Step& step : steps) {
        (step.ownField ? typeField : type)(*s, QString::fromLatin1(step.field), QString::fromLatin1(step.text));
        EXPECT_EQ(total(), QString::fromLatin1(step.total)) << step.field << " " << step.text;
    }
    ui::MessageBoxScript::queue(u"NAO"_s);
    s->Gravar->click();
    EXPECT_EQ(saleTotals(), u"20.00 117.99"_s) << lastBox().toStdString();
    // A line edited: the sale keeps its discount and surcharge.
    s->MovDet.first();
    typeLine(*s, u"TotalLitros"_s, u"16"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    s->Gravar->click();
    EXPECT_EQ(saleTotals(), u"21.00 117.99"_s) << lastBox().toStdString();
}

TEST_F(ForecourtSales, EachLinesNozzleMeterMovesOnToItsEndReadingAndNeverBack)
{
    exec(u"insert into `%1`.tanque (Nome,Material,Ocupacao,Codigo) values ('TQ2','GASOLINA',5000,'500')"_s);
    exec(u"insert into `%1`.bomba (Nome,Tanque,MarcaLitros,Preco) values ('02','TQ2',0,5.899)"_s);
    const auto meters = [] {
        return value(u"select group_concat(concat(Nome,' ',round(MarcaLitros,2)) order by Nome separator ', ') from `%1`.bomba"_s);
    };
    auto s = screen();
    sell(*s, u"POSTO SOL"_s, u"1020,5"_s);
    // A line on the header's nozzle past the header's reading, one on another nozzle.
    addLine(*s, u"01"_s, u"10"_s, u"58,99"_s, u"1030,5"_s);
    addLine(*s, u"02"_s, u"5"_s, u"29,50"_s, u"5"_s);
    EXPECT_EQ(meters(), u"01 1030.50, 02 5.00"_s) << lastBox().toStdString();
    // The sale saved again brings a meter left behind on to its line's
    // reading and winds none back.
    exec(u"update `%1`.bomba set MarcaLitros=1 where Nome='02'"_s);
    type(*s, u"Placa"_s, u"ABC1234"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    s->Gravar->click();
    EXPECT_EQ(meters(), u"01 1030.50, 02 5.00"_s) << lastBox().toStdString();
    exec(u"update `%1`.bomba set MarcaLitros=100 where Nome='02'"_s);
    type(*s, u"Placa"_s, u"XYZ9876"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    s->Gravar->click();
    EXPECT_EQ(value(u"select Placa from `%1`.moviment"_s), u"XYZ9876"_s);
    EXPECT_EQ(meters(), u"01 1030.50, 02 100.00"_s);
}

TEST_F(ForecourtSales, TheSlipsTakeTheSalesLedgerRowsAndTheInvoiceItsNumber)
{
    QList<QStringList> opened;
    for (const QLatin1String key : {finance::screens::BoletoMostrar, printing::screens::MostrarNotaFiscal})
        shell::Screens::registerOpener(key, [&opened](const shell::ScreenRequest& r) { opened << (QStringList{r.key} + r.args); });
    exec(u"update `%1`.cliente set Nome='POSTO SOL LTDA',Cgc='11222333000181',Endereco='RUA A',Bairro='CENTRO',Cep='01000000',"
         u"Cidade='SAO PAULO',UF='SP' where Fantasia='POSTO SOL'"_s);
    exec(u"insert into `%1`.contador (NumNotaFiscal) values (41)"_s);
    auto s = screen();
    sell(*s, u"POSTO SOL"_s, u"1020,5"_s);
    const QString number = s->Moviment.textOf(u"Numero"_s);

    // No ledger rows: no slips.
    s->Boleto->click();
    EXPECT_EQ(lastBox(), u"JOAO, Não existem pagamentos associados, impossível emitir boleto."_s);
    EXPECT_TRUE(opened.isEmpty());
    exec(u"insert into `%1`.recpag (Cliente,Empresa,Documento,DataVencimento,ValorPrevisto,nf) values ('POSTO SOL','LOJA','"_s + number
         + u"-1','2026-01-10',60,''),('POSTO SOL','LOJA','"_s + number + u"-2','2026-02-10',57.98,''),('OUTRO','LOJA','"_s + number
         + u"-3','2026-02-10',1,'')"_s);
    s->Boleto->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.back().first(), QString(finance::screens::BoletoMostrar));
    EXPECT_EQ(testing_support::serverValue(u"select group_concat(concat(Documento,' ',DataVencimento,' ',round(ValorPrevisto,2)) order by "
                                           u"Documento separator '|') from `%1`.boleto"_s.arg(tmp())),
              number + u"-1 2026-01-10 60.00|"_s + number + u"-2 2026-02-10 57.98"_s);
    EXPECT_EQ(testing_support::serverValue(u"select Complemento from `%1`.boleto limit 1"_s.arg(tmp())),
              u"POSTO SOL LTDA (POSTO SOL)   CNPJ:11222333000181RUA A    CENTRO - Cep:01000000 - SAO PAULO - SP"_s);

    // The note counter the server does not give: no number is proposed from
    // nothing, no invoice opens and the message says to ask for it again.
    {
        const testing_support::FailingRead failing(hub().ZivaraRede, u"select NumNotaFiscal from contador"_s, u"contador"_s,
                                                   u"NumNotaFiscal"_s);
        s->NotaFiscal->click();
        EXPECT_GT(failing.reached, 0);
        EXPECT_EQ(opened.size(), 1);
        EXPECT_TRUE(lastBox().startsWith(u"JOAO, não foi possível ler o contador de Notas Fiscais do servidor: "_s)
                    && lastBox().endsWith(u"peça a nota de novo !!!"_s))
            << lastBox().toStdString();
    }
    // (The refused column comes back empty.)
    exec(u"update `%1`.contador set NumNotaFiscal=41"_s);
    // The service the workstation's last invoice left is not this one's.
    testing_support::serverExec(u"insert into `%1`.servico (codigo,descricao,total,iss) values ('S1','MAO DE OBRA',150,0)"_s.arg(tmp()));
    // The invoice: the counter's next when the sale has no NF (the counter
    // stays), the NF's number otherwise; one item line of the tank's fuel.
    s->NotaFiscal->click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.back().mid(0, 4),
              (QStringList{QString(printing::screens::MostrarNotaFiscal), u"00000042"_s, u"LOJA"_s, u"PetraxVenda"_s}));
    EXPECT_EQ(opened.back().value(11), number);
    EXPECT_EQ(value(u"select NumNotaFiscal from `%1`.contador"_s), u"41"_s);
    // Its amount, the products' box of the invoice, is what the sale comes to.
    EXPECT_EQ(testing_support::serverValue(
                  u"select concat_ws(' ',codigo,unidade,round(precovenda,3),round(qtde,2),round(total,2)) from `%1`.detalhe"_s.arg(tmp())),
              u"GASOLINA LT 5.899 20.00 117.98"_s);
    EXPECT_EQ(testing_support::serverValue(u"select count(*) from `%1`.servico"_s.arg(tmp())), u"0"_s);
    type(*s, u"NF"_s, u"123"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    s->Gravar->click();
    {
        // The NF's own number needs no counter.
        const testing_support::FailingRead failing(hub().ZivaraRede, u"select NumNotaFiscal from contador"_s, u"contador"_s,
                                                   u"NumNotaFiscal"_s);
        s->NotaFiscal->click();
        EXPECT_EQ(failing.reached, 0);
    }
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened.back().value(1), u"00000123"_s);
    for (const QLatin1String key : {finance::screens::BoletoMostrar, printing::screens::MostrarNotaFiscal})
        shell::Screens::unregisterOpener(key);
}

TEST_F(ForecourtSales, TheFilterShowsTheSalesOfTheFieldsTypedAndCancelShowsThemAll)
{
    exec(u"insert into `%1`.moviment (Tipo,Numero,Empresa,Data,NF,Bomba,Cliente,Funcionario) values "
         u"('1','VN-1','LOJA','2026-03-01','000010','01','POSTO SOL','ANA'),('1','VN-2','LOJA','2026-03-02','000020','01','FIXO','ANA'),"
         u"('1','VN-3','LOJA','2026-03-03','000030','02','FIXO','BIA'),('2','CP-1','LOJA','2026-03-02','000020','','FIXO','ANA')"_s);
    auto s = screen();
    const auto numbers = [&] {
        QStringList n;
        for (s->Moviment.first(); !s->Moviment.eof(); s->Moviment.next())
            n << s->Moviment.textOf(u"Numero"_s);
        return n.join(u' ');
    };
    const auto field = [&](const char* name, const QString& text) {
        auto* e = s->findChild<QLineEdit*>(QLatin1String(name));
        e->setFocus();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    };
    s->findChild<QPushButton*>(u"Filtro"_s)->click();
    ASSERT_TRUE(s->findChild<QFrame*>(u"PnFiltro"_s)->isVisible());
    EXPECT_FALSE(s->Gravar->isEnabled());
    field("EdDataInicio", u"02032026"_s);
    field("EdNFInicio", u"a1b5"_s);  // letters are not taken: 15
    EXPECT_EQ(s->findChild<QLineEdit*>(u"EdNFInicio"_s)->text(), u"000015"_s);
    field("EdNFFim", u"30"_s);
    field("EdCliente", u"fixo"_s);
    s->findChild<QPushButton*>(u"FiltroSiga"_s)->click();
    EXPECT_EQ(numbers(), u"VN-3 VN-2"_s);
    EXPECT_FALSE(s->findChild<QFrame*>(u"PnFiltro"_s)->isVisible());
    EXPECT_TRUE(s->Gravar->isEnabled());
    // Only one invoice number: no invoice condition.
    s->findChild<QPushButton*>(u"Filtro"_s)->click();
    s->findChild<QLineEdit*>(u"EdNFFim"_s)->clear();
    field("EdFuncionario", u"ana"_s);
    s->findChild<QPushButton*>(u"FiltroSiga"_s)->click();
    EXPECT_EQ(numbers(), u"VN-2"_s);
    s->findChild<QPushButton*>(u"Filtro"_s)->click();
    s->findChild<QPushButton*>(u"FiltroCancela"_s)->click();
    EXPECT_EQ(numbers(), u"VN-1 VN-2 VN-3"_s);
}

TEST_F(ForecourtSales, ATitleClickOrdersTheListAndTheDropDownsSetAttendantAndNature)
{
    exec(u"insert into `%1`.moviment (Tipo,Numero,Empresa,Data,Cliente,Funcionario) values "
         u"('1','VN-1','LOJA','2026-03-01','ZECA','ANA'),('1','VN-2','LOJA','2026-03-02','ALVO','ANA'),"
         u"('1','VN-3','LOJA','2026-03-03','MEIO','BIA')"_s);
    exec(u"insert into `%1`.vendedor (Nome) values ('ANA'),('BIA')"_s);
    exec(u"insert into `%1`.natureza (Codigo) values ('5102'),('5405')"_s);
    auto s = screen();
    const auto first = [&] {
        s->Moviment.first();
        return s->Moviment.textOf(u"Numero"_s);
    };
    EXPECT_EQ(first(), u"VN-3"_s) << "the highest number first";
    QHeaderView* titles = s->DbgMoviment->horizontalHeader();
    const int customer = s->model->columnOf(u"Cliente"_s);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(customer) + 5, titles->height() / 2));
    EXPECT_EQ(first(), u"VN-1"_s) << "the highest customer first";

    // The drop-downs show the sale's attendant and set the picked one.
    EXPECT_EQ(s->CbVendedor->currentText(), u"ANA"_s);
    for (auto [box, name, field] : {std::tuple{s->CbVendedor, u"BIA"_s, u"Funcionario"_s}, std::tuple{s->CbNatureza, u"5405"_s, u"Natureza"_s}}) {
        box->setCurrentIndex(box->findText(name));
        emit box->activated(box->currentIndex());
        EXPECT_EQ(s->Moviment.textOf(field), name);
    }
    s->Cancelar->click();
}

TEST(FuelLedgerColours, EachRuleOverTheOneBefore)
{
    const QDate today(2026, 3, 10);
    struct Case {
        QDate due;
        bool paid;
        const char* type;
        QColor colour;
    } const cases[] = {{today.addDays(-1), false, "1", Qt::red},      {today.addDays(1), false, "1", QColor(0, 128, 0)},
                       {today, false, "1", Qt::black},               {today.addDays(-1), true, "1", Qt::blue},
                       {today.addDays(1), true, "8", QColor(128, 0, 128)}};
    for (const Case& c : cases)
        EXPECT_EQ(fuel::internal::ledgerColour(c.due, c.paid, QString::fromLatin1(c.type), today), c.colour) << c.due.toString().toStdString();
}

} // namespace
