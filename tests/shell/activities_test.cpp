// Services of the hub for other screens: activity tickets and alerts, the
// conversion of a prospect into a customer, and the time-clock month.
#include "fixtures.h"
#include "platform/ui/messagebox.h"
#include "shell/menu/screens.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/schemaengine.h"
#include "shell/routines/office.h"
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// Drives the hub's office services against a database server and checks them by reading the tables
// back. The builders run once for the suite, and all tests share the resulting hub, its settings
// and its tables. So each test first sets the settings it relies on, deletes or inserts its own
// rows, calls an office() service, then compares table contents, message boxes or opened screens
// with literal text. State that would disturb a later test, such as a running timer or the option
// list, is put back at the end of the test that changed it.
class ServicosDoHub : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub_ = std::make_unique<TestHub>(QStringLiteral("atv"));
        for (const char* name : {"icatividade", "atendcli", "andamat", "senhagr", "cliente", "clipot", "ponto", "vendedor"})
            hub_->dataModule()->runBuilder(QLatin1String(name), false);
        hub_->dataModule()->runBuilder(QStringLiteral("loc\\sinaloalerta"), true);
    }
    // The hub goes away here, while the program is still running, and not during static
    // destruction after main has returned.
    static void TearDownTestSuite() { hub_.reset(); }
    // The recorded messages are static and outlive a test; leftovers would upset the tests that
    // count them.
    void SetUp() override { ui::MessageBoxScript::clear(); }
    void TearDown() override { ui::MessageBoxScript::clear(); }

    // Two dereferences: the first leaves the unique_ptr, the second is TestHub's own operator.
    // Valid only between suite set-up and tear-down.
    static shell::HubContext& hub() { return **hub_; }
    // Puts the test database's name wherever the text says `db`, keeping the backticks, so
    // `db`.ponto becomes `<base>`.ponto. Text without the marker passes unchanged.
    static QString sql(const QString& text)
    {
        QString s = text;
        return s.replace(QStringLiteral("`db`"), QLatin1Char('`') + hub_->folder().base() + QLatin1Char('`'));
    }
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on with its next statement.
    static void run(const QString& text) { ASSERT_TRUE(serverExec(sql(text))) << qPrintable(sql(text)); }
    static QString value(const QString& text) { return serverValue(sql(text)); }
    // Folds a query into one string: columns joined by ':', records by '|', in recno order; no
    // records give ''. concat_ws skips nulls together with their separator, so a null column
    // vanishes from the text and the later ones move up. Wrap a column in coalesce where its null
    // must be seen.
    static QString rows(const QString& table, const QString& columns, const QString& where = QString())
    {
        return value(QStringLiteral("select coalesce(group_concat(concat_ws(':', ") + columns
                     + QStringLiteral(") order by recno separator '|'),'') from `db`.") + table + QLatin1Char(' ') + where);
    }

    // Static because GoogleTest makes a new fixture object for each test while the hub has to last
    // for the suite.
    static std::unique_ptr<TestHub> hub_;
};
std::unique_ptr<TestHub> ServicosDoHub::hub_;

