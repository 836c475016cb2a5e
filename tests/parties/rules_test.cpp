// The customer record rules on their own: tax numbers, due day, the checks
// before a save, the deletion guard and the filter's where clause.
#include "parties_fixture.h"
#include "parties/customerfields.h"
#include "parties/dentistrules.h"
#include "parties/staffrules.h"
#include "parties/supplierrules.h"
#include "platform/db/query.h"
#include "shell/hub/prices.h"

namespace parties_test {

using parties::internal::buildFilter;
using parties::internal::CustomerRules;
using parties::internal::FilterFields;

// Calls the rules behind the party screens directly, with plain values or with a row held in a
// query, and compares what they refuse. A check returns an optional refusal, so EXPECT_FALSE on
// one means the value was accepted. Rows under test are appended or edited in memory and not
// posted, while the rows they could collide with are inserted by SQL. Several rules read the hub's
// options, country and company settings when called, so a test changes those between two calls on
// the same rule object.
class Rules : public PartiesTest {
protected:
    // A new customer row as the screen holds it before the save.
    void newRow(db::Query& q, const QString& name)
    {
        // A range of no rows still brings the columns, so the appended row is the only one and its
        // fields can be filled by name.
        ASSERT_TRUE(q.open(u"select * from cliente limit 0,0"_s));
        q.append();
        q.fieldByName(u"FANTASIA"_s).setAsString(name);
        q.fieldByName(u"NOME"_s).setAsString(name);
    }
    QString refusal(const db::Query& q)
    {
        // An accepted row becomes an empty string, which lets a table of cases hold either the
        // expected message or nothing and compare both the same way.
        const auto r = CustomerRules(hub()).checkBeforeSave(q, true, false);
        return r ? r->text : QString();
    }
};

TEST_F(Rules, TheCpfIsCheckedForItsDigitsAndForAnotherCustomerWithIt)
{
    const CustomerRules rules(hub());
    EXPECT_FALSE(rules.checkCpf(u"111.444.777-35"_s, u"ZECA"_s, u"ZECA"_s));
    // The word ISENTO and the number of zeros pass without a check of digits.
    EXPECT_FALSE(rules.checkCpf(u"ISENTO"_s, u"ZECA"_s, u"ZECA"_s));
    EXPECT_FALSE(rules.checkCpf(u"000.000.000-00"_s, u"ZECA"_s, u"ZECA"_s));
    // The nine digits 111444777 weighted 10 down to 2 give 162, remainder 8 by 11, so the first
    // check digit is 3. With it, weights 11 down to 2 give 204, remainder 6, so the second is 5.
    // The number ends in 35, and 34 is wrong in the last digit.
    auto wrong = rules.checkCpf(u"111.444.777-34"_s, u"ZECA"_s, u"ZECA"_s);
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->text, u"JOAO, Dígito Verificador do CPF Incorreto. Verifique !!!"_s);
    // The refusal also names the page, so that a screen can open the one that holds the field.
    EXPECT_EQ(wrong->page, u"Dados Complementares"_s);

    customer(u"ANA"_s, u",cpf"_s, u",'111.444.777-35'"_s);
    // The same number that passed above is now refused, because ANA's row holds it.
    auto twice = rules.checkCpf(u"111.444.777-35"_s, u"ZECA"_s, u"ZECA"_s);
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->text, u"JOAO, CPF de Número [ 111.444.777-35 ] já existe para o Cliente [ ANA ] impossível duplicar !!!"_s);
    // ANA's own row is not another customer.
    EXPECT_FALSE(rules.checkCpf(u"111.444.777-35"_s, u"ANA"_s, u"ANA"_s));
    // Allowed by the option, it is a question.
    hub().ListaConfigRede << u"clientepermitecpfigual"_s;
    // The option turns the refusal into a question: NAO still yields a refusal, SIM yields none.
    ui::MessageBoxScript::queue(u"NAO"_s);
    EXPECT_TRUE(rules.checkCpf(u"111.444.777-35"_s, u"ZECA"_s, u"ZECA"_s));
    ui::MessageBoxScript::queue(u"SIM"_s);
    EXPECT_FALSE(rules.checkCpf(u"111.444.777-35"_s, u"ZECA"_s, u"ZECA"_s));
    // Outside Brazil nothing is checked.
    hub().setSetting(u"GlobalPais"_s, u"ANGOLA"_s);
    // The number with the wrong last digit, refused at the start of the test, passes once the
    // country is another.
    EXPECT_FALSE(rules.checkCpf(u"111.444.777-34"_s, u"ZECA"_s, u"ZECA"_s));
}

