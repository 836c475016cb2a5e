// The non-fiscal roll receipts of the current document: 79 columns in
// condensed print on 12 cm rolls, 65 columns on 10 cm rolls.
#include "stock/movement/internal.h"
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/rawtext.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/prices.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;
using namespace rawtext;

namespace {

// Turns the current sale into a list of text lines and hands it to the printing helper. Two entry
// points check that the sale dataset is open and has a row, then call one builder with a width
// flag, which picks the columns, the blank counts and how empty customer fields are treated. The
// builder reads the module's sale, line and payment datasets and looks up the customer and the
// products itself. Lines print in the order they are appended, so moving a step moves its text on
// paper.
enum class Roll { Cm12, Cm10 };

// The customer lines of a receipt: every line on the 12 cm roll, only the
// lines with a value on the 10 cm roll.
QStringList customerLines(const db::Query& c, Roll roll)
{
    const auto f = [&](const char* field) { return txt(c, QString::fromLatin1(field)); };
    const auto p = [&](const char* field) { return plain(f(field)).trimmed(); };
    const bool full = roll == Roll::Cm12;
    QStringList out;
    // The lookup matched FANTASIA with the document's CLIENTE, which the receipt prints above; the
    // narrow roll therefore leaves out a NOME equal to it.
    if (full || (!p("NOME").isEmpty() && plain(f("NOME")) != plain(f("FANTASIA"))))
        out << u"Razao Social:"_s + p("NOME");
    // The digits are read as a number, so an empty CPF or one made of zeros gives 0 and takes the
    // CNPJ branch; a CPF above zero leaves out the state registration too.
    if (shell::KeepDigits(f("CPF"), 15).toLongLong() > 0) {
        out << u"CPF:"_s + p("CPF");
    } else {
        if (full || !p("CGC").isEmpty())
            out << u"CNPJ:"_s + p("CGC");
        if (full || !p("INSCRICAOESTADUAL").isEmpty())
            out << u"INSC:"_s + p("INSCRICAOESTADUAL");
    }
    // The wide roll joins both phones with a slash on one line; the narrow one gives each its own
    // line.
    if (full) {
        out << u"Telefone:"_s + plain(f("FONERESIDENCIAL") + u'/' + f("FONECOMERCIAL")).trimmed();
    } else {
        if (!p("FONERESIDENCIAL").isEmpty())
            out << u"Telefone Residencial:"_s + p("FONERESIDENCIAL");
        if (!p("FONECOMERCIAL").isEmpty())
            out << u"Telefone Comercial:"_s + p("FONECOMERCIAL");
    }
    if (full || !f("ENDERECO").trimmed().isEmpty())
        out << u"Endereco:"_s + (f("logradouro") + u' ' + plain(f("ENDERECO")) + u' ' + f("numero")).trimmed();
    if (full || !f("BAIRRO").trimmed().isEmpty())
        out << u"Bairro:"_s + p("BAIRRO") + u"  CEP:"_s + f("CEP");
    if (full || !f("REFERENCIA").trimmed().isEmpty() || !f("CIDADE").trimmed().isEmpty())
        out << u"Referencia:"_s + p("REFERENCIA") + u"  - "_s + f("CIDADE");
    return out;
}

} // namespace

