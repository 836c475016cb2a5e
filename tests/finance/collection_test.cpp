// The collector's list and agreement: the selection takes each debt once
// with its age band, typed texts reach the server quoted, the contact log's
// checks and archive, and an agreement replaces the debts of one customer
// by its plan in one write, or leaves everything as it was.
#include "routine_fixture.h"
#include "finance/collection/cobranca.h"
#include "finance/collection/collectionprints.h"
#include "finance/collection/collectionrules.h"
#include "boxanswers.h"
#include "reportfit.h"
#include "previewcloser.h"
#include "finance/finance_api.h"
#include "platform/report/bandedreport.h"
#include "shell/menu/screenkeys.h"
#include "shell/routines/conversions.h"
#include "shell/menu/screens.h"
#include "shell/menu/menuprincipal.h"
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include "fixtures.h"
#include "insidewindow.h"
#include "platform/print/pages.h"
#include "hostiletexts.h"
#include "platform/db/crashpoint.h"
#include "platform/db/query.h"
#include "platform/ui/querygridmodel.h"
#include "shell/hub/context.h"
#include "shell/hub/prices.h"
#include "data/genericodb.h"

using namespace testing_support;
using namespace finance::internal;

namespace {

// The fixed day these tests count from. debt() sets due dates back from it and the expected texts
// spell it out as 10/03/2024 or 10/03/24, so moving it means rewriting those texts and the contact
// dates written as literals.
const QDate kCollToday(2024, 3, 10);

// Walks composePlan() through one plan at a time, changing only what the next expectation is
// about: document numbers, monthly steps, the down payment row, interest, short months and the
// cents left over by a division.
TEST(CollectionPlan, InstalmentsStepMonthlyWithInterestAndDownPayment)
{
    // The first due date lies 30 days after today, yet the rate is 0, so no interest enters and
    // 300 in three is simply 100 a row.
    PlanInput in{.agreed = 300, .debt = 300, .count = 3, .rate = 0, .first = QDate(2024, 11, 15), .today = QDate(2024, 10, 16)};
    std::vector<PlanRow> plan = composePlan(in);
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[0].documento, QStringLiteral("NP-01/3"));
    EXPECT_EQ(plan[2].documento, QStringLiteral("NP-03/3"));

    // The down payment becomes a row of its own, numbered 00 and placed first. The count in the
    // document still speaks of instalments alone, so four of them give five rows, all ending in
    // "/4". After the 100 paid down, the 200 left makes 50 a row.
    in.count = 4;
    in.entry = 100;
    in.entryDate = QDate(2024, 10, 20);
    plan = composePlan(in);
    ASSERT_EQ(plan.size(), 5u);
    EXPECT_EQ(plan[0].documento, QStringLiteral("NP-00/4"));
    EXPECT_EQ(plan[0].vencimento, in.entryDate);
    const QDate dues[] = {QDate(2024, 11, 15), QDate(2024, 12, 15), QDate(2025, 1, 15), QDate(2025, 2, 15)};
    // Plan row 0 is the down payment, hence the index shifted by one. The four dates cross the
    // turn of the year, from 15/12/2024 to 15/01/2025.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(plan[size_t(i + 1)].vencimento, dues[i]) << i;
    EXPECT_DOUBLE_EQ(planTotal(plan), 300) << "the down payment counts in the total";

    // 100,00 due 30 days ahead at 0,1 a day: 103,00.
    plan = composePlan({.agreed = 100, .debt = 100, .count = 1, .rate = 0.1, .first = kCollToday.addDays(30), .today = kCollToday});
    // The rate is a percentage per day, simple and not compounded: 100 × 0,1% × 30 days = 3,00 on
    // top of the 100,00.
    EXPECT_DOUBLE_EQ(plan.at(0).valor, 103);

    // A first instalment on the 31st falls on the last day of shorter months.
    plan = composePlan({.agreed = 300, .debt = 300, .count = 3, .first = QDate(2025, 1, 31), .today = QDate(2025, 1, 1)});
    // February is cut to the 28th, and March goes back to the 31st. Each due date is therefore
    // counted from the first one; stepping from the previous row would carry the 28th forward.
    EXPECT_EQ(plan[1].vencimento, QDate(2025, 2, 28));
    EXPECT_EQ(plan[2].vencimento, QDate(2025, 3, 31));

    // Instalments cut to cents: the last takes what the cuts left, so the
    // rows add up to the amount agreed the agreement prints.
    struct Cut {
        double entry;
        int count;
        double last;
    };
    // Worked out: 1000 / 3 is cut to 333,33, and 1000 − 2 × 333,33 leaves 333,34 for the last.
    // With 100 down, 900 / 7 is cut to 128,57, and 900 − 6 × 128,57 leaves 128,58.
    for (const Cut c : {Cut{0, 3, 333.34}, Cut{100, 7, 128.58}}) {
        plan = composePlan({.agreed = 1000, .debt = 1000, .entry = c.entry, .entryDate = QDate(2025, 1, 1), .count = c.count,
                            .first = QDate(2025, 2, 1), .today = QDate(2025, 1, 1)});
        // A tolerance is used since sums of cents held as doubles may miss 1000 in the last binary
        // digits, while a lost cent would still be far outside 1e-9.
        EXPECT_NEAR(planTotal(plan), 1000, 1e-9) << c.count;
        EXPECT_DOUBLE_EQ(plan.back().valor, c.last) << c.count;
        // The amounts without charges are split with the same care. Over all rows, the down
        // payment included, they must add up to the debt, which here equals the amount agreed.
        double without = 0;
        for (const PlanRow& r : plan)
            without += r.semEncargos;
        EXPECT_NEAR(without, 1000, 1e-9) << c.count;
    }
}

TEST(CollectionBands, AgeBandsColoursAndCounter)
{
    // The edges are not even: 30 days still belongs to UpTo30 and 90 to Over60, but 60 already
    // counts as Over60. The cases sit on those edges, where a changed comparison shows first. An
    // invalid QColor means the row has no background of its own.
    struct Case {
        int days;
        AgeBand band;
        QColor background;
    } cases[] = {{30, AgeBand::UpTo30, QColor()},        {31, AgeBand::Over30, QColor(0xFF, 0xA8, 0x7D)},
                 {60, AgeBand::Over60, QColor(Qt::red)}, {90, AgeBand::Over60, QColor(Qt::red)},
                 {91, AgeBand::Over90, QColor(Qt::black)}};
    for (const Case& c : cases) {
        EXPECT_EQ(ageBand(c.days), c.band) << c.days;
        EXPECT_EQ(ageColours(c.days, false).background, c.background) << c.days;
    }
    // The second argument says whether the collector marked the row. The mark's aqua shows where
    // the age has no colour that must stay visible.
    EXPECT_EQ(ageColours(5, true).background, QColor(0, 255, 255)) << "a marked young row";
    EXPECT_EQ(ageColours(95, true).background, QColor(Qt::black)) << "its age wins over the mark";

    // The count goes up by one within a year and returns to 1 after 999, which keeps the printed
    // number at three digits, as in 002/24.
    EXPECT_EQ(nextAgreementCount(7, QStringLiteral("24"), QStringLiteral("24")), 8);
    EXPECT_EQ(nextAgreementCount(999, QStringLiteral("24"), QStringLiteral("24")), 1);
    EXPECT_EQ(nextAgreementCount(57, QStringLiteral("24"), QStringLiteral("25")), 1) << "a new year starts at 001";
}

