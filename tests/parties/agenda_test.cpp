// The visit agenda driven through its panel: the week a reference day
// opens, the rows of the salespeople, a booking with its activity, the
// refusals of a save, confirming and concluding a visit linked to its
// activity, and a deletion that takes the activity's open receivables.
#include "parties_fixture.h"
#include "stock/stock_api.h"
#include "shell/menu/screenkeys.h"
#include "screenstate.h"
#include <QApplication>
#include <QTableView>
#include "parties/agendavisita.h"
#include "parties/parties_api.h"
#include "shell/menu/screens.h"
#include "shell/hub/schemaengine.h"
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>

namespace parties_test {

using parties::internal::TAgendaVisita;

// Gives each test the same small world: emptied agenda tables, the four agenda rights, a fixed
// reference day and four salespeople, of whom two are offered for visits and two are not. The
// helpers below turn the week into comparable text and open or fill a visit the way the tests need
// it.
class Agenda : public PartiesTest {
protected:
    // Shared by the suite's setup, which rebuilds these tables once, and by each test's setup,
    // which empties them. A table added here gets both.
    static inline const QStringList kAgendaTables = {u"agenda"_s,  u"revenda"_s,  u"clipot"_s,  u"icatividade"_s, u"atendcli"_s,
                                                     u"andamat"_s, u"concluid"_s, u"senhagr"_s, u"contador"_s};
    static void SetUpTestSuite()
    {
        // This static function hides the base one, and GoogleTest calls only the one it finds on
        // the fixture, so the base setup has to be called by hand and before the tables are
        // rebuilt.
        PartiesTest::SetUpTestSuite();
        for (const QString& t : kAgendaTables)
            hub().schema().RebuildTable(t, false);
    }
    void SetUp() override
    {
        PartiesTest::SetUp();
        // Every table of the list but contador is emptied, so its rows last from test to test.
        // Tests that draw a new activity number therefore read it back from the visit instead of
        // expecting a fixed one.
        for (const QString& t : kAgendaTables)
            if (t != u"contador"_s)
                exec(u"delete from `%1`."_s + t);
        // Assigned, not appended, so each test starts with exactly these four rights whatever the
        // one before it added.
        hub().ListaDireitos = {u"agendavisitaincluir"_s, u"agendavisitaalterar"_s, u"agendavisitaexcluir"_s, u"agendavisitaalteradoc"_s};
        // Fixes the week that the agenda opens on: Monday 14/12/2026 to Sunday 20/12/2026. The
        // dates in the tests are chosen around it.
        hub().setSetting(u"DataDisplay"_s, u"16/12/2026"_s);  // a Wednesday
        exec(u"insert into `%1`.vendedor (nome,tipo,setor,empresa) values ('JOAO','VENDEDOR','RUA','LOJA'),"
             "('MARIA','VENDEDOR','LOJA','LOJA')"_s);
        // One salesperson flagged out of the agenda and, below, one dismissed before the reference
        // day. Neither may be offered in the list of salespeople.
        exec(u"insert into `%1`.vendedor (nome,tipo,exibiragendavisita) values ('OCULTO','VENDEDOR','N')"_s);
        exec(u"insert into `%1`.vendedor (nome,tipo,demissao) values ('SAIU','VENDEDOR','2026-01-10')"_s);
    }
    // Puts the active activity type in place, which SetUp has emptied. The tests that expect a
    // booking to draw an activity call this first.
    static void activityOn() { exec(u"insert into `%1`.icatividade (nomeatividade,ativo) values ('Agendamento de Visita','S')"_s); }
    static QStringList names(const TAgendaVisita& s)
    {
        QStringList out;
        // One text per row, salesperson and start time: "JOAO@09:00:00". A salesperson without a
        // visit has no time and reads "MARIA@".
        for (const auto& r : s.rows())
            out << r.vendedor + u"@"_s + r.hora;
        return out;
    }
    // Opens the cell of a salesperson's row and a day (0: Monday).
    static void openCell(TAgendaVisita& s, const QString& who, int day, const QString& hora = {})
    {
        // A salesperson has one row for each start time, so the hour picks among them; with no
        // hour given the first of the rows is taken.
        for (int r = 0; r < int(s.rows().size()); ++r)
            if (s.rows()[size_t(r)].vendedor == who && (hora.isEmpty() || s.rows()[size_t(r)].hora == hora)) {
                // Two columns stand before the days, so day 0, Monday, is column 2 and day 2,
                // Wednesday, is column 4.
                s.DbgAgenda->setCurrentIndex(s.weekModel->index(r, 2 + day));
                QTest::keyClick(s.DbgAgenda, Qt::Key_Return);
                return;
            }
        // FAIL leaves only this helper, not the test that called it. A test that depends on the
        // panel being open asserts that itself.
        FAIL() << "no row for " << who.toStdString();
    }
    static void fill(TAgendaVisita& s, const QString& customer, const QString& start, const QString& observation)
    {
        // Sets customer, start and observation and nothing else. The end, the value, the document
        // and the conclusion keep what they hold, so a test that goes on in the same panel must
        // clear them itself.
        s.EdCliente->setText(customer);
        s.DataInicio->setText(start);
        s.Observacao->setPlainText(observation);
    }
};

// Checks which visits fall into a week, who gets a row, and which Monday a given day leads to.
TEST_F(Agenda, TheWeekOfAReferenceDayAndTheRowsOfTheSalespeople)
{
    // A Monday visit at midnight belongs to its week; the next Monday's not.
    exec(u"insert into `%1`.agenda (vendedor,fantasia,datainicio) values ('JOAO','ANA','2026-12-14 00:00:00'),"
         "('JOAO','BIA','2026-12-16 09:00:00'),('JOAO','CAIO','2026-12-21 00:00:00'),('OCULTO','DANI','2026-12-18 10:00:00')"_s);
    TAgendaVisita s(hub());
    s.prepare({});
    EXPECT_EQ(s.monday(), QDate(2026, 12, 14));
    // JOAO has two rows because his visits start at different times, and the one on the 21st is
    // out. MARIA has a row without any visit, while OCULTO, who is flagged out, appears only
    // because he has a visit in this week.
    EXPECT_EQ(names(s), (QStringList{u"JOAO@00:00:00"_s, u"JOAO@09:00:00"_s, u"MARIA@"_s, u"OCULTO@10:00:00"_s}));
    EXPECT_EQ(s.rows()[0].days[0].fantasia, u"ANA"_s);
    EXPECT_EQ(s.rows()[1].days[2].fantasia, u"BIA"_s);
    EXPECT_EQ(s.weekModel->headerData(4, Qt::Horizontal).toString(), u"Qua\n16/12/2026"_s);

    // A Sunday opens the next week; a chosen salesperson shows alone.
    struct Case {
        const char16_t* day;
        const char16_t* who;
        QDate monday;
        int rows;
    } cases[] = {{u"20/12/2026", u"", QDate(2026, 12, 21), 2}, {u"19/12/2026", u"MARIA", QDate(2026, 12, 14), 1}};
    // Sunday the 20th leads forward to Monday the 21st, not back to the 14th. That week has two
    // rows, JOAO with his visit of the 21st and MARIA without one; OCULTO is gone with his visit
    // of the 18th. Saturday the 19th still belongs to the 14th.
    for (const Case& c : cases) {
        s.DataInicial->setText(QString::fromUtf16(c.day));
        // findText gives -1 for a name that is not in the list; qMax turns that into the first
        // entry.
        s.CbVendedor->setCurrentIndex(qMax(0, s.CbVendedor->findText(QString::fromUtf16(c.who))));
        s.BtMontar->click();
        EXPECT_EQ(s.monday(), c.monday);
        EXPECT_EQ(int(s.rows().size()), c.rows) << names(s).join(u' ').toStdString();
    }
    // Neither the dismissed salesperson nor the flagged one can be chosen, even though the latter
    // had a row in the first week.
    EXPECT_EQ(s.CbVendedor->findText(u"SAIU"_s), -1);
    EXPECT_EQ(s.CbVendedor->findText(u"OCULTO"_s), -1);
}

// Each criterion is tried alone on the same six visits, then a refused date, a refresh under a
// filter and the way back to the whole week.
TEST_F(Agenda, TheFilterLimitsTheWeekAndRefreshRebuildsIt)
{
    // The customers' names hold the characters that SQL's LIKE treats specially: a percent sign,
    // an underscore and a backslash. The four backslashes in the source are two in the statement
    // and one in the stored name.
    exec(u"insert into `%1`.agenda (vendedor,fantasia,datainicio,datafim) values ('JOAO','ANA LIMA','2026-12-14 09:00:00',null),"
         "('JOAO','BIA','2026-12-15 10:00:00','2026-12-15 11:30:00'),('MARIA','ANALIA','2026-12-16 14:00:00',null),"
         "('','ANA_X','2026-12-17 08:00:00',null),('JOAO','ANA%','2026-12-18 08:00:00',null),"
         "('JOAO','ANA\\\\SUL','2026-12-18 11:00:00',null)"_s);
    TAgendaVisita s(hub());
    s.prepare({});
    s.resize(1024, 768);
    s.show();
    const QStringList all = names(s);
    // Typed as a user would: the name, then Enter through the periods.
    struct Case {
        const char* label;
        // Dates are typed as bare digits, eight for a day and twelve for a day with its minute. As
        // an end, 17122026 takes in the visit at 08:00 of that day, while 181220260759 stops one
        // minute short of the visit at 08:00 on the 18th.
        QString vendedor, cliente, marcadoDe, marcadoAte, visitadoDe, visitadoAte;
        bool semVendedor;
        QStringList rows;
    } cases[] = {
        {"salesperson", u"MARIA"_s, {}, {}, {}, {}, {}, false, {u"MARIA@14:00:00"_s}},
        {"name prefix, % taken as it stands", {}, u"ANA%"_s, {}, {}, {}, {}, false, {u"JOAO@08:00:00"_s}},
        {"name prefix", {}, u"ana"_s, {}, {}, {}, {}, false,
         {u"@08:00:00"_s, u"JOAO@09:00:00"_s, u"JOAO@08:00:00"_s, u"JOAO@11:00:00"_s, u"MARIA@14:00:00"_s}},
        {"name prefix with a backslash", {}, u"ana\\s"_s, {}, {}, {}, {}, false, {u"JOAO@11:00:00"_s}},
        {"scheduled day, ends whole", {}, {}, u"16122026"_s, u"17122026"_s, {}, {}, false, {u"@08:00:00"_s, u"MARIA@14:00:00"_s}},
        {"scheduled to the minute", {}, {}, u"141220260900"_s, u"181220260759"_s, {}, {}, false,
         {u"@08:00:00"_s, u"JOAO@09:00:00"_s, u"JOAO@10:00:00"_s, u"MARIA@14:00:00"_s}},
        {"visited", {}, {}, {}, {}, u"151220261130"_s, u"151220261130"_s, false, {u"JOAO@10:00:00"_s}},
        {"without salesperson", u"JOAO"_s, {}, {}, {}, {}, {}, true, {u"@08:00:00"_s}},
    };
    // "ANA%" must find one visit only, the one so named; read as a wildcard it would find all five
    // that begin with ANA. "ana" does find those five, whatever the case. In the last pass the box
    // for visits without a salesperson wins over the chosen JOAO.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        s.BtFiltro->click();
        ASSERT_TRUE(s.PnFiltro->isVisible());
        // The panel is opened again for every case, so the criteria of the case before are cleared
        // first; otherwise they would narrow this one too.
        s.findChild<QPushButton*>(u"LimparCampos"_s)->click();
        s.FtVendedor->setCurrentIndex(qMax(0, s.FtVendedor->findText(c.vendedor)));
        QTest::keyClick(s.FtVendedor, Qt::Key_Return);
        QTest::keyClicks(s.FtCliente, c.cliente);
        QTest::keyClick(s.FtCliente, Qt::Key_Return);
        // Goes through the four period fields in their Enter order. The focus is checked before
        // each is typed into, because the keys are sent straight to the field and would land there
        // even if Enter had led elsewhere.
        for (auto [e, text] : {std::pair{s.FtMarcadoInicio, c.marcadoDe}, {s.FtMarcadoFim, c.marcadoAte}, {s.FtVisitadoInicio, c.visitadoDe},
                                {s.FtVisitadoFim, c.visitadoAte}}) {
            EXPECT_EQ(s.focusWidget(), static_cast<QWidget*>(e));
            QTest::keyClicks(e, text);
            QTest::keyClick(e, Qt::Key_Return);
        }
        EXPECT_EQ(s.focusWidget(), static_cast<QWidget*>(s.FtSemVendedor));
        s.FtSemVendedor->setChecked(c.semVendedor);
        // Enter on the last field applies the filter and closes the panel; no button is clicked
        // here.
        QTest::keyClick(s.FtSemVendedor, Qt::Key_Return);
        EXPECT_FALSE(s.PnFiltro->isVisible());
        EXPECT_EQ(names(s), c.rows);
    }

