// The ledger screen's operations on several rows: the multiple write-off
// takes only the open rows of its mode and counts what it settled, clones
// step their dates, amounts and numbers, a failure in the middle writes
// nothing, and the workstation's marks toggle.
#include "routine_fixture.h"
#include "finance/ledger/ledgeroperations.h"
#include "data/genericodb.h"
#include "platform/db/crashpoint.h"

using namespace testing_support;
using namespace finance::internal;

namespace {

class LedgerOperationsTest : public RoutineTest<LedgerOperationsTest> {
public:
    static QString prefix() { return QStringLiteral("cprops"); }
    static QStringList tables()
    {
        return {QStringLiteral("recpag"), QStringLiteral("cliente"), QStringLiteral("configgr"), QStringLiteral("contador"),
                QStringLiteral("tmp\\marca")};
    }

protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        clear({QStringLiteral("recpag"), QStringLiteral("cliente")});
        exec(hub().Tmp, QStringLiteral("delete from marca"));
    }
    void TearDown() override { db::setStepHook({}); }
    static void row(const char* tipo, const char* due, const char* expected, const char* paid = "0", const char* documento = "DOC")
    {
        run(QStringLiteral("insert into recpag (empresa,tipo,documento,datadocumento,datavencimento,valorprevisto,valorreal,"
                           "tipolancamento,conciliado,cliente,historico) values ('LOJA','%1','%2','2025-01-02','%3',%4,%5,"
                           "'NORMAL','NÃO','BETA','')")
                .arg(QLatin1String(tipo), QLatin1String(documento), QLatin1String(due), QLatin1String(expected),
                     QLatin1String(paid)));
    }
    static QString ledger(const char* columns = "tipo,datapagamento,valorreal")
    {
        return rows(QStringLiteral("select %1 from recpag order by recno").arg(QLatin1String(columns))).join(QLatin1Char(';'));
    }
    static LedgerOperations ops() { return LedgerOperations(hub(), QDate(2025, 3, 10)); }
};

TEST_F(LedgerOperationsTest, WriteOffSettlesTheOpenRowsOfItsModeAtTheirDueDate)
{
    // Mode, the open type it takes and the type it writes.
    for (const auto& [mode, open, settled] : {std::tuple{"1", "1", "3"}, {"2", "2", "4"}, {"5", "5", "6"}}) {
        SCOPED_TRACE(mode);
        clear({QStringLiteral("recpag")});
        row(open, "2025-02-05", "100");
        row(open, "2025-02-20", "40.5");
        row(open, "2025-02-21", "30", "30");  // a paid value: never taken
        row(open, "2025-03-01", "10");        // due after the range
        row(mode[0] == '1' ? "2" : "1", "2025-02-10", "20");
        const WriteOffResult r = ops().multipleWriteOff({.mode = QLatin1String(mode), .vencimentoInicio = QStringLiteral("01/02/2025"),
                                                         .vencimentoFim = QStringLiteral("28/02/2025")});
        ASSERT_FALSE(r.refusal);
        EXPECT_EQ(r.count, 2);
        const QString s = QLatin1String(settled), o = QLatin1String(open);
        EXPECT_EQ(ledger(), QStringList({s + QStringLiteral("|05/02/25|100"), s + QStringLiteral("|20/02/25|40,5"),
                                         o + QStringLiteral("||30"), o + QStringLiteral("||0"),
                                         QString(mode[0] == '1' ? QStringLiteral("2") : QStringLiteral("1")) + QStringLiteral("||0")})
                                .join(QLatin1Char(';')));
        EXPECT_TRUE(audit(QStringLiteral("Baixa Multipla")).back().endsWith(QStringLiteral("( Qtde=2 )")));
    }
}

