// Posting a document's header: the number drawn by kind, the checks and
// questions before the row is written, and what follows it into the
// ledger rows.
#include "movement_fixture.h"
#include "refusedrows.h"
#include "stock/movement/internal.h"
#include "shell/hub/auditlog.h"

namespace movement_test {

using stock::Kind;

// Posts header rows of venda and checks what the post stores, asks, refuses and carries into
// recpag and ocorreu. Set-up empties the numbering, occurrence and audit tables and leaves one
// supplier and two customers. header() then fills a header without writing it, post() writes it,
// and change() edits and posts it again, so change() needs an earlier successful post(). Each test
// reads the outcome back from the dataset, the last message shown, the audit entries or plain SQL.
// Rows that other modules would write, such as ledger titles, are inserted by SQL between the two
// posts.
class HeaderPost : public MovementTest {
protected:
    void SetUp() override
    {
        MovementTest::SetUp();
        for (const char* t : {"contador", "ocorreu"}) {
            ensure(QLatin1String(t));
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        }
        // The table's name is asked of the audit log itself. It is emptied because the tests count
        // its entries exactly, and one left by an earlier test would break those counts.
        exec(QStringLiteral("delete from ") + hub().auditLog().auditTableName());
        customer(QStringLiteral("CLI"));
        customer(QStringLiteral("OUTRO"));
        exec(QStringLiteral("insert into fornec (Fantasia) values ('FOR')"));
        // This is the same day header() puts in DATA. A test that needs another date sets it after
        // header().
        hub().setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
    // A new header of the kind for CLI (FOR on supplier kinds), dated today,
    // with no number.
    void header(Kind kind)
    {
        newHeader(kind, QString());
        // Clearing the number makes the post draw one; the tests then read it back from the
        // dataset, since its digits are not known beforehand.
        venda().fieldByName(QStringLiteral("NUMERO")).setNull();
        venda().fieldByName(QStringLiteral("CLIENTE")).setAsString(stock::isCustomerKind(kind) ? QStringLiteral("CLI") : QStringLiteral("FOR"));
        venda().fieldByName(QStringLiteral("EMPRESA")).setAsString(QStringLiteral("LOJA"));
        venda().fieldByName(QStringLiteral("TIPO")).setAsString(stock::kindCode(kind));
        venda().fieldByName(QStringLiteral("DATA")).setAsDate(QDate::currentDate());
    }
    bool post() { return runs([&] { venda().post(); }); }
    // The posted header edited: field=value texts, then posted.
    bool change(const QStringList& values)
    {
        // Edit, assignments and post run as one action, so a refusal at any of them comes back as
        // false.
        return runs([&] {
            venda().edit();
            // Each text is split at its first equals sign and the rest is the value, so
            // "NF=000123" puts 000123 in NF, and a value may hold further equals signs.
            for (const QString& v : values)
                venda().fieldByName(v.section(QLatin1Char('='), 0, 0)).setAsString(v.section(QLatin1Char('='), 1));
            venda().post();
        });
    }
    // The row is written by SQL, past the module's own posting, with a forecast value of 10 and no
    // invoice number. The default type 2 serves the sales; the purchase test passes 1 or 3.
    void ledgerRow(const QString& document, const QString& client, int tipo = 2)
    {
        exec(QStringLiteral("insert into recpag (Documento,Cliente,Empresa,Tipo,ValorPrevisto) values (%1,%2,'LOJA',%3,10)")
                 .arg(db::quote(document), db::quote(client))
                 .arg(tipo));
    }
    // Rows come as Documento|Cliente|nf in recno order, which lets a test compare the whole table
    // at once. A query that fails to open gives an empty list, which does not match a list of
    // expected rows.
    QStringList ledger()
    {
        QStringList out;
        db::Query q(&hub().ZivaraRede);
        if (q.open(QStringLiteral("select Documento,Cliente,nf from recpag order by recno")))
            for (q.first(); !q.eof(); q.next())
                out << q.textOf(QStringLiteral("Documento")) + QLatin1Char('|') + q.textOf(QStringLiteral("Cliente")) + QLatin1Char('|')
                           + q.textOf(QStringLiteral("nf"));
        return out;
    }
};

TEST_F(HeaderPost, ANewDocumentDrawsOneNumberOfItsKindAndAuditsIt)
{
    header(Kind::Venda);
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    const QString number = field(venda(), "NUMERO");
    EXPECT_TRUE(number.startsWith(QStringLiteral("VN"))) << qPrintable(number);
    EXPECT_EQ(auditDetails(QStringLiteral("Inclusão ")).size(), 1);
    // The check above counts inclusions of whatever number; this one ties the single entry to the
    // number the header drew.
    EXPECT_EQ(value(QStringLiteral("select count(*) from ") + hub().auditLog().auditTableName() + QStringLiteral(" where operacao=")
                    + db::quote(QStringLiteral("Inclusão ") + number)),
              QStringLiteral("1"));
    // Posting the same header again must keep its number and add no second inclusion entry, so
    // drawing and auditing belong to the first post.
    ASSERT_TRUE(change({QStringLiteral("OBSERVACAO=x")}));
    EXPECT_EQ(field(venda(), "NUMERO"), number);
    EXPECT_EQ(auditDetails(QStringLiteral("Inclusão ")).size(), 1);

    // A quote of the fiscal edition is a DAV of the service-order table.
    QString table;
    EXPECT_EQ(stock::internal::numberKind(Kind::Orcamento, QString(), true, &table), QStringLiteral("DAV"));
    EXPECT_EQ(table, QStringLiteral("os"));
    // With a conversion text the document being made decides, not the kind passed: a quote turned
    // into a sale numbers as VN in venda, and a pre-order turned into a service order as OS in os.
    EXPECT_EQ(stock::internal::numberKind(Kind::Orcamento, QStringLiteral("Orçamento -> Venda"), false, &table), QStringLiteral("VN"));
    EXPECT_EQ(table, QStringLiteral("venda"));
    EXPECT_EQ(stock::internal::numberKind(Kind::PrePedido, QStringLiteral("Pré-Pedido -> Ordem de Serviço"), false, &table),
              QStringLiteral("OS"));
    EXPECT_EQ(table, QStringLiteral("os"));
    // A cancelled sale has no number kind, which is told by an empty result.
    EXPECT_EQ(stock::internal::numberKind(Kind::VendaCancelada, QString(), false, &table), QString());
}

TEST_F(HeaderPost, AHeaderIsRefusedOrAskedBeforeItIsWritten)
{
    // Another year is confirmed; "NAO" empties the date.
    header(Kind::Venda);
    venda().fieldByName(QStringLiteral("DATA")).setAsDate(QDate::currentDate().addYears(-1));
    answer({"NAO"});
    EXPECT_FALSE(post());
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, O Ano da data está diferente do ano atual. Confirma ?"));
    EXPECT_EQ(field(venda(), "DATA"), QString());
    // The refused header is still open with its date emptied, so posting again meets the
    // blank-date refusal instead of the question about the year.
    EXPECT_FALSE(post());
    EXPECT_EQ(lastMessage(), QStringLiteral("A Data não pode ficar em Branco !!!"));
    venda().fieldByName(QStringLiteral("DATA")).setAsDate(QDate::currentDate().addYears(-1));
    answer({"SIM"});
    EXPECT_TRUE(post());
    venda().cancel();

    const struct {
        Kind kind;
        const char* column;
        const char* value;
        const char* message;
    } refused[] = {
        {Kind::Compra, "CLIENTE", "", "JOAO o nome do Fornecedor não pode Ficar em Branco !!!"},
        {Kind::Venda, "CLIENTE", "", "JOAO nome do Cliente não pode Ficar em Branco !!!"},
        {Kind::Venda, "VENDEDOR", "NINGUEM", "JOAO o Funcionário/Vendedor não Cadastrado !!!"},
        {Kind::Venda, "NATUREZA", "5999", "JOAO Natureza da Operação não Cadastrada !!!"},
    };
    // Each case starts from a fresh header that is valid but for the one column, so the message
    // can be put down to that column. The refused header stays open and has to be cancelled before
    // the next one begins.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        header(c.kind);
        venda().fieldByName(QLatin1String(c.column)).setAsString(QLatin1String(c.value));
        EXPECT_FALSE(post());
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_NE(venda().state(), db::DatasetState::Browse);
        venda().cancel();
    }

