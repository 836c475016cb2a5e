// The payment of a table: the panel's refusals, the ledger's work rows and
// the cash book laid out from the panel, and F2 on the front screen driven
// by keys as a cashier does: the change, the coupon on the simulated fiscal
// printer, the one posting, a refused item and a payment left in the mark.
#include "tablepayment_fixture.h"
#include "restaurant/paymentstop.h"
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

namespace {

// A payment of `total` on the given slots (slot number, form, amount); the
// forms as the default table of the workstation has them, DINHEIRO and
// CHEQUE with no fee and no days.
TablePayment payment(double total, std::initializer_list<std::tuple<int, const char*, double>> paid)
{
    TablePayment p;
    p.numero = u"VN-00000001/01"_s;
    p.empresa = u"LOJA"_s;
    p.total = total;
    p.hoje = QDate(2026, 3, 10);
    p.agora = QDateTime(p.hoje, QTime(21, 0));
    for (const auto& [k, forma, valor] : paid) {
        p.formas[size_t(k - 1)] = QString::fromUtf8(forma);
        p.valores[size_t(k - 1)] = valor;
        p.formasPag[size_t(k - 1)].found = true;
        p.formasPag[size_t(k - 1)].conta = u"CAIXA"_s;
    }
    return p;
}

QString rowsText(const std::vector<restaurant::internal::WorkRow>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.sufixo + u" "_s + QString::number(r.valor, 'f', 2) + (r.settled ? u" pago "_s : u" aberto "_s)
                   + r.vencimento.toString(u"dd/MM"_s) + (r.numeroDocumento.isEmpty() ? QString() : u" "_s + r.numeroDocumento);
    return out.join(u" | "_s);
}

TEST(TablePaymentRows, LedgerWorkRows)
{
    struct Case {
        const char* what;
        TablePayment p;
        const char* rows;
    };
    TablePayment fee = payment(100, {{1, "DINHEIRO", 100}});
    fee.formasPag[0].administracao = 3;
    TablePayment days = payment(70, {{1, "DINHEIRO", 70}});
    days.formasPag[0].dias = 30;
    TablePayment cheques = payment(90, {{1, "DINHEIRO", 30}, {2, "CHEQUE", 30}, {3, "CHEQUE", 30}});
    cheques.doc = u"100"_s;
    cheques.banco = u"237"_s;
    cheques.agencia = u"0012"_s;
    TablePayment dated = payment(90, {{1, "DINHEIRO", 30}, {2, "CHEQUE", 60}});
    dated.datas[0] = u"25/03/2026"_s;
    TablePayment card = payment(70, {{1, "DINHEIRO", 50}, {2, "VISA", 30}});
    card.formasPag[1].administracao = 3.5;
    const Case cases[] = {
        {"cash with change beside a card", card, "-F01 40.00 pago 10/03 | -F02 28.95 pago 10/03"},
        {"exact cash", payment(70, {{1, "DINHEIRO", 70}}), "-F01 70.00 pago 10/03"},
        {"cash only, with change: the total", payment(70, {{1, "DINHEIRO", 100}}), "-F01 70.00 pago 10/03"},
        {"cash form with a fee", fee, "-F01 97.00 pago 10/03"},
        {"cash form of 30 days", days, "-F01 70.00 aberto 09/04"},
        {"numbered cheques", cheques, "-F01 30.00 pago 10/03 100 | -F02 30.00 pago 10/03 100/237/0012 | -F03 30.00 pago 10/03 101/237/0012"},
        {"a later start date", dated, "-F01 30.00 pago 10/03 | -F02 60.00 aberto 25/03"},
        {"slot 5 on: open on the day", payment(50, {{1, "DINHEIRO", 20}, {5, "BOLETO", 30}}), "-F01 20.00 pago 10/03 | -F02 30.00 aberto 10/03"},
        {"cash with change beside slot 5: the cash kept", payment(100, {{1, "DINHEIRO", 50}, {5, "VISA", 60}}),
         "-F01 40.00 pago 10/03 | -F02 60.00 aberto 10/03"},
        {"cash with change beside slot 4: the cash kept", payment(100, {{1, "DINHEIRO", 50}, {4, "CHEQUE", 60}}),
         "-F01 40.00 pago 10/03 | -F02 60.00 pago 10/03"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowsText(restaurant::internal::workRows(c.p)), QString::fromLatin1(c.rows)) << c.what;

    // The ledger's rows: received or open, the history naming the sale.
    const auto ledger = restaurant::internal::ledgerRows(days, restaurant::internal::workRows(days));
    ASSERT_EQ(ledger.size(), 1u);
    EXPECT_EQ(ledger[0][u"Tipo"_s].toString(), u"2"_s);
    EXPECT_TRUE(ledger[0][u"DataPagamento"_s].isUndefined());
    EXPECT_EQ(ledger[0][u"Historico"_s].toString(), u"Pg a Vista Ref.: VN-00000001/01"_s);
}

TEST(TablePaymentRows, CashBook)
{
    const auto text = [](const TablePayment& p) {
        QStringList out;
        for (const auto& r : restaurant::internal::cashRows(p))
            out << r.sufixo + u" "_s + r.forma + u" "_s + QString::number(r.valor, 'f', 2) + (r.fiscal ? u" CC"_s : QString());
        return out.join(u" | "_s);
    };
    EXPECT_EQ(text(payment(70, {{1, "DINHEIRO", 50}, {2, "VISA", 30}})), u"-F01 DINHEIRO 40.00 CC | -F02 VISA 30.00 CC"_s);
    EXPECT_EQ(text(payment(70, {{1, "DINHEIRO", 100}})), u"-F01 DINHEIRO 70.00 CC"_s);
    EXPECT_EQ(text(payment(70, {{1, "DINHEIRO", 70}})), u"-F01 DINHEIRO 70.00 CC"_s);
    EXPECT_EQ(text(payment(30, {{3, "CHEQUE", 30}})), u"-F03 CHEQUE 30.00 CC"_s);
    EXPECT_EQ(text(payment(100, {{1, "DINHEIRO", 50}, {5, "VISA", 60}})), u"-F01 DINHEIRO 40.00 CC | -F05 VISA 60.00 CC"_s);
    TablePayment tip = payment(70, {{1, "DINHEIRO", 75}});
    tip.repique = 5;
    EXPECT_EQ(text(tip), u"-F01 DINHEIRO 70.00 CC | -F00 REPIQUE 5.00"_s);
}

// The payment mark is the workstation's: a payment the fast food left (it
// keeps whether cards paid) is read as the table's own (its card's slot).
TEST(TablePaymentRows, AKeptPaymentPaidByCardWhicheverScreenLeftIt)
{
    const std::pair<QJsonObject, bool> cases[] = {
        {{{u"cartao"_s, 2}}, true}, {{{u"cartao"_s, 0}}, false}, {{{u"cartao"_s, true}}, true},
        {{{u"cartao"_s, false}}, false}, {{}, false}};
    for (const auto& [kept, card] : cases)
        EXPECT_EQ(restaurant::internal::keptPaidByCard(kept), card) << QJsonDocument(kept).toJson().toStdString();
}

TEST(TablePaymentRows, RefusalsInTheirOrder)
{
    struct Case {
        const char* what;
        TablePayment p;
        bool fiscalCodes;
        const char* text;  // its start; none: accepted
        const char* field;
    };
    TablePayment past = payment(100, {{1, "DINHEIRO", 100}});
    past.datas[0] = u"09/03/2026"_s;
    TablePayment blankForm = payment(100, {{1, "DINHEIRO", 80}});
    blankForm.valores[2] = 20;
    TablePayment noCode = payment(100, {{1, "DINHEIRO", 50}, {2, "VISA", 50}});
    noCode.formasPag[0].codigo = u"01"_s;
    TablePayment unknown = payment(100, {{1, "DINHEIRO", 50}, {2, "VALE", 50}});
    unknown.formasPag[1].found = false;
    // The signed bill of the walk-in customer: the customer is to be named first.
    TablePayment signedBill = payment(100, {{1, "ASSINADA", 100}});
    signedBill.formaAssinatura = u"ASSINADA"_s;
    signedBill.caixaCliente = u"CONSUMIDOR"_s;
    signedBill.clienteVenda = u"CONSUMIDOR"_s;
    TablePayment namedBill = signedBill;
    namedBill.clienteVenda = u"MARIA"_s;
    // What is handed back comes out of the change, and in cash.
    TablePayment tipOverChange = payment(100, {{1, "DINHEIRO", 100}});
    tipOverChange.repique = 10;
    TablePayment negativeTip = payment(100, {{1, "DINHEIRO", 110}});
    negativeTip.repique = -5;
    TablePayment voucherOverChange = payment(100, {{1, "DINHEIRO", 110}});
    voucherOverChange.contraVale = 20;
    TablePayment tipAndVoucher = payment(100, {{1, "DINHEIRO", 120}});
    tipAndVoucher.repique = 5;
    tipAndVoucher.contraVale = 10;
    // A tip or a voucher paid by card: no change is handed.
    TablePayment cardTip = payment(100, {{1, "CARTAO", 100}, {2, "CARTAO", 10}});
    cardTip.repique = 10;
    TablePayment cardVoucher = payment(100, {{1, "CARTAO", 100}, {2, "CARTAO", 20}});
    cardVoucher.contraVale = 20;
    // A card tip beyond the first form: it would be booked twice.
    TablePayment tipBeyondTheFirst = payment(100, {{1, "DINHEIRO", 5}, {2, "CARTAO", 105}});
    tipBeyondTheFirst.repique = 10;
    TablePayment tipOfAnEmptyFirst = payment(100, {{1, "DINHEIRO", 0}, {2, "CARTAO", 110}});
    tipOfAnEmptyFirst.repique = 10;
    // Paid over by card before the tip box: it may become the tip.
    TablePayment beforeTheTip = payment(100, {{1, "CARTAO", 100}, {2, "CARTAO", 10}});
    beforeTheTip.tipAsked = false;
    const Case cases[] = {
        {"change out of a card slot", payment(100, {{1, "DINHEIRO", 5}, {2, "CARTAO", 110}}), false,
         "o troco de R$ 15,00 só pode sair do dinheiro", "ValorPagamento1"},
        {"change beside a card in slot 1", payment(100, {{1, "CARTAO", 100}, {2, "DINHEIRO", 10}}), false,
         "o troco de R$ 10,00 só pode sair do dinheiro", "Forma1"},
        {"change out of the cash of slot 1", payment(100, {{1, "DINHEIRO", 50}, {2, "CARTAO", 60}}), false, nullptr, ""},
        {"a tip above the change", tipOverChange, false, "o valor do Repique (R$ 10,00) não pode ser maior que o troco (R$ 0,00)", "EdRepique"},
        {"a negative tip", negativeTip, false, "o valor do Repique não pode ser negativo", "EdRepique"},
        {"a voucher above the change", voucherOverChange, false, "o valor do Contra Vale (R$ 20,00) não pode ser maior que o troco (R$ 10,00)",
         "EdContraVale"},
        {"a tip and a voucher out of the change", tipAndVoucher, false, nullptr, ""},
        {"a tip paid by card", cardTip, false, nullptr, ""},
        {"a voucher paid by card", cardVoucher, false, nullptr, ""},
        {"paid over by card before the tip box", beforeTheTip, false, nullptr, ""},
        {"a card tip beyond the first form", tipBeyondTheFirst, false, "o Troco, o Repique e o Contra Vale somam R$ 10,00 e saem da primeira forma",
         "ValorPagamento1"},
        {"a card tip of an empty first form", tipOfAnEmptyFirst, false, "o Troco, o Repique e o Contra Vale somam R$ 10,00", "ValorPagamento1"},
        {"paid over by card with no tip", payment(100, {{1, "CARTAO", 100}, {2, "CARTAO", 10}}), false,
         "o troco de R$ 10,00 só pode sair do dinheiro", "Forma1"},
        {"card above the total", payment(100, {{1, "CARTAO", 120}}), false, "o valor da primeira forma de pagamento está maior", "Forma1"},
        {"cash above the total", payment(100, {{1, "dinheiro", 120}}), false, nullptr, ""},
        {"a start date before today", past, false, "A data Inicial para Contagem de Pré-Datado", "Contagem2"},
        {"short", payment(100, {{1, "DINHEIRO", 90}}), false, "A Soma dos valores Pagos", "ValorPagamento1"},
        {"an amount without its form", blankForm, false, "Valor sem Forma de Pagamento Associada !!!", "Forma3"},
        {"a form without its printer code", noCode, true, "a forma de [Pagamento 2] está sem [Código", "Forma2"},
        {"a form the shop has not", unknown, false, "Forma de Pagamento [VALE] não encontrada", "Forma2"},
        {"a signed bill of the walk-in customer", signedBill, false, "você está utilizando uma forma de pagamento que requer assinatura",
         "SaidaForma"},
        {"a signed bill of a named customer", namedBill, false, nullptr, ""},
    };
    for (const Case& c : cases) {
        const auto r = restaurant::internal::checkPayment(c.p, false, c.fiscalCodes);
        if (!c.text) {
            EXPECT_FALSE(r) << c.what;
            continue;
        }
        EXPECT_TRUE(r) << c.what;
        if (!r)
            continue;
        EXPECT_TRUE(r->text.startsWith(QString::fromUtf8(c.text))) << c.what << ": " << r->text.toStdString();
        EXPECT_EQ(r->field, QString::fromLatin1(c.field)) << c.what;
    }
    // A model that takes names pays a form without a code under its name.
    EXPECT_EQ(restaurant::internal::fiscalCodes(noCode, false)[1], u"VISA"_s);
}

// What the coupon sells: the tip and lines of no value left out, a removed
// line sold and cancelled, and, grouped, equal lines as one.
TEST(TablePaymentRows, CouponItems)
{
    const auto line = [](const char* codigo, double qtde, double preco, const char* tipo = "1", const char* lote = "") {
        return data::RowValues{{u"CODIGO"_s, QLatin1String(codigo)}, {u"QTDE"_s, qtde},     {u"PRECOVENDA"_s, preco},
                               {u"TOTAL"_s, qtde * preco},           {u"TIPO"_s, QLatin1String(tipo)},
                               {u"LOTE"_s, QLatin1String(lote)},     {u"SITTRIB"_s, u"F"_s}};
    };
    const std::vector<data::RowValues> lines{line("777", 2, 8),      line("555", 1, 60),         line("777", 1, 8),
                                             line("REPIQUE", 1, 5),  line("999", 1, 0),          line("777", 1, 8, "R"),
                                             line("777", 1, 9),      line("PZ", 1, 20, "1", "M1"), line("PZ", 1, 20, "1", "M1"),
                                             line("TXSERVICO", 1, 8.4, "G")};
    const auto text = [](const std::vector<restaurant::internal::CouponItem>& items) {
        QStringList out;
        for (const auto& i : items)
            out << i.line.value(u"CODIGO"_s).toString() + u"x"_s + QString::number(i.line.value(u"QTDE"_s).toDouble())
                       + (i.cancel ? u" cancel"_s : QString());
        return out.join(u", "_s);
    };
    EXPECT_EQ(text(restaurant::internal::couponItems(lines, false)),
              u"777x2, 555x1, 777x1, 777x1 cancel, 777x1, PZx1, PZx1, TXSERVICOx1"_s);
    EXPECT_EQ(text(restaurant::internal::couponItems(lines, true)),
              u"777x3, 555x1, 777x1 cancel, 777x1, PZx1, PZx1, TXSERVICOx1"_s)
        << "another price, a removed line and pizza slices stay apart";
    EXPECT_DOUBLE_EQ(restaurant::internal::couponItems(lines, true)[0].line.value(u"TOTAL"_s).toDouble(), 24);
}

TEST(TablePaymentRows, StampsAndCommissions)
{
    const QDateTime at(QDate(2026, 3, 10), QTime(21, 0, 5));
    EXPECT_EQ(restaurant::internal::exitStamp(u"Entrada:[10/03/2026 19:58:05]"_s, at),
              u"Entrada:[10/03/2026 19:58:05]Saida:[10/03/2026 21:00:05]"_s);
    EXPECT_EQ(restaurant::internal::exitStamp(u"Entrada:[10/03/2026 19:58:05]Saida:[10/03/2026 20:00:00]"_s, at),
              u"Entrada:[10/03/2026 19:58:05]Saida:[10/03/2026 21:00:05]"_s)
        << "a second payment replaces the exit stamp";
    EXPECT_EQ(restaurant::internal::stayMinutes(u"Entrada:[28/02/2026 23:50:00]"_s, QDateTime(QDate(2026, 3, 1), QTime(0, 20))), 30);
    EXPECT_FALSE(restaurant::internal::stayMinutes(u"(Tel 3333)"_s, at));

    const auto line = [](const char* recno, const char* codigo, double total, double comissao, const char* tipo = "1") {
        return data::RowValues{{u"RECNO"_s, QLatin1String(recno)}, {u"CODIGO"_s, QLatin1String(codigo)}, {u"TOTAL"_s, total},
                               {u"COMISSAO"_s, comissao}, {u"VLCOMISSAO"_s, total * comissao / 100}, {u"TIPO"_s, QLatin1String(tipo)}};
    };
    const auto shares = restaurant::internal::commissionShares({line("1", "777", 60, 5), line("2", "888", 40, 0), line("3", "TXSERVICO", 10, 0, "G")});
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].recno, u"1"_s);
    EXPECT_DOUBLE_EQ(shares[0].comissao, 10);
    EXPECT_DOUBLE_EQ(shares[0].vlcomissao, 6);
    // The service was charged on the lines sold: a removed line, the cover
    // and the tip are no part of its base, and a removed line gets no share.
    const auto sold = restaurant::internal::commissionShares({line("1", "777", 60, 5), line("2", "888", 40, 0), line("4", "777", 50, 5, "R"),
                                                              line("5", "COUVERT", 20, 0), line("6", "REPIQUE", 7, 0),
                                                              line("3", "TXSERVICO", 10, 0, "G")});
    ASSERT_EQ(sold.size(), 1u);
    EXPECT_EQ(sold[0].recno, u"1"_s);
    EXPECT_DOUBLE_EQ(sold[0].comissao, 10);
    EXPECT_DOUBLE_EQ(sold[0].vlcomissao, 6);
    EXPECT_TRUE(restaurant::internal::commissionShares({line("1", "777", 60, 5)}).empty()) << "no service line";
    EXPECT_TRUE(restaurant::internal::commissionShares({line("1", "777", 0, 5), line("3", "TXSERVICO", 10, 0, "G")}).empty())
        << "items summing to 0 share nothing";
}