TEST_F(Rules, ATypedDateIsReadWithTwoOrFourDigitsOfTheYear)
{
    // Worked out from today so that the case doesn't age: in a year ending in 26 it gives 31,
    // which must be read as 2031 and not 1931.
    const int soon = QDate::currentDate().year() % 100 + 5;  // five years ahead, still this century
    // Day comes before month, so 03/04 is the third of April. Blanks around a date are dropped;
    // 29/02 needs a leap year (2024 has it, 2023 doesn't); and 3/4/90 is refused for its missing
    // zeros.
    const struct {
        QString typed;
        QDate read;  // invalid: refused
    } cases[] = {
        {u"03/04/1990"_s, QDate(1990, 4, 3)},
        {u"03/04/90"_s, QDate(1990, 4, 3)},
        {u"01/02/20"_s, QDate(2020, 2, 1)},
        {u"01/02/"_s + QString::number(soon).rightJustified(2, u'0'), QDate(2000 + soon, 2, 1)},
        {u" 29/02/2024 "_s, QDate(2024, 2, 29)},
        {u"29/02/2023"_s, QDate()},
        {u"3/4/90"_s, QDate()},
        {u"ABC"_s, QDate()},
    };
    const CustomerRules rules(hub());
    for (const auto& c : cases) {
        // The reading and the check are tested on the same input, so the two cannot drift apart:
        // whatever typedDate can't read, checkDate must refuse.
        EXPECT_EQ(parties::internal::typedDate(c.typed), c.read) << qPrintable(c.typed);
        QDate d;
        const auto r = rules.checkDate(c.typed, false, d);
        EXPECT_EQ(bool(r), !c.read.isValid()) << qPrintable(c.typed);
        // The date handed back is invalid whenever the text was refused, so the caller never
        // receives half a result.
        EXPECT_EQ(d, c.read);
    }
    // A blank field is no date, and no refusal.
    QDate d(2000, 1, 1);
    EXPECT_FALSE(rules.checkDate(u"  /  /    "_s, true, d));
    EXPECT_FALSE(d.isValid());
}

TEST_F(Rules, TheNamesCodeContactsDeletionAndCloneOfACustomerAreGuarded)
{
    const CustomerRules rules(hub());
    // The three names are spelt in different cases on purpose: the guard must know its column
    // however the caller writes it.
    for (const char* column : {"FANTASIA", "nome", "LimiteCredito"}) {
        EXPECT_FALSE(rules.checkKeyChange(QLatin1String(column), true, false)) << column;   // a new row
        EXPECT_FALSE(rules.checkKeyChange(QLatin1String(column), false, true)) << column;   // with the right
        // Neither a new row nor the right to alter: the one combination of the three tried here
        // that is refused.
        const auto r = rules.checkKeyChange(QLatin1String(column), false, false);
        ASSERT_TRUE(r) << column;
        EXPECT_EQ(r->text, u"JOAO, Você não direito de Alterar este campo !!!"_s);
        EXPECT_EQ(r->title, u"Atenção !!!"_s);
    }
    // A column outside the guarded ones may be changed without the right.
    EXPECT_FALSE(rules.checkKeyChange(u"CIDADE"_s, false, false));

    customer(u"ANA"_s, u",codigo"_s, u",'0000000042'"_s);
    // The code is looked up in its stored form. "42" has to become 0000000042 first, or the
    // customer just inserted would not be met.
    const auto taken = rules.checkCode(CustomerRules::normaliseCode(u"42"_s));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->text, u"Código já Cadastrado !!!"_s);
    EXPECT_FALSE(rules.checkCode(CustomerRules::normaliseCode(u"43"_s)));
    // Having no code is not having a code in use.
    EXPECT_FALSE(rules.checkCode(QString()));

    // A contact answers S, N or blank; a deletion needs a row and no contacts.
    for (const char* answer : {"S", "N", " "})
        EXPECT_FALSE(rules.checkContactAnswer(QLatin1String(answer))) << answer;
    // An empty string is refused although a single blank is accepted, and the small "s" is refused
    // too: capitals are made before this check, not by it.
    for (const char* answer : {"", "X", "s"})
        EXPECT_TRUE(rules.checkContactAnswer(QLatin1String(answer))) << answer;
    // The first flag stands for an empty list and the second for contacts still there; each one
    // has its own message.
    EXPECT_EQ(rules.checkDeletable(true, false)->text, u"JOAO, Não Existe nada a Excluir, Arquivo Vazio !!!"_s);
    EXPECT_EQ(rules.checkDeletable(false, true)->text, u"JOAO, Exclua Primeiro o Arquivo de Contatos !!!"_s);
    EXPECT_FALSE(rules.checkDeletable(false, false));
    // One clone waits for its name at a time.
    EXPECT_FALSE(rules.checkNoPendingClone());
    // The row with the reserved name is itself the mark of a pending clone; nothing else records
    // it.
    customer(parties::internal::kCloneName);
    EXPECT_TRUE(rules.checkNoPendingClone());
}