    // A service order's freight is a share of its total.
    header(Kind::OS);
    venda().fieldByName(QStringLiteral("TOTAL")).setAsFloat(200);
    venda().fieldByName(QStringLiteral("FRETE")).setAsFloat(5);
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    // 5 % of 200 is 10: FRETE holds the rate here and ICMSFRETE receives the amount.
    EXPECT_EQ(field(venda(), "ICMSFRETE"), QStringLiteral("10"));
}

TEST_F(HeaderPost, APaidDocumentIsNotChangedWithoutTheRight)
{
    header(Kind::Venda);
    ASSERT_TRUE(post());
    const QString number = field(venda(), "NUMERO");
    // A title belongs to the document through its number followed by a suffix, here -F01. It is
    // inserted before Debitos runs, and Debitos runs before the change is tried.
    ledgerRow(number + QStringLiteral("-F01"), QStringLiteral("CLI"));
    module->Debitos(QString());
    EXPECT_FALSE(change({QStringLiteral("OBSERVACAO=x")}));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO não é possível alterar uma Nota que já tenha pagamentos associados a ela, "
                                            "para tal é necessário excluir todos os pagamentos referentes a [")
                                 + number + QStringLiteral("] no Módulo Financeiro."));
    // A refused change of a stored header ends back in Browse, unlike a refused new header, which
    // stays open for correction.
    EXPECT_EQ(venda().state(), db::DatasetState::Browse);
}

