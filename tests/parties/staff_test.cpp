// The staff register (salespeople and employees) driven by keys: the code,
// the clock times, the checks of a save, the rename of a person through the
// documents, the ledger and the customers, the deletion guard, the filter
// and the observation history.
#include "parties_fixture.h"
#include "parties/cadastrocliente.h"
#include "parties/cadastrorules.h"
#include "parties/parties_api.h"
#include "shell/menu/screens.h"
#include <QApplication>
#include <QLabel>
#include "parties/staffrules.h"
#include "platform/ui/querygridmodel.h"
#include "shell/hub/schemaengine.h"
#include "shell/routines/staffpasswords.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace parties_test {

using parties::internal::TCadastroCliente;

// Each test seeds rows with SQL, opens the register on them, works it through grid cells, edits
// and buttons, then reads the result back from the database or from the messages that texts()
// collected. SetUp gives each test empty tables, the three staff rights and a user without a type,
// so a test adds just what it needs.
class Staff : public PartiesTest {
protected:
    // Tables used here besides those of the base fixture. Both the rebuild and the emptying before
    // each test run over this one list, so a table added here gets both.
    static inline const QStringList kMore = {u"vendadet"_s, u"osdet"_s,    u"vendedorcom"_s, u"dethst"_s,  u"osdethst"_s,
                                             u"mesas"_s,    u"prodhst"_s,  u"produtos"_s,    u"prodthst"_s};
    // GoogleTest runs this once for the suite, and it hides the base version, so the base has to
    // be called by hand, and first, since hub() is used right after.
    static void SetUpTestSuite()
    {
        PartiesTest::SetUpTestSuite();
        for (const QString& t : kMore)
            hub().schema().RebuildTable(t, false);
    }
    void SetUp() override
    {
        PartiesTest::SetUp();
        // The tables are built once and shared by the tests. Many checks select without a where
        // clause, so a row left by an earlier test would change their result.
        for (const QString& t : kMore)
            exec(u"delete from `%1`."_s + t);
        hub().ListaDireitos = {u"vendedorincluir"_s, u"vendedorexcluir"_s, u"vendedoralterar"_s};
        hub().setSetting(u"MultiEmpresa"_s, u"N"_s);
        // One test sets this to SUPERVISOR, which brings the salary edit into view. Emptying it
        // here keeps that from reaching the next test.
        hub().setSetting(u"TipoUsuario"_s, QString());
    }
    // Both optional parts are pasted into the statement as they are, so each starts with a comma,
    // they keep the same order, and text values bring their own quotes. With ",demissao" and
    // ",'2020-01-01'" the columns become (nome,tipo,demissao). The function is filled in because
    // the register refuses a person without one.
    static void person(const QString& nome, const QString& extra = {}, const QString& values = {})
    {
        exec(u"insert into `%1`.vendedor (nome,tipo"_s + extra + u") values ('"_s + nome + u"','VENDEDOR'"_s + values + u")"_s);
    }
    static void typeCell(TCadastroCliente& s, const QString& field, const QString& text)
    {
        // recNo() counts from 1 and grid rows from 0, so record 2 is row 1. The qMax keeps row 0
        // when there is no current record number.
        typeInGrid(s.DbgVendedor, s.vendedorModel, qMax(0, s.Vendedor.recNo() - 1), field, text);
    }
    static void typeField(TCadastroCliente& s, const QString& field, const QString& text)
    {
        // The edits are keyed by lower-case field name, so TIPO and tipo reach the same edit.
        typeInto(s.PaginasVendedor, s.staffEdits.value(field.toLower()), text);
    }
    static QStringList names(const TCadastroCliente& s)
    {
        // Read from the grid model, so the result follows the order and the filter the user sees,
        // not the whole table.
        QStringList out;
        for (int r = 0; r < s.vendedorModel->rowCount(); ++r)
            out << s.vendedorModel->text(r, s.vendedorModel->columnOf(u"NOME"_s));
        return out;
    }
};