    // A day that is none is refused and the week stays as it was.
    s.BtFiltro->click();
    s.findChild<QPushButton*>(u"LimparCampos"_s)->click();
    // The 31st of February has the right number of digits but is no date, so it passes the typing
    // and must be caught when the filter is applied.
    QTest::keyClicks(s.FtMarcadoInicio, u"31022026"_s);
    s.findChild<QPushButton*>(u"SigaFiltro"_s)->click();
    EXPECT_EQ(texts(), QStringList{u"Data Invalida !!!"_s});
    EXPECT_TRUE(s.PnFiltro->isVisible());
    // The week still shows the result of the loop's last case, visits without a salesperson, so
    // the refused filter changed nothing.
    EXPECT_EQ(names(s), QStringList{u"@08:00:00"_s});
    testing_support::keepPicture(&s, u"agendavisita-filtro.png"_s);
    // Escape must close the filter panel alone; the screen behind it stays open.
    QTest::keyClick(s.FtMarcadoInicio, Qt::Key_Escape);
    EXPECT_FALSE(s.PnFiltro->isVisible());
    EXPECT_TRUE(s.isVisible());

    // Refresh rebuilds the filtered week with what others wrote since.
    exec(u"insert into `%1`.agenda (vendedor,fantasia,datainicio) values ('','CAIO','2026-12-19 15:00:00')"_s);
    s.BtRefresh->click();
    // The visit just written has no salesperson, so it passes the filter still in force and joins
    // the one already shown.
    EXPECT_EQ(names(s), (QStringList{u"@08:00:00"_s, u"@15:00:00"_s}));
    // Cancelling the filter brings the whole week back.
    s.BtFiltro->click();
    s.findChild<QPushButton*>(u"CancelarFiltro"_s)->click();
    // The six rows counted before the first filter, plus the row of the visit written since.
    EXPECT_EQ(names(s).size(), all.size() + 1);
    EXPECT_TRUE(s.FtCliente->text().isEmpty());
}