TEST_F(HeaderPost, TheLedgerRowsFollowTheInvoiceNumberAndTheCustomer)
{
    // This is the right the previous test lacks; with it the header can be changed although titles
    // exist.
    hub().ListaDireitos << QStringLiteral("vendamudavendapaga");
    hub().ListaConfigRede << QStringLiteral("movnotafiscalalterafinanceiro");
    header(Kind::Venda);
    ASSERT_TRUE(post());
    const QString number = field(venda(), "NUMERO");
    ledgerRow(number + QStringLiteral("-F01"), QStringLiteral("CLI"));
    // One title carries the suffix and one the bare number, so both forms of the document key must
    // be followed.
    ledgerRow(number, QStringLiteral("CLI"));
    exec(QStringLiteral("insert into ocorreu (documento) values (%1)").arg(db::quote(number + QStringLiteral("-F01"))));
    module->VendaBeforeScroll(venda());
    module->Debitos(QString());

    ASSERT_TRUE(change({QStringLiteral("NF=000123"), QStringLiteral("CLIENTE=OUTRO")})) << qPrintable(lastMessage());
    // The titles take the new customer and invoice number but keep the drawn number as their
    // document.
    EXPECT_EQ(ledger(), (QStringList{number + QStringLiteral("-F01|OUTRO|000123"), number + QStringLiteral("|OUTRO|000123")}));
    // The occurrence row is renamed instead: the drawn number gives way to the invoice number and
    // the suffix stays, making 000123-F01.
    EXPECT_EQ(value(QStringLiteral("select documento from ocorreu")), QStringLiteral("000123-F01"));
    EXPECT_EQ(auditDetails(QStringLiteral("Alteração Cliente")).size(), 2);
}

// A header post that needs its lines (a sale's credit check on a changed
// total, a purchase's costs on a new freight) is refused, naming their
// table, when they cannot be read: not passed on a sum of none, nor saved
// with its costs left behind.
TEST_F(HeaderPost, LinesThatCannotBeReadStopAHeaderThatNeedsThem)
{
    customer(QStringLiteral("LIMITADO"), QStringLiteral("LimiteCredito|100"));
    hub().ListaConfigRede << QStringLiteral("customudavalor");
    struct Case {
        Kind kind;
        const char* party;
        const char* change;
        const char* column;
    };
    for (const Case& c : {Case{Kind::Venda, "LIMITADO", "TOTAL=500", "total"}, Case{Kind::Compra, "FOR", "FRETE=30", "frete"}}) {
        SCOPED_TRACE(c.change);
        header(c.kind);
        venda().fieldByName(QStringLiteral("CLIENTE")).setAsString(QLatin1String(c.party));
        ASSERT_TRUE(post()) << qPrintable(lastMessage());
        const QString number = field(venda(), "NUMERO");
        // The line goes in by SQL after the header's post, so the header's own total stays at
        // zero. For the sale, its 500 is far over the limit of 100, which a sum of no lines would
        // not show.
        exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,Qtde,PrecoVenda,Total,Tipo) values (%1,'LOJA','P',1,500,500,%2)")
                 .arg(db::quote(number), db::quote(stock::kindCode(c.kind))));
        ui::MessageBoxScript::clear();
        {
            // The refusal of vendadet is held by this object, so the change must run inside its
            // block and the checks on venda after it.
            const testing_support::RefusedRows refused(base(), QStringLiteral("vendadet"), QStringLiteral("true"), true);
            EXPECT_FALSE(change({QLatin1String(c.change)}));
        }
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("(vendadet)"))) << qPrintable(lastMessage());
        EXPECT_EQ(value(QStringLiteral("select coalesce(%1,0)+0 from venda where numero=%2").arg(QLatin1String(c.column), db::quote(number))),
                  QStringLiteral("0"));
        venda().cancel();
    }
}