// Builds each paper from plain structs, with no database, and reads it back as text. The texts go
// through simplified(), so runs of spaces and line breaks from the layout do not matter to the
// searches.
TEST(CollectionPrints, LettersAgreementFormAndListings)
{
    const CollectionSettings set{.cidadeEstado = QStringLiteral("Campinas - SP"), .endereco = QStringLiteral("Rua A, 10"),
                                 .mensagemCarta = QStringLiteral("Ligue 3333-0000")};
    // Only the name and the city are filled. The missing street, district and postal code are what
    // the later checks on "Cep:" and on stray commas depend on.
    const Debtor ana{.nome = QStringLiteral("Ana Souza"), .cidade = QStringLiteral("Campinas")};
    std::vector<CollectionDebt> debts(2);
    debts[0].documento = QStringLiteral("NF-1");
    debts[0].valorPrevisto = 100;
    debts[0].dataVencimento = QDate(2024, 1, 10);
    debts[1].documento = QStringLiteral("NF-2");
    debts[1].valorPrevisto = 50.5;
    debts[1].dataVencimento = QDate(2024, 2, 10);
    // The first value picks the letter, 1 here and 4 further down. The total it prints is the sum
    // of the two debts: 100 + 50,50 = 150,50.
    const auto letter = TCartaCobranca{1, {}, set, ana, QStringLiteral("Rui"), debts, kCollToday}.PrCarta();
    const QString one = letter->text().simplified();
    EXPECT_TRUE(one.contains(QStringLiteral("NF-2"))) << qPrintable(one);
    EXPECT_TRUE(one.contains(QStringLiteral("150,50")));
    EXPECT_TRUE(one.contains(QStringLiteral("Remetente:Rui")));
    // The table's titles stand under the greeting, above the debts; an
    // address with parts missing prints the parts it has.
    EXPECT_LT(one.indexOf(QStringLiteral("Prezado(a)")), one.indexOf(QStringLiteral("Forma de Pagamento"))) << qPrintable(one);
    EXPECT_LT(one.indexOf(QStringLiteral("Forma de Pagamento")), one.indexOf(QStringLiteral("NF-1")));
    EXPECT_TRUE(one.contains(QStringLiteral("Cid:Campinas")));
    EXPECT_FALSE(one.contains(QStringLiteral("Cep:")));
    EXPECT_FALSE(one.contains(QStringLiteral(", ,")));
    // Reads the field itself instead of the page's text, to see the company's address set inside
    // the sentence of the letter's body.
    EXPECT_TRUE(letter->summary.field(QStringLiteral("Corpo1"))->text.contains(QStringLiteral("Rua A, 10 para juntos encontrarmos")));
    const QString four = TCartaCobranca{4, {}, set, ana, QStringLiteral("Rui"), debts, kCollToday}.PrCarta()->text().simplified();
    EXPECT_FALSE(four.contains(QStringLiteral("NF-1"))) << "letter 4 has no debt table";
    EXPECT_FALSE(four.contains(QStringLiteral("150,50"))) << "nor a total";
    EXPECT_TRUE(four.contains(QStringLiteral("DEPARTAMENTO DE COBRANÇA")));

    // With 30 down, the 300 left makes three instalments of 100, so the plan totals the 330
    // agreed. The first due date on the 15th supplies the day of the month that the clause quotes
    // further down.
    const std::vector<PlanRow> plan = composePlan({.agreed = 330, .debt = 300, .entry = 30, .entryDate = kCollToday, .count = 3,
                                                   .first = QDate(2024, 4, 15), .today = kCollToday});
    const auto agreement = TFormularioParcelamento{{}, set, {QStringLiteral("Loja Ltda")}, ana, QStringLiteral("Compras"),
                                                   QStringLiteral("3"), QStringLiteral("330,00"), plan, kCollToday}
                               .PrParcelamento();
    const QString form = agreement->text().simplified();
    EXPECT_TRUE(form.contains(QStringLiteral("4.1 - Total: 330,00"))) << "the down payment counts";
    EXPECT_LT(form.indexOf(QStringLiteral("4 - Condições de Pagamento")), form.indexOf(QStringLiteral("Cheque"))) << qPrintable(form);
    // The clause takes its parts from different places: the number of instalments from the typed
    // text, the day from the plan's due dates, and the total both in figures and spelled out by
    // the shell's own SpellAmount().
    const QString item6 = agreement->summary.field(QStringLiteral("Clausula4"))->text;
    EXPECT_TRUE(item6.contains(QStringLiteral("em (3) parcelas, vincendas no dia 15 de cada mês"))) << qPrintable(item6);
    EXPECT_TRUE(item6.contains(QStringLiteral("Total de R$ 330,00 (") + shell::SpellAmount(330) + u')'));
    EXPECT_TRUE(form.contains(QStringLiteral("comarca de Campinas")));

    std::vector<ListingDebt> rows(2);
    rows[0].debt = debts[0];
    rows[1].debt = debts[1];
    // The synthetic listing gives one row per debt, with no rows for contacts.
    EXPECT_EQ(syntheticListing({}, rows)->rowCount(), 2);
}

// The cell editor a grid has open (a closed one may wait for its deletion).
QLineEdit* openEditor(QTableView* grid)
{
    // A view's cell editors are children of its viewport, not of the view's other parts, so the
    // search starts there.
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    // With no editor open the answer is null; callers assert on it before they type.
    return nullptr;
}

// Fixture for the tests that need the database. It names its tables for RoutineTest, starts each
// test from emptied tables and known default rates, and offers helpers that insert a debt or a
// contact and list what a filter selects.
class Collection : public RoutineTest<Collection> {
public:
    static QString prefix() { return QStringLiteral("cobr"); }
    // The tables these tests work on. A test that reaches another table needs its name here too.
    // The plan table tmp\parcela is the one that a later test renames through hub().Tmp.
    static QStringList tables()
    {
        return {QStringLiteral("recpag"),  QStringLiteral("cliente"),    QStringLiteral("configgr"),
                QStringLiteral("contador"), QStringLiteral("ocorreu"),   QStringLiteral("ocorreuhst"),
                QStringLiteral("taboco"),   QStringLiteral("hstcobra"),  QStringLiteral("bordero"),
                QStringLiteral("tmp\\marca"),  QStringLiteral("tmp\\parcela")};
    }

protected:
    // The base set-up goes first, since clearing and inserting need its database. configgr and
    // contador are not cleared, only updated where a test depends on them, so a test that expects
    // a certain agreement number must set the counter itself.
    void SetUp() override
    {
        RoutineTest::SetUp();
        clear({QStringLiteral("recpag"), QStringLiteral("cliente"), QStringLiteral("ocorreu"), QStringLiteral("ocorreuhst"),
               QStringLiteral("hstcobra"), QStringLiteral("bordero"), QStringLiteral("taboco")});
        hub().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
        // The one registered occurrence. It is inserted after the clearing, which empties taboco
        // as well; contact() uses it, and the checks refuse other texts as not registered.
        run(QStringLiteral("insert into taboco (ocorrencia) values ('PROMETEU PAGAR')"));
        // The house's default fine and daily interest, in percent. Customers without rates of
        // their own fall back on these two values.
        run(QStringLiteral("update configgr set MultaAtraso=1,JurosMora=0.5"));
    }
    // The step hook is global. A test that stops at a failed assertion before resetting it would
    // leave the next test's writes throwing, so it is emptied here whatever happened.
    void TearDown() override { db::setStepHook({}); }
    // Inserts one debt of LOJA and returns its recno. Type "2" is an open receivable and "4" a
    // settled one. The due date counts back from kCollToday: 30 days late gives 2024-02-09. Texts
    // are quoted by the connection, so a name such as D'ÁVILA can be used.
    static QString debt(const QString& cliente, const QString& doc, double amount, int daysLate, const char* tipo = "2")
    {
        run(QStringLiteral("insert into recpag (empresa,cliente,documento,tipo,valorprevisto,datavencimento,datadocumento,"
                           "formapagamento,tipolancamento,conciliado) values ('LOJA',%1,%2,'%3',%4,'%5','2023-12-01',"
                           "'BOLETO','NORMAL','NÃO')")
                .arg(hub().ZivaraRede.quote(cliente), hub().ZivaraRede.quote(doc), QLatin1String(tipo))
                .arg(amount)
                .arg(kCollToday.addDays(-daysLate).toString(QStringLiteral("yyyy-MM-dd"))));
        // The newest record has the highest recno, which identifies the row just inserted as long
        // as nothing else writes to the table meanwhile.
        return value(QStringLiteral("select max(recno) from recpag"));
    }
    // Inserts a contact row with a fixed contact time and occurrence; only the return time varies.
    // It does not check that the debt exists. The selection ties contacts to debts by customer, so
    // one contact can bring in other debts of that customer.
    static void contact(const QString& cliente, const QString& doc, const QString& retornar)
    {
        run(QStringLiteral("insert into ocorreu (empresa,cliente,documento,datahoracontato,datahoraretornar,ocorrencia) "
                           "values ('LOJA',%1,%2,'2024-03-01 10:00:00',%3,'PROMETEU PAGAR')")
                .arg(hub().ZivaraRede.quote(cliente), hub().ZivaraRede.quote(doc), hub().ZivaraRede.quote(retornar)));
    }
    // Makes a new rules object at each call. Nothing kept in one, such as marked rows, carries
    // over to the next; tests about marks use the screen's own rules() instead.
    static CollectionRules rules() { return CollectionRules(hub()); }
    // Runs the list's own SQL as a subquery and orders the result by document, so expectations do
    // not depend on the order the list itself uses.
    static QStringList listed(const CollectionFilter& f)
    {
        return rows(QStringLiteral("select documento from (") + rules().listSql(buildSelection(f, kCollToday), QStringLiteral("recpag.documento"))
                    + QStringLiteral(") listed order by documento"));
    }
};