TEST_F(Rules, TheAlphanumericCnpjIsAccepted)
{
    const CustomerRules rules(hub());
    // A letter counts as its ASCII code less 48, so A is 17 and E is 21. The first twelve
    // characters, weighted 5 4 3 2 9 8 7 6 5 4 3 2, give 459, remainder 8 by 11 and digit 3. With
    // that digit included, the second sum is 424, remainder 6 and digit 5, hence 35.
    EXPECT_FALSE(rules.checkCnpj(u"12.ABC.345/01DE-35"_s, u"ZECA"_s, u"ZECA"_s));
    // A number of digits alone still passes, and so does the mask without dots.
    EXPECT_FALSE(rules.checkCnpj(u"11222333/0001-81"_s, u"ZECA"_s, u"ZECA"_s));
    auto wrong = rules.checkCnpj(u"12.ABC.345/01DE-36"_s, u"ZECA"_s, u"ZECA"_s);
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->text, u"JOAO, Dígito Verificador do CNPJ Incorreto. Verifique !!!"_s);
}

TEST_F(Rules, TheDueDayIsEmptyOrADayOfTheMonth)
{
    const CustomerRules rules(hub());
    // Blank stands for no due day; 1 and 31 are the two ends of the range, both allowed.
    for (const char* ok : {"", " ", "1", "31"})
        EXPECT_FALSE(rules.checkDueDay(QString::fromLatin1(ok))) << ok;
    // 0 and 32 lie just outside the ends; a sign or a letter is refused with the same check.
    for (const char* bad : {"0", "32", "-1", "X"})
        EXPECT_TRUE(rules.checkDueDay(QString::fromLatin1(bad))) << bad;
}

TEST_F(Rules, MandatoryTaxNumbersAskForTheCpfFirstAndSkipForeignCustomers)
{
    // With both options on, either number is enough. When neither is given, the message is the one
    // about the CPF.
    hub().ListaConfigRede << u"clientecpfobriga"_s << u"clientecnpjobriga"_s;
    const QString cpfMissing =
        u"JOAO, CPF não pode ficar em Branco, você pode definir na configuração se este campo deve ser Obrigatório !!!"_s;
    // The fourth case separates two rules: ISENTO passes the check of digits but doesn't count as
    // a CPF when one is mandatory. The last shows that a customer of another country needs neither
    // number.
    const struct {
        const char* cpf;
        const char* cgc;
        const char* pais;
        bool saves;
    } cases[] = {
        {"", "11222333/0001-81", "", true},
        {"111.444.777-35", "", "BRASIL", true},
        {"", "", "", false},
        {"ISENTO", "", "", false},
        {"", "", "ARGENTINA", true},
    };
    for (const auto& c : cases) {
        // A new query for each case, so no number or country is carried over from the one before.
        db::Query q(&hub().ZivaraRede);
        newRow(q, u"ZECA"_s);
        q.fieldByName(u"CPF"_s).setAsString(QString::fromLatin1(c.cpf));
        q.fieldByName(u"CGC"_s).setAsString(QString::fromLatin1(c.cgc));
        q.fieldByName(u"PAIS"_s).setAsString(QString::fromLatin1(c.pais));
        EXPECT_EQ(refusal(q), c.saves ? QString() : cpfMissing) << c.cpf << "/" << c.cgc << "/" << c.pais;
    }
}

