// The prospect register driven by keys: the capped list and its filter, the
// checks of a save, the rename carried into the visits and the documents in
// one write, the e-mail list, and the moves of a prospect into the
// customers and into the stand-by list.
#include "boxanswers.h"
#include "parties_fixture.h"
#include "parties/api/mailing.h"
#include "parties/clientepotencial.h"
#include "parties/prospectrules.h"
#include "shell/menu/screens.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/schemaengine.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace parties_test {

using parties::internal::TClientePotencial;

// Works the prospect screen the way a user does, typing into grid cells, page fields and the
// filter panel, and compares three things after each step: the boxes shown, the state of the
// CliPot dataset and the rows stored on the server. Boxes are answered by script, so an answer has
// to be queued before the click or key that raises its question. Several tests put a trigger named
// falha on a table to make one statement of a save fail and then check that the others were
// undone. The hub is shared by the suite, so SetUp resets tables, rights and settings that an
// earlier test may have changed.
class Prospects : public PartiesTest {
protected:
    // Tables this screen needs beyond those of the base fixture; they are built once for the suite
    // and emptied before each test.
    static inline const QStringList kProspectTables = {u"clipot"_s, u"clistdby"_s, u"agenda"_s, u"revenda"_s, u"pais"_s};
    // The hub exists only after the base call, and the base tables (customers, documents, postal
    // codes) are used by these tests too.
    static void SetUpTestSuite()
    {
        PartiesTest::SetUpTestSuite();
        for (const QString& t : kProspectTables)
            hub().schema().RebuildTable(t, false);
    }
    void SetUp() override
    {
        PartiesTest::SetUp();
        for (const QString& t : kProspectTables)
            exec(u"delete from `%1`."_s + t);
        // The list is replaced, not extended: the customer rights given by the base SetUp are gone
        // here, and a test takes away single rights from this full set.
        hub().ListaDireitos = {u"clientepotencialver"_s,      u"clientepotencialincluir"_s, u"clientepotencialalterar"_s,
                               u"clientepotencialexcluir"_s,  u"clientepotencialimprimir"_s, u"clientepotencialconverter"_s,
                               u"agendavisitaver"_s};
        // Settings outlive a test because the hub does. One test switches to a dental clinic and
        // another has a name written into VidaCliente, so both are blanked here.
        hub().setSetting(u"MultiEmpresa"_s, u"N"_s);
        hub().setSetting(u"TipoClinica"_s, QString());
        hub().setSetting(u"VidaCliente"_s, QString());
        shell::Screens::standInsShown().clear();
    }
    // The name serves as trade name and legal name. Extra columns and their values each begin with
    // a comma and must match in order. Unlike customer(), this does not double quotes in the name,
    // so a caller with an apostrophe does it beforehand.
    static void prospect(const QString& name, const QString& columns = {}, const QString& values = {})
    {
        exec(u"insert into `%1`.clipot (fantasia,nome,inclusao"_s + columns + u") values ('"_s + name + u"','"_s + name
             + u"',now()"_s + values + u")"_s);
    }
    static void typeCell(TClientePotencial& s, const QString& field, const QString& text)
    {
        // Record numbers start at 1 and grid rows at 0. With no numbered record the subtraction
        // would give -1, an index that does not exist, so row 0 is taken instead.
        typeInGrid(s.DbgCliente, s.cliPotModel, qMax(0, s.CliPot.recNo() - 1), field, text);
        // typeInGrid delivers only the queued calls; whatever else the edit has posted is
        // delivered here, before the caller looks at the dataset.
        QCoreApplication::sendPostedEvents();
    }
    // A field that is not a plain line edit becomes null in the cast and fails the check inside
    // typeInto, so combo boxes and notes need another way in.
    static void typeField(TClientePotencial& s, const QString& field, const QString& text)
    {
        typeInto(s.Pagina, qobject_cast<QLineEdit*>(s.edits.value(field)), text);
    }
    static void filter(TClientePotencial& s, const std::vector<std::pair<QString, QString>>& fields)
    {
        // Two buttons open the panel and take each other's place: Filtro while the whole list
        // shows, FiltroOn while a filter is active. The visible one is clicked.
        s.Filtro->isVisible() ? s.Filtro->click() : s.FiltroOn->click();
        ASSERT_TRUE(s.PnFiltro->isVisible());
        // Texts of the previous filter are still in the panel and would narrow the new one, so
        // each field is emptied first.
        for (QLineEdit* e : std::as_const(s.filterEdits))
            e->clear();
        for (const auto& [name, text] : fields) {
            QLineEdit* e = s.filterEdits.value(name);
            e->setFocus();
            QTest::keyClicks(e, text);
        }
        // Enter in the last field of the panel applies the filter, even when that field is empty.
        QLineEdit* last = s.filterEdits.value(u"FtAniversarioFim"_s);
        last->setFocus();
        QTest::keyClick(last, Qt::Key_Return);
    }
};

