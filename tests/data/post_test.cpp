// Posting a document: the record kept in its mark before the write, the
// write in one run, and a mark that cannot be kept posting nothing.
#include "fixtures.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/jsontext.h"
#include "data/posting.h"
#include "platform/db/crashpoint.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>
#include <mysql.h>
#include <unistd.h>

using namespace testing_support;

namespace {

using namespace Qt::StringLiterals;

class Post : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub_ = new TestHub(u"post"_s);
        for (const char* t : {"venda", "vendadet", "estoque", "recpag", "caixa", "validade", "serie", "tanque", "bomba", "moviment"})
            hub_->dataModule()->runBuilder(QString::fromLatin1(t), false);
    }
    static void TearDownTestSuite()
    {
        delete hub_;
        hub_ = nullptr;
    }
    void SetUp() override
    {
        for (const char* t : {"venda", "vendadet", "estoque", "recpag", "caixa", "validade", "serie", "bomba", "moviment"})
            ASSERT_TRUE(exec(u"delete from %1"_s.arg(QLatin1String(t))));
        ASSERT_TRUE(exec(u"insert into estoque (Codigo,Empresa,Saldo,PrecoCusto) values ('P1','LOJA',10,2),('P2','LOJA',5,3),"
                         u"('P1','FILIAL',7,2)"_s));
    }
    // A statement on the suite's database.
    static bool exec(QString sql)
    {
        return serverExec(sql.replace(u" from "_s, u" from `%1`."_s.arg(base())).replace(u"into "_s, u"into `%1`."_s.arg(base())));
    }
    static QString base() { return hub_->folder().base(); }
    static QString value(const QString& sql) { return serverValue(QString(sql).replace(u" from "_s, u" from `%1`."_s.arg(base()))); }
    static QString sales() { return value(u"select group_concat(numero order by numero) from venda"_s); }
    static QString balances() { return value(u"select group_concat(concat(codigo,empresa,'=',cast(saldo as double)) order by codigo,empresa) from estoque"_s); }
    static data::TGenericoDb& dm() { return *hub_->dataModule(); }
    // A sale of two lines: P1 3 and P2 1, its receivable and its cash row.
    static data::DocumentRecord sale(const QString& number = u"VN1"_s)
    {
        data::DocumentRecord r;
        r.kind = data::kind::Sale;
        r.numero = number;
        r.empresa = u"LOJA"_s;
        r.header = {{u"Numero"_s, number}, {u"Empresa"_s, r.empresa}, {u"Tipo"_s, u"1"_s}, {u"Total"_s, 40}};
        r.lines = {{{u"Numero"_s, number}, {u"Codigo"_s, u"P1"_s}, {u"Qtde"_s, 3}},
                   {{u"Numero"_s, number}, {u"Codigo"_s, u"P2"_s}, {u"Qtde"_s, 1}}};
        r.estoque = {QJsonObject{{u"codigo"_s, u"P1"_s}, {u"empresa"_s, u"LOJA"_s}, {u"qtde"_s, 3}},
                     QJsonObject{{u"codigo"_s, u"P2"_s}, {u"empresa"_s, u"LOJA"_s}, {u"qtde"_s, 1}}};
        r.recpag = {{{u"Documento"_s, number + u"-01"_s}, {u"Empresa"_s, r.empresa}, {u"ValorPrevisto"_s, 40}}};
        r.caixa = {{{u"Documento"_s, number + u"-F01"_s}, {u"Valor"_s, 40}}};
        return r;
    }
    static inline TestHub* hub_ = nullptr;
};

TEST_F(Post, TheRecordIsKeptBeforeTheWriteAndAFailedWriteLeavesItForTheRetry)
{
    QTemporaryDir dir;
    const data::PendingMark mark(dir.filePath(u"pendente.json"_s));
    const data::MarkAt at{mark, u"posting"_s, false};
    const data::DocumentKind& kind = data::documentKind(data::MovementKind::Venda);
    QJsonObject kept;
    QString phase;

    // Refused by the server: nothing written, the mark there to retry from.
    data::DocumentRecord refused = sale();
    refused.lines[1][u"NaoHa"_s] = 1;
    EXPECT_FALSE(data::post(dm(), kind, refused, &at, {.audit = u"VENDA"_s}));
    EXPECT_FALSE(dm().lastWriteError.isEmpty());
    EXPECT_EQ(sales(), QString());
    EXPECT_EQ(balances(), u"P1FILIAL=7,P1LOJA=10,P2LOJA=5"_s);
    ASSERT_TRUE(mark.read(kept, phase));
    EXPECT_EQ(kept, data::toJson(refused));
    EXPECT_EQ(phase, u"posting"_s);

    // The record read back from the mark is written whole.
    EXPECT_TRUE(data::post(dm(), kind, data::documentRecordFromJson(data::toJson(sale())), &at, {.audit = u"VENDA"_s}));
    EXPECT_EQ(sales(), u"VN1"_s);

    // No mark asked for: the write alone.
    mark.remove();
    EXPECT_TRUE(data::post(dm(), kind, sale(u"VN2"_s), nullptr, {.audit = u"VENDA"_s}));
    EXPECT_FALSE(mark.read(kept, phase));
    EXPECT_EQ(sales(), u"VN1,VN2"_s);
}

