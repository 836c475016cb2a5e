/*
 * Finds and corrects inconsistencies in the sales, service-order, product and customer tables with
 * SQL built here. The checks walk a query and gather one text per row found; the corrections turn
 * what was read into writes handed to data::run or data::post, so that changes which belong
 * together go in one call. Company names and codes from outside are quoted with db::quote, while
 * table and column names are constants of the code. Where a method takes a company to filter by,
 * an empty one means the reads cover all companies.
 */
#include "reports/especial/especialchecks.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/record.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QSet>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// A header table and the table of its lines. The checks match the two on Empresa and Numero
// together, since the number alone does not say whose document it is.
struct DocumentPair {
    const char* header;
    const char* lines;
};

// The header and line tables of the documents, in the order each check
// walks them.
constexpr DocumentPair kHeaderFirst[] = {{"venda", "vendadet"}, {"os", "osdet"}, {"oshst", "osdethst"}, {"movihst", "dethst"}};
// The same four pairs with the sales history first. The order decides how the findings are listed,
// audited and, when asked, removed; it does not change which rows are found.
constexpr DocumentPair kLinesFirst[] = {{"movihst", "dethst"}, {"venda", "vendadet"}, {"os", "osdet"}, {"oshst", "osdethst"}};

// The tables that refer to a product by its code, in the order they are
// carried to a new code.
constexpr const char* kProductReferences[] = {"dethst", "vendadet", "osdet", "osdethst", "seriecp", "serie", "matprima",
                                              "produtos", "prodthst", "validade", "ajuste", "cotacao", "kitprima"};

// The reads of this code go through here on the hub's own connection, except the lookups
// ZerarEstoque makes inside its write. On false there is no result to walk, so the callers leave
// before they touch the rows.
bool openMaintenanceQuery(shell::HubContext& hub, db::Query& q, const QString& sql)
{
    return hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql, false);
}

// Serves for column names too. The result is spliced into SQL without quotes, so it must be given
// constants of the code and not text typed by a user.
QString maintenanceTable(const char* name) { return QString::fromLatin1(name); }

// Why a correction was not made, with the server's word when it gave one.
QString notWritten(const QString& why, const QString& error)
{
    // An error of blanks alone counts as none, so the message does not end in a bare colon.
    return error.trimmed().isEmpty() ? why : why + u": "_s + error.trimmed();
}

// ZerarEstoque looks this text and the next one up by name and inserts a record only when none is
// found. Changing either makes the next run create a new record and leaves the old one in its
// table.
const QString kZerando = u"ZERANDO ESTOQUE"_s;
const QString kZerandoVendedor = u"ZERADOR"_s;

} // namespace

// The hub is held by reference and must outlive this object. The flag changes only how the
// findings are worded; which rows are read depends on the company each method is given.
EspecialMaintenance::EspecialMaintenance(shell::HubContext& hub, bool severalCompanies) : hub_(hub), several_(severalCompanies) {}

bool EspecialMaintenance::tableExists(const QString& table)
{
    // Only the schema of the current connection is searched. A query that fails answers false like
    // a missing table, so the loops over tables pass over it and go on with the rest.
    db::Query q(&hub_.ZivaraRede);
    return openMaintenanceQuery(hub_, q,
                     u"select table_name from information_schema.tables where table_schema=database() and table_name="_s
                         + db::quote(table))
           && !q.isEmpty();
}

// The column list goes into the statement as it stands, so each caller must name the columns it
// later reads by name. The order by recno keeps reports and code changes in the same sequence from
// run to run.
bool EspecialMaintenance::openProducts(db::Query& q, const QString& columns, const QString& company)
{
    QString sql = u"select "_s + columns + u" from estoque"_s;
    if (!company.isEmpty())
        sql += u" where Empresa="_s + db::quote(company);
    return openMaintenanceQuery(hub_, q, sql + u" order by recno"_s);
}

