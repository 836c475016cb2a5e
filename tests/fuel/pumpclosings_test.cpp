// The pump closings driven by keys: a closing worked out from the day's
// sales of its nozzle and attendant and the day's calibration, the opening
// reading from the latest earlier closing that has one, the shift's value
// from its sales' amounts (a sale broken down into lines by each line's
// nozzle), the pump's reading moving the nozzle's meter
// forward with its closing, and the refusals of a closing.
#include "fixtures.h"
#include "fuelkeys.h"
#include "hubtest.h"
#include "refusedrows.h"
#include "fuel/encerrante.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using fuel::internal::TEncerrante;

// Enters closings in the grid of TEncerrante and compares the stored row with figures that can be
// worked out by hand from the seeded sales and calibrations. SetUp gives each test the same day on
// nozzle 01, and a test adds only the rows its own case needs. close() makes a whole entry and
// saves it, and closing() reads today's row back as one line of text.
class PumpClosings : public testing_support::HubTest {
protected:
    static inline const QStringList kTables = {u"tanque"_s, u"bomba"_s, u"moviment"_s, u"movdet"_s, u"afere"_s, u"encerra"_s};
    static void SetUpTestSuite()
    {
        createHub(u"fuelclose"_s);
        for (const QString& t : kTables)
            hub().schema().RebuildTable(t, false);
    }
    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        for (const QString& t : kTables)
            exec(u"delete from `%1`."_s + t);
        hub().ListaDireitos = {u"encerranteincluir"_s, u"encerranteexcluir"_s, u"encerranteimprimir"_s};
        hub().setSetting(u"ApelidoUsuario"_s, u"JOAO"_s);
        exec(u"insert into `%1`.tanque (Nome,Material,Ocupacao,Codigo) values ('TQ1','GASOLINA',10000,'500')"_s);
        // The meter of nozzle 01 starts at 1350. Nozzle 02 names a tank that does not exist, for
        // the test of refused entries.
        exec(u"insert into `%1`.bomba (Nome,Tanque,MarcaLitros,Preco) values ('01','TQ1',1350,5),('02','TQ9',0,5)"_s);
        // ANA's day on nozzle 01: 1000 to 1200 and 1200 to 1350 at 5,00; 20 and 10 litres of calibration.
        exec(u"insert into `%1`.moviment (Tipo,Numero,Bomba,Data,Funcionario,InicioLitros,FimLitros,TotalLitros,Total,PrecoLitro) values "
             u"('1','VN-1','01',curdate(),'ANA',1200,1350,150,750,5),('1','VN-2','01',curdate(),'ANA',1000,1200,200,1000,5),"
             u"('1','VN-3','01',curdate(),'BIA',1350,1360,10,50,5)"_s);
        // Calibrations carry a time and no attendant: the 30 litres of the day count in the
        // closing of any attendant on nozzle 01.
        exec(u"insert into `%1`.afere (Bomba,Data,Litros) values ('01',concat(curdate(),' 08:00:00'),20),"
             u"('01',concat(curdate(),' 14:00:00'),10)"_s);
    }
    static bool exec(const QString& sql) { return testing_support::serverExec(sql.arg(base())); }
    static QString value(const QString& sql) { return testing_support::serverValue(sql.arg(base())); }

    static std::unique_ptr<TEncerrante> screen()
    {
        auto s = std::make_unique<TEncerrante>(hub());
        s->show();
        s->Montar();
        return s;
    }
    static void type(TEncerrante& s, const QString& field, const QString& text)
    {
        // recNo counts from 1 and grid rows from 0, so the text goes into the current record.
        fuel_testing::typeCell(s.DbgEncerra, s.model, s.Encerra.recNo() - 1, field, text);
    }
    static void close(TEncerrante& s, const QString& nozzle, const QString& attendant, const QString& real)
    {
        // The Insert key on the grid opens the new row. The nozzle is typed before the reading
        // because a reading without a nozzle is refused. When the save is refused the row stays
        // open, and the caller has to press Cancelar.
        s.DbgEncerra->setFocus();
        QTest::keyClick(s.DbgEncerra, Qt::Key_Insert);
        type(s, u"Bomba"_s, nozzle);
        type(s, u"Funcionario"_s, attendant);
        type(s, u"FimLitrosReal"_s, real);
        s.Gravar->click();
    }
    static QString lastBox() { return fuel_testing::lastBox(); }
    static QString closing(const QString& attendant, const QString& nozzle = u"01"_s)
    {
        // concat_ws leaves out null columns, so a figure that was not worked out shortens the line
        // instead of making all of it null.
        return value(u"select concat_ws(' ',Tanque,Material,round(InicioLitros,2),round(FimLitros,2),round(TotalLitros,2),"
                     u"round(TotalLitrosReal,2),round(TotalValorReal,2),round(DiferencaLitros,2),round(DiferencaValor,2),AtualizadoQuem) "
                     u"from `%1`.encerra where Funcionario='"_s
                     + attendant + u"' and Bomba='"_s + nozzle + u"' and Data=curdate()"_s);
    }
};

