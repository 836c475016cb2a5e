// The fuel tables driven by keys: a tank's checks and its rename carried
// into the documents, nozzles and closings, its deletion with its closings,
// the calibrations' nozzle and the daily closings page.
#include "fixtures.h"
#include "fuelkeys.h"
#include "hubtest.h"
#include "fuel/tabelaspetrax.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using fuel::internal::TTabelasPetrax;

// Works the tank, calibration and price tables of TTabelasPetrax through typed keys and button
// clicks, then checks both the message shown and the rows on the server. The hub and its tables
// are created once for the suite, so SetUp has to bring rows, rights and settings back to the same
// start before each test. A test opens its window with screen(), edits with type() and saves with
// Gravar.
class FuelTables : public testing_support::HubTest {
protected:
    static inline const QStringList kTables = {u"tanque"_s, u"bomba"_s,  u"moviment"_s, u"movdet"_s, u"encerratanque"_s,
                                               u"encerra"_s, u"afere"_s, u"preco"_s,    u"estoque"_s, u"empresa"_s};
    static void SetUpTestSuite()
    {
        createHub(u"fuel"_s);
        for (const QString& t : kTables)
            hub().schema().RebuildTable(t, false);
        // This table is not in kTables, so SetUp does not empty it between tests.
        hub().schema().RebuildTable(u"loc\\movtanque"_s, false);
    }
    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        // The table name is joined on first; exec() then puts the database name in place of the %1
        // still in the text.
        for (const QString& t : kTables)
            exec(u"delete from `%1`."_s + t);
        // The hub outlives each test, so the whole list is assigned again: a right removed or
        // added by one test does not reach the next. The right to include prices is left out, and
        // the test that needs it adds it.
        hub().ListaDireitos = {u"tanqueincluir"_s,   u"tanquealterar"_s,   u"tanqueexcluir"_s, u"afericaoincluir"_s,
                               u"afericaoalterar"_s, u"tanqueincluirfechamento"_s, u"tanqueexcluirfechamento"_s};
        hub().setSetting(u"ApelidoUsuario"_s, u"JOAO"_s);
        // Set back here because the refusal test turns it to S.
        hub().setSetting(u"MultiEmpresa"_s, u"N"_s);
        exec(u"insert into `%1`.estoque (Codigo,Empresa,Descricao) values ('00500','LOJA','GASOLINA')"_s);
        // TQ1 comes first by name but TQ3 comes first by material, which is what the title click
        // test relies on. Both tanks carry the one product code in stock.
        exec(u"insert into `%1`.tanque (Nome,Material,Capacidade,Ocupacao,Codigo) values ('TQ1','GASOLINA',15000,10000,'00500'),"
             u"('TQ3','DIESEL',5000,100,'00500')"_s);
    }
    static bool exec(const QString& sql) { return testing_support::serverExec(sql.arg(base())); }
    static QString value(const QString& sql) { return testing_support::serverValue(sql.arg(base())); }

    static std::unique_ptr<TTabelasPetrax> screen(TTabelasPetrax::Table table)
    {
        auto s = std::make_unique<TTabelasPetrax>(hub());
        s->show();
        // Any table other than Tanques and Afericao opens the customer prices.
        if (table == TTabelasPetrax::Tanques)
            s->Editartanque();
        else if (table == TTabelasPetrax::Afericao)
            s->EditarAfericao();
        else
            s->EditarPrecoCliente();
        return s;
    }
    // Types into a cell of the table shown and presses Enter.
    static void type(TTabelasPetrax& s, int row, const QString& field, const QString& text)
    {
        // The table shown picks both the grid and its model, so the same call types into prices
        // once a test has switched to them. Rows count from 0.
        fuel_testing::typeCell(s.grids[size_t(s.current())], s.models[size_t(s.current())], row, field, text, Qt::Key_Return);
    }
    static QString lastBox() { return fuel_testing::lastBox(); }
};