// The visited party may come from either of two registers, each with its own field and list. Its
// data must follow the choice, and the focus must move on to the start of the visit.
TEST_F(Agenda, TheVisitedPartyIsChosenFromTheCustomersOrTheProspectsWithItsData)
{
    customer(u"ANA"_s, u",endereco,bairro"_s, u",'RUA A','CENTRO'"_s);
    customer(u"BRUNO"_s);
    exec(u"insert into `%1`.clipot (fantasia,nome,endereco,fonecomercial) values ('BETO','BETO','RUA B','3333'),('CARLA','CARLA','','')"_s);
    TAgendaVisita s(hub());
    s.prepare(u"JOAO"_s);
    s.resize(1024, 768);
    activate(&s);
    openCell(s, u"JOAO"_s, 2);
    ASSERT_TRUE(s.PnDados->isVisible());
    // Looks a label up by the name of the column it shows, so the test does not depend on the
    // labels' order.
    auto shown = [&](const char* column) { return s.partyLabels.value(QString::fromLatin1(column))->text(); };
    // The customers' list; the chosen one shows its data and the start comes next.
    EXPECT_EQ(enter(nullptr, s.EdCliente), (QStringList{u"ANA"_s, u"BRUNO"_s}));
    choose(u"ANA"_s);
    EXPECT_EQ(s.EdCliente->text(), u"ANA"_s);
    EXPECT_EQ(shown("ENDERECO"), u"RUA A"_s);
    EXPECT_EQ(shown("BAIRRO"), u"CENTRO"_s);
    EXPECT_EQ(s.focusWidget(), static_cast<QWidget*>(s.DataInicio));
    testing_support::keepPicture(&s, u"agendavisita-cliente.png"_s);
    // The prospects' list; closed, a typed start shows the first prospect so named.
    s.EdCliente->clear();
    EXPECT_EQ(enter(nullptr, s.EdClientePotencial), (QStringList{u"BETO"_s, u"CARLA"_s}));
    QTest::keyClick(shell::F3ComboSql->EditF2, Qt::Key_Escape);
    s.EdClientePotencial->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(s.EdClientePotencial, u"BE"_s);
    QTest::keyClick(s.EdClientePotencial, Qt::Key_Return);
    EXPECT_EQ(shown("ENDERECO"), u"RUA B"_s);
    EXPECT_EQ(shown("FONECOMERCIAL"), u"3333"_s);
    // BETO was written without a district. The label must be empty, not still show the CENTRO of
    // the customer chosen before him.
    EXPECT_TRUE(shown("BAIRRO").isEmpty());
    EXPECT_EQ(s.focusWidget(), static_cast<QWidget*>(s.DataInicio));
    s.EdClientePotencial->setText(u"BETO"_s);
    s.DataInicio->setText(u"16/12/2026 15:00:00"_s);
    s.Observacao->setPlainText(u"Apresentar"_s);
    s.Gravar->click();
    // No message means the save was not refused; the messages are printed when there are some.
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u"\n"_s).toStdString();
    EXPECT_EQ(value(u"select fantasia from `%1`.agenda"_s), u"BETO"_s);
    // Opening the visit shows the prospect's data.
    openCell(s, u"JOAO"_s, 2, u"15:00:00"_s);
    // The visit is reopened from its cell. The name must return to the prospects' field, and the
    // address must be found again from that name.
    EXPECT_EQ(s.EdClientePotencial->text(), u"BETO"_s);
    EXPECT_EQ(shown("ENDERECO"), u"RUA B"_s);
}