CheckResult EspecialMaintenance::VendasDuplicadas(const QString& company, bool remove)
{
    CheckResult r;
    db::Query q(&hub_.ZivaraRede);
    // The exists form gives one row for each history header however many live rows match it, where
    // a join would repeat the header and inflate the count.
    QString sql = u"select h.Empresa,h.Numero from movihst h where exists (select 1 from venda v where "
                  u"v.Empresa=h.Empresa and v.Numero=h.Numero)"_s;
    if (!company.isEmpty())
        sql += u" and h.Empresa="_s + db::quote(company);
    if (!openMaintenanceQuery(hub_, q, sql + u" order by h.recno"_s))
        return r;
    for (q.first(); !q.eof(); q.next()) {
        const QString e = q.textOf(u"Empresa"_s), n = q.textOf(u"Numero"_s);
        r.lines << (several_ ? u"Empresa:"_s + e + u"   Numero:"_s + n : u"Numero:"_s + n);
        ++r.count;
        if (remove) {
            // The duplicate goes whole, as a record of its kind.
            const data::DocumentKind* kind = data::documentKindOfNumber(n);
            // A number that belongs to no known kind is handled as a plain sale, because post
            // needs a kind in any case.
            const data::DocumentKind& k = kind ? *kind : data::documentKind(data::MovementKind::Venda);
            data::DocumentRecord gone;
            gone.kind = k.code.toString();
            gone.numero = n;
            gone.empresa = e;
            // Company and number together pick out the live document. The same number in another
            // company is a different sale and must stay.
            const data::RowValues key{{u"Empresa"_s, e}, {u"Numero"_s, n}};
            // The record carries removals only, with no header, lines or stock entries of its own.
            // The changes name the live tables alone, lines before header, so the copy in movihst
            // and dethst stays as the surviving one.
            gone.changes.push_back({.table = u"vendadet"_s, .key = key, .remove = true});
            gone.changes.push_back({.table = u"venda"_s, .key = key, .remove = true});
            data::post(data::moduleOf(hub_), k, gone, nullptr, {.audit = u"Venda Duplicada"_s, .subject = n});
        }
    }
    return r;
}

CheckResult EspecialMaintenance::MovimentoSemProduto()
{
    CheckResult r;
    // A pair with a table missing, or whose query fails, is passed over and the remaining pairs
    // are still checked. The count runs on over all four pairs.
    for (const DocumentPair& p : kHeaderFirst) {
        if (!tableExists(maintenanceTable(p.header)) || !tableExists(maintenanceTable(p.lines)))
            continue;
        db::Query q(&hub_.ZivaraRede);
        if (!openMaintenanceQuery(hub_, q,
                       u"select h.Empresa,h.Numero from "_s + maintenanceTable(p.header) + u" h where not exists (select 1 from "_s
                           + maintenanceTable(p.lines) + u" d where d.Empresa=h.Empresa and d.Numero=h.Numero) order by h.recno"_s))
            continue;
        for (q.first(); !q.eof(); q.next()) {
            const QString e = q.textOf(u"Empresa"_s), n = q.textOf(u"Numero"_s);
            r.lines << (several_ ? u"Empresa:"_s + e + u"   Numero:"_s + n : u"Numero:"_s + n);
            ++r.count;
        }
    }
    return r;
}