// Puts a debt on each side of every criterion, then changes the filter step by step. The later
// filters reuse the same rows, so a debt added or altered here shifts the counts expected further
// down.
TEST_F(Collection, OpeningSelectionCountsEachDebtOnceInItsBand)
{
    debt(QStringLiteral("ANA"), QStringLiteral("D30"), 10, 30);
    debt(QStringLiteral("ANA"), QStringLiteral("D60"), 20, 60);
    debt(QStringLiteral("ANA"), QStringLiteral("D90"), 40, 90);
    debt(QStringLiteral("ANA"), QStringLiteral("D91"), 80, 91);
    debt(QStringLiteral("ANA"), QStringLiteral("D3"), 1, 3);               // not late enough
    debt(QStringLiteral("ANA"), QStringLiteral("PAGO"), 1, 40, "4");       // settled
    debt(QStringLiteral("BIA"), QStringLiteral("B40"), 5, 40);             // no return today
    // The return date is matched by customer. ANA has two returns on the day, which brings in D90
    // and D91 although neither has a contact of its own, and would list each of her debts twice if
    // the rows were simply joined. BIA's return is tomorrow.
    contact(QStringLiteral("ANA"), QStringLiteral("D30"), QStringLiteral("2024-03-10 09:00:00"));
    contact(QStringLiteral("ANA"), QStringLiteral("D60"), QStringLiteral("2024-03-10 16:00:00"));
    contact(QStringLiteral("BIA"), QStringLiteral("B40"), QStringLiteral("2024-03-11 09:00:00"));

    CollectionFilter f;
    f.retorno = kCollToday;
    // One company ticked out of one in total, which the selection treats as no restriction.
    f.empresasMarcadas = {QStringLiteral("LOJA")};
    f.empresasTotal = 1;
    const CollectionSelection s = buildSelection(f, kCollToday);
    EXPECT_EQ(s.companies, QString()) << "every company ticked: no condition";
    EXPECT_EQ(listed(f), QStringList({QStringLiteral("D30"), QStringLiteral("D60"), QStringLiteral("D90"), QStringLiteral("D91")}));
    const CollectionTotals t = rules().totals(s);
    EXPECT_EQ(t.count, 4) << "two contact rows of the day count a debt once";
    // 10 + 20 + 40 + 80 = 150. By age, D30 stays in the first band, nothing lies between 31 and 59
    // days, D60 and D90 share the third with 60, and D91 is alone in the last.
    EXPECT_DOUBLE_EQ(t.total, 150);
    EXPECT_DOUBLE_EQ(t.bands[0], 10);
    EXPECT_DOUBLE_EQ(t.bands[1], 0);
    EXPECT_DOUBLE_EQ(t.bands[2], 60);
    EXPECT_DOUBLE_EQ(t.bands[3], 80);
    EXPECT_EQ(collectionCaption(t), QStringLiteral("Arquivo de Cobrança => 4 Registro(s) ( Total Débitos R$: 150,00 )"));

    // A record replaces the customer; the other criteria still apply.
    f.cliente = QStringLiteral("BIA");
    // The record belongs to ANA while the customer filter says BIA. Applying both would list
    // nothing, so finding D91 shows that the record number takes the customer's place.
    f.registro = value(QStringLiteral("select recno from recpag where documento='D91'"));
    EXPECT_EQ(listed(f), QStringList{QStringLiteral("D91")});

    // "Atraso menor" 0 reads 1; lost funds with overdue lists both kinds.
    run(QStringLiteral("update recpag set tipo='8' where documento='D90'"));
    // A new filter with no return date, so contacts no longer matter. With the minimum delay at 1
    // day, D3 comes in as well: D30, D60, D90 (now type 8), D91, D3 and B40 make six, and the
    // settled PAGO stays out.
    CollectionFilter g;
    g.atraso = 0;
    g.perdido = true;
    g.vencido = true;
    EXPECT_EQ(buildSelection(g, kCollToday).atraso, 1);
    EXPECT_EQ(listed(g).size(), 6) << qPrintable(listed(g).join(QLatin1Char(',')));

    // Not yet contacted: open receivables of customers without any contact row.
    debt(QStringLiteral("CAIO"), QStringLiteral("C10"), 7, 10);
    // ANA's debts D3, D90 and D91 have no contact under their own documents, but she has been
    // contacted about others, so they stay out. CAIO has no contact row at all.
    CollectionFilter n;
    n.naoCobrado = true;
    EXPECT_EQ(listed(n), QStringList{QStringLiteral("C10")});
}