TEST_F(Staff, ARenameReachesDocumentsCommissionsCustomersTablesAndProduction)
{
    person(u"ANA"_s);
    // One row per table, so that the check after the save can read the seller back without a where
    // clause.
    for (const QString& t : {u"venda"_s, u"vendadet"_s, u"os"_s, u"osdet"_s, u"movihst"_s, u"dethst"_s, u"oshst"_s, u"osdethst"_s,
                             u"cliente"_s, u"producao"_s, u"prodhst"_s, u"produtos"_s, u"prodthst"_s})
        ASSERT_TRUE(exec(u"insert into `%1`."_s + t + u" (vendedor) values ('ANA')"_s)) << qPrintable(t);
    exec(u"insert into `%1`.vendedorcom (nome) values ('ANA')"_s);
    exec(u"insert into `%1`.mesas (mesa,garcom,garcompadrao) values ('1','ANA','ANA')"_s);
    // The same name under three kinds of entry: in 5 and 6 it is the staff member and must follow
    // the rename, in 1 it must stay.
    for (const QString& t : {u"recpag"_s, u"hstconta"_s})
        exec(u"insert into `%1`."_s + t + u" (cliente,tipo) values ('ANA','5'),('ANA','6'),('ANA','1')"_s);

    TCadastroCliente s(hub());
    s.openStaff({});
    s.show();
    ASSERT_EQ(s.windowTitle(), u"1 Funcionário(s)"_s);
    // The answer has to be queued before the click, because the question comes up while Gravar is
    // still running.
    ui::MessageBoxScript::queue(u"SIM"_s);
    typeCell(s, u"NOME"_s, u"BIA"_s);
    s.Gravar->click();
    EXPECT_EQ(texts(), QStringList{u"JOAO, Deseja Realmente alterar este Arquivo ?"_s});
    EXPECT_EQ(s.Status->text(), u"Gravado"_s);
    for (const QString& t : {u"venda"_s, u"vendadet"_s, u"os"_s, u"osdet"_s, u"movihst"_s, u"dethst"_s, u"oshst"_s, u"osdethst"_s,
                             u"cliente"_s, u"producao"_s, u"prodhst"_s, u"produtos"_s, u"prodthst"_s})
        EXPECT_EQ(value(u"select vendedor from `%1`."_s + t), u"BIA"_s) << qPrintable(t);
    EXPECT_EQ(value(u"select nome from `%1`.vendedorcom"_s), u"BIA"_s);
    EXPECT_EQ(value(u"select concat(garcom,garcompadrao) from `%1`.mesas"_s), u"BIABIA"_s);
    for (const QString& t : {u"recpag"_s, u"hstconta"_s}) {
        // Kind and name are joined so that one string shows which kinds were renamed. The select
        // gives no order, hence the sort.
        QStringList kinds = rows(u"select concat(tipo,cliente) from `%1`."_s + t);
        kinds.sort();
        EXPECT_EQ(kinds, (QStringList{u"1ANA"_s, u"5BIA"_s, u"6BIA"_s})) << qPrintable(t);
    }

    // Tables of the restaurant and of production without rows are left alone.
    exec(u"delete from `%1`.mesas"_s);
    exec(u"delete from `%1`.producao"_s);
    // The steps are asked for directly and only their SQL is looked at; the test runs none of
    // them. prodthst still has its row from above, so what keeps it out is not a lack of rows of
    // its own.
    parties::internal::StaffRules rules(hub());
    for (const auto& step : rules.renameSteps(u"BIA"_s, u"CIDA"_s)) {
        EXPECT_FALSE(step.sql.contains(u"mesas"_s)) << qPrintable(step.sql);
        EXPECT_FALSE(step.sql.contains(u"prodthst"_s)) << qPrintable(step.sql);
    }
}