// ------------------------------------------------------------------ the screen

// The first sale of the day on table 005: 100,00 in cash for 92,40. The
// first F2 shows the change and writes nothing; the second prints the
// coupon and posts the payment once.
TEST_F(TablePaymentTest, CashWithChangePrintsTheCouponAndPostsOnce)
{
    tableSale();
    hub().ListaConfigLocal << u"comprovantepagamento"_s;
    const PaperPrinter receipts;
    TRestaurante* s = open();
    printer("Bematech - MP2100 TH FI");
    BoxAnswers boxes;
    payPanel(s, u"100,00"_s, u"DINHEIRO"_s);
    EXPECT_EQ(s->ValorTotal->text(), u"92,40"_s);
    f2(s);
    EXPECT_EQ(s->LbTroco->text(), u"Troco R$ 7,60"_s);
    EXPECT_TRUE(s->LbTroco->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), s->EdRepique) << "the tip is typed next";
    EXPECT_EQ(value(u"select count(*) from recpag"_s), u"0"_s) << "nothing written on the first press";
    EXPECT_FALSE(journal().contains(u"CHOPP"_s));
    f2(s);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();

    const QString paper = journal();
    EXPECT_EQ(paper.count(u"CHOPP"_s), 2) << paper.toStdString();
    EXPECT_TRUE(paper.contains(u"PICANHA"_s) && paper.contains(u"TAXA DE SERVI"_s)) << paper.toStdString();
    EXPECT_TRUE(paper.contains(u"92,40"_s) && paper.contains(u"100,00"_s) && paper.contains(u"7,60"_s)) << paper.toStdString();
    const QString coo = QString::number(ecf::simulator().state().lastCouponCoo).rightJustified(6, u'0');

    EXPECT_EQ(value(u"select concat(documento,'|',tipo,'|',round(valorreal,2),'|',historico) from recpag"_s),
              u"VN-00000001/01-F01|4|92.40|Pg a Vista Ref.: VN-00000001/01"_s);
    EXPECT_EQ(value(u"select concat(documento,'|',formapagamento,'|',round(valor,2),'|',numerodocumento) from caixa "
                    "where documento like 'VN-%'"_s),
              u"VN-00000001/01-F01|DINHEIRO|92.40|Mesa 005"_s);
    EXPECT_EQ(value(u"select concat(round(valor,2)) from caixapaf"_s), u"92.40"_s);
    EXPECT_EQ(value(u"select concat(cupomfiscal,'|',round(icmsfrete),'|',emissao is not null) from venda"_s), coo + u"|40|1"_s);
    EXPECT_TRUE(value(u"select observacao from venda"_s).endsWith(u"Saida:["_s + now.toString(u"dd/MM/yyyy hh:mm:ss"_s) + u"]"_s));
    EXPECT_EQ(value(u"select concat(situacao,'|',numerovenda) from mesas where mesa='005'"_s), u"L|"_s);
    EXPECT_EQ(hub().sql().LookupFieldValue(u"configgrl"_s, hub().ZivaraLocal, u"numerocaixa"_s, u"01"_s, u"ultimavenda"_s),
              u"VN-00000001/01"_s);
    EXPECT_FALSE(data::PendingMark(restaurant::internal::paymentMarkPath(hub())).held()) << "no marker left";
    EXPECT_TRUE(s->PnTroco->isVisible());
    EXPECT_FALSE(s->PnForma->isVisible()) << "the change shows over a closed payment";
    EXPECT_EQ(s->PnLbTroco->text(), u"7,60"_s);
    // The receipt: what the cash book holds, and the change.
    const QString receipt = receipts.text();
    EXPECT_TRUE(receipt.contains(u"Numero Venda:VN-00000001/01"_s)) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains(QChar(0x14) + u"DINHEIRO"_s + QString(22, u' ') + u" 92,40"_s)) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains(u"Troco:7,60"_s)) << receipt.toStdString();
    QTest::keyClick(s->TrocoOk, Qt::Key_Space);
    settle();
    EXPECT_FALSE(s->PnTroco->isVisible());
    EXPECT_FALSE(s->PnForma->isVisible());
}