TEST_F(Rules, ASaveIsRefusedForANameInUseAnInvalidNumberOrADueDayOutOfRange)
{
    customer(u"ANA"_s);
    // Each case spoils one field of a row that could otherwise be saved, so the message can come
    // from that field alone. Where the field is the name, the case overwrites the ZECA that newRow
    // put there.
    const struct {
        const char* field;
        const char* value;
        const char* message;
    } cases[] = {
        {"FANTASIA", "ANA", "JOAO, Existe cliente com esse nome Fantasia !!!"},
        {"CPF", "111.444.777-34", "JOAO, Dígito Verificador do CPF Incorreto. Verifique !!!"},
        {"CGC", "12.ABC.345/01DE-36", "JOAO, Dígito Verificador do CNPJ Incorreto. Verifique !!!"},
        {"VENCIMENTO", "32", "JOAO, dia do vencimento não pode ser menor ou igual a Zero e não pode ser maior que 31, coloque branco se "
                             "quizer anular o campo !!!"},
        {"preco", "7", "JOAO, Tipo de Preço do Cliente só pode ser (0,1,2,3 ou 4) !!!"},
    };
    for (const auto& c : cases) {
        db::Query q(&hub().ZivaraRede);
        newRow(q, u"ZECA"_s);
        // The value is written straight into the row, past the rules that run while typing. The
        // check before the save must therefore catch it by itself.
        q.fieldByName(QString::fromLatin1(c.field)).setAsString(QString::fromUtf8(c.value));
        EXPECT_EQ(refusal(q), QString::fromUtf8(c.message)) << c.field;
    }
}