TEST_F(FuelTables, ARenamedTankIsRenamedInTheDocumentsNozzlesAndClosingsAndItsOwnNamePasses)
{
    // VN-2 belongs to the other tank and must keep its name when TQ1 is renamed.
    exec(u"insert into `%1`.moviment (Numero,Tipo,Tanque) values ('VN-1','1','TQ1'),('VN-2','1','TQ3')"_s);
    exec(u"insert into `%1`.movdet (Numero,Tipo,Tanque) values ('CP-1','2','TQ1')"_s);
    exec(u"insert into `%1`.bomba (Nome,Tanque) values ('01','TQ1')"_s);
    exec(u"insert into `%1`.encerratanque (Tanque,Data) values ('TQ1','2026-12-01')"_s);
    exec(u"insert into `%1`.encerra (Bomba,Tanque) values ('01','TQ1')"_s);
    auto s = screen(TTabelasPetrax::Tanques);
    ASSERT_EQ(s->Tanque.recordCount(), 2);
    EXPECT_EQ(s->windowTitle(), u"Tanque de Armazenamento - 2 Itens"_s);
    testing_support::keepPicture(s.get(), u"petrax-tanques.png"_s);
    // Its own name typed again is no other tank.
    type(*s, 0, u"Nome"_s, u"tq1"_s);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty()) << lastBox().toStdString();
    type(*s, 0, u"Nome"_s, u"tq2"_s);
    s->Gravar->click();
    EXPECT_EQ(s->Status->text(), u"Gravado"_s);
    // One TQ1 row was put in each of these tables, so each count must be 1. A 2 in moviment would
    // mean that the sale of TQ3 was renamed too.
    for (const char* t : {"moviment", "movdet", "bomba", "encerratanque"})
        EXPECT_EQ(value(u"select count(*) from `%1`."_s + QLatin1String(t) + u" where tanque='TQ2'"_s), u"1"_s) << t;
    EXPECT_EQ(value(u"select tanque from `%1`.moviment where numero='VN-2'"_s), u"TQ3"_s);
    // The pump closings are derived again by the recount, not renamed.
    EXPECT_EQ(value(u"select tanque from `%1`.encerra"_s), u"TQ1"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.tanque where nome='TQ2'"_s), u"1"_s);
}

TEST_F(FuelTables, ATankIsRefusedForAnotherTanksNameAndWithoutAKnownProduct)
{
    auto s = screen(TTabelasPetrax::Tanques);
    // The name of the other tank cancels the whole edit.
    type(*s, 0, u"Material"_s, u"ETANOL"_s);
    // ETANOL is still unsaved in the same row at this point, so the refusal must drop it along
    // with the name.
    type(*s, 0, u"Nome"_s, u"TQ3"_s);
    EXPECT_EQ(lastBox(), u"JOAO, Já existe um tanque com esse nome verifique !!!"_s);
    EXPECT_FALSE(db::editing(s->Tanque));
    EXPECT_EQ(value(u"select material from `%1`.tanque where nome='TQ1'"_s), u"GASOLINA"_s);

    struct Case {
        QString code, message;
    };
    // An empty code stands for a column never typed into; 00999 is a code missing from stock,
    // where only 00500 exists.
    for (const Case& c : {Case{u""_s, u"Código do produto não pode ficar em Branco: informe, na coluna \"Código\" do cadastro de Tanque de "
                                               u"Armazenamento, o código do combustível do tanque no cadastro de Estoque !!!"_s},
                          Case{u"00999"_s, u"Código do Produto não Cadastrado na Tabela de Estoque: informe, na coluna \"Código\" do cadastro de Tanque de "
                                          u"Armazenamento, o código de um combustível do cadastro de Estoque (ou cadastre-o lá), Verifique !!!"_s}}) {
        ui::MessageBoxScript::clear();
        s->Incluir->click();
        // recNo counts from 1 and grid rows from 0. Asking for it after Incluir finds the new row
        // wherever the table put it.
        const int row = s->Tanque.recNo() - 1;
        type(*s, row, u"Nome"_s, u"TQ9"_s);
        if (!c.code.isEmpty())
            type(*s, row, u"Codigo"_s, c.code);
        s->Gravar->click();
        EXPECT_EQ(lastBox(), c.message);
        // The refused row is still being edited; cancelling it lets the next case start from a new
        // one and keeps the tank count at 2.
        s->Cancelar->click();
    }
    EXPECT_EQ(value(u"select count(*) from `%1`.tanque"_s), u"2"_s);
    // Multi-company: the company must be one of the group.
    hub().setSetting(u"MultiEmpresa"_s, u"S"_s);
    // The table is opened again so that the edit below starts with the multi-company setting in
    // force.
    s->Editartanque();
    ui::MessageBoxScript::clear();
    // The company table is emptied by SetUp and not filled, so no name typed here can be found in
    // it.
    type(*s, 0, u"Empresa"_s, u"OUTRA"_s);
    s->Gravar->click();
    EXPECT_EQ(lastBox(), u"Empresa não Cadastrada na Tabela de Empresas, Verifique !!!"_s);
}