// A table a new folder has not made yet (the ledger, made by its first
// open) is made, and the whole record written once.
TEST_F(Post, ATableNotMadeYetIsMadeAndTheRecordWrittenOnce)
{
    ASSERT_TRUE(serverExec(u"drop table `%1`.recpag"_s.arg(base())));
    EXPECT_TRUE(data::post(dm(), data::documentKind(data::MovementKind::Venda), sale(), nullptr, {.audit = u"VENDA"_s}))
        << dm().lastWriteError.toStdString();
    EXPECT_EQ(sales(), u"VN1"_s);
    EXPECT_EQ(value(u"select count(*) from recpag"_s), u"1"_s);
    EXPECT_EQ(balances(), u"P1FILIAL=7,P1LOJA=7,P2LOJA=4"_s) << "the stock moved once";
}

// A body that found its read chosen as a deadlock's victim, or its wait
// run out, is run again once, what it wrote before undone; a failure of its
// own is not.
TEST_F(Post, AWriteWhoseReadADeadlockUndidIsRunAgain)
{
    for (const int number : {1213, 1205, 0}) {
        int attempts = 0;
        const bool ok = data::run(dm(), u"TESTE"_s, [&](db::WriteStatements& w) {
            ++attempts;
            w.send(u"update estoque set saldo=saldo+1 where codigo='P2' and empresa='LOJA'"_s);
            if (attempts == 1)
                w.fail(u"a leitura falhou"_s, number);
        });
        EXPECT_EQ(attempts, number != 0 ? 2 : 1) << number;
        EXPECT_EQ(ok, number != 0) << number;
    }
    EXPECT_EQ(balances(), u"P1FILIAL=7,P1LOJA=10,P2LOJA=7"_s) << "each write that was run again once";
}

TEST_F(Post, AMarkThatCannotBeKeptPostsNothing)
{
    QTemporaryDir dir;
    // The mark's place is taken by a folder: it cannot be written.
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"pendente.json/x"_s));
    const data::PendingMark mark(dir.filePath(u"pendente.json"_s));
    const data::MarkAt at{mark, u"closing"_s, true};
    EXPECT_FALSE(data::post(dm(), data::documentKind(data::MovementKind::Venda), sale(), &at, {.audit = u"VENDA"_s}));
    EXPECT_TRUE(dm().lastWriteError.contains(u"pendente.json"_s));
    EXPECT_EQ(sales(), QString());
}