// A workstation whose local table will not keep the last sale does not hold
// the table's payment up: the coupon is closed and paid, so the payment is
// posted, once, and the cashier is told of the last sale alone.
TEST_F(TablePaymentTest, ALastSaleTheWorkstationRefusesDoesNotStopThePayment)
{
    tableSale();
    const auto local = [](const QString& sql) { ASSERT_TRUE(hub().ZivaraLocal.execute(sql).ok) << qPrintable(hub().ZivaraLocal.lastErrorText()); };
    TRestaurante* s = open();
    printer("Bematech - MP2100 TH FI");
    BoxAnswers boxes;
    payPanel(s, u"100,00"_s, u"DINHEIRO"_s);
    local(u"create trigger ultima before update on configgrl for each row begin if not (new.ultimavenda <=> old.ultimavenda) "
          "then signal sqlstate '45000' set message_text='tabela recusada'; end if; end"_s);
    const auto dropTrigger = qScopeGuard([&] { local(u"drop trigger if exists ultima"_s); });
    f2(s);
    f2(s);
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(boxes.texts[0].contains(u"[VN-00000001/01] foi gravada"_s)
                && boxes.texts[0].contains(u"tecle F3 nas Funções Fiscais (F11 Util, botão \"Impressora Fiscal\")"_s))
        << boxes.texts[0].toStdString();
    EXPECT_EQ(value(u"select concat(count(*),'|',round(sum(valorreal),2)) from recpag"_s), u"1|92.40"_s);
    EXPECT_EQ(value(u"select concat(count(*),'|',round(sum(valor),2)) from caixa where documento like 'VN-%'"_s), u"1|92.40"_s);
    EXPECT_EQ(hub().sql().LookupFieldValue(u"configgrl"_s, hub().ZivaraLocal, u"numerocaixa"_s, u"01"_s, u"ultimavenda"_s).trimmed(),
              QString()) << "the table refused it";
    EXPECT_EQ(value(u"select concat(situacao,'|',numerovenda) from mesas where mesa='005'"_s), u"L|"_s);
    EXPECT_FALSE(data::PendingMark(restaurant::internal::paymentMarkPath(hub())).held()) << "the payment is done";
    EXPECT_EQ(testing_support::standingCoupons().size(), 1);
}

// A line's surcharge is an amount for the whole line: the coupon sells its
// units at the price plus their share of it, and the coupon's total, the
// change and the cash book are the sale's, on the MP20-FI too, whose item
// goes by the product's own code.
TEST_F(TablePaymentTest, ALinesSurchargeIsCountedOnceOnTheCoupon)
{
    for (const char* model : {"Bematech - MP2100 TH FI", "Bematech - MP20-FI"}) {
        SCOPED_TRACE(model);
        if (QLatin1String(model) != QLatin1String("Bematech - MP2100 TH FI")) {
            TearDown();
            SetUp();
        }
        tableSale();
        // The first CHOPP line, 2 at 8,00, with 1,60 on the whole line.
        net(u"update vendadet set vlacrescimo=1.6, acrescimo=10, total=17.6 where codigo='777' and qtde=2"_s);
        net(u"update venda set total=94"_s);
        TRestaurante* s = open();
        printer(model);
        BoxAnswers boxes;
        payPanel(s, u"100,00"_s, u"DINHEIRO"_s);
        EXPECT_EQ(s->ValorTotal->text(), u"94,00"_s);
        f2(s);
        EXPECT_EQ(s->LbTroco->text(), u"Troco R$ 6,00"_s);
        f2(s);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_EQ(testing_support::standingCoupons().size(), 1);
        EXPECT_EQ(ecf::simulator().state().lastCouponTotal, 9400) << journal().toStdString();
        EXPECT_TRUE(journal().contains(u"17,60"_s)) << journal().toStdString();
        EXPECT_EQ(value(u"select concat(documento,'|',round(valor,2)) from caixa where documento like 'VN-%'"_s),
                  u"VN-00000001/01-F01|94.00"_s);
    }
}

// A new folder has no payment block row: the screen makes it, and the
// first table's coupon closes paid by the amounts typed.
TEST_F(TablePaymentTest, TheFirstPaymentOfANewFolderPaysTheCoupon)
{
    tableSale();
    local(u"delete from cfbalcao"_s);
    TRestaurante* s = open();
    printer("Bematech - MP2100 TH FI");
    EXPECT_EQ(testing_support::queryRows(hub().ZivaraLocal, u"select count(*) from cfbalcao"_s).value(0), u"1"_s);
    // Gone again while the screen is open: the payment makes it as well.
    local(u"delete from cfbalcao"_s);
    BoxAnswers boxes;
    payPanel(s, u"92,40"_s, u"DINHEIRO"_s);
    f2(s);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_FALSE(ecf::simulator().state().lastCouponCancelled);
    EXPECT_TRUE(journal().contains(u"92,40"_s)) << journal().toStdString();
    EXPECT_EQ(value(u"select concat(documento,'|',round(valor,2)) from caixa where documento like 'VN-%'"_s), u"VN-00000001/01-F01|92.40"_s);
    EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"L"_s);
}

// A card approved for the table is undone at once when the payment stops
// before its coupon closed (the table and amount shown); one a payment
// left approved when the program ended is undone as the screen opens.
TEST_F(TablePaymentTest, AnApprovedCardIsUndoneWhenThePaymentStops)
{
    using M = testing_support::TefManagerStandIn;
    tableSale();
    TableCard card(hub(), {M::card("approve")});
    TRestaurante* s = open();
    printer("Bematech - MP2100 TH FI");
    ASSERT_TRUE(ecf::simulator().programForm(u"CARTAO"_s, true));
    ecf::Faults faults;
    faults.fails.push_back({u"Bematech_FI_VendeItem"_s, 2, -1, 0});
    ecf::simulator().setFaults(faults);
    BoxAnswers boxes;
    payCashAndCard(s);
    ecf::simulator().setFaults({});
    // One box: the item, the printer's answer, and the card undone.
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u" | "_s).toStdString();
    const QString shown = boxes.texts[0];
    EXPECT_TRUE(shown.contains(u"não foi possível Lançar o item [PICANHA]: a impressora respondeu [Erro de Execução"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"O cartão [CARTAO] de R$ 22,40 da Mesa [005] foi desfeito"_s)) << shown.toStdString();
    QStringList requests = card.manager.taken(2);
    ASSERT_GE(requests.size(), 2) << requests.join(u' ').toStdString();
    EXPECT_TRUE(requests[0].startsWith(u"CRT|"_s) && requests[1].startsWith(u"NCN|"_s)) << requests.join(u' ').toStdString();
    EXPECT_FALSE(tef::CardsPending(hub()));
    EXPECT_EQ(value(u"select count(*) from caixa where documento like 'VN-%'"_s), u"0"_s);
    closeScreen();

    // A card kept as the program ended: the next opening undoes it.
    tef::CamposTef(hub()).EdNomeRede = u"REDECARD"_s;
    ASSERT_TRUE(tef::TransacaoTEF(hub(), QString(), nullptr, 22.40, u"CARTAO"_s));
    ASSERT_TRUE(tef::CardsPending(hub()));
    boxes.texts.clear();
    s = open();
    requests = card.manager.taken(4);
    EXPECT_EQ(requests.filter(u"NCN|"_s).size(), 2) << requests.join(u' ').toStdString();
    EXPECT_FALSE(tef::CardsPending(hub()));
    EXPECT_FALSE(boxes.texts.filter(QRegularExpression(u"^Cancelada a transação:"_s)).isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
}