// Sends each difficult text through the four free-text criteria at once and expects the query to
// run as a search, whatever the text holds. The one debt in the table serves as a check that the
// texts remained mere values.
TEST_F(Collection, TypedTextsReachTheServerQuoted)
{
    debt(QStringLiteral("D'ÁVILA"), QStringLiteral("X1"), 10, 10);
    for (const HostileText& h : testing_support::hostileTexts()) {
        if (h.refused)
            continue;  // the edits never take it
        // The form of the text that the edits keep, which is what a filter would receive from the
        // screen.
        const QString& hostile = h.kept;
        CollectionFilter f;
        f.cliente = hostile;
        f.documento = hostile;
        f.vendedor = hostile;
        f.historico = hostile;
        // A failed query comes back from rows() as text starting with "ERROR", so a broken
        // statement shows in the joined result. An empty list is a good answer here.
        EXPECT_FALSE(listed(f).join(QString()).startsWith(QStringLiteral("ERROR"))) << qPrintable(hostile);
    }
    CollectionFilter f;
    // A lower-case beginning of the name, with its apostrophe and accent, finds D'ÁVILA: the
    // search ignores case and takes part of a name.
    f.cliente = QStringLiteral("d'á");
    EXPECT_EQ(listed(f), QStringList{QStringLiteral("X1")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from recpag")), QStringLiteral("1"));
}

// A customer's own rates are used when present; a rate of 0 or a customer who is not registered
// gives the defaults from configgr. A zero in the register therefore reads as "not set", not as
// "no charges".
TEST_F(Collection, CorrectedValueUsesTheCustomerRatesOrTheDefaults)
{
    run(QStringLiteral("insert into cliente (fantasia,nome,multa,juros) values ('ANA','Ana Souza',2,0.1),('ZERO','Zero',0,0)"));
    // 2% fine plus 10 days at 0,1% a day on 100: 100 + 2 + 1 = 103.
    EXPECT_DOUBLE_EQ(correctedAmount(100, QString(), kCollToday.addDays(-10), kCollToday, rules().customerRates(QStringLiteral("ANA"))), 103);
    const CollectionRates defaults = rules().customerRates(QStringLiteral("ZERO"));
    EXPECT_DOUBLE_EQ(defaults.fine, 1);
    EXPECT_DOUBLE_EQ(defaults.interest, 0.5);
    EXPECT_DOUBLE_EQ(rules().customerRates(QStringLiteral("NINGUEM")).interest, 0.5);
    // Neither the 1% fine nor any interest applies until the due date has passed.
    EXPECT_DOUBLE_EQ(correctedAmount(100, QString(), kCollToday, kCollToday, defaults), 100) << "due today";
}

// First the checks made before a contact is saved, then the archive, which moves the contacts of
// settled debts out of the live log.
TEST_F(Collection, ContactChecksAndArchive)
{
    // checkContact() is given no current time, so the cases agree with it only while the program's
    // clock reads 14:30 on this day.
    const QDateTime now(kCollToday, QTime(14, 30));
    struct Case {
        const char* ocorrencia;
        QDateTime retorno;
        // Null stands for an accepted contact. The returns are compared by the minute: 14:30:40 is
        // still refused as not later than now, while 14:31:00 passes. No return at all is accepted
        // too.
        const char* refusal;
    } cases[] = {{"", {}, " Tipo de Ocorrência não pode ficar em Branco !!!"},
                 {"SUMIU", {}, " Tipo de Ocorrência não Cadastrada Verifique !!!"},
                 {"PROMETEU PAGAR", now.addSecs(40), ", a data hora retorno não pode ser menor que a hora atual, Verifique !!!"},
                 {"PROMETEU PAGAR", now.addSecs(60), nullptr},
                 {"PROMETEU PAGAR", {}, nullptr}};
    for (const Case& c : cases) {
        const auto r = rules().checkContact(QString::fromUtf8(c.ocorrencia), c.retorno);
        EXPECT_EQ(r ? r->text : QString(), c.refusal ? QString::fromUtf8(c.refusal) : QString()) << c.ocorrencia;
    }

    debt(QStringLiteral("ANA"), QStringLiteral("ABERTO"), 10, 10);
    debt(QStringLiteral("ANA"), QStringLiteral("PAGO"), 10, 10, "4");
    contact(QStringLiteral("ANA"), QStringLiteral("ABERTO"), QStringLiteral("2024-03-12 09:00:00"));
    contact(QStringLiteral("ANA"), QStringLiteral("PAGO"), QStringLiteral("2024-03-12 09:00:00"));
    // The result is the number of rows moved. The open debt's contact stays in ocorreu, and the
    // settled one's leaves it and appears in ocorreuhst with its occurrence, so nothing is lost or
    // kept twice.
    EXPECT_EQ(rules().archiveContacts(), 1);
    EXPECT_EQ(rows(QStringLiteral("select documento from ocorreu")), QStringList{QStringLiteral("ABERTO")});
    EXPECT_EQ(rows(QStringLiteral("select documento,ocorrencia from ocorreuhst")), QStringList{QStringLiteral("PAGO|PROMETEU PAGAR")});
}

// Adds a ready agreement to the fixture. Each test takes a complete one and spoils or changes just
// the part it is about.
class CollectionAgreement : public Collection {
protected:
    // Builds an agreement over debts already in recpag, so debt() must have been called for each
    // document, and the list must not be empty since the customer is taken from the last debt.
    Agreement agreement(const QStringList& docs)
    {
        Agreement a;
        for (const QString& doc : docs) {
            CollectionDebt d;
            // The record number and the customer come from the table, which lets a test hand in
            // debts of two customers just by naming their documents.
            d.recno = value(QStringLiteral("select recno from recpag where documento='%1'").arg(doc)).toLongLong();
            d.cliente = value(QStringLiteral("select cliente from recpag where documento='%1'").arg(doc));
            d.documento = doc;
            d.empresa = QStringLiteral("LOJA");
            d.formaPagamento = QStringLiteral("BOLETO");
            d.dataVencimento = kCollToday.addDays(-10);
            // The amount is assumed, not read: the debts have to be inserted with 100, or
            // writeAgreement() would see a changed value and refuse.
            d.valorPrevisto = 100;
            a.debts.push_back(d);
        }
        a.cliente = a.debts.back().cliente;
        a.empresa = QStringLiteral("LOJA");
        a.custoPrincipal = QStringLiteral("VENDAS");
        a.custoSecundario = QStringLiteral("RECEITAS");
        a.formaPagamento = QStringLiteral("BOLETO");
        a.origem = QStringLiteral("Compras de 2023");
        // These figures are for two debts of 100 and stay the same when a test passes only one.
        // They end up in the bordero rows as the principal and negotiated amounts.
        a.original = 200;
        a.negotiated = 210;
        a.entry = 30;
        a.entryDate = kCollToday;
        // 210 agreed less 30 down leaves 180, so three instalments of 60, due on the 10th of
        // April, May and June.
        a.plan = composePlan({.agreed = 210, .debt = 200, .entry = 30, .entryDate = kCollToday, .count = 3,
                              .first = QDate(2024, 4, 10), .today = kCollToday});
        return a;
    }
};

// Each agreement here lacks one thing, and the refusal must name that thing. The final counts show
// that both debts are still there and that no history was written.
TEST_F(CollectionAgreement, RefusalsComeBeforeAnyWrite)
{
    debt(QStringLiteral("ANA"), QStringLiteral("A1"), 100, 10);
    debt(QStringLiteral("BIA"), QStringLiteral("B1"), 100, 10);
    Agreement a = agreement({QStringLiteral("A1")});
    a.plan.clear();
    EXPECT_EQ(rules().writeAgreement(a).refusal, QStringLiteral(", é necessário Realizar o Parcelamento antes de Efetivar !!!"));
    a = agreement({QStringLiteral("A1")});
    // An origin made of blanks counts as empty.
    a.origem = QStringLiteral("   ");
    EXPECT_EQ(rules().writeAgreement(a).refusal, QStringLiteral(", é necessário Preencher a Origem da Dívida !!!"));
    // The two debts belong to different customers; an agreement may replace the debts of only one.
    const AgreementOutcome two = rules().writeAgreement(agreement({QStringLiteral("A1"), QStringLiteral("B1")}));
    EXPECT_FALSE(two.ok);
    EXPECT_TRUE(two.refusal.contains(QStringLiteral("mais de um Cliente")));
    EXPECT_EQ(value(QStringLiteral("select count(*) from recpag")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from hstcobra")), QStringLiteral("0"));
}

// An instalment due on the down payment's day is received with it, each row
// with its own amount.
TEST_F(CollectionAgreement, AnInstalmentDueWithTheDownPaymentKeepsItsAmount)
{
    debt(QStringLiteral("ANA"), QStringLiteral("A1"), 100, 10);
    Agreement a = agreement({QStringLiteral("A1")});
    a.entry = 50;
    // The single instalment is worth 54,50 − 50 = 4,50 and is due today, the same day as the down
    // payment.
    a.plan = composePlan({.agreed = 54.5, .debt = 54.5, .entry = 50, .entryDate = kCollToday, .count = 1,
                          .first = kCollToday, .today = kCollToday});
    ASSERT_EQ(a.plan.size(), 2u);
    ASSERT_TRUE(rules().writeAgreement(a).ok);
    // Both rows come out settled (type 4) with the received amount equal to their own expected
    // amount. The document is cut to six characters because the agreement number behind it depends
    // on a counter this test does not set.
    EXPECT_EQ(rows(QStringLiteral("select left(documento,6),tipo,valorprevisto,valorreal from recpag order by documento")),
              QStringList({QStringLiteral("NP-00/|4|50|50"), QStringLiteral("NP-01/|4|4,5|4,5")}));
}

// The debts the plan was made for, read again when it is written: one
// changed in value, settled or gone meanwhile refuses it, named.
TEST_F(CollectionAgreement, ADebtChangedSinceThePlanRefusesItNamed)
{
    // A statement that alters A2 behind the agreement's back, and the start of the refusal it must
    // cause.
    struct Case {
        const char* change;
        const char* refusal;
    };
    const Case cases[] = {
        {"update recpag set valorprevisto=120 where documento='A2'", ", o valor do Débito A2 mudou de 100,00 para 120,00"},
        {"update recpag set tipo='4' where documento='A2'", ", o Débito A2 não está mais em aberto"},
        {"delete from recpag where documento='A2'", ", o Débito A2 não está mais em aberto"},
    };
    for (const Case& c : cases) {
        // Each case needs both debts as they were first, since the one before it changed or
        // deleted A2.
        clear({QStringLiteral("recpag")});
        debt(QStringLiteral("ANA"), QStringLiteral("A1"), 100, 10);
        debt(QStringLiteral("ANA"), QStringLiteral("A2"), 100, 10);
        // The agreement is built before the change runs, so it still carries the old record and
        // the value of 100, as a panel left open would.
        const Agreement a = agreement({QStringLiteral("A1"), QStringLiteral("A2")});
        run(QString::fromUtf8(c.change));
        const AgreementOutcome out = rules().writeAgreement(a);
        EXPECT_FALSE(out.ok) << c.change;
        EXPECT_TRUE(out.refusal.startsWith(QString::fromUtf8(c.refusal))) << qPrintable(out.refusal);
        // A1 was not touched by the change, and must survive although only A2 is at fault: the
        // agreement is refused as a whole.
        EXPECT_EQ(rows(QStringLiteral("select documento from recpag where documento='A1'")), QStringList{QStringLiteral("A1")});
        // The two counts are joined as texts, so "00" means that both tables are empty.
        EXPECT_EQ(value(QStringLiteral("select count(*) from hstcobra")) + value(QStringLiteral("select count(*) from bordero")),
                  QStringLiteral("00"))
            << c.change;
    }
}

// Writes the same agreement twice: once with a failure halfway, which must leave the tables as
// they were, and once to the end, after which history, plan rows and bordero are compared row by
// row.
TEST_F(CollectionAgreement, WritesHistoryPlanRowsAndBorderoTogether)
{
    run(QStringLiteral("insert into cliente (fantasia,nome) values ('ANA','Ana Souza')"));
    debt(QStringLiteral("ANA"), QStringLiteral("A1"), 100, 10);
    debt(QStringLiteral("ANA"), QStringLiteral("A2"), 100, 10);
    // At 999 the next number wraps to 001 while the year still matches, which makes the number
    // used up by the failed attempt visible in the second one.
    run(QStringLiteral("update contador set Cobranca=999,AnoAtual='24'"));

    // A failure after the first new row leaves every old debt in place.
    db::setStepHook([](const char* step) {
        if (QLatin1String(step) == QLatin1String("collection-agreement-row"))
            throw db::Error("injected");
    });
    // The database error does not escape writeAgreement(); it comes back as an outcome that is not
    // ok.
    EXPECT_FALSE(rules().writeAgreement(agreement({QStringLiteral("A1"), QStringLiteral("A2")})).ok);
    // Must be emptied before the retry, or the second write would fail at the same step.
    db::setStepHook({});
    EXPECT_EQ(rows(QStringLiteral("select documento from recpag order by documento")), QStringList({QStringLiteral("A1"), QStringLiteral("A2")}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from hstcobra")) + value(QStringLiteral("select count(*) from bordero")),
              QStringLiteral("00"));

    const AgreementOutcome out = rules().writeAgreement(agreement({QStringLiteral("A1"), QStringLiteral("A2")}));
    ASSERT_TRUE(out.ok) << qPrintable(out.refusal);
    EXPECT_EQ(out.number, QStringLiteral("002/24")) << "the failed write drew 001/24 after 999";
    // Each old debt goes to the history as paid today at its full 100, with a text naming the
    // plan's first document, here the down payment NP-00/3.
    EXPECT_EQ(rows(QStringLiteral("select documento,historico,valorreal,datapagamento from hstcobra order by documento")),
              QStringList({QStringLiteral("A1|Parcelamento N.NP-00/3 Data:10/03/2024|100|10/03/24"),
                           QStringLiteral("A2|Parcelamento N.NP-00/3 Data:10/03/2024|100|10/03/24")}));
    // The stored document is the plan's document followed directly by the agreement number:
    // "NP-00/3" and "002/24" give "NP-00/3002/24". The down payment enters as received, the
    // instalments as open, and 30 + 3 × 60 makes the 210 agreed. A1 and A2 are gone from the
    // table.
    EXPECT_EQ(rows(QStringLiteral("select documento,tipo,datavencimento,valorprevisto,historico from recpag order by documento")),
              QStringList({QStringLiteral("NP-00/3002/24|4|10/03/24|30|Compras de 2023"),
                           QStringLiteral("NP-01/3002/24|2|10/04/24|60|Compras de 2023"),
                           QStringLiteral("NP-02/3002/24|2|10/05/24|60|Compras de 2023"),
                           QStringLiteral("NP-03/3002/24|2|10/06/24|60|Compras de 2023")}));
    // Only a plan of ten or more closes on "Liquidado" (NP-12/12).
    EXPECT_EQ(rows(QStringLiteral("select plano,cliente,ocorrencia,valorprincipal,valornegociado from bordero order by documento")),
              QStringList({QStringLiteral("00/3|ANA/Ana Souza|Pendente|200|210"), QStringLiteral("01/3|ANA/Ana Souza|Pendente|200|210"),
                           QStringLiteral("02/3|ANA/Ana Souza|Pendente|200|210"), QStringLiteral("03/3|ANA/Ana Souza|Pendente|200|210")}));
}

// One long pass through the collector's window with keys and mouse: opening, filter panel, refused
// edits, the contact log, marking and printing a letter. The steps share the window, so each one
// starts from the state the previous one left.
TEST_F(Collection, ScreenFromTheMenuListsTodaysReturnsAndRefusesListEdits)
{
    debt(QStringLiteral("ANA"), QStringLiteral("D30"), 10, 30);
    debt(QStringLiteral("ANA"), QStringLiteral("D91"), 80, 91);
    debt(QStringLiteral("BIA"), QStringLiteral("B40"), 5, 40);
    contact(QStringLiteral("ANA"), QStringLiteral("D30"), QStringLiteral("2024-03-10 09:00:00"));
    // Comes before the menu is used, since the menu's button can only open a screen that has been
    // registered.
    finance::registerScreens();
    // Through the menu's own button, as the collector opens it.
    shell::TMenuPrincipal menu(testHub().realHub());
    menu.loginOnFirstActivation = false;
    menu.runButton(QStringLiteral("BtMenuCobranca"));
    // A guarded pointer, because the window belongs to the program and not to the test.
    QPointer<TCobranca> s = shell::Screens::openOf<TCobranca>();
    ASSERT_TRUE(s);
    // D30 has a return today, and D91 comes along as a debt of the same customer: 10 + 80 = 90.
    // B40 has no contact and stays off the opening list.
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Arquivo de Cobrança => 2 Registro(s) ( Total Débitos R$: 90,00 )"));
    {
        QStringList docs;
        QAbstractItemModel* m = s->findChild<QTableView*>(QStringLiteral("DbgCobranca"))->model();
        // The column is looked up by its title, so the check survives a change in the order of the
        // columns.
        int column = 0;
        while (column < m->columnCount() && m->headerData(column, Qt::Horizontal).toString() != QStringLiteral("Documento"))
            ++column;
        for (int r = 0; r < m->rowCount(); ++r)
            docs << m->index(r, column).data().toString();
        EXPECT_EQ(docs, QStringList({QStringLiteral("D30"), QStringLiteral("D91")}));
    }
    // The filter panel at 1024x768: inside the window, which keeps its size.
    s->resize(1024, 768);
    // Space presses the button as a user at the keyboard would, without depending on where it is
    // drawn.
    QTest::keyClick(s->findChild<QPushButton*>(QStringLiteral("FiltroOn")), Qt::Key_Space);
    ASSERT_TRUE(s->findChild<QWidget*>(QStringLiteral("PnFiltro"))->isVisible());
    EXPECT_LE(s->height(), 768);
    EXPECT_EQ(controlsOutside(s), QStringList());
    keepPicture(s, QStringLiteral("cobranca-filtro-1024x768.png"));
    QTest::keyClick(s->findChild<QPushButton*>(QStringLiteral("FiltroEsc")), Qt::Key_Space);
    EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("Band3"))->text(), QStringLiteral(" Maior 90 = 80,00"));
    auto* list = s->findChild<QTableView*>(QStringLiteral("DbgCobranca"));
    list->setFocus();
    {
        // Collects the text of each message box that appears while it is in scope, so the two
        // refused keys should leave two texts, in the order pressed.
        BoxAnswers boxes;
        QTest::keyClick(list, Qt::Key_Insert);
        QTest::keyClick(list, Qt::Key_Delete);
        ASSERT_EQ(boxes.texts.size(), 2);
        EXPECT_TRUE(boxes.texts[0].endsWith(QStringLiteral(" a Inclusão de novas Cobranças só é permitida em Contas a Receber !!! Operação Abortada Tecle (Enter) !!!")));
        EXPECT_TRUE(boxes.texts[1].contains(QStringLiteral("só podem ser Excluídos")));
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from recpag")), QStringLiteral("3"));

    // A contact row typed in the log's grid: refused without an occurrence,
    // then saved from the last column by Enter.
    auto* log = s->findChild<QTableView*>(QStringLiteral("DbgOcorrencia"));
    log->setFocus();
    QTest::keyClick(log, Qt::Key_Insert);
    ASSERT_EQ(log->currentIndex().column(), 1) << "the new row starts at \"Contato\"";
    // Kept for later: the test comes back to this row after the refusal has moved the selection.
    const int added = log->currentIndex().row();
    // Types over the current cell: F2 opens its editor and Enter commits. The queued calls are
    // then delivered at once, so that what the grid postponed is done before the next key arrives.
    auto typeCell = [log](const QString& text) {
        QTest::keyClick(log, Qt::Key_F2);
        QLineEdit* editor = openEditor(log);
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    };
    typeCell(QStringLiteral("Ana"));
    // Enter moves one column to the right, and 5 is the last one, from which the next Enter tries
    // to save the row.
    while (log->currentIndex().column() < 5)
        QTest::keyClick(log, Qt::Key_Return);
    {
        BoxAnswers boxes;
        QTest::keyClick(log, Qt::Key_Return);
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].endsWith(QStringLiteral(" Tipo de Ocorrência não pode ficar em Branco !!!")));
    }
    EXPECT_EQ(log->currentIndex().column(), 3) << "the refusal selects the occurrence";
    EXPECT_EQ(value(QStringLiteral("select count(*) from ocorreu where contato='Ana'")), QStringLiteral("0"));
    typeCell(QStringLiteral("PROMETEU PAGAR"));
    // Straight to the last column of the same row, where Enter saves it now that the occurrence is
    // filled.
    log->setCurrentIndex(log->model()->index(added, 5));
    QTest::keyClick(log, Qt::Key_Return);
    // The customer was not typed: it comes from the debt selected in the list above the log.
    EXPECT_EQ(rows(QStringLiteral("select contato,ocorrencia,cliente from ocorreu where contato='Ana'")),
              QStringList{QStringLiteral("Ana|PROMETEU PAGAR|ANA")});

    // A double click marks a row: aqua while it is young.
    const QRect first = list->visualRect(list->model()->index(0, 2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
    // Only the first row is marked and turns aqua at 30 days late. The second is D91, unmarked,
    // which keeps the black of its age.
    EXPECT_EQ(s->rules().marks().size(), 1);
    EXPECT_EQ(list->model()->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 255));
    EXPECT_EQ(list->model()->index(1, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::black));

    // A letter needs its sender.
    {
        BoxAnswers boxes;
        QTest::keyClick(s->findChild<QPushButton*>(QStringLiteral("Imprimir")), Qt::Key_Space);
        // The listing is chosen by its text; no sender is filled in, which is the one thing that
        // stops this letter.
        auto* tipo = s->findChild<QComboBox*>(QStringLiteral("CbTipoListagem"));
        tipo->setCurrentIndex(tipo->findText(QStringLiteral("Carta de Cobrança tipo ( 1 )")));
        QTest::keyClick(s->findChild<QPushButton*>(QStringLiteral("ImprimirEnter")), Qt::Key_Space);
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].endsWith(QStringLiteral(", para emissão de Carta é necessário definir qual o nome do Remetente !!!")));
    }
    keepPicture(s, QStringLiteral("cobranca-list.png"));
    s->close();
}

// Prints from the debts listed at that moment, first the analytic listing and then a receipt for
// the selected row. BIA is deliberately left out of the customer register for the receipt's
// refusal.
TEST_F(Collection, AnalyticListingAndReceiptOfTheListedDebts)
{
    run(QStringLiteral("insert into cliente (fantasia,nome,cpf) values ('ANA','Ana Souza','123.456.789-09')"));
    debt(QStringLiteral("ANA"), QStringLiteral("A1"), 100, 10);
    debt(QStringLiteral("ANA"), QStringLiteral("A2"), 50, 20);
    debt(QStringLiteral("BIA"), QStringLiteral("B1"), 7, 15);
    contact(QStringLiteral("ANA"), QStringLiteral("A1"), QStringLiteral("2024-03-10 09:00:00"));
    // Written by hand because contact() has a fixed occurrence. The distinct text lets the
    // listing's repetitions be counted for each contact.
    run(QStringLiteral("insert into ocorreu (empresa,cliente,documento,datahoracontato,ocorrencia) "
                       "values ('LOJA','ANA','A2','2024-03-05 10:00:00','LIGAR DEPOIS')"));
    auto* s = new TCobranca(hub());
    s->EditarCobranca({});
    // Every overdue debt, whatever its returns.
    s->findChild<QLineEdit*>(QStringLiteral("DataRetorno"))->clear();
    s->FiltroSigaClick();
    ASSERT_EQ(s->totals().count, 3);

    // Each debt followed by its customer's contacts: two debts of one
    // customer repeat them, a customer without contacts has none.
    const auto analytic = s->montaImpressao(QStringLiteral("Listagem Analítica"));
    ASSERT_TRUE(analytic);
    const QString text = analytic->text();
    // Two contacts under each of ANA's two debts, so each text appears twice.
    EXPECT_EQ(text.count(QStringLiteral("LIGAR DEPOIS")), 2) << qPrintable(text);
    EXPECT_EQ(text.count(QStringLiteral("PROMETEU PAGAR")), 2);
    // section() takes what follows the first "BIA", so a contact printed under her debt would be
    // found there.
    EXPECT_FALSE(text.section(QStringLiteral("BIA"), 1).contains(QStringLiteral("LIGAR"))) << "BIA comes last, alone";
    // 100 + 50 + 7 = 157.
    EXPECT_TRUE(text.contains(QStringLiteral("157,00"))) << "the total of the listed debts";
    EXPECT_EQ(testing_support::reportMisfits(*analytic), QStringList{});

    // A receipt needs a registered customer.
    auto* list = s->findChild<QTableView*>(QStringLiteral("DbgCobranca"));
    auto* recibo = s->findChild<QPushButton*>(QStringLiteral("BtRecibo"));
    ASSERT_TRUE(recibo);
    // Row 2 is BIA's debt, whose customer is not in the register.
    list->setCurrentIndex(list->model()->index(2, 1));
    {
        BoxAnswers boxes;
        QTest::keyClick(recibo, Qt::Key_Space);
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral(", Cliente não Cadastrado, use F3 para Pesquisar Clientes.")));
    }
    list->setCurrentIndex(list->model()->index(0, 1));
    // With a registered customer the button prints nothing yet: it opens the print panel with
    // "Recibo" already chosen.
    QTest::keyClick(recibo, Qt::Key_Space);
    auto* tipo = s->findChild<QComboBox*>(QStringLiteral("CbTipoListagem"));
    EXPECT_TRUE(s->findChild<QFrame*>(QStringLiteral("PnImprimir"))->isVisible());
    EXPECT_EQ(tipo->currentText(), QStringLiteral("Recibo"));
    const auto receipt = s->montaImpressao(QStringLiteral("Recibo"));
    ASSERT_TRUE(receipt);
    const QString paper = receipt->text();
    // The due date is read from the row selected in the list, so the month expected does not
    // depend on which of ANA's debts comes first.
    const QDate due = s->lista().fieldByName(QStringLiteral("DataVencimento")).asDate();
    EXPECT_TRUE(paper.contains(QStringLiteral("RECIBO"))) << qPrintable(paper);
    EXPECT_TRUE(paper.contains(QStringLiteral("Mês de Referência")));
    EXPECT_TRUE(paper.contains(shell::GetMonthName(due) + QStringLiteral(" de 2024")));
    EXPECT_TRUE(paper.contains(QStringLiteral("123.456.789-09")));
    EXPECT_TRUE(paper.contains(QStringLiteral("Servindo assim como comprovante de quitação.")));
    s->close();
}