// Each kind writes what its row of the kind table allows: the stock by its
// sign, the ledger and cash rows only where it keeps them; a record asking
// for more is refused whole.
TEST_F(Post, ADocumentWritesWhatItsKindAllowsAndNothingOfARefusedOne)
{
    using K = data::MovementKind;
    const struct {
        K kind;
        bool ledger, cash;
        const char* balances;  // after, or null when refused
    } cases[] = {
        {K::Venda, true, true, "P1FILIAL=7,P1LOJA=7,P2LOJA=4"},
        {K::Compra, true, false, "P1FILIAL=7,P1LOJA=13,P2LOJA=6"},
        {K::EntradaInterno, false, false, "P1FILIAL=7,P1LOJA=13,P2LOJA=6"},
        {K::Pedido, false, false, "P1FILIAL=7,P1LOJA=7,P2LOJA=4"},
        {K::Compra, true, true, nullptr},             // a purchase keeps no cash row
        {K::EntradaInterno, true, false, nullptr},    // an internal entry no ledger row
        {K::Orcamento, false, false, nullptr},        // a quote moves no stock
        {K::PrePedido, false, false, nullptr},
        {K::Frete, false, false, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        const data::DocumentKind& kind = data::documentKind(c.kind);
        SCOPED_TRACE(kind.code.toString().toStdString());
        SetUp();
        data::DocumentRecord r = sale(u"D"_s + QString::number(++n));
        r.kind = kind.code.toString();
        if (!c.ledger)
            r.recpag.clear();
        if (!c.cash)
            r.caixa.clear();
        EXPECT_EQ(data::post(dm(), kind, r, nullptr, {.audit = u"T"_s}), c.balances != nullptr);
        EXPECT_EQ(balances(), QLatin1String(c.balances ? c.balances : "P1FILIAL=7,P1LOJA=10,P2LOJA=5"));
        EXPECT_EQ(value(u"select count(*) from vendadet"_s), c.balances ? u"2"_s : u"0"_s);
        EXPECT_EQ(value(u"select count(*) from recpag"_s), c.balances && c.ledger ? u"1"_s : u"0"_s);
        if (!c.balances)
            EXPECT_FALSE(dm().lastWriteError.isEmpty());
    }

    // A balance never moves through a plain change of its row.
    SetUp();
    data::DocumentRecord r = sale();
    r.estoque = {};
    r.changes.push_back({u"estoque"_s, {{u"Codigo"_s, u"P1"_s}}, {}, {}, {{u"Saldo"_s, 5}}});
    EXPECT_FALSE(data::post(dm(), data::documentKind(K::Venda), r, nullptr, {.audit = u"T"_s}));
    EXPECT_EQ(sales(), QString());
}

// At a step a test watches, what the post sent before it is on the server,
// as a session that reads what is not committed yet sees it.
TEST_F(Post, AStepATestWatchesHasWhatWasSentBeforeItOnTheServer)
{
    st_mysql* other = rawConnection(base());
    ASSERT_NE(other, nullptr);
    rawQuery(other, "set session transaction isolation level read uncommitted");
    const auto seen = [&](const char* sql) {
        QString v;
        if (mysql_query(other, sql) == 0)
            if (MYSQL_RES* r = mysql_store_result(other)) {
                if (MYSQL_ROW row = mysql_fetch_row(r))
                    v = QString::fromUtf8(row[0] ? row[0] : "");
                mysql_free_result(r);
            }
        return v;
    };
    QStringList steps;
    db::setStepHook([&](const char* step) {
        steps << QLatin1String(step) + u' '
                     + seen("select concat((select count(*) from venda),(select count(*) from vendadet),"
                            "(select count(*) from recpag),(select count(*) from caixa),"
                            "(select cast(saldo as double) from estoque where codigo='P1' and empresa='LOJA'))");
    });
    const bool posted = data::post(dm(), data::documentKind(data::MovementKind::Venda), sale(), nullptr, {.audit = u"T"_s, .steps = "t"});
    db::setStepHook({});
    mysql_close(other);
    EXPECT_TRUE(posted) << qPrintable(dm().lastWriteError);
    EXPECT_EQ(steps, (QStringList{u"t.header 100010"_s, u"t.lines 120010"_s, u"t.ledger 121010"_s, u"t.rawmaterials 121010"_s,
                                  u"t.cashbook 121110"_s, u"t.stock 12117"_s, u"t.commit 12117"_s}));
}

// What a post calls before its commit waits for none of its writes: none
// has reached the server yet (a session that reads what is not committed
// sees none of them), and they go with the commit.
TEST_F(Post, TheCallBeforeTheCommitFindsNoneOfTheWritesSentYet)
{
    st_mysql* other = rawConnection(base());
    ASSERT_EQ(mysql_query(other, "set session transaction isolation level read uncommitted"), 0) << mysql_error(other);
    QString atCall;
    const auto lines = [&] {
        QString v;
        if (mysql_query(other, "select count(*) from vendadet") == 0)
            if (MYSQL_RES* r = mysql_store_result(other)) {
                if (MYSQL_ROW row = mysql_fetch_row(r))
                    v = QString::fromUtf8(row[0] ? row[0] : "");
                mysql_free_result(r);
            }
        return v;
    };
    ASSERT_TRUE(exec(u"insert into venda (Numero,Empresa,Tipo) values ('VN1','LOJA','1')"_s));
    data::LineRecord l;
    l.table = u"vendadet"_s;
    l.row = {{u"Numero"_s, u"VN1"_s}, {u"Codigo"_s, u"P1"_s}, {u"Qtde"_s, 1}};
    l.estoque = {QJsonObject{{u"codigo"_s, u"P1"_s}, {u"empresa"_s, u"LOJA"_s}, {u"qtde"_s, -1}}};
    l.changes = {{u"venda"_s, {{u"Numero"_s, u"VN1"_s}}, {}, {{u"Total"_s, 10}}}};
    data::PostResult result;
    const bool posted = data::post(dm(), data::documentKind(data::MovementKind::Venda), l, nullptr,
                                   {.audit = u"T"_s, .beforeCommit = [&] { atCall = lines(); }}, &result);
    const QString after = lines();
    mysql_close(other);
    EXPECT_TRUE(posted) << qPrintable(dm().lastWriteError);
    EXPECT_EQ(atCall, u"0"_s);
    EXPECT_EQ(after, u"1"_s);
    EXPECT_GT(result.lineRecno, 0u);
}

// The customer's credit limit counts the documents the customer owes for
// (the line's and the header's credit checks ask this): no return, quote,
// consignment or internal exit.
TEST(DocumentKinds, TheCreditLimitCountsWhatTheCustomerOwesFor)
{
    QStringList charged;
    for (const data::DocumentKind& k : data::documentKinds())
        if (k.chargesCustomer())
            charged << k.code.toString();
    EXPECT_EQ(charged, (QStringList{data::kind::Sale, data::kind::ServiceOrder, data::kind::CustomerOrder, data::kind::PreOrder}));
}

// A record's guard finds it posted by an earlier attempt, or refuses a
// post whose source is gone; linked documents move stock by their own kind;
// a fuel meter is read under its lock.
TEST_F(Post, GuardsLinkedDocumentsAndMeters)
{
    const data::DocumentKind& saleKind = data::documentKind(data::MovementKind::Venda);
    data::DocumentRecord r = sale();
    r.guards.push_back({u"venda"_s, {{u"Empresa"_s, u"LOJA"_s}, {u"Numero"_s, u"VN1"_s}}, {}, true});
    data::DocumentRecord entry;
    entry.kind = data::kind::InternalEntry;
    entry.header = {{u"Numero"_s, u"EI1"_s}, {u"Empresa"_s, u"FILIAL"_s}, {u"Tipo"_s, u"4"_s}};
    entry.estoque = {QJsonObject{{u"codigo"_s, u"P1"_s}, {u"empresa"_s, u"FILIAL"_s}, {u"qtde"_s, 2}}};
    r.linked.push_back(entry);
    ASSERT_TRUE(exec(u"insert into bomba (Nome,MarcaLitros) values ('B1',100)"_s));
    r.meters.push_back({u"bomba"_s, {{u"Nome"_s, u"B1"_s}}, u"MarcaLitros"_s, 12.5, u"moviment"_s, {{u"Numero"_s, u"VN1"_s}},
                        u"InicioLitros"_s, u"FimLitros"_s});
    data::PostResult result;
    ASSERT_TRUE(data::post(dm(), saleKind, r, nullptr, {.audit = u"T"_s}, &result)) << qPrintable(dm().lastWriteError);
    EXPECT_FALSE(result.alreadyPosted);
    EXPECT_EQ(sales(), u"EI1,VN1"_s);
    EXPECT_EQ(balances(), u"P1FILIAL=9,P1LOJA=7,P2LOJA=4"_s);
    EXPECT_EQ(value(u"select concat(cast(InicioLitros as double),'-',cast(FimLitros as double)) from moviment"_s), u"100-112.5"_s);

    // Again: found posted, nothing written twice.
    ASSERT_TRUE(data::post(dm(), saleKind, r, nullptr, {.audit = u"T"_s}, &result));
    EXPECT_TRUE(result.alreadyPosted);
    EXPECT_EQ(balances(), u"P1FILIAL=9,P1LOJA=7,P2LOJA=4"_s);
    EXPECT_EQ(value(u"select count(*) from moviment"_s), u"1"_s);

    // A source that must still be there.
    data::DocumentRecord copy = sale(u"VN3"_s);
    copy.guards.push_back({u"venda"_s, {{u"Numero"_s, u"OR9"_s}}, {}, false, u"já foi convertido"_s, true});
    EXPECT_FALSE(data::post(dm(), saleKind, copy, nullptr, {.audit = u"T"_s}));
    EXPECT_TRUE(dm().lastWriteError.contains(u"já foi convertido"_s));
    EXPECT_EQ(sales(), u"EI1,VN1"_s);
}

// A line posted on its own: inserted (its recno answered) or changed by its
// recno, laid out against its product read under lock, its stock and costs
// in one statement.
TEST_F(Post, ALineIsLaidOutAgainstItsLockedProduct)
{
    const data::DocumentKind& purchase = data::documentKind(data::MovementKind::Compra);
    const auto layout = [](double qtde, const QString& recno) {
        return [qtde, recno](const std::vector<data::RowValues>& locked) {
            data::LineRecord l;
            l.table = u"vendadet"_s;
            l.recno = recno;
            l.row = {{u"Numero"_s, u"CP1"_s}, {u"Codigo"_s, u"P1"_s}, {u"Qtde"_s, qtde}};
            l.estoque = {QJsonObject{{u"codigo"_s, u"P1"_s}, {u"empresa"_s, u"LOJA"_s}, {u"qtde"_s, qtde}}};
            // The cost follows the balance read under the lock.
            const double saldo = locked.at(0).value(u"SALDO"_s).toDouble();
            l.custos = {{{u"codigo"_s, u"P1"_s}, {u"empresa"_s, u"LOJA"_s}, {u"CustoMedio"_s, saldo + qtde}}};
            l.changes = {{u"venda"_s, {{u"Numero"_s, u"CP1"_s}}, {}, {{u"Total"_s, 10 * qtde}}}};
            return l;
        };
    };
    ASSERT_TRUE(exec(u"insert into venda (Numero,Empresa,Tipo) values ('CP1','LOJA','2')"_s));
    const std::vector<data::RowLock> product{{u"estoque"_s, {{u"codigo"_s, u"P1"_s}, {u"empresa"_s, u"LOJA"_s}}, u"saldo"_s}};
    data::PostResult result;
    ASSERT_TRUE(data::post(dm(), purchase, product, std::function<data::LineRecord(const std::vector<data::RowValues>&)>(layout(2, {})),
                           {.audit = u"T"_s}, &result))
        << qPrintable(dm().lastWriteError);
    ASSERT_GT(result.lineRecno, 0u);
    EXPECT_EQ(value(u"select concat(cast(saldo as double),'/',cast(customedio as double)) from estoque where codigo='P1' and empresa='LOJA'"_s), u"12/12"_s);
    const QString recno = QString::number(result.lineRecno);
    ASSERT_TRUE(data::post(dm(), purchase, product, std::function<data::LineRecord(const std::vector<data::RowValues>&)>(layout(1, recno)),
                           {.audit = u"T"_s}, &result));
    EXPECT_EQ(value(u"select concat(count(*),'/',cast(max(qtde) as double)) from vendadet"_s), u"1/1"_s);
    EXPECT_EQ(value(u"select concat(cast(saldo as double),'/',cast(customedio as double)) from estoque where codigo='P1' and empresa='LOJA'"_s), u"13/13"_s);
    EXPECT_EQ(value(u"select cast(total as double) from venda"_s), u"10"_s);

    // A kind that moves no stock refuses the line, writing nothing.
    data::LineRecord quote = layout(1, {})({data::RowValues{{u"SALDO"_s, 0}}});
    EXPECT_FALSE(data::post(dm(), data::documentKind(data::MovementKind::Orcamento), quote, nullptr, {.audit = u"T"_s}));
    EXPECT_EQ(value(u"select count(*) from vendadet"_s), u"1"_s);
}

// The mark's two slots as the disk holds them.
struct MarkFiles {
    QByteArray slot[2];
    static QString twin(const QString& path) { return path + u".b"_s; }
    static QByteArray load(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void store(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    explicit MarkFiles(const QString& path) : slot{load(path), load(twin(path))} {}
    MarkFiles& operator=(const MarkFiles&) = default;
};

// A write the machine stopped in the middle of (half its bytes on the disk)
// or before it reached the disk at all: the mark read is the durable one it
// followed or a later one, never none and never an earlier one. A write torn
// while the disk holds the rest as written never brings back a sale whose
// mark was cleared.
TEST(PendingMarkSlots, ATornOrLostWriteLeavesTheMarkBeforeIt)
{
    using D = data::PendingMark::Durability;
    struct Step { const char* sale; const char* phase; D durability; };
    // Sales as the till keeps them: closing (durable), posting, vouchers,
    // cleared; the next sale's closing comes after a kept clear, and a sale
    // cleared right after its durable closing before another one.
    const Step steps[] = {{"VN1", "closing", D::Durable}, {"VN1", "posting", D::Kept}, {"VN1", "vouchers", D::Kept},
                          {"VN1", nullptr, D::Kept},      {"VN2", "closing", D::Durable}, {"VN2", "posting", D::Kept},
                          {"VN2", "vouchers", D::Durable}, {"VN2", nullptr, D::Kept},     {"VN3", "closing", D::Durable},
                          {"VN3", nullptr, D::Kept},      {"VN4", "closing", D::Durable}, {"VN4", "fim", D::Kept}};
    const auto entry = [](const Step& s) { return s.phase ? QString::fromLatin1(s.sale) + u'/' + QString::fromLatin1(s.phase) : QString(); };
    for (const bool torn : {true, false}) {
        SCOPED_TRACE(torn ? "torn" : "lost");
        MarkFiles flushed(QString{}); // each slot as the last flush left it
        QTemporaryDir dir;
        const QString path = dir.filePath(u"pendente.txt"_s);
        const data::PendingMark mark(path);
        // What a stop may leave: since the last durable write at a power cut,
        // since that or the last clear when the rest is on the disk as written.
        QStringList sinceDurable, sinceClear;
        const auto readEntry = [&](QString& read) {
            QJsonObject record;
            QString phase;
            if (!mark.read(record, phase))
                return false;
            read = record.value(u"numero"_s).toString() + u'/' + phase;
            return true;
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(qPrintable(entry(step).isEmpty() ? QString::fromLatin1(step.sale) + u" cleared"_s : entry(step)));
            const MarkFiles before(path);
            if (step.phase)
                ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, QString::fromLatin1(step.sale)}}, QString::fromLatin1(step.phase),
                                       step.durability));
            else
                mark.remove();
            const MarkFiles after(path);
            for (int i = 0; i < 2; ++i) {
                if (before.slot[i] == after.slot[i])
                    continue;
                const QString file = i == 0 ? path : MarkFiles::twin(path);
                QByteArray stopped = before.slot[i];
                // Torn: the new header and the start of its record, the old bytes after.
                if (torn)
                    stopped = after.slot[i].left(40) + before.slot[i].mid(40);
                MarkFiles::store(file, stopped);
                // (A write cut after its last byte that counts is whole.)
                const QStringList allowed = QStringList(sinceClear) << entry(step);
                QString read;
                if (sinceDurable.isEmpty())
                    EXPECT_FALSE(readEntry(read));
                else if (!readEntry(read))
                    EXPECT_TRUE(allowed.contains(QString())) << "no mark, after " << qPrintable(sinceClear.join(u','));
                else
                    EXPECT_TRUE(allowed.contains(read)) << qPrintable(read) << " after " << qPrintable(sinceClear.join(u','));
                MarkFiles::store(file, after.slot[i]);
            }
            // A power cut now: each slot as its last flush left it, as
            // written since, or torn between the two.
            // (Once a durable write returned, what the other slot may still
            // hold unflushed is older than that frame, or followed a frame
            // no longer there: the slots are taken as written.)
            for (int cut = 0; cut < 9 && step.durability == D::Kept; ++cut) {
                for (int i = 0, c = cut; i < 2; ++i, c /= 3) {
                    const QByteArray& was = flushed.slot[i];
                    const QByteArray bytes = c % 3 == 0 ? was : c % 3 == 1 ? after.slot[i] : after.slot[i].left(40) + was.mid(40);
                    MarkFiles::store(i == 0 ? path : MarkFiles::twin(path), bytes);
                }
                const QStringList allowed = QStringList(sinceDurable) << entry(step);
                QString read;
                if (readEntry(read))
                    EXPECT_TRUE(allowed.contains(read)) << qPrintable(read) << " at a cut, after " << qPrintable(allowed.join(u','));
                else if (!sinceDurable.isEmpty())
                    EXPECT_TRUE(allowed.contains(QString())) << "no mark at a cut, after " << qPrintable(allowed.join(u','));
            }
            for (int i = 0; i < 2; ++i)
                MarkFiles::store(i == 0 ? path : MarkFiles::twin(path), after.slot[i]);
            if (step.durability == D::Durable) {
                flushed = after;
                sinceDurable.clear();
            }
            if (step.durability == D::Durable || !step.phase)
                sinceClear.clear();
            sinceDurable << entry(step);
            sinceClear << entry(step);
        }
        // Every write whole: the last one is read.
        QString read;
        ASSERT_TRUE(readEntry(read));
        EXPECT_EQ(read, u"VN4/fim"_s);
    }
}

