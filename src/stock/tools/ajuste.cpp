/*
 * Fills the local table `ajuste` and turns its differences into stock documents. The counting
 * reading, the count file and the capture each read `estoque` through ZivaraRede and write rows
 * through ZivaraLocal; no balance moves until post() runs. post() draws the document numbers,
 * keeps them in a mark file, writes entry and exit in one transaction, empties the list and then
 * drops the mark. That order lets a later run tell a list already posted from one whose write
 * failed. The first two functions give the posting its document lines and date.
 */
#include "stock/tools/ajuste.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include <QDate>
#include <QJsonObject>
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "stock/tools/textfile.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <vector>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

// The description goes in twice, as DESCRICAO and DETALHADA. The quantity is stored as given:
// post() hands it over already positive, so the direction comes from the document's kind and not
// from a sign.
data::RowValues toolDocumentLine(const QString& number, const QString& company, const QString& tipo, const QString& code,
                                 const QString& description, const QString& supplierCode, const QString& unit, double qtde,
                                 const QString& date)
{
    return {{u"NUMERO"_s, number},           {u"EMPRESA"_s, company}, {u"TIPO"_s, tipo},
            {u"CODIGO"_s, code},             {u"DESCRICAO"_s, description}, {u"CODIGOFORNECEDOR"_s, supplierCode},
            {u"UNIDADE"_s, unit},            {u"DETALHADA"_s, description}, {u"DATA"_s, date},
            {u"QTDE"_s, qtde}};
}

// The settings hold the date as display text, so it is parsed back and written in ISO form,
// whatever way the screen shows it.
QString toolDocumentDate(const shell::HubContext& hub)
{
    return shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay)).toString(Qt::ISODate);
}

namespace {

// This name is the CLIENTE of both documents and also the key by which ensureRegisters() finds or
// makes the `cliente` and `fornec` rows, so the header and the registers agree.
const QString& kRegister = data::StockAdjustmentParty;
const QString kStaff = u"ZIVARA"_s;

QString companyCondition(const QString& company)
{
    // The text starts with " and", so it can only follow a condition already in the where clause.
    // An empty company adds nothing, and the product then matches in whatever company it is
    // stored.
    return company.isEmpty() ? QString() : u" and Empresa="_s + db::quote(company);
}

// A list row copied out before the transaction. The choice of sides, the companies and both
// documents work from the same copy; the sign of `difference` decides which document the row goes
// to.
struct ListRow {
    QString code, description, supplierCode, unit, company;
    double difference = 0;
};

// The register rows the documents name, made when missing.
void ensureRegisters(db::WriteStatements& w)
{
    // Asks on the writer's own connection, within its transaction. A failed read marks the write
    // as failed and answers false, so nothing is inserted on a guess, and the w.ok() tests below
    // skip the remaining registers.
    auto missing = [&](const QString& sql) {
        db::Query q(&w.connection());
        if (!q.open(sql)) {
            w.fail(q.lastErrorText(), q.lastErrorNumber());
            return false;
        }
        return q.isEmpty();
    };
    // Values already quoted and joined for Cidade, UF and Estado: those three columns must stay
    // last, in this order, in both inserts that use it.
    const QString place = u"'SALVADOR','BA','BAHIA'"_s;
    if (w.ok() && missing(u"select recno from cliente where Fantasia="_s + db::quote(kRegister) + u" limit 1"_s))
        w.exec(u"insert into cliente (Fantasia,Nome,TipoCli,Cidade,UF,Estado) values ("_s + db::quote(kRegister) + u","_s
               + db::quote(kRegister) + u",'BOM',"_s + place + u")"_s);
    if (w.ok() && missing(u"select recno from fornec where Fantasia="_s + db::quote(kRegister) + u" limit 1"_s))
        w.exec(u"insert into fornec (Fantasia,Nome,TipoCli,Contato,Cidade,UF,Estado) values ("_s + db::quote(kRegister) + u","_s
               + db::quote(kRegister) + u",'BOM','ESTOQUE',"_s + place + u")"_s);
    if (w.ok() && missing(u"select recno from vendedor where Nome="_s + db::quote(kStaff) + u" limit 1"_s))
        w.exec(u"insert into vendedor (Nome,Apelido) values ("_s + db::quote(kStaff) + u","_s + db::quote(kStaff) + u")"_s);
}

// The numbers of a posting whose list is not emptied yet: kept before its
// write and cleared once the list is, so that a list whose emptying failed
// (or never ran) is emptied by the next "Siga", not posted again.
data::PendingMark postedMark(shell::HubContext& hub) { return data::PendingMark(hub.inProgramFolder(u"txt/ajustelancado.txt"_s)); }

} // namespace