TEST_F(FuelTables, WithoutTheEditRightAStoredTankIsNotTypedIntoButANewOneIs)
{
    // The right to include tanks stays, which is why the new row further down can be typed into
    // and saved.
    hub().ListaDireitos.removeAll(u"tanquealterar"_s);
    auto s = screen(TTabelasPetrax::Tanques);
    type(*s, 0, u"Material"_s, u"ETANOL"_s);
    EXPECT_EQ(lastBox(), u"JOAO, você não tem direito a Alterar este Arquivo Tecle (Enter) !!!"_s);
    EXPECT_EQ(s->Tanque.textOf(u"Material"_s), u"GASOLINA"_s);
    ui::MessageBoxScript::clear();
    s->Incluir->click();
    type(*s, s->Tanque.recNo() - 1, u"Nome"_s, u"TQ5"_s);
    // The code must exist in stock, or the save would be refused for its product and not tell
    // anything about rights.
    type(*s, s->Tanque.recNo() - 1, u"Codigo"_s, u"00500"_s);
    s->Gravar->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.tanque where nome='TQ5'"_s), u"1"_s) << lastBox().toStdString();
}

TEST_F(FuelTables, ADeletedTankTakesItsClosingsOnlyAndTheClosingsPageNeedsATankAndADate)
{
    exec(u"insert into `%1`.encerratanque (Tanque,Data,TotalLitrosInformado) values ('TQ1','2026-12-01',900),('TQ3','2026-12-01',50)"_s);
    exec(u"insert into `%1`.bomba (Nome,Tanque) values ('01','TQ1')"_s);
    // The working day differs from the computer's date, so the date checked on the new closing can
    // only come from this setting.
    hub().setSetting(u"DataDisplay"_s, u"15/12/2026"_s);
    auto s = screen(TTabelasPetrax::Tanques);
    s->Paginas->setCurrentIndex(1);
    // Two closings are stored, but the page lists just the one of the tank on the current row.
    EXPECT_EQ(s->Fechamento.recordCount(), 1);
    // A closing is of the tank on the row and of the working day.
    s->IncluirFechamento->click();
    EXPECT_EQ(s->Fechamento.textOf(u"Tanque"_s), u"TQ1"_s);
    EXPECT_EQ(s->Fechamento.fieldByName(u"Data"_s).asDate(), QDate(2026, 12, 15));
    s->Fechamento.fieldByName(u"Data"_s).setNull();
    s->GravarFechamento->click();
    EXPECT_EQ(lastBox(), u"JOAO, data incorreta !!!"_s);
    // The refusal leaves the closing open for editing, so the date can be filled in and the same
    // row saved.
    s->Fechamento.fieldByName(u"Data"_s).setAsDate(QDate(2026, 12, 15));
    s->GravarFechamento->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.encerratanque where tanque='TQ1'"_s), u"2"_s);

    // The answer must be waiting before the click, because the question is asked while the click
    // is being handled.
    ui::MessageBoxScript::queue(u"SIM"_s);
    s->Excluir->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.tanque where nome='TQ1'"_s), u"0"_s);
    // TQ1 had two closings by now, the stored one and the one added above; both go and the one of
    // TQ3 remains.
    EXPECT_EQ(value(u"select count(*) from `%1`.encerratanque"_s), u"1"_s);
    // The nozzle keeps the name of the deleted tank.
    EXPECT_EQ(value(u"select count(*) from `%1`.bomba where tanque='TQ1'"_s), u"1"_s);

    exec(u"delete from `%1`.tanque"_s);
    // The tanks were deleted behind the window, which would still show TQ3 until it reads them
    // again.
    s->RefreshClick();
    ui::MessageBoxScript::clear();
    s->IncluirFechamento->click();
    EXPECT_EQ(lastBox(), u"JOAO, é necessário Cadastrar o Tanque Primeiro !!!"_s);
}

