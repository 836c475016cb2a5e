// The Especial tab's text files read from the network database and put in
// the `Txt` folder of the program folder.
#include "data/documentkinds.h"
#include "fiscal/exports/fields.h"
#include "fiscal/readfailure.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QDir>

using namespace Qt::StringLiterals;

namespace fiscal::exports {

namespace {

// The rows of `sql`; throws internal::ReadFailure when the server refuses
// the read (a file of part of the rows is never made).
QList<Row> rowsOf(shell::HubContext& hub, const QString& sql)
{
    QList<Row> rows;
    db::Query q(&hub.ZivaraRede);
    // Opens the query through the helper that throws on failure, so the loop below runs on an open
    // result and callers need no check of their own.
    internal::openRead(hub, q, shell::TableNameFromSql(sql), sql);
    for (q.first(); !q.eof(); q.next()) {
        Row r;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const db::Field fld = q.field(i);
            QVariant v;
            // A null stays an empty variant, which `str` reads as an empty text and `num` as 0.
            if (!fld.isNull()) {
                switch (fld.kind()) {
                // The value keeps the kind of its column, so `str` can format a date and `num`
                // takes a number without going through text.
                case db::FieldKind::Date:
                case db::FieldKind::DateTime:
                    v = fld.asDate();
                    break;
                case db::FieldKind::Integer:
                case db::FieldKind::Float:
                    v = fld.asFloat();
                    break;
                default:
                    v = fld.asString();
                }
            }
            // `str`, `num` and `date` look columns up in lower case, so names must be stored that
            // way whatever the query's spelling.
            r.insert(fld.name().toLower(), v);
        }
        rows << r;
    }
    return rows;
}

// Indexes rows by the text of one column. When several share a value the first one read stays, so
// the order of the query decides which.
QHash<QString, Row> byColumn(const QList<Row>& rows, const QString& column)
{
    QHash<QString, Row> out;
    for (const Row& r : rows) {
        const QString key = str(r, column);
        if (!out.contains(key))
            out.insert(key, r);
    }
    return out;
}

// Gathers documents, their lines and the customers. Suppliers and products are left empty for the
// routines that need them to fill in.
DocumentSet documentSet(shell::HubContext& hub, const QString& table, const QString& filter)
{
    DocumentSet set;
    // The filter is appended as it stands, so it must bring its own "where".
    set.documents = rowsOf(hub, u"select * from "_s + table + u' ' + filter);
    for (const Row& doc : std::as_const(set.documents)) {
        const QString numero = str(doc, u"NUMERO"_s), empresa = str(doc, u"EMPRESA"_s);
        const QString key = linesKey(numero, empresa);
        // Documents sharing a number and company have their lines read once. Those without a
        // number get no lines, so the exports that write one line per item leave them out.
        if (set.lines.contains(key) || numero.isEmpty())
            continue;
        // The lines sold, not those given back in an exchange or struck.
        set.lines.insert(key, rowsOf(hub, u"select * from vendadet where Numero="_s + db::quote(numero) +
                                              u" and Empresa="_s + db::quote(empresa) + u" and "_s +
                                              data::linesMovingStock()));
    }
    // Keyed by FANTASIA, the name that a document's CLIENTE is matched against.
    set.customers = byColumn(rowsOf(hub, u"select * from cliente"_s), u"FANTASIA"_s);
    return set;
}

// No row gives an empty `Row`, whose columns all read as blank, so callers go on without a test.
Row firstRow(shell::HubContext& hub, const QString& sql) { return rowsOf(hub, sql).value(0); }

// A blank group means all groups. The company narrows the read only when the routine asks for it
// and the request names one.
QList<Row> productsOf(shell::HubContext& hub, const Request& r, bool withCompany)
{
    QStringList where;
    if (!r.group.trimmed().isEmpty())
        where << u"Grupo="_s + db::quote(r.group.trimmed());
    if (withCompany && !r.company.isEmpty())
        where << u"Empresa="_s + db::quote(r.company);
    return rowsOf(hub, u"select * from estoque"_s + (where.isEmpty() ? QString() : u" where "_s + where.join(u" and "_s)));
}

// The date set in the configuration, or today when the setting is empty or not in dd/MM/yyyy form.
QDate workingDate(shell::HubContext& hub)
{
    const QDate d = QDate::fromString(shell::cfg::get(hub.settings, shell::cfg::DataDisplay), u"dd/MM/yyyy"_s);
    return d.isValid() ? d : QDate::currentDate();
}

// Puts files in the `Txt` folder and records them in the result. The first failed write is
// remembered: later calls to `put` return false without touching the disk, so its message is not
// replaced. It keeps a reference to the result, which must outlive it.
class Writer {
public:
    Writer(shell::HubContext& hub, Result& result) : folder_(hub.inProgramFolder(u"Txt"_s)), result_(result) {}