CheckResult EspecialMaintenance::ProdutoSemMovimento(bool remove)
{
    CheckResult r;
    // Used for the price in the audit text, where 1234.5 reads "1.234,50". The quantity beside it
    // goes through QString::number and keeps a decimal point.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    for (const DocumentPair& p : kLinesFirst) {
        if (!tableExists(maintenanceTable(p.header)) || !tableExists(maintenanceTable(p.lines)))
            continue;
        db::Query q(&hub_.ZivaraRede);
        if (!openMaintenanceQuery(hub_, q,
                       u"select d.recno,d.Codigo,d.Empresa,d.Numero,d.Qtde,d.PrecoVenda from "_s + maintenanceTable(p.lines)
                           + u" d where not exists (select 1 from "_s + maintenanceTable(p.header)
                           + u" h where h.Empresa=d.Empresa and h.Numero=d.Numero) order by d.Empresa,d.Numero"_s))
            continue;
        for (q.first(); !q.eof(); q.next()) {
            const QString c = q.textOf(u"Codigo"_s), e = q.textOf(u"Empresa"_s), n = q.textOf(u"Numero"_s);
            const QString who = u"Cod:"_s + c + (several_ ? u"  Empresa:"_s + e : QString()) + u"   Numero:"_s + n;
            r.lines << who;
            // Written whether or not the line is to go, and before the removal, so the log holds
            // the code, quantity and price of a row that may no longer exist afterwards.
            hub_.auditLog().WriteAuditLog(u"Fragmento"_s, who + u"  Qtde:"_s + QString::number(q.numberOf(u"Qtde"_s))
                                                              + u"  Valor Unitario:"_s
                                                              + br.toString(q.numberOf(u"PrecoVenda"_s), 'f', 2));
            ++r.count;
            if (remove) {
                const QString recno = q.textOf(u"recno"_s);
                // Keyed by recno because sibling lines share company and number, and each has its
                // own row to be reported and removed. Each line is a write of its own, so a
                // refused one does not hold back the others.
                data::run(data::moduleOf(hub_), u"Fragmento"_s, [&](db::WriteStatements& w) {
                    data::writeChange(w, {.table = maintenanceTable(p.lines), .key = {{u"recno"_s, recno}}, .remove = true});
                });
            }
        }
    }
    return r;
}

QStringList EspecialMaintenance::RelCodigoDuplicado(const QString& company)
{
    QStringList lines;
    db::Query q(&hub_.ZivaraRede);
    if (!openProducts(q, u"Codigo,CodigoFornecedor"_s, company))
        return lines;
    QList<std::pair<QString, QString>> products;
    // Two passes are needed: the counts must be complete before the first product is judged, or
    // the first holder of a repeated code would not be reported.
    QHash<QString, int> codes, makers;
    for (q.first(); !q.eof(); q.next()) {
        const QString code = q.textOf(u"Codigo"_s).trimmed(), maker = q.textOf(u"CodigoFornecedor"_s).trimmed();
        products << std::make_pair(code, maker);
        codes[code] += 1;
        // Products without a maker's code are not duplicates of each other, so blanks are left out
        // of this count. Blank internal codes are counted, and two of them are reported as a
        // duplicate.
        if (!maker.isEmpty())
            makers[maker] += 1;
    }
    for (const auto& [code, maker] : products) {
        // Each holder gives its own line: a code held by three products appears three times, each
        // with Qtde=3. The comparison is case-sensitive, as QHash compares the exact text.
        if (codes.value(code) > 1)
            lines << u"Código Interno ["_s + code + u"] Duplicado Qtde="_s + QString::number(codes.value(code));
        // One match is enough here, and the product's own maker's code counts, so a product whose
        // two codes are equal is reported too.
        if (!code.isEmpty() && makers.value(code) >= 1)
            lines << u"Código Interno ["_s + code + u"] igual de Fábrica"_s;
        if (!maker.isEmpty() && makers.value(maker) > 1)
            lines << u"Código Fábrica ["_s + maker + u"] Duplicado Qtde="_s + QString::number(makers.value(maker));
    }
    return lines;
}

// Shorter codes are filled with zeros on the left: "123" at length 6 becomes "000123". Longer ones
// lose a character per turn, leading zeros first: "0001234" at length 5 goes through "001234" to
// "01234". "1234567" at length 5 has no zero to give up and answers empty, which RelUniformizar
// reports as a code it could not adjust.
QString EspecialMaintenance::uniformCode(const QString& code, int length)
{
    QString c = code.trimmed();
    if (c.size() < length)
        return c.rightJustified(length, u'0');
    while (c.size() > length) {
        if (c.startsWith(u'0'))
            c = c.mid(1).left(10);
        else if (c.size() >= 2 && c.at(c.size() - 2) == u'0')
            c.chop(1);
        else
            return {};
    }
    return c;
}