TEST_F(Rules, ARegisterSavesNoNameAnotherRowHoldsInAnyCase)
{
    // Only these three are rebuilt and emptied here; the staff table is filled below without it.
    for (const QString& t : {u"fornec"_s, u"revenda"_s, u"dentista"_s}) {
        hub().schema().RebuildTable(t, false);
        exec(u"delete from `%1`."_s + t);
    }
    exec(u"insert into `%1`.fornec (fantasia,nome,estado) values ('ACME','ACME SA','SP'),('BETA','BETA SA','SP')"_s);
    // BIA has a dismissal date. A name stays taken after its holder has left, which two of the
    // cases below rely on.
    exec(u"insert into `%1`.vendedor (nome,tipo,demissao) values ('ANA','VENDEDOR',null),('BIA','VENDEDOR','2024-01-10')"_s);
    exec(u"insert into `%1`.revenda (fantasia) values ('ALFA'),('OMEGA')"_s);
    exec(u"insert into `%1`.dentista (nome) values ('DR ANA'),('DR BIA')"_s);
    using Check = std::function<std::optional<parties::internal::Refusal>(db::Query&, bool)>;
    // The registers' checks take different arguments. These wrappers bring them to one signature
    // so that a single loop can run them all.
    const Check supplier = [](db::Query& q, bool isNew) { return parties::internal::SupplierRules(hub()).checkBeforeSave(q, isNew, false); };
    const Check staff = [](db::Query& q, bool isNew) { return parties::internal::StaffRules(hub()).checkBeforeSave(q, isNew, false, false); };
    // Resellers share the staff rules class, built with a second argument and asked through a
    // method of their own.
    const Check reseller = [](db::Query& q, bool isNew) {
        return parties::internal::StaffRules(hub(), true).checkResellerBeforeSave(q, isNew, false);
    };
    // The dentist's check isn't told whether the row is new, so the flag is dropped here.
    const Check dentist = [](db::Query& q, bool) { return parties::internal::DentistRules(hub()).checkBeforeSave(q); };
    // In the second case ACME is renamed to "acme": the row meets only itself, which is no
    // duplicate. Where another row holds the name, the difference in case doesn't help: "beta"
    // collides with BETA and "Omega" with OMEGA.
    const struct {
        QString table, column, row;  // row: the name of the row saved, empty for a new one
        QString name;
        const Check* check;
        QString refusal;
    } cases[] = {
        {u"fornec"_s, u"Fantasia"_s, u"ACME"_s, u"beta"_s, &supplier, u"JOAO, Existe Fornecedor com esse nome Fantasia, impossível duplicar !!!"_s},
        {u"fornec"_s, u"Fantasia"_s, u"ACME"_s, u"acme"_s, &supplier, {}},  // its own name
        {u"vendedor"_s, u"NOME"_s, u"ANA"_s, u"bia"_s, &staff, u"JOAO, Existe Funcionário com esse Nome, impossível duplicar !!!"_s},
        // A dismissed person's name opened as a new row.
        {u"vendedor"_s, u"NOME"_s, {}, u"BIA"_s, &staff, u"JOAO, Existe Funcionário com esse Nome, impossível duplicar !!!"_s},
        {u"vendedor"_s, u"NOME"_s, u"ANA"_s, u"CAIO"_s, &staff, {}},
        {u"revenda"_s, u"Fantasia"_s, u"ALFA"_s, u"Omega"_s, &reseller, u"JOAO, Existe Revenda com esse nome Fantasia, impossível duplicar !!!"_s},
        {u"dentista"_s, u"NOME"_s, u"DR ANA"_s, u"dr bia"_s, &dentist, u"JOAO, Existe Dentista com esse Nome, impossível duplicar !!!"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.table + u" "_s + c.name).toStdString());
        db::Query q(&hub().ZivaraRede);
        const bool isNew = c.row.isEmpty();
        // An empty row name opens the columns without rows, for a new record. Otherwise the row is
        // fetched by its present name and then given the new one.
        ASSERT_TRUE(q.open(u"select * from "_s + c.table
                           + (isNew ? u" limit 0,0"_s : u" where "_s + c.column + u"='"_s + c.row + u"'"_s)));
        if (isNew) {
            q.append();
            // The only new row among the cases is one of staff, so this column need not exist in
            // the other tables.
            q.fieldByName(u"TIPO"_s).setAsString(u"VENDEDOR"_s);
        } else {
            q.edit();
        }
        q.fieldByName(c.column).setAsString(c.name);
        const auto r = (*c.check)(q, isNew);
        EXPECT_EQ(r ? r->text : QString(), c.refusal);
        // The edit is dropped, so the stored names stay as inserted for the cases that follow.
        q.cancel();
    }
}