// A row whose difference is zero or NULL is on neither side. A `side` of 0 would give the falling
// condition, as would a negative number other than -1.
QString adjustmentSideCondition(int side) { return side > 0 ? u"SaldoDiferenca>0"_s : u"SaldoDiferenca<0"_s; }

// `column` goes into the SQL unquoted, so it must be a column name written in code, as the two
// callers below pass; only the value is quoted. With no company the same code may exist several
// times, and limit 1 takes whichever row the database gives first.
AdjustProduct Adjustment::lookup(const QString& company, const QString& column, const QString& value) const
{
    AdjustProduct p;
    // An empty code would match the products stored without one.
    if (value.trimmed().isEmpty())
        return p;
    db::Query q(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      u"select Codigo,CodigoFornecedor,Descricao,Saldo,Unidade,Ativo,PrecoVenda from estoque where "_s
                                          + column + u"="_s + db::quote(value) + companyCondition(company) + u" limit 1"_s,
                                      false)
        || q.isEmpty())
        return p;
    p.found = true;
    // The fields are read by position, in the order of the select list above: a column added in
    // its middle shifts the numbers here.
    p.code = q.field(0).asString();
    p.supplierCode = q.field(1).asString();
    p.description = q.field(2).asString();
    p.balance = q.field(3).asFloat();
    p.unit = q.field(4).asString();
    p.active = q.field(5).asString();
    p.price = q.field(6).asFloat();
    return p;
}

AdjustProduct Adjustment::byCode(const QString& company, const QString& code) const
{
    return lookup(company, u"Codigo"_s, code);
}

AdjustProduct Adjustment::bySupplierCode(const QString& company, const QString& supplierCode) const
{
    return lookup(company, u"CodigoFornecedor"_s, supplierCode);
}

bool Adjustment::refusedWithoutCompany(const QString& company) const
{
    // Both conditions are needed to refuse. In a shop with a single company the empty company is
    // the normal case and passes without a message.
    if (!company.isEmpty() || !shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa))
        return false;
    ui::ShowMessageBox(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario)
                           + u", Você está usando o Sistema no Modo Multi-empresa portanto deve escolher no campo Empresa, acima "
                             "da lista, a Empresa que quer fazer Ajuste !!!"_s,
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    return true;
}