// The printer out of paper when the table's coupon opens: the card it
// approved is undone at once, and one box says why (the printer's answer),
// what to do and the card's fate; nothing is booked and the table stays
// open with its lines. With paper again, F2 pays it.
TEST_F(TablePaymentTest, APrinterOutOfPaperUndoesTheCardAndSaysItInOneBox)
{
    using M = testing_support::TefManagerStandIn;
    tableSale();
    TableCard card(hub(), {M::card("approve")});
    TRestaurante* s = open();
    printer("Bematech - MP4000 TH FI");
    ASSERT_TRUE(ecf::simulator().programForm(u"CARTAO"_s, true));
    ecf::Faults faults;
    faults.paperOut = true;
    ecf::simulator().setFaults(faults);
    BoxAnswers boxes;
    payCashAndCard(s);
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u" | "_s).toStdString();
    const QString box = boxes.texts[0];
    EXPECT_TRUE(box.contains(u"sem papel"_s, Qt::CaseInsensitive)) << box.toStdString();
    EXPECT_TRUE(box.contains(u"ponha papel e tecle F2 de novo"_s)) << box.toStdString();
    EXPECT_TRUE(box.contains(u"O cartão [CARTAO] de R$ 22,40 da Mesa [005] foi desfeito"_s)) << box.toStdString();
    const QStringList requests = card.manager.taken(2);
    ASSERT_EQ(requests.size(), 2) << requests.join(u' ').toStdString();
    EXPECT_TRUE(requests[0].startsWith(u"CRT|"_s) && requests[1].startsWith(u"NCN|"_s)) << requests.join(u' ').toStdString();
    EXPECT_EQ(value(u"select count(*) from caixa where documento like 'VN-%'"_s), u"0"_s);
    EXPECT_EQ(value(u"select count(*) from recpag"_s), u"0"_s);
    EXPECT_EQ(value(u"select concat(situacao,'|',numerovenda) from mesas where mesa='005'"_s), u"F|VN-00000001/01"_s);
    EXPECT_EQ(value(u"select count(*) from vendadet where numero='VN-00000001/01'"_s), u"4"_s);
    EXPECT_EQ(value(u"select coalesce(cupomfiscal,'') from venda where numero='VN-00000001/01'"_s), QString());

    // Paper put in: the same panel pays the table.
    ecf::simulator().setFaults({});
    boxes.texts.clear();
    ASSERT_TRUE(s->PnForma->isVisible());
    f2(s);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"L"_s);
    EXPECT_FALSE(value(u"select coalesce(cupomfiscal,'') from venda where numero='VN-00000001/01'"_s).isEmpty());
    // The card charged anew and confirmed by its voucher.
    const QStringList again = card.manager.taken(4);
    EXPECT_EQ(again.size(), 4) << again.join(u' ').toStdString();
    EXPECT_TRUE(again.value(2).startsWith(u"CRT|"_s) && again.value(3).startsWith(u"CNF|"_s)) << again.join(u' ').toStdString();
}

// A card form the printer knows by its code: the coupon is paid under the
// code, and the card's voucher is linked to it under that code too (the
// printer links a voucher only to a form the coupon was paid with), which
// confirms the card.
TEST_F(TablePaymentTest, ACardsVoucherGoesUnderItsFormsPrinterCode)
{
    using M = testing_support::TefManagerStandIn;
    tableSale();
    TableCard card(hub(), {M::card("approve")});
    for (db::Connection* c : {&hub().ZivaraLocal, &hub().ZivaraRede})
        ASSERT_TRUE(c->execute(u"update formapag set codigoformapagamento='CRED' where descricao='CARTAO'"_s).ok);
    TRestaurante* s = open();
    printer("Bematech - MP2100 TH FI");
    ASSERT_TRUE(ecf::simulator().programForm(u"CRED"_s, true));
    BoxAnswers boxes;
    payCashAndCard(s);
    EXPECT_EQ(value(u"select count(*) from caixa where documento like 'VN-%'"_s), u"2"_s) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(ecf::simulator().state().lastCouponLinkedCoo, ecf::simulator().state().lastCouponCoo + 1) << journal().toStdString();
    const QStringList requests = card.manager.taken(2);
    EXPECT_EQ(requests.filter(u"CNF|"_s).size(), 1) << requests.join(u' ').toStdString();
    EXPECT_FALSE(tef::CardsPending(hub()));
}

// Bill 86,90 paid 70,00 in cash and 21,90 by card, 5,00 of the change
// left as the tip: the coupon is paid net of the tip (no change), the cash
// book holds what was handed, the ledger the card net of its fee, and the
// receipt what each form paid.
// A tip typed into the tip box as a cashier does (the first F2 put the
// focus there): the label and the change panel both show the change less
// the tip, once.
TEST_F(TablePaymentTest, TheChangeLabelAndPanelTakeTheTipOnce)
{
    net(u"insert into venda (numero,empresa,tipo,placa,total,cliente,vendedor,data) values "
        "('VN-00000001/01','LOJA','1','Mesa 005',140.63,'CONSUMIDOR','ANA',curdate())"_s);
    net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data,unidade,sittrib) values "
        "('VN-00000001/01','LOJA','555','PICANHA',1,140.63,140.63,'1',curdate(),'UN','F')"_s);
    TRestaurante* s = open();
    printer("Bematech - MP2100 TH FI");
    BoxAnswers boxes;
    payPanel(s, u"150,63"_s, u"DINHEIRO"_s);
    f2(s);
    EXPECT_EQ(s->LbTroco->text(), u"Troco R$ 10,00"_s);
    ASSERT_EQ(QApplication::focusWidget(), s->EdRepique);
    QTest::keyClicks(s->EdRepique, u"5"_s);
    QTest::keyClick(s->EdRepique, Qt::Key_Tab);
    settle();
    EXPECT_EQ(s->LbTroco->text(), u"Troco R$ 5,00"_s);
    f2(s);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(s->PnLbTroco->text(), u"5,00"_s);
    EXPECT_EQ(s->LbTroco->text(), u"Troco R$ 5,00"_s);
}

TEST_F(TablePaymentTest, TheTipComesOutOfTheChange)
{
    using M = testing_support::TefManagerStandIn;
    net(u"insert into venda (numero,empresa,tipo,placa,total,cliente,vendedor,data) values "
        "('VN-00000001/01','LOJA','1','Mesa 005',86.90,'CONSUMIDOR','ANA',curdate())"_s);
    for (const auto& [codigo, qtde, preco, tipo] : {std::tuple{"777", 2.0, 8.0, "1"}, {"555", 1.0, 63.0, "1"}, {"TXSERVICO", 1.0, 7.9, "G"}})
        net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data,unidade,sittrib) values "
            "('VN-00000001/01','LOJA','%1','%1',%2,%3,%4,'%5',curdate(),'UN','F')"_s.arg(QLatin1String(codigo))
                .arg(qtde)
                .arg(preco)
                .arg(qtde * preco)
                .arg(QLatin1String(tipo)));
    hub().ListaConfigLocal << u"comprovantepagamento"_s;
    const PaperPrinter receipts;
    TableCard card(hub(), {M::card("approve")});
    TRestaurante* s = open();
    printer("Bematech - MP2100 TH FI");
    ASSERT_TRUE(ecf::simulator().programForm(u"CARTAO"_s, true));
    BoxAnswers boxes;
    payPanel(s, u"70,00"_s, u"DINHEIRO"_s);
    typeAndLeave(s->ValorPagamento[1], u"21,90"_s);
    typeAndLeave(s->Formas[0]->lineEdit(), u"CARTAO"_s);
    f2(s);
    EXPECT_EQ(s->LbTroco->text(), u"Troco R$ 5,00"_s);
    typeAndLeave(s->EdRepique, u"5,00"_s);
    EXPECT_EQ(s->LbTroco->text(), u"Troco R$ 0,00"_s);
    f2(s);
    EXPECT_TRUE(boxes.texts.filter(u"não foi possível"_s).isEmpty()) << boxes.texts.join(u" | "_s).toStdString();

    const QString paper = journal();
    EXPECT_TRUE(paper.contains(u"65,00"_s) && paper.contains(u"21,90"_s)) << paper.toStdString();
    EXPECT_FALSE(paper.contains(u"TROCO"_s, Qt::CaseInsensitive)) << paper.toStdString();
    EXPECT_FALSE(paper.contains(u"70,00"_s)) << paper.toStdString();
    EXPECT_EQ(value(u"select concat(documento,'|',formapagamento,'|',round(valor,2)) from caixa where documento like 'VN-%' order by recno"_s),
              u"VN-00000001/01-F01|DINHEIRO|65.00 | VN-00000001/01-F02|CARTAO|21.90 | VN-00000001/01-F00|REPIQUE|5.00"_s);
    EXPECT_EQ(value(u"select concat(formapagamento,'|',round(valorprevisto,2),'|',datapagamento is not null,'|',datediff(datavencimento,curdate())) "
                    "from recpag order by recno"_s),
              u"DINHEIRO|65.00|1|0 | CARTAO|21.24|0|30 | CARTAO|0.66|1|30"_s);
    // The card is confirmed by its voucher, after the commit.
    const QStringList requests = card.manager.taken(2);
    EXPECT_EQ(requests.filter(u"CRT|"_s).size(), 1) << requests.join(u' ').toStdString();
    EXPECT_EQ(requests.filter(u"CNF|"_s).size(), 1) << requests.join(u' ').toStdString();
    const QString receipt = receipts.text();
    EXPECT_TRUE(receipt.contains(u"DINHEIRO"_s + QString(22, u' ') + u" 65,00"_s)) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains(u"CARTAO"_s + QString(24, u' ') + u" 21,90"_s)) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains(u"Repique:5,00"_s)) << receipt.toStdString();
    EXPECT_FALSE(receipt.contains(u"Troco"_s)) << receipt.toStdString();
    EXPECT_FALSE(s->PnTroco->isVisible()) << "no change handed";
}