TEST_F(Staff, CodesTimesChecksAndTheSalaryEdit)
{
    person(u"ANA"_s);
    person(u"BIA"_s);
    // The dismissal date is what keeps this person out of the list when it opens.
    person(u"SAIU"_s, u",demissao"_s, u",'2020-01-01'"_s);
    TCadastroCliente s(hub());
    s.openStaff({});
    s.show();
    // The list opens with the people still working.
    EXPECT_EQ(names(s), (QStringList{u"ANA"_s, u"BIA"_s}));
    EXPECT_FALSE(s.staffEdits.value(u"salario"_s)->isVisible());

    s.Alterar->click();
    // The code is padded with zeros to four digits, so 7 is stored as 0007.
    typeCell(s, u"CODIGO"_s, u"7"_s);
    s.Gravar->click();
    EXPECT_EQ(value(u"select codigo from `%1`.vendedor where nome='ANA'"_s), u"0007"_s);
    // typeCell types into the current record, so the cursor has to be on BIA first.
    ASSERT_TRUE(s.Vendedor.locate(u"NOME"_s, {u"BIA"_s}));
    s.Alterar->click();
    // The 7 counts as taken although ANA's code is stored as 0007. The message comes at the
    // typing, before any save, and the field is emptied while the edit goes on, so the times below
    // belong to the same edit.
    typeCell(s, u"CODIGO"_s, u"7"_s);
    EXPECT_EQ(texts(), QStringList{u"Código já Cadastrado !!!"_s});
    EXPECT_EQ(s.Vendedor.textOf(u"CODIGO"_s), QString());

    // A time with the hour 0 is no time.
    typeField(s, u"segentradaturnoum"_s, u"0030"_s);
    typeField(s, u"segsaidaturnoum"_s, u"1200"_s);
    s.Gravar->click();
    // A null would make the whole concat null, so ifnull shows the missing entry time as a dash:
    // 0030 left nothing, while 1200 became 12:00:00.
    EXPECT_EQ(value(u"select concat(ifnull(segentradaturnoum,'-'),' ',segsaidaturnoum) from `%1`.vendedor where nome='BIA'"_s),
              u"- 12:00:00"_s);

    // A person without a function is not saved.
    ui::MessageBoxScript::clear();
    // The refused save leaves the new row open, so filling in the function and saving again is
    // enough to store CIDA.
    s.Incluir->click();
    typeCell(s, u"NOME"_s, u"CIDA"_s);
    s.Gravar->click();
    EXPECT_EQ(texts(), QStringList{u"JOAO, Defina o Tipo do Funcionário no campo \"Profissão\" da página \"Complemento\" !!!"_s});
    typeField(s, u"TIPO"_s, u"CAIXA"_s);
    s.Gravar->click();
    // A new person has no password until one is typed.
    EXPECT_EQ(value(u"select concat(tipo,'|',ifnull(senha,'')) from `%1`.vendedor where nome='CIDA'"_s), u"CAIXA|"_s);

    hub().setSetting(u"TipoUsuario"_s, u"SUPERVISOR"_s);
    // The same window is opened again after the user type changed, and the salary edit that was
    // hidden before now shows.
    s.openStaff({});
    EXPECT_TRUE(s.staffEdits.value(u"salario"_s)->isVisible());
    testing_support::keepPicture(&s, u"funcionarios.png"_s);
    s.PaginasVendedor->setCurrentIndex(1);
    testing_support::keepPicture(&s, u"funcionarios-ponto.png"_s);
}

