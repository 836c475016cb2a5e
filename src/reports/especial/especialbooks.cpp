// The fiscal books of the Especial tab: the rows of the entries and exits
// registers made per document, written to the run's work table and shown
// on the register form; the stock-control book over two work tables of the
// run, shown as a grouped listing.
#include "reports/especial/especialbooks.h"
#include "data/documentkinds.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "printing/api/impgenerico02.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/runtables.h"
#include "reports/especial/especialforms.h"
#include "reports/especial/especialtab.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QHash>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <tuple>

using namespace Qt::StringLiterals;

namespace reports::internal {

// Works from its arguments alone, without touching the database. A line with tax goes to a row
// coded 01, one row for each run of equal rates; untaxed lines share a single 02 row; the charges
// beside the goods end in one 03 row. A document with no lines and no such charges gives an empty
// list.
QList<BookRow> registerRows(const BookDocument& doc, bool entries, const BookParty& party)
{
    QList<BookRow> rows;
    // A blank or non-numeric NF converts to 0, so such a document is entered as CF under its
    // coupon number; just a number above zero makes it NF.
    const bool invoice = doc.nf.trimmed().toDouble() > 0;
    // The returned reference points into the list and holds only until the next append, which may
    // move the elements. That is why the loop below remembers row indexes instead of references.
    auto append = [&](const BookLine& line, const QString& code) -> BookRow& {
        BookRow r;
        r.nf = invoice ? doc.nf.trimmed() : doc.cupomFiscal.trimmed();
        r.especie = invoice ? u"NF"_s : u"CF"_s;
        r.serie = doc.serie;
        r.data = doc.data;
        r.cgc = party.number;
        r.uf = party.uf;
        // The line's own natureza wins; the document's stands in when the line has none, as
        // happens with the empty BookLine passed for a document without lines.
        r.natureza = line.natureza.trimmed().isEmpty() ? doc.natureza : line.natureza;
        r.totalVenda = doc.total;
        r.code = code;
        // The accounting total once per invoice; a coupon adds none.
        if (invoice && rows.isEmpty())
            r.contabil = doc.total;
        // Must come after the test above: the list is still empty there for the first row,
        // whatever its code, and that row alone carries contabil.
        rows << r;
        return rows.last();
    };
    // Both add up over all the lines and are written once, in the 03 row after the loop.
    double ipi = 0, substitution = 0;
    const double freight = entries ? doc.frete : 0;
    // -1 means no such row yet. The two indexes are independent, so an untaxed line between two
    // lines at 18 does not split the taxed row.
    int taxed = -1, untaxed = -1;   // the rows being summed
    double rate = 0;
    for (const BookLine& line : doc.lines) {
        // line.ipi is a percentage of the line's total: 10 on a line of 200 adds 20. Exits leave
        // this sum at zero.
        if (entries)
            ipi += line.ipi * line.total / 100;
        // Also a percentage of the line's total, but counted in both registers.
        substitution += line.icmsSubstituicao * line.total / 100;
        if (line.icms > 0) {
            // Entries always reduce; exits reduce for a supplier's return
            // and for a customer who pays no ICMS, on every line.
            const bool reduce = line.reducaoBase > 0 && (entries || doc.tipo == u"8"_s || party.nonTaxpayer);
            // reducaoBase is the percentage taken off the base: a line of 1000 with 30 enters the
            // base as 700.
            const double amount = reduce ? line.total - line.total * line.reducaoBase / 100 : line.total;
            // Compares with the previous taxed line's rate only, so the lines must arrive sorted
            // by rate. Rates 12, 12, 18 give two rows; 12, 18, 12 would give three. The query in
            // registers() orders by Icms for this reason.
            if (taxed < 0 || line.icms != rate) {
                append(line, u"01"_s);
                taxed = int(rows.size()) - 1;
                rate = line.icms;
            }
            // Taken again by index on each line, after any append, so it cannot point at storage
            // the list has left.
            BookRow& r = rows[taxed];
            r.baseIcms += amount;
            // The tax of the document at this rate, in cents as the
            // document states it: the book's total is the sum of its rows.
            r.icms = shell::RoundHalfAwayFromZero(r.baseIcms * rate / 100, 2);
            // Text without trailing zeros: 18.0 becomes "18" and 7.5 stays "7.5".
            r.aliquota = QString::number(rate);
        } else {
            if (untaxed < 0) {
                append(line, u"02"_s);
                untaxed = int(rows.size()) - 1;
            }
            // Takes the full line total; the base reduction is not applied to untaxed lines.
            rows[untaxed].isento += line.total;
        }
    }
    // Nothing is added when all three are zero. IPI of 20, substitution of 5 and freight of 30
    // give one row with 55 in outras. If the document has no lines, this is its first row and so
    // also carries contabil for an invoice.
    if (ipi > 0 || substitution > 0 || freight > 0)
        append(doc.lines.isEmpty() ? BookLine{} : doc.lines.first(), u"03"_s).outras = ipi + substitution + freight;
    return rows;
}

namespace {

// Looks for a line edit first, then a combo box. A line edit's text comes back as typed, a combo's
// trimmed, and a control that does not exist reads as empty, the same as a blank one.
QString bookText(const EspecialTab& tab, const QString& name)
{
    if (auto* e = tab.findChild<QLineEdit*>(name))
        return e->text();
    if (auto* c = tab.findChild<QComboBox*>(name))
        return c->currentText().trimmed();
    return {};
}

// A radio button that does not exist counts as not checked.
bool bookRadio(const EspecialTab& tab, const QString& name)
{
    auto* r = tab.findChild<QRadioButton*>(name);
    return r && r->isChecked();
}

// The shop's logo: the configured picture, else the program's own.
QImage logoOf(shell::HubContext& hub)
{
    QString logo = shell::cfg::text(hub.settings, shell::cfg::LogoEmpresa);
    if (logo.isEmpty() || !QFileInfo::exists(logo))
        logo = hub.inProgramFolder(u"bmp/logotipo.bmp"_s);
    // A null image when neither picture exists, so the callers get a value in every case.
    return QFileInfo::exists(logo) ? QImage(logo) : QImage();
}

// The company's name, registration and CNPJ for the header.
struct Identity {
    // The three texts stay empty when the read fails or finds no row.
    QString name, ie, cnpj;
};
Identity identityOf(shell::HubContext& hub, const QString& company)
{
    Identity id;
    db::Query q(&hub.ZivaraRede);
    const bool several = shell::cfg::get(hub.settings, shell::cfg::MultiEmpresa);
    // Both statements select name, registration and CNPJ in the same order, because the result is
    // read by position below. A column added or moved in one must be matched in the other.
    const QString sql = several ? u"select RazaoSocial,InscricaoEstadual,CNPJ from empresa where Descricao="_s
                                      + db::quote(company)
                                : u"select RazaoSocial,InscricaoEstadualEmpresa,CNPJEmpresa from configgr"_s;
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql, false) && !q.isEmpty()) {
        q.first();
        id = {q.field(0).asString(), q.field(1).asString(), q.field(2).asString()};
    }
    return id;
}