// Needs an open sale with a current row, which both callers check first.
QStringList TEstoqueSaida::rollReceiptLines(bool wide)
{
    const Roll roll = wide ? Roll::Cm12 : Roll::Cm10;
    const int w = wide ? 79 : 65;
    const db::Query& v = module->Venda();
    const QString cur = currency();
    const QString title = shell::cfg::text(hub_.settings, shell::cfg::TituloNotaA4);

    QStringList out{u" "_s, u" "_s, u" "_s};
    // The control character is added after centring, so it does not count as a column. It is sent
    // once, ahead of the first visible text.
    out << QString(QChar(kCondensed)) + centred(plain(shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa).left(w)), w);
    out << centred(plain(shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa1).left(w)), w);
    out << centred(plain(shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa2).left(w)), w);
    out << u" "_s;
    // Half of the free width goes in front: a title of 20 characters gets (79 - 20) / 2 = 29
    // blanks on the wide roll and 22 on the narrow one. The cut to w keeps the count from going
    // below zero.
    out << blanks((w - int(title.left(w).size())) / 2) + plain(title.left(45));
    out << u" "_s << dashes(w);
    out << u"Numero  :"_s + v.textOf(u"NUMERO"_s) + u" Data:"_s + v.textOf(u"DATA"_s);
    out << u"Cliente:"_s + plain(v.textOf(u"CLIENTE"_s)).trimmed();
    out << u"Vendedor:"_s + plain(v.textOf(u"VENDEDOR"_s));

    // The customer, when registered.
    db::Query customer(&hub_.ZivaraRede);
    if (firstRow(hub_, customer, u"select * from cliente where fantasia="_s + db::quote(v.textOf(u"CLIENTE"_s)) + u" limit 1"_s))
        out << customerLines(customer, roll);

    // The lines, with the supplier (12 cm) or the location (10 cm) of their
    // product; blank when the product is not registered.
    out << dashes(w);
    // The headings are as wide as the cells below them, given a currency sign of two characters;
    // change a width in both places.
    out << (wide ? u"Codigo|            Descricao             |Fornecedor| Qtde |"_s
                 : u"Codigo|Codigo Fabrica|  Localizacao   | Qtde |"_s)
               + cur + u" Unit| "_s + cur + u" Total  "_s;
    out << dashes(w);
    const QString company = v.textOf(u"EMPRESA"_s);
    // The order of this list fixes the indexes used on r below, from r[0] for the code to r[6] for
    // the company.
    const std::vector<QStringList> lines = rowValues(module->Detalhe(), {u"CODIGO"_s, u"CODIGOFORNECEDOR"_s, u"DESCRICAO"_s, u"QTDE"_s,
                                                                          u"PRECOVENDA"_s, u"TOTAL"_s, u"EMPRESA"_s});
    for (const QStringList& r : lines) {
        db::Query product(&hub_.ZivaraRede);
        QString fromProduct;
        // A line without a company of its own is looked up in the document's company.
        if (locateProduct(hub_, product, u"Codigo"_s, r[0], r[6].isEmpty() ? company : r[6]))
            fromProduct = txt(product, wide ? u"FORNECEDOR"_s : u"LOCALIZACAO"_s);
        const QString amounts = left(r[3], 6) + u'|' + right(amount(shell::ParseFloatText(r[4])), 7) + u'|'
                                + right(amount(shell::ParseFloatText(r[5])), 11);
        if (wide) {
            // The cells and their five bars fill the roll exactly: 6 + 34 + 10 + 6 + 7 + 11 + 5 =
            // 79.
            out << left(r[0], 6) + u'|' + left(r[2], 34) + u'|' + left(fromProduct, 10) + u'|' + amounts;
        } else {
            // Here 6 + 14 + 16 + 6 + 7 + 11 + 5 = 65 leaves no room for the description, which
            // goes on a line of its own.
            out << left(r[0], 6) + u'|' + left(r[1], 14) + u'|' + left(fromProduct, 16) + u'|' + amounts;
            out << r[2].left(w);
        }
    }
    out << dashes(w);

    // The totals.
    out << u"Obs:"_s + plain(v.textOf(u"OBSERVACAO"_s));
    // Counts the lines, not the units: two lines with quantities 5 and 3 print 2.
    out << blanks(wide ? 53 : 44) + u"Qtde Itens: "_s + QString::number(lines.size());
    const double discount = num(v, u"DESCONTOTOTAL"_s), total = num(v, u"TOTAL"_s);
    if (discount > 0)
        out << (wide ? blanks(16) + u"Desconto: "_s : u"    Desconto: "_s) + amount(discount)
                   + (wide ? blanks(18) + u"Total a Pagar: "_s : u"     Total a Pagar: "_s) + amount(total);
    else
        out << blanks(wide ? 53 : 33) + u"Total a Pagar: "_s + right(amount(total), 9);

    // The payments, with the administration fee of their form.
    const std::vector<QStringList> payments = rowValues(
        module->dataset(u"RecPag"_s), {u"VALORREAL"_s, u"VALORPREVISTO"_s, u"FORMAPAGAMENTO"_s, u"DATAVENCIMENTO"_s});
    if (!payments.empty()) {
        out << (wide ? u"------------------------------- Pagamentos ------------------------------------"_s
                     : u"--------------------------- Pagamentos --------------------------"_s);
        for (const QStringList& r : payments) {
            // The amount starts from VALORPREVISTO for paid and open rows alike; VALORREAL only
            // picks the wording below.
            const QString paid = cur + u':' + amount(hub_.prices().AddAdministrationFee(r[2], u"rede"_s, shell::ParseFloatText(r[1])));
            if (shell::ParseFloatText(r[0]) > 0)
                out << u"    Pago em "_s + plain(r[2]) + u' ' + paid;
            else
                out << u" Vencimento:"_s + r[3] + u"  Em "_s + plain(r[2]) + u' ' + paid;
        }
        out << dashes(w);
    }

    // The signature (12 cm) and the closing.
    if (wide) {
        out << QString() << QString() << QString();
        // 20 + 40 + 19 blanks and dashes make the 79 columns, as do 35 + 10 + 34 for the caption.
        out << blanks(20) + dashes(40) + blanks(19);
        out << blanks(35) + u"Assinatura"_s + blanks(34);
        out << QString();
    } else {
        out << QString() << QString();
    }
    // Centres the 34-character notice: (79 - 34) / 2 gives 22, and (65 - 34) / 2 is 15.5, taken as
    // 16.
    const int indent = wide ? 22 : 16;
    out << blanks(indent) + u"Este Cupom nao tem validade Fiscal"_s;
    out << blanks(indent) + dashes(34);
    // Seventeen empty lines feed the paper past the closing text.
    for (int i = 0; i < 3 + 14; ++i)
        out << QString();
    return out;
}

void TEstoqueSaida::Bobina12()
{
    if (module->Venda().isOpen() && !module->Venda().isEmpty())
        printLines(hub_, u"Bobina 12 cm"_s, rollReceiptLines(true));
}

void TEstoqueSaida::Bobina10()
{
    if (module->Venda().isOpen() && !module->Venda().isEmpty())
        printLines(hub_, u"Bobina 10 cm"_s, rollReceiptLines(false));
}

} // namespace stock::internal