// Goes from refused saves to an accepted booking, then to a duplicate, an unknown document and a
// visit recorded as already done. The counts at each stage show that a refusal writes nothing.
TEST_F(Agenda, ABookingOpensItsActivityAndTheSaveRefusesWhatItMust)
{
    activityOn();
    // Links the salesperson's name to the short name JJ, which is what the activity must carry as
    // its responsible person.
    exec(u"insert into `%1`.senhagr (apelido,nome) values ('JJ','JOAO')"_s);
    TAgendaVisita s(hub());
    s.prepare(u"JOAO"_s);
    s.resize(1024, 768);
    s.show();
    // The rule on the year compares with the real current year, not with the fixed reference day,
    // so the dates under test are built from the clock.
    const int year = QDate::currentDate().year();
    struct Case {
        QString start;
        QString observation;
        QString message;
    } refusals[] = {
        {u"17/12/%1 09:00:00"_s.arg(year + 2), u"Levar catálogo"_s, u"JOAO, O ano da visita não pode ser maior que o ano atual !!!"_s},
        {u"17/12/2026 09:00:00"_s, QString(), u"JOAO, não é possível gerar Agendamento sem descrever a Observação !!!"_s},
    };
    // Two years ahead is refused, and so is an empty observation. Each pass leaves the panel
    // without saving, so the next opens a new visit and not the remains of the last.
    for (const Case& c : refusals) {
        openCell(s, u"JOAO"_s, 3);
        ASSERT_TRUE(s.PnDados->isVisible());
        EXPECT_EQ(s.LbTitulo->text(), u"Inclusão de Visita"_s);
        fill(s, u"ANA"_s, c.start, c.observation);
        ui::MessageBoxScript::clear();
        s.Gravar->click();
        EXPECT_EQ(texts(), QStringList{c.message});
        s.SaidaDados->click();
    }
    EXPECT_EQ(value(u"select count(*) from `%1`.agenda"_s), u"0"_s);

    // Next year is accepted; the booking draws the activity.
    openCell(s, u"JOAO"_s, 3);
    // One year ahead is the farthest year tried that is accepted; the loop above showed two to be
    // too far.
    fill(s, u"ANA"_s, u"17/12/%1 09:00:00"_s.arg(year + 1), u"Levar catálogo"_s);
    ui::MessageBoxScript::clear();
    s.Gravar->click();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u"\n"_s).toStdString();
    EXPECT_FALSE(s.PnDados->isVisible());
    // The number is drawn during the save, so it is read back from the visit and then used to find
    // the activity.
    const QString number = value(u"select vendagerada from `%1`.agenda"_s);
    EXPECT_TRUE(number.startsWith(u"AT"_s)) << number.toStdString();
    EXPECT_EQ(value(u"select quemmarcou from `%1`.agenda"_s), u"JOAO"_s);
    // concat gives null when any part is null, so this also proves that all three columns were
    // filled.
    EXPECT_EQ(value(u"select concat(resumoproblema,'|',responsavel,'|',cliente) from `%1`.atendcli where numero='"_s + number + u"'"_s),
              u"Agendamento de Visita|JJ|ANA"_s);
    EXPECT_NE(value(u"select count(*) from `%1`.andamat where numero='"_s + number + u"'"_s), u"0"_s);

    // The same salesperson and start again is a duplicate.
    openCell(s, u"JOAO"_s, 4);
    // Another customer and another day's cell, yet still a duplicate: what counts is the
    // salesperson and the typed start, not the cell that the panel was opened from.
    fill(s, u"BIA"_s, u"17/12/%1 09:00:00"_s.arg(year + 1), u"Outra"_s);
    ui::MessageBoxScript::clear();
    s.Gravar->click();
    EXPECT_EQ(texts(), QStringList{u"JOAO, já existe Visita para [JOAO] no dia [17/12/%1 09:00:00] não é possível Duplicar !!!"_s.arg(
                  year + 1)});
    // A typed document that does not exist is refused at once.
    fill(s, u"BIA"_s, u"18/12/2026 10:00:00"_s, u"Outra"_s);
    // The panel stays open after the refusal, so the same visit is corrected and tried again
    // without opening a cell.
    s.DbDocumento->setText(u"VN-00000999"_s);
    ui::MessageBoxScript::clear();
    s.Gravar->click();
    EXPECT_EQ(texts(), QStringList{u"JOAO, não foi encontrado Movimento com o número [VN-00000999]"_s});
    // A visit recorded with its end writes no booking and no activity.
    s.DbDocumento->clear();
    // With an end filled in, the save turns into recording a finished visit, which first asks for
    // the conclusion.
    s.DataFim->setText(u"18/12/2026 11:00:00"_s);
    ui::MessageBoxScript::clear();
    s.Gravar->click();
    EXPECT_EQ(texts(), QStringList{u"JOAO, não é possível concluir um atendimento sem descrever a Conclusão !!!"_s});
    s.Conclusao->setPlainText(u"Comprou"_s);
    s.Gravar->click();
    // The null in quemmarcou becomes "-", since concat would otherwise give null as a whole.
    // Nothing after the bar means that no activity number was written.
    EXPECT_EQ(value(u"select concat(ifnull(quemmarcou,'-'),'|',vendagerada) from `%1`.agenda where fantasia='BIA'"_s), u"-|"_s);
    // The one activity is that of the first booking; the finished visit added none.
    EXPECT_EQ(value(u"select count(*) from `%1`.atendcli"_s), u"1"_s);
}

