#pragma once
// One counter sale of one product, as the counters must all tell it: the
// coupon on the printer's paper, the cash book (`caixa`), the ledger
// (`recpag`) and the product's stock agree to the cent. Every counter's
// test calls the same check, so that a counter that books a figure its own
// way shows here beside the others.
#include "fixtures.h"
#include "tefmanager.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace testing_support {

struct AgreedSale {
    QString number;       // the sale's number: its rows' `Documento` starts with it
    QString form;         // the payment form paid with (DINHEIRO, a card form)
    double total = 0;     // what the sale costs
    double tendered = 0;  // what the customer handed over in that form
    bool card = false;    // paid by card: a receivable, not cash settled
    int cardDays = 0;     // a card receivable's days to its due date
    double cardFee = 0;   // the card network's fee, in percent, kept off the receivable
    QString product;      // the product sold once
    double quantity = 1;
    QString bookSuffix;   // what follows the number in the form's cash book row
    QString ledgerSuffix; // and in its ledger row
};

// The two payments every counter's case takes of a sale of 50,00: 70,00
// in cash (20,00 of change), and the whole by the counter's card form.
struct PaidOnce {
    QString form;
    double tendered;
    bool card;
};

// What follows a sale's number in the cash book row and the ledger row of
// one form.
struct RowSuffixes {
    QString book;
    QString ledger;
};

// What one counter's sale of 50,00 books its own way: its card form and
// that form's terms, the product rung and how much of it, and the rows'
// suffixes in cash and by card.
struct CounterSale {
    const char* counter;  // which counter, for the failure's trace
    QString cardForm;
    int cardDays;
    double cardFee;
    QString product;
    double quantity;
    RowSuffixes cash;
    RowSuffixes card;
    // The fiscal printer's model the sale is made on (empty: the counter's
    // own test model).
    QString model = {};
    // The day's Z reduction made before the sale: the coupon is refused
    // naming it, and the sale is paid once, in cash.
    bool afterZ = false;

    std::array<PaidOnce, 2> paidOnce() const
    {
        return {{{QStringLiteral("DINHEIRO"), 70, false}, {cardForm, 50, true}}};
    }
    AgreedSale agreed(const PaidOnce& paid, const QString& number) const
    {
        return {.number = number, .form = paid.form, .total = 50, .tendered = paid.tendered, .card = paid.card,
                .cardDays = cardDays, .cardFee = cardFee, .product = product, .quantity = quantity,
                .bookSuffix = paid.card ? card.book : cash.book, .ledgerSuffix = paid.card ? card.ledger : cash.ledger};
    }
};

inline qint64 cents(double v) { return std::llround(v * 100); }
// A figure as the rows show it ("48,5").
inline qint64 cents(QString v) { return cents(v.replace(u',', u'.').toDouble()); }
inline QString money(double v) { return QString::number(v, 'f', 2).replace(u'.', u','); }