// The panel's lists: slot 1 every form with cash proposed and the bill in
// it, slots 2 to 4 the workstation's forms, no cash there, no exchange or
// withdrawal anywhere; amounts take numbers only and Enter moves on. 20,00
// handed on 16,00 with the form as proposed: 4,00 of change, 16,00 booked.
TEST_F(TablePaymentTest, TheFormListsProposeCashAndTheWorkstationsForms)
{
    net(u"insert into venda (numero,empresa,tipo,placa,total,cliente,data) values "
        "('VN-00000001/01','LOJA','1','Mesa 005',16,'CONSUMIDOR',curdate())"_s);
    net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data,unidade,sittrib) values "
        "('VN-00000001/01','LOJA','777','CHOPP',2,8,16,'1',curdate(),'UN','F')"_s);
    local(u"delete from formapag where descricao in ('CARTAO','TROCA','SANGRIA CAIXA','CHEQUE')"_s);
    local(u"insert into formapag (descricao,dias,administracao) values ('CARTAO',30,3),('TROCA',0,0),('SANGRIA CAIXA',0,0),('CHEQUE',0,0)"_s);
    shell::cfg::set(hub().settings, shell::cfg::CaixaForma2, u"CARTAO"_s);
    shell::cfg::set(hub().settings, shell::cfg::CaixaForma3, u"CHEQUE"_s);
    shell::cfg::set(hub().settings, shell::cfg::CaixaForma4, u"NENHUMA"_s);
    TRestaurante* s = open();
    BoxAnswers boxes;
    openPayment(s);
    shell::cfg::set(hub().settings, shell::cfg::CaixaForma2, QString());
    shell::cfg::set(hub().settings, shell::cfg::CaixaForma3, QString());
    shell::cfg::set(hub().settings, shell::cfg::CaixaForma4, QString());
    const auto items = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    EXPECT_TRUE(items(s->Forma1).contains(u"DINHEIRO"_s) && items(s->Forma1).contains(u"CARTAO"_s)) << items(s->Forma1).join(u',').toStdString();
    for (QComboBox* c : {s->Forma1, s->Formas[0], s->Formas[5]}) {
        EXPECT_FALSE(items(c).contains(u"TROCA"_s) || items(c).contains(u"SANGRIA CAIXA"_s)) << c->objectName().toStdString();
        EXPECT_EQ(c == s->Forma1, items(c).contains(u"DINHEIRO"_s)) << c->objectName().toStdString();
    }
    EXPECT_EQ(s->Forma1->currentText(), u"DINHEIRO"_s);
    EXPECT_EQ(s->ValorPagamento[0]->text(), u"16,00"_s);
    EXPECT_EQ(s->Formas[0]->currentText(), u"CARTAO"_s);
    EXPECT_EQ(s->Formas[1]->currentText(), u"CHEQUE"_s);
    EXPECT_EQ(s->Formas[2]->currentText(), QString()) << "a default not listed selects nothing";
    EXPECT_EQ(s->Formas[3]->currentText(), QString());

    // Letters do not enter an amount.
    activate(s);
    s->ValorPagamento[0]->setFocus();
    s->ValorPagamento[0]->selectAll();
    QTest::keyClicks(s->ValorPagamento[0], u"2x0,0a0"_s);
    EXPECT_EQ(s->ValorPagamento[0]->text(), u"20,00"_s);
    // Enter in the amount and in the form moves on.
    QTest::keyClick(s->ValorPagamento[0], Qt::Key_Return);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), s->Forma1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_NE(QApplication::focusWidget(), s->Forma1) << "Enter leaves the first form";
    EXPECT_EQ(s->Forma1->currentText(), u"DINHEIRO"_s);

    f2(s);
    EXPECT_EQ(s->LbTroco->text(), u"Troco R$ 4,00"_s);
    f2(s);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(value(u"select concat(formapagamento,'|',round(valor,2)) from caixa where documento like 'VN-%'"_s), u"DINHEIRO|16.00"_s);
    EXPECT_TRUE(s->PnTroco->isVisible());
    EXPECT_EQ(s->PnLbTroco->text(), u"4,00"_s);
}

// The printer refuses the second item: the coupon is cancelled, the mark
// gone, nothing posted and the table still open.
TEST_F(TablePaymentTest, ARefusedItemCancelsTheCouponAndPostsNothing)
{
    tableSale();
    TRestaurante* s = open();
    printer("Bematech - MP2100 TH FI");
    ecf::Faults faults;
    faults.fails.push_back({u"Bematech_FI_VendeItem"_s, 2, -1, 0});
    ecf::simulator().setFaults(faults);
    BoxAnswers boxes;
    payPanel(s, u"92,40"_s, u"DINHEIRO"_s);
    f2(s);
    ecf::simulator().setFaults({});
    EXPECT_TRUE(boxes.texts.join(u" | "_s).contains(u"não foi possível Lançar o item [PICANHA]"_s)) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(ecf::simulator().state().lastCouponCancelled);
    EXPECT_FALSE(data::PendingMark(restaurant::internal::paymentMarkPath(hub())).held());
    EXPECT_EQ(value(u"select count(*) from recpag"_s), u"0"_s);
    EXPECT_EQ(value(u"select count(*) from caixa where documento like 'VN-%'"_s), u"0"_s);
    EXPECT_EQ(value(u"select concat(situacao,'|',numerovenda) from mesas where mesa='005'"_s), u"F|VN-00000001/01"_s);
}

// 92,40 paid in cash, exactly and with 7,60 of change: the same rows in
// the ledger, the cash book and the payment register, the change itself
// in none of them.
TEST_F(TablePaymentTest, ExactCashAndCashWithChangeWriteTheSameRows)
{
    printer("Bematech - MP2100 TH FI");
    for (const QString& handed : {u"92,40"_s, u"100,00"_s}) {
        SCOPED_TRACE(handed.toStdString());
        SetUp();
        tableSale();
        TRestaurante* s = open();
        BoxAnswers boxes;
        payPanel(s, handed, u"DINHEIRO"_s);
        f2(s);
        if (s->LbTroco->isVisible())
            f2(s);  // the change shown, the second press pays
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_EQ(value(u"select concat(documento,'|',tipo,'|',formapagamento,'|',round(valorreal,2)) from recpag"_s),
                  u"VN-00000001/01-F01|4|DINHEIRO|92.40"_s);
        EXPECT_EQ(value(u"select concat(documento,'|',formapagamento,'|',round(valor,2)) from caixa where documento like 'VN-%'"_s),
                  u"VN-00000001/01-F01|DINHEIRO|92.40"_s);
        EXPECT_EQ(value(u"select concat(documento,'|',formapagamento,'|',round(valor,2)) from caixapaf"_s),
                  u"VN-00000001/01-F01|DINHEIRO|92.40"_s);
        closeScreen();
    }
}

// Without a fiscal printer: exact cash, the raw materials of a recipe
// product leave stock line by line (a line removed from the table takes
// none), and the table is freed at once.
TEST_F(TablePaymentTest, RawMaterialsLeaveByTheSaleLines)
{
    tableSale();
    net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data,unidade,sittrib) values "
        "('VN-00000001/01','LOJA','777','CHOPP',3,8,24,'R',curdate(),'UN','F')"_s);
    net(u"insert into estoque (codigo,descricao,empresa,unidade,saldo,precocusto,precocompra,tipoproduto) values "
        "('M1','MALTE','LOJA','KG',10,2,3,'Produto'),('M2','LUPULO','LOJA','KG',10,0,5,'Produto'),"
        "('M3','AGUA','LOJA','L',10,1,1,'Produto')"_s);
    net(u"insert into kitprima (empresa,codigoproduto,codigo,qtde,empresabaixa) values "
        "('LOJA','777','M1',0.150,'LOJA'),('LOJA','777','M2',0.010,'LOJA'),('LOJA','777','M3',0.5,'LOJA')"_s);
    TRestaurante* s = open();
    BoxAnswers boxes;
    payPanel(s, u"92,40"_s, u"DINHEIRO"_s);
    f2(s);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    const QString recnos = testing_support::queryRows(hub().ZivaraRede, u"select recno from vendadet where codigo='777' and numero='VN-00000001/01' and tipo<>'R' order by recno"_s).join(u","_s);
    const QStringList r = recnos.split(u',');
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(value(u"select placa from venda where numero like 'SI-%' order by recno"_s),
              u"VN-00000001/01("_s + r[0] + u") | VN-00000001/01("_s + r[1] + u")"_s);
    EXPECT_EQ(value(u"select count(*) from vendadet where numero like 'SI-%'"_s), u"6"_s);
    EXPECT_EQ(value(u"select concat(round(saldo,3)) from estoque where codigo in ('M1','M2','M3') order by codigo"_s),
              u"9.550 | 9.970 | 8.500"_s)
        << "0,3 and 0,15 of M1 out, each cut to the cent without losing one; " << value(u"select concat(codigo,':',qtde) from vendadet where numero like 'SI-%'"_s).toStdString();
    EXPECT_EQ(value(u"select concat(documento,'|',round(valor,2)) from caixa where documento like 'VN-%'"_s), u"VN-00000001/01-F01|92.40"_s);
    EXPECT_EQ(value(u"select concat(documento,'|',round(valor,2)) from caixapaf"_s), u"VN-00000001/01-F01|92.40"_s);
    EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"L"_s);
    EXPECT_FALSE(s->PnForma->isVisible());
}

