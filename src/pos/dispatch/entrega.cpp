// The expedition notes: what was handed over is written first, in one
// write, and the notes print after it.
#include "pos/dispatch/entrega.h"
#include "data/ledger.h"
#include "data/documentkinds.h"
#include "pos/common/counterhelpers.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "printing/api/caixasimplesa4.h"
#include "printing/api/preview.h"
#include "shell/components/rawprinter.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// One row of the counter's itbalcao grid. qtde is the quantity on the expedition and altura the
// part handed over now; the difference stays in custody, so qtde 10 with altura 4 leaves 6.
struct GridRow {
    QString codigo, descricao, unidade;
    double qtde = 0, altura = 0;
};

// One vendadet row of the expedition. recno is the key its update is written by, and entregue
// carries the LucroPresumido column, which holds the quantity handed over.
struct DeliveryLine {
    qint64 recno = 0;
    QString codigo, descricao, unidade;
    double qtde = 0, entregue = 0;
};

// A roll line of 62 columns: the text cut, blanks in front or behind.
QString clipped(const QString& s, int n) { return s.left(n); }
// std::max keeps the padding at zero when the text is longer than n, and clipped then cuts it, so
// the result has exactly n characters: "123" in a column of 12 gets nine blanks in front.
QString right(const QString& s, int n) { return QString(std::max<qsizetype>(0, n - s.size()), u' ') + clipped(s, n); }
QString left(const QString& s, int n) { return clipped(s, n) + QString(std::max<qsizetype>(0, n - s.size()), u' '); }
QString centredOnRoll(const QString& s)
{
    // Cutting to 62 first keeps the padding below from going negative. A name of 20 characters
    // gets (62 - 20) / 2 = 21 blanks in front.
    const QString t = clipped(s, 62);
    return QString((62 - t.size()) / 2, u' ') + shell::RemoveAccents(t);
}
// As wide as the table rows of both roll notes, which add up to 61 columns with their separators.
// A change to a column width there needs the same change here.
const QString kRule(61, u'-');

QString plainNumber(double v) { return QString::number(v, 'g', 15).replace(u'.', u','); }

} // namespace