TEST_F(LedgerOperationsTest, WriteOffTakesTheTypedCompletionAndRefusesBadDates)
{
    row("1", "2025-02-05", "100");
    const QString before = ledger();
    // A payment date after today and a blank due date stop before anything is written.
    const std::tuple<const char*, const char*, const char*, const char*> refused[] = {
        {"01/02/2025", "28/02/2025", "11/03/2025", ", a Data do Pagamento não pode ser maior que a data de Hoje !!!"},
        {"__/__/____", "28/02/2025", "", ", a Data do Vencimento não pode Ficar em Branco !!!"},
        {"01/02/2025", "", "", ", a Data do Vencimento não pode Ficar em Branco !!!"}};
    for (const auto& [inicio, fim, pagamento, message] : refused) {
        const WriteOffResult r = ops().multipleWriteOff({.mode = QStringLiteral("1"), .vencimentoInicio = QLatin1String(inicio),
                                                         .vencimentoFim = QLatin1String(fim), .pagamento = QLatin1String(pagamento)});
        ASSERT_TRUE(r.refusal);
        EXPECT_EQ(r.refusal->text, QString::fromUtf8(message));
    }
    EXPECT_EQ(ledger(), before);

    const WriteOffResult r = ops().multipleWriteOff({.mode = QStringLiteral("1"), .vencimentoInicio = QStringLiteral("01/02/2025"),
                                                     .vencimentoFim = QStringLiteral("28/02/2025"),
                                                     .pagamento = QStringLiteral("10/03/2025"), .conta = QStringLiteral("BANCO"),
                                                     .forma = QStringLiteral("PIX"), .conciliado = true});
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(ledger("tipo,datapagamento,valorreal,clienteconta,formapagamento,conciliado,operador"),
              QStringLiteral("3|10/03/25|100|BANCO|PIX|SIM|ana"));
    // Nothing left open: a second run settles nothing.
    EXPECT_EQ(ops().multipleWriteOff({.mode = QStringLiteral("1"), .vencimentoInicio = QStringLiteral("01/02/2025"),
                                      .vencimentoFim = QStringLiteral("28/02/2025")}).count, 0);
}

TEST_F(LedgerOperationsTest, ClonesStepDatesAmountsAndNumbers)
{
    CloneSource s{.documento = QStringLiteral("NF 10 "), .tipo = QStringLiteral("1"), .numeroDocumento = QStringLiteral("CHQ 000123"),
                  .emissao = QDate(2025, 1, 15), .vencimento = QDate(2025, 1, 31), .valorPrevisto = 100};
    struct Case {
        const char* name;
        CloneRequest request;
        std::vector<QDate> due;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"month", {.quantity = 3}, {QDate(2025, 2, 28), QDate(2025, 3, 31), QDate(2025, 4, 30)}, {100, 100, 100}},
        {"interest", {.quantity = 3, .juros = 1}, {QDate(2025, 2, 28), QDate(2025, 3, 31), QDate(2025, 4, 30)}, {101, 102.01, 103.03}},
        {"days", {.quantity = 2, .days = 30}, {QDate(2025, 3, 2), QDate(2025, 4, 1)}, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PlannedClone> clones = planClones(s, c.request);
        ASSERT_EQ(clones.size(), c.due.size());
        for (size_t i = 0; i < clones.size(); ++i) {
            EXPECT_EQ(clones[i].vencimento, c.due[i]);
            EXPECT_DOUBLE_EQ(clones[i].valor, c.values[i]);
            EXPECT_EQ(clones[i].emissao, s.emissao) << "the emission date stays unless asked";
            EXPECT_EQ(clones[i].tipo, QStringLiteral("1"));
        }
    }
    // Documents, numbers, emission dates and the type of a paid open row.
    s.pagamento = QDate(2025, 1, 31);
    const std::vector<PlannedClone> clones = planClones(s, {.quantity = 2, .incrementDocument = true, .incrementEmission = true});
    EXPECT_EQ(clones[0].documento, QStringLiteral("NF 10-C01"));
    EXPECT_EQ(clones[1].documento, QStringLiteral("NF 10-C02"));
    EXPECT_EQ(clones[0].numeroDocumento, QStringLiteral("124"));
    EXPECT_EQ(clones[1].numeroDocumento, QStringLiteral("125"));
    EXPECT_EQ(clones[1].emissao, QDate(2025, 3, 15));
    EXPECT_EQ(clones[0].tipo, QStringLiteral("3"));
    EXPECT_EQ(nextMonthOnDay(QDate(2024, 1, 31), 31), QDate(2024, 2, 29));
    EXPECT_EQ(nextMonthOnDay(QDate(2024, 12, 10), 10), QDate(2025, 1, 10));
}