TEST_F(ServicosDoHub, ActivityTicketWritesTheActivityAndItsSteps)
{
    // Stands for the current moment, day before month: the ticket's start is expected as
    // 2024-06-10 10:00:00, whatever the machine's clock says.
    hub().setSetting(QStringLiteral("DataHoraDisplay"), QStringLiteral("10/06/2024 10:00"));
    hub().setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
    for (const char* t : {"atendcli", "andamat"})
        run(QStringLiteral("delete from `db`.") + QLatin1String(t));
    // Both types must be absent: the first call needs an unregistered one, and VISITA is inserted
    // just below with known followers.
    run(QStringLiteral("delete from `db`.icatividade where nomeatividade in ('VISITA','ENTREGA D''AGUA')"));
    // The server turns the escaped \r\n into real line breaks. The follower list holds two traps:
    // ANA, who is already the responsible, and an empty line. Neither may add a step.
    run(QStringLiteral("insert into `db`.icatividade (nomeatividade,responsavel,acompanhamento) values "
                       "('VISITA','ANA','BETO\\r\\nANA\\r\\n\\r\\nCAIO')"));
    // The second ticket gets its department from here: VISITA leads to ANA, and ANA to Vendas.
    run(QStringLiteral("delete from `db`.senhagr where apelido='ANA'"));
    run(QStringLiteral("insert into `db`.senhagr (apelido,setor) values ('ANA','Vendas')"));

    // A type not registered yet: registered with the default responsible.
    hub().office().CreateActivityTicket(QStringLiteral("AT-00000001/24"), QStringLiteral("ENTREGA D'AGUA"), QStringLiteral("Alta"),
                               QString(), QStringLiteral("1.234,5"), QString(), QString(), QStringLiteral("12/06/2024 18:00"),
                               QStringLiteral(" VN-00000007/24 "), QStringLiteral("Sem água"), QStringLiteral("Rita"),
                               QStringLiteral("D'Ávila"), QStringLiteral("4.50"), QStringLiteral("Zivara"));
    EXPECT_EQ(rows(QStringLiteral("icatividade"), QStringLiteral("responsavel"), QStringLiteral("where nomeatividade='ENTREGA D''AGUA'")),
              QStringLiteral("OSVANTE"));
    // The empty company falls back to EmpresaPadrao, the object loses its outer blanks, and
    // '1.234,5' is read with a dot for thousands and a comma for decimals, giving 1234.5000. The
    // apostrophes in the type and the customer arrive intact.
    EXPECT_EQ(rows(QStringLiteral("atendcli"),
                   QStringLiteral("empresa,setor,numero,inicio,atendente,resumoproblema,responsavel,objeto,prazoconclusao,total,cliente")),
              QStringLiteral("LOJA:Indefinido:AT-00000001/24:2024-06-10 10:00:00:DEVEZI:ENTREGA D'AGUA:OSVANTE:VN-00000007/24:"
                             "2024-06-12 18:00:00:1234.5000:D'Ávila"));
    // The two records differ in their nulls. The creation step has lido and fim but no prazo, so
    // two times show; the step to resolve has only prazo, so one does.
    EXPECT_EQ(rows(QStringLiteral("andamat"), QStringLiteral("atendente,lido,fim,prazo,replace(andamento,'\\r\\n','/')")),
              QStringLiteral("DEVEZI:2024-06-10 10:00:00:2024-06-10 10:00:00:<- Criado ->/ENTREGA D'AGUA|"
                             "OSVANTE:2024-06-12 18:00:00:<- Resolva ->/ENTREGA D'AGUA"));

    // A registered type: its responsible and department; one step per
    // follower, the responsible only once.
    run(QStringLiteral("delete from `db`.andamat"));
    // Company and attendant are passed this time and win over the defaults seen in the first
    // ticket.
    hub().office().CreateActivityTicket(QStringLiteral("AT-00000002/24"), QStringLiteral("VISITA"), QString(), QStringLiteral("FILIAL"),
                               QStringLiteral("0"), QString(), QStringLiteral("ZECA"), QStringLiteral("12/06/2024"), QString(),
                               QString(), QString(), QString(), QString(), QString());
    EXPECT_EQ(rows(QStringLiteral("atendcli"), QStringLiteral("empresa,setor,atendente,responsavel"),
                   QStringLiteral("where numero='AT-00000002/24'")),
              QStringLiteral("FILIAL:Vendas:ZECA:ANA"));
    // Only the first line of each step is compared. The creation step stays with DEVEZI although
    // the ticket's attendant is ZECA.
    EXPECT_EQ(rows(QStringLiteral("andamat"), QStringLiteral("atendente,substring_index(andamento,'\\r\\n',1)")),
              QStringLiteral("DEVEZI:<- Criado ->|ANA:<- Resolva ->|BETO:<- Acompanhe ->|CAIO:<- Acompanhe ->"));
}

