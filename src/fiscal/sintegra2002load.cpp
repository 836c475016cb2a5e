// The data of the Sintegra file read from the network database, and the
// file put in place.
#include "fiscal/api/sintegra2002.h"
#include "fiscal/sintegra2002.h"
#include "fiscal/api/taxrules.h"
#include "fiscal/readfailure.h"
#include "data/documentkinds.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QDir>
#include <algorithm>
#include <QSaveFile>
#include <QSet>
#include <cmath>

using namespace Qt::StringLiterals;

namespace fiscal::sintegra {

using internal::openRead;
using internal::ReadFailure;
using internal::fileNotMade;

namespace {

// Collects from the network database what a Sintegra file is built from, and puts the finished
// text on disk. readInput goes step by step through the company row, the documents with their
// lines, the parties those documents name, the tax tables, the fiscal printer's days and, when
// asked for, the stock; the parties have to wait until all documents are read. Reads go through
// openRead, and a ReadFailure thrown on the way is turned by the two load functions into a text
// for the caller. Money is held in whole cents and quantities in thousandths. File naming and
// writing are separate steps that use no database.
QDate sintegraDate(const db::Query& q, const QString& name)
{
    // A column missing from the query and a null value both give a null QDate. The queries here do
    // not all select the same columns.
    const int i = q.fieldIndex(name);
    return i < 0 || q.field(i).isNull() ? QDate() : q.field(i).asDate();
}
// Rounding is needed because the amounts come as doubles: 19.99 * 100 can end just under 1999, and
// cutting it off would lose a cent.
Cents centsOf(const db::Query& q, const QString& name) { return std::llround(q.numberOf(name) * 100.0); }

// Serves the rows of venda, os and moviment alike. It fills only the head of the document; lines
// and substitution amounts are added by readInput.
Document documentOf(const db::Query& q)
{
    Document d;
    d.numero = q.textOf(u"NUMERO"_s);
    d.cliente = q.textOf(u"CLIENTE"_s);
    d.placa = q.textOf(u"PLACA"_s);
    // Trimmed because the type is later compared with single letters and digits to find suppliers
    // and transport services.
    d.tipo = q.textOf(u"TIPO"_s).trimmed();
    d.empresa = q.textOf(u"EMPRESA"_s);
    d.nf = q.textOf(u"NF"_s);
    d.cupomFiscal = q.textOf(u"CUPOMFISCAL"_s);
    d.serie = q.textOf(u"SERIE"_s);
    d.natureza = q.textOf(u"NATUREZA"_s);
    d.observacao = q.textOf(u"OBSERVACAO"_s);
    d.destinatario = q.textOf(u"DESTINATARIO"_s);
    d.data = sintegraDate(q, u"DATA"_s);
    d.total = centsOf(q, u"TOTAL"_s);
    d.acrescimo = centsOf(q, u"ACRESCIMOTOTAL"_s);
    d.desconto = centsOf(q, u"DESCONTOTOTAL"_s);
    return d;
}

Item itemOf(const db::Query& q)
{
    Item i;
    i.codigo = q.textOf(u"CODIGO"_s);
    i.natureza = q.textOf(u"NATUREZA"_s);
    i.descricao = q.textOf(u"DESCRICAO"_s);
    i.unidade = q.textOf(u"UNIDADE"_s);
    i.classificacaoFiscal = q.textOf(u"CLASSIFICACAOFISCAL"_s);
    i.ipi = q.numberOf(u"IPI"_s);
    // A situation code from 900 on is none of the table's.
    const QString sit = q.textOf(u"SITTRIB"_s).trimmed();
    bool ok = false;
    const int n = sit.toInt(&ok);
    // An empty code stays empty, so it can still be told from a real one. "060" is kept as
    // written, while "900" or a text that is no number becomes "000".
    i.sittrib = sit.isEmpty() ? QString() : (ok && n < 900 ? sit : u"000"_s);
    i.data = sintegraDate(q, u"DATA"_s);
    i.icms = q.numberOf(u"ICMS"_s);
    i.icmsSubstituicao = q.numberOf(u"ICMSSUBSTITUICAO"_s);
    i.reducaoBase = q.numberOf(u"reducaobase"_s);
    // Thousandths of a unit: 1.5 becomes 1500.
    i.quantity = std::llround(q.numberOf(u"QTDE"_s) * 1000.0);
    i.total = centsOf(q, u"TOTAL"_s);
    i.vlIpi = centsOf(q, u"VLIPI"_s);
    // The line's discount: its amount per unit times the quantity (the
    // column DESCONTO holds the percentage).
    i.desconto = std::llround(q.numberOf(u"VLDESCONTO"_s) * q.numberOf(u"QTDE"_s) * 100.0);
    return i;
}

// Asks the server's catalogue for the current database only, so a table of the same name in
// another database does not count.
bool serverHasTable(shell::HubContext& hub, const QString& table)
{
    db::Query q(&hub.ZivaraRede);
    openRead(hub, q, table,
             u"select table_name from information_schema.tables where table_schema=database() and table_name="_s
                 + db::quote(table));
    return !q.isEmpty();
}

// One query for each name, of which the first row is used. A name not found is left out of the
// map, so a reader of the map must expect missing parties.
void readParties(shell::HubContext& hub, const QString& table, const QSet<QString>& names, QHash<QString, Party>& into)
{
    for (const QString& name : names) {
        db::Query q(&hub.ZivaraRede);
        openRead(hub, q, table, u"select * from "_s + table + u" where Fantasia="_s + db::quote(name));
        if (q.isEmpty())
            continue;
        q.first();
        into.insert(name, Party{q.textOf(u"Cgc"_s), q.textOf(u"Cpf"_s), q.textOf(u"InscricaoEstadual"_s), q.textOf(u"UF"_s)});
    }
}

// The inventory table's rows; throws ReadFailure.
QList<StockRow> readStock(shell::HubContext& hub, const QString& table, const QString& company)
{
    QList<StockRow> rows;
    // No table name means no inventory to read, which is not a failure.
    if (table.isEmpty())
        return rows;
    QHash<QString, double> situationRates;   // tributo: Codigo -> ICMS
    {
        db::Query q(&hub.ZivaraRede);
        openRead(hub, q, u"tributo"_s, u"select Codigo,ICMS from tributo"_s);
        for (q.first(); !q.eof(); q.next())
            situationRates.insert(q.textOf(u"Codigo"_s).trimmed(), q.numberOf(u"ICMS"_s));
    }
    // The same condition goes into both queries below, so both must call the inventory table "i".
    // Without a company it is empty and all companies are read.
    const QString where = company.isEmpty() ? QString() : u" where i.Empresa="_s + db::quote(company);
    // The separator keeps company and product apart: without it, company "1" with product "23" and
    // company "12" with product "3" would share a key. The code is trimmed here so that both
    // tables match in spite of padding.
    auto keyOf = [](const QString& empresa, const QString& codigo) { return empresa + u'\x1f' + codigo.trimmed(); };
    // The register row of each product and company, the first one when
    // the register holds it twice.
    struct Taxes {
        QString icms, tributaria, cobrarIcms;
    };
    QHash<QString, Taxes> taxes;
    {
        db::Query q(&hub.ZivaraRede);
        openRead(hub, q, u"estoque"_s,
                 u"select e.Empresa,e.Codigo,e.Icms,e.Tributaria,e.CobrarIcms from estoque e inner join "_s + table
                     + u" i on i.Empresa=e.Empresa and i.Codigo=e.Codigo"_s + where + u" order by e.recno"_s);
        for (q.first(); !q.eof(); q.next()) {
            const QString key = keyOf(q.textOf(u"Empresa"_s), q.textOf(u"Codigo"_s));
            // The query is ordered by recno, so the first row met is the oldest and later ones
            // with the same key are passed over.
            if (!taxes.contains(key))
                taxes.insert(key, {q.textOf(u"Icms"_s).trimmed(), q.textOf(u"Tributaria"_s).trimmed(),
                                   q.textOf(u"CobrarIcms"_s).trimmed()});
        }
    }
    db::Query q(&hub.ZivaraRede);
    openRead(hub, q, table,
             u"select i.Empresa,i.Codigo,i.Descricao,i.Unidade,i.Saldo,i.PrecoCusto from "_s + table + u" i"_s + where
                 + u" order by i.Codigo,i.Empresa"_s);
    for (q.first(); !q.eof(); q.next()) {
        StockRow r;
        r.empresa = q.textOf(u"Empresa"_s);
        r.codigo = q.textOf(u"Codigo"_s).trimmed();
        r.descricao = q.textOf(u"Descricao"_s);
        r.unidade = q.textOf(u"Unidade"_s);
        r.saldo = std::llround(q.numberOf(u"Saldo"_s) * 1000.0);
        // The cost price stays a double and is not rounded to cents, so a cost with more decimals
        // is not cut before it is used.
        r.precoCusto = q.numberOf(u"PrecoCusto"_s);
        // A product without a register row keeps the rate its StockRow starts with; the row itself
        // is still returned.
        const auto found = taxes.constFind(keyOf(r.empresa, r.codigo));
        if (found != taxes.cend()) {
            const double icms = shell::ParseFloatText(found->icms);
            // The product's own ICMS goes first. Only when that is not above zero, and the product
            // is marked "T" to be charged, is the rate of its tax situation taken from tributo.
            if (icms > 0)
                r.aliquota = internal::rateCode(icms);
            else if (found->cobrarIcms == u"T"_s && situationRates.contains(found->tributaria))
                r.aliquota = internal::rateCode(situationRates.value(found->tributaria));
        }
        rows << r;
    }
    return rows;
}

// Reads the file's data; throws ReadFailure.
Input readInput(shell::HubContext& hub, const Request& request)
{
    Input in;
    in.options = request.options;
    shell::TryTextToDate(request.start, in.start);
    shell::TryTextToDate(request.end, in.end);

    // The company: the configuration row, or with several companies the
    // chosen one's row.
    {
        db::Query q(&hub.ZivaraRede);
        const bool several = request.multiEmpresa;
        // Set only when there are several companies, because the state is then kept in another
        // table than the configuration.
        if (several)
            in.stateWhere = u"defina o Estado da empresa ["_s + request.company + u"] na Tabela de Empresas do Grupo"_s;
        const QString sql = several ? u"select * from empresa where Descricao="_s + db::quote(request.company)
                                    : u"select * from configgr"_s;
        openRead(hub, q, several ? u"empresa"_s : u"configgr"_s, sql);
        // With no row found the company's fields stay as they started; the load goes on and does
        // not fail here.
        if (!q.isEmpty()) {
            q.first();
            // The two tables hold the same data under different column names, and this picks the
            // name for the table that was read. A new field needs both names.
            auto v = [&](const char* single, const char* multi) {
                return q.textOf(QString::fromLatin1(several ? multi : single));
            };
            Company& c = in.company;
            c.cnpj = v("CNPJEmpresa", "CNPJ");
            c.inscricaoEstadual = v("InscricaoEstadualEmpresa", "INSCRICAOESTADUAL");
            c.razaoSocial = v("RazaoSocial", "RAZAOSOCIAL");
            c.cidade = v("CidadeEmpresa", "CIDADE");
            c.uf = v("SiglaEstado", "SIGLAESTADO");
            c.codigoNatureza = v("CodigoNatureza", "CODIGONATUREZA");
            c.codigoArquivo = v("CodigoArquivo", "CODIGOARQUIVO");
            // The street is cut to 34 characters.
            c.endereco = v("Endereco", "ENDERECO").left(34);
            c.numero = v("Numero", "NUMERO");
            c.complemento = v("Complemento", "COMPLEMENTO");
            c.bairro = v("Bairro", "BAIRRO");
            c.cep = v("Cep", "CEP");
            c.fax = v("FaxEstado", "FAXESTADO");
            c.contato = v("Contato", "CONTATO");
            c.telefone = v("Telefone", "TELEFONE");
        }
    }

    // The documents: sales and the other stock kinds, service orders, and
    // the old movement table when the server has one.
    QSet<QString> customers, suppliers;
    // Both sources have their lines in a table named after them, "vendadet" and "osdet", so one
    // loop serves the two.
    for (const QString& source : {u"venda"_s, u"os"_s}) {
        db::Query q(&hub.ZivaraRede);
        // The filter is joined right after the table name, so it must be empty or a complete SQL
        // tail such as a where clause. The same text is used for moviment and has to fit its
        // columns too.
        openRead(hub, q, source, u"select * from "_s + source + u" "_s + request.documentFilter);
        for (q.first(); !q.eof(); q.next()) {
            Document d = documentOf(q);
            // The lines sold: one given back in an exchange or struck on
            // the printer sold nothing.
            db::Query items(&hub.ZivaraRede);
            // Lines belong to a document by company and number together; the number alone could
            // bring in another company's lines.
            openRead(hub, items, source + u"det"_s,
                     u"select * from "_s + source + u"det where Empresa="_s + db::quote(d.empresa) + u" and Numero="_s
                         + db::quote(d.numero) + u" and "_s + data::linesMovingStock() + u" order by Natureza desc"_s);
            for (items.first(); !items.eof(); items.next())
                d.items << itemOf(items);
            // The substitution of the current layout's records 53, worked
            // out by the tax rules the documents are written with (lines
            // they cannot read stop the load).
            if (in.options.current
                && std::any_of(d.items.cbegin(), d.items.cend(), [](const Item& i) { return i.icmsSubstituicao > 0; })) {
                // The rules are given the document's keys and not the lines just read. Only
                // documents with some substitution in their lines come here, which spares the
                // others this work.
                const TaxTotals taxes = TaxRules(hub).CalculaIcmsOrFail(source + u"det"_s, d.cliente, d.empresa, d.numero);
                // Marks the two amounts as worked out, so that a result of zero differs from a
                // document for which nothing was worked out.
                d.substitutionWorked = true;
                d.stBase = std::llround(taxes.baseSubstituicao * 100.0);
                d.stIcms = std::llround(taxes.valorSubstituicao * 100.0);
            }
            in.documents << d;
        }
    }
    // The catalogue is asked first because a select on a missing table would fail the whole load.
    // These documents come without lines.
    if (serverHasTable(hub, u"moviment"_s)) {
        db::Query q(&hub.ZivaraRede);
        openRead(hub, q, u"moviment"_s,
                 u"select Numero,Cliente,data,funcionario,total,tipo,empresa,descontototal,acrescimototal,nf,serie,"
                 u"natureza from moviment "_s
                     + request.documentFilter);
        for (q.first(); !q.eof(); q.next())
            in.documents << documentOf(q);
    }
    // Names go into sets, so a party of many documents is read once. Every document's party is
    // looked up among the customers; for the types below it is looked up among the suppliers as
    // well, and one name can end up in both maps.
    for (const Document& d : std::as_const(in.documents)) {
        customers.insert(d.cliente);
        // The receiver of the invoices a transport service carries.
        if (in.options.current && d.tipo == u"T"_s && !d.destinatario.isEmpty())
            customers.insert(d.destinatario);
        // The carrier of a freight document is a supplier.
        if (d.tipo == u"2"_s || d.tipo == u"8"_s || d.tipo == u"4"_s || d.tipo == u"S"_s
            || d.placa.startsWith(data::kind::SupplierReturn)
            || (in.options.current && d.tipo == data::documentKind(data::MovementKind::CompraConsignada).tipo))
            suppliers.insert(d.cliente);
    }
    readParties(hub, u"cliente"_s, customers, in.customers);
    readParties(hub, u"fornec"_s, suppliers, in.suppliers);

    {
        // Base reductions by tax situation, with the code trimmed as the items' situation codes
        // are.
        db::Query q(&hub.ZivaraRede);
        openRead(hub, q, u"tributo"_s, u"select Codigo,REDUCAO from tributo"_s);
        for (q.first(); !q.eof(); q.next())
            in.reductions.insert(q.textOf(u"Codigo"_s).trimmed(), q.numberOf(u"REDUCAO"_s));
    }
    // The products whose ICMS base is a fixed amount.
    if (in.options.current) {
        // Keyed by company, separator and trimmed code; a lookup must build the key in just this
        // way. Only products with an amount above zero are in the map, so a missing key means no
        // fixed base.
        db::Query q(&hub.ZivaraRede);
        openRead(hub, q, u"estoque"_s,
                 u"select Empresa,Codigo,BaseCalculoIcmsFixa from estoque where BaseCalculoIcmsFixa>0"_s);
        for (q.first(); !q.eof(); q.next())
            in.fixedBases.insert(q.textOf(u"Empresa"_s) + u'\x1f' + q.textOf(u"Codigo"_s).trimmed(),
                                 centsOf(q, u"BaseCalculoIcmsFixa"_s));
    }

    // The fiscal printer's days of the period, of the chosen company when
    // there are several.
    {
        db::Query q(&hub.ZivaraRede);
        QString sql = u"select * from sint60a where "_s;
        if (request.multiEmpresa)
            sql += u"Empresa="_s + db::quote(request.company) + u" and "_s;
        // Both ends of the period are included, and the days come in the order of their date.
        sql += u"Emissao>="_s + shell::FormatSqlDate(request.start) + u" and Emissao<="_s
               + shell::FormatSqlDate(request.end) + u" order by Emissao"_s;
        openRead(hub, q, u"sint60a"_s, sql);
        for (q.first(); !q.eof(); q.next()) {
            PrinterDay day;
            day.emissao = sintegraDate(q, u"EMISSAO"_s);
            day.numeroSerie = q.textOf(u"NUMEROSERIE"_s);
            day.numeroSequencial = q.textOf(u"NUMEROSEQUENCIAL"_s);
            day.primeiroCupom = q.textOf(u"PRIMEIROCUPOM"_s);
            day.ultimoCupom = q.textOf(u"ULTIMOCUPOM"_s);
            day.contadorZ = q.textOf(u"CONTADORZ"_s);
            day.contadorReinicio = q.textOf(u"CONTADORREINICIO"_s);
            day.vendaBruta = centsOf(q, u"VENDABRUTA"_s);
            day.totalizadorGeral = centsOf(q, u"TOTALIZADORGERAL"_s);
            // The totals follow the order of printerTotalisers, one value for each, so a total is
            // matched to its totaliser by index and the list must not be reordered between reading
            // and use.
            for (const Totaliser& t : printerTotalisers())
                day.totals << centsOf(q, t.column);
            in.printerDays << day;
        }
    }
    in.inventory = request.inventory;
    if (request.inventory) {
        shell::TryTextToDate(request.inventoryDate, in.inventoryDate);
        // Three cases: no function gives an empty name and so no stock rows; a function that
        // returns an empty name stops the load below; any other name is the table to read.
        const QString table = request.inventoryTable ? request.inventoryTable() : QString();
        // An inventory asked for and not built would leave the file without
        // its stock records.
        if (request.inventoryTable && table.isEmpty())
            throw ReadFailure{u"inventario"_s, u"o estoque da data do inventário não pôde ser contado"_s};
        in.stock = readStock(hub, table, request.company);
    }
    return in;
}

} // namespace

// On a failure the data read so far is dropped and a new Input carries only the options and the
// message. The caller must look at failure before it uses the rest, since an empty result may also
// be a period without movement.
Input loadSintegra2002(shell::HubContext& hub, const Request& request)
{
    try {
        return readInput(hub, request);
    } catch (const ReadFailure& f) {
        Input in;
        in.options = request.options;
        in.failure = fileNotMade(f);
        return in;
    }
}

// An empty list may mean no rows or a failed read; only the text in failure tells them apart. That
// text is not cleared on success, so the caller should pass an empty one. A null pointer is
// accepted.
QList<StockRow> loadSintegraStock(shell::HubContext& hub, const QString& table, const QString& company,
                                  QString* failure)
{
    try {
        return readStock(hub, table, company);
    } catch (const ReadFailure& f) {
        if (failure)
            *failure = fileNotMade(f);
        return {};
    }
}


// Keeps the company's name readable while making it fit as a file name: "Loja A/B" becomes "Loja
// AB.txt", and a name with nothing left becomes "sintegra.txt".
QString sintegraFileName(const QString& company)
{
    QString name;
    // Drops control characters and those that Windows does not take in a name. The slashes matter
    // most, as they would turn the name into a path.
    for (QChar c : company.trimmed())
        if (!QStringLiteral("/\\:*?\"<>|").contains(c) && c.unicode() >= 32)
            name += c;
    // Leading dots would make a hidden file on some systems. Taking them off can bare a space, ".
    // Loja" leaving " Loja", hence the second trim.
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    name = name.trimmed();
    return name.isEmpty() ? u"sintegra.txt"_s : name + u".txt"_s;
}

bool writeSintegra2002(const Output& out, const QString& folder, const QString& fileName, QString* error)
{
    // mkpath also succeeds when the folder is already there, so writing again into the same folder
    // is no error.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = u"Não foi possível criar o diretório ("_s + folder + u")"_s;
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place at commit. If any step before that
    // fails, an earlier file of the same name stays as it was, and a half-written one does not
    // appear.
    QSaveFile file(QDir(folder).filePath(fileName));
    // The order counts: each step runs only if the one before it succeeded, so a short or failed
    // write is not committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(out.fileText()) < 0 || !file.commit()) {
        if (error)
            *error = u"Não foi possível gravar o arquivo ("_s + file.fileName() + u") "_s + file.errorString();
        return false;
    }
    return true;
}

} // namespace fiscal::sintegra