TEST_F(Rules, ADeletionStaysWhileAGuardFindsARowOrCannotLook)
{
    // The staff and reseller guards also look in other tables; these two are the ones this test
    // must make sure exist and are empty.
    for (const QString& t : {u"radiogdt"_s, u"fornec"_s}) {
        hub().schema().RebuildTable(t, false);
        exec(u"delete from `%1`."_s + t);
    }
    const parties::internal::StaffRules staff(hub());
    const parties::internal::DentistRules dentist(hub());
    const parties::internal::SupplierRules supplier(hub());
    const QString inUse = u"JOAO, Impossível Excluir, Pois existem dados em Tratamentos dos Pacientes, exclua primeiro estes depois volte e "
                          u"exclua o Dentista !!!"_s;
    // Rows that name the party.
    exec(u"insert into `%1`.os (numero,vendedor) values ('OS-00000001','ANA')"_s);
    // The refusal names the document that holds the person, so the user knows which one to look
    // for.
    EXPECT_TRUE(staff.deletionRefusal(u"ANA"_s).startsWith(u"Este Registro está sendo Utilizado em Ordens de Serviço e Orçamentos [OS-00000001]"_s))
        << staff.deletionRefusal(u"ANA"_s).toStdString();
    exec(u"insert into `%1`.radiog (dentista) values ('DR ANA')"_s);
    // The two dentists are each in a different table, so either table alone must be enough to keep
    // the row.
    exec(u"insert into `%1`.radiogdt (dentista) values ('DR BIA')"_s);
    EXPECT_EQ(dentist.deletionRefusal(u"DR ANA"_s), inUse);
    EXPECT_EQ(dentist.deletionRefusal(u"DR BIA"_s), inUse);
    // Nothing names this dentist yet, so the guard lets the row go. The row added to segunda below
    // changes that.
    EXPECT_EQ(dentist.deletionRefusal(u"DR CAIO"_s), QString());

    // A guard the server does not answer keeps the row.
    exec(u"insert into `%1`.recpag (cliente,tipo) values ('ACME','1'),('BIA','5')"_s);
    exec(u"insert into `%1`.segunda (dentista) values ('DR CAIO')"_s);
    // The refusals are kept as functions, not texts, because the guard must run while its table is
    // unreadable, inside the loop.
    const struct {
        QString table;
        std::function<QString()> refusal;
    } cases[] = {
        {u"recpag"_s, [&] { return supplier.deletionRefusal(u"ACME"_s); }},
        {u"recpag"_s, [&] { return staff.deletionRefusal(u"BIA"_s); }},
        {u"segunda"_s, [&] { return dentist.deletionRefusal(u"DR CAIO"_s); }},
    };
    // A function that raises an error whenever it is called, used as a column of the views made
    // below.
    exec(u"create function if not exists `%1`.leiturarecusada() returns int begin signal sqlstate '45000' "
         "set message_text='leitura recusada'; return 0; end"_s);
    for (const auto& c : cases) {
        // The table as a view whose every read fails, whichever columns it asks.
        ASSERT_TRUE(exec(u"rename table `%1`."_s + c.table + u" to `%1`.recusada"_s));
        // The temptable algorithm builds the whole view first, so the failing function runs even
        // when the query asks for other columns or a count. It is called once per row, which is
        // why each of the tables must hold at least one.
        ASSERT_TRUE(exec(u"create algorithm=temptable view `%1`."_s + c.table
                         + u" as select *, `%1`.leiturarecusada() recusada from `%1`.recusada"_s));
        // The message gives the table's name. An error taken for "no rows found" would return an
        // empty string here and let the deletion through.
        EXPECT_TRUE(c.refusal().startsWith(u"JOAO, não foi possível ler a tabela ("_s + c.table + u") do servidor"_s))
            << c.refusal().toStdString();
        // The view goes first, since the table can't take its name back while the view holds it.
        // Both steps use EXPECT, so a failure in one case doesn't leave the loop with the table
        // renamed.
        EXPECT_TRUE(exec(u"drop view `%1`."_s + c.table));
        EXPECT_TRUE(exec(u"rename table `%1`.recusada to `%1`."_s + c.table));
    }
}