TEST_F(ServicosDoHub, PendingActivitiesBecomeAlerts)
{
    // Alerts are made for this user, so step 6, which is BETO's, gives none.
    hub().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
    hub().setSetting(QStringLiteral("DataHoraDisplay"), QStringLiteral("10/06/2024 10:00"));
    for (const char* t : {"atendcli", "andamat"})
        run(QStringLiteral("delete from `db`.") + QLatin1String(t));
    run(QStringLiteral("delete from `db`.sinaloalerta"));
    // Activity 2 shares its record number with a step: its alert is no
    // step's alert.
    run(QStringLiteral("insert into `db`.atendcli (recno,numero,cliente,resumoproblema,responsavel,prazoconclusao,alerta,fim,retornocliente) values "
                       "(101,'AT-1','JOAO','Tarefa','ANA','2030-01-01',null,null,null), "
                       "(2,'AT-2','JOAO','Atrasada','ANA','2024-06-01',null,null,null), "
                       "(103,'AT-3','JOAO','Adiada','ANA','2024-06-01','2024-06-11 08:00',null,null), "
                       "(104,'AT-4','JOAO','Alertada','ANA','2024-06-01','2024-06-09 08:00',null,null), "
                       "(105,'AT-5','JOAO','Respondida','BETO','2030-01-01',null,null,'2024-06-09 08:00')"));
    run(QStringLiteral("insert into `db`.andamat (recno,numero,atendente,lido,ciente,fim,alerta) values "
                       "(1,'AT-1','ANA',null,null,null,null), "                                    // not read
                       "(2,'AT-1','ANA','2024-06-09',null,null,null), "                            // read, not acknowledged
                       "(3,'AT-1','ANA','2024-06-09','2024-06-09',null,'2024-06-10 09:00'), "      // follow-up due
                       "(4,'AT-1','ANA','2024-06-09','2024-06-09','2024-06-09','2024-06-10 09:00'), " // finished
                       "(5,'AT-5','ANA','2024-06-09','2024-06-09',null,null), "                    // answered activity
                       "(6,'AT-1','BETO',null,null,null,null)"));

    hub().office().GenerateActivityAlerts();
    // Traced at 10/06 10:00: AT-1 is due in 2030, so only its steps 1, 2 and 3 speak. AT-2 is
    // overdue. AT-3 is overdue too but put off until 11/06, so it is absent. AT-4's postponement
    // has passed, and its alert keeps that time, 09/06 08:00. AT-5 belongs to BETO but reaches ANA
    // through her open step 5, under the activity's number 105. The order is that of insertion.
    const QString expected = QStringLiteral(
        "Não Visto:Durediv:1:AT-1:ANA:ANA:2024-06-10 10:00:00|"
        "Andamento Alerta:Andamento:3:AT-1:ANA:ANA:2024-06-10 10:00:00|"
        "Não Ciente:Durediv:2:AT-1:ANA:ANA:2024-06-10 10:00:00|"
        "Atrasado:Durediv:2:AT-2:ANA:ANA:2024-06-10 10:00:00|"
        "Atrasado:Durediv:104:AT-4:ANA:ANA:2024-06-09 08:00:00|"
        "Pendente Conclusão:Durediv:105:AT-5:BETO:ANA:2024-06-10 10:00:00");
    const QString columns = QStringLiteral("situacao,aplicativorelacionado,recnorelacionado,documento,responsavel,usuario,datahoraaviso");
    EXPECT_EQ(rows(QStringLiteral("sinaloalerta"), columns), expected);
    // Generating alerts also sets the timers: 5000 is in milliseconds.
    EXPECT_EQ(hub().clock().TempoAlerta->interval(), 5000);
    EXPECT_TRUE(hub().clock().Ativador->isActive());

    // A second run adds only the due follow-up again.
    hub().office().GenerateActivityAlerts();
    // The table was not emptied in between, so this also proves that the other five alerts are not
    // written twice.
    EXPECT_EQ(rows(QStringLiteral("sinaloalerta"), columns),
              expected + QStringLiteral("|Andamento Alerta:Andamento:3:AT-1:ANA:ANA:2024-06-10 10:00:00"));
    // The hub outlives this test, and an active timer would carry over into the next ones.
    hub().clock().Ativador->stop();
}