QStringList EspecialMaintenance::RelUniformizar(int length, const QString& company)
{
    QStringList unchanged;
    QStringList references;
    // Settled once before the loop, so that a table this database lacks is not named in the
    // writes, where its failing statement would spoil the change of every product.
    for (const char* t : kProductReferences)
        if (tableExists(maintenanceTable(t)))
            references << maintenanceTable(t);
    db::Query q(&hub_.ZivaraRede);
    if (!openProducts(q, u"Codigo,Empresa"_s, company))
        return unchanged;
    // Empty when no company is given; the search for a code already in use and the updates that
    // carry this condition then reach across all companies.
    const QString inCompany = company.isEmpty() ? QString() : u" and Empresa="_s + db::quote(company);
    for (q.first(); !q.eof(); q.next()) {
        const QString old = q.textOf(u"Codigo"_s).trimmed();
        // A code already of the right length is left alone and not listed among the unchanged
        // ones.
        if (old.size() == length)
            continue;
        const QString code = uniformCode(old, length);
        bool taken = code.isEmpty();
        if (!taken) {
            db::Query other(&hub_.ZivaraRede);
            // Asked again for each product, so codes given earlier in this loop count. With length
            // 4, "12" and "012" both lead to "0012": the first takes it and the second is
            // reported. A read that fails counts as taken, since giving out a code that might
            // exist could merge two products.
            taken = !openMaintenanceQuery(hub_, other, u"select recno from estoque where Codigo="_s + db::quote(code) + inCompany)
                    || !other.isEmpty();
        }
        if (taken) {
            unchanged << u"não consegui ajustar == >"_s + old;
            continue;
        }
        // The product and every reference to it change together.
        const QString to = db::quote(code), from = db::quote(old);
        // References hold the code itself and not the product's recno, so a product renamed
        // without them would lose its movements and its kit and material relations.
        const bool written = data::run(data::moduleOf(hub_), u"Uniformizar Código"_s, [&](db::WriteStatements& w) {
            w.exec(u"update estoque set Codigo="_s + to + u" where Codigo="_s + from + u" and Empresa="_s
                   + db::quote(q.textOf(u"Empresa"_s)));
            for (const QString& t : references) {
                // Both kitprima and matprima name products in two columns, the code and a related
                // one, and each needs its own update. The statements for kitprima and cotacao
                // carry no company condition, unlike the others.
                if (t == u"kitprima"_s) {
                    w.exec(u"update kitprima set Codigo="_s + to + u" where Codigo="_s + from);
                    w.exec(u"update kitprima set CodigoProduto="_s + to + u" where CodigoProduto="_s + from);
                } else if (t == u"matprima"_s) {
                    w.exec(u"update matprima set Codigo="_s + to + u" where Codigo="_s + from + inCompany);
                    w.exec(u"update matprima set CodigoRelacao="_s + to + u" where CodigoRelacao="_s + from + inCompany);
                } else {
                    w.exec(u"update "_s + t + u" set codigo="_s + to + u" where codigo="_s + from
                           + (t == u"cotacao"_s ? QString() : inCompany));
                }
            }
        });
        if (!written)
            unchanged << u"não consegui ajustar == >"_s + old;
    }
    return unchanged;
}