// A user of some of the group's companies collects their debts alone: the
// list, its count, its bands and what it prints.
TEST_F(Collection, AUserOfSomeCompaniesListsAndPrintsTheirDebtsAlone)
{
    debt(QStringLiteral("ANA"), QStringLiteral("LJ-0001"), 70, 10);
    debt(QStringLiteral("BIA"), QStringLiteral("FL-0001"), 90, 40);
    // debt() writes every row for LOJA, so the second one is moved to FILIAL afterwards.
    run(QStringLiteral("update recpag set empresa='FILIAL' where documento='FL-0001'"));
    // The group and the visible companies are shared with the tests that follow, so their values
    // are kept here and put back at the end.
    const QStringList group = dm().EmpresaGrupo, visible = hub().prices().EmpresaVisivel;
    dm().EmpresaGrupo = {QStringLiteral("FILIAL"), QStringLiteral("LOJA")};
    // What one user sees: the companies, the window's title, the label of the band from 31 to 59
    // days, and whether FILIAL's debt belongs in the list. That debt is 40 days late, so it alone
    // fills the band with 90,00.
    struct Case {
        QStringList seen;
        const char* caption;
        const char* band1;
        bool filial;
    } cases[] = {{{"LOJA"}, "Arquivo de Cobrança => 1 Registro(s) ( Total Débitos R$: 70,00 )", " Maior 30 = 0,00", false},
                 {{"FILIAL", "LOJA"}, "Arquivo de Cobrança => 2 Registro(s) ( Total Débitos R$: 160,00 )", " Maior 30 = 90,00", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.seen.join(',')));
        // Set before the window is created, so its first list already follows this user's
        // companies.
        hub().prices().EmpresaVisivel = c.seen;
        QPointer<TCobranca> s = new TCobranca(hub());
        s->EditarCobranca({});
        s->findChild<QLineEdit*>(QStringLiteral("DataRetorno"))->clear();
        s->FiltroSigaClick();
        EXPECT_EQ(s->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("Band1"))->text(), QString::fromUtf8(c.band1));
        EXPECT_EQ(s->findChild<QTableView*>(QStringLiteral("DbgCobranca"))->model()->rowCount(), c.filial ? 2 : 1);
        for (const QString& listing : {QStringLiteral("Listagem Sintética"), QStringLiteral("Listagem Analítica")}) {
            const auto paper = s->montaImpressao(listing);
            ASSERT_TRUE(paper) << qPrintable(listing);
            const QString text = paper->text();
            EXPECT_TRUE(text.contains(QStringLiteral("ANA"))) << qPrintable(listing);
            // Customer and total are checked on the paper as well as in the grid, since a listing
            // that gathered its own rows could show debts the list leaves out.
            EXPECT_EQ(text.contains(QStringLiteral("BIA")), c.filial) << qPrintable(listing) << qPrintable(text);
            EXPECT_EQ(text.contains(QStringLiteral("160,00")), c.filial) << qPrintable(listing) << qPrintable(text);
        }
        s->close();
        // The guarded pointer is null if closing has already deleted the window, and deleting null
        // does nothing; otherwise the window goes before the next case makes its own.
        delete s;
    }
    dm().EmpresaGrupo = group;
    hub().prices().EmpresaVisivel = visible;
}