// A power cut while the next sale's closing is written, before its flush:
// the slot written is torn or keeps its last frame, and the twin holds
// any frame written there since the mark began (a clear written after the
// last flush may be lost). Never a sale before the last one is read.
TEST(PendingMarkSlots, APowerCutInTheNextClosingNeverBringsBackAnEarlierSale)
{
    using D = data::PendingMark::Durability;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"pendente.txt"_s);
    const data::PendingMark mark(path);
    std::vector<QByteArray> twins;  // each frame the twin held
    const auto sale = [&](const char* numero) {
        const QJsonObject record{{u"numero"_s, QString::fromLatin1(numero)}};
        ASSERT_TRUE(mark.write(record, u"closing"_s, D::Durable));
        ASSERT_TRUE(mark.write(record, u"posting"_s, D::Kept));
        twins.push_back(MarkFiles(path).slot[1]);
        mark.remove();
        twins.push_back(MarkFiles(path).slot[1]);
    };
    sale("VN1");
    sale("VN2");
    sale("VN3");
    const MarkFiles before(path);
    ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN4"_s}}, u"closing"_s, D::Durable));
    const MarkFiles after(path);
    const int written = before.slot[0] != after.slot[0] ? 0 : 1;
    ASSERT_NE(before.slot[written], after.slot[written]);
    const QStringList allowed{QString(), u"VN3/closing"_s, u"VN3/posting"_s, u"VN4/closing"_s};
    for (const bool torn : {true, false}) {
        for (const QByteArray& twin : twins) {
            const QByteArray stopped = torn ? after.slot[written].left(40) + before.slot[written].mid(40) : before.slot[written];
            MarkFiles::store(written == 0 ? path : MarkFiles::twin(path), stopped);
            MarkFiles::store(written == 0 ? MarkFiles::twin(path) : path, twin);
            QJsonObject record;
            QString phase;
            const QString read = mark.read(record, phase) ? record.value(u"numero"_s).toString() + u'/' + phase : QString();
            EXPECT_TRUE(allowed.contains(read)) << qPrintable(read) << (torn ? " torn" : " lost");
        }
    }
}

