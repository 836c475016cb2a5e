// The rows a till sale's payment writes at every counter: the ledger's and
// the cash book's.
#include "pos/api/cashrows.h"
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A sale's ledger rows: what is still to be received always, what was paid
// at once only when the counter sends it; the coupon in the history, the
// till beside the cashier, the cash reconciled.
TEST(SaleLedgerRows, PaidRowsAreSentOnlyWhenAskedAndCarryTheirPayment)
{
    const QDate today(2026, 3, 10);
    std::vector<pos::PlanRow> plan(2);
    plan[0] = {.vencimento = today, .previsto = 20, .pagamento = today, .real = 20, .forma = u"DINHEIRO"_s,
               .sufixo = u"-F01"_s, .conta = u"CAIXA"_s, .historico = u"Pg a Vista Ref.:"_s};
    plan[1] = {.vencimento = today.addDays(30), .previsto = 35.5, .forma = u"CHEQUE"_s, .sufixo = u"-F02"_s,
               .conta = u"VENDAS"_s, .historico = u"Pag. Ref.:"_s, .documento = u"123/001/4567"_s};
    pos::SaleLedger sale{.numero = u"OS-00000001/26"_s, .empresa = u"LOJA"_s, .cliente = u"JOAO"_s, .data = today,
                         .operador = u"ANA"_s, .till = u"01"_s, .momento = u"2026-03-10 10:00:00"_s};

    std::vector<QJsonObject> rows = pos::saleLedgerRows(sale, plan);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][u"Documento"_s].toString(), u"OS-00000001/26-F02"_s);
    EXPECT_EQ(rows[0][u"Tipo"_s].toString(), u"2"_s);
    EXPECT_EQ(rows[0][u"Historico"_s].toString(), u"Pag. Ref.:OS-00000001/26"_s);
    EXPECT_EQ(rows[0][u"Datavencimento"_s].toString(), u"2026-04-09"_s);
    EXPECT_EQ(rows[0][u"Conciliado"_s].toString(), u"NÃO"_s);
    EXPECT_EQ(rows[0][u"Operador"_s].toString(), u"ANA(01)"_s);
    EXPECT_FALSE(rows[0].contains(u"ValorReal"_s));

    sale.enviarAvista = true;
    sale.cupom = u" 000123 "_s;
    rows = pos::saleLedgerRows(sale, plan);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][u"Tipo"_s].toString(), u"4"_s);
    EXPECT_EQ(rows[0][u"Conciliado"_s].toString(), u"SIM"_s);
    EXPECT_EQ(rows[0][u"DataPagamento"_s].toString(), u"2026-03-10"_s);
    EXPECT_DOUBLE_EQ(rows[0][u"ValorReal"_s].toDouble(), 20);
    EXPECT_EQ(rows[1][u"Historico"_s].toString(), u"Pag. Ref.:OS-00000001/26 CP=000123"_s);
    sale.till.clear();
    EXPECT_EQ(pos::saleLedgerRows(sale, plan)[0][u"Operador"_s].toString(), u"ANA"_s);
}

