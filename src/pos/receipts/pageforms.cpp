/*
 * Turns a loaded receipt document into the two page notes, A4 and A5. Both take their texts from
 * the document and the logo from the settings, and both receive the three totals as finished
 * strings. The A4 note is built here and returned by value, while the A5 note belongs to the
 * caller, who passes it in. Only the A4 path composes the memo and looks up product weights.
 */
#include "pos/receipts/pageforms.h"
#include "pos/common/counterhelpers.h"
#include "pos/receipts/nsimplesa5.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/countercontext.h"
#include "pos/api/receiptdocument.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

printing::TCaixaSimplesA4 caixaSimplesA4(CounterContext& counter, const ReceiptDocument& d, const QString& paperType)
{
    shell::HubContext& hub = counter.hub();
    const int decimals = shell::MoneyDecimals();
    printing::TCaixaSimplesA4 a4;
    a4.decimals = decimals;
    a4.QrNomeVisivel = shell::cfg::isOn(hub, shell::cfg::networkOption::ImprimeRazaoSocial);
    a4.QrNome = d.customerField(u"Nome"_s);
    const QString cpf = d.customerField(u"CPF"_s);
    // The bare punctuation of the input mask counts as no CPF, just like an empty field; the CGC
    // is taken then.
    a4.CpfCnpj = !cpf.isEmpty() && cpf != u".   .  -"_s ? cpf : d.customerField(u"CGC"_s);
    a4.DataVenda = d.data;
    a4.QrNumero = d.numero;
    // A budget of a company in Minas Gerais loses one leading zero.
    if (d.headerTable == u"os"_s && shell::cfg::text(hub.settings, shell::cfg::EstadoEmpresa) == u"MINAS GERAIS"_s)
        a4.QrNumero = minasNumber(d.numero);
    // Without a configured path the image stays as it was; a file that cannot be read gives a null
    // QImage.
    if (!shell::cfg::text(hub.settings, shell::cfg::LogoEmpresa).isEmpty())
        a4.Imagem = QImage(shell::cfg::text(hub.settings, shell::cfg::LogoEmpresa));
    a4.QtdeItens = d.totalItens;
    a4.QrMensagem = d.endereco2;
    a4.QrDados = d.endereco1;
    a4.EmpresaVenda = d.nomeEmpresa;
    a4.QrTipoNota = d.title;
    a4.QrMemo1 = ledgerMemoLines(counter, d);
    // A budget replaces the ledger lines with its own two texts; under another title they stay,
    // and the sale's memo follows them if there is one.
    if (d.title == u"Orçamento"_s)
        a4.QrMemo1 = QStringList{d.previa, d.obsOrcamento};
    else if (!d.vendaMemo.isEmpty())
        a4.QrMemo1 << d.vendaMemo;
    // The document's total is net, so the discount is added back for the gross: 90 with 10 off
    // prints 100, 10 and 90.
    a4.Soma = shell::FormatNumberText(d.total + d.descontoTotal, decimals);
    a4.DescontoVisivel = d.descontoTotal > 0;
    a4.Desconto = shell::FormatNumberText(d.descontoTotal, decimals);
    a4.Liquido = shell::FormatNumberText(d.total, decimals);
    double weight = 0;
    for (const ReceiptItem& it : d.items) {
        a4.itens.push_back({it.codigo, it.descricao, it.unidade, it.qtde, it.precoVenda, it.vlDesconto, it.total});
        // The item is already in the list; other paper types only skip the weighing.
        if (paperType != u"PERSONALIZADO"_s)
            continue;
        db::Query product;
        // One lookup per item. A failed query or an unknown product adds nothing, while 2 units of
        // 1.5 add 3.
        if (hub.sql().OpenQueryRetrying(product, hub.ZivaraRede,
                                        u"select Peso from estoque where Empresa="_s + db::quote(it.empresa) + u" and Codigo="_s
                                            + db::quote(it.codigo) + u" limit 1"_s,
                                        false)
            && !product.isEmpty())
            weight += it.qtde * product.fieldByName(u"Peso"_s).asFloat();
    }
    if (weight > 0)
        a4.QrPEso = shell::FormatGeneral(weight);
    return a4;
}

// The items are appended, so the note has to come with an empty list. The reference and the home
// phone are not set here and keep what the note held.
void fillNoteA5(TNSimplesA5& note, CounterContext& counter, const ReceiptDocument& d)
{
    shell::HubContext& hub = counter.hub();
    note.QrNumero = d.numero;
    note.DataVenda = d.data;
    const QString cpf = d.customerField(u"CPF"_s);
    note.CpfCnpj = !cpf.isEmpty() && cpf != u".   .  -"_s ? cpf : d.customerField(u"CGC"_s);
    if (!shell::cfg::text(hub.settings, shell::cfg::LogoEmpresa).isEmpty())
        note.Imagem = QImage(shell::cfg::text(hub.settings, shell::cfg::LogoEmpresa));
    note.QrMensagem = d.endereco2;
    note.QrDados = d.endereco1;
    note.EmpresaVenda = d.nomeEmpresa;
    note.QrTipoNota = d.title;
    note.QrVendedor = d.vendedor;
    // Set before the totals, which are formatted with it below; the painted price columns use it
    // later.
    note.decimals = shell::MoneyDecimals();
    note.Cliente.nome = d.customerField(u"Nome"_s);
    note.Cliente.endereco = d.customerField(u"Endereco"_s);
    note.Cliente.bairro = d.customerField(u"Bairro"_s);
    note.Cliente.foneComercial = d.customerField(u"FoneComercial"_s);
    note.Cliente.cidade = d.customerField(u"Cidade"_s);
    // The values follow the order of Item: price before quantity, the reverse of the A4 list. The
    // surcharge is 0 on each line.
    for (const ReceiptItem& it : d.items)
        note.itens.push_back({it.codigo, it.descricao, it.precoVenda, it.qtde, it.vlDesconto, 0, it.total});
    note.Soma = shell::FormatNumberText(d.total + d.descontoTotal, note.decimals);
    note.Desconto = shell::FormatNumberText(d.descontoTotal, note.decimals);
    note.Liquido = shell::FormatNumberText(d.total, note.decimals);
}

} // namespace pos::internal