// The password typed in the register is kept as its hash; the edit shows
// that there is one, and a save of another field keeps it.
TEST_F(Staff, ATypedPasswordIsKeptAsItsHash)
{
    person(u"ANA"_s);
    TCadastroCliente s(hub());
    s.openStaff({});
    s.show();
    s.Alterar->click();
    typeField(s, u"senha"_s, u"4321"_s);
    s.Gravar->click();
    const QString stored = value(u"select senha from `%1`.vendedor where nome='ANA'"_s);
    EXPECT_TRUE(shell::IsPasswordHash(stored)) << qPrintable(stored);
    EXPECT_NE(stored, u"4321"_s);
    // The hash is checked with the right and with a wrong password, so a check that accepts
    // everything would fail here.
    EXPECT_TRUE(shell::CheckStaffPassword(u"4321"_s, stored).matches);
    EXPECT_FALSE(shell::CheckStaffPassword(u"1234"_s, stored).matches);
    // Ten asterisks stand for the four typed characters, so the edit gives away neither the
    // password nor its length.
    EXPECT_EQ(s.staffEdits.value(u"senha"_s)->text(), u"**********"_s);

    // The password edit holds asterisks during this second save. Comparing with the earlier stored
    // text shows that they were not taken for a new password and hashed.
    s.Alterar->click();
    typeField(s, u"TIPO"_s, u"CAIXA"_s);
    s.Gravar->click();
    EXPECT_EQ(value(u"select concat(tipo,'|',senha) from `%1`.vendedor where nome='ANA'"_s), u"CAIXA|"_s + stored);
}

// Works on the field rules alone, without a window: each case sets a value, stores a typed text
// over it, and compares both the field and the message.
TEST_F(Staff, TypedDatesAmountsAndTimesAreStoredAsReadABadDateIsEmptiedABadAmountRefused)
{
    const parties::internal::RegisterFieldRules rules(hub());
    db::Query row(&hub().ZivaraRede);
    // limit 0,0 returns the columns without any row, so the appended row has the real field types.
    // It is never posted, and the table stays empty.
    ASSERT_TRUE(row.open(u"select * from vendedor limit 0,0"_s));
    row.append();
    // Each field holds a value before the typing, which a bad one empties.
    struct Case {
        // An empty told means that no message is expected.
        const char16_t* field;
        const char16_t* before;
        const char16_t* typed;
        const char16_t* stored;
        const char16_t* told;
    };
    // In 2.500,00 the point separates thousands and the comma the decimals, giving 2500. In 12.5
    // there is no comma and the point is taken as the decimal sign, giving 12,5.
    const Case cases[] = {
        {u"ADMISSAO", u"01/01/2001", u"05/06/2015", u"05/06/15", u""},
        {u"ADMISSAO", u"01/01/2001", u"00/00/0000", u"", u""},  // the empty mask
        {u"ADMISSAO", u"01/01/2001", u"31/02/2020", u"", u"Data Invalida !!!"},
        {u"salario", u"9", u"1250,5", u"1250,5", u""},
        // An amount as the grid shows it, or typed with the point key.
        {u"salario", u"9", u"2.500,00", u"2500", u""},
        {u"VALORFIXO", u"9", u"1.300,00", u"1300", u""},
        {u"PERCENTUAL", u"9", u"12.5", u"12,5", u""},
        {u"salario", u"9", u"", u"", u""},
        // No amount: refused, and the field keeps what it held.
        {u"salario", u"9", u"12a", u"9", u"JOAO, o valor [12a] em [Salário] não é um valor, por favor Verifique !!!"},
        {u"PERCENTUAL", u"9", u"1,2,3", u"9", u"JOAO, o valor [1,2,3] em [Comissão %] não é um valor, por favor Verifique !!!"},
        {u"segentradaturnoum", u"07:00", u"08:30", u"08:30:00", u""},
        {u"segentradaturnoum", u"07:00", u"25:61", u"", u"Horário Invalido !!!"},
        {u"NOME", u"X", u"  ANA  ", u"ANA", u""},
    };
    for (const Case& c : cases) {
        const QString field = QString::fromUtf16(c.field);
        // The cases share one row, so the earlier value is set again each time. It also tells an
        // emptied field from one that was left as it was.
        row.fieldByName(field).setAsString(QString::fromUtf16(c.before));
        const auto told = rules.store(row, u"vendedor"_s, field, QString::fromUtf16(c.typed));
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        EXPECT_EQ(row.textOf(field), QString::fromUtf16(c.stored));
        // No result from store counts as an empty text. Only the messages about amounts contain
        // the word valor, so the last check takes the expected kind from the text: a notice for a
        // bad date or time, none for 12a.
        EXPECT_EQ(told ? told->text : QString(), QString::fromUtf16(c.told));
        // A bad date or time is told and the typing goes on; a bad amount
        // is refused.
        EXPECT_TRUE(!told || told->notice == !QString::fromUtf16(c.told).contains(u"valor"_s));
    }
}