// The plan goes to the ledger with the sale when the counter sends every
// sale's or a slot pays under the exception form; never when the split
// dialog writes it, and a blank exception names no form.
TEST(SaleLedgerRows, ThePlanIsSentAutomaticallyOrForTheExceptionForm)
{
    struct Case {
        const char* name;
        bool detailed, automatic;
        const char* exception;
        double amount;  // slot 3's, under "BOLETO"; slot 4 pays 5 under no form
        bool sent;
    };
    const Case cases[] = {
        {"automatic", false, true, "", 0, true},        {"the exception form", false, false, "BOLETO", 5, true},
        {"no amount on it", false, false, "BOLETO", 0, false}, {"blank exception", false, false, "", 5, false},
        {"detailed", true, true, "BOLETO", 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pos::ledgerSent(c.detailed, c.automatic, QString::fromUtf8(c.exception), {u"VISA"_s, u"BOLETO"_s, QString()},
                                  {10, c.amount, 5}),
                  c.sent)
            << c.name;
}

// The cash book: a row a slot paid, cash first, the change taken off the
// cash when cash alone pays and booked on its own row beside another form.
// A customer's ticket credit is no slot: with cash and change the cash row
// keeps only what stays in the till.
TEST(SaleCashRows, EachSlotPaidAndTheChangeWhereItIsHandedOut)
{
    struct Case {
        const char* name;
        double total, troco;
        std::array<double, 4> pagamentos;
        bool bySlot;
        QStringList expected;  // Documento|Valor|FormaPagamento
    };
    const Case cases[] = {
        {"cash alone", 100, 20, {120, 0, 0, 0}, false, {u"V-1-F01|100|DINHEIRO"_s}},
        {"cash beside a card", 100, 10, {60, 0, 50, 0}, false,
         {u"V-1-F01|60|DINHEIRO"_s, u"V-1-F02|50|VISA"_s, u"V-1-T0|-10|( - ) Troco"_s}},
        {"numbered by slot", 100, 0, {40, 0, 60, 0}, true, {u"V-1-F1|40|DINHEIRO"_s, u"V-1-F3|60|VISA"_s}},
        {"ticket credit and cash", 100, 10, {80, 0, 0, 0}, true, {u"V-1-F1|70|DINHEIRO"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QJsonObject> rows =
            pos::saleCashRows({.till = u"01"_s, .company = u"LOJA"_s, .operador = u"ANA"_s, .saleNumber = u"V-1"_s,
                               .customer = u" JOAO "_s, .seller = u"PEDRO"_s, .day = u"2026-03-10"_s,
                               .moment = u"2026-03-10 10:00:00"_s, .total = c.total, .troco = c.troco,
                               .pagamentos = c.pagamentos, .formas = {QString(), u"VISA"_s, QString()},
                               .suffixBySlot = c.bySlot});
        QStringList got;
        for (const QJsonObject& r : rows)
            got << r[u"Documento"_s].toString() + u'|' + QString::number(r[u"Valor"_s].toDouble()) + u'|'
                       + r[u"FormaPagamento"_s].toString();
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(rows.front()[u"Cliente"_s].toString(), u"JOAO"_s);
        EXPECT_EQ(rows.front()[u"Vendedor"_s].toString(), u"PEDRO"_s);
    }
}

// The fees a sale's plan carries, one a card row with a fee, as the pending
// mark keeps them: a mark an earlier run wrote (the plan's texts, the fee as
// the table showed it) reads as the fee it was, and a fee kept reads back
// the same.
TEST(SaleLedgerRows, ACardRowsFeeIsKeptInTheMarkAndReadBackAsItWas)
{
    const QDate today(2026, 3, 10);
    std::vector<pos::PlanRow> plan(3);
    plan[0] = {.vencimento = today, .previsto = 20, .pagamento = today, .real = 20, .forma = u"DINHEIRO"_s, .sufixo = u"-F01"_s};
    plan[1] = {.vencimento = today.addDays(30), .previsto = 32.33, .forma = u"VISA"_s, .sufixo = u"-F02"_s,
               .conta = u"VENDAS"_s, .taxa = 1.0};
    plan[2] = {.vencimento = today.addDays(60), .previsto = 32.34, .forma = u"VISA"_s, .sufixo = u"-F03"_s,
               .conta = u"VENDAS"_s, .taxa = 0.0};
    const std::vector<pos::CardFee> fees = pos::planCardFees(u"VN-00000002/01"_s, u"JOAO"_s, plan);
    ASSERT_EQ(fees.size(), 1u);
    EXPECT_EQ(fees[0].documento, u"VN-00000002/01-F02"_s);
    EXPECT_EQ(fees[0].vencimento, today.addDays(30));
    EXPECT_DOUBLE_EQ(fees[0].taxa, 1.0);
    EXPECT_DOUBLE_EQ(fees[0].valor, 32.33);

    const QJsonObject earlier{{u"documento"_s, u"VN-00000002/01-F02"_s}, {u"cliente"_s, u"JOAO"_s}, {u"forma"_s, u"VISA"_s},
                              {u"vencimento"_s, u"09/04/2026"_s},      {u"conta"_s, u"VENDAS"_s}, {u"taxa"_s, u"1"_s},
                              {u"valor"_s, u"32,33"_s}};
    for (const QJsonObject& kept : {earlier, pos::cardFeeJson(fees[0])}) {
        const pos::CardFee read = pos::cardFeeOfJson(kept);
        EXPECT_EQ(read.documento, fees[0].documento);
        EXPECT_EQ(read.cliente, u"JOAO"_s);
        EXPECT_EQ(read.conta, u"VENDAS"_s);
        EXPECT_EQ(read.vencimento, today.addDays(30));
        EXPECT_EQ(std::llround(read.taxa * 100), 100);
        EXPECT_EQ(std::llround(read.valor * 100), 3233);
    }
}

} // namespace