// Searches cliente and then fornec by Fantasia, and the first table with a match wins, so a name
// in both is taken as a customer. A name found in neither returns the default BookParty.
BookParty partyOf(shell::HubContext& hub, const QString& name, bool exits)
{
    BookParty p;
    for (const QString& table : {u"cliente"_s, u"fornec"_s}) {
        db::Query q(&hub.ZivaraRede);
        // contribuinte is asked of cliente alone; the test of the table name further down comes
        // before the column is read, so a fornec row is never asked for it.
        const QString columns = table == u"cliente"_s ? u"cgc,cpf,uf,contribuinte"_s : u"cgc,cpf,uf"_s;
        if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                         u"select "_s + columns + u" from "_s + table + u" where Fantasia="_s
                                             + db::quote(name) + u" limit 0,1"_s,
                                         false)
            || q.isEmpty())
            continue;
        q.first();
        const QString cgc = q.textOf(u"cgc"_s).trimmed();
        // The CNPJ is preferred, and the CPF serves when it is blank.
        p.number = cgc.isEmpty() ? q.textOf(u"cpf"_s).trimmed() : cgc;
        p.uf = q.textOf(u"uf"_s).trimmed();
        // Anything but "T" counts, a blank included. It is set just for exits to a customer, where
        // registerRows() uses it to allow the base reduction.
        p.nonTaxpayer = exits && table == u"cliente"_s && q.textOf(u"contribuinte"_s).trimmed() != u"T"_s;
        break;
    }
    return p;
}