QString EspecialMaintenance::RelUniformizarCodigoCliente()
{
    db::Query q(&hub_.ZivaraRede);
    if (!openMaintenanceQuery(hub_, q, u"select recno,codigo from cliente order by fantasia"_s))
        return shell::TableUnread(u"cliente"_s, q.lastErrorText(), false);
    // Holds the codes as they stand before any change and grows with each one given out, so
    // neither an existing code nor one from this run is handed out twice.
    QSet<QString> used;
    for (q.first(); !q.eof(); q.next())
        used.insert(q.textOf(u"codigo"_s).trimmed());
    struct Change {
        QString recno, code;
    };
    QList<Change> changes;
    // Only customers without a code draw on the counter, and it never goes back. With "0000000001"
    // in use, the first blank customer gets "0000000002" and the search resumes at 3.
    qint64 counter = 1;
    auto padded = [](qint64 n) { return QString::number(n).rightJustified(10, u'0'); };
    // The second walk only plans. It needs the full set from the first walk, and the writes wait
    // until the list is complete so that they can go together.
    for (q.first(); !q.eof(); q.next()) {
        const QString code = q.textOf(u"codigo"_s).trimmed();
        QString next;
        if (code.isEmpty()) {
            while (used.contains(padded(counter)))
                ++counter;
            next = padded(counter++);
        } else if (code.size() != 10) {
            // A code that is no number keeps its text.
            bool number = false;
            const qint64 n = code.toLongLong(&number);
            // "57" becomes "0000000057", and the eleven characters "00000000012" shrink to
            // "0000000012". When the padded form is already held, the customer keeps the old code,
            // as two customers must not end up with one. A number of more than ten digits is its
            // own padded form, so it is found in the set and kept as well.
            if (!number || n < 0 || used.contains(padded(n)))
                continue;
            next = padded(n);
        } else {
            continue;
        }
        used.insert(next);
        changes << Change{q.textOf(u"recno"_s), next};
    }
    // Nothing to change is a success, answered with the same empty text as a completed write.
    if (changes.isEmpty())
        return {};
    data::TGenericoDb& dm = data::moduleOf(hub_);
    if (!data::run(dm, u"Uniformizar Cliente"_s, [&](db::WriteStatements& w) {
            for (const Change& c : changes)
                w.exec(u"update cliente set codigo="_s + db::quote(c.code) + u" where recno="_s + db::quote(c.recno));
        }))
        return notWritten(u"o servidor recusou a gravação dos códigos"_s, dm.lastWriteError);
    return {};
}

QString EspecialMaintenance::TransferirCustos(const QString& origin, const QString& destination)
{
    // Products without a company may hold either an empty text or null, and SQL equality does not
    // match null, so an empty destination has to test for both.
    const QString target = destination.isEmpty() ? u"(d.Empresa='' or d.Empresa is null)"_s
                                                 : u"d.Empresa="_s + db::quote(destination);
    data::TGenericoDb& dm = data::moduleOf(hub_);
    if (!data::run(dm, u"Transferir Custos"_s, [&](db::WriteStatements& w) {
            // Here d is the row written and o the row read. The inner join leaves alone the
            // destination products whose code the origin lacks, and no product is created.
            w.exec(u"update estoque d join estoque o on o.Codigo=d.Codigo set d.PrecoCusto=o.PrecoCusto,"
                   u"d.PrecoCompra=o.PrecoCompra,d.PrecoCustoAntigo=o.PrecoCustoAntigo,d.MargemLucro=o.MargemLucro "
                   u"where o.Empresa="_s
                   + db::quote(origin) + u" and "_s + target);
        }))
        return notWritten(u"o servidor recusou a gravação dos custos"_s, dm.lastWriteError);
    return {};
}