TEST_F(Agenda, TheTypedValueIsTheValueOfTheVisitAndOfItsActivity)
{
    activityOn();
    TAgendaVisita s(hub());
    s.prepare(u"JOAO"_s);
    s.resize(1024, 768);
    s.show();
    struct Case {
        // A point alone acts as the decimal mark, so 150.50 is stored as 150.5, but before a comma
        // it groups thousands, so 1.250,00 is stored as 1250. An empty field is stored as zero.
        const char16_t* typed;
        const char16_t* stored;  // the visit's and its activity's
    } cases[] = {
        {u"150,50", u"150.5000|150.5000"},
        {u"150.50", u"150.5000|150.5000"},  // the point key types the comma
        {u"1.250,00", u"1250.0000|1250.0000"},
        {u"", u"0.0000|0.0000"},
    };
    int day = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        // Every case has its own customer and its own day, the 14th plus the index, so no booking
        // is refused as a duplicate and the query finds exactly one visit.
        const QString customer = u"CLIENTE %1"_s.arg(day);
        openCell(s, u"JOAO"_s, day);
        fill(s, customer, u"%1/12/2026 09:00:00"_s.arg(14 + day), u"Levar catálogo"_s);
        s.Valor->setText(QString::fromUtf16(c.typed));
        ui::MessageBoxScript::clear();
        s.Gravar->click();
        EXPECT_TRUE(texts().isEmpty()) << texts().join(u"\n"_s).toStdString();
        // The join goes through the activity number kept in the visit. A visit without an activity
        // would give no row at all, so the comparison also proves that the link exists.
        EXPECT_EQ(value(u"select concat(a.valor,'|',t.total) from `%1`.agenda a join `%1`.atendcli t on t.numero=a.vendagerada "
                        "where a.fantasia='"_s + customer + u"'"_s),
                  QString::fromUtf16(c.stored));
        ++day;
    }
    // A text that is no amount is refused, not booked as zero.
    openCell(s, u"JOAO"_s, day);
    fill(s, u"CLIENTE X"_s, u"19/12/2026 09:00:00"_s, u"Levar catálogo"_s);
    s.Valor->setText(u"12a"_s);
    ui::MessageBoxScript::clear();
    s.Gravar->click();
    EXPECT_EQ(texts(), QStringList{u"JOAO, o Valor [12a] não é um valor, por favor Verifique !!!"_s});
    EXPECT_TRUE(s.PnDados->isVisible());
    // The four bookings of the loop and no fifth.
    EXPECT_EQ(value(u"select count(*) from `%1`.agenda"_s), u"4"_s);
}