TEST_F(PumpClosings, AClosingIsWorkedOutFromTheDaysSalesAndIsClosedOnce)
{
    auto s = screen();
    close(*s, u"01"_s, u"ana"_s, u"1382"_s);
    // The sales run from 1000 to 1350, which gives 350 litres and 1000 + 750 = 1750. The closing
    // reading is 1350 + 30 of calibration = 1380. The pump shows 1382, so the difference is 2
    // litres, or 10 at a price of 5.
    EXPECT_EQ(closing(u"ANA"_s), u"TQ1 GASOLINA 1000.00 1380.00 350.00 350.00 1750.00 2.00 10.00 JOAO"_s) << lastBox().toStdString();
    EXPECT_EQ(value(u"select cast(round(MarcaLitros,2) as char) from `%1`.bomba where Nome='01'"_s), u"1382.00"_s);
    testing_support::keepPicture(s.get(), u"encerrante.png"_s);

    // The same nozzle, attendant and day again: refused, nothing stored.
    close(*s, u"01"_s, u"ANA"_s, u"1373"_s);
    EXPECT_EQ(lastBox(), u"JOAO, já existe um registro com essas características (Bomba, Funcionario e Data) não é possível Duplicar !!!"_s);
    s->Cancelar->click();
    // Only the first closing is stored.
    EXPECT_EQ(value(u"select count(*) from `%1`.encerra"_s), u"1"_s);

    // An attendant without sales that day: told, stored as typed.
    ui::MessageBoxScript::clear();
    close(*s, u"01"_s, u"CAIO"_s, u"1380"_s);
    EXPECT_EQ(lastBox(), u"JOAO, Não foi encontrado nenhuma Saída de Combustivel com essas Características."_s);
    // The opening is null and concat_ws skips it, so the reading alone in the result shows that no
    // opening was filled in.
    EXPECT_EQ(value(u"select concat_ws(' ',round(FimLitrosReal,2),InicioLitros) from `%1`.encerra where Funcionario='CAIO'"_s), u"1380.00"_s);
}

// A closing is not saved from rows the server would not give: not from no
// sales, nor from a wrong opening or calibration.
TEST_F(PumpClosings, AClosingIsNotSavedWhenTheRowsItIsWorkedOutFromCannotBeRead)
{
    // Gives the closing table an earlier reading to look up; without such a row there would be
    // nothing to refuse in the second case.
    exec(u"insert into `%1`.encerra (Bomba,Funcionario,Data,FimLitrosReal) values ('01','BIA',curdate()-interval 1 day,990)"_s);
    for (const auto& [table, where] : {std::pair{"moviment", "Funcionario='ANA'"}, {"encerra", "FimLitrosReal=990"}, {"afere", "true"}}) {
        auto s = screen();
        ui::MessageBoxScript::clear();
        {
            // The inner braces end the life of this object before the count below, which in the
            // second case reads the very table being refused.
            const testing_support::RefusedRows refused(base(), QLatin1String(table), QLatin1String(where), true);
            close(*s, u"01"_s, u"ANA"_s, u"1372"_s);
            // The message must name the table that failed, so an unrelated refusal does not pass
            // for this one.
            EXPECT_TRUE(lastBox().contains(u"ler a tabela ("_s + QLatin1String(table) + u")"_s)) << table << ": " << lastBox().toStdString();
            s->Cancelar->click();
        }
        EXPECT_EQ(value(u"select count(*) from `%1`.encerra where Funcionario='ANA'"_s), u"0"_s) << table;
    }
}