// A Daruma's coupon names the printer's number and the day's first coupon
// in its first message line; the message kept in the configuration stays.
TEST_F(TablePaymentTest, ADarumaCouponNamesItsPrinterAndFirstCoupon)
{
    tableSale();
    local(u"update configgrl set fiscal01='VOLTE SEMPRE'"_s);
    // The model closes by the forms' codes in the printer: cash gets its
    // code for this test only.
    for (db::Connection* c : {&hub().ZivaraLocal, &hub().ZivaraRede}) {
        ASSERT_TRUE(c->execute(u"insert into formapag (descricao) select 'DINHEIRO' from dual "
                               "where not exists (select 1 from formapag where descricao='DINHEIRO')"_s).ok);
        ASSERT_TRUE(c->execute(u"update formapag set codigoformapagamento='DINHEIRO' where descricao='DINHEIRO'"_s).ok);
    }
    shell::cfg::set(hub().settings, shell::cfg::Fiscal01, u"VOLTE SEMPRE"_s);
    TRestaurante* s = open();
    // The serial an earlier printer of the run left is not this one's.
    const QString serial = shell::cfg::text(hub().settings, shell::cfg::identificacaofiscal);
    shell::cfg::set(hub().settings, shell::cfg::identificacaofiscal, QString());
    printer("Daruma FS345");
    BoxAnswers boxes;
    payPanel(s, u"92,40"_s, u"DINHEIRO"_s);
    f2(s);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    ASSERT_EQ(value(u"select count(*) from caixa where documento like 'VN-%'"_s), u"1"_s);
    const QString paper = journal();
    EXPECT_TRUE(paper.contains(u"ECF001 - Conferencia de Mesa - COO:000001"_s)) << paper.toStdString();
    EXPECT_FALSE(paper.contains(u"VOLTE SEMPRE"_s)) << paper.toStdString();
    EXPECT_EQ(testing_support::queryRows(hub().ZivaraLocal, u"select fiscal01 from configgrl"_s).join(u'|'), u"VOLTE SEMPRE"_s);
    EXPECT_EQ(shell::cfg::text(hub().settings, shell::cfg::Fiscal01), u"VOLTE SEMPRE"_s);
    shell::cfg::set(hub().settings, shell::cfg::Fiscal01, QString());
    shell::cfg::set(hub().settings, shell::cfg::identificacaofiscal, serial);
    for (db::Connection* c : {&hub().ZivaraLocal, &hub().ZivaraRede})
        EXPECT_TRUE(c->execute(u"update formapag set codigoformapagamento='' where descricao='DINHEIRO'"_s).ok);
}

// A payment stopped at any step of its posting, after the coupon closed,
// is posted at the next opening of the screen: once, on its one coupon.
TEST_F(TablePaymentTest, APaymentStoppedInItsPostingIsPostedOnceAtTheNextOpening)
{
    for (const char* stop : {"restaurante.header", "restaurante.lines", "restaurante.ledger", "restaurante.cashbook",
                             "restaurante.commit"}) {
        SCOPED_TRACE(stop);
        SetUp();
        tableSale();
        hub().ListaConfigLocal << u"comprovantepagamento"_s;
        const PaperPrinter receipts;
        TRestaurante* s = open();
        printer("Bematech - MP2100 TH FI");
        const int coupons = ecf::simulator().state().lastCouponCoo;
        BoxAnswers boxes;
        payPanel(s, u"92,40"_s, u"DINHEIRO"_s);
        bool reached = false;
        db::setStepHook([&reached, stop](const char* step) {
            if (QByteArray(step) == stop) {
                reached = true;
                ui::quietAbort();
            }
        });
        f2(s);
        db::setStepHook({});
        ASSERT_TRUE(reached) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_EQ(receipts.text(), QString()) << "no receipt of a payment not written";
        EXPECT_TRUE(data::PendingMark(restaurant::internal::paymentMarkPath(hub())).held());
        EXPECT_EQ(value(u"select count(*) from caixa where documento like 'VN-%'"_s), u"0"_s) << "rolled back";
        const int coo = ecf::simulator().state().lastCouponCoo;
        EXPECT_GT(coo, coupons);
        closeScreen();
        s = open();
        EXPECT_FALSE(data::PendingMark(restaurant::internal::paymentMarkPath(hub())).held());
        EXPECT_EQ(value(u"select concat(documento,'|',round(valor,2)) from caixa where documento like 'VN-%'"_s),
                  u"VN-00000001/01-F01|92.40"_s);
        EXPECT_EQ(value(u"select count(*) from recpag"_s), u"1"_s);
        EXPECT_EQ(value(u"select cupomfiscal from venda where numero='VN-00000001/01'"_s), QString::number(coo).rightJustified(6, u'0'));
        EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"L"_s);
        EXPECT_EQ(ecf::simulator().state().lastCouponCoo, coo) << "no second coupon";
        // The receipt its cashier would have had, printed once it is written.
        const QString receipt = receipts.text();
        EXPECT_EQ(receipt.count(u"Numero Venda:VN-00000001/01"_s), 1) << receipt.toStdString();
        EXPECT_TRUE(receipt.contains(QChar(0x14) + u"DINHEIRO"_s + QString(22, u' ') + u" 92,40"_s)) << receipt.toStdString();
        EXPECT_FALSE(ecf::simulator().state().lastCouponCancelled);
        TearDown();
    }
}

} // namespace

namespace {

// A second run of this binary pays table 005 on the printer and is killed
// at the step its parent names.
TEST_F(TablePaymentTest, DISABLED_KilledPaymentChild)
{
    const QString out = qEnvironmentVariable("ZIVARA_MESA_CHILD");
    if (out.isEmpty())
        GTEST_SKIP() << "run by TablePaymentTest.AKilledPayKeyLeavesTheTablePaidOnceOrItsCouponCancelled";
    ASSERT_TRUE(testing_support::tellParent(out, hub().ZivaraRede, QFileInfo(hub().inProgramFolder(u"ecfsim"_s)).absolutePath()));
    tableSale();
    TRestaurante* s = open();
    printer("Bematech - MP2100 TH FI");
    payPanel(s, u"92,40"_s, u"DINHEIRO"_s);
    testing_support::pressKilledAt(qgetenv("ZIVARA_MESA_KILL_AT"), [&] { f2(s); });
}

// Killed at any step of the pay key, the table is found at the next opening
// on the child's rows, mark and printer: before the close its coupon is
// cancelled and nothing is paid, the table still open; after it the
// payment is posted once with its coupon, cash book and ledger, and the
// printer's standing coupons are the sales' coupons one to one.
TEST_F(TablePaymentTest, AKilledPayKeyLeavesTheTablePaidOnceOrItsCouponCancelled)
{
    const testing_support::PayKeyStop steps[] = {{"paykey.layOut", false},     {"paykey.closing", false},
                                                 {"paykey.closed", true},      {"restaurante.header", true},
                                                 {"restaurante.ledger", true}, {"restaurante.commit", true}};
    const std::vector<QStringList> children =
        testing_support::killedChildrenOf(u"TablePaymentTest.DISABLED_KilledPaymentChild"_s, u"ZIVARA_MESA"_s, steps);
    const QString ownRoot = ecf::simulator().root();
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& c = steps[i];
        SCOPED_TRACE(c.step);
        SetUp();
        // This workstation starts again where the child stopped: its rows,
        // its mark and its printer.
        const QString mark = restaurant::internal::paymentMarkPath(hub());
        const auto child = testing_support::takeOver(children[i], hub().ZivaraRede,
                                                     {"venda", "vendadet", "mesas", "estoque", "caixa", "caixapaf", "recpag"},
                                                     QFileInfo(hub().inProgramFolder(u"ecfsim"_s)).absolutePath(), {mark});
        ASSERT_TRUE(child) << "the child did not end by the kill";
        EXPECT_TRUE(data::PendingMark(mark).held());
        EXPECT_EQ(value(u"select count(*) from caixa where documento like 'VN-%'"_s), u"0"_s) << "nothing committed";
        fiscal::registerScreens();
        shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, u"Bematech - MP2100 TH FI"_s);
        ASSERT_TRUE(shell::Screens::openIfPublished(hub(), u"TGrRotinaFiscal.AtivaImpressoraFiscal"_s));
        BoxAnswers boxes;
        open();
        EXPECT_FALSE(data::PendingMark(mark).held());
        // The printer reached (its documents read) holds no coupon open.
        EXPECT_EQ(fiscal::DriverDoCupom(hub())->couponOpen(), 0);
        const QStringList standing = testing_support::standingCoupons();
        testing_support::expectSalesStandOnePerCoupon(hub().ZivaraRede, u"select cupomfiscal from venda where cupomfiscal<>'' order by cupomfiscal"_s);
        if (c.paid) {
            ASSERT_EQ(standing.size(), 1);
            EXPECT_EQ(standing[0].section(u' ', 1), u"92.40"_s);
            EXPECT_EQ(value(u"select concat(documento,'|',round(valor,2)) from caixa where documento like 'VN-%'"_s),
                      u"VN-00000001/01-F01|92.40"_s);
            EXPECT_EQ(value(u"select concat(documento,'|',round(valorreal,2)) from recpag"_s), u"VN-00000001/01-F01|92.40"_s);
            EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"L"_s);
        } else {
            EXPECT_EQ(standing, QStringList());
            EXPECT_EQ(value(u"select count(*) from caixa where documento like 'VN-%'"_s), u"0"_s);
            EXPECT_EQ(value(u"select count(*) from recpag"_s), u"0"_s);
            EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"F"_s) << "the table stays open";
        }
        TearDown();
        testing_support::giveBack(*child, hub().ZivaraRede, ownRoot);
    }
}