TEST_F(Agenda, ConfirmingAndConcludingALinkedVisit)
{
    // The visit already bears the number of the activity written next, as if it had been booked
    // earlier; confirming and concluding must find the activity by that number.
    exec(u"insert into `%1`.agenda (vendedor,fantasia,datainicio,vendagerada,observacao) values "
         "('JOAO','ANA','2026-12-15 09:00:00','AT-00000001','Levar catálogo')"_s);
    exec(u"insert into `%1`.atendcli (numero,resumoproblema) values ('AT-00000001','Agendamento de Visita')"_s);
    // Two progress rows for the same activity. Only the first may receive the notes of the visit;
    // the second is checked at the end to be unchanged.
    exec(u"insert into `%1`.andamat (numero,atendente,andamento) values ('AT-00000001','JJ','<- Resolva ->'),"
         "('AT-00000001','DEVEZI','<- Criado ->')"_s);
    activityOn();
    TAgendaVisita s(hub());
    s.prepare(u"JOAO"_s);
    s.resize(1024, 768);
    s.show();
    openCell(s, u"JOAO"_s, 1);
    ASSERT_EQ(s.LbTitulo->text(), u"Alteração de Visita"_s);
    // No customer named ANA was written in this test, so the name is shown in the prospects'
    // field.
    EXPECT_EQ(s.EdClientePotencial->text(), u"ANA"_s);
    s.Confirmado->click();
    // Confirming is written at once by its own button, without a save.
    EXPECT_EQ(value(u"select quemconfirmou from `%1`.agenda"_s), u"JOAO"_s);
    EXPECT_TRUE(value(u"select andamento from `%1`.andamat where atendente='JJ'"_s).endsWith(u"<- Confirmada Visita por JOAO ->"_s));
    s.BtMontarClick();
    // Tuesday is day 1 and so column 3. Blue marks a confirmed visit, seen after the week is built
    // again; green, below, marks a concluded one and appears right after the save.
    EXPECT_EQ(s.weekModel->item(0, 3)->background().color(), QColor(0, 0, 0xFF));

    // Concluding: the end by double click, the conclusion, the activity closed.
    openCell(s, u"JOAO"_s, 1);
    QTest::mouseDClick(s.DataFim, Qt::LeftButton);
    EXPECT_FALSE(s.DataFim->text().isEmpty());
    s.Conclusao->setPlainText(u"Comprou"_s);
    s.Gravar->click();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u"\n"_s).toStdString();
    EXPECT_EQ(value(u"select count(*) from `%1`.agenda where datafim is not null"_s), u"1"_s);
    // The conclusion typed for the visit is also the activity's solution, and the activity gets
    // its end together with the visit.
    EXPECT_EQ(value(u"select count(*) from `%1`.atendcli where fim is not null and solucao='Comprou'"_s), u"1"_s);
    EXPECT_TRUE(value(u"select andamento from `%1`.andamat where atendente='JJ'"_s).endsWith(u"<- Visita Concluída por JOAO ->"_s));
    EXPECT_EQ(value(u"select andamento from `%1`.andamat where atendente='DEVEZI'"_s), u"<- Criado ->"_s);
    EXPECT_EQ(s.weekModel->item(0, 3)->background().color(), QColor(0, 0xFF, 0));
    testing_support::keepPicture(&s, u"agendavisita.png"_s);

    // A concluded visit is not confirmed again nor changed.
    openCell(s, u"JOAO"_s, 1);
    // Taken before the two clicks, so that a refused confirmation that still renewed the time
    // would be noticed.
    const QString confirmed = value(u"select datahoraconfirmado from `%1`.agenda"_s);
    for (QPushButton* b : {s.Confirmado, s.Gravar}) {
        ui::MessageBoxScript::clear();
        b->click();
        EXPECT_EQ(texts(), QStringList{u"JOAO, Visita já concluída não é possível alterar !!!"_s});
    }
    EXPECT_EQ(value(u"select datahoraconfirmado from `%1`.agenda"_s), confirmed);
    testing_support::keepPicture(&s, u"agendavisita-visita.png"_s);
}