TEST_F(Rules, ACustomerIsKeptOnlyInACompanyTheUserSees)
{
    // These two belong to the hub, which outlives the test, so they are put back at the end.
    const QStringList before = hub().prices().EmpresaVisivel;
    const QString multi = hub().setting(u"MultiEmpresa"_s);
    // LOJA1 is the only company this user sees; LOJA2 is the stranger in the cases.
    hub().prices().EmpresaVisivel = {u"LOJA1"_s};
    // The setting has three states. With S a company is needed and must be visible; with N it
    // isn't looked at, so even LOJA2 passes; left blank, an empty company is accepted but one not
    // visible is refused in other words.
    const struct {
        const char* multi;
        const char* company;
        const char* message;
    } cases[] = {
        {"S", "",
         "Empresa não Pode Ficar em branco, você está em ambiente Multi-Empresa: preencha a coluna \"Empresa (F3)\" da lista "
         "de clientes com uma empresa do grupo (F3 lista as empresas da Tabela de Empresas) !!!"},
        {"S", "LOJA2", "JOAO, Empresa [LOJA2] não Cadastrada na Tabela de Empresas. Verifique !!!"},
        {"S", "LOJA1", ""},
        {"N", "LOJA2", ""},
        // The company column shown without the installation's word.
        {"", "LOJA2", "JOAO, Empresa não disponível !!!"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // Set inside the loop because the rule reads it when the row is checked.
        hub().setSetting(u"MultiEmpresa"_s, QString::fromLatin1(c.multi));
        db::Query q(&hub().ZivaraRede);
        newRow(q, u"ZECA"_s);
        q.fieldByName(u"EMPRESA"_s).setAsString(QString::fromLatin1(c.company));
        EXPECT_EQ(refusal(q), QString::fromUtf8(c.message)) << c.multi << "/" << c.company;
    }
    hub().prices().EmpresaVisivel = before;
    hub().setSetting(u"MultiEmpresa"_s, multi);
}

TEST_F(Rules, ACustomerInUseNamesEveryReasonOnce)
{
    customer(u"ANA"_s);
    exec(u"insert into `%1`.venda (cliente,tipo) values ('ANA','1')"_s);
    // ANA has four rows of three kinds, and they yield two reasons, each written once. The BIA row
    // proves that the reasons are gathered for one customer only.
    exec(u"insert into `%1`.recpag (cliente,tipo) values ('ANA','2'),('ANA','1'),('ANA','2'),('ANA','9'),('BIA','3')"_s);
    const CustomerRules rules(hub());
    EXPECT_EQ(rules.deletionReason(u"ANA"_s), u"Movimentação de Estoque(Contas a Receber)(Contas a Pagar)"_s);
    EXPECT_EQ(rules.deletionReason(u"BIA"_s), u"(Contas Pagas)"_s);
    // The apostrophe has to be quoted in the queries. The customer has no rows, so the reason is
    // empty, which means the deletion may go on.
    EXPECT_EQ(rules.deletionReason(u"O'HARA"_s), QString());
}

TEST_F(Rules, TheFilterQuotesWhatIsTypedAndFindsCodesByTheirEnd)
{
    // The three codes are chosen around "12": one ends in it, one begins with it and one doesn't
    // have it.
    customer(u"ANA"_s, u",codigo,aniversario"_s, u",'0000000012','30/12'"_s);
    customer(u"BIA"_s, u",codigo,aniversario"_s, u",'1200000000','03/01'"_s);
    customer(u"O'HARA"_s, u",codigo,aniversario"_s, u",'0000000013','15/06'"_s);
    // The condition is run against the server instead of being compared as text, so its quoting
    // and its dates are tested by what they find.
    auto names = [&](const FilterFields& f) {
        const auto filter = buildFilter(f);
        return rows(u"select fantasia from `%1`.cliente where "_s + filter.condition + u" order by fantasia"_s);
    };
    FilterFields code;
    code.codigo = u"12"_s;
    // 0000000012 is found and 1200000000 is not, so the typed digits are matched with the end of
    // the code.
    EXPECT_EQ(names(code), QStringList{u"ANA"_s});
    EXPECT_EQ(buildFilter(code).description, u"(Codigo=12)"_s);

    FilterFields quote;
    quote.fantasia = u"O'H"_s;
    // The apostrophe typed in the field is part of the value looked for and does not close the SQL
    // string.
    EXPECT_EQ(names(quote), QStringList{u"O'HARA"_s});

    // A birthday range across the turn of the year.
    FilterFields birthdays;
    // The start, 28/12, is later in the year than the end, 05/01, so the range wraps: 30/12 and
    // 03/01 are inside and 15/06 is outside.
    birthdays.birthdayFrom = u"28/12"_s;
    birthdays.birthdayTo = u"05/01"_s;
    EXPECT_EQ(names(birthdays), (QStringList{u"ANA"_s, u"BIA"_s}));

    // A clone waiting for its name is in every filtered list.
    customer(parties::internal::kCloneName);
    // The clone has no code, and the filter by code 12 lists it all the same. Without this, a
    // clone made under a filter would vanish before it got its name.
    EXPECT_EQ(names(code), (QStringList{u"ANA"_s, parties::internal::kCloneName}));
    // No fields filled means no condition at all. A caller must test for this before writing
    // "where", as the lambda above would give broken SQL.
    EXPECT_TRUE(buildFilter({}).condition.isEmpty());
}

// A value typed into a column goes through that column's rule: the row holds
// what the rule writes, there and in the columns it fills besides.
TEST_F(Rules, ATypedValueIsWrittenByItsColumnsRule)
{
    using parties::internal::CustomerFieldRules;
    // The state and its code fill each other in the cases, so both the code and the description
    // are needed here.
    exec(u"insert into `%1`.estado (codigo,descricao) values ('SP','SAO PAULO'),('RJ','RIO DE JANEIRO')"_s);
    const CustomerFieldRules fields(hub());
    db::Query q(&hub().ZivaraRede);
    ASSERT_TRUE(q.open(u"select * from cliente limit 0,0"_s));
    q.append();
    // The cases run in order on one row and build on each other: the due day 10 is written first,
    // and the refused 32 must leave that 10 standing. In the first case the blanks at the ends and
    // the apostrophe are dropped and the rest is put in capitals, giving LOJA DANA.
    const struct {
        const char* column;
        QString typed;
        const char* written;  // a column the rule writes
        QString holds;        // what it holds then
        bool refused;
    } cases[] = {
        // A new row's company name follows its trade name.
        {"FANTASIA", u" loja d'ana "_s, "NOME", u"LOJA DANA"_s, false},
        {"ESTADO", u"SAO PAULO"_s, "UF", u"SP"_s, false},
        {"uf", u"RJ"_s, "ESTADO", u"RIO DE JANEIRO"_s, false},
        {"codigo", u"42"_s, "codigo", u"0000000042"_s, false},
        {"VENCIMENTO", u" 10 "_s, "VENCIMENTO", u"10"_s, false},
        {"VENCIMENTO", u"32"_s, "VENCIMENTO", u"10"_s, true},
        {"NASCIMENTO", u"03/04/90"_s, "NASCIMENTO", u"03/04/90"_s, false},
        // A date refused leaves the column empty.
        {"NASCIMENTO", u"31/02/2020"_s, "NASCIMENTO", QString(), true},
        // A refused tax number stays as typed, for the user to mend.
        {"CPF", u"111.444.777-34"_s, "CPF", u"111.444.777-34"_s, true},
    };
    for (const auto& c : cases) {
        // The last argument is the right to alter names. It is false throughout the loop, which
        // shows that a new row needs no right.
        const CustomerFieldRules::Typed t = fields.apply(q, QLatin1String(c.column), c.typed, false);
        EXPECT_EQ(bool(t.refusal), c.refused) << c.column << " " << qPrintable(c.typed);
        // The column read is the one the rule writes, which may not be the one typed: SAO PAULO
        // typed as the state is checked in UF.
        EXPECT_EQ(q.textOf(QLatin1String(c.written)), c.holds) << c.column << " " << qPrintable(c.typed);
    }
    // showRow follows the outcome for the CPF: off after a refusal and on once the number is good.
    EXPECT_FALSE(fields.apply(q, u"CPF"_s, u"111.444.777-34"_s, false).showRow);
    EXPECT_TRUE(fields.apply(q, u"CPF"_s, u"111.444.777-35"_s, false).showRow);

    // A stored customer's names change only with the right, and the
    // company name no longer follows.
    customer(u"ANA"_s);
    // The same query is opened again, which leaves the new row behind; from here on the row is a
    // stored one.
    ASSERT_TRUE(q.open(u"select * from cliente where fantasia='ANA'"_s));
    q.edit();
    EXPECT_TRUE(fields.apply(q, u"FANTASIA"_s, u"BIA"_s, false).refusal);
    EXPECT_EQ(q.textOf(u"FANTASIA"_s), u"ANA"_s);
    // Only the last argument has changed since the refusal above. The small letters show that the
    // rule still puts the name in capitals.
    EXPECT_FALSE(fields.apply(q, u"FANTASIA"_s, u"bia"_s, true).refusal);
    EXPECT_EQ(q.textOf(u"FANTASIA"_s), u"BIA"_s);
    // On the new row the company name followed the trade name; on a stored row it stays, since it
    // may differ by now.
    EXPECT_EQ(q.textOf(u"NOME"_s), u"ANA"_s);
}

} // namespace parties_test