QString sqlAmount(double v) { return db::sqlNumber(v); }

// A register whose rows could not be kept is not shown: an empty or partial
// book would read as a period without those documents.
void bookNotMade(const QString& why)
{
    ui::ShowMessageBox(why + u". O livro não foi gerado: verifique a conexão com o servidor e tecle Siga de novo !!!"_s,
                       u"Atenção"_s, u"Erro"_s, 0, ui::clRed);
}

// Reads the documents and their lines, turns them into rows with registerRows(), keeps these in
// the work table, then reads them back for the form. Any failure to create or fill the table
// returns before a form is built.
void registers(EspecialTab& tab, shell::HubContext& hub, TMenuRelatorio& centre, bool entries, const QString& company,
               const QDate& start, const QDate& end)
{
    using K = data::MovementKind;
    // An empty name means the table was not created.
    const QString table = centre.run().create(u"moviment"_s);
    if (table.isEmpty())
        return bookNotMade(u"Não foi possível criar a tabela de trabalho (moviment) no servidor"_s);
    // Starts with " and " because it always follows the kind condition. Both dates are included,
    // and a document with neither NF nor coupon number is left out.
    QString where = u" and (NF<>'' or CupomFiscal<>'') and Data>="_s + db::sqlDate(start) + u" and Data<="_s
                    + db::sqlDate(end);
    if (!company.isEmpty())
        where += u" and Empresa="_s + db::quote(company);
    // Entries come from venda alone; exits from venda and os. Each name also gives the lines'
    // table by adding "det", so a new source needs both tables with the columns read here.
    QList<std::pair<QString, QString>> sources;   // header table, condition
    if (entries)
        sources = {{u"venda"_s, data::kindIn({K::Compra, K::DevolucaoCliente})}};
    else
        sources = {{u"venda"_s, data::kindIn({K::Venda, K::DevolucaoFornecedor, K::OS})},
                   {u"os"_s, data::kindIn({K::Venda, K::DevolucaoFornecedor, K::OS})}};
    // Gathers the tuples of all the sources, so that one insert writes the whole book or fails as
    // a whole message to the user.
    QStringList values;
    // A party is read once however many documents name it.
    QHash<QString, BookParty> parties;
    // The name is enough as the key because the entries flag, which partyOf() also depends on,
    // does not change within a run. The result is returned by value, so later inserts into the
    // hash cannot disturb it.
    auto party = [&](const QString& name) {
        auto found = parties.constFind(name);
        if (found == parties.constEnd())
            found = parties.insert(name, partyOf(hub, name, !entries));
        return *found;
    };
    for (const auto& [header, kinds] : sources) {
        db::Query docs(&hub.ZivaraRede);
        if (!hub.sql().OpenQueryRetrying(docs, hub.ZivaraRede,
                                         u"select * from "_s + header + u" where "_s + kinds + where, false))
            continue;
        // The lines of all these documents in one read, by company and
        // number, each document's in the order of their rate.
        QHash<QString, QList<BookLine>> linesOf;
        {
            // The subquery repeats the documents' own conditions, so the lines read belong to the
            // documents read. A change to one selection must reach the other, which sharing kinds
            // and where ensures.
            db::Query lines(&hub.ZivaraRede);
            if (hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede,
                                            u"select Empresa,Numero,Total,Ipi,IcmsSubstituicao,Icms,ReducaoBase,Natureza from "_s
                                                + header + u"det where "_s + data::linesMovingStock()
                                                + u" and (Empresa,Numero) in (select Empresa,Numero from "_s
                                                + header + u" where "_s + kinds + where + u") order by Empresa,Numero,Icms"_s,
                                            false))
                for (lines.first(); !lines.eof(); lines.next())
                    linesOf[lines.textOf(u"Empresa"_s) + QChar(0x1f) + lines.textOf(u"Numero"_s)]
                        << BookLine{lines.numberOf(u"Total"_s), lines.numberOf(u"Ipi"_s),
                                    lines.numberOf(u"IcmsSubstituicao"_s), lines.numberOf(u"Icms"_s),
                                    lines.numberOf(u"ReducaoBase"_s), lines.textOf(u"Natureza"_s)};
        }
        // The count starts again at zero for each header table, against that table's own number of
        // documents.
        centre.setRows(0, docs.recordCount());
        int done = 0;
        for (docs.first(); !docs.eof(); docs.next()) {
            BookDocument d;
            d.numero = docs.textOf(u"Numero"_s);
            d.tipo = docs.textOf(u"Tipo"_s).trimmed();
            d.nf = docs.textOf(u"NF"_s);
            d.cupomFiscal = docs.textOf(u"CupomFiscal"_s);
            d.serie = docs.textOf(u"Serie"_s);
            d.natureza = docs.textOf(u"Natureza"_s);
            d.cliente = docs.textOf(u"Cliente"_s);
            d.empresa = docs.textOf(u"Empresa"_s);
            d.data = docs.field(docs.fieldIndex(u"Data"_s)).asDate();
            d.total = docs.numberOf(u"Total"_s);
            d.frete = docs.numberOf(u"Frete"_s);
            // The separator must be the same as when the hash was filled. It keeps company "1"
            // with number "23" apart from company "12" with number "3". A document without lines
            // gets an empty list.
            d.lines = linesOf.value(d.empresa + QChar(0x1f) + d.numero);
            // The tuple's order must match the insert's column list below, whose names do not
            // describe the contents: especie goes to Unidade, serie to Grupo, the date as text to
            // Tipo, contabil to PrecoCusto, code to Empresa2, icms to TotalCusto, isento to
            // TotalCompra and outras to CC. A missing contabil is written as null, not zero.
            for (const BookRow& r : registerRows(d, entries, party(d.cliente)))
                values << u"("_s + db::quote(r.nf) + u","_s + db::quote(r.especie) + u","_s + db::quote(r.serie.left(30))
                              + u","_s + db::sqlDate(r.data) + u","_s + db::quote(r.data.toString(u"dd/MM/yy"_s)) + u","_s
                              + db::quote(r.cgc.left(30)) + u","_s + db::quote(r.uf.left(2)) + u","_s
                              + db::quote(r.natureza.left(15)) + u","_s + sqlAmount(r.totalVenda) + u","_s
                              + (r.contabil ? sqlAmount(*r.contabil) : u"null"_s) + u","_s + db::quote(r.code) + u","_s
                              + sqlAmount(r.baseIcms) + u","_s + db::quote(r.aliquota) + u","_s + sqlAmount(r.icms) + u","_s
                              + sqlAmount(r.isento) + u","_s + sqlAmount(r.outras) + u")"_s;
            centre.setRows(++done, docs.recordCount());
        }
    }
    // An insert with no tuples is not valid SQL, so a period without documents skips the write and
    // goes on to show a register without rows.
    if (!values.isEmpty()) {
        db::Query write(&hub.ZivaraRede);
        if (!write.exec(u"insert into "_s + table
                        + u" (NF,Unidade,Grupo,Data,Tipo,CGC,UF,Natureza,TotalVenda,PrecoCusto,Empresa2,BaseIcms,"
                          u"Aliquota,TotalCusto,TotalCompra,CC) values "_s
                        + values.join(u','))) {
            // The error text is taken once, for both the audit log and the message.
            const QString error = write.lastErrorText().trimmed();
            hub.auditLog().WriteAuditLog(u"Livro Fiscal"_s, error);
            return bookNotMade(u"Não foi possível gravar as linhas do livro na tabela de trabalho (moviment)"_s
                               + (error.isEmpty() ? QString() : u": "_s + error));
        }
    }

    // The state filters only what is shown; the work table holds the rows of all states.
    const QString state = bookText(tab, u"ComboEstados"_s);
    db::Query rows(&hub.ZivaraRede);
    hub.sql().OpenQueryRetrying(rows, hub.ZivaraRede,
                                u"select * from "_s + table
                                    + (state.isEmpty() ? QString() : u" where UF="_s + db::quote(state))
                                    + u" order by nf"_s,
                                false);
    const Identity id = identityOf(hub, company);
    LivroFiscalHeader header;
    header.company = id.name;
    header.stateRegistration = id.ie;
    header.cnpj = id.cnpj;
    // The header repeats the dates as typed, not the parsed ones used in the query.
    header.start = bookText(tab, u"InicioEspecial"_s);
    header.end = bookText(tab, u"FimEspecial"_s);
    header.logo = logoOf(hub);
    // For exits the title stays as LivroFiscalHeader sets it.
    if (entries)
        header.title = u"Livro de Registro Entradas"_s;
    std::shared_ptr<report::BandedReport> form = livroFiscal(rows, header);
    // Columns are recognised by their caption, so these texts must match the ones livroFiscal()
    // gives them, spaces and full stops included.
    for (report::Column& c : form->columns) {
        if (c.caption == u"Cod. Emi."_s && !entries)
            c.caption = u"Cod.Dest"_s;
        if (c.caption == u"Imp. Cred"_s)
            c.caption = entries ? u"Imp.Cred"_s : u"Imp.Deb"_s;
        if (c.caption == u"Obs."_s && entries) {
            // The entries register shows the other charges there.
            c.caption = u"Outras"_s;
            // cc is the work table column where the insert put outras.
            c.field = u"cc"_s;
            c.align = report::Align::Right;
            c.mask = u"#,##0.00"_s;
        }
    }
    if (!entries) {
        // The exits register has no entry date.
        form->columns.erase(form->columns.begin());
        for (report::SumLabel& l : form->sumLabels)
            if (l.caption == u"Total Imp.Cred :"_s)
                l.caption = u"Imp.Deb"_s;
    }
    // The rows again, with the columns as this register shows them: each
    // row's cells follow the columns kept, one for one.
    form->load(rows);
    previewSecondForm(&centre, form, hub);
}