    bool put(const QString& name, const QStringList& lines)
    {
        if (!ok_)
            return false;
        // Made on demand, so the first export also works where the folder does not exist yet.
        QDir().mkpath(folder_);
        const QString path = QDir(folder_).filePath(name);
        if (!os::writeLines(path, lines)) {
            ok_ = false;
            result_.message = u"Não foi possível gravar o Arquivo ("_s + QDir::toNativeSeparators(path) + u")"_s;
            return false;
        }
        // The list holds the files really written; after a failure it still names those that came
        // before.
        result_.files << path;
        return true;
    }
    bool ok() const { return ok_; }
    // Starts with the bracket that closes the one the caller opened: "Arquivo (" + name + this
    // text.
    QString where() const { return u") Gerado no Diretório ("_s + QDir::toNativeSeparators(folder_) + u')'; }
    QString folder() const { return QDir::toNativeSeparators(folder_); }

private:
    QString folder_;
    Result& result_;
    bool ok_ = true;
};

// Writes files without any line and stops at the first one that fails, so the caller can make the
// file with data depend on the result.
bool emptyFiles(Writer& w, const QStringList& names)
{
    for (const QString& n : names)
        if (!w.put(n, {}))
            return false;
    return true;
}

// Sets the success message if all the writes went well; otherwise the message left by `put` stays.
void finish(Result& result, Writer& w, const QString& message)
{
    result.ok = w.ok();
    if (result.ok)
        result.message = message;
}

// Collects the declarant, the settings and the rows into a `DmsInput`, then leaves the layout to
// `dmsLines`. All reads come before the write, so a refused read leaves no file.
void runDms(shell::HubContext& hub, const Request& r, Result& result, Writer& w)
{
    const Row config = firstRow(hub, u"select * from configgr"_s);
    DmsInput in;
    // With the company choice shown, the declarant comes from `empresa` by its description;
    // otherwise from the general configuration. ATIVIDADE is taken from the configuration in both
    // cases.
    if (r.companyVisible) {
        const Row company = firstRow(hub, u"select * from empresa where descricao="_s + db::quote(r.company));
        in.cnpj = str(company, u"CNPJ"_s);
        in.inscricaoMunicipal = str(company, u"CGA"_s);
    } else {
        in.cnpj = str(config, u"CNPJEMPRESA"_s);
        in.inscricaoMunicipal = str(config, u"INSCRICAOMUNICIPAL"_s);
    }
    in.atividade = str(config, u"ATIVIDADE"_s);
    in.kind = r.dmsKind;
    in.tipoServico = r.serviceType;
    in.issRate = shell::cfg::get(hub.settings, shell::cfg::IssPadrao);
    in.municipio = dmsMunicipio(shell::cfg::get(hub.settings, shell::cfg::CidadePadrao));
    in.start = r.start;
    const QString start = db::sqlDate(r.start), end = db::sqlDate(r.end);
    // The declarant's own days and orders when it is one of several companies.
    const QString company = r.companyVisible ? u" and Empresa="_s + db::quote(r.company) : QString();
    // Coupons come from `sint60a` by issue date, and no customers are loaded because their detail
    // line looks none up. The other kinds come from the service orders that have a note number.
    if (r.dmsKind == DmsKind::Coupons) {
        in.rows = rowsOf(hub, u"select * from sint60a where Emissao>="_s + start + u" and Emissao<="_s + end + company);
    } else {
        in.rows = rowsOf(hub, u"select * from os where data>="_s + start + u" and data<="_s + end +
                                  u" and NF<>'' and nf is not null"_s + company);
        in.customers = byColumn(rowsOf(hub, u"select * from cliente"_s), u"FANTASIA"_s);
    }
    const QString name = dmsFileName(in);
    // The outcome is not tested here because the writer keeps it and `finish` reads it.
    w.put(name, dmsLines(in));
    finish(result, w, u"Arquivo ("_s + name + w.where());
}

void runProducts(shell::HubContext& hub, const Request& r, Result& result, Writer& w)
{
    const Row config = firstRow(hub, u"select * from configgr"_s);
    ProductFileInput in;
    in.configCnpj = str(config, u"CNPJEMPRESA"_s);
    in.configInscricaoEstadual = str(config, u"INSCRICAOESTADUALEMPRESA"_s);
    const bool company = !r.company.isEmpty();
    // The P1 line describes the chosen company, or the configuration when none is chosen. P2 and
    // P9 carry the configuration's CNPJ either way.
    const Row source = company ? firstRow(hub, u"select * from empresa where descricao="_s + db::quote(r.company)) : config;
    const QString where = company ? u"Tabela de Empresa"_s : u"Configuração"_s;
    // Ties each column to the words of its warning and to the field of `in` it fills. The pointers
    // aim at the local `in`, so the table must not outlive this function.
    const struct {
        QString column, text;
        QString* into;
    } declarant[] = {
        {company ? u"CNPJ"_s : u"CNPJEMPRESA"_s, u"o Número do CNPJ da sua Empresa"_s, &in.cnpj},
        {company ? u"INSCRICAOESTADUAL"_s : u"INSCRICAOESTADUALEMPRESA"_s, u"a Inscricao Estadual da sua Empresa"_s,
         &in.inscricaoEstadual},
        {u"INSCRICAOMUNICIPAL"_s, u"a Inscrição Municipal da sua Empresa"_s, &in.inscricaoMunicipal},
        {u"RAZAOSOCIAL"_s, u"a Razao Social"_s, &in.razaoSocial},
    };
    // An empty field adds a warning to the memo but does not stop the file, whose slot is then
    // padded with blanks.
    for (const auto& d : declarant) {
        *d.into = str(source, d.column).trimmed();
        if (d.into->isEmpty())
            result.memo << u"Falta definir na "_s + where + u' ' + d.text + u"!!!"_s;
    }
    // The code is trimmed here and again at the lookup in `productFile`, so padded values still
    // match.
    for (const Row& t : rowsOf(hub, u"select Codigo, Icms from tributo"_s))
        in.icmsByTributo.insert(str(t, u"CODIGO"_s).trimmed(), num(t, u"ICMS"_s));
    in.products = rowsOf(hub, u"select * from estoque where Ativo<>'N' and codigo<>'TXSERVICO'"_s +
                                  (company ? u" and Empresa="_s + db::quote(r.company) : QString()) +
                                  u" order by codigo"_s);
    const Layout out = productFile(in);
    // The products left out for their price follow the warnings about the declarant.
    result.memo << out.memo;
    const QString name = company ? u"PD%1.txt"_s.arg(r.company) : u"PRODUTO.txt"_s;
    w.put(name, out.lines);
    finish(result, w, u"Arquivo ("_s + (company ? r.company + u".txt"_s : u"PRODUTO.TXT"_s) + w.where());
}

void runMobil(shell::HubContext& hub, const Request& r, Result& result, Writer& w)
{
    // Written directly to the program folder and not through the writer, so it does not appear
    // among the result's files and its outcome does not affect the export.
    os::writeLines(hub.inProgramFolder(u"mobil.txt"_s), {r.ship});
    // The file is named after the shop's folder, as its databases are.
    const QString pasta = hub.baseName();
    DocumentSet set = documentSet(hub, u"venda"_s, r.documentFilter);
    // `documentSet` does not load products, and `weightOf` needs their PESO. A code found more
    // than once keeps the first row read.
    for (const Row& p : rowsOf(hub, u"select Codigo, Peso from estoque"_s))
        if (!set.products.contains(str(p, u"CODIGO"_s)))
            set.products.insert(str(p, u"CODIGO"_s), p);
    Layout out;
    QString suffix = u".txt"_s;
    if (r.routine == u"GerarTxtMobil"_s) {
        out = mobil(set, r.ship);
    } else {
        // What is neither the plain routine nor MCO is handled as BB; `isTxtExport` lets just
        // these three names through.
        const bool mco = r.routine == u"GerarTxtMobilMCO"_s;
        suffix = mco ? u"_MCO.txt"_s : u"_BB.txt"_s;
        out = mobilTotals(set, r.ship, r.extra1, mco ? MobilTotals::Mco : MobilTotals::Bb);
    }
    result.memo << out.memo;
    const QString name = mobilFileName(pasta, r.ship, r.start, suffix);
    w.put(name, out.lines);
    finish(result, w, u"Arquivo ("_s + name + w.where());
}

// One entry per load: the routine's name, its file, the function that makes the lines, and whether
// the product read is narrowed to the company.
struct Load {
    const char* routine;
    const char* file;
    Layout (*make)(const QList<Row>&);
    bool company;
};

// Reads the rows of the routine and writes its files; throws
// internal::ReadFailure before any of them is written when a read fails.
void runRoutine(shell::HubContext& hub, const Request& r, Result& result, Writer& w)
{
    const QString& routine = r.routine;
    if (routine == u"GerarContabilidadeVendaProSoft"_s || routine == u"GerarContabilidadeCompraProSoft"_s) {
        const bool sales = routine == u"GerarContabilidadeVendaProSoft"_s;
        DocumentSet set = documentSet(hub, u"venda"_s, r.documentFilter);
        set.suppliers = byColumn(rowsOf(hub, u"select * from fornec"_s), u"FANTASIA"_s);
        const ProSoftDocuments out = sales ? proSoftSales(set) : proSoftPurchases(set);
        const QString items = sales ? u"Item_Sai.txt"_s : u"Item_Ent.txt"_s;
        const QString docs = sales ? u"Saida.txt"_s : u"Entrada.txt"_s;
        // The documents file is tried only once its items file is on disk, so it is never written
        // without it.
        if (w.put(items, out.items))
            w.put(docs, out.documents);
        finish(result, w, u"Arquivo ("_s + docs + u") ("_s + items + w.where());
    } else if (routine == u"GerarContabilidadeClienteProSoft"_s) {
        w.put(u"Clientes.txt"_s, proSoftCustomers(rowsOf(hub, u"select * from cliente"_s)));
        finish(result, w, u"Arquivo (Clientes.TXT"_s + w.where());
    } else if (routine == u"GerarContabilidadeFornecedorProSoft"_s) {
        w.put(u"Emitente.txt"_s, proSoftSuppliers(rowsOf(hub, u"select * from fornec order by fantasia"_s)));
        finish(result, w, u"Arquivo (Emitente.txt"_s + w.where());
    } else if (routine == u"GerarContabilidadeClienteControler"_s) {
        w.put(u"LFCLI.txt"_s, conttrollerCustomers(rowsOf(hub, u"select * from cliente"_s)));
        finish(result, w, u"Arquivo (LFCLI.TXT"_s + w.where());
    } else if (routine == u"GerarContabilidadeFinanceiro"_s) {
        // Without a valid period nothing is read and an empty list goes to the ledger, so the
        // files are still made.
        const QList<Row> ledger =
            r.start.isValid() && r.end.isValid()
                ? rowsOf(hub, u"select * from recpag where DataPagamento>="_s + db::sqlDate(r.start) +
                                  u" and DataPagamento<="_s + db::sqlDate(r.end) + u" order by DataPagamento"_s)
                : QList<Row>{};
        // Four files without lines go out first; the ledger follows only if they were all written.
        if (emptyFiles(w, {u"LFECM.TXT"_s, u"LFEEN.TXT"_s, u"LFFOR.TXT"_s, u"LFLSA.TXT"_s}))
            w.put(u"LFSCM.TXT"_s, conttrollerLedger(ledger, workingDate(hub)));
        finish(result, w, u"Geração de Arquivo TXT para Contabilidade Concluída no Diretório ("_s + w.folder() + u')');
    } else if (routine == u"GerarContabilidadeOrdemServico"_s) {
        // Orders and customers are both read before the first file is written, so a refused read
        // leaves none of the set behind.
        const QList<Row> orders = rowsOf(hub, u"select * from os "_s + r.documentFilter);
        const auto customers = byColumn(rowsOf(hub, u"select * from cliente"_s), u"FANTASIA"_s);
        const ConttrollerOrders out = conttrollerOrders(orders, customers, workingDate(hub));
        if (emptyFiles(w, {u"LFECM.TXT"_s, u"LFEEN.TXT"_s, u"LFFOR.TXT"_s}) && w.put(u"LFLIS.TXT"_s, out.lis))
            w.put(u"LFISS.TXT"_s, out.iss);
        finish(result, w,
               u"Geração de Arquivo LFISS.TXT para Contabilidade Concluída no Diretório ("_s + w.folder() + u')');
    } else if (routine == u"GerarDms"_s) {
        runDms(hub, r, result, w);
    } else if (routine == u"GerarTxtProdutos"_s) {
        runProducts(hub, r, result, w);
    } else if (routine == u"GerarVendaTXT"_s || routine == u"GerarTxtCuno"_s) {
        // Both routines read the same documents and share the file name, the company's or
        // "Vendas", so running one after the other for the same company replaces the file.
        const DocumentSet set = documentSet(hub, u"venda"_s, r.documentFilter);
        const QString name = (r.company.isEmpty() ? u"Vendas"_s : r.company) + u".txt"_s;
        w.put(name, routine == u"GerarVendaTXT"_s ? salesText(set) : cuno(set).lines);
        finish(result, w, u"Arquivo ("_s + name + w.where());
    } else if (routine.startsWith(u"GerarTxtMobil"_s)) {
        // Matches by prefix to take in the plain, MCO and BB forms; `runMobil` tells them apart.
        runMobil(hub, r, result, w);
    } else {
        // The last entry has no function because `yancoLoad` also needs the working date and does
        // not fit the pointer's signature. Its `false` makes the register load take products of
        // all companies.
        static const Load loads[] = {
            {"GerarTxtPlatina", "CADTXT.TXT", &platina, true},
            {"GerarTxtToledoCadastro", "CADASTRO.TXT", &toledoCadastro, true},
            {"GerarTxtToledoTxItens", "TXITENS.TXT", &toledoTxItens, true},
            {"GerarCargaYanco6000", "NLUMNT.MTR", nullptr, false},
        };
        for (const Load& l : loads) {
            if (routine != QLatin1String(l.routine))
                continue;
            const QList<Row> products = productsOf(hub, r, l.company);
            // A missing function stands for the register's load. Products whose price does not fit
            // reach the memo through the layout.
            const Layout out = l.make ? l.make(products) : yancoLoad(products, workingDate(hub));
            result.memo << out.memo;
            const QString name = QString::fromLatin1(l.file);
            w.put(name, out.lines);
            finish(result, w, u"Arquivo ( "_s + name + u" ) Gerado no Diretório ("_s + w.folder() + u')');
        }
    }
}

} // namespace