bool Adjustment::countReading(const QString& company, const QString& text)
{
    if (text.trimmed().isEmpty() || refusedWithoutCompany(company))
        return false;
    // The list is searched before the product table, so a repeated reading raises the row it has.
    // `Codigo<>text` is 0 for a match on the product's own code and 1 for a match on the
    // manufacturer's code alone, so the own code comes first.
    db::Query listed(&hub_.ZivaraLocal);
    QString listedCode;
    if (hub_.sql().OpenQueryRetrying(listed, hub_.ZivaraLocal,
                                     u"select Codigo from ajuste where Codigo="_s + db::quote(text) + u" or CodigoFornecedor="_s
                                         + db::quote(text) + u" order by Codigo<>"_s + db::quote(text) + u" limit 1"_s,
                                     false)
        && !listed.isEmpty())
        listedCode = listed.field(0).asString();
    if (!listedCode.isNull() && !listed.isEmpty()) {
        // Each reading is one unit more than the product holds: the desired
        // balance rises by one (a captured row, with none yet, starts from
        // the balance) and the difference is worked from the balance as it
        // stands now, which the row takes (a sale since it was listed is
        // not written off).
        const AdjustProduct p = byCode(company, listedCode);
        // When the product can't be read, the row's own SaldoAtual stands in, with NULL as 0. With
        // a balance of 5 and a price of 10, the first reading of a captured row gives difference
        // 5+1-5=1, desired balance 6 and value 10; the second gives 2, 7 and 20.
        const QString balance = p.found ? db::sqlNumber(p.balance) : u"coalesce(SaldoAtual,0)"_s;
        const QString desired = u"coalesce(SaldoDesejado,"_s + balance + u")+1"_s;
        // The columns are set in this order, each seeing the ones before;
        // the value is the difference at the product's price, as a new row's.
        hub_.sql().ExecLocalSql(u"update ajuste set SaldoDiferenca="_s + desired + u"-"_s + balance + u",SaldoDesejado="_s + desired
                                + u",SaldoAtual="_s + balance
                                + (p.found ? u",Valor=SaldoDiferenca*"_s + db::sqlNumber(p.price) : QString())
                                + u" where Codigo="_s + db::quote(listedCode));
        return true;
    }
    // Not listed yet: the text is tried as the product's own code first, and as the manufacturer's
    // code only when that finds nothing.
    AdjustProduct p = byCode(company, text);
    if (!p.found)
        p = bySupplierCode(company, text);
    if (!p.found) {
        ui::ShowMessageBox(u"Código não encontrado !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return false;
    }
    // A product holding 5 comes in with a desired balance of 6 and a difference of 1, so its value
    // is the price of one unit.
    hub_.sql().ExecLocalSql(u"insert into ajuste (Empresa,Codigo,Descricao,CodigoFornecedor,SaldoDesejado,SaldoAtual,"
                            "SaldoDiferenca,Unidade,Valor) values ("_s
                            + QStringList{db::quote(company), db::quote(p.code), db::quote(p.description), db::quote(p.supplierCode),
                                          db::sqlNumber(p.balance + 1), db::sqlNumber(p.balance), u"1"_s, db::quote(p.unit),
                                          db::sqlNumber(p.price)}
                                  .join(u',')
                            + u")"_s);
    return true;
}

bool Adjustment::importCountFile(const QString& company, const QString& path)
{
    if (refusedWithoutCompany(company))
        return false;
    QStringList lines;
    if (!readTextLines(path, lines)) {
        ui::ShowMessageBox(u"Arquivo contagem.txt não foi encontrado na psata "_s + QFileInfo(path).absolutePath()
                               + u" não será possível fazer importação !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return false;
    }
    // The file's counts by product, in the order first met: a product on
    // several lines (the shelf and the storeroom) counts their sum.
    struct Counted {
        AdjustProduct product;
        double count = 0;
    };
    // All the lines are gathered before anything is written, because a later line can still add to
    // a product's count or rule the product out.
    std::vector<Counted> counts;
    // A product with a count that is no whole number is left out whole: a
    // count read as 0 would post its stock away.
    QSet<QString> unreadable;
    // Digits, or digits in groups of three after thousands points.
    static const QRegularExpression wholeNumber(u"^([0-9]+|[0-9]{1,3}(\\.[0-9]{3})+)$"_s);
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        // Fixed columns: "ABC1" padded to 14 characters and followed by "1.250" gives that code
        // and that quantity. On a shorter line left() and mid() return what there is, so a missing
        // quantity is empty and is refused below.
        const QString code = line.left(14).trimmed();
        const QString typed = line.mid(14, 6).trimmed();
        AdjustProduct p = byCode(company, code);
        if (!p.found)
            p = bySupplierCode(company, code);
        if (!p.found) {
            ui::ShowMessageBox(u"código ["_s + code + u"] não encontrado, Verifique !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            continue;
        }
        qint64 whole = 0;
        // The pattern is tested before the points are removed: "1.250" becomes 1250, while "1.25"
        // and "12,5" are refused. Removing the point first would turn "1.25" into 125.
        if (!wholeNumber.match(typed).hasMatch() || !shell::TryTextToInt64(QString(typed).remove(u'.'), whole)) {
            // Kept by the product's own code and not by the text of the line, so its other lines
            // are left out even when they name it by the manufacturer's code.
            unreadable.insert(p.code);
            ui::ShowMessageBox(u"código ["_s + code + u"]: a quantidade ["_s + typed
                                   + u"] não é um número inteiro, o produto não foi importado, Verifique !!!"_s,
                               u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            continue;
        }
        const double counted = double(whole);
        // Lines are joined by the product's own code: 8 on one line and 4 on another count 12.
        const auto at = std::find_if(counts.begin(), counts.end(), [&](const Counted& c) { return c.product.code == p.code; });
        if (at != counts.end())
            at->count += counted;
        else
            counts.push_back({p, counted});
    }
    // This waits for the end of the loop, since the unreadable line of a product may come after
    // lines already counted.
    std::erase_if(counts, [&](const Counted& c) { return unreadable.contains(c.product.code); });
    for (const auto& [p, counted] : counts) {
        // A count of 12 against a balance of 15 gives a difference of -3 and, at a price of 10, a
        // value of -30.
        const double difference = counted - p.balance;
        const bool written = hub_.sql().ExecLocalSql(u"insert into ajuste (Empresa,Codigo,Descricao,CodigoFornecedor,SaldoAtual,SaldoDesejado,"
                                "SaldoDiferenca,Unidade,Valor) values ("_s
                                + QStringList{db::quote(company), db::quote(p.code), db::quote(p.description), db::quote(p.supplierCode),
                                              db::sqlNumber(p.balance), db::sqlNumber(counted), db::sqlNumber(difference),
                                              db::quote(p.unit), db::sqlNumber(p.price * difference)}
                                      .join(u',')
                                // A product listed already (the list holds one row a
                                // product) takes the file's count as its desired
                                // balance, against the balance as it stands now: the
                                // same file imported again counts the same.
                                + u") on duplicate key update SaldoAtual=values(SaldoAtual),SaldoDesejado=values(SaldoDesejado),"
                                  "SaldoDiferenca=values(SaldoDiferenca),Valor=values(Valor)"_s);
        // Each product is a statement of its own, so the rows written before the failure stay in
        // the list; the next import writes over them and does not add to them.
        if (!written) {
            ui::ShowMessageBox(u"não foi possível gravar na lista a contagem do código ["_s + p.code
                                   + u"], a importação parou: verifique a conexão e importe o arquivo de novo !!!"_s,
                               u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            return false;
        }
    }
    return true;
}

void Adjustment::capture(const QString& company, const QString& supplier)
{
    // Without the coalesce a NULL Ativo would make the comparison NULL, and the product would drop
    // out of the capture.
    QString where = u" where TipoProduto='Produto' and coalesce(Ativo,'')<>'N'"_s + companyCondition(company);
    if (!supplier.isEmpty())
        where += u" and Fornecedor="_s + db::quote(supplier);
    else
        hub_.sql().ClearWorkTable(u"ajuste"_s, u"local"_s);
    db::Query q(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      u"select Codigo,CodigoFornecedor,Unidade,Descricao,Saldo from estoque"_s + where
                                          + u" order by Codigo"_s,
                                      false))
        return;
    // A NULL balance is passed on as NULL and not as 0. No desired balance or difference is
    // written here: both come from counting or typing.
    QStringList values;
    for (q.first(); !q.eof(); q.next())
        values << u"("_s
                      + QStringList{db::quote(company), db::quote(q.field(0).asString()), db::quote(q.field(1).asString()),
                                    db::quote(q.field(2).asString()), db::quote(q.field(3).asString()),
                                    q.field(4).isNull() ? u"NULL"_s : db::sqlNumber(q.field(4).asFloat())}
                            .join(u',')
                      + u")"_s;
    // A product already listed keeps its row and what was typed into it.
    constexpr int kChunk = 500;
    // The insert is cut up to bound the length of a statement: 1200 products go as 500, 500 and
    // 200, mid() stopping at the end of the list.
    for (qsizetype at = 0; at < values.size(); at += kChunk)
        hub_.sql().ExecLocalSql(u"insert ignore into ajuste (Empresa,Codigo,CodigoFornecedor,Unidade,Descricao,SaldoAtual) values "_s
                                + values.mid(at, kChunk).join(u','));
}

AdjustPosting Adjustment::post()
{
    AdjustPosting result;
    data::TGenericoDb& dm = data::moduleOf(hub_);
    const data::PendingMark mark = postedMark(hub_);
    // A mark still held means that an earlier run drew its numbers and did not finish. The
    // database is asked how that run ended before anything new is posted.
    if (mark.held()) {
        QJsonObject kept;
        QString phase;
        // Without the kept numbers there is no telling whether this list was posted, so the run
        // stops here and the mark stays.
        if (!mark.read(kept, phase)) {
            result.error = u"a marca do último ajuste ["_s + mark.path() + u"] não pôde ser lida"_s;
            return result;
        }
        const QString entry = kept.value(u"entrada"_s).toString(), exit = kept.value(u"saida"_s).toString();
        db::Query posted(&hub_.ZivaraRede);
        // One of the two numbers found is proof enough, as both documents are written in one
        // transaction. count(*) returns a row even when nothing matches, so field(0) can be read
        // without testing for an empty result.
        if (!hub_.sql().OpenQueryRetrying(posted, hub_.ZivaraRede,
                                          u"select count(*) from venda where ("_s + data::kindIn({data::MovementKind::EntradaInterno})
                                              + u" and Numero="_s + db::quote(entry) + u") or ("_s
                                              + data::kindIn({data::MovementKind::SaidaInterno}) + u" and Numero="_s
                                              + db::quote(exit) + u")"_s,
                                          false)) {
            result.error = posted.lastErrorText();
            return result;
        }
        if (posted.field(0).asInteger() > 0) {
            // That posting was written: its list goes, it is not posted twice.
            result.entryNumber = entry;
            result.exitNumber = exit;
            // The mark goes only after the list is empty. If this delete fails the mark stays, and
            // the next run comes back to this point.
            if (!hub_.sql().ExecLocalSql(u"delete from ajuste"_s)) {
                result.error = u"esta lista já foi lançada e não pôde ser esvaziada"_s;
                return result;
            }
            mark.remove();
            result.ok = result.alreadyPosted = true;
            return result;
        }
        // Its write did not reach the database.
        mark.remove();
    }
    std::vector<ListRow> rows;
    {
        db::Query q(&hub_.ZivaraLocal);
        // The condition leaves out rows not counted, NULL differences included. They reach no
        // document, but they are deleted with the rest of the list after the posting.
        if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraLocal,
                                          u"select Codigo,Descricao,CodigoFornecedor,Unidade,Empresa,SaldoDiferenca from ajuste "
                                          "where SaldoDiferenca<>0 order by Codigo"_s,
                                          false)) {
            result.error = q.lastErrorText();
            return result;
        }
        for (q.first(); !q.eof(); q.next())
            rows.push_back({q.field(0).asString(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString(),
                            q.field(4).asString(), q.field(5).asFloat()});
    }
    // A row of no company would move that product's balance in every company.
    if (shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa)
        && std::any_of(rows.begin(), rows.end(), [](const ListRow& r) { return r.company.isEmpty(); })) {
        result.error = u"a lista tem produtos sem Empresa, exclua-os (botão Excluir), escolha a Empresa no campo Empresa, acima da "
                       "lista, e lance-os de novo !!!"_s;
        return result;
    }
    // A number is drawn only for a side that has rows. With neither, no number, mark or document
    // is made, and the run goes on to empty the list.
    const bool rising = std::any_of(rows.begin(), rows.end(), [](const ListRow& r) { return r.difference > 0; });
    const bool falling = std::any_of(rows.begin(), rows.end(), [](const ListRow& r) { return r.difference < 0; });
    // Each document is made out in the company of its first row.
    auto firstCompany = [&](int side) {
        // The product of side and difference is positive only on the matching side: -1 * -3 = 3
        // counts as falling, 1 * -3 does not count as rising.
        for (const ListRow& r : rows)
            if (side * r.difference > 0)
                return r.company;
        return QString();
    };
    const QString entryCompany = firstCompany(1), exitCompany = firstCompany(-1);
    // The numbers are drawn ahead of the transaction because the mark has to hold them before the
    // first document is written.
    try {
        if (rising)
            result.entryNumber = dm.GeraNumero(entryCompany, data::kind::InternalEntry, u"venda"_s);
        if (falling)
            result.exitNumber = dm.GeraNumero(exitCompany, data::kind::InternalExit, u"venda"_s);
    } catch (const db::Error& e) {
        result.error = QString::fromUtf8(e.what());
        hub_.auditLog().WriteAuditLog(u"Ajuste de Estoque"_s, result.error);
        return result;
    }
    // The writing loop skips a side without a number, so going on here would empty the list with
    // that side's differences not posted.
    if ((rising && result.entryNumber.isEmpty()) || (falling && result.exitNumber.isEmpty())) {
        result.error = u"Número do documento não gerado"_s;
        return result;
    }
    if ((rising || falling)
        && !mark.write(QJsonObject{{u"entrada"_s, result.entryNumber}, {u"saida"_s, result.exitNumber}}, u"lancando"_s)) {
        // Nothing has been posted yet, so giving up is harmless to the balances. Posting without a
        // mark would lose the only trace by which a list left over after the commit is recognised.
        result.error = u"a marca do ajuste não pôde ser gravada em ["_s + mark.path() + u"]"_s;
        return result;
    }
    // The registers and documents it writes exist before its transaction:
    // on a new shop's folder a table is made by its first open.
    hub_.sql().MakeMissingTables(hub_.ZivaraRede, {"cliente", "fornec", "vendedor", "venda", "vendadet", "estoque"});
    const QString operador = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario);
    const QString today = toolDocumentDate(hub_);
    result.ok = data::run(dm, u"Ajuste de Estoque"_s, [&](db::WriteStatements& w) {
        ensureRegisters(w);
        // The entry and the exit, each posted by its kind inside this write:
        // its lines, and the balances moved by the differences.
        for (const int side : {1, -1}) {
            // The number is empty when this side has no rows. After a failure on the entry side,
            // w.ok() keeps the exit from being tried.
            const QString number = side > 0 ? result.entryNumber : result.exitNumber;
            if (number.isEmpty() || !w.ok())
                continue;
            const data::DocumentKind& kind = data::documentKind(side > 0 ? data::MovementKind::EntradaInterno : data::MovementKind::SaidaInterno);
            const QString company = side > 0 ? entryCompany : exitCompany;
            const QString tipo = kind.tipo.toString();
            data::DocumentRecord r;
            r.kind = kind.code.toString();
            r.numero = number;
            r.empresa = company;
            r.header = {{u"NUMERO"_s, number}, {u"TIPO"_s, tipo},        {u"EMPRESA"_s, company},  {u"DATA"_s, today},
                        {u"CLIENTE"_s, kRegister}, {u"VENDEDOR"_s, kStaff}, {u"operador"_s, operador}};
            for (const ListRow& row : rows)
                if (side * row.difference > 0) {
                    // The sign is taken off here: a difference of -3 becomes a line of 3 in the
                    // exit, and the balance move added below carries the same 3.
                    r.lines.push_back(toolDocumentLine(number, company, tipo, row.code, row.description, row.supplierCode, row.unit,
                                                       side * row.difference, today));
                    r.estoque.append(QJsonObject{{u"codigo"_s, row.code}, {u"empresa"_s, company}, {u"qtde"_s, side * row.difference}});
                }
            // A refused document fails the whole write, so an entry is not kept without its exit.
            if (!data::post(dm, kind, r, nullptr, {.audit = u"Ajuste de Estoque"_s, .subject = number}))
                w.fail(dm.lastWriteError);
        }
    });
    if (!result.ok) {
        // The documents were not kept, so the mark has nothing to protect and the list can be
        // posted again with new numbers.
        mark.remove();
        result.error = dm.lastWriteError;
        return result;
    }
    // The balances have moved by now. A failure here returns ok together with an error and leaves
    // the mark, which makes the next run empty the list without posting it.
    if (!hub_.sql().ExecLocalSql(u"delete from ajuste"_s)) {
        result.error = u"a lista não pôde ser esvaziada"_s;
        return result;
    }
    mark.remove();
    return result;
}

} // namespace stock::internal