TEST_F(Staff, ObservationsGoAboveTheEarlierHistory)
{
    person(u"ANA"_s, u",observacao"_s, u",'01/01/2024 08:00 MARIA - ADMITIDA'"_s);
    hub().setSetting(u"DataHoraDisplay"_s, u"02/02/2024 09:30"_s);
    TCadastroCliente s(hub());
    s.openStaff({});
    s.show();
    s.findChild<QPushButton*>(u"BtIncluirObs"_s)->click();
    ASSERT_TRUE(s.PnObs->isVisible());
    QTest::keyClicks(s.EdObs, u"FERIAS EM MARCO"_s);
    // Return alone writes the observation to the database and closes the panel; Gravar is not
    // clicked.
    QTest::keyClick(s.EdObs, Qt::Key_Return);
    const QString history = value(u"select observacao from `%1`.vendedor"_s);
    // The stamp is read back from the setting, not repeated as a literal, so the expected text
    // follows whatever the setting holds after the save.
    const QString stamp = hub().setting(u"DataHoraDisplay"_s);
    // A new entry is the stamp, the user and the text, followed by a line break and then the old
    // history unchanged.
    EXPECT_EQ(history, stamp + u" JOAO - FERIAS EM MARCO\r\n01/01/2024 08:00 MARIA - ADMITIDA"_s);
    EXPECT_EQ(s.Observacao->toPlainText().left(stamp.size()), stamp);
    EXPECT_FALSE(s.PnObs->isVisible());
}

TEST_F(Staff, APersonWithCommissionsOrSalesStays)
{
    person(u"ANA"_s);
    // A ledger entry of kind 5 in the person's name is enough to block the deletion, and the
    // message quotes its document number.
    exec(u"insert into `%1`.recpag (cliente,tipo,documento) values ('ANA','5','CM000123')"_s);
    TCadastroCliente s(hub());
    s.openStaff({});
    s.show();
    s.Excluir->click();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith(u"Este Registro está sendo Utilizado em Comissões Pagar / Pagas [CM000123]"_s))
        << texts()[0].toStdString();
    // The commission goes before the sale comes in, so the second refusal can only be due to the
    // sale.
    exec(u"delete from `%1`.recpag"_s);
    exec(u"insert into `%1`.venda (vendedor,numero) values ('ANA','VN0042')"_s);
    ui::MessageBoxScript::clear();
    s.Excluir->click();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith(u"Este Registro está sendo Utilizado em Movimento de Estoque [VN0042]"_s));
    // With nothing left that refers to ANA, the same button now removes the row.
    exec(u"delete from `%1`.venda"_s);
    s.Excluir->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.vendedor"_s), u"0"_s);
}