// With several companies the filter's "Empresa" lists the user's own
// companies, ticked; the ticks choose the rows and name the companies in
// the listing's heading.
TEST_F(Collection, TheCompanyListOffersTheUsersCompaniesAndItsTicksChoose)
{
    debt(QStringLiteral("ANA"), QStringLiteral("LJ-0001"), 70, 10);
    debt(QStringLiteral("BIA"), QStringLiteral("FL-0001"), 90, 40);
    debt(QStringLiteral("CAIO"), QStringLiteral("DP-0001"), 30, 40);
    run(QStringLiteral("update recpag set empresa='FILIAL' where documento='FL-0001'"));
    run(QStringLiteral("update recpag set empresa='DEPOSITO' where documento='DP-0001'"));
    const QStringList group = dm().EmpresaGrupo, visible = hub().prices().EmpresaVisivel;
    // A third shared value to restore, besides the group and the visible companies.
    const QString multi = hub().setting(QStringLiteral("MultiEmpresa"));
    dm().EmpresaGrupo = {QStringLiteral("DEPOSITO"), QStringLiteral("FILIAL"), QStringLiteral("LOJA")};
    hub().prices().EmpresaVisivel = {QStringLiteral("FILIAL"), QStringLiteral("LOJA")};
    hub().setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("S"));
    QPointer<TCobranca> s = new TCobranca(hub());
    s->EditarCobranca({});
    s->findChild<QLineEdit*>(QStringLiteral("DataRetorno"))->clear();
    auto* list = s->findChild<QListWidget*>(QStringLiteral("CbEmpresa"));
    ASSERT_TRUE(list);
    QStringList offered;
    // Writes each name with a "+" when ticked, so one comparison covers the names, their order and
    // their ticks.
    for (int i = 0; i < list->count(); ++i)
        offered << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QString());
    EXPECT_EQ(offered, (QStringList{QStringLiteral("FILIAL+"), QStringLiteral("LOJA+")}));
    // Gathers the documents now in the grid, sorted, so that the checks depend on which debts are
    // listed and not on the list's order.
    const auto documents = [&] {
        QStringList d;
        auto* model = s->findChild<QTableView*>(QStringLiteral("DbgCobranca"))->model();
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Documento"))
                    d << model->index(r, c).data().toString();
        d.sort();
        return d;
    };
    s->FiltroSigaClick();
    // Both ticks are on, yet CAIO's DP-0001 is absent: ticking everything means all the user's
    // companies, not all of the group's.
    EXPECT_EQ(documents(), (QStringList{QStringLiteral("FL-0001"), QStringLiteral("LJ-0001")}));
    // The filter panel by keys: the list's first company unticked.
    QAbstractButton* filtroOn = s->findChild<QAbstractButton*>(QStringLiteral("FiltroOn"));
    ASSERT_TRUE(filtroOn);
    QTest::mouseClick(filtroOn, Qt::LeftButton);
    list->setFocus();
    // Home goes to the first item, FILIAL, and Space switches its tick off. The rows change only
    // when "Siga" is pressed.
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("FiltroSiga")), Qt::LeftButton);
    EXPECT_EQ(documents(), QStringList{QStringLiteral("LJ-0001")});
    const auto paper = s->montaImpressao(QStringLiteral("Listagem Sintética"));
    ASSERT_TRUE(paper);
    // The heading names the ticked company by its first three letters.
    EXPECT_TRUE(paper->text().contains(QStringLiteral("(Emp=LOJ)"))) << qPrintable(paper->text());
    EXPECT_FALSE(paper->text().contains(QStringLiteral("BIA"))) << qPrintable(paper->text());
    s->close();
    delete s;
    dm().EmpresaGrupo = group;
    hub().prices().EmpresaVisivel = visible;
    hub().setSetting(QStringLiteral("MultiEmpresa"), multi);
}