TEST_F(ServicosDoHub, ActivityOfARecordOpensTheRegister)
{
    run(QStringLiteral("delete from `db`.atendcli"));
    // Record 8 is the trap: its empty object would match a search for an empty name part.
    run(QStringLiteral("insert into `db`.atendcli (recno,numero,objeto) values (7,'AT-7','VN-00000001/24'), (8,'AT-8','')"));
    QStringList opened;
    // Records the arguments instead of showing a screen. The lambda holds the list by reference,
    // so the list is declared first and destroyed last.
    const shell::ScopedOpener activityRegister(QStringLiteral("TAtendimento.AbreAtividade"), [&](const shell::ScreenRequest& r) {
        opened << r.args.join(QLatin1Char('/'));
    });
    // The result is 1 whether or not an activity is found; only the recorded arguments tell the
    // cases apart.
    EXPECT_EQ(hub().office().OpenActivityForObject(QStringLiteral("Doc VN-00000001/24 [Venda]"), QStringLiteral("JOAO")), 1);
    EXPECT_EQ(hub().office().OpenActivityForObject(QStringLiteral("Doc VN-00000002/24 [Venda]"), QStringLiteral("JOAO")), 1);
    // Without a name part no activity with an empty object is taken.
    EXPECT_EQ(hub().office().OpenActivityForObject(QStringLiteral("Sem colchete"), QStringLiteral("MARIA")), 1);
    // A found activity is opened by its record number with the other two arguments empty.
    // Otherwise the number is 0, and the text and customer are handed on.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("7//"), QStringLiteral("0/Doc VN-00000002/24 [Venda]/JOAO"),
                                   QStringLiteral("0/Sem colchete/MARIA")}));
}

TEST_F(ServicosDoHub, ProspectBecomesACustomer)
{
    hub().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("10/06/2024"));
    hub().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
    // The district option is on as well; the prospects all have one, so it never adds a message to
    // the counts below.
    hub().ListaConfigRede = {QStringLiteral("clientecpfobriga"), QStringLiteral("clientecnpjobriga"),
                             QStringLiteral("clientebairroobriga")};
    run(QStringLiteral("delete from `db`.clipot"));
    // CONSUMIDOR is spared because the second prospect has to collide with it.
    run(QStringLiteral("delete from `db`.cliente where fantasia<>'CONSUMIDOR'"));
    // In record 1 a CNPJ of one blank counts as empty. In record 3 the all-zero CPF does not help;
    // its CNPJ carries it.
    run(QStringLiteral("insert into `db`.clipot (recno,fantasia,nome,cpf,cgc,bairro,fonecomercial,celular,nascimento) values "
                       "(1,'SEM DOC','Sem Doc','',' ','Centro','',null,null), "
                       "(2,'CONSUMIDOR','Outro','123.456.789-09','','Centro','','',null), "
                       "(3,'D''ARC','Joana d''Arc','000.000.000-00','12.345.678/0001-95','Centro','3333-4444','',null), "
                       "(4,'VELHO','Sr Velho','111.222.333-96','','Centro','1','2','1960-03-15')"));
    // Opening leaves the query on its first record, so the first conversion needs no next(). The
    // conversion reads the current record, and each later case moves on by one.
    db::Query prospect(&hub().ZivaraRede);
    ASSERT_TRUE(prospect.open(QStringLiteral("select * from clipot order by recno")));
    const QString audit = QStringLiteral("`db`.") + hub().auditLog().auditTableName();

    // Neither CPF nor CNPJ with both options on: two messages.
    EXPECT_FALSE(hub().office().ConvertProspectToCustomer(prospect));
    // An ASSERT, since the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 2u);
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].text,
              QStringLiteral("ANA, CPF não pode ficar em Branco, você pode definir na configuração se este campo deve ser Obrigatório !!!"));
    EXPECT_TRUE(ui::MessageBoxScript::shown()[1].text.startsWith(QStringLiteral("ANA, CNPJ não pode")));

    // The display name already belongs to a customer.
    ui::MessageBoxScript::clear();
    prospect.next();
    EXPECT_FALSE(hub().office().ConvertProspectToCustomer(prospect));
    // One message only: this prospect has a CPF and no CNPJ, so either document satisfies the
    // check.
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].text, QStringLiteral("ANA, [CONSUMIDOR] já cadastrado em cliente !!!"));

    // A CNPJ alone is enough; quotes survive; the phones go together.
    ui::MessageBoxScript::clear();
    prospect.next();
    EXPECT_TRUE(hub().office().ConvertProspectToCustomer(prospect));
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    // The phones are joined by '/', which stays even with an empty mobile number: '3333-4444/'.
    // The null birth date needs coalesce to show up.
    EXPECT_EQ(rows(QStringLiteral("cliente"), QStringLiteral("nome,cgc,fonecomercial,clientedesde,coalesce(nascimento,'null')"),
                   QStringLiteral("where fantasia='D''ARC'")),
              QStringLiteral("Joana d'Arc:12.345.678/0001-95:3333-4444/:2024-06-10:null"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from ") + audit
                    + QStringLiteral(" where operacao='Cenversão' and detalhe like '%[D''ARC] em Cliente Definitivo.'")),
              QStringLiteral("1"));

    // An old birth date is kept; an insert the server refuses is no
    // success and leaves no audit row.
    prospect.next();
    // A missing column makes the server itself refuse the insert, though the prospect's data is in
    // order.
    run(QStringLiteral("alter table `db`.cliente drop column inscricaomunicipal"));
    EXPECT_FALSE(hub().office().ConvertProspectToCustomer(prospect));
    EXPECT_EQ(value(QStringLiteral("select count(*) from ") + audit + QStringLiteral(" where detalhe like '%[VELHO]%'")),
              QStringLiteral("0"));
    // The table was changed behind the hub's back, so what it remembers of the schema is dropped
    // before the builder restores the column.
    hub().schema().forgetSchemaCache();
    hub_->dataModule()->runBuilder(QStringLiteral("cliente"), false);
    // No next() in between: the same prospect is tried again and now goes through.
    EXPECT_TRUE(hub().office().ConvertProspectToCustomer(prospect));
    EXPECT_EQ(rows(QStringLiteral("cliente"), QStringLiteral("nascimento,fonecomercial"), QStringLiteral("where fantasia='VELHO'")),
              QStringLiteral("1960-03-15:1/2"));
    // The options live in the shared hub and would stay on for later tests.
    hub().ListaConfigRede.clear();
}