TEST_F(Prospects, TheListShowsAHundredWithoutAFilterAndASecondFilterReplacesTheFirst)
{
    QStringList many;
    for (int i = 1; i <= 101; ++i)
        many << u"('P%1','X','%2',now())"_s.arg(i, 3, 10, QLatin1Char('0')).arg(i <= 10 ? u"SANTOS"_s : u"CAMPINAS"_s);
    ASSERT_TRUE(exec(u"insert into `%1`.clipot (fantasia,nome,cidade,inclusao) values "_s + many.join(u',')));
    prospect(u"D'ARC"_s.replace(u"'"_s, u"''"_s));
    {
        TClientePotencial s(hub());
        s.prepare({}, {});
        EXPECT_EQ(s.CliPot.recordCount(), 100);
        EXPECT_EQ(s.windowTitle(), u"102 Cliente(s) Potencial(is) Mostrado apenas 100 - Use Filtro"_s);
        // The screen has not been shown yet, so isVisible would be false for any button;
        // isVisibleTo asks whether this one would appear with its screen.
        EXPECT_FALSE(s.FiltroOn->isVisibleTo(&s));
    }
    // The kind of clinic changes the wording from customers to patients. The first screen is gone
    // by now, and a new one is built under the changed setting.
    hub().setSetting(u"TipoClinica"_s, u"Dentária"_s);
    TClientePotencial s(hub());
    s.prepare({}, {});
    s.show();
    EXPECT_EQ(s.windowTitle(), u"102 Paciente(s) Potencial(is) Mostrado apenas 100 - Use Filtro"_s);

    filter(s, {{u"FtCidade"_s, u"SANT"_s}});
    EXPECT_EQ(s.CliPot.recordCount(), 10);
    EXPECT_TRUE(s.FiltroOn->isVisible());
    // The total stays that of the table, 102 and not the 10 found; just the remark about the limit
    // goes away.
    EXPECT_EQ(s.windowTitle(), u"102 Paciente(s) Potencial(is)"_s);
    // The second filter stands alone; a quote is a value like any other.
    filter(s, {{u"FtFantasia"_s, u"D'A"_s}});
    EXPECT_EQ(s.CliPot.recordCount(), 1);
    EXPECT_EQ(s.CliPot.textOf(u"Fantasia"_s), u"D'ARC"_s);
    s.findChild<QPushButton*>(u"CancelaFiltro"_s)->click();
    EXPECT_EQ(s.CliPot.recordCount(), 100);
    EXPECT_TRUE(s.Filtro->isVisible());
}

TEST_F(Prospects, TheBirthdayFilterRunsAcrossTheNewYear)
{
    // Each prospect is named after its own birth date, so the names returned tell directly which
    // dates the condition let through.
    for (const char* d : {"2000-12-30", "1990-01-02", "1985-06-15", "1970-02-28", "1970-03-02", "1970-03-03"})
        prospect(QString::fromLatin1(d), u",nascimento"_s, u",'"_s + QLatin1String(d) + u"'"_s);
    struct Case {
        const char16_t *from, *to;
        const char16_t* names;
    } cases[] = {{u"28/12", u"05/01", u"1990-01-02,2000-12-30"}, {u"28/02", u"02/03", u"1970-02-28,1970-03-02"}};
    for (const Case& c : cases) {
        parties::internal::ProspectFilterFields in;
        in.birthdayFrom = QString::fromUtf16(c.from);
        in.birthdayTo = QString::fromUtf16(c.to);
        const auto f = parties::internal::buildProspectFilter(in);
        // The built condition goes to the server as it is, without a screen. Sorting by name makes
        // the joined result fixed, which is why 1990 stands before 2000 in the first case.
        EXPECT_EQ(value(u"select group_concat(fantasia order by fantasia) from `%1`.clipot where "_s + f.condition),
                  QString::fromUtf16(c.names))
            << f.condition.toStdString();
    }
}