QStringList EspecialMaintenance::ZerarEstoque(const QString& company)
{
    data::TGenericoDb& dm = data::moduleOf(hub_);
    // The party and the salesperson the documents are made out to.
    data::run(dm, u"Zerar Estoque"_s, [&](db::WriteStatements& w) {
        // Customer and supplier tables both get the party, because the entry and the exit are made
        // out to the same name. A record that already exists is kept as it is.
        for (const char* table : {"cliente", "fornec"}) {
            db::Query q(&w.connection());
            // Opened on the write's own connection, so the lookup belongs to the same unit of work
            // as the insert that depends on it. A failed lookup marks the write as failed and
            // leaves at once.
            if (!q.open(u"select recno from "_s + maintenanceTable(table) + u" where Fantasia="_s + db::quote(kZerando)))
                return w.fail(q.lastErrorText(), q.lastErrorNumber());
            if (q.isEmpty())
                w.exec(data::insertSql(maintenanceTable(table), {{u"Fantasia"_s, kZerando},
                                                      {u"Nome"_s, kZerando},
                                                      {u"Cidade"_s, u"SAO PAULO"_s},
                                                      {u"UF"_s, u"SP"_s},
                                                      {u"Estado"_s, u"SAO PAULO"_s},
                                                      {u"Empresa"_s, company}}));
        }
        db::Query v(&w.connection());
        if (!v.open(u"select recno from vendedor where Nome="_s + db::quote(kZerandoVendedor)))
            return w.fail(v.lastErrorText(), v.lastErrorNumber());
        if (v.isEmpty())
            w.exec(data::insertSql(u"vendedor"_s, {{u"Nome"_s, kZerandoVendedor}, {u"Empresa"_s, company}}));
    });

    // Read once for both documents. The second pass rewinds this result, so the exit is laid out
    // from the balances as they were before the entry was posted.
    db::Query q(&hub_.ZivaraRede);
    // The leading "!" tells an error from a document number; the caller tests for it and cuts it
    // off before showing the text.
    if (!openProducts(q, u"Codigo,Descricao,Unidade,CodigoFornecedor,Saldo,Empresa"_s, company))
        return {u"!"_s + q.lastErrorText()};
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    QStringList numbers;
    // The entry brings the negative balances up, the exit the positive
    // ones down; a side with nothing to move posts no document.
    for (const auto& [id, sign] : {std::pair{data::MovementKind::EntradaInterno, -1},
                                   std::pair{data::MovementKind::SaidaInterno, 1}}) {
        const data::DocumentKind& kind = data::documentKind(id);
        const QString code = kind.code.toString(), tipo = kind.tipo.toString();
        data::DocumentRecord record;
        record.kind = code;
        record.empresa = company;
        for (q.first(); !q.eof(); q.next()) {
            const double saldo = q.numberOf(u"Saldo"_s);
            // The sign turns the balance into a positive quantity for its own side. A balance of
            // -3 gives 3 in the entry and -3, skipped, in the exit; 8 is skipped in the entry and
            // gives 8 in the exit; zero fits neither.
            if (!(saldo * sign > 0))
                continue;
            const QString descricao = q.textOf(u"Descricao"_s);
            record.lines.push_back({{u"TIPO"_s, tipo},
                                    {u"EMPRESA"_s, company},
                                    {u"CODIGO"_s, q.textOf(u"Codigo"_s)},
                                    {u"DESCRICAO"_s, descricao},
                                    {u"DETALHADA"_s, descricao},
                                    {u"UNIDADE"_s, q.textOf(u"Unidade"_s)},
                                    {u"CODIGOFORNECEDOR"_s, q.textOf(u"CodigoFornecedor"_s)},
                                    {u"QTDE"_s, saldo * sign},
                                    {u"DATA"_s, today}});
            // The document moves the balance it lays out to zero.
            record.estoque.append(QJsonObject{{u"codigo"_s, q.textOf(u"Codigo"_s)}, {u"empresa"_s, company}, {u"qtde"_s, saldo * sign}});
        }
        // Leaves before a number is drawn, so an empty side uses none up. The blank entry keeps
        // the answer at one text per side, entry first.
        if (record.lines.empty()) {
            numbers << QString();
            continue;
        }
        QString numero;
        try {
            numero = dm.GeraNumero(company, code, u"venda"_s);
        } catch (const std::exception& e) {
            // A failure on one side does not stop the other: the loop goes on, and the answer may
            // hold an error beside a valid number.
            numbers << u"!"_s + QString::fromLocal8Bit(e.what());
            continue;
        }
        record.numero = numero;
        record.header = {{u"NUMERO"_s, numero},      {u"TIPO"_s, tipo},      {u"DATA"_s, today},
                         {u"CLIENTE"_s, kZerando}, {u"VENDEDOR"_s, kZerandoVendedor}, {u"EMPRESA"_s, company}};
        // The lines were laid out before the number existed, so it is put into each of them now.
        // Without it they could not be matched to their header.
        for (data::RowValues& line : record.lines)
            line.insert(u"NUMERO"_s, numero);
        const bool posted = data::post(dm, kind, record, nullptr, {.audit = u"Zerar Estoque"_s});
        numbers << (posted ? numero : u"!"_s + dm.lastWriteError);
    }
    return numbers;
}