// A mark in the plain form of earlier runs is read and then replaced; the
// file deleted by hand is no mark, whatever its twin holds; a file that
// cannot be read is held, so that nothing takes it for none.
TEST(PendingMarkSlots, AnEarlierFormAHandDeletionAndAnUnreadableFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"pendente.txt"_s);
    const data::PendingMark mark(path);
    QJsonObject record;
    QString phase;

    MarkFiles::store(path, R"({"numero":"VN7","fase":"posting"})");
    ASSERT_TRUE(mark.read(record, phase));
    EXPECT_EQ(record.value(u"numero"_s).toString(), u"VN7"_s);
    EXPECT_EQ(phase, u"posting"_s);
    EXPECT_TRUE(mark.held());

    ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN8"_s}}, u"closing"_s));
    ASSERT_TRUE(mark.read(record, phase));
    EXPECT_EQ(record.value(u"numero"_s).toString(), u"VN8"_s);
    mark.remove();
    EXPECT_FALSE(mark.read(record, phase));
    EXPECT_FALSE(mark.held());

    ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN9"_s}}, u"closing"_s));
    ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN9"_s}}, u"posting"_s, data::PendingMark::Durability::Kept));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(mark.read(record, phase));
    EXPECT_FALSE(mark.held());
    // A kept write made after the deletion, its new file left empty by a
    // power cut: the twin's record does not come back.
    ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN10"_s}}, u"posting"_s, data::PendingMark::Durability::Kept));
    MarkFiles::store(path, {});
    EXPECT_FALSE(mark.read(record, phase) && record.value(u"numero"_s).toString() == u"VN9"_s);
    // Written again after the deletion, the new record and not the twin's.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN10"_s}}, u"closing"_s));
    ASSERT_TRUE(mark.read(record, phase));
    EXPECT_EQ(record.value(u"numero"_s).toString(), u"VN10"_s);

    // A plain marker another writer put over a mark cleared after its
    // frames: held, and neither the clear nor the record of the twin taken
    // for it; the mark's next write goes over it.
    ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN14"_s}}, u"posting"_s, data::PendingMark::Durability::Kept));
    mark.remove();
    for (int twinFrame : {0, 1}) {
        if (twinFrame == 1)
            ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN14"_s}}, u"closing"_s));
        MarkFiles::store(path, "abriu\r\n");
        ASSERT_TRUE(QFile::exists(MarkFiles::twin(path)));
        EXPECT_FALSE(mark.read(record, phase)) << twinFrame;
        EXPECT_TRUE(mark.held()) << twinFrame;
    }
    // An empty file there (another writer stopped between making and
    // filling it) is held the same; clearing the mark leaves it.
    MarkFiles::store(path, {});
    EXPECT_FALSE(mark.read(record, phase));
    EXPECT_TRUE(mark.held());
    mark.remove();
    EXPECT_TRUE(mark.held());
    // The mark's next write goes over it, the twin's earlier frames gone
    // first: a write the disk then keeps torn never brings them back.
    MarkFiles::store(path, "abriu\r\n");
    ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN15"_s}}, u"closing"_s));
    ASSERT_TRUE(mark.read(record, phase));
    EXPECT_EQ(record.value(u"numero"_s).toString(), u"VN15"_s);
    {
        QByteArray torn = MarkFiles(path).slot[0];
        torn[40] = char(torn[40] ^ 0x55);
        MarkFiles::store(path, torn);
        EXPECT_FALSE(mark.read(record, phase) && record.value(u"numero"_s).toString() == u"VN14"_s);
    }
    // A record of the earlier plain form torn in place is the mark's own
    // slot torn: the twin's frame is read.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN16"_s}}, u"closing"_s));
    ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN17"_s}}, u"closing"_s));
    MarkFiles::store(path, R"({"numero":"VN)");
    ASSERT_TRUE(mark.read(record, phase));
    EXPECT_TRUE(record.value(u"numero"_s).toString().startsWith(u"VN1"_s));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN15"_s}}, u"closing"_s));

    MarkFiles::store(path, "VN-00000001/01\r\n");
    QFile::remove(MarkFiles::twin(path));
    EXPECT_FALSE(mark.read(record, phase));
    EXPECT_TRUE(mark.held());

    // A file the workstation cannot open (here a link to itself) is held as
    // well: it is not cleared, and nothing is written over it.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::symlink(QFile::encodeName(path).constData(), QFile::encodeName(path).constData()), 0);
    EXPECT_FALSE(mark.read(record, phase));
    EXPECT_TRUE(mark.held());
    mark.remove();
    EXPECT_TRUE(mark.held());
    EXPECT_FALSE(mark.write(QJsonObject{{u"numero"_s, u"VN11"_s}}, u"closing"_s));
    EXPECT_TRUE(mark.held());

    // So is a twin that cannot be opened beside a first slot cleared over
    // its sale: the twin may hold a newer frame, and the first slot's
    // cleared or older one is not taken for the mark.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN12"_s}}, u"closing"_s));
    mark.remove();
    ASSERT_FALSE(mark.held());
    const QString twin = MarkFiles::twin(path);
    const MarkFiles kept(path);
    ASSERT_TRUE(QFile::remove(twin));
    ASSERT_EQ(::symlink(QFile::encodeName(twin).constData(), QFile::encodeName(twin).constData()), 0);
    EXPECT_FALSE(mark.read(record, phase));
    EXPECT_TRUE(mark.held());
    EXPECT_FALSE(mark.write(QJsonObject{{u"numero"_s, u"VN13"_s}}, u"closing"_s));
    EXPECT_EQ(MarkFiles(path).slot[0], kept.slot[0]);
}