TEST_F(Prospects, ASaveRefusesWhatTheRulesRefuseAndStoresTheRest)
{
    prospect(u"ANA"_s);
    TClientePotencial s(hub());
    s.prepare({}, {});
    s.show();
    s.Incluir->click();
    EXPECT_EQ(s.CliPot.textOf(u"TipoCli"_s), u"BOM"_s);
    // The trade name fills the empty legal name, upper-cased.
    typeCell(s, u"Fantasia"_s, u"ana"_s);
    EXPECT_EQ(s.CliPot.textOf(u"Nome"_s), u"ANA"_s);
    // The refusal leaves the new row open, so the trade name can be corrected in place and the
    // same insertion goes on through all the cases below.
    s.Gravar->click();
    EXPECT_EQ(texts(), QStringList{u"JOAO, Existe cliente com esse nome Fantasia, impossível duplicar !!!"_s});
    typeCell(s, u"Fantasia"_s, u"BIA"_s);

    struct Case {
        const char* option;  // switched on for the case
        const char* field;
        const char16_t* text;
        const char16_t* message;
    } cases[] = {
        {"", "CPF", u"111.444.777-00", u"JOAO, Dígito Verificador do CPF Incorreto. Verifique !!!"},
        {"clipotcepobriga", "CPF", u"111.444.777-35", u"JOAO, CEP não pode ficar em Branco."},
        {"clipotbairroobriga", "Cep", u"01001-000",
         u"JOAO, Bairro não pode ficar em Branco, você pode definir na configuração se este campo deve ser Obrigatório !!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        hub().ListaConfigRede.clear();
        if (*c.option)
            hub().ListaConfigRede << QString::fromLatin1(c.option);
        typeField(s, QString::fromLatin1(c.field), QString::fromUtf16(c.text));
        // Cleared after the typing and not before: leaving the postal code looks it up in a table
        // that is empty here, and its message does not belong to the save.
        ui::MessageBoxScript::clear();
        s.Gravar->click();
        EXPECT_EQ(texts().value(texts().size() - 1), QString::fromUtf16(c.message));
        // ANA is still the only row stored, so a refused save has written nothing.
        EXPECT_EQ(value(u"select count(*) from `%1`.clipot"_s), u"1"_s);
    }
    hub().ListaConfigRede.clear();
    typeField(s, u"Nascimento"_s, u"05/03/1980"_s);
    // The last field is saved from the toolbar without being left.
    QLineEdit* email = qobject_cast<QLineEdit*>(s.edits.value(u"Email"_s));
    ASSERT_TRUE(email);
    email->setFocus();
    QTest::keyClicks(email, u"bia@loja.com"_s);
    ui::MessageBoxScript::clear();
    // The address is still in the focused field, with no Enter pressed, so the save has to fetch
    // it from there. The row stored below shows it, along with the birthday 05/03 derived from the
    // date 05/03/1980.
    s.Gravar->click();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u"\n"_s).toStdString();
    EXPECT_EQ(value(u"select concat(nome,'|',cpf,'|',aniversario,'|',tipocli,'|',email) from `%1`.clipot where fantasia='BIA'"_s),
              u"ANA|111.444.777-35|05/03|BOM|bia@loja.com"_s);  // the legal name typed first stays
    EXPECT_EQ(s.windowTitle(), u"2 Clientes Potenciais"_s);

    // Changing a stored row asks first; "NAO" leaves it.
    ui::MessageBoxScript::clear();
    // No answer is queued for the question, and the expectations are those of a refusal: the
    // dataset is back to browsing and the nickname typed is dropped.
    typeCell(s, u"Apelido"_s, u"bia"_s);
    EXPECT_EQ(texts(), QStringList{u"JOAO, Deseja Realmente alterar este Arquivo ?"_s});
    EXPECT_EQ(s.CliPot.state(), db::DatasetState::Browse);
    EXPECT_EQ(s.CliPot.textOf(u"Apelido"_s), QString());
}