TEST_F(FuelTables, ACalibrationNeedsAnExistingNozzleAndPricesTakeAPoint)
{
    exec(u"insert into `%1`.bomba (Nome,Tanque) values ('01','TQ1')"_s);
    auto s = screen(TTabelasPetrax::Afericao);
    s->Incluir->click();
    EXPECT_EQ(s->Afere.fieldByName(u"Data"_s).asDateTime().date(), QDate::currentDate());
    type(*s, 0, u"Bomba"_s, u"99"_s);
    EXPECT_EQ(lastBox(), u"JOAO, Bico não Existe, verifique !!!"_s);
    // An unknown nozzle discards the whole new row, not just the cell.
    EXPECT_EQ(s->Afere.recordCount(), 0);
    ui::MessageBoxScript::clear();
    s->Incluir->click();
    s->Gravar->click();
    EXPECT_EQ(lastBox(), u"Nome da Bico não pode ficar em Branco"_s);
    // Here the save was refused for an empty nozzle, which keeps the row, so typing goes on
    // without another Incluir.
    type(*s, 0, u"Bomba"_s, u"01"_s);
    type(*s, 0, u"Litros"_s, u"20,5"_s);
    s->Gravar->click();
    EXPECT_EQ(value(u"select concat(bomba,' ',litros) from `%1`.afere"_s), u"01 20.5000"_s);

    hub().ListaDireitos << u"precoincluir"_s;
    s->EditarPrecoCliente();
    s->Incluir->click();
    // The name is stored in capitals and without its apostrophe, as POSTO DOURO.
    type(*s, 0, u"Cliente"_s, u"posto d'ouro"_s);
    // The litres above were typed with a comma and this price with a point; both are stored as
    // decimals, 20.5000 and 5.5000.
    type(*s, 0, u"Preco"_s, u"5.5"_s);
    s->Gravar->click();
    EXPECT_EQ(value(u"select concat(cliente,' ',preco) from `%1`.preco"_s), u"POSTO DOURO 5.5000"_s);
}

TEST_F(FuelTables, ATitleClickReadsTheTableAgainInThatColumnsOrder)
{
    auto s = screen(TTabelasPetrax::Tanques);
    // Moves to the first record before reading, so the result depends on the order of the rows and
    // not on where the cursor was left.
    const auto first = [&] {
        s->Tanque.first();
        return s->Tanque.textOf(u"Nome"_s);
    };
    ASSERT_EQ(first(), u"TQ1"_s);
    QHeaderView* titles = s->grids[TTabelasPetrax::Tanques]->horizontalHeader();
    const int material = s->models[TTabelasPetrax::Tanques]->columnOf(u"Material"_s);
    // A header takes its mouse events on the viewport. The point lies 5 pixels inside the column's
    // left edge, at half the header's height.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(material) + 5, titles->height() / 2));
    EXPECT_EQ(first(), u"TQ3"_s) << "DIESEL before GASOLINA";
}

} // namespace