// A mark left by an earlier run, its frames of either checksum ("ZMK2":
// byte-wise, "ZMK3": word-wise): its newest frame is read and finished, and a
// frame that fails its checksum is passed over for the frame before it.
TEST(PendingMarkSlots, AMarkOfAnEarlierRunIsReadAndFinished)
{
    struct Frames { const char* name; QByteArray closing, posting; };
    const Frames earlier[] = {
        {"byte-wise",
         QByteArray::fromHex("5a4d4b3201000000000000002c00000001000000000000000588b8e97d1a7476")
             + R"({"fase":"closing","numero":"VN-00000041/01"})",
         QByteArray::fromHex("5a4d4b3202000000000000002c00000000000000000000007e7553581b455051")
             + R"({"fase":"posting","numero":"VN-00000041/01"})"},
        {"word-wise",
         QByteArray::fromHex("5a4d4b3301000000000000002c0000000100000000000000be076bce778bb4c2")
             + R"({"numero":"VN-00000041/01","fase":"closing"})",
         QByteArray::fromHex("5a4d4b3302000000000000002c0000000000000000000000a70b13bb11bc7bed")
             + R"({"numero":"VN-00000041/01","fase":"posting"})"},
    };
    for (const Frames& f : earlier) {
        SCOPED_TRACE(f.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"pendente.txt"_s);
        const data::PendingMark mark(path);
        QJsonObject record;
        QString phase;
        struct Case { const char* name; QByteArray twin; const char* phase; };
        QByteArray torn = f.posting;
        torn[torn.size() - 3] = '2';
        for (const Case& c : {Case{"newest", f.posting, "posting"}, Case{"torn", torn, "closing"}}) {
            SCOPED_TRACE(c.name);
            MarkFiles::store(path, f.closing);
            MarkFiles::store(MarkFiles::twin(path), c.twin);
            ASSERT_TRUE(mark.read(record, phase));
            EXPECT_EQ(phase, QString::fromLatin1(c.phase));
            EXPECT_EQ(record, (QJsonObject{{u"numero"_s, u"VN-00000041/01"_s}}));
        }
        // Finished: posted again, the mark cleared; the next sale's mark over it.
        ASSERT_TRUE(mark.write(record, u"posting"_s, data::PendingMark::Durability::Kept));
        mark.remove();
        EXPECT_FALSE(mark.read(record, phase));
        EXPECT_FALSE(mark.held());
        ASSERT_TRUE(mark.write(QJsonObject{{u"numero"_s, u"VN-00000042/01"_s}}, u"closing"_s));
        ASSERT_TRUE(mark.read(record, phase));
        EXPECT_EQ(phase, u"closing"_s);
        EXPECT_EQ(record.value(u"numero"_s).toString(), u"VN-00000042/01"_s);
    }
}