// The whole agreement as a user makes it: open the panel, try to write without a plan, enter a
// discount, make the plan, correct it in the grid, fill the required fields and write it.
TEST_F(Collection, AgreementFromThePaymentPanelByKeys)
{
    run(QStringLiteral("insert into cliente (fantasia,nome,juros,multa) values ('ANA','Ana Souza',0,0)"));
    debt(QStringLiteral("ANA"), QStringLiteral("A1"), 100, 30);
    debt(QStringLiteral("ANA"), QStringLiteral("A2"), 200, 40);
    contact(QStringLiteral("ANA"), QStringLiteral("A1"), QStringLiteral("2024-03-10 09:00:00"));
    auto* s = new TCobranca(hub());
    s->EditarCobranca({});
    ASSERT_EQ(s->totals().count, 2);
    s->resize(1024, 768);
    QTest::keyClick(s->findChild<QPushButton*>(QStringLiteral("BtPagamento")), Qt::Key_Space);
    // The panel opens over the list: the window keeps its size, and every
    // button of the panel is inside it.
    EXPECT_LE(s->height(), 768);
    EXPECT_EQ(controlsOutside(s), QStringList());
    keepPicture(s, QStringLiteral("cobranca-pagamento-1024x768.png"));
    // Empties an edit of the panel and types into it key by key, so the edit's own key handling
    // takes part.
    auto type = [s](const char* name, const QString& text) {
        auto* e = s->findChild<QLineEdit*>(QLatin1String(name));
        e->clear();
        QTest::keyClicks(e, text);
    };
    // The sum of the two listed debts, 100 + 200. Neither is marked, so the panel covers the whole
    // list.
    EXPECT_EQ(s->findChild<QLineEdit*>(QStringLiteral("PgValorDivida"))->text(), QStringLiteral("300,00"));
    {
        BoxAnswers boxes;
        QTest::keyClick(s->findChild<QPushButton*>(QStringLiteral("EfetivarParcelamento")), Qt::Key_Space);
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].endsWith(QStringLiteral(", é necessário Realizar o Parcelamento antes de Efetivar !!!")));
    }
    // A discount typed and left lowers the agreed amount.
    type("PgDesconto", QStringLiteral("30"));
    QTest::keyClick(s->findChild<QLineEdit*>(QStringLiteral("PgDesconto")), Qt::Key_Return);
    // 300 less the discount of 30. Enter leaves the edit, which is when the amount is worked out
    // again.
    EXPECT_EQ(s->findChild<QLineEdit*>(QStringLiteral("PgValorCorrigido"))->text(), QStringLiteral("270,00"));
    // The discount is taken back, so the plan that follows divides the full 300 into three of 100.
    type("PgDesconto", QString());
    QTest::keyClick(s->findChild<QLineEdit*>(QStringLiteral("PgDesconto")), Qt::Key_Return);
    type("PagamentoParcelas", QStringLiteral("3"));
    type("PrimeiraParcela", QStringLiteral("15/04/2024"));
    QTest::keyClick(s->findChild<QPushButton*>(QStringLiteral("PagamentoSiga")), Qt::Key_Space);
    ASSERT_EQ(s->plano().size(), 3u);
    EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("TotalParcelamento"))->text(), QStringLiteral("300,00"));
    // The first instalment's cheque and the last's due date typed in the plan's grid.
    auto* plan = s->findChild<QTableView*>(QStringLiteral("DbgParcelamento"));
    // Edits one cell of the plan: column 1 is the due date and column 4 the cheque. The grid may
    // hold an edit as pending, so pending edits are run before the test reads plano().
    auto typePlan = [plan](int row, int column, const QString& text) {
        plan->setFocus();
        plan->setCurrentIndex(plan->model()->index(row, column));
        QTest::keyClick(plan, Qt::Key_F2);
        QLineEdit* editor = openEditor(plan);
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        // What the program does before the next key.
        ui::QueryGridModel::runAllPendingEdits();
    };
    typePlan(0, 4, QStringLiteral("CH-77"));
    typePlan(2, 1, QStringLiteral("20/06/2024"));
    ASSERT_EQ(s->plano().size(), 3u);
    EXPECT_EQ(s->plano()[0].cheque, QStringLiteral("CH-77"));
    EXPECT_EQ(s->plano()[2].vencimento, QDate(2024, 6, 20));
    // The cost accounts, the payment form and the origin of the debt are needed for writing; the
    // refusal checked earlier came from the missing plan.
    for (const char* box : {"EdPrincipal", "EdSecundario", "EdFormaPagamento"})
        QTest::keyClicks(s->findChild<QComboBox*>(QLatin1String(box)), QStringLiteral("X"));
    QTest::keyClicks(s->findChild<QPlainTextEdit*>(QStringLiteral("MemoOrigemDebito")), QStringLiteral("Compras"));
    {
        BoxAnswers boxes;
        // The written agreement opens a print preview. This closes it, so the test can go on, and
        // counts it.
        PreviewCloser previews;
        QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("EfetivarParcelamento")), Qt::LeftButton);
        EXPECT_EQ(previews.shown, 1) << "the agreement prints once written";
        EXPECT_TRUE(boxes.texts.isEmpty()) << qPrintable(boxes.texts.join(u'\n'));
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from hstcobra")), QStringLiteral("2"));
    // The typed cheque is stored as the first instalment's document number, and the changed due
    // date replaces 15/06 in the last. The cut to seven characters drops the agreement number.
    EXPECT_EQ(rows(QStringLiteral("select left(documento,7),valorprevisto,numerodocumento,datavencimento from recpag order by documento")),
              QStringList({QStringLiteral("NP-01/3|100|CH-77|15/04/24"), QStringLiteral("NP-02/3|100||15/05/24"),
                           QStringLiteral("NP-03/3|100||20/06/24")}));
    s->close();
}