// The names `runRoutine` can handle, compared exactly and with case. A new routine needs an entry
// here and a branch there: without the entry it does not run, and without the branch it ends with
// no file and no message.
bool isTxtExport(const QString& routine)
{
    static const QStringList names{
        u"GerarContabilidadeVendaProSoft"_s, u"GerarContabilidadeCompraProSoft"_s,
        u"GerarContabilidadeClienteProSoft"_s, u"GerarContabilidadeFornecedorProSoft"_s,
        u"GerarContabilidadeClienteControler"_s, u"GerarContabilidadeFinanceiro"_s,
        u"GerarContabilidadeOrdemServico"_s, u"GerarDms"_s, u"GerarTxtProdutos"_s, u"GerarVendaTXT"_s,
        u"GerarTxtPlatina"_s, u"GerarTxtToledoCadastro"_s, u"GerarTxtToledoTxItens"_s, u"GerarCargaYanco6000"_s,
        u"GerarTxtCuno"_s, u"GerarTxtMobil"_s, u"GerarTxtMobilMCO"_s, u"GerarTxtMobilBB"_s};
    return names.contains(routine);
}

// The entry point. `ran` stays false for a routine that is no text export, so the caller can tell
// "not mine" from a failed export. A refused read anywhere below arrives here as an exception and
// becomes the result's message.
Result runTxtExport(shell::HubContext& hub, const Request& r)
{
    Result result;
    result.ran = isTxtExport(r.routine);
    if (!result.ran)
        return result;
    Writer w(hub, result);
    try {
        runRoutine(hub, r, result, w);
    } catch (const internal::ReadFailure& f) {
        // Files listed before the exception stay in the result; `ok` alone tells that the export
        // failed.
        result.ok = false;
        result.message = internal::fileNotMade(f);
    }
    return result;
}

} // namespace fiscal::exports