TEST_F(ServicosDoHub, TimeClockMonth)
{
    run(QStringLiteral("delete from `db`.ponto"));
    run(QStringLiteral("delete from `db`.vendedor where apelido in ('ANA','BETO')"));
    // Only the Monday columns are filled for ANA, so any other weekday has nothing scheduled.
    run(QStringLiteral("insert into `db`.vendedor (apelido,registrapontoeletronico,segentradaturnoum,segsaidaturnoum,"
                       "segentradaturnodois,segsaidaturnodois) values ('ANA','S','08:00','12:00','13:00','18:00'), ('BETO','N',null,null,null,null)"));

    // A leap February, a plain one.
    hub().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("15/02/2024"));
    hub().office().PrepareTimeClockMonth(QStringLiteral("ANA"), QStringLiteral("15/02/2024"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from `db`.ponto where usuario='ANA'")), QStringLiteral("29"));
    // Monday 5th with the Monday times; Sunday 4th with none scheduled.
    EXPECT_EQ(rows(QStringLiteral("ponto"), QStringLiteral("data,entradaprevistaturnoum,saidaprevistaturnodois"),
                   QStringLiteral("where usuario='ANA' and data in ('2024-02-04','2024-02-05')")),
              QStringLiteral("2024-02-04:00:00:00:00:00:00|2024-02-05:08:00:00:18:00:00"));
    // Preparing the same month again must add no days.
    hub().office().PrepareTimeClockMonth(QStringLiteral("ANA"), QStringLiteral("15/02/2024"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from `db`.ponto where usuario='ANA'")), QStringLiteral("29"));

    // A day made by hand is not made again; Sundays of someone who does
    // not punch the clock get no expected times.
    hub().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("10/02/2023"));
    run(QStringLiteral("insert into `db`.ponto (usuario,data) values ('BETO','2023-02-07')"));
    hub().office().PrepareTimeClockMonth(QStringLiteral("BETO"), QStringLiteral("10/02/2023"));
    // 27 days are made around the one inserted by hand.
    EXPECT_EQ(value(QStringLiteral("select count(*) from `db`.ponto where usuario='BETO'")), QStringLiteral("28"));
    // BETO's Sunday is null where ANA's was 00:00:00, so it is tested with "is null"; rows() would
    // just drop the value.
    EXPECT_EQ(value(QStringLiteral("select count(*) from `db`.ponto where usuario='BETO' and data='2023-02-05' "
                                   "and entradaprevistaturnoum is null")),
              QStringLiteral("1"));
}

} // namespace
