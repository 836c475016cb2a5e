// The quick letters of the current document on continuous paper: 80
// columns, and 135 columns in condensed print.
#include "stock/movement/internal.h"
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/rawtext.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QDate>
#include <QTime>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;
using namespace rawtext;

namespace {

// The document's ledger rows: those whose document begins with its number.
QString ledgerOf(const QString& number)
{
    // The statement stops after its condition, so callers add their own "and" or "order by". The
    // escaping keeps wildcard characters in the number literal, and the % after it brings in
    // documents with a suffix, such as 12-F1 for number 12.
    return u"select * from recpag where documento like '"_s + db::likeEscape(number) + u"%'"_s;
}

// A customer that is not registered prints empty values.
QString field(const db::Query& customer, const QString& name) { return customer.isEmpty() ? QString() : txt(customer, name); }

} // namespace

// Builds the page as a list of lines and prints nothing itself; CartaRapido prints the result. It
// reads the header without checking it, so the caller must make sure that Venda is open and has a
// row.
QStringList TEstoqueSaida::quickLetterLines()
{
    constexpr int w = 80;
    const db::Query& v = module->Venda();
    const QString cur = currency();
    QString titleColumn;
    // A kind other than these three leaves the column name empty: configgr is then not read and
    // the title line is blank. The name goes into the SQL as plain text, so it must stay one of
    // the fixed names set here.
    if (kind_ == Kind::OS)
        titleColumn = u"TituloOrdemServico"_s;
    else if (kind_ == Kind::Orcamento)
        titleColumn = u"TituloOrcamento"_s;
    else if (kind_ == Kind::Pedido)
        titleColumn = u"TituloPedido"_s;
    const QString title = titleColumn.isEmpty() ? QString() : firstValue(hub_, u"select "_s + titleColumn + u" from configgr limit 1"_s);

    // The kCondensed character goes out once, at the head of the page, while
    // condensedQuickLetterLines puts it again in front of its centred and labelled heading lines.
    QStringList out{QString(QChar(kCondensed)) + u' ', u" "_s, u" "_s};
    for (const shell::cfg::TextSetting line : {shell::cfg::NomeEmpresa, shell::cfg::EnderecoEmpresa1, shell::cfg::EnderecoEmpresa2})
        out << centred(plain(shell::cfg::text(hub_.settings, line)), w);
    out << u" "_s << centred(plain(title), w) << u" "_s << dashes(w);
    // Date and time are those of the printing, not those of the document.
    out << u"| Data: "_s + shell::FormatDateText(QDate::currentDate()) + u" Hora:"_s + QTime::currentTime().toString(u"hh:mm:ss"_s)
               + u"  Numero:"_s + v.textOf(u"NUMERO"_s) + u" Vendedor:"_s + v.textOf(u"VENDEDOR"_s);
    out << dashes(w);
    out << u"|  Codigo   | Qtde |            Descricao              |Und|Preco "_s + cur + u"| Total "_s + cur + u"  |"_s;
    out << dashes(w);
    // The values come back in the order of this column list and are read by position below: r[4]
    // is PRECOVENDA, r[5] VLDESCONTO and r[6] TOTAL. A column put in the middle shifts the indexes
    // after it.
    for (const QStringList& r : rowValues(module->Detalhe(), {u"CODIGO"_s, u"QTDE"_s, u"DESCRICAO"_s, u"UNIDADE"_s, u"PRECOVENDA"_s,
                                                              u"VLDESCONTO"_s, u"TOTAL"_s})) {
        // The discount is per unit: a price of 10.00 with a discount of 1.50 prints 8.50. The
        // total beside it is the stored one, not this price times the quantity.
        const double net = shell::ParseFloatText(r[4]) - shell::ParseFloatText(r[5]);
        // The widths 11, 6, 35, 3, 8 and 10 make 73, and the seven bars bring the line to the 80
        // columns of w. leftJustified pads but does not cut, so a longer code or unit widens its
        // line.
        out << u'|' + r[0].leftJustified(11) + u'|' + left(r[1], 6) + u'|' + left(plain(r[2]), 35) + u'|' + r[3].leftJustified(3) + u'|'
                   + right(amount(net), 8) + u'|' + right(amount(shell::ParseFloatText(r[6])), 10) + u'|';
    }
    out << dashes(w);
    const double discount = num(v, u"DESCONTOTOTAL"_s), total = num(v, u"TOTAL"_s);
    // The header's total is printed as stored; the discount is shown for information and not taken
    // off again here.
    out << right(discount > 0 ? u"Desconto: "_s + amount(discount) + u" Total a  Pagar: "_s + amount(total)
                              : u"Total a Pagar: "_s + amount(total),
                 w);
    out << u"    Cliente     :"_s + plain(v.textOf(u"CLIENTE"_s));
    out << QString();
    db::Query ledger(&hub_.ZivaraRede);
    // When the ledger cannot be opened the payment lines are left out and the rest of the letter
    // is still returned.
    if (hub_.sql().OpenQueryRetrying(ledger, hub_.ZivaraRede,
                                     ledgerOf(v.textOf(u"NUMERO"_s)) + u" and cliente="_s + db::quote(v.textOf(u"CLIENTE"_s)) + u" order by recno"_s,
                                     false))
        for (ledger.first(); !ledger.eof(); ledger.next())
            out << u"  Em "_s + plain(txt(ledger, u"FORMAPAGAMENTO"_s)) + u' ' + cur + u':' + amount(num(ledger, u"VALORPREVISTO"_s));
    out << QString() << dashes(w);
    for (int i = 0; i < 5; ++i)
        out << QString();
    return out;
}