class TablePaymentExtrasTest : public TablePaymentTest {
protected:
    // The payment-split dialog sending the sale's total in cash.
    static void splitInCash(QWidget* d)
    {
        activate(d);
        typeAndLeave(d->findChild<QLineEdit*>(u"CbForma"_s), u"DINHEIRO"_s);
        for (const Qt::Key key : {Qt::Key_F7, Qt::Key_F8})
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, key);
    }
    // The sale's accounts the split dialog posts on, or none.
    static void splitAccounts(bool set)
    {
        using namespace shell::cfg;
        shell::cfg::set(hub().settings, VendaCustoPrincipal, set ? u"VENDAS"_s : QString());
        shell::cfg::set(hub().settings, VendaCustoSecundario, set ? u"VENDA DE PRODUTOS"_s : QString());
        shell::cfg::set(hub().settings, VendaContaCliente, set ? u"CAIXA"_s : QString());
    }
    // The table's payment in cash, detailed.
    static void payDetailed(TRestaurante* s, const QString& amount)
    {
        payPanel(s, amount, u"DINHEIRO"_s);
        s->CkPagamentoDetalhado->setChecked(true);
    }
};

// A signed bill of the walk-in customer: the cashier is told to name the
// customer, the panel closes and nothing is written.
TEST_F(TablePaymentExtrasTest, ASignedBillOfTheWalkInCustomerLeavesThePanel)
{
    tableSale();
    local(u"update configgrl set FormaPagamentoAssinatura='ASSINADA'"_s);
    TRestaurante* s = open();
    BoxAnswers boxes;
    payPanel(s, u"92,40"_s, u"ASSINADA"_s);
    f2(s);
    EXPECT_TRUE(boxes.texts.join(u"|"_s).contains(u"requer assinatura do cliente, será necessário definir o nome do cliente !!!"_s))
        << boxes.texts.join(u"|"_s).toStdString();
    EXPECT_FALSE(s->PnForma->isVisible());
    EXPECT_EQ(value(u"select count(*) from caixa where documento like 'VN-%'"_s), u"0"_s);
    EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"F"_s);
}

// Answers the payment-split dialog as it shows: `keys` run inside its own
// loop; one left open after them is closed with Esc.
class SplitDialogAnswer : public QObject {
public:
    explicit SplitDialogAnswer(std::function<void(QWidget*)> keys) : keys_(std::move(keys)) { qApp->installEventFilter(this); }
    ~SplitDialogAnswer() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType() && o->objectName() == u"PagamentoVenda"_s) {
            QPointer<QWidget> d = static_cast<QWidget*>(o);
            QTimer::singleShot(0, this, [this, d] {
                if (!d)
                    return;
                ui::runGuarded([&] { keys_(d); });
                if (d && d->isVisible())
                    QTest::keyClick(d, Qt::Key_Escape);
            });
        }
        return false;
    }

private:
    std::function<void(QWidget*)> keys_;
};

// A payment stopped in its posting (the coupon closed) and posted again
// by the next F2 writes what the first try did not: a signed bill, whose
// pre-account stamped the same exit in the same second, is posted once; a
// detailed payment opens its split dialog, which writes the sale's ledger.
TEST_F(TablePaymentExtrasTest, APaymentPostedAgainFromItsMarkWritesWhatTheFirstTryDidNot)
{
    const auto stopInPosting = [&](TRestaurante* s) {
        bool reached = false;
        db::setStepHook([&reached](const char* step) {
            if (QByteArray(step) == "restaurante.header") {
                reached = true;
                ui::quietAbort();
            }
        });
        f2(s);
        db::setStepHook({});
        EXPECT_TRUE(reached);
        EXPECT_TRUE(data::PendingMark(restaurant::internal::paymentMarkPath(hub())).held());
        EXPECT_EQ(value(u"select count(*) from caixa where documento like 'VN-%'"_s), u"0"_s) << "rolled back";
    };
    {
        SCOPED_TRACE("a signed bill");
        tableSale();
        net(u"update venda set cliente='MARIA'"_s);
        local(u"update configgrl set FormaPagamentoAssinatura='ASSINADA'"_s);
        local(u"delete from formapag where descricao='ASSINADA'"_s);
        local(u"insert into formapag (descricao,dias,clienteconta) values ('ASSINADA',30,'CLIENTES')"_s);
        const PaperPrinter paper;
        TRestaurante* s = open();
        BoxAnswers boxes;
        payPanel(s, u"92,40"_s, u"ASSINADA"_s);
        stopInPosting(s);
        EXPECT_TRUE(paper.text().contains(u"ASSINATURA"_s, Qt::CaseInsensitive)) << "the bill to sign: " << paper.text().toStdString();
        f2(s);
        EXPECT_FALSE(data::PendingMark(restaurant::internal::paymentMarkPath(hub())).held());
        EXPECT_EQ(value(u"select concat(documento,'|',formapagamento,'|',round(valor,2)) from caixa where documento like 'VN-%'"_s),
                  u"VN-00000001/01-F01|ASSINADA|92.40"_s);
        EXPECT_EQ(value(u"select concat(formapagamento,'|',round(valorprevisto,2)) from recpag"_s), u"ASSINADA|92.40"_s);
        EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"L"_s);
        local(u"update configgrl set FormaPagamentoAssinatura=''"_s);
        TearDown();
    }
    {
        SCOPED_TRACE("a detailed payment");
        SetUp();
        tableSale();
        splitAccounts(true);
        TRestaurante* s = open();
        BoxAnswers boxes;
        payDetailed(s, u"92,40"_s);
        stopInPosting(s);
        // The split dialog, once it shows, sends the sale's 92,40 in cash from inside its loop.
        int splits = 0;
        SplitDialogAnswer answer([&](QWidget* d) {
            ++splits;
            splitInCash(d);
        });
        f2(s);
        EXPECT_EQ(splits, 1) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_FALSE(data::PendingMark(restaurant::internal::paymentMarkPath(hub())).held());
        EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"L"_s);
        EXPECT_EQ(value(u"select concat(formapagamento,'|',round(valorprevisto,2)) from recpag"_s), u"DINHEIRO|92.40"_s)
            << boxes.texts.join(u" | "_s).toStdString();
        splitAccounts(false);
    }
}

// A detailed payment with a tip: the split dialog books the sale's 92,40
// in the cash book, the payment only its tip and the coupon's fiscal row,
// so the till counts the table's money once.
TEST_F(TablePaymentExtrasTest, ADetailedPaymentIsBookedOnceBySplit)
{
    tableSale();
    TRestaurante* s = open();
    BoxAnswers boxes;
    splitAccounts(true);
    payDetailed(s, u"100,00"_s);
    f2(s);
    typeAndLeave(s->EdRepique, u"5,00"_s);
    int splits = 0;
    bool leave = true;
    SplitDialogAnswer answer([&](QWidget* d) {
        ++splits;
        // Left with Esc first: the table's money is booked nowhere yet, and
        // the split waits for the next F2.
        if (std::exchange(leave, false))
            QTest::keyClick(d, Qt::Key_Escape);
        else
            splitInCash(d);
    });
    f2(s);
    EXPECT_EQ(splits, 1);
    EXPECT_TRUE(boxes.texts.join(u"|"_s).contains(u"está gravado, mas o seu Pagamento Detalhado não"_s))
        << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(value(u"select count(*) from caixa where documento like 'VN-%' and formapagamento<>'REPIQUE'"_s), u"0"_s);
    openPayment(s);
    f2(s);
    splitAccounts(false);
    EXPECT_EQ(splits, 2) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_FALSE(data::PendingMark(restaurant::internal::paymentSplitMarkPath(hub())).held());
    EXPECT_EQ(value(u"select concat(formapagamento,'|',round(valorprevisto,2)) from recpag"_s), u"DINHEIRO|92.40"_s);
    EXPECT_EQ(value(u"select concat(formapagamento,'|',round(valor,2)) from caixa where documento like 'VN-%' order by formapagamento"_s),
              u"DINHEIRO|92.40 | REPIQUE|5.00"_s)
        << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(value(u"select concat(documento,'|',formapagamento,'|',round(valor,2)) from caixapaf"_s),
              u"VN-00000001/01-F01|DINHEIRO|92.40"_s);
    EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"L"_s);
}

// The split's mark cannot be written: the split is shown all the same, and
// once sent the payment's own mark goes with it, so no F2 shows it again.
TEST_F(TablePaymentExtrasTest, ADetailedPaymentWhoseSplitMarkCannotBeWrittenLeavesNoMark)
{
    tableSale();
    TRestaurante* s = open();
    BoxAnswers boxes;
    splitAccounts(true);
    const QString split = restaurant::internal::paymentSplitMarkPath(hub());
    QFile::remove(split);
    ASSERT_TRUE(QFile::link(split, split));
    const auto unlink = qScopeGuard([&] { QFile::remove(split); });
    payDetailed(s, u"92,40"_s);
    int splits = 0;
    SplitDialogAnswer answer([&](QWidget* d) {
        ++splits;
        splitInCash(d);
    });
    f2(s);
    splitAccounts(false);
    EXPECT_EQ(splits, 1) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(value(u"select concat(formapagamento,'|',round(valor,2)) from caixa where documento like 'VN-%'"_s), u"DINHEIRO|92.40"_s);
    EXPECT_FALSE(data::PendingMark(restaurant::internal::paymentMarkPath(hub())).held());
}