TEST_F(Prospects, ATypedFieldFillsItsCompanionsOrSaysWhyNot)
{
    TClientePotencial s(hub());
    s.prepare({}, {});
    s.show();
    s.Incluir->click();
    // A combo box is typed into through its inner line edit. The parent of that edit is the combo
    // and not the page, so typeInto could not find the page to show, and the first page is
    // selected directly.
    auto type = [&](const char* field, const QString& text) {
        QWidget* w = s.edits.value(QString::fromLatin1(field));
        auto* e = qobject_cast<QLineEdit*>(w);
        if (auto* c = qobject_cast<QComboBox*>(w))
            e = c->lineEdit();
        ASSERT_TRUE(e) << field;
        s.Pagina->setCurrentIndex(0);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    };
    type("Cep", u"03003-000"_s);
    // With no postal codes at all the user gets a message about the empty table, and the code
    // typed stays in the row.
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith(u"JOAO, a Tabela de CEP está vazia"_s)) << texts()[0].toStdString();
    EXPECT_EQ(s.CliPot.textOf(u"Cep"_s), u"03003-000"_s);

    // The tables are filled with the screen already open, so the lookups below must ask the server
    // again and not rely on what was found before.
    exec(u"insert into `%1`.cep (cep,bairro,tipologradouro,logradouro,uf,cidade) values "
         "('01001-000','SÉ','PRAÇA','DA SÉ','SP','SÃO PAULO')"_s);
    exec(u"insert into `%1`.estado (codigo,descricao) values ('SP','SÃO PAULO'),('RJ','RIO DE JANEIRO')"_s);
    struct Case {
        const char* field;
        const char16_t* typed;
        const char16_t* message;  // empty: none
        const char* filled;
        const char16_t* value;
    } cases[] = {
        {"Cep", u"01001-000", u"", "Endereco", u"DA SÉ|SÉ|SP|SÃO PAULO"},
        {"Cep", u"02002-000", u"JOAO, não encontrei o CEP [02002-000] na tabela de CEP assim que puder faça o cadastro desse novo CEP !!!",
         "Endereco", u"DA SÉ|SÉ|SP|SÃO PAULO"},
        {"Estado", u"RIO DE JANEIRO", u"", "UF", u"RJ"},
        {"UF", u"SP", u"", "Estado", u"SÃO PAULO"},
        {"Nascimento", u"31/02/1990", u"Data Invalida !!!", "Nascimento", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ui::MessageBoxScript::clear();
        type(c.field, QString::fromUtf16(c.typed));
        EXPECT_EQ(texts().join(u"\n"_s), QString::fromUtf16(c.message));
        QStringList filled;
        // "Endereco" stands for the four parts of an address, joined by bars; the other cases look
        // at the one field they name. The string_view compares the characters, where two plain
        // pointers would compare addresses.
        for (const char* f : std::string_view(c.filled) == "Endereco" ? std::vector<const char*>{"Endereco", "Bairro", "UF", "Cidade"}
                                                                       : std::vector<const char*>{c.filled})
            filled << s.CliPot.textOf(QString::fromLatin1(f));
        EXPECT_EQ(filled.join(u'|'), QString::fromUtf16(c.value));
    }
    // The inclusion is never typed into.
    ui::MessageBoxScript::clear();
    typeCell(s, u"Inclusao"_s, u"01/01/20 10:00"_s);
    EXPECT_EQ(texts(), QStringList{u"JOAO os Campos em Cinza não podem ser Alterados !!!"_s});
}

TEST_F(Prospects, InsertOnTheListIncludesOnlyWithTheRightToInclude)
{
    prospect(u"ANA"_s);
    // The run with the right has to come first, because the second one removes it and nothing in
    // this test puts it back.
    for (const bool may : {true, false}) {
        SCOPED_TRACE(may);
        if (!may)
            hub().ListaDireitos.removeAll(u"clientepotencialincluir"_s);
        TClientePotencial s(hub());
        s.prepare({}, {});
        s.show();
        s.DbgCliente->setFocus();
        QTest::keyClick(s.DbgCliente, Qt::Key_Insert);
        EXPECT_EQ(s.CliPot.state() == db::DatasetState::Insert, may);
    }
}

TEST_F(Prospects, ARenameCarriesIntoTheVisitsAndTheDocumentsInOneWrite)
{
    prospect(u"ANA"_s);
    // One visit and one document refer to the prospect by name and not by a key, which is why a
    // rename has to be written into them as well.
    exec(u"insert into `%1`.agenda (vendedor,fantasia,datainicio) values ('JOAO','ANA','2026-12-14 09:00:00')"_s);
    exec(u"insert into `%1`.os (cliente) values ('ANA')"_s);
    TClientePotencial s(hub());
    s.prepare({}, {});
    s.show();
    s.Pagina->setCurrentIndex(1);
    EXPECT_EQ(s.agendaModel->rowCount(), 1);

    // The trigger refuses the change of the document, so the rename cannot complete. SQLSTATE
    // 45000 is the server's general code for an error raised by the user's own SQL, and its text
    // must reach the message box.
    ASSERT_TRUE(exec(u"create trigger `%1`.falha before update on `%1`.os for each row "
                     "signal sqlstate '45000' set message_text='falha forçada'"_s));
    ui::MessageBoxScript::queue(u"SIM"_s);
    typeCell(s, u"Fantasia"_s, u"Ana Lima"_s);
    s.Gravar->click();
    // The first box is the question whether to alter the row, answered by the SIM queued; the
    // second reports the failure.
    ASSERT_EQ(texts().size(), 2);
    EXPECT_TRUE(texts()[1].contains(u"falha forçada"_s));
    // Both the prospect and the visit must still carry the old name: a failure in one of the three
    // tables undoes the others.
    EXPECT_EQ(value(u"select fantasia from `%1`.clipot"_s), u"ANA"_s);
    EXPECT_EQ(value(u"select fantasia from `%1`.agenda"_s), u"ANA"_s);

    exec(u"drop trigger `%1`.falha"_s);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    // After the failure the name is typed afresh, which asks again and needs its own answer. With
    // the trigger gone this question is the only box.
    typeCell(s, u"Fantasia"_s, u"Ana Lima"_s);
    s.Gravar->click();
    EXPECT_EQ(texts().size(), 1u) << texts().join(u"\n"_s).toStdString();
    EXPECT_EQ(value(u"select fantasia from `%1`.agenda"_s), u"ANA LIMA"_s);
    EXPECT_EQ(value(u"select cliente from `%1`.os"_s), u"ANA LIMA"_s);
    // The visits page must look under the new name after the save; under the old one it would now
    // be empty.
    EXPECT_EQ(s.agendaModel->rowCount(), 1);
}