TEST_F(HeaderPost, APurchaseWithFreightOffersThePayableUntilItExists)
{
    hub().ListaDireitos << QStringLiteral("vendamudavendapaga");
    header(Kind::Compra);
    venda().fieldByName(QStringLiteral("FRETE")).setAsFloat(30);
    // The offer is declined, so the payable the next step needs is inserted by hand.
    answer({"NAO"});
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, Deseja Lançar o valor do Frete para Contas a Pagar ?"));
    const QString number = field(venda(), "NUMERO");

    // The question of the first post must be cleared, or the check for no messages below would
    // find it.
    ui::MessageBoxScript::clear();
    ledgerRow(number + QStringLiteral("-FR"), QStringLiteral("FOR"), 1);
    ASSERT_TRUE(change({QStringLiteral("OBSERVACAO=x")})) << qPrintable(lastMessage());
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(u'\n'));

    // Made out to the carrier, paid or not, it is not offered again either.
    for (const int tipo : {1, 3}) {
        // The supplier's row goes first, so only the carrier's row can account for the offer not
        // being made.
        exec(QStringLiteral("delete from recpag"));
        ledgerRow(number + QStringLiteral("-FR"), QStringLiteral("TRANSP"), tipo);
        // The text differs for each type, y1 and then y3, so each round has a real change to post.
        ASSERT_TRUE(change({QStringLiteral("OBSERVACAO=y%1").arg(tipo)})) << qPrintable(lastMessage());
        EXPECT_TRUE(messages().isEmpty()) << tipo << qPrintable(messages().join(u'\n'));
    }
}

TEST_F(HeaderPost, AHeaderOfAFilteredListWritesItsOwnRowAndStaysShown)
{
    // The list filtered by the prospect's activity joins the prospects: its
    // rows still write back to the header table, by their recno.
    ensure(QStringLiteral("clipot"));
    // Two identical prospects make the join return the header twice; the distinct in the list's
    // query brings it back to the single row expected.
    exec(QStringLiteral("insert into clipot (Fantasia,Atividade) values ('CLI','PADARIA'),('CLI','PADARIA')"));
    header(Kind::Venda);
    ASSERT_TRUE(post()) << qPrintable(lastMessage());
    const QString number = field(venda(), "NUMERO");
    ASSERT_TRUE(venda().open(QStringLiteral("select distinct venda.* from venda join clipot on venda.cliente=clipot.fantasia "
                                            "where clipot.atividade like 'PAD%'")));
    ASSERT_EQ(venda().recordCount(), 1);
    module->VendaBeforeScroll(venda());
    ASSERT_TRUE(change({QStringLiteral("OBSERVACAO=ENTREGAR CEDO")})) << qPrintable(lastMessage());
    // A count of one shows that the existing row was updated and no second header was inserted.
    EXPECT_EQ(value(QStringLiteral("select concat(count(*),'|',max(observacao)) from venda where numero=") + db::quote(number)),
              QStringLiteral("1|ENTREGAR CEDO"));

    // A list shown by recnos keeps the row posted, named once.
    module->state.FiltroRecnos = QStringLiteral("Recno='0'");
    // The first post appends the row's recno to the filter and the second finds it there already,
    // so the text ends with one added condition and not two.
    ASSERT_TRUE(change({QStringLiteral("OBSERVACAO=A")}));
    ASSERT_TRUE(change({QStringLiteral("OBSERVACAO=B")}));
    EXPECT_EQ(module->state.FiltroRecnos, QStringLiteral("Recno='0' or Recno='") + field(venda(), "RECNO") + QLatin1Char('\''));
}

} // namespace movement_test