TEST_F(PumpClosings, ThePumpsReadingMovesTheMeterWithItsClosingAndOnlyForward)
{
    // Reads the meter from the server at each call, so it shows what was stored and not what the
    // window holds.
    const auto meter = [] { return value(u"select cast(round(MarcaLitros,2) as char) from `%1`.bomba where Nome='01'"_s); };
    auto s = screen();
    close(*s, u"01"_s, u"ANA"_s, u"1372"_s);
    ASSERT_EQ(meter(), u"1372.00"_s) << lastBox().toStdString();
    // A duplicate refused, a closing cancelled: the meter stays.
    close(*s, u"01"_s, u"ANA"_s, u"1373"_s);
    EXPECT_EQ(meter(), u"1372.00"_s);
    s->Cancelar->click();
    s->DbgEncerra->setFocus();
    QTest::keyClick(s->DbgEncerra, Qt::Key_Insert);
    type(*s, u"Bomba"_s, u"01"_s);
    type(*s, u"FimLitrosReal"_s, u"1390"_s);
    // The reading of 1390 is typed but not saved; the meter is checked both before and after the
    // row is cancelled.
    EXPECT_EQ(meter(), u"1372.00"_s);
    s->Cancelar->click();
    EXPECT_EQ(meter(), u"1372.00"_s);
    // A reading below the meter is stored with its closing, the meter kept.
    close(*s, u"01"_s, u"BIA"_s, u"1300"_s);
    EXPECT_EQ(value(u"select cast(round(FimLitrosReal,2) as char) from `%1`.encerra where Funcionario='BIA'"_s), u"1300.00"_s);
    EXPECT_EQ(meter(), u"1372.00"_s);
}

TEST_F(PumpClosings, TheShiftsValueIsWhatItsSalesWereSoldFor)
{
    // CAIO's shift: 200 litres at 5,00, then 150 at 6,00.
    exec(u"insert into `%1`.moviment (Tipo,Numero,Bomba,Data,Funcionario,InicioLitros,FimLitros,TotalLitros,Total,PrecoLitro) values "
         u"('1','VN-4','01',curdate(),'CAIO',2000,2200,200,1000,5),('1','VN-5','01',curdate(),'CAIO',2200,2350,150,900,6)"_s);
    auto s = screen();
    close(*s, u"01"_s, u"CAIO"_s, u"2350"_s);
    // The value is the sum of the amounts, 1000 + 900 = 1900. A single price for all 350 litres
    // would give 1750 or 2100.
    EXPECT_EQ(value(u"select concat_ws(' ',round(TotalLitrosReal,2),round(TotalValorReal,2)) from `%1`.encerra where Funcionario='CAIO'"_s),
              u"350.00 1900.00"_s)
        << lastBox().toStdString();
}

TEST_F(PumpClosings, ASaleBrokenDownIntoLinesIsCountedByEachLinesNozzle)
{
    // DUDA's sale VN-6 on nozzle 01 has a line on 01 and two on 03 (one
    // without readings); VN-7 is a plain sale on 03.
    exec(u"insert into `%1`.bomba (Nome,Tanque,MarcaLitros,Preco) values ('03','TQ1',530,5.5)"_s);
    // The totals of VN-6 equal those of its three lines, 10 + 20 + 5 = 35 litres and 50 + 110 +
    // 27.5 = 187.5, so counting the sale whole on nozzle 01 would take in what nozzle 03 sold.
    exec(u"insert into `%1`.moviment (Tipo,Empresa,Numero,Bomba,Data,Funcionario,InicioLitros,FimLitros,TotalLitros,Total,PrecoLitro) "
         u"values ('1','LOJA','VN-6','01',curdate(),'DUDA',3000,3030,35,187.5,5),"
         u"('1','LOJA','VN-7','03',curdate(),'DUDA',520,530,10,55,5.5)"_s);
    exec(u"insert into `%1`.movdet (Tipo,Empresa,Numero,Bomba,Tanque,Data,InicioLitros,FimLitros,TotalLitros,Total) values "
         u"('1','LOJA','VN-6','01','TQ1',curdate(),3000,3010,10,50),('1','LOJA','VN-6','03','TQ1',curdate(),500,520,20,110),"
         u"('1','LOJA','VN-6','03','TQ1',curdate(),null,null,5,27.5)"_s);
    auto s = screen();
    close(*s, u"01"_s, u"DUDA"_s, u"3011"_s);
    // Only the line on nozzle 01 counts: 10 litres for 50, closing at 3010 + 30 of calibration =
    // 3040. The pump shows 3011, which is 29 litres short, or -145 at 5.
    EXPECT_EQ(closing(u"DUDA"_s), u"TQ1 GASOLINA 3000.00 3040.00 10.00 10.00 50.00 -29.00 -145.00 JOAO"_s) << lastBox().toStdString();
    close(*s, u"03"_s, u"DUDA"_s, u"530"_s);
    // The readings run from 500 to 530, so they give 30 litres. The litres sold are 20 + 5 + 10 =
    // 35, since the line without readings still counts, and their value is 110 + 27.5 + 55 =
    // 192.5. This nozzle has no calibration, so 530 matches exactly.
    EXPECT_EQ(closing(u"DUDA"_s, u"03"_s), u"TQ1 GASOLINA 500.00 530.00 30.00 35.00 192.50 0.00 0.00 JOAO"_s) << lastBox().toStdString();
}