// The characters are dropped, not replaced: "D'AVILA" becomes "DAVILA" and "MUÑOZ" becomes "MUOZ".
// Only the capital Ñ is in the list. Blanks left at the ends are trimmed, and a text made up of
// these characters alone comes out empty.
QString EspecialMaintenance::stripSpecialChars(const QString& text)
{
    static const QString special = u"'ª°º¼½¾µ´Ñ~^|¨"_s;
    QString out;
    for (QChar c : text)
        if (!special.contains(c))
            out += c;
    return out.trimmed();
}

QStringList EspecialMaintenance::RelTirarAspas()
{
    struct Column {
        const char* table;
        const char* column;
        QString prefix;
    };
    // Documents and financial records keep the names and descriptions as text of their own, so
    // each copy is cleaned in its table by the same function and equal texts stay equal.
    const Column columns[] = {
        {"cliente", "fantasia", u"[Cliente] "_s},
        {"recpag", "cliente", u"[Financeiro] "_s},
        {"hstconta", "cliente", u"[Financeiro Histórico] "_s},
        {"estoque", "descricao", u"[estoque] "_s},
        {"venda", "cliente", u"[venda] "_s},
        {"movihst", "cliente", u"[venda histórico] "_s},
        {"os", "cliente", u"[Ordem Serviço] "_s},
        {"oshst", "cliente", u"[Ordem Serviço histórico] "_s},
        {"vendadet", "descricao", u"[Produtos Venda] "_s},
        {"dethst", "descricao", u"[Produtos Venda Histórico] "_s},
        {"osdet", "descricao", u"[Produtos O.S.] "_s},
        {"osdethst", "descricao", u"[Produtos O.S. Histórico] "_s},
    };
    QStringList changed;
    for (const Column& c : columns) {
        const QString table = maintenanceTable(c.table), column = maintenanceTable(c.column);
        if (!tableExists(table))
            continue;
        db::Query q(&hub_.ZivaraRede);
        if (!openMaintenanceQuery(hub_, q, u"select "_s + column + u",recno from "_s + table))
            continue;
        std::vector<data::RowChange> updates;
        QStringList texts;
        for (q.first(); !q.eof(); q.next()) {
            const QString text = q.textOf(column);
            // Only a text that holds one of the characters is touched.
            const QString clean = stripSpecialChars(text);
            // The cleaning only takes characters away, so equal lengths mean equal texts.
            // Comparing with the trimmed text keeps a value with mere blanks at its ends from
            // being rewritten.
            if (clean.size() == text.trimmed().size())
                continue;
            texts << c.prefix + text;
            updates.push_back({table, {{u"recno"_s, q.textOf(u"recno"_s)}}, {}, {{column, clean}}});
        }
        if (updates.empty())
            continue;
        // One write per table. The texts join the answer only once their table is written, so a
        // refused table is not reported as changed and the tables after it are still handled.
        if (data::run(data::moduleOf(hub_), u"Tirar Caracter Extendido"_s, [&](db::WriteStatements& w) {
                for (const data::RowChange& u : updates)
                    data::writeChange(w, u);
            }))
            changed << texts;
    }
    return changed;
}

} // namespace reports::internal