// Builds a master and detail listing: prod holds the products, proddet the movements of the
// period, and the callback near the end joins them by code while the report is made.
void stockBook(EspecialTab& tab, shell::HubContext& hub, TMenuRelatorio& centre, const QString& company,
               const QDate& start, const QDate& end)
{
    using K = data::MovementKind;
    RunTables& run = centre.run();
    const QString inCompany = company.isEmpty() ? QString() : u" where Empresa="_s + db::quote(company);
    const QString prod = run.createAs(
        u"prod"_s, u"select Codigo as codigo,ClassificacaoFiscal as ClassFisc,Descricao as Descricao from estoque"_s
                       + inCompany);
    // The prefix is needed because venda and vendadet are joined below and both have a tipo
    // column. The conditions are reused inside if() to split the quantity: a purchase line of 5
    // gives qtdeent 5, qtdesai 0 and entsai "E".
    const QString entries = data::kindIn({K::Compra, K::EntradaInterno, K::DevolucaoCliente}, u"d.tipo");
    const QString exits =
        data::kindIn({K::Pedido, K::Venda, K::SaidaInterno, K::DevolucaoFornecedor}, u"d.tipo");
    // Entry and exit quantities by the line's kind; the lines of other
    // kinds are listed with the salesperson and count in neither sum.
    const QString proddet = run.createAs(
        u"proddet"_s,
        u"select d.Tipo as tipo,if(v.CupomFiscal<>'','CF','NF') as especie,d.Data as Data,d.Codigo as Codigo,"_s
            u"if("_s + entries + u",d.Qtde,0) as qtdeent,if("_s + exits + u",d.Qtde,0) as qtdesai,"_s
            u"if("_s + entries + u",'E',if("_s + exits + u",'S',v.Vendedor)) as entsai,d.Ipi as ipi,d.Total as total,"_s
            u"d.Qtde as Qtde,d.Numero as numero,if(v.NF<>'',v.NF,v.CupomFiscal) as nota,v.Serie as serie,"_s
            u"v.CupomFiscal as cupom,d.Unidade as unidade from venda v inner join vendadet d on d.Numero=v.Numero "_s
            u"and d.Empresa=v.Empresa where d.Data>="_s
            + db::sqlDate(start) + u" and d.Data<="_s + db::sqlDate(end) + u" and (v.NF<>'' or v.CupomFiscal<>'')"_s
            + (company.isEmpty() ? QString() : u" and v.Empresa="_s + db::quote(company)));
    // The listing needs both tables; an empty name means one was not made.
    if (prod.isEmpty() || proddet.isEmpty())
        return;

    printing::TGenerico02 form(hub);
    form.TituloSecundario = u"Livro Fiscal de Controle de estoque ou Produçao"_s;
    const Identity id = identityOf(hub, company);
    form.TituloPrincipal = id.name;
    form.TituloTerciario = u"Cnpj = "_s + id.cnpj + u"  Ins Est = "_s + id.ie;
    form.MasterLabel = u"Descricao"_s;
    form.MasterDb = u"Descricao"_s;
    form.Imagem = logoOf(hub);
    const std::pair<const char*, double> columns[] = {{"Numero", 90}, {"Nota", 60},  {"Data", 40},   {"EntSai", 70},
                                                      {"Qtde", 30},   {"Total", 80}, {"ipi", 60},    {"Codigo", 50},
                                                      {"Serie", 60},  {"Especie", 60}};
    // Matched by index with the fields and widths above. A new column needs an entry in both lists
    // and a higher bound in the loop below.
    const QStringList captions = {u"Numero"_s, u"N Fiscal"_s, u"Data"_s,   u"Ent/Sai"_s, u"Qtde"_s,
                                  u"Total"_s,  u"Ipi"_s,      u"Codigo"_s, u"Serie"_s,   u"Especie"_s};
    for (int i = 0; i < 10; ++i) {
        printing::DetailColumn& c = form.Flow[size_t(i)];
        c.caption = captions.at(i);
        c.field = QString::fromLatin1(columns[i].first);
        c.width = columns[i].second;
        if (c.field == u"Data"_s)
            c.format = report::Format::ShortDate;
        // The comparison is case sensitive, so the names must be spelt as in the list of columns.
        if (c.field == u"Total"_s || c.field == u"ipi"_s) {
            c.format = report::Format::Number;
            c.align = report::Align::Right;
        }
    }
    // The product's entries and exits under its lines.
    auto sums = std::make_shared<std::pair<double, double>>();
    form.Rodape.scale = report::kPixel;
    form.Rodape.height = 18;
    // Each pass adds a label and, 20 after its end, a named field for the sum. The first sum
    // starts at 150 + 110 + 20 = 280 and ends at 340, just before the second label at 350; the
    // second starts at 480.
    for (const auto& [caption, left, name] : {std::tuple{u"Total Saida"_s, 150.0, u"SomaSaida"_s},
                                              std::tuple{u"Total Entrada"_s, 350.0, u"SomaEntrada"_s}}) {
        report::BandField label;
        label.text = caption;
        label.left = left;
        label.top = 2;
        label.width = 110;
        label.fontSize = 9;
        form.Rodape.fields.push_back(label);
        report::BandField sum;
        sum.name = name;
        sum.left = left + 110 + 20;
        sum.top = 2;
        sum.width = 60;
        sum.fontSize = 9;
        form.Rodape.fields.push_back(sum);
    }
    // The lambda holds its own share of sums, which the product callback below refills, so the
    // footer prints the figures current at that moment. first is entries and second is exits; the
    // fields are found by the names given above.
    form.Rodape.beforePrint = [sums](report::Band& band, const db::Query*) {
        if (report::BandField* f = band.field(u"SomaSaida"_s))
            f->text = report::BandedReport::formatNumber(sums->second, 2);
        if (report::BandField* f = band.field(u"SomaEntrada"_s))
            f->text = report::BandedReport::formatNumber(sums->first, 2);
    };
    // The callback keeps a reference to detail, so the queries are declared before the report and
    // stay alive through the preview.
    db::Query master(&hub.ZivaraRede), detail(&hub.ZivaraRede);
    hub.sql().OpenQueryRetrying(master, hub.ZivaraRede, u"select * from "_s + prod + u" order by codigo"_s, false);
    std::shared_ptr<report::BandedReport> r =
        form.PrGenerico02(master, detail, [&hub, &detail, proddet, sums](db::Query& product) {
            // Reopens the detail query for the product the master stands on, in date and number
            // order.
            hub.sql().OpenQueryRetrying(detail, hub.ZivaraRede,
                                        u"select * from "_s + proddet + u" where Codigo="_s
                                            + db::quote(product.textOf(u"codigo"_s)) + u" order by Data,numero"_s,
                                        false);
            *sums = {0, 0};
            // Movements of 10 and 4 in and 3 out leave 14 and 3. The sums were cleared just
            // before, or the previous product's would be carried on.
            for (detail.first(); !detail.eof(); detail.next()) {
                sums->first += detail.numberOf(u"qtdeent"_s);
                sums->second += detail.numberOf(u"qtdesai"_s);
            }
            // The summing loop leaves the query past its last row; it has to be back on the first
            // one for the lines to be printed.
            detail.first();
        });
    previewSecondForm(&centre, r, hub);
}

} // namespace