// A counter voucher given in place of part of the change: its cash-book row
// with the payment, its voucher printed, the change less it.
TEST_F(TablePaymentExtrasTest, ACounterVoucherIsBookedAndPrinted)
{
    tableSale();
    const PaperPrinter paper;
    TRestaurante* s = open();
    BoxAnswers boxes;
    payPanel(s, u"100,00"_s, u"DINHEIRO"_s);
    typeAndLeave(s->EdContraVale, u"2,00"_s);
    f2(s);
    f2(s);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(value(u"select concat(documento,'|',round(valor,2),'|',numerodocumento) from caixa where formapagamento='CONTRA VALE'"_s),
              u"VN-00000001/01-F00|2.00|Mesa 005"_s);
    EXPECT_TRUE(paper.text().contains(u"\x0e  Contra Vale R$ 2,00"_s)) << paper.text().toStdString();
    EXPECT_EQ(s->EdContraVale->text(), u"0,00"_s);
}

// On the printer that keeps table accounts the table's account is the
// coupon: the lines of a Wilbor 44 terminal go into it, one coupon closes
// it, and the payment is posted once under that coupon.
TEST_F(TablePaymentExtrasTest, TheTableAccountPrinterClosesTheAccountAsTheCoupon)
{
    tableSale();
    shell::cfg::set(hub().settings, shell::cfg::MicroTerminal, u"Wilbor 44"_s);
    TRestaurante* s = open();
    printer("Bematech - MP20-FI 2 R");
    const int before = ecf::simulator().state().lastCouponCoo;
    BoxAnswers boxes;
    payPanel(s, u"92,40"_s, u"DINHEIRO"_s);
    f2(s);
    shell::cfg::set(hub().settings, shell::cfg::MicroTerminal, QString());
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    const int coo = ecf::simulator().state().lastCouponCoo;
    EXPECT_EQ(coo, before + 1) << "one coupon";
    EXPECT_TRUE(journal().contains(u"PICANHA"_s)) << journal().toStdString();
    EXPECT_EQ(value(u"select cupomfiscal from venda where numero='VN-00000001/01'"_s), QString::number(coo).rightJustified(6, u'0'));
    EXPECT_EQ(value(u"select concat(documento,'|',round(valor,2)) from caixa where documento like 'VN-%'"_s), u"VN-00000001/01-F01|92.40"_s);
    EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"L"_s);
}

// The sale's discount typed in per cent on the panel: the service charge
// carries none, and the cash slot proposes the new total.
TEST_F(TablePaymentExtrasTest, TheSaleDiscountSparesTheServiceCharge)
{
    tableSale();
    TRestaurante* s = open();
    BoxAnswers boxes;
    openPayment(s);
    typeAndLeave(s->DescontoPercentual, u"10"_s);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(value(u"select concat(round(descontototal,2),'|',round(total,2)) from venda"_s), u"8.40|84.00"_s);
    EXPECT_EQ(s->ValorTotal->text(), u"84,00"_s);
    EXPECT_EQ(s->ValorPagamento[0]->text(), u"84,00"_s);
    // Once given, the per cent is not taken again; the amount changes it.
    typeAndLeave(s->DescontoPercentual, u"20"_s);
    EXPECT_EQ(value(u"select concat(round(descontototal,2)) from venda"_s), u"8.40"_s);
    typeAndLeave(s->DbDesconto, u"100,00"_s);
    EXPECT_TRUE(boxes.texts.join(u"|"_s).contains(u"Desconto não pode ser maior que o Total da Venda."_s));
    // Nor into the service charge: the goods come to 84,00.
    boxes.texts.clear();
    activate(s);
    typeAndLeave(s->DbDesconto, u"90,00"_s);
    EXPECT_TRUE(boxes.texts.join(u"|"_s).contains(u"Desconto não pode ser maior que o Total da Venda."_s));
    EXPECT_EQ(value(u"select concat(round(descontototal,2)) from venda"_s), u"8.40"_s);
    activate(s);
    typeAndLeave(s->DbDesconto, u"2,40"_s);
    EXPECT_EQ(value(u"select concat(round(descontototal,2),'|',round(total,2)) from venda"_s), u"2.40|90.00"_s);
    // The percentage shown is of the goods alone, as one typed is taken.
    EXPECT_EQ(s->DescontoPercentual->text(), u"2,86"_s);
}

// The total or the discount the server refuses to write is told, and the
// panel does not go on with a figure the sale does not hold.
TEST_F(TablePaymentExtrasTest, ATotalOrDiscountTheServerRefusesIsToldAndNotCharged)
{
    tableSale();
    TRestaurante* s = open();
    const auto drop = qScopeGuard([] { net(u"drop trigger if exists recusa_venda"_s); });
    {
        // A stale total whose recount is refused: no payment taken on it.
        net(u"update venda set total=50"_s);
        net(u"create trigger recusa_venda before update on venda for each row "
            "if not (new.total <=> old.total) then signal sqlstate '45000' set message_text='fora do ar'; end if"_s);
        BoxAnswers boxes{"OK"};
        openPayment(s);
        ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_TRUE(boxes.texts[0].startsWith(u"JOAO, não foi possível gravar o Total da Venda [VN-00000001/01]: "_s))
            << boxes.texts[0].toStdString();
        EXPECT_NE(s->ValorTotal->text(), u"50,00"_s);
        net(u"drop trigger recusa_venda"_s);
        net(u"update venda set total=92.40"_s);
    }
    {
        // The discount refused: none shown, the cash slot the whole total.
        net(u"create trigger recusa_venda before update on venda for each row "
            "if not (new.descontototal <=> old.descontototal) then signal sqlstate '45000' set message_text='fora do ar'; end if"_s);
        BoxAnswers boxes{"OK"};
        openPayment(s);
        typeAndLeave(s->DescontoPercentual, u"10"_s);
        ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u" | "_s).toStdString();
        EXPECT_TRUE(boxes.texts[0].startsWith(u"JOAO, não foi possível gravar o Desconto da Venda [VN-00000001/01]: "_s))
            << boxes.texts[0].toStdString();
        EXPECT_EQ(value(u"select concat(round(coalesce(descontototal,0),2),'|',round(total,2)) from venda"_s), u"0.00|92.40"_s);
        EXPECT_EQ(s->DbDesconto->text(), u"0,00"_s);
        EXPECT_EQ(s->ValorTotal->text(), u"92,40"_s);
    }
}

// A table paid after its sale's discount: what is paid covers the total
// less the discount, counted once, and the coupon closes at that total.
TEST_F(TablePaymentExtrasTest, ADiscountedTableIsPaidItsTotalOnce)
{
    tableSale();
    TRestaurante* s = open();
    printer("Bematech - MP2100 TH FI");
    BoxAnswers boxes;
    openPayment(s);
    typeAndLeave(s->DescontoPercentual, u"10"_s);
    ASSERT_EQ(value(u"select concat(round(descontototal,2),'|',round(total,2)) from venda"_s), u"8.40|84.00"_s);
    // Short by the discount: refused, nothing written.
    boxes.texts.clear();
    activate(s);
    typeAndLeave(s->ValorPagamento[0], u"75,60"_s);
    f2(s);
    EXPECT_TRUE(boxes.texts.join(u"|"_s).contains(u"tem que ser igual ou maior que o valor da Conta"_s))
        << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(value(u"select count(*) from caixa where documento like 'VN-%'"_s), u"0"_s);
    // The total: the coupon closes at it, and the cash book holds it.
    boxes.texts.clear();
    activate(s);
    typeAndLeave(s->ValorPagamento[0], u"84,00"_s);
    f2(s);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(value(u"select concat(documento,'|',round(valor,2)) from caixa where documento like 'VN-%'"_s), u"VN-00000001/01-F01|84.00"_s);
    EXPECT_EQ(value(u"select situacao from mesas where mesa='005'"_s), u"L"_s);
    EXPECT_FALSE(value(u"select cupomfiscal from venda where numero='VN-00000001/01'"_s).isEmpty());
}

// A waiter's terminal orders a line while the table's payment is open: F2
// refuses the payment typed against the old total and shows the new one,
// which is then what pays the table.
TEST_F(TablePaymentExtrasTest, ALineOrderedWhileThePaymentIsOpenIsPaidToo)
{
    tableSale();
    TRestaurante* s = open();
    BoxAnswers boxes;
    payPanel(s, u"92,40"_s, u"DINHEIRO"_s);
    net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data,unidade,sittrib) values "
        "('VN-00000001/01','LOJA','777','CHOPP',1,10,10,'1',curdate(),'UN','F')"_s);
    net(u"update venda set total=102.40 where numero='VN-00000001/01'"_s);
    f2(s);
    EXPECT_EQ(boxes.texts.value(0), u"JOAO, a conta da Mesa [005] mudou desde que o Pagamento foi aberto: o total agora é R$ 102,40. "
                                    u"Confira os valores e tecle F2 de novo !!!"_s)
        << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(s->ValorTotal->text(), u"102,40"_s);
    EXPECT_EQ(value(u"select count(*) from caixa where documento like 'VN-%'"_s), u"0"_s);
    boxes.texts.clear();
    typeAndLeave(s->ValorPagamento[0], u"102,40"_s);
    f2(s);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u" | "_s).toStdString();
    EXPECT_EQ(value(u"select concat(documento,'|',round(valor,2)) from caixa where documento like 'VN-%'"_s), u"VN-00000001/01-F01|102.40"_s);
}

// The counter's tickets: one voucher per unit of each good sold.
TEST_F(TablePaymentExtrasTest, CounterTicketsOnePerUnit)
{
    tableSale();
    local(u"update configgrl set ruzavirbalcaopapel='Ticket de Produto'"_s);
    const PaperPrinter paper;
    TRestaurante* s = open();
    s->ImprimirTicketsBalcao(u"VN-00000001/01"_s, u"LOJA"_s);
    EXPECT_EQ(paper.text().count(u"V A L E"_s), 4) << "2 + 1 + 1 units, the service charge is no good";
    local(u"update configgrl set ruzavirbalcaopapel='Nada'"_s);
    s->ImprimirTicketsBalcao(u"VN-00000001/01"_s, u"LOJA"_s);
    EXPECT_EQ(paper.text().count(u"V A L E"_s), 4) << "another paper prints nothing";
}

} // namespace