// The receivables are picked by activity, customer and payment state together. Seven are written
// so that each of these conditions alone decides about at least one of them.
TEST_F(Agenda, DeletingALinkedVisitTakesEveryOpenReceivableOfItsActivity)
{
    exec(u"insert into `%1`.agenda (vendedor,fantasia,datainicio,vendagerada,observacao) values "
         "('JOAO','ANA','2026-12-15 09:00:00','AT-00000001','x')"_s);
    // Another activity's number begins with this one's; another customer's
    // row bears the same number.
    exec(u"insert into `%1`.recpag (documento,cliente,tipo,datapagamento) values ('AT-00000001','ANA','2',null),"
         "('AT-00000001/2','ANA','2',null),('AT-00000001-F01','ANA','2',null),('AT-00000001/3','ANA','2','2026-12-01'),"
         "('AT-00000002','ANA','2',null),('AT-000000010','ANA','2',null),('AT-00000001','BIA','2',null)"_s);
    TAgendaVisita s(hub());
    s.prepare(u"JOAO"_s);
    s.show();
    openCell(s, u"JOAO"_s, 1);
    // Answers the question that the deletion asks; it must be queued before the click.
    ui::MessageBoxScript::queue(u"SIM"_s);
    s.Excluir->click();
    // The question is message 0 and the notice message 1. value gives an empty text when there is
    // no second message, so the comparison fails without an out-of-range access.
    EXPECT_EQ(texts().value(1), u"JOAO, Exclusão de Agendamento realizado com sucesso inclusive Financeiro associado."_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.agenda"_s), u"0"_s);
    // Three go: the plain number, "/2" and "-F01", all open and of ANA. Four stay: the same number
    // of BIA, "/3" because it is paid, and the two numbers of other activities, among them
    // AT-000000010, which begins with the deleted one.
    EXPECT_EQ(value(u"select group_concat(documento,'|',cliente order by documento,cliente) from `%1`.recpag"_s),
              u"AT-00000001|BIA,AT-00000001/3|ANA,AT-000000010|ANA,AT-00000002|ANA"_s);
    // The row stays without its visit, as the salesperson still has one in an empty week.
    EXPECT_EQ(names(s), (QStringList{u"JOAO@"_s}));
}

// One button leads to two places, chosen by the typed number: the activity register for AT and the
// document screen for VN. An empty field must do nothing, and an unknown number must give a
// message.
TEST_F(Agenda, EditarDocOpensTheDocumentScreenOnTheSaleAndTheActivityRegisterOnAnActivity)
{
    // The document screen's own tables.
    for (const char* t : {"venda", "vendadet", "os", "osdet", "movihst", "dethst", "oshst", "osdethst", "recpag", "hstconta",
                          "seriecp", "validade", "natureza", "estoque", "fornec", "kitprima", "configgr"})
        hub().schema().RebuildTable(QLatin1String(t), false);
    exec(u"delete from `%1`.venda"_s);
    // The second sale is there only to be left out; a document screen opened without its filter
    // would list both.
    exec(u"insert into `%1`.venda (numero,tipo,cliente,data,total,empresa) values "
         "('VN-00000005/26','1','ANA','2026-12-14',12,'LOJA'),('VN-00000006/26','1','BIA','2026-12-14',30,'LOJA')"_s);
    stock::registerScreens();
    hub().ListaDireitos << u"vendaver"_s << u"vendaretroativo"_s << u"movimentooutrosver"_s;
    QStringList activity;
    // Receives the request for the activity register and keeps its arguments, so the test can read
    // the number asked for without opening that screen.
    shell::ScopedOpener activities(comms::screens::MostraTela, [&](const shell::ScreenRequest& r) { activity = r.args; });
    TAgendaVisita s(hub());
    s.prepare(u"JOAO"_s);
    s.show();
    openCell(s, u"JOAO"_s, 1);
    // Searches the visible top-level windows by object name, so a closed screen that still exists
    // does not count as open.
    const auto documentScreen = []() -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"EstoqueSaida"_s && w->isVisible())
                return w;
        return nullptr;
    };
    // Nothing typed: nothing opens.
    s.DbDocumento->clear();
    ui::MessageBoxScript::clear();
    QTest::mouseClick(s.EditarDoc, Qt::LeftButton);
    EXPECT_FALSE(documentScreen());
    EXPECT_TRUE(activity.isEmpty());
    EXPECT_TRUE(texts().isEmpty());
    // An activity's number opens the activity register, as before.
    s.DbDocumento->setText(u"AT-00000001"_s);
    QTest::mouseClick(s.EditarDoc, Qt::LeftButton);
    // The activity number is the third argument of the request. value gives an empty text if fewer
    // were passed.
    EXPECT_EQ(activity.value(2), u"AT-00000001"_s);
    // A sale's number opens the document screen on that one sale.
    s.DbDocumento->setText(u"VN-00000005/26"_s);
    QTest::mouseClick(s.EditarDoc, Qt::LeftButton);
    QWidget* screen = documentScreen();
    ASSERT_TRUE(screen);
    auto* list = screen->findChild<QTableView*>(u"DbgVenda"_s);
    ASSERT_TRUE(list);
    QStringList numbers;
    // Looks through all cells for a sale's number, so the test does not depend on which column
    // shows it.
    for (int r = 0; r < list->model()->rowCount(); ++r)
        for (int c = 0; c < list->model()->columnCount(); ++c)
            if (list->model()->index(r, c).data().toString().startsWith(u"VN-"_s))
                numbers << list->model()->index(r, c).data().toString();
    EXPECT_EQ(numbers, QStringList{u"VN-00000005/26"_s});
    testing_support::keepPicture(screen, u"agenda-editar-doc.png"_s);
    // Closed before the next number is tried, which must end in a message and not in this screen.
    screen->close();
    // A number no document bears says where to look.
    s.DbDocumento->setText(u"VN-00000099/26"_s);
    ui::MessageBoxScript::clear();
    QTest::mouseClick(s.EditarDoc, Qt::LeftButton);
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().first().contains(u"campo Documento"_s)) << qPrintable(texts().first());
}