void LivroFiscal(EspecialTab& tab, shell::HubContext& hub, TMenuRelatorio& centre)
{
    // Both bounds of the period are needed: a blank one is no date.
    for (const auto& [name, label] : {std::pair{u"InicioEspecial"_s, u"a data de Início "_s},
                                      std::pair{u"FimEspecial"_s, u"a data do Fim"_s}})
        shell::ValidateDateText(bookText(tab, name), label, tab.findChild<QLineEdit*>(name));
    auto* companyBox = tab.findChild<QComboBox*>(u"CbEmpresaTxt"_s);
    // isHidden() tells whether the box itself was hidden. isVisible() would also be false when a
    // parent is not on screen.
    const bool companyShown = companyBox && !companyBox->isHidden();
    // With the box hidden the company stays empty, which both books take as no company filter.
    const QString company = companyShown ? companyBox->currentText().trimmed() : QString();
    if (companyShown && company.isEmpty()) {
        ui::ShowMessageBox(u"Defina o Nome da Empresa !!!"_s, u"Atenção"_s, u"OK"_s);
        companyBox->setFocus();
        ui::quietAbort();
    }
    QDate start, end;
    // The results are not tested here, as both texts went through ValidateDateText() at the top.
    shell::TryTextToDate(bookText(tab, u"InicioEspecial"_s), start);
    shell::TryTextToDate(bookText(tab, u"FimEspecial"_s), end);
    // The stock book is tested first. Otherwise a register is made: entries when its button is
    // checked, exits in any other case.
    if (bookRadio(tab, u"RbRegistroEstoque"_s))
        stockBook(tab, hub, centre, company, start, end);
    else
        registers(tab, hub, centre, bookRadio(tab, u"RbRegistroEntradas"_s), company, start, end);
    // Also reached when a book returned early without showing a form.
    centre.Restaurar();
}

} // namespace reports::internal