TEST_F(Prospects, OpenedOnANameItListsItOrOffersToRegisterIt)
{
    prospect(u"ANA"_s);
    prospect(u"BIA"_s);
    {
        TClientePotencial s(hub());
        s.prepare(u"Modal"_s, u"BIA"_s);
        EXPECT_EQ(s.CliPot.recordCount(), 1);
        // The name found stays the condition of a new order.
        s.sortBy(4);
        EXPECT_EQ(s.CliPot.recordCount(), 1);
    }
    TClientePotencial s(hub());
    // Queued before prepare because the question is raised while the screen is being prepared, not
    // when it is shown.
    ui::MessageBoxScript::queue(u"SIM"_s);
    s.prepare(u"Modal"_s, u"caio"_s, u"VidaCliente"_s);
    s.show();
    EXPECT_EQ(texts(), QStringList{u"JOAO, Cliente Potencial [caio] deseja Cadastra-lo agora ?"_s});
    EXPECT_FALSE(s.AgendaVisita->isEnabled());
    ASSERT_EQ(s.CliPot.state(), db::DatasetState::Insert);
    // The question repeats the name as it was passed, "caio", while the new row gets it in
    // capitals, in the legal name as well.
    EXPECT_EQ(s.CliPot.textOf(u"Nome"_s), u"CAIO"_s);
    s.Gravar->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.clipot where fantasia='CAIO'"_s), u"1"_s);
    // A screen opened for VidaCliente hands back the name it saved through the setting of that
    // name.
    EXPECT_EQ(hub().setting(u"VidaCliente"_s), u"CAIO"_s);
}

// The prospect register asks its rights through the register frame: it
// opens only for whom may see prospects, and a name not found is offered
// for registration (and registered) only to whom may include.
TEST_F(Prospects, WithoutItsRightsTheRegisterNeitherOpensNorAddsAProspect)
{
    prospect(u"ANA"_s);
    hub().ListaDireitos.removeAll(u"clientepotencialver"_s);
    {
        testing_support::BoxAnswers boxes;
        TClientePotencial::EditarCliente(hub(), QString(), QString());
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, você não tem direito a ver o Cadastro de Clientes Potenciais !!!"_s});
        // A screen that was closed with a deferred delete would still be found as open; delivering
        // the deletes first makes the check below count only one that really stayed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shell::Screens::openOf<TClientePotencial>(), nullptr);
    }
    hub().ListaDireitos << u"clientepotencialver"_s;
    hub().ListaDireitos.removeAll(u"clientepotencialincluir"_s);
    // The SIM lies ready on purpose: if the question were put after all, it would be accepted and
    // the new row would show up in the counts below.
    testing_support::BoxAnswers boxes{"SIM"};
    TClientePotencial s(hub());
    ASSERT_TRUE(s.prepare(u"Modal"_s, u"caio"_s));
    s.show();
    // Nothing offered, nothing added: the whole list shows.
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u"\n"_s).toStdString();
    EXPECT_EQ(s.CliPot.state(), db::DatasetState::Browse);
    // The name that was not found must not stay as a condition either; the list shows ANA and is
    // not empty.
    EXPECT_EQ(s.CliPot.recordCount(), 1);
    s.DbgCliente->setFocus();
    QTest::keyClick(s.DbgCliente, Qt::Key_Insert);
    EXPECT_EQ(s.CliPot.state(), db::DatasetState::Browse);
    EXPECT_EQ(value(u"select count(*) from `%1`.clipot"_s), u"1"_s);
}