TEST_F(LedgerOperationsTest, ClonesAreWrittenTogetherOrNotAtAll)
{
    row("1", "2025-01-31", "100", "0", "NF 10");
    const CloneSource s{.empresa = QStringLiteral("LOJA"), .cliente = QStringLiteral("BETA"), .documento = QStringLiteral("NF 10"),
                        .tipo = QStringLiteral("1"), .vencimento = QDate(2025, 1, 31), .pagamento = QDate(2025, 1, 31),
                        .valorPrevisto = 100};
    int step = 0;
    db::setStepHook([&step](const char* name) {
        if (QLatin1String(name) == QLatin1String("ledger-clone-row") && ++step == 2)
            throw db::Error("injected");
    });
    EXPECT_FALSE(ops().writeClones(s, {.quantity = 3}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from recpag")), QStringLiteral("1"));
    db::setStepHook({});
    ASSERT_TRUE(ops().writeClones(s, {.quantity = 3}));
    EXPECT_EQ(rows(QStringLiteral("select documento,tipo,datapagamento,valorreal,conciliado from recpag where documento like '%-C%' order by recno")),
              QStringList({QStringLiteral("NF 10-C01|3|||NÃO"), QStringLiteral("NF 10-C02|3|||NÃO"),
                           QStringLiteral("NF 10-C03|3|||NÃO")}));
}

TEST_F(LedgerOperationsTest, MarksToggleAndUnmarkingClearsTheWholeAttachment)
{
    row("2", "2025-01-31", "100");
    run(QStringLiteral("update recpag set anexado='D'"));
    const QString recno = value(QStringLiteral("select recno from recpag"));
    EXPECT_TRUE(ops().toggleMark(recno));
    EXPECT_EQ(ops().marked(), QStringList{recno});
    EXPECT_EQ(value(QStringLiteral("select anexado from recpag")), QStringLiteral("Z"));
    EXPECT_FALSE(ops().toggleMark(recno));
    EXPECT_TRUE(ops().marked().isEmpty());
    EXPECT_EQ(value(QStringLiteral("select anexado from recpag")), QString());
}

TEST_F(LedgerOperationsTest, MarkingHistoriesLeavesNullHistoriesAlone)
{
    row("2", "2025-01-31", "1");
    row("2", "2025-01-31", "2");
    row("2", "2025-01-31", "3");
    run(QStringLiteral("update recpag set historico='venda' where valorprevisto=2"));
    run(QStringLiteral("update recpag set historico=null where valorprevisto=3"));
    row("3", "2025-01-31", "4");  // listed by its recno after a cheque
    row("3", "2025-01-31", "5");
    run(QStringLiteral("update recpag set historico='pago' where valorprevisto=5"));
    const QStringList recnos = rows(QStringLiteral("select recno from recpag where tipo='3' order by recno"));
    ASSERT_TRUE(ops().markHistories(QStringLiteral("revisto"), QString(),
                                    QStringLiteral("recpag.tipo='2' or recpag.recno='%1' or recpag.recno='%2'")
                                        .arg(recnos[0], recnos[1])));
    EXPECT_EQ(rows(QStringLiteral("select ifnull(historico,'NULL') from recpag order by recno")),
              QStringList({QStringLiteral("revisto"), QStringLiteral("venda\r\nrevisto"), QStringLiteral("NULL"),
                           QStringLiteral("revisto"), QStringLiteral("pago\r\nrevisto")}));
}

TEST_F(LedgerOperationsTest, DistributionOfMarkedRowsPaysThemIntoTheClearingAccount)
{
    row("1", "2025-02-05", "50", "40", "VN-1/06");
    row("1", "2025-02-06", "30", "0", "VN-2/06");
    row("1", "2025-02-07", "30", "0", "VN-3/06");
    run(QStringLiteral("update recpag set datapagamento='2025-02-05' where recno=(select min(recno) from recpag)"));
    QStringList recnos = rows(QStringLiteral("select recno from recpag order by recno"));
    for (const QString& r : recnos)
        ops().toggleMark(r);
    double amount = 0;
    for (const LedgerEntry& r : ops().readRows(ops().marked()))
        amount += r.amount();
    EXPECT_DOUBLE_EQ(amount, 100);

    DistributionWrite d{.mode = QStringLiteral("1"), .source = recnos.front(), .marked = ops().marked()};
    for (const char* value : {"33.33", "33.33", "33.34"})
        d.parts.push_back({.empresa = QStringLiteral("LOJA"), .cliente = QStringLiteral("BETA"), .documento = QStringLiteral("VN-1/06"),
                           .tipo = QStringLiteral("3"), .clienteConta = QStringLiteral("BANCO"), .conciliado = QStringLiteral("NÃO"),
                           .pagamento = QDate(2025, 3, 10), .valorPrevisto = QString::fromLatin1(value).toDouble(),
                           .valorReal = QString::fromLatin1(value).toDouble()});

    // A failure at the second part leaves the rows and the marks as they were.
    const QString before = ledger("tipo,datapagamento,valorreal,clienteconta,tipolancamento,conciliado,anexado");
    int step = 0;
    db::setStepHook([&step](const char* name) {
        if (QLatin1String(name) == QLatin1String("ledger-distribution-part") && ++step == 2)
            throw db::Error("injected");
    });
    EXPECT_FALSE(ops().writeDistribution(d));
    db::setStepHook({});
    EXPECT_EQ(ledger("tipo,datapagamento,valorreal,clienteconta,tipolancamento,conciliado,anexado"), before);
    EXPECT_EQ(ops().marked().size(), 3);

    ASSERT_TRUE(ops().writeDistribution(d));
    EXPECT_EQ(ledger("tipo,datapagamento,valorreal,clienteconta,tipolancamento,conciliado,anexado,documento"),
              QStringLiteral("1|05/02/25|40|XXX-XXX-XXX-XXX|NORMAL|NÃO||VN-1/06;"
                             "3|10/03/25|30|XXX-XXX-XXX-XXX|NORMAL|SIM||VN-2/06;"
                             "3|10/03/25|30|XXX-XXX-XXX-XXX|NORMAL|SIM||VN-3/06;"
                             "3|10/03/25|33,33|BANCO|DISTRIBUIDOR|NÃO||VN-1/06-D1;"
                             "3|10/03/25|33,33|BANCO|DISTRIBUIDOR|NÃO||VN-1/06-D2;"
                             "3|10/03/25|33,34|BANCO|DISTRIBUIDOR|NÃO||VN-1/06-D3"));
    EXPECT_TRUE(ops().marked().isEmpty());
}

TEST_F(LedgerOperationsTest, ApportionmentKeepsTheRowCountingAndSplitsIt)
{
    row("4", "2025-02-05", "100", "100", "ABCDEFGHIJKLMNOPQR");
    const QString recno = value(QStringLiteral("select recno from recpag"));
    DistributionWrite d{.apportionment = true, .mode = QStringLiteral("4"), .source = recno};
    for (int i = 0; i < 2; ++i)
        d.parts.push_back({.documento = QStringLiteral("ABCDEFGHIJKLMNOPQR"), .tipo = QStringLiteral("4"),
                           .custoPrincipal = i ? QStringLiteral("B") : QStringLiteral("A"), .conciliado = QStringLiteral("NÃO"),
                           .valorPrevisto = 50, .valorReal = 50});
    ASSERT_TRUE(ops().writeDistribution(d));
    EXPECT_EQ(ledger("documento,tipolancamento,conciliado,custoprincipal,valorreal"),
              QStringLiteral("ABCDEFGHIJKLMNOPQR|DISTRIBUIDOR|NÃO||100;"
                             "ABCDEFGHIJKLMNOPQ-D1|DISTRIBUIDO|SIM|A|50;ABCDEFGHIJKLMNOPQ-D2|DISTRIBUIDO|SIM|B|50"));
}

TEST_F(LedgerOperationsTest, DifferenceGoesWhereTheUserSends)
{
    struct Case {
        const char* name;
        const char* mode;
        const char* paid;
        DifferenceTarget target;
        const char* notice;
        const char* ledger;  // tipo,tipolancamento,valorprevisto,valorreal,documento,historico,anexado
    };
    const Case cases[] = {
        {"short payment stays payable", "1", "90", DifferenceTarget::APagar, "",
         "3|NORMAL|100|90|NF-77|aluguel|D;1|NORMAL|10||NF-77-D|Lançamento Automático de Diferença|"},
        {"over payment is paid elsewhere", "1", "110", DifferenceTarget::Pago, "",
         "3|DISTRIBUIDOR|100|110|NF-77|aluguel|D;3|DISTRIBUIDO|100|100|NF-77-D|aluguel ( Diferença Valor Original )|;"
         "3|DISTRIBUIDO|10|10|NF-77-D|JUROS Lanç. Autom. de Diferença |"},
        {"received short becomes a payable", "2", "90", DifferenceTarget::APagar, "Diferença Lançada em Contas a Pagar !!!",
         "4|NORMAL|100|90|NF-77|aluguel|D;1|NORMAL|10||NF-77-D|JUROS Diferença Origem Recebido|"},
        // The parts of a short receipt add up to what was received: the
        // discount is a part below zero.
        {"received short is split with its discount", "2", "90", DifferenceTarget::Recebido, "",
         "4|DISTRIBUIDOR|100|90|NF-77|aluguel|D;4|DISTRIBUIDO|100|100|NF-77-D|aluguel ( Diferença Valor Original )|;"
         "4|DISTRIBUIDO|-10|-10|NF-77-D|JUROS Lanç. Autom. de Diferença |"},
        {"paid short is split with its discount", "1", "97.5", DifferenceTarget::Pago, "",
         "3|DISTRIBUIDOR|100|97,5|NF-77|aluguel|D;3|DISTRIBUIDO|100|100|NF-77-D|aluguel ( Diferença Valor Original )|;"
         "3|DISTRIBUIDO|-2,5|-2,5|NF-77-D|JUROS Lanç. Autom. de Diferença |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear({QStringLiteral("recpag")});
        row(c.mode, "2025-02-05", "100", "0", "NF-77");
        run(QStringLiteral("update recpag set historico='aluguel'"));
        LedgerEntry r = ops().readRows({value(QStringLiteral("select recno from recpag"))}).front();
        r.pagamento = QDate(2025, 3, 10);
        r.valorReal = QString::fromLatin1(c.paid).toDouble();
        QString notice;
        ASSERT_TRUE(ops().writeDifference(r, {.mode = QLatin1String(c.mode), .target = c.target, .secundario = QStringLiteral("JUROS"),
                                              .vencimento = QDate(2025, 4, 1)},
                                          &notice));
        EXPECT_EQ(notice, QString::fromUtf8(c.notice));
        EXPECT_EQ(ledger("tipo,tipolancamento,valorprevisto,valorreal,documento,historico,ifnull(anexado,'')"), QString::fromUtf8(c.ledger));
    }
    // The row keeps every field typed with the payment, and a row typed new
    // is written with them.
    for (const bool typedNew : {false, true}) {
        SCOPED_TRACE(typedNew ? "new row" : "row edited");
        clear({QStringLiteral("recpag")});
        row("1", "2025-02-05", "100", "0", "NF-77");
        LedgerEntry r = ops().readRows({value(QStringLiteral("select recno from recpag"))}).front();
        if (typedNew) {
            clear({QStringLiteral("recpag")});
            r.recno.clear();
        }
        r.pagamento = QDate(2025, 3, 12);
        r.valorReal = 110;
        r.clienteConta = QStringLiteral("BANCO X");
        r.conciliado = QStringLiteral("SIM");
        r.formaPagamento = QStringLiteral("PIX");
        r.historico = QStringLiteral("aluguel com juros");
        r.numeroDocumento = QStringLiteral("777");
        r.custoPrincipal = QStringLiteral("LOJA");
        ASSERT_TRUE(ops().writeDifference(r, {.mode = QStringLiteral("1"), .target = DifferenceTarget::Pago,
                                              .secundario = QStringLiteral("JUROS")}));
        EXPECT_EQ(ledger("documento,tipo,tipolancamento,valorprevisto,datapagamento,valorreal,clienteconta,conciliado,"
                         "formapagamento,ifnull(numerodocumento,''),custoprincipal,anexado"),
                  QStringLiteral("NF-77|3|DISTRIBUIDOR|100|12/03/25|110|BANCO X|SIM|PIX|777|LOJA|D;"
                                 "NF-77-D|3|DISTRIBUIDO|100|12/03/25|100|BANCO X|NÃO|PIX||LOJA|;"
                                 "NF-77-D|3|DISTRIBUIDO|10|12/03/25|10|BANCO X|NÃO|PIX|||"));
    }
    // A failure at the second difference row writes nothing, the realised row included.
    clear({QStringLiteral("recpag")});
    row("1", "2025-02-05", "100", "0", "NF-77");
    LedgerEntry r = ops().readRows({value(QStringLiteral("select recno from recpag"))}).front();
    r.pagamento = QDate(2025, 3, 10);
    r.valorReal = 110;
    const QString before = ledger("tipo,valorreal,tipolancamento,ifnull(anexado,'')");
    int step = 0;
    db::setStepHook([&step](const char* name) {
        if (QLatin1String(name) == QLatin1String("ledger-difference-row") && ++step == 2)
            throw db::Error("injected");
    });
    EXPECT_FALSE(ops().writeDifference(r, {.mode = QStringLiteral("1"), .target = DifferenceTarget::Pago}));
    EXPECT_EQ(ledger("tipo,valorreal,tipolancamento,ifnull(anexado,'')"), before);
}

TEST_F(LedgerOperationsTest, ChequePaysExactlyTheRowsOfItsTotal)
{
    row("1", "2025-02-05", "100", "0", "VN-1/06");
    row("1", "2025-02-06", "50", "45", "VN-2/06");
    row("2", "2025-02-06", "70", "0", "OUTRO");  // marked in another mode: not the cheque's
    run(QStringLiteral("update recpag set datapagamento='2025-02-01' where documento='VN-2/06'"));
    const QStringList recnos = rows(QStringLiteral("select recno from recpag order by recno"));
    for (const QString& r : recnos)
        ops().toggleMark(r);
    const std::vector<LedgerEntry> entries = ops().readRows({recnos[0], recnos[1]});
    const ChequeResult c = ops().settleByCheque(entries, {.fornecedor = QStringLiteral("BETA"), .numero = QStringLiteral("000321"),
                                                          .forma = QStringLiteral("CHEQUE"), .conta = QStringLiteral("BANCO"),
                                                          .pagamento = QDate(2025, 3, 10)});
    ASSERT_TRUE(c.written);
    EXPECT_TRUE(c.documento.startsWith(QStringLiteral("DC-")) && c.documento.endsWith(QStringLiteral("-D"))) << qPrintable(c.documento);
    EXPECT_EQ(value(QStringLiteral("select documento from recpag where recno=") + c.recno), c.documento);
    EXPECT_EQ(ledger("tipo,datapagamento,valorreal,tipolancamento,numerodocumento,clienteconta,historico"),
              QStringList({QStringLiteral("3|10/03/25|100|DISTRIBUIDO|Ref.%1|BANCO|"),
                           QStringLiteral("3|01/02/25|45|DISTRIBUIDO|Ref.%1|BANCO|"), QStringLiteral("2||0|NORMAL|||"),
                           QStringLiteral("3|10/03/25|145|DISTRIBUIDOR|000321|BANCO|Ref:  VN-1/06 VN-2/06")})
                  .join(QLatin1Char(';'))
                  .arg(c.documento));
    EXPECT_EQ(ops().marked(), QStringList{recnos[2]});
    EXPECT_TRUE(audit(QStringLiteral("Cheque Multiplo")).back().startsWith(QStringLiteral("Documento=") + c.documento));
}

TEST_F(LedgerOperationsTest, ChequePaysOpenPayablesOnly)
{
    row("1", "2025-02-05", "100", "0", "VN-1/06");
    row("1", "2025-02-06", "50", "0", "VN-2/06");
    row("1", "2025-02-07", "30", "0", "VN-3/06");
    const QStringList recnos = rows(QStringLiteral("select recno from recpag order by recno"));
    const ChequeRequest request{.fornecedor = QStringLiteral("BETA"), .numero = QStringLiteral("000321"),
                                .forma = QStringLiteral("CHEQUE"), .conta = QStringLiteral("BANCO"),
                                .pagamento = QDate(2025, 3, 10)};
    const ChequeResult first = ops().settleByCheque(ops().readRows({recnos[0], recnos[1]}), request);
    ASSERT_TRUE(first.written);
    const QString before = ledger("tipo,valorreal,tipolancamento,numerodocumento");

    // The first cheque, or a row it paid, marked again for a second one.
    const ChequeResult again = ops().settleByCheque(ops().readRows({first.recno, recnos[0], recnos[2]}), request);
    EXPECT_FALSE(again.written);
    ASSERT_TRUE(again.refusal);
    EXPECT_EQ(again.refusal->text,
              QStringLiteral(", o cheque só paga contas em aberto, e estes eventos marcados não estão: %1 de 150,00 (é um "
                             "pagamento já lançado), VN-1/06 de 100,00 (já pago pelo %1). Desmarque-os na lista com um duplo "
                             "clique e emita o cheque de novo.")
                  .arg(first.documento));
    EXPECT_EQ(ledger("tipo,valorreal,tipolancamento,numerodocumento"), before);

    // A row read open and paid by another workstation before the write, and
    // one removed meanwhile: refused in the write, nothing written.
    const std::vector<LedgerEntry> stale = ops().readRows({recnos[2]});
    run(QStringLiteral("update recpag set tipo='3',valorreal=30,datapagamento='2025-03-01' where recno=") + recnos[2]);
    const QString paidElsewhere = ledger("tipo,valorreal,tipolancamento,numerodocumento");
    const ChequeResult late = ops().settleByCheque(stale, request);
    EXPECT_FALSE(late.written);
    EXPECT_TRUE(data::moduleOf(hub()).lastWriteError.contains(QStringLiteral("VN-3/06 de 30,00 (já pago)")))
        << qPrintable(data::moduleOf(hub()).lastWriteError);
    EXPECT_EQ(ledger("tipo,valorreal,tipolancamento,numerodocumento"), paidElsewhere);
    run(QStringLiteral("update recpag set tipo='1',valorreal=0,datapagamento=null where recno=") + recnos[2]);
    row("1", "2025-02-08", "20", "0", "VN-4/06");
    const std::vector<LedgerEntry> removed = ops().readRows({recnos[2], value(QStringLiteral("select max(recno) from recpag"))});
    run(QStringLiteral("delete from recpag where documento='VN-4/06'"));
    EXPECT_FALSE(ops().settleByCheque(removed, request).written);
    EXPECT_TRUE(data::moduleOf(hub()).lastWriteError.contains(QStringLiteral("não está mais nas contas")))
        << qPrintable(data::moduleOf(hub()).lastWriteError);
    EXPECT_EQ(ledger("tipo,valorreal,tipolancamento,numerodocumento"), before);

    // A row whose amount changed after the cheque's panel read it (the
    // cheque's total counted the old one), and a cheque without a date:
    // refused before the paper is printed and in the write, nothing written.
    const std::vector<LedgerEntry> read = ops().readRows({recnos[2]});
    run(QStringLiteral("update recpag set valorprevisto=35 where recno=") + recnos[2]);
    const QString changedAmount = QStringLiteral("VN-3/06 de 30,00 para 35,00");
    const std::optional<OperationRefusal> checked = ops().chequeCheck(read, request);
    ASSERT_TRUE(checked);
    EXPECT_TRUE(checked->text.contains(changedAmount)) << qPrintable(checked->text);
    const ChequeResult changed = ops().settleByCheque(read, request);
    EXPECT_FALSE(changed.written);
    ASSERT_TRUE(changed.refusal);
    EXPECT_TRUE(changed.refusal->text.contains(changedAmount)) << qPrintable(changed.refusal->text);
    run(QStringLiteral("update recpag set valorprevisto=30 where recno=") + recnos[2]);
    ChequeRequest undated = request;
    undated.pagamento = QDate();
    for (const std::optional<OperationRefusal>& refusal :
         {ops().chequeCheck(ops().readRows({recnos[2]}), undated), ops().settleByCheque(ops().readRows({recnos[2]}), undated).refusal}) {
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->field, QStringLiteral("ChequeDataPagamento"));
    }
    EXPECT_EQ(ledger("tipo,valorreal,tipolancamento,numerodocumento"), before);
    EXPECT_EQ(value(QStringLiteral("select count(*) from recpag")), QStringLiteral("4"));

    // A payable kept under the old letter code is open all the same.
    run(QStringLiteral("update recpag set tipo='A' where recno=") + recnos[2]);
    const ChequeResult lettered = ops().settleByCheque(ops().readRows({recnos[2]}), request);
    EXPECT_TRUE(lettered.written) << qPrintable(lettered.refusal ? lettered.refusal->text : data::moduleOf(hub()).lastWriteError);
    EXPECT_EQ(value(QStringLiteral("select tipo from recpag where recno=") + recnos[2]), QStringLiteral("3"));
}

TEST_F(LedgerOperationsTest, CommissionRowsAreCheckedAndTakeTheirKind)
{
    LedgerEntry c{.empresa = QStringLiteral("LOJA"), .cliente = QStringLiteral("RUI"), .documento = QStringLiteral("VN-1/06"),
                .custoPrincipal = QStringLiteral("VENDAS"), .formaPagamento = QStringLiteral("DINHEIRO"),
                .tipoLancamento = QStringLiteral("NORMAL"), .conciliado = QStringLiteral("NÃO"), .emissao = QDate(2025, 3, 1),
                .vencimento = QDate(2025, 3, 30), .valorPrevisto = 45};
    // A blank account and a blank plan: the later check decides.
    auto refusal = commissionRefusal(c, QDate(2025, 3, 10));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, QStringLiteral("Plano de Contas em Branco !!!"));
    EXPECT_EQ(refusal->field, QStringLiteral("DblSecundario"));
    c.clienteConta = QStringLiteral("CAIXA");
    c.custoSecundario = QStringLiteral("COMISSOES");
    c.pagamento = QDate(2025, 3, 11);
    refusal = commissionRefusal(c, QDate(2025, 3, 10));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, QStringLiteral("Data de Pagamento > que Data Atual !!!"));

    c.pagamento = QDate(2025, 3, 5);
    EXPECT_FALSE(commissionRefusal(c, QDate(2025, 3, 10)));
    ASSERT_TRUE(ops().writeCommission(c));
    c.pagamento = QDate();
    ASSERT_TRUE(ops().writeCommission(c));
    EXPECT_EQ(ledger("tipo,datapagamento,valorprevisto,valorreal,documento"),
              QStringLiteral("6|05/03/25|45|45|VN-1/06;5||45|0|VN-1/06"));
}

TEST_F(LedgerOperationsTest, ChequeNumbersAmountsAndCommissions)
{
    for (const auto& [number, valid] : {std::pair{"00123", true}, {"12.3", false}, {"", false}, {"99999999999", false}})
        EXPECT_EQ(chequeNumberValid(QLatin1String(number)), valid) << number;
    EXPECT_EQ(chequeAmountText(1234.56), QStringLiteral("* 1.234,56 *"));
    EXPECT_DOUBLE_EQ(commissionValue(QStringLiteral("3"), 1500), 45);
    EXPECT_NEAR(commissionValue(QStringLiteral("2,5"), 1234567.89), 30864.19725, 1e-6);
    EXPECT_DOUBLE_EQ(commissionValue(QStringLiteral("abc"), 1500), 0);
}

} // namespace