// The record comes back from its mark value for value, whatever its text
// holds: characters JSON escapes, letters beyond ASCII, numbers whole and
// not, huge and tiny, nested rows, and a phase that is not a plain word.
// Its text is the one QJsonDocument writes, as marks have always held it.
TEST(PendingMarkSlots, TheRecordIsReadBackAsItWasKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"pendente.txt"_s);
    const data::PendingMark mark(path);
    const QJsonObject record{
        {u"Descricao"_s, u"Pão \"francês\" \\ 1/2 kg\tçãé€😀\n\u0001\u001f\u007f"_s},
        {u"vazio"_s, u""_s},
        {u"chave \"rara\"\r"_s, true},
        {u"nada"_s, QJsonValue()},
        {u"falso"_s, false},
        {u"numeros"_s, QJsonArray{0, -0.0, 0.1, -2.5, 1e20, 1.5e-7, 100000.0, 123456789.125, qint64(9007199254740993),
                                   -qint64(9007199254740993), 1e300, 0.30000000000000004, 3}},
        {u"vendadet"_s, QJsonArray{QJsonObject{{u"Codigo"_s, u"P01"_s}, {u"Qtde"_s, 1.0}}, QJsonObject{}, QJsonArray{}}},
        {u"caixa"_s, QJsonObject{{u"formas"_s, QJsonArray{u"PRAZO"_s, QString(), u"CARTÃO"_s}}}},
        // Texts that are not valid UTF-16 (lone surrogates) and a number
        // kept as a double past 2^53.
        {QString(QChar(0xD800)), QJsonArray{u"a"_s + QChar(0xDC00) + u"b"_s, u"sem \"par\"?"_s}},
        {u"grandes"_s, QJsonArray{9223372036854775808.0, -4.3342700424735715e21, 1e21}},
    };
    for (const char* phase : {"closing", "pós-venda \"2\""}) {
        SCOPED_TRACE(phase);
        ASSERT_TRUE(mark.write(record, QString::fromUtf8(phase)));
        QJsonObject read;
        QString readPhase;
        ASSERT_TRUE(mark.read(read, readPhase));
        EXPECT_EQ(readPhase, QString::fromUtf8(phase));
        EXPECT_EQ(read, record);
        EXPECT_EQ(read[u"numeros"_s].toArray().at(8).toInteger(), qint64(9007199254740993));
        EXPECT_EQ(read[QString(QChar(0xD800))].toArray().at(0).toString(), u"a"_s + QChar(0xDC00) + u"b"_s);
        QJsonObject withPhase = record;
        withPhase[u"fase"_s] = readPhase;
        const MarkFiles files(path);
        const auto holds = [&](const QByteArray& text) { return files.slot[0].contains(text) || files.slot[1].contains(text); };
        EXPECT_TRUE(holds(QJsonDocument(record).toJson(QJsonDocument::Compact).chopped(1) + ",\"fase\":\"closing\"}")
                    || holds(QJsonDocument(withPhase).toJson(QJsonDocument::Compact)));
    }
}