// Closing the register with a prospect being edited asks before the edit
// is dropped; a save refused keeps the screen open.
TEST_F(Prospects, ClosingWithAnEditOpenAsksFirst)
{
    prospect(u"ANA"_s);
    TClientePotencial s(hub());
    ASSERT_TRUE(s.prepare({}, {}));
    s.show();
    // The first SIM lets the edit begin and the second chooses to save on closing, which is what
    // leads to the refusal.
    testing_support::BoxAnswers boxes{"SIM", "SIM", "NAO"};
    // A lone blank counts as no legal name, so the save on closing runs into a rule and the screen
    // has to stay.
    typeCell(s, u"Nome"_s, u" "_s);
    ASSERT_EQ(s.CliPot.state(), db::DatasetState::Edit);
    s.close();
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(boxes.texts.mid(1), (QStringList{u"JOAO, Deseja Gravar as Alterações ?"_s,
                                               u"JOAO, Razão Social do Cliente não pode Ficar em Branco. Verifique."_s}));
    // This time the edit is given up: nothing is saved, the rule is not asked, and the screen
    // closes with the stored name untouched.
    boxes.queue("NAO");
    s.close();
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(value(u"select nome from `%1`.clipot"_s), u"ANA"_s);
}

TEST_F(Prospects, TheEmailListIsOneLineOfTheListedAddresses)
{
    prospect(u"ANA"_s, u",email"_s, u",'ana@x.com'"_s);
    prospect(u"BIA"_s);
    prospect(u"CAIO"_s, u",email"_s, u",'caio@x.com'"_s);
    TClientePotencial s(hub());
    s.prepare({}, {});
    s.show();
    s.ListaEmail->click();
    ASSERT_TRUE(s.PnListaEmail->isVisible());
    // Enter without a name brings the message and leaves the panel open, so the name can be typed
    // straight after it.
    QTest::keyClick(s.NomeLista, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u"JOAO, você deve colocar um nome da Lista que será Gerada !!!"_s});
    QTest::keyClicks(s.NomeLista, u"potenciais"_s);
    QTest::keyClick(s.NomeLista, Qt::Key_Return);
    EXPECT_FALSE(s.PnListaEmail->isVisible());
    QFile f(QDir(parties::emailListFolder(hub())).filePath(u"potenciais.txt"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // BIA has no address and is left out. Each entry is the name followed by the address in angle
    // brackets and a semicolon, the last one included, with no line break.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), u"ANA<ana@x.com>;CAIO<caio@x.com>;"_s);

    // The listing prints the rows shown.
    s.Imprimir->click();
    ASSERT_TRUE(s.PnImprimir->isVisible());
    EXPECT_FALSE(s.Gravar->isEnabled());
    // Enter takes the entry the list stands on when the panel opens. Saving is blocked while the
    // panel is open and possible again once the listing is made.
    QTest::keyClick(s.CbTipoListagem, Qt::Key_Return);
    ASSERT_TRUE(s.lastReport);
    EXPECT_TRUE(s.Gravar->isEnabled());
}

TEST_F(Prospects, AConversionRefusesAKnownCustomerAndOtherwiseMovesTheProspectInOneWrite)
{
    customer(u"ANA"_s);
    prospect(u"ANA"_s);
    prospect(u"BIA"_s, u",fonecomercial,celular"_s, u",'3333','9999'"_s);
    TClientePotencial s(hub());
    s.prepare({}, {});
    s.show();
    ASSERT_TRUE(s.CliPot.locate(u"Fantasia"_s, {u"ANA"_s}));
    ui::MessageBoxScript::queue(u"SIM"_s);
    s.Converter->click();
    // Box 0 is the question, answered with SIM; the refusal follows as box 1, and both prospects
    // stay where they were.
    EXPECT_EQ(texts().value(1), u"JOAO, [ANA] já cadastrado em cliente !!!"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.clipot"_s), u"2"_s);

    // A deletion that fails takes the new customer back with it.
    ASSERT_TRUE(s.CliPot.locate(u"Fantasia"_s, {u"BIA"_s}));
    // The conversion adds a customer and deletes the prospect. Making the deletion fail shows
    // whether the two belong together: neither a customer BIA nor a missing prospect may remain.
    ASSERT_TRUE(exec(u"create trigger `%1`.falha before delete on `%1`.clipot for each row "
                     "signal sqlstate '45000' set message_text='falha forçada'"_s));
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    s.Converter->click();
    EXPECT_TRUE(texts().value(1).contains(u"falha forçada"_s)) << texts().join(u"\n"_s).toStdString();
    EXPECT_EQ(value(u"select count(*) from `%1`.cliente where fantasia='BIA'"_s), u"0"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.clipot"_s), u"2"_s);
    exec(u"drop trigger `%1`.falha"_s);
    // The audit tells the outcome, written after the rollback.
    const QString conversions = u"select group_concat(substring(detalhe, locate('\n', detalhe) + 1) separator '|') from `%1`."_s
        + hub().auditLog().auditTableName() + u" where operacao='Cenversão'"_s;
    EXPECT_TRUE(value(conversions).startsWith(u"Conversão de Cliente Potencial [BIA] não gravada, nada foi alterado: "_s))
        << value(conversions).toStdString();
    // The line about the failure is removed so that the query, used again below, returns the
    // successful conversion alone.
    exec(u"delete from `%1`."_s + hub().auditLog().auditTableName() + u" where operacao='Cenversão'"_s);

    ui::MessageBoxScript::clear();
    ASSERT_TRUE(s.CliPot.locate(u"Fantasia"_s, {u"BIA"_s}));
    ui::MessageBoxScript::queue(u"SIM"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    s.Converter->click();
    EXPECT_EQ(texts(), (QStringList{u"JOAO, Deseja Converter o Cliente Potencial em Cliente Definitivo ?"_s,
                                    u"JOAO, Deseja Marcar Visita ?"_s}));
    // The business and the mobile number of the prospect end up in one field of the customer,
    // joined by a slash.
    EXPECT_EQ(value(u"select fonecomercial from `%1`.cliente where fantasia='BIA'"_s), u"3333/9999"_s);
    EXPECT_EQ(value(u"select group_concat(fantasia) from `%1`.clipot"_s), u"ANA"_s);
    EXPECT_EQ(value(conversions), u"Conversão de Cliente Potencial [BIA] em Cliente Definitivo."_s);
    EXPECT_TRUE(shell::Screens::standInsShown().isEmpty());
}

TEST_F(Prospects, StandByParksTheProspectEveryTime)
{
    prospect(u"ANA"_s, u",fonecomercial,celular,cpf"_s, u",'3333','9999','111.444.777-35'"_s);
    TClientePotencial s(hub());
    s.prepare({}, {});
    s.show();
    ui::MessageBoxScript::queue(u"SIM"_s);
    s.StandBy->click();
    EXPECT_EQ(value(u"select concat(fantasia,'|',fonecomercial,'|',cpf) from `%1`.clistdby"_s), u"ANA|3333/9999|111.444.777-35"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.clipot"_s), u"0"_s);
    EXPECT_EQ(s.CliPot.recordCount(), 0);

    // The same name comes back as a new prospect. The stand-by list must take it a second time,
    // unlike the customers, where a known name is refused. The refresh is needed because the row
    // is added outside the open screen.
    prospect(u"ANA"_s);
    s.RefreshClick();
    ui::MessageBoxScript::queue(u"SIM"_s);
    s.StandBy->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.clistdby where fantasia='ANA'"_s), u"2"_s);
    ui::MessageBoxScript::clear();
    // The list is empty again, so the click must end with the message alone, before any question
    // is put.
    s.StandBy->click();
    EXPECT_EQ(texts(), QStringList{u"JOAO, não existem dados para serem convertidos !!!"_s});

    // From the document screen and from the customer account there is no
    // stand-by and no visit.
    for (const QString& origin : {u"Movimento"_s, u"VidaCliente"_s}) {
        TClientePotencial from(hub());
        from.prepare(u"Modal"_s, {}, origin);
        EXPECT_FALSE(from.StandBy->isEnabled()) << qPrintable(origin);
        EXPECT_FALSE(from.AgendaVisita->isEnabled()) << qPrintable(origin);
    }
}

TEST_F(Prospects, TheDataPageOffersItsListsOpensItsTablesAndKeepsItsNotes)
{
    // Neither fixture builds these tables, so the test does it itself and also empties the two it
    // fills, as SetUp does not know them.
    for (const char* t : {"situacao", "indica", "ciente"})
        hub().schema().RebuildTable(QString::fromLatin1(t), false);
    exec(u"delete from `%1`.situacao"_s);
    exec(u"delete from `%1`.indica"_s);
    exec(u"insert into `%1`.situacao (situacao) values ('INATIVO'),('ATIVO')"_s);
    exec(u"insert into `%1`.atividad (atividade) values ('PADARIA')"_s);
    exec(u"insert into `%1`.indica (indicacao) values ('JORNAL')"_s);
    prospect(u"ANA"_s);
    TClientePotencial s(hub());
    s.prepare({}, {});
    s.resize(1024, 768);
    activate(&s);
    auto field = [&](const char* name) { return qobject_cast<QLineEdit*>(s.edits.value(QString::fromLatin1(name))); };
    // Entering a field lists its table; the choice is stored and the focus
    // goes on to the next field of the page.
    struct Case {
        const char* field;
        QStringList listed;
        QString chosen;
        const char* next;
    } cases[] = {{"Situacao", {u"ATIVO"_s, u"INATIVO"_s}, u"INATIVO"_s, "Extra1"},
                 {"Atividade", {u"PADARIA"_s}, u"PADARIA"_s, "Endereco"},
                 {"Indicacao", {u"JORNAL"_s}, u"JORNAL"_s, "Ciente"}};
    // One answer is enough for the three choices: the first one starts the edit, and the others
    // fall into the same open row. The check on the boxes further down proves that the question
    // came just once.
    ui::MessageBoxScript::queue(u"SIM"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(enter(s.Pagina, field(c.field)), c.listed);
        choose(c.chosen);
        EXPECT_EQ(s.CliPot.textOf(QString::fromLatin1(c.field)), c.chosen);
        EXPECT_EQ(s.focusWidget(), s.edits.value(QString::fromLatin1(c.next)));
    }
    // The list may still be open from the last choice, or may not exist at all; it is closed so
    // that the Delete key below goes to the field.
    if (shell::F3ComboSql)
        shell::F3ComboSql->close();
    // Delete empties the activity.
    field("Atividade")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field("Atividade"), Qt::Key_Delete);
    EXPECT_TRUE(s.CliPot.textOf(u"Atividade"_s).isEmpty());
    EXPECT_TRUE(field("Atividade")->text().isEmpty());

    // The notes typed are kept with the row.
    auto* notes = qobject_cast<QPlainTextEdit*>(s.edits.value(u"Historico"_s));
    notes->setFocus();
    // The notes are typed into the edit already open, and nothing stores them until the save; the
    // double clicks in between must not lose them.
    QTest::keyClicks(notes, u"Ligar sexta"_s);
    // A double click shows them over the whole screen and back in place.
    QTest::mouseDClick(notes->viewport(), Qt::LeftButton);
    EXPECT_EQ(notes->parentWidget(), &s);
    EXPECT_EQ(notes->geometry(), s.rect());
    testing_support::keepPicture(&s, u"clientepotencial-obs.png"_s);
    QTest::mouseDClick(notes->viewport(), Qt::LeftButton);
    EXPECT_EQ(notes->parentWidget(), s.Pagina->widget(0));
    EXPECT_LT(notes->height(), 100);
    s.Gravar->click();
    EXPECT_EQ(texts(), QStringList{u"JOAO, Deseja Realmente alterar este Arquivo ?"_s});
    // The emptied activity shows as nothing between two bars, so it was stored as an empty text: a
    // null would have made the whole concat null.
    EXPECT_EQ(value(u"select concat(situacao,'|',atividade,'|',indicacao,'|',historico) from `%1`.clipot"_s),
              u"INATIVO||JORNAL|Ligar sexta"_s);

    // The captions of the indication, the media and the situation open their tables.
    QStringList opened;
    // Each opener stands in for a table screen as long as it lives and writes into opened. The
    // list is declared before the openers and therefore outlives them.
    std::vector<std::unique_ptr<shell::ScopedOpener>> openers;
    for (const char* op : {"TTabelasAdmin.EditarIndica", "TTabelasAdmin.EditarOrigemIndicacao", "TTabelasAdmin.EditarSituacao"})
        openers.push_back(std::make_unique<shell::ScopedOpener>(
            QString::fromLatin1(op), [&opened, op](const shell::ScreenRequest& r) { opened << QString::fromLatin1(op).mid(20) + r.args.join(u","_s); }));
    for (const char* label : {"LbIndicacao", "LbCiente", "LbSituacao"}) {
        auto* l = s.findChild<QLabel*>(QString::fromLatin1(label));
        ASSERT_TRUE(l) << label;
        QTest::mouseClick(l, Qt::LeftButton);
    }
    EXPECT_EQ(opened, (QStringList{u"IndicaM"_s, u"OrigemIndicacao"_s, u"Situacao"_s}));
}

// Lays the screen out at 1024 by 768 and keeps pictures of the data page, the visits and the
// filter panel to be looked at. It compares nothing, so a change in the layout does not make it
// fail.
TEST_F(Prospects, TheScreenAtWorkstationSize)
{
    prospect(u"ANA"_s, u",cidade,uf,email"_s, u",'SANTOS','SP','ana@x.com'"_s);
    exec(u"insert into `%1`.agenda (vendedor,fantasia,datainicio,observacao) values ('JOAO','ANA','2026-12-14 09:00:00','Levar "
         "catálogo')"_s);
    TClientePotencial s(hub());
    s.prepare({}, {});
    s.resize(1024, 768);
    s.show();
    testing_support::keepPicture(&s, u"clientepotencial.png"_s);
    s.Pagina->setCurrentIndex(1);
    testing_support::keepPicture(&s, u"clientepotencial-visitas.png"_s);
    s.Filtro->click();
    testing_support::keepPicture(&s, u"clientepotencial-filtro.png"_s);
}

} // namespace parties_test