namespace {

// The expedition's document row (its number and Placa); false when none.
bool openExpedition(shell::HubContext& hub, db::Query& doc, const QString& ofCompany, const QString& number)
{
    // ofCompany is either empty or a finished "Empresa=... and " prefix, so it can be joined
    // straight in front of the next condition. The query belongs to the caller, who reads the row
    // from it afterwards.
    hub.sql().OpenQueryRetrying(doc, hub.ZivaraRede,
                                u"select Numero, Placa from venda where "_s + ofCompany + u"Numero="_s + db::quote(number)
                                    + u" limit 1"_s,
                                false);
    return doc.isOpen() && !doc.isEmpty();
}

// The page notes of an expedition, printed at once: the delivery page of
// every line; or, for a custody, the delivery page of what was handed over
// and the custody page of what stays behind.
void printExpeditionPages(CounterContext& c, bool delivery, const QString& company, const QString& number,
                          const std::vector<GridRow>& rows, double delivered)
{
    shell::HubContext& hub = c.hub();
    // With no company known the condition is left out altogether, instead of looking for rows
    // whose Empresa is blank.
    const QString ofCompany = company.isEmpty() ? QString() : u"Empresa="_s + db::quote(company) + u" and "_s;
    const QString customer = c.customerName().trimmed();
    db::Query doc;
    const bool hasDoc = openExpedition(hub, doc, ofCompany, number);
    // NotaExpedicao has already posted Placa when this runs: a delivery shows the number of its
    // sale, a custody its own number. A delivery whose sale was not found has a blank Placa and
    // falls back to Numero.
    const QString shownNumber = !hasDoc ? number : doc.textOf(u"Placa"_s).trimmed().isEmpty() ? doc.textOf(u"Numero"_s) : doc.textOf(u"Placa"_s);
    db::Query client;
    hub.sql().OpenQueryRetrying(client, hub.ZivaraRede,
                                u"select cpf, cgc from cliente where fantasia="_s + db::quote(customer) + u" limit 1"_s, false);
    const bool hasClient = client.isOpen() && !client.isEmpty();
    const QString cpf = hasClient ? client.textOf(u"cpf"_s).trimmed() : QString();
    // The cpf wins when both are filled; cgc is used when cpf is blank, and a customer not found
    // leaves the field empty.
    const QString taxNumber = !cpf.isEmpty() ? cpf : hasClient ? client.textOf(u"cgc"_s).trimmed() : QString();
    const QStringList received{u"Confirmo Recebimento de Todas as Mercadorias acima citadas."_s};

    // Builds and prints one page per call. The note is a fresh local each time, so nothing of the
    // delivery page carries over to the custody page; the header values come from the settings and
    // from the lookups above.
    auto page = [&](const QString& caption, const std::vector<printing::TCaixaSimplesA4::Item>& items, const QString& count,
                    const QStringList& memo) {
        printing::TCaixaSimplesA4 note;
        note.Expedicao = true;
        if (!shell::cfg::text(hub.settings, shell::cfg::LogoEmpresa).isEmpty())
            note.Imagem = QImage(shell::cfg::text(hub.settings, shell::cfg::LogoEmpresa));
        note.EmpresaVenda = shell::cfg::text(hub.settings, shell::cfg::NomeEmpresa);
        note.QrMensagem = shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa1);
        note.QrDados = shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa2);
        note.DataVenda = shell::cfg::text(hub.settings, shell::cfg::DataDisplay);
        note.QrTipoNota = caption;
        note.QrNumero = shownNumber;
        note.QrNome = customer;
        note.CpfCnpj = taxNumber;
        note.itens = items;
        note.QtdeItens = count;
        note.QrMemo1 = memo;
        printing::PreVisualizaNovo(nullptr, note.PrCaixaSimplesA4(), u"P"_s);
    };

    // A delivery page is read from the stored vendadet lines, not from the grid. Its count is the
    // quantity NotaExpedicao paired with lines in this run, not a sum of the Qtde printed here.
    if (delivery) {
        std::vector<printing::TCaixaSimplesA4::Item> items;
        db::Query q;
        // OrdemImpressao is joined into the order by as it stands, so the setting must hold text
        // that is valid there.
        hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                    u"select Codigo, CodigoFornecedor, Detalhada, Descricao, Unidade, Qtde from vendadet where "_s
                                        + ofCompany + u"Numero="_s + db::quote(number) + u" order by "_s + c.settings().OrdemImpressao,
                                    false);
        if (q.isOpen())
            for (q.first(); !q.eof(); q.next()) {
                printing::TCaixaSimplesA4::Item it;
                it.codigo = q.textOf(u"Codigo"_s);
                it.codigoFornecedor = q.textOf(u"CodigoFornecedor"_s);
                it.descricao = q.textOf(u"Detalhada"_s).trimmed().isEmpty() ? q.textOf(u"Descricao"_s) : q.textOf(u"Detalhada"_s);
                it.unidade = q.textOf(u"Unidade"_s);
                // Read by position: Qtde is the sixth column of the select, index 5. Adding or
                // moving a column in front of it breaks this.
                it.qtde = q.field(5).asFloat();
                items.push_back(it);
            }
        page(u"Expedição"_s, items, shell::FormatGeneral(delivered), received);
        return;
    }
    // What was handed over now, then what stays in custody.
    std::vector<printing::TCaixaSimplesA4::Item> given, kept;
    double givenCount = 0, keptCount = 0;
    for (const GridRow& g : rows) {
        printing::TCaixaSimplesA4::Item it;
        it.codigo = g.codigo;
        it.descricao = g.descricao;
        it.unidade = g.unidade;
        // One row can feed both lists. With qtde 10 and altura 4 it gives 4 here and 6 to custody
        // below; altura 0 goes to custody alone, and altura equal to qtde goes to the delivery
        // page alone.
        if (g.altura > 0) {
            it.qtde = g.altura;
            givenCount += it.qtde;
            given.push_back(it);
        }
        if (g.qtde != g.altura) {
            // The same item is reused with a new quantity; given already holds its own copy from
            // push_back, so the delivered figure is not disturbed.
            it.qtde = g.qtde - g.altura;
            keptCount += it.qtde;
            kept.push_back(it);
        }
    }
    // Both pages are sent without looking at whether their lists are empty.
    page(u"Expedição"_s, given, shell::FormatGeneral(givenCount), received);
    page(u"Custódia"_s, kept, shell::FormatGeneral(keptCount),
         {u"As Mercadorias Relacionadas nesta nota de Custódia devem ser Retiradas no prazo máximo de 5 dias. "_s,
          u"Atenção: O extravio desta Nota de Custódia impossibilitará a Retirada dos Materiais acima."_s});
}

} // namespace