TEST_F(PumpClosings, TheOpeningIsTheLatestEarlierClosingThatHasAReading)
{
    // Yesterday's closing has a reading of 0 and is passed over, 999 belongs to another nozzle and
    // 980 is older, which leaves 990.
    exec(u"insert into `%1`.encerra (Bomba,Funcionario,Data,FimLitrosReal) values ('01','ANA',curdate()-interval 3 day,980),"
         u"('01','ANA',curdate()-interval 2 day,990),('01','ANA',curdate()-interval 1 day,0),('02','ANA',curdate()-interval 1 day,999)"_s);
    auto s = screen();
    close(*s, u"01"_s, u"BIA"_s, u"1360"_s);
    // The opening comes from a closing of ANA although BIA is closing, so the attendant does not
    // matter there. From 990 to 1360 are 370 litres, while BIA sold only 10 for 50. The closing
    // reading is 1360 + 30 = 1390, and 1360 on the pump is 30 litres short, or -150.
    EXPECT_EQ(closing(u"BIA"_s), u"TQ1 GASOLINA 990.00 1390.00 370.00 10.00 50.00 -30.00 -150.00 JOAO"_s) << lastBox().toStdString();
}

TEST_F(PumpClosings, TheEntriesOfAClosingAreRefused)
{
    struct Case {
        const char* field;
        const char* text;
        const char* message;
    };
    // In the last two cases no nozzle has been typed: a reading needs one first, and the
    // difference is a worked out column that takes no typing.
    const Case cases[] = {
        {"Bomba", "99", "JOAO Nome do Bico não existe !!!"},
        {"Bomba", "02", "JOAO Tanque [TQ9] associado ao Bico não existe !!!"},
        {"FimLitrosReal", "100", "JOAO Bico não pode ficar em Branco !!!"},
        {"DiferencaLitros", "5", "JOAO os Campos em Cinza não podem ser Alterados !!!"},
    };
    auto s = screen();
    for (const Case& c : cases) {
        ui::MessageBoxScript::clear();
        s->DbgEncerra->setFocus();
        QTest::keyClick(s->DbgEncerra, Qt::Key_Insert);
        type(*s, QString::fromLatin1(c.field), QString::fromLatin1(c.text));
        // The messages have accented letters and are read as UTF-8; the field names and texts are
        // plain ASCII.
        EXPECT_EQ(lastBox(), QString::fromUtf8(c.message)) << c.field;
        // A refused nozzle is wiped from the row, so the save that follows finds it empty and is
        // refused as well.
        EXPECT_EQ(s->Encerra.textOf(u"Bomba"_s), QString()) << c.field;
        s->Gravar->click();
        EXPECT_EQ(lastBox(), u"JOAO, Bomba não pode Ficar em Branco !!!"_s) << c.field;
        // Drops the open row so that the next case begins with a new one.
        s->Cancelar->click();
    }
    EXPECT_EQ(value(u"select count(*) from `%1`.encerra"_s), u"0"_s);
    // The meter still has its starting value, as no closing was saved.
    EXPECT_EQ(value(u"select cast(round(MarcaLitros,0) as char) from `%1`.bomba where Nome='01'"_s), u"1350"_s);

    // Without the right to include, the Insert key adds nothing.
    hub().ListaDireitos = {};
    // The rights are emptied before this second window is created, so it has none from the start.
    auto plain = screen();
    plain->DbgEncerra->setFocus();
    QTest::keyClick(plain->DbgEncerra, Qt::Key_Insert);
    EXPECT_FALSE(db::editing(plain->Encerra));
}

} // namespace