// The 135-column layout, which adds the customer's address block and the paid amounts. As in
// quickLetterLines, the caller must have checked that Venda has a row.
QStringList TEstoqueSaida::condensedQuickLetterLines()
{
    constexpr int w = 135;
    const db::Query& v = module->Venda();
    const QString cur = currency();
    const QString company = v.textOf(u"EMPRESA"_s);
    const QString si = QString(QChar(kCondensed));

    // The company texts of the document's company in a multi-company
    // installation; the hub's own texts stay as they are.
    QString name = shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa), address1 = shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa1),
            address2 = shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa2);
    // Only the value S replaces the three texts; otherwise those read from the settings above are
    // printed.
    if (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s) {
        db::Query config(&hub_.ZivaraRede), firm(&hub_.ZivaraRede);
        firstRow(hub_, config, u"select Empresa,EnderecoEmpresa2,EnderecoEmpresa1 from configgr limit 1"_s);
        firstRow(hub_, firm, u"select * from empresa where descricao="_s + db::quote(company) + u" limit 1"_s);
        // Takes the company's own text, then the general one of configgr when the own text is
        // blank or the company has no row, and empty text when configgr has no row either. A text
        // of spaces only counts as blank.
        const auto pick = [&](const QString& own, const QString& general) {
            const QString text = firm.isEmpty() ? QString() : txt(firm, own);
            return text.trimmed().isEmpty() ? (config.isEmpty() ? QString() : txt(config, general)) : text;
        };
        name = pick(u"empresanomecompleto"_s, u"Empresa"_s);
        address1 = pick(u"vendadados"_s, u"EnderecoEmpresa2"_s);
        address2 = pick(u"vendamensagem"_s, u"EnderecoEmpresa1"_s);
    }

    db::Query customer(&hub_.ZivaraRede);
    // The header holds the customer's name rather than a key, so the registration is found by
    // fantasia. Without one, field() gives empty values and the labels are still printed.
    firstRow(hub_, customer, u"select * from cliente where fantasia="_s + db::quote(v.textOf(u"CLIENTE"_s)) + u" limit 1"_s);
    // Trimming comes before the cut, so leading spaces do not use up the 43 characters.
    const auto cut = [](const QString& text) { return plain(text).trimmed().left(43); };

    QStringList out{si + u' ', u" "_s, u" "_s};
    for (const QString& text : {name, address1, address2})
        out << si + centred(plain(text), w);
    // The date here is the DataDisplay setting, not the computer's clock that quickLetterLines
    // uses.
    out << u" "_s << si + centred(u"Devolucao do Cliente - "_s + shell::cfg::text(hub_.settings, shell::cfg::DataDisplay), w) << u" "_s << si + dashes(w);
    out << si + u"Numero     :"_s + v.textOf(u"NUMERO"_s);
    out << si + u"Cliente    :"_s + cut(v.textOf(u"CLIENTE"_s));
    out << si + u"Endereco   :"_s + cut(field(customer, u"ENDERECO"_s));
    out << si + u"Complemeto :"_s + cut(field(customer, u"REFERENCIA"_s));
    out << si + u"Bairro     :"_s + cut(field(customer, u"BAIRRO"_s));
    out << si + u"Cidade     :"_s + plain(field(customer, u"CIDADE"_s)) + u"   UF.:"_s + field(customer, u"ESTADO"_s);
    out << si + u"Telefones  :"_s + field(customer, u"FONERESIDENCIAL"_s) + u" / "_s + field(customer, u"FONECOMERCIAL"_s);
    out << si + u"Contato    :"_s + plain(field(customer, u"APELIDO"_s)) + u"      Vendedor:"_s + v.textOf(u"VENDEDOR"_s).trimmed();
    out << si + dashes(w);
    out << si
               + u"                  Descricao do Produto                  |  UND  |   IPI   | Referencia  | Quantidade | Valor Unitario |   Valor Total  "_s;
    out << si + dashes(w);
    for (const QStringList& r : rowValues(module->Detalhe(), {u"DESCRICAO"_s, u"UNIDADE"_s, u"IPI"_s, u"CODIGO"_s, u"QTDE"_s,
                                                              u"PRECOVENDA"_s, u"VLDESCONTO"_s, u"TOTAL"_s})) {
        const double net = shell::ParseFloatText(r[5]) - shell::ParseFloatText(r[6]);
        // The columns of 56, 3, 3, 13, 12, 16 and 16 take 119 characters, and the bars with their
        // spaces the other 16, which gives the 135 of w. Quantities are printed with three
        // decimals.
        out << left(r[0], 56) + u"|  "_s + r[1].leftJustified(3) + u"  |   "_s + r[2].leftJustified(3) + u"   |"_s + r[3].leftJustified(13)
                   + u'|' + right(shell::FormatNumberText(shell::ParseFloatText(r[4]), 3), 12) + u'|' + right(amount(net), 16) + u'|'
                   + right(amount(shell::ParseFloatText(r[7])), 16);
    }
    out << dashes(w);
    const double discount = num(v, u"DESCONTOTOTAL"_s), total = num(v, u"TOTAL"_s);
    if (discount > 0)
        out << blanks(65) + u"  Desconto: "_s + amount(discount) + u" Total a  Pagar: "_s + amount(total);
    else
        out << blanks(75) + u"Total a Pagar: "_s + amount(total);
    out << QString();
    db::Query ledger(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(ledger, hub_.ZivaraRede, ledgerOf(v.textOf(u"NUMERO"_s)) + u" order by documento"_s, false))
        for (ledger.first(); !ledger.eof(); ledger.next()) {
            QString row = u"Pag Doc:"_s + txt(ledger, u"DOCUMENTO"_s) + u"  Venc:"_s + txt(ledger, u"DATAVENCIMENTO"_s) + u"  "_s + cur
                          + u':' + amount(num(ledger, u"VALORPREVISTO"_s)) + u"  "_s + txt(ledger, u"FORMAPAGAMENTO"_s);
            // A row without a payment date prints only its due date and expected amount; a paid
            // one adds the date and VALORREAL, which may differ from VALORPREVISTO.
            if (!txt(ledger, u"DATAPAGAMENTO"_s).isEmpty())
                row += u"  Pago:"_s + txt(ledger, u"DATAPAGAMENTO"_s) + u"  "_s + cur + u':' + amount(num(ledger, u"VALORREAL"_s));
            out << row;
        }
    out << QString() << dashes(w) << v.textOf(u"OBSERVACAO"_s);
    for (int i = 0; i < 7; ++i)
        out << QString();
    return out;
}

void TEstoqueSaida::CartaRapido()
{
    // With no document on the screen the command does nothing and shows no message.
    if (module->Venda().isOpen() && !module->Venda().isEmpty())
        printLines(hub_, u"Carta Rapido"_s, quickLetterLines());
}

void TEstoqueSaida::CartaRapidaComprimida()
{
    if (module->Venda().isOpen() && !module->Venda().isEmpty())
        printLines(hub_, u"Carta Rápida Comprimida"_s, condensedQuickLetterLines());
}

} // namespace stock::internal