// Opens the agenda the way the menu does, by its registered key, and then asks for the printed
// listing, first without a salesperson and then with one.
TEST_F(Agenda, TheMenuButtonAndTheListingOfOpenVisits)
{
    // Two open visits, one of them outside the week of the reference day and one for a name
    // without a customer record; the concluded visit follows below.
    exec(u"insert into `%1`.agenda (vendedor,fantasia,datainicio) values ('JOAO','ANA','2027-03-01 09:00:00'),"
         "('JOAO','NINGUEM','2026-12-15 10:00:00')"_s);
    exec(u"insert into `%1`.agenda (vendedor,fantasia,datainicio,datafim) values ('JOAO','BIA','2026-12-15 11:00:00','2026-12-15 12:00:00')"_s);
    customer(u"ANA"_s, u",endereco"_s, u",'RUA A'"_s);
    parties::registerScreens();
    hub().setSetting(u"NomeUsuarioCompleto"_s, u"JOAO"_s);
    // The argument names the salesperson, and the list must already stand on that name when the
    // screen appears.
    shell::Screens::open(hub(), u"TAgendaVisita.EditarCliente"_s, {u"JOAO"_s});
    auto* s = shell::Screens::openOf<TAgendaVisita>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->CbVendedor->currentText(), u"JOAO"_s);
    s->BtImprimir->click();
    // The first entry stands for no salesperson. The week can be shown that way, but the listing
    // refuses it.
    s->CbVendedorImpressao->setCurrentIndex(0);
    s->findChild<QPushButton*>(u"SigaImprimir"_s)->click();
    EXPECT_EQ(texts(), QStringList{u"JOAO, é necessário definir o nome do Vendedor !!!"_s});
    s->CbVendedorImpressao->setCurrentIndex(s->CbVendedorImpressao->findText(u"JOAO"_s));
    s->findChild<QPushButton*>(u"SigaImprimir"_s)->click();
    ASSERT_TRUE(s->lastReport);
    s->close();
}

} // namespace parties_test