// `network`: the connection of the shop's tables; `paper`: the printer's
// paper from the sale's coupon on; `before`: the product's stock before the
// sale (a restaurant's order line and a fuelling take the goods as they are
// rung, and the payment must not take them again); `manager`: the TEF
// manager of a card sale. The shop keeps its ledger by itself, cash too.
inline void expectSaleAgreement(db::Connection& network, const AgreedSale& s, const QString& paper, double before,
                                const TefManagerStandIn* manager = nullptr)
{
    using namespace Qt::StringLiterals;
    SCOPED_TRACE(s.number.toStdString() + " " + s.form.toStdString());
    const double change = s.tendered - s.total;
    // One coupon: its total, the form's line with what was handed over, and
    // the change.
    EXPECT_EQ(paper.count(u"TOTAL R$"_s), 1) << qPrintable(paper);
    EXPECT_TRUE(QRegularExpression(u"TOTAL R\\$ +"_s + QRegularExpression::escape(money(s.total)) + u"\\n"_s).match(paper).hasMatch())
        << qPrintable(paper);
    EXPECT_TRUE(QRegularExpression(QRegularExpression::escape(s.form) + u" +"_s + QRegularExpression::escape(money(s.tendered)) + u"\\n"_s,
                                   QRegularExpression::CaseInsensitiveOption)
                    .match(paper)
                    .hasMatch())
        << qPrintable(paper);
    if (change > 0.004)
        EXPECT_TRUE(QRegularExpression(u"TROCO( R\\$)? +"_s + QRegularExpression::escape(money(change)) + u"\\n"_s).match(paper).hasMatch())
            << qPrintable(paper);
    else
        EXPECT_FALSE(paper.contains(u"TROCO"_s)) << qPrintable(paper);

    // A card: charged once and confirmed once.
    if (s.card) {
        ASSERT_NE(manager, nullptr);
        const QStringList taken = manager->taken(2);
        EXPECT_EQ(taken.filter(QRegularExpression(u"^CRT\\|"_s)).size(), 1) << qPrintable(taken.join(u' '));
        EXPECT_EQ(taken.filter(QRegularExpression(u"^CNF\\|"_s)).size(), 1) << qPrintable(taken.join(u' '));
        EXPECT_EQ(taken.size(), 2) << qPrintable(taken.join(u' '));
    }

    // The cash book: the form's row, and with the change row the sale's
    // total. The rental books what was handed over and a change row; the
    // other counters book cash alone net of its change.
    const QString ofSale = u" where Documento like "_s + db::quote(s.number + u'%');
    const QStringList cash =
        queryRows(network, u"select FormaPagamento, Valor+0, substr(Documento,"_s + QString::number(s.number.size() + 1)
                               + u") from caixa"_s + ofSale + u" order by Valor desc"_s);
    qint64 sum = 0, formAmount = 0;
    int formRows = 0, changeRows = 0;
    for (const QString& row : cash) {
        const QStringList f = row.split(u'|');
        ASSERT_EQ(f.size(), 3) << qPrintable(row);
        sum += cents(f[1]);
        if (f[0] == s.form) {
            ++formRows;
            formAmount = cents(f[1]);
            EXPECT_EQ(f[2], s.bookSuffix) << qPrintable(row);
        } else if (f[0].contains(u"Troco"_s, Qt::CaseInsensitive)) {
            ++changeRows;
            EXPECT_EQ(cents(f[1]), -cents(change)) << qPrintable(row);
            EXPECT_EQ(f[2], u"-T0"_s) << qPrintable(row);
        } else {
            ADD_FAILURE() << "a cash row of no form of the sale: " << qPrintable(row);
        }
    }
    EXPECT_EQ(formRows, 1) << qPrintable(cash.join(u'\n'));
    EXPECT_EQ(formAmount, changeRows ? cents(s.tendered) : cents(s.total)) << qPrintable(cash.join(u'\n'));
    EXPECT_LE(changeRows, 1) << qPrintable(cash.join(u'\n'));
    EXPECT_EQ(sum, cents(s.total)) << qPrintable(cash.join(u'\n'));

    // The ledger: a card is a receivable net of its fee on its due date,
    // beside the fee paid on that date, the two making the card's amount;
    // cash is settled, net of change.
    const QStringList ledger = queryRows(
        network, u"select FormaPagamento, Tipo, ValorPrevisto+0, coalesce(ValorReal+0,''), "
                 u"coalesce(DataVencimento,''), coalesce(DataPagamento,''), substr(Documento,"_s
                     + QString::number(s.number.size() + 1) + u") from recpag"_s
                     + ofSale + u" order by Tipo"_s);
    const QDate today = QDate::currentDate();
    if (s.card) {
        // The fee's row beside the receivable: every counter books it.
        const bool feeRow = s.cardFee > 0;
        ASSERT_EQ(ledger.size(), feeRow ? 2 : 1) << qPrintable(ledger.join(u'\n'));
        const QStringList f = ledger[0].split(u'|');
        const QString due = today.addDays(s.cardDays).toString(Qt::ISODate);
        EXPECT_EQ(f[0], s.form);
        EXPECT_EQ(f[1], u"2"_s);
        EXPECT_EQ(cents(f[2]), cents(s.total * (1 - s.cardFee / 100)));
        EXPECT_EQ(f[4], due);
        EXPECT_EQ(f[5], QString());
        EXPECT_EQ(f[6], s.ledgerSuffix);
        if (feeRow) {
            const QStringList fee = ledger[1].split(u'|');
            EXPECT_EQ(fee[0], s.form);
            EXPECT_EQ(fee[1], u"3"_s);
            EXPECT_EQ(cents(fee[2]) + cents(f[2]), cents(s.total)) << qPrintable(ledger.join(u'\n'));
            EXPECT_EQ(cents(fee[3]), cents(fee[2]));
            EXPECT_EQ(fee[4], due);
            EXPECT_EQ(fee[5], due);
            EXPECT_EQ(fee[6], s.ledgerSuffix);
        }
    } else {
        ASSERT_EQ(ledger.size(), 1) << qPrintable(ledger.join(u'\n'));
        const QStringList f = ledger[0].split(u'|');
        EXPECT_EQ(f[0], s.form);
        EXPECT_EQ(f[1], u"4"_s);
        EXPECT_EQ(cents(f[3]), cents(s.total));
        EXPECT_EQ(f[5], today.toString(Qt::ISODate));
        EXPECT_EQ(f[6], s.ledgerSuffix);
    }

    // The stock moved once.
    const QStringList stock =
        queryRows(network, u"select Saldo+0 from estoque where Codigo="_s + db::quote(s.product));
    ASSERT_EQ(stock.size(), 1) << qPrintable(stock.join(u'\n'));
    EXPECT_EQ(cents(stock[0]), cents(before - s.quantity));
}

// A sale whose printer model prints no coupon at its counter: one box
// names the model, and no coupon, cash-book row, ledger row or card request
// of the sale (`number`, or of any sale when empty) was written.
inline void expectRefusedByModel(db::Connection& network, const QStringList& boxes, const QString& model, const QString& number,
                                 const QString& paper, const TefManagerStandIn* manager = nullptr)
{
    using namespace Qt::StringLiterals;
    SCOPED_TRACE(model.toStdString());
    EXPECT_EQ(boxes.filter(u"["_s + model + u"]"_s).size(), 1) << qPrintable(boxes.join(u'\n'));
    EXPECT_FALSE(paper.contains(u"TOTAL R$"_s)) << qPrintable(paper);
    // No number: any row of money (the till's opening row has none).
    const QString ofSale = number.isEmpty() ? u" where Valor<>0"_s : u" where Documento like "_s + db::quote(number + u'%');
    EXPECT_EQ(queryRows(network, u"select * from caixa"_s + ofSale).size(), 0);
    EXPECT_EQ(queryRows(network, u"select * from recpag"_s + (number.isEmpty() ? QString() : ofSale)).size(), 0);
    if (manager)
        EXPECT_TRUE(manager->taken(0).isEmpty()) << qPrintable(manager->taken(0).join(u' '));
}

} // namespace testing_support