// Handles the print command of the expedition counter: the checked state of the grid decides
// between a delivery and a custody, NotaExpedicao records and prints it, and the sale is cleared
// last. An abort on the way, by an empty grid, a refused question or a failed write, leaves the
// grid as it was.
void BtImprimeClick(CounterContext& c)
{
    shell::HubContext& hub = c.hub();
    db::Query grid(&hub.ZivaraLocal);
    grid.open(u"select Numero, Checado from itbalcao order by recno"_s);
    if (!grid.isOpen() || grid.isEmpty()) {
        ui::ShowMessageBox(nick(c, u", não existem itens para imprimir."_s), u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        // What follows counts on quietAbort not returning, as the first row is read right after
        // it.
        ui::quietAbort();
    }
    // Taken from the first row before the loop moves the cursor, and used for the whole grid, so
    // the grid must hold a single expedition.
    const QString number = grid.textOf(u"Numero"_s);
    bool open = false;
    // One row with Checado "N", in either case, is enough to make this a custody. Any other value,
    // blank included, counts as checked.
    for (grid.first(); !grid.eof(); grid.next())
        open = open || grid.textOf(u"Checado"_s).compare(u"N"_s, Qt::CaseInsensitive) == 0;
    // Comes back to the caller on "SIM" alone. Any other answer puts the focus on the entry and
    // aborts, before anything is written.
    auto ask = [&](const QString& question) {
        if (ui::ShowMessageBox(nick(c, question), u"Responda-me"_s, u"?"_s, 0, ui::clYellow) == u"SIM"_s)
            return;
        c.focusEntry();
        ui::quietAbort();
    };
    // A custody is confirmed by the operator whatever the options say. A delivery asks when
    // ExpedicaoImprimeNota is on; with it off the delivery is recorded without a question and
    // without paper.
    if (open) {
        ask(u", Ainda Existem Produtos a Serem Conferidos Deseja Imprimir mesmo Assim ?"_s);
        NotaExpedicao(c, u"Custódia"_s, number, true);
    } else if (c.options().ExpedicaoImprimeNota) {
        ask(u", Deseja Imprimir a Nota de Entrega de Produtos ?"_s);
        NotaExpedicao(c, u"Expedição"_s, number, true);
    } else {
        NotaExpedicao(c, u"Expedição"_s, number, false);
    }
    // The counter may have no such button, so the pointer is tested.
    if (QAbstractButton* check = c.counterButton(u"Check"_s))
        check->hide();
    // Must stay after NotaExpedicao: when the write is refused that call aborts, this line is not
    // reached, and the rows remain for another try.
    c.clearSale();
}

// Takes an expedition back in one post: its lines, its header, and the link from the sale. It
// shows no message itself, so the caller has to act on a false result.
bool withdrawDispatchNote(shell::HubContext& hub, const QString& document, const QString& sale, const QString& company)
{
    const data::DocumentKind& dispatch = data::documentKind(data::MovementKind::Expedicao);
    data::DocumentRecord r;
    r.kind = dispatch.code.toString();
    r.numero = document;
    r.empresa = company;
    // The same key serves both tables. Empresa is part of it even when company is empty, unlike in
    // NotaExpedicao, where an empty company drops the condition.
    const data::RowValues note{{u"tipo"_s, dispatch.tipo.toString()}, {u"Numero"_s, document}, {u"Empresa"_s, company}};
    r.changes.push_back({.table = dispatch.lines.toString(), .key = note, .remove = true});
    r.changes.push_back({.table = dispatch.header.toString(), .key = note, .remove = true});
    // The sale's placa goes back to the sale's own number. NotaExpedicao finds a sale through an
    // expedition number held in that column, so it must not go on naming the removed note.
    r.changes.push_back({.table = u"venda"_s, .key = {{u"Numero"_s, sale}, {u"Empresa"_s, company}}, .set = {{u"placa"_s, sale}}});
    return data::post(data::moduleOf(hub), dispatch, r, nullptr, {.audit = u"Expedição"_s, .subject = sale});
}

// Records an expedition as handed over or in custody, then prints it. The grid rows are paired
// with the stored lines, the changes to lines, sale and header are gathered in one record, and
// post writes them together. print governs the paper alone; the write happens either way.
void NotaExpedicao(CounterContext& c, const QString& kind, const QString& number, bool print)
{
    shell::HubContext& hub = c.hub();
    // An exact comparison, accents included: any other text in kind is handled as a custody.
    const bool delivery = kind == u"Expedição"_s;
    const QString seller = c.sellerName().trimmed();
    const QString customer = c.customerName().trimmed();

    // The grid's rows, and the company of the expedition they came from (a
    // custody taken from the list may be another company's).
    std::vector<GridRow> rows;
    QString company;
    {
        db::Query grid(&hub.ZivaraLocal);
        if (grid.open(u"select Codigo, Descricao, Unidade, Qtde, Altura, Empresa from itbalcao order by recno"_s))
            for (grid.first(); !grid.eof(); grid.next()) {
                rows.push_back({grid.textOf(u"Codigo"_s), grid.textOf(u"Descricao"_s), grid.textOf(u"Unidade"_s),
                                grid.field(3).asFloat(), grid.field(4).asFloat()});
                // The first row with a company decides for the whole expedition; when no row has
                // one, the default company below is taken.
                if (company.isEmpty())
                    company = grid.textOf(u"Empresa"_s).trimmed();
            }
    }
    if (company.isEmpty())
        company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao).trimmed();
    const QString ofCompany = company.isEmpty() ? QString() : u"Empresa="_s + db::quote(company) + u" and "_s;
    // Used before the post alone, so no gathered change is written when it fires. The code after
    // each call relies on it not returning.
    const auto notFound = [&] {
        ui::ShowMessageBox(u"Numero de Expedição = "_s + number + u" não encontrado !!!"_s, u"Atenção"_s, u"OK"_s, 0,
                           ui::clRed);
        ui::quietAbort();
    };
    // The expedition's lines: in the grid's order (one row per line) to pair
    // them, in print order to print them.
    std::vector<DeliveryLine> lines;
    // Replaces lines as a whole and runs twice: by recno before the write, where positions must
    // match the grid, and in print order after it. A query that does not open leaves lines empty.
    auto readLines = [&](const QString& order) {
        lines.clear();
        db::Query q;
        hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                    u"select recno, Codigo, Descricao, Unidade, Qtde, LucroPresumido from vendadet where "_s + ofCompany
                                        + u"Numero="_s + db::quote(number) + u" order by "_s + order,
                                    false);
        if (q.isOpen())
            for (q.first(); !q.eof(); q.next())
                lines.push_back({q.field(0).asInteger(), q.textOf(u"Codigo"_s), q.textOf(u"Descricao"_s),
                                 q.textOf(u"Unidade"_s), q.field(4).asFloat(), q.field(5).asFloat()});
    };

    db::Query doc;
    if (!openExpedition(hub, doc, ofCompany, number))
        notFound();
    QString w;
    double delivered = 0;
    // One write: the lines, the sale and the expedition together, posted by
    // the expedition's kind.
    const data::DocumentKind& dispatch = data::documentKind(data::MovementKind::Expedicao);
    // Collects the changes only; no row is touched until data::post near the end.
    data::DocumentRecord updates;
    updates.kind = dispatch.code.toString();
    updates.numero = number;
    updates.empresa = company;
    const auto change = [&](const QString& table, const data::RowValues& key, const data::RowValues& set) {
        updates.changes.push_back({.table = table, .key = key, .set = set});
    };
    {
        // A Placa carrying the customer return mark does not name the sale here, so the
        // expedition's own Numero is used in its place.
        w = doc.textOf(u"Placa"_s).contains(data::kind::CustomerReturn) ? doc.textOf(u"Numero"_s) : doc.textOf(u"Placa"_s);
        // An expedition that names no sale takes a number of its own kind,
        // drawn before anything is written.
        if (w.isEmpty())
            w = data::moduleOf(hub).GeraNumero(company, data::kind::Dispatch, u"venda"_s, c.tillNumber());
        readLines(u"recno"_s);
        // Each grid row gives its quantity to its own line (the capture made
        // one row per line, in the same order); a row whose line is gone
        // takes the first line of its product still open.
        std::vector<bool> taken(lines.size(), false);
        for (size_t r = 0; r < rows.size(); ++r) {
            const GridRow& g = rows[r];
            // A row with nothing handed over writes no change, so its line keeps the
            // LucroPresumido it already had.
            if (g.altura <= 0)
                continue;
            // lines.size() stands for "no line found" and is tested below before lines[at] is
            // read.
            size_t at = lines.size();
            if (r < lines.size() && lines[r].codigo == g.codigo && !taken[r])
                at = r;
            else
                for (size_t i = 0; i < lines.size(); ++i)
                    if (!taken[i] && lines[i].codigo == g.codigo && lines[i].qtde > lines[i].entregue) {
                        at = i;
                        break;
                    }
            // This also stops a line paired by position that is already handed over in full, so it
            // is neither written nor counted in delivered again.
            if (at == lines.size() || lines[at].qtde <= lines[at].entregue)
                continue;
            taken[at] = true;
            delivered += g.altura;
            // The new quantity replaces the earlier one and is not added to it: a line with 3
            // recorded and altura 5 ends at 5, not 8.
            lines[at].entregue = g.altura;
            change(u"vendadet"_s, {{u"recno"_s, double(lines[at].recno)}}, {{u"LucroPresumido"_s, g.altura}});
        }
    }
    // w is an expedition number here, so the sale is the one whose placa names it. When none does,
    // w stays as it is and goes into the search by number below.
    if (w.contains(data::kind::Dispatch)) {
        db::Query sale;
        hub.sql().OpenQueryRetrying(sale, hub.ZivaraRede,
                                    u"select numero from venda where "_s + ofCompany + data::kindIn({data::MovementKind::Venda}) + u" and placa="_s + db::quote(w)
                                        + u" limit 1"_s,
                                    false);
        if (sale.isOpen() && !sale.isEmpty())
            w = sale.field(0).asString();
    }
    // Stays empty unless a sale with number w really exists. It ends up in the expedition's Placa
    // and in the "Venda" line of the roll.
    QString s;
    {
        db::Query sale;
        hub.sql().OpenQueryRetrying(sale, hub.ZivaraRede,
                                    u"select numero from venda where "_s + ofCompany + data::kindIn({data::MovementKind::Venda}) + u" and numero="_s + db::quote(w)
                                        + u" limit 1"_s,
                                    false);
        if (sale.isOpen() && !sale.isEmpty()) {
            s = sale.field(0).asString();
            // A custody leaves the sale's row untouched; the sale is marked "OK" when the goods
            // are delivered.
            if (delivery) {
                data::RowValues key{{u"numero"_s, w}, {u"tipo"_s, data::documentKind(data::MovementKind::Venda).tipo.toString()}};
                if (!company.isEmpty())
                    key.insert(u"Empresa"_s, company);
                change(u"venda"_s, key, {{u"serie"_s, u"OK"_s}, {u"vendedor"_s, seller}});
            }
        }
    }
    db::Query expedition;
    // openExpedition accepted any venda row with this number; this search accepts the expedition
    // kind alone and gives the recno that keys the update.
    hub.sql().OpenQueryRetrying(expedition, hub.ZivaraRede,
                                u"select recno from venda where "_s + ofCompany + data::kindIn({data::MovementKind::Expedicao}) + u" and numero="_s + db::quote(number)
                                    + u" limit 1"_s,
                                false);
    const QDate working = shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay));
    // The last lookup that can abort, and it stands before the post, so a missing header leaves
    // lines and sale unwritten too.
    if (!expedition.isOpen() || expedition.isEmpty())
        notFound();
    // A custody stores its own number in Placa. When that number carries the expedition mark, a
    // later run reads it back as w and reaches the sale through the sale's placa. A delivery
    // stores the sale's number directly.
    change(u"venda"_s, {{u"recno"_s, double(expedition.field(0).asInteger())}},
           {{u"Data"_s, working.isValid() ? working.toString(Qt::ISODate) : u"0000-00-00"_s},
            {u"Serie"_s, delivery ? u"OK"_s : u"CT"_s},
            {u"Vendedor"_s, seller},
            {u"Placa"_s, delivery ? s : number}});
    // Nothing prints and the grid stays while the write is refused: F5 again
    // records it.
    if (!data::post(data::moduleOf(hub), dispatch, updates, nullptr, {.audit = u"Expedição"_s, .subject = number})) {
        ui::ShowMessageBox(nick(c, u", a Nota de "_s + kind + u" da Expedição ["_s + number + u"] não foi gravada: "_s
                                       + data::moduleOf(hub).lastWriteError + u". Nada foi impresso, tecle F5 de novo !!!"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    // Read again after the post, so the roll shows the stored quantities, including lines this run
    // did not touch, in the order set for printing.
    readLines(c.settings().OrdemImpressao);

    const QString paper = c.settings().expedicaopapel;
    // Page papers need ExpedicaoImprimeNota as well as print, while the roll below needs print
    // alone. A paper name that matches none of these prints nothing, though the write stands.
    if (print && c.options().ExpedicaoImprimeNota && (paper == u"A4"_s || paper == u"CARTA"_s || paper == u"PERSONALIZADO"_s))
        printExpeditionPages(c, delivery, company, number, rows, delivered);
    if (print && paper == u"BOBINA 15 CM"_s) {
        // An empty setting means two decimals; text that is not a number becomes 0 through toInt.
        const int decimals = shell::cfg::text(hub.settings, shell::cfg::Decimais).isEmpty() ? 2 : shell::cfg::text(hub.settings, shell::cfg::Decimais).toInt();
        auto amount = [](double v, int d) { return report::BandedReport::formatNumber(v, d); };
        QStringList out{u" "_s, u" "_s, u" "_s, centredOnRoll(shell::cfg::text(hub.settings, shell::cfg::NomeEmpresa)),
                        centredOnRoll(shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa1)), centredOnRoll(shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa2)), u" "_s};
        const QString title = kind + u" Numero:"_s + number;
        // The title is centred here without being cut, so the lower bound of zero covers one
        // longer than 62 columns.
        out << QString(std::max<qsizetype>(0, (62 - title.size()) / 2), u' ') + title << kRule;
        // A label of nine characters plus 53 of text fills the 62 columns of the roll; the lines
        // below keep to the same sum or less.
        out << (delivery ? u"Cliente :"_s : u"Cliente:"_s) + shell::RemoveAccents(clipped(customer, 53)).trimmed();
        db::Query client;
        hub.sql().OpenQueryRetrying(client, hub.ZivaraRede,
                                    u"select endereco,referencia,bairro,cidade,uf,apelido,fonecomercial,foneresidencial from cliente "
                                    u"where fantasia="_s + db::quote(customer) + u" limit 1"_s,
                                    false);
        // Gives an empty string when the customer is not found, so the labels still print and the
        // layout keeps its number of lines.
        auto field = [&client](const char* name) {
            return client.isOpen() && !client.isEmpty() ? client.textOf(QLatin1String(name)) : QString();
        };
        auto clean = [](const QString& t, int n) { return clipped(shell::RemoveAccents(t).trimmed(), n); };
        out << u"Endereco:"_s + clean(field("endereco"), 53) << u"Compleme:"_s + clean(field("referencia"), 53)
            << u"Bairro  :"_s + clean(field("bairro"), 53)
            << u"Cidade  :"_s + clean(field("cidade"), 45) + u" UF:"_s + field("uf")
            << u"Contato :"_s + clean(field("apelido"), 53)
            << u"Telefone:"_s + clean(field("fonecomercial") + u"/"_s + field("foneresidencial"), 43);
        out << u"Venda   :"_s + s + u"  Data Hora:"_s + shell::cfg::text(hub.settings, shell::cfg::DataHoraDisplay) << kRule;
        const QString signatures[] = {u"------------------ ------------------  ---------------------"_s,
                                      u"   Despachante         Motorista       ( Cliente - Recebido )"_s};
        if (delivery) {
            out << u"   Codigo   |          Descricao              |Und|   Qtde   "_s << kRule;
            // The columns 12, 33, 3 and 10 with three separators make 61, the width of kRule and
            // of the heading above.
            for (const DeliveryLine& l : lines)
                out << right(l.codigo, 12) + u"|"_s + left(l.descricao, 33) + u"|"_s + left(l.unidade, 3) + u"|"_s
                           + right(plainNumber(l.qtde), 10);
            // Counts what this run handed over, while the rows above show the full quantity of
            // each line.
            out << kRule << u"Total de Itens: "_s + amount(delivered, 2) << kRule;
            db::Query sale;
            hub.sql().OpenQueryRetrying(sale, hub.ZivaraRede,
                                        u"select numero,total,empresa,nf,cliente from venda where numero="_s + db::quote(s)
                                            + u" limit 1"_s,
                                        false);
            // Without a sale the total prints as zero and the payment heading stays with no lines
            // under it.
            const bool hasSale = sale.isOpen() && !sale.isEmpty();
            out << u"Total da Venda: "_s + amount(hasSale ? sale.field(1).asFloat() : 0, decimals) << kRule
                << u"Forma de Pagamento"_s;
            if (hasSale) {
                const QString nf = sale.textOf(u"nf"_s).trimmed();
                db::Query ledger;
                // An entry belongs to the sale when its documento begins with the sale's number,
                // so a suffix after the number matches as well. The condition by nf joins in only
                // when the sale has one.
                hub.sql().OpenQueryRetrying(
                    ledger, hub.ZivaraRede,
                    u"select FormaPagamento, ValorPrevisto from recpag where cliente="_s + db::quote(sale.textOf(u"cliente"_s))
                        + u" and (documento like "_s + db::quote(db::likeText(sale.textOf(u"numero"_s)) + u"%"_s)
                        + (nf.isEmpty() ? QString() : u" or "_s + data::ledger::documentCondition(nf))
                        + u") order by recno"_s,
                    false);
                const QString currency = shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda).isEmpty() ? u"R$"_s : shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda);
                if (ledger.isOpen())
                    for (ledger.first(); !ledger.eof(); ledger.next())
                        out << u"  Em "_s + shell::RemoveAccents(ledger.field(0).asString()) + u" "_s + currency + u":"_s
                                   + amount(ledger.field(1).asFloat(), decimals);
            }
            for (int i = 0; i < 4; ++i)
                out << QString();
        } else {
            out << u"   Codigo   |        Descricao         |Und|Entregue|Custodia"_s << kRule;
            // The custody roll uses the stored lines where the custody page uses the grid. A line
            // of 10 with 4 handed over prints 4 and 6; the columns 12, 26, 3, 8 and 8 with four
            // separators again make 61.
            for (const DeliveryLine& l : lines)
                out << right(l.codigo, 12) + u"|"_s + left(l.descricao, 26) + u"|"_s + left(l.unidade, 3) + u"|"_s
                           + right(plainNumber(l.entregue), 8) + u"|"_s + amount(l.qtde - l.entregue, 0).rightJustified(8);
            out << kRule << u"Total de Itens: "_s + amount(delivered, decimals);
            for (int i = 0; i < 5; ++i)
                out << QString();
        }
        out << signatures[0] << signatures[1];
        // Feeds the paper past the signatures, so that they clear the printer before the note is
        // torn off.
        for (int i = 0; i < 11; ++i)
            out << QString();
        shell::TRAWPrinter raw;
        raw.DocumentTitle = kind;
        // When there is no default printer or the job does not start, the roll is skipped without
        // a message; the expedition is already recorded by then.
        if (raw.GetDefaultPrinter() && raw.BeginDoc()) {
            for (const QString& l : out)
                raw.WriteLn(l);
            raw.EndDoc();
        }
    }
    c.focusSaleGrid();
}

} // namespace pos::internal