TEST_F(Staff, TheFilterRunsBirthdaysFromStartToEnd)
{
    // The birthdays are in 1990 while the filter takes only day and month, so the year plays no
    // part.
    person(u"MARCO10"_s, u",aniversario"_s, u",'1990-03-10'"_s);
    person(u"MARCO21"_s, u",aniversario"_s, u",'1990-03-21'"_s);
    person(u"ABRIL25"_s, u",aniversario"_s, u",'1990-04-25'"_s);
    person(u"SAIU"_s, u",aniversario,demissao"_s, u",'1990-04-01','2020-01-01'"_s);
    TCadastroCliente s(hub());
    s.openStaff({});
    s.show();
    // Clicks whichever of the two filter buttons is showing, then sets both dates and both boxes,
    // so nothing carries over from the run before.
    auto run = [&](const QString& from, const QString& to, bool ativo, bool demitido) {
        (s.FiltroOn->isVisible() ? s.FiltroOn : s.FiltroOff)->click();
        EXPECT_TRUE(s.PnFiltroVendedor->isVisible());
        s.staffFilterEdits.value(u"AniversarioInicio"_s)->setText(from);
        s.staffFilterEdits.value(u"AniversarioFim"_s)->setText(to);
        s.CkAtivo->setChecked(ativo);
        s.CkDemitido->setChecked(demitido);
        s.findChild<QPushButton*>(u"BtFiltrarVendedor"_s)->click();
        return names(s);
    };
    // MARCO21 passes although its day 21 is above the end day 20, since month and day are compared
    // together. ABRIL25 lies after 20/04. SAIU, born on 01/04, is in the range but dismissed, and
    // so appears only in the next run.
    EXPECT_EQ(run(u"10/03"_s, u"20/04"_s, true, false), (QStringList{u"MARCO10"_s, u"MARCO21"_s}));
    EXPECT_EQ(run(u"10/03"_s, u"20/04"_s, true, true), (QStringList{u"MARCO10"_s, u"MARCO21"_s, u"SAIU"_s}));
    // Empty dates set no limit, which leaves the dismissal box as the only condition.
    EXPECT_EQ(run({}, {}, false, true), QStringList{u"SAIU"_s});
    EXPECT_EQ(s.windowTitle(), u"1 Funcionário(s)"_s);
    EXPECT_EQ(s.staffFilter.description, u"(Demitidos)"_s);
}

TEST_F(Staff, AnUnknownNameIsANewRowCarryingIt)
{
    person(u"ANA"_s);
    TCadastroCliente s(hub());
    s.openStaff(u"JOSE"_s);
    EXPECT_EQ(s.Vendedor.state(), db::DatasetState::Insert);
    EXPECT_EQ(s.Vendedor.textOf(u"NOME"_s), u"JOSE"_s);
    // The name is found whatever its case, and the field keeps the stored spelling ANA. The window
    // is the same one that was on the new row for JOSE.
    s.openStaff(u"ana"_s);
    EXPECT_EQ(s.Vendedor.state(), db::DatasetState::Edit);
    EXPECT_EQ(s.Vendedor.textOf(u"NOME"_s), u"ANA"_s);
}

TEST_F(Staff, TheMenuAndTheCustomersSalespersonLabelOpenTheList)
{
    person(u"ANA"_s);
    // Has to come before the opening by name below, which looks among the published screens.
    parties::registerScreens();
    // The screen is opened elsewhere and no pointer comes back, so it is looked up among the
    // top-level windows. Hidden ones are passed over.
    auto open = [] {
        TCadastroCliente* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = dynamic_cast<TCadastroCliente*>(w); s && s->isVisible())
                found = s;
        return found;
    };
    // The main menu gives no arguments.
    ASSERT_TRUE(shell::Screens::openIfPublished(hub(), u"TCadastroCliente.EditarFuncionario"_s, {}));
    TCadastroCliente* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->mode(), TCadastroCliente::Mode::Staff);
    EXPECT_EQ(s->windowTitle(), u"1 Funcionário(s)"_s);
    s->close();
    // Qt holds deferred deletions until the event loop runs. Delivering them now keeps a window
    // closed above from lingering into the second search; s is assigned again before it is next
    // used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    parties::internal::TGerCliente customers(hub());
    customers.prepare({}, {}, {});
    customers.show();
    auto* label = customers.findChild<QLabel*>(u"LbVENDEDOR"_s);
    ASSERT_TRUE(label);
    // The label's page has to be the current one, since a mouse click is meant for a visible
    // widget.
    customers.Paginas->setCurrentWidget(label->parentWidget());
    QTest::mouseClick(label, Qt::LeftButton);
    s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->mode(), TCadastroCliente::Mode::Staff);
    s->close();
}

} // namespace parties_test