// The plan belongs to the debts the panel was opened for: leaving the panel
// or a change of the listed or marked debts empties it, and "Efetivar" never
// writes one customer's plan over another's debts.
TEST_F(Collection, ThePlanGoesWithTheDebtsItWasMadeFor)
{
    run(QStringLiteral("insert into cliente (fantasia,nome,juros,multa) values ('ANA','Ana Souza',0,0),('BIA','Bia Lima',0,0)"));
    debt(QStringLiteral("ANA"), QStringLiteral("A1"), 900, 30);
    debt(QStringLiteral("BIA"), QStringLiteral("B1"), 500, 30);
    debt(QStringLiteral("BIA"), QStringLiteral("B2"), 500, 40);
    auto* s = new TCobranca(hub());
    s->EditarCobranca({});
    s->findChild<QLineEdit*>(QStringLiteral("DataRetorno"))->clear();
    auto click = [s](const char* name) { QTest::keyClick(s->findChild<QPushButton*>(QLatin1String(name)), Qt::Key_Space); };
    auto type = [s](const char* name, const QString& text) {
        auto* e = s->findChild<QLineEdit*>(QLatin1String(name));
        e->clear();
        QTest::keyClicks(e, text);
    };
    // Filters through the panel as a user does, because it is the new list that has to empty the
    // plan.
    auto filterTo = [&](const QString& cliente) {
        click("FiltroOn");
        type("ClienteFilter", cliente);
        click("FiltroSiga");
    };
    // Filled once at the start, so that when "Efetivar" refuses later, the missing plan is the
    // only thing left to refuse for.
    for (const char* box : {"EdPrincipal", "EdSecundario", "EdFormaPagamento"})
        QTest::keyClicks(s->findChild<QComboBox*>(QLatin1String(box)), QStringLiteral("X"));
    QTest::keyClicks(s->findChild<QPlainTextEdit*>(QStringLiteral("MemoOrigemDebito")), QStringLiteral("Compras"));
    // Expects exactly one message, the one about the missing plan.
    auto efetivarRefuses = [&] {
        BoxAnswers boxes;
        PreviewCloser previews;  // an agreement written would print
        click("EfetivarParcelamento");
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].endsWith(QStringLiteral(", é necessário Realizar o Parcelamento antes de Efetivar !!!")))
            << qPrintable(boxes.texts[0]);
    };
    auto* pagamento = s->findChild<QFrame*>(QStringLiteral("PnPagamento"));

    // ANA's 900,00 in 3 × 300,00; then the list filtered to BIA, whose panel
    // has no plan until "Siga".
    filterTo(QStringLiteral("ANA"));
    click("BtPagamento");
    type("PagamentoParcelas", QStringLiteral("3"));
    type("PrimeiraParcela", QStringLiteral("15/04/2024"));
    click("PagamentoSiga");
    ASSERT_EQ(s->plano().size(), 3u);
    filterTo(QStringLiteral("BIA"));
    EXPECT_TRUE(s->plano().empty());
    click("BtPagamento");
    // BIA's two debts of 500. The panel was opened again after the filter, so its sum is already
    // hers while the grid has no rows.
    EXPECT_EQ(s->findChild<QLineEdit*>(QStringLiteral("PgValorDivida"))->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(s->findChild<QTableView*>(QStringLiteral("DbgParcelamento"))->model()->rowCount(), 0);
    efetivarRefuses();

    // BIA's plan made, then one of her debts marked: the panel's sums and
    // plan were of both, and go.
    type("PagamentoParcelas", QStringLiteral("2"));
    click("PagamentoSiga");
    ASSERT_EQ(s->plano().size(), 2u);
    auto* list = s->findChild<QTableView*>(QStringLiteral("DbgCobranca"));
    // Row 0 is one of BIA's two debts; both are worth 500, so the sum expected afterwards does not
    // depend on which one it is.
    const QRect row = list->visualRect(list->model()->index(0, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(s->rules().marks().size(), 1);
    EXPECT_TRUE(s->plano().empty());
    EXPECT_FALSE(pagamento->isVisible());
    click("BtPagamento");
    // Once a row is marked, the panel takes the marked debts instead of the whole list: 500 and no
    // longer 1.000.
    EXPECT_EQ(s->findChild<QLineEdit*>(QStringLiteral("PgValorDivida"))->text(), QStringLiteral("500,00"));
    efetivarRefuses();

    // Esc leaves the panel and its plan.
    click("PagamentoSiga");
    ASSERT_EQ(s->plano().size(), 2u);
    click("PagamentoEsc");
    click("BtPagamento");
    efetivarRefuses();
    // After three refusals the table holds the same three debts, and the history is empty.
    EXPECT_EQ(rows(QStringLiteral("select documento from recpag order by documento")),
              QStringList({QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("B2")}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from hstcobra")), QStringLiteral("0"));
    s->close();
}

// A point typed in the panel's amounts is their decimal comma: the charges,
// the discount and the daily rate take it as the comma key, the down
// payment reads it so.
TEST_F(Collection, APointTypedInThePaymentPanelIsTheDecimalComma)
{
    // Switches off the charges the panel would start with, so that those typed below are the only
    // ones in the sums.
    run(QStringLiteral("update configgr set CobEncargos=0"));
    run(QStringLiteral("insert into cliente (fantasia,nome,juros,multa) values ('ANA','Ana Souza',0,0)"));
    debt(QStringLiteral("ANA"), QStringLiteral("A1"), 1000, 30);
    auto* s = new TCobranca(hub());
    s->EditarCobranca({});
    s->findChild<QLineEdit*>(QStringLiteral("DataRetorno"))->clear();
    s->FiltroSigaClick();
    QTest::keyClick(s->findChild<QPushButton*>(QStringLiteral("BtPagamento")), Qt::Key_Space);
    auto edit = [s](const char* name) { return s->findChild<QLineEdit*>(QLatin1String(name)); };
    // Enter after each text leaves the edit, and the corrected amount follows from that.
    auto type = [&](const char* name, const QString& text) {
        edit(name)->clear();
        QTest::keyClicks(edit(name), text);
        QTest::keyClick(edit(name), Qt::Key_Return);
    };
    type("PgEncargos", QStringLiteral("2.5"));
    EXPECT_EQ(edit("PgEncargos")->text(), QStringLiteral("2,5"));
    // The charges are a percentage: 1000 + 2,5% = 1025.
    EXPECT_EQ(edit("PgValorCorrigido")->text(), QStringLiteral("1.025,00"));
    type("PgDesconto", QStringLiteral("75.5"));
    // The discount is an amount: 1025 − 75,50 = 949,50.
    EXPECT_EQ(edit("PgValorCorrigido")->text(), QStringLiteral("949,50"));
    type("PgValorEntrada", QStringLiteral("149.50"));
    type("DataEntrada", QStringLiteral("10/03/2024"));
    type("PagamentoJuros", QStringLiteral("0.1"));
    type("PagamentoParcelas", QStringLiteral("1"));
    // 30 days after 10/03/2024, the day of the down payment.
    type("PrimeiraParcela", QStringLiteral("09/04/2024"));
    {
        BoxAnswers boxes;
        QTest::keyClick(s->findChild<QPushButton*>(QStringLiteral("PagamentoSiga")), Qt::Key_Space);
        EXPECT_TRUE(boxes.texts.isEmpty()) << qPrintable(boxes.texts.join(u'\n'));
    }
    // 800,00 left after the down payment, 30 days at 0,1 a day.
    ASSERT_EQ(s->plano().size(), 2u);
    EXPECT_DOUBLE_EQ(s->plano()[0].valor, 149.5);
    // 949,50 − 149,50 = 800, and 800 × 0,1% × 30 days = 24, hence 824.
    EXPECT_DOUBLE_EQ(s->plano()[1].valor, 824);
    s->close();
}

// A plan is shown only if its rows could be stored. The test takes the table away, presses "Siga",
// then puts it back and presses again.
TEST_F(Collection, APlanThatCannotBeWrittenIsNotMade)
{
    // The workstation's plan table gone: "Siga" says so, shows no plan and
    // "Efetivar" has nothing to write.
    run(QStringLiteral("insert into cliente (fantasia,nome,juros,multa) values ('ANA','Ana Souza',0,0)"));
    debt(QStringLiteral("ANA"), QStringLiteral("A1"), 100, 30);
    // Renames the table for as long as the object lives. The destructor puts it back even when an
    // assertion leaves the block early, so later tests find it. The constructor uses EXPECT
    // because an ASSERT returns from its function, which a constructor does not allow.
    struct TableAway {
        TableAway() { EXPECT_TRUE(db::Query(&hub().Tmp).exec(QStringLiteral("rename table parcela to parcela_fora"))); }
        ~TableAway() { db::Query(&hub().Tmp).exec(QStringLiteral("rename table parcela_fora to parcela")); }
    };
    auto* s = new TCobranca(hub());
    s->EditarCobranca({});
    QTest::keyClick(s->findChild<QPushButton*>(QStringLiteral("BtPagamento")), Qt::Key_Space);
    QTest::keyClicks(s->findChild<QLineEdit*>(QStringLiteral("PagamentoParcelas")), QStringLiteral("2"));
    auto* first = s->findChild<QLineEdit*>(QStringLiteral("PrimeiraParcela"));
    first->clear();
    QTest::keyClicks(first, QStringLiteral("15/04/2024"));
    // Counted beforehand, so that the one line the failure adds is seen whatever the log already
    // held.
    const qsizetype logged = audit(QStringLiteral("Parcelamento")).size();
    {
        // Declared before the box collector, so it is destroyed after it: the table stays away
        // until the messages have been dealt with.
        TableAway away;
        BoxAnswers boxes;
        QTest::keyClick(s->findChild<QPushButton*>(QStringLiteral("PagamentoSiga")), Qt::Key_Space);
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].endsWith(QStringLiteral(", não foi possível gravar as Parcelas, o Parcelamento não foi feito !!!")))
            << qPrintable(boxes.texts[0]);
    }
    // The plan in memory, its total and the grid must agree that there is no plan; rows left in
    // any of them would look like an agreement ready to write.
    EXPECT_TRUE(s->plano().empty());
    EXPECT_TRUE(s->findChild<QLabel*>(QStringLiteral("TotalParcelamento"))->text().isEmpty());
    EXPECT_EQ(s->findChild<QTableView*>(QStringLiteral("DbgParcelamento"))->model()->rowCount(), 0);
    EXPECT_EQ(audit(QStringLiteral("Parcelamento")).size(), logged + 1);
    // With the other required fields filled, the refusal can only come from the missing plan.
    for (const char* box : {"EdPrincipal", "EdSecundario", "EdFormaPagamento"})
        QTest::keyClicks(s->findChild<QComboBox*>(QLatin1String(box)), QStringLiteral("X"));
    QTest::keyClicks(s->findChild<QPlainTextEdit*>(QStringLiteral("MemoOrigemDebito")), QStringLiteral("Compras"));
    {
        BoxAnswers boxes;
        QTest::keyClick(s->findChild<QPushButton*>(QStringLiteral("EfetivarParcelamento")), Qt::Key_Space);
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].endsWith(QStringLiteral(", é necessário Realizar o Parcelamento antes de Efetivar !!!")));
    }
    EXPECT_EQ(rows(QStringLiteral("select documento from recpag")), QStringList{QStringLiteral("A1")});
    // With the table back the same keys make the plan.
    {
        BoxAnswers boxes;
        // Nothing is typed again: the failure left the number of instalments and the first due
        // date in their edits.
        QTest::keyClick(s->findChild<QPushButton*>(QStringLiteral("PagamentoSiga")), Qt::Key_Space);
        EXPECT_TRUE(boxes.texts.isEmpty()) << qPrintable(boxes.texts.join(u'\n'));
    }
    EXPECT_EQ(s->plano().size(), 2u);
    s->close();
}

} // namespace