// Each value alone is written as QJsonDocument writes it: a whole number
// within 2^53 (and -0) as an integer, any other number as the shortest
// double in Qt's form, an integer past 2^53 with all its digits, a text with
// lone surrogates escaped.
TEST(PendingMarkSlots, AValueIsWrittenAsQtWritesIt)
{
    const auto qt = [](const QJsonValue& v) {
        const QByteArray text = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return text.mid(1, text.size() - 2);
    };
    for (const double d : {0.0, -0.0, 3.0, -2.5, 0.001, 0.0001, 1.2e-5, 100000.0, 1e21, 9007199254740992.0,
                           -9007199254740992.0, 9007199254740994.0, 1152921504606846976.0, 9.2e18, 9223372036854775808.0,
                           -9223372036854775808.0, 4.3342700424735715e21, 1e300, 5e-324, 0.30000000000000004,
                           std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        QByteArray out;
        data::appendJson(out, d);
        EXPECT_EQ(out, qt(d)) << d;
    }
    // Across the whole range, where the plain and the exponent form change
    // places (as long as each other, exponents of three digits).
    for (int e = -325; e <= 308; ++e)
        for (const double m : {1.0, 1.2, 12.5, 123456789.0, 4.3342700424735715}) {
            const double d = m * std::pow(10.0, e);
            QByteArray out;
            data::appendJson(out, d);
            ASSERT_EQ(out, qt(d)) << d;
        }
    const QJsonValue values[] = {QJsonValue(qint64(9007199254740993)), QJsonValue(-qint64(9007199254740993)),
                                 QJsonValue(std::numeric_limits<qint64>::min()), QJsonValue(-0.0), QJsonValue(1e6),
                                 QJsonDocument::fromJson("[1e6, 12345678901234567890, 0.0001]").array(),
                                 QJsonValue(QString(QChar(0xD800))), QJsonValue(u"a"_s + QChar(0xDC00) + u"b"_s),
                                 QJsonObject{{u"x"_s + QChar(0xDFFF), QString(QChar(0xD83D))}, {u"?"_s, u"?"_s}},
                                 QJsonValue(u"\"\u0001?😀"_s), QJsonValue(true), QJsonValue()};
    for (const QJsonValue& v : values) {
        QByteArray out = "x";
        data::appendJson(out, v);
        EXPECT_EQ(out, "x" + qt(v)) << qt(v).toStdString();
        if (v.isString()) {
            QByteArray text;
            data::appendJson(text, QStringView(v.toString()));
            EXPECT_EQ(text, qt(v));
        }
    }
}

} // namespace
