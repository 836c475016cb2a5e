// The DAV note of a quote on the report engine.
#include "printing/api/notasimplesdav.h"
#include "data/documentkinds.h"
#include "platform/db/sqltext.h"
#include "printing/notaform.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"

namespace printing {

using namespace Qt::StringLiterals;
using report::Align;
using report::BandField;
using report::Format;

// The columns tile the 190-wide line with a gap of 1 between neighbours. Item takes 0 to 9, Codigo
// starts at 10 and ends at 28, CodigoFornecedor starts at 29, and Pagar runs from 172 to 190.
// Widening one column means shifting those to its right.
TNotaSimplesDav::TNotaSimplesDav()
{
    colunas = {
        {u"Item"_s, u"Ítem"_s, u"LUCROPRESUMIDO"_s, 0, 9, true, Format::Text, Align::Left},
        {u"Codigo"_s, u"Código"_s, u"CODIGO"_s, 10, 18, true, Format::Text, Align::Left},
        {u"CodigoFornecedor"_s, u"Código Forn"_s, u"CODIGOFORNECEDOR"_s, 29, 18, true, Format::Text, Align::Left},
        {u"Descricao"_s, u"Descrição"_s, u"DETALHADA"_s, 48, 50, true, Format::Text, Align::Left},
        {u"Unidade"_s, u"UN"_s, u"UNIDADE"_s, 99, 7, true, Format::Text, Align::Left},
        {u"Qtde"_s, u"Qtde"_s, u"QTDE"_s, 107, 12, true, Format::Text, Align::Right},
        {u"Preco"_s, u"Preço R$"_s, u"PRECOVENDA"_s, 120, 18, true, Format::Number, Align::Right},
        {u"Desconto"_s, u"% Des"_s, u"DESCONTO"_s, 139, 10, true, Format::Number, Align::Right},
        {u"Acrescimo"_s, u"% Acré"_s, u"ACRESCIMO"_s, 150, 10, true, Format::Number, Align::Right},
        {u"IPI"_s, u"% IPI"_s, u"IPI"_s, 161, 10, true, Format::Number, Align::Right},
        {u"Pagar"_s, u"Pagar R$"_s, u"TOTAL"_s, 172, 18, true, Format::Number, Align::Right},
    };
}

// Fills the note from the os row and its osdet lines. It has to run before Monta, which reads the
// label and the IPI text set here, and before PrNotaSimplesDav. When the quote can't be read or
// has no row, it returns with only the company's own fields and the decimals filled in.
void TNotaSimplesDav::Abre(shell::HubContext& hub, const QString& company, const QString& number)
{
    Venda.setConnection(&hub.ZivaraRede);
    OsDet.setConnection(&hub.ZivaraRede);
    // One condition serves both tables, so header and lines always belong to the same number and
    // company. Both values pass through db::quote because the statement is built as text.
    const QString key = u"numero="_s + db::quote(number) + u" and empresa="_s + db::quote(company);
    const bool quote = hub.sql().OpenQueryRetrying(Venda, hub.ZivaraRede, u"select * from os where "_s + key, false);
    // The lines quoted: a line struck out is neither printed nor summed.
    if (!hub.sql().OpenQueryRetrying(OsDet, hub.ZivaraRede,
                                     u"select * from osdet where "_s + key + u" and "_s + data::linesMovingStock() + u" order by recno"_s,
                                     false))
        OsDet.close();
    decimals = std::max(0, shell::MoneyDecimals());
    internal::notaEmpresa(hub, Imagem, EmpresaVenda, QrMensagem, QrDados);
    QrNomeEmitente = EmpresaVenda;
    QrEmitenteCnpj = shell::cfg::text(hub.settings, shell::cfg::CnpjEmpresa);
    if (!quote || Venda.isEmpty())
        return;

    // The addressee: the registered customer, else the prospect.
    const QString customer = Venda.textOf(u"CLIENTE"_s);
    Numero = Venda.textOf(u"NUMERO"_s);
    DataVenda = Venda.textOf(u"DATA"_s);
    // The customer name held by the quote stands unless a matching record below has a NOME that
    // isn't blank.
    QrDestinatarioNome = customer;
    // The order matters: clipot is read only when cliente fails to open or has no match, and the
    // first match ends the loop.
    for (const QString& table : {u"cliente"_s, u"clipot"_s}) {
        db::Query party(&hub.ZivaraRede);
        if (!hub.sql().OpenQueryRetrying(party, hub.ZivaraRede,
                                   u"select * from "_s + table + u" where fantasia="_s + db::quote(customer) + u" limit 1"_s, false)
            || party.isEmpty())
            continue;
        if (!party.textOf(u"NOME"_s).trimmed().isEmpty())
            QrDestinatarioNome = party.textOf(u"NOME"_s);
        const QString cpf = party.textOf(u"CPF"_s);
        // The CPF is used only when its digits make a number other than zero. An empty CPF or
        // "000.000.000-00" gives 0, so the CGC is taken instead.
        QrDestinatarioCnpj = shell::KeepDigits(cpf, 15).toLongLong() != 0 ? cpf : party.textOf(u"CGC"_s);
        break;
    }

    const auto money = [&](double v) { return shell::FormatNumberText(v, decimals); };
    double quantity = 0, items = 0, ipi = 0;
    // The lines are closed when their query failed; the three sums then stay 0 and the note is
    // still built, without rows.
    if (OsDet.isOpen()) {
        for (OsDet.first(); !OsDet.eof(); OsDet.next()) {
            quantity += shell::ParseFloatText(OsDet.textOf(u"QTDE"_s));
            items += shell::ParseFloatText(OsDet.textOf(u"TOTAL"_s));
            ipi += shell::ParseFloatText(OsDet.textOf(u"VLIPI"_s));
        }
        // The loop leaves the cursor past the last row, and the same query later supplies the
        // printed lines, so it goes back to the first.
        if (!OsDet.isEmpty())
            OsDet.first();
    }
    // The amount to pay comes from the quote's header and not from the lines, whose sum fills only
    // Soma.
    const double total = shell::ParseFloatText(Venda.textOf(u"TOTAL"_s));
    const double discount = shell::ParseFloatText(Venda.textOf(u"DESCONTOTOTAL"_s));
    const double surcharge = shell::ParseFloatText(Venda.textOf(u"ACRESCIMOTOTAL"_s));
    QtdeItens = shell::FormatGeneral(quantity);
    Soma = money(items);
    Desconto = money(discount);
    // Without a discount the line shows the surcharge the amount to pay holds.
    if (!(discount > 0) && surcharge > 0) {
        Desconto = money(surcharge);
        // Monta compares the label with this exact text to leave it alone, so a change here must
        // be made there too.
        LbOutrosDescontos = u"Acréscimo:"_s;
    }
    Ipi = money(ipi);
    Liquido = money(total);
    QrVendedor = Venda.textOf(u"VENDEDOR"_s);
    QrClienteCiente = customer;
    const QString note = Venda.textOf(u"OBSERVACAO"_s).trimmed();
    if (!note.isEmpty())
        QrMemo1 = note.split(u'\n');
}

// Puts the currency into captions and labels. A Pagar caption of "Visto" or "Novo" stops it at
// once, leaving the labels and IpiVisivel as they were.
void TNotaSimplesDav::Monta(const QString& currency)
{
    const QString pay = coluna(u"Pagar"_s).caption;
    if (pay == u"Visto"_s || pay == u"Novo"_s)
        return;
    coluna(u"Preco"_s).caption = u"Preço "_s + currency;
    coluna(u"Pagar"_s).caption = u"Pagar "_s + currency;
    if (LbOutrosDescontos != u"Acréscimo:"_s)
        LbOutrosDescontos = u"Outros Desc."_s + currency + u":"_s;
    LbTotIpi = u"Total de Ipi "_s + currency + u":"_s;
    // The test reads the formatted text, not the sum: an IPI of 0.004 shown with two decimals
    // counts as zero and its line is left out.
    IpiVisivel = shell::ParseFloatText(Ipi) != 0;
}

// Builds the report from the fields that Abre and Monta filled. The lines are handed over as a
// pointer to OsDet, so keep this object alive while the report is in use.
std::shared_ptr<report::BandedReport> TNotaSimplesDav::PrNotaSimplesDav()
{
    constexpr double line = 4.5;
    auto r = internal::notaCabecalhoJunto(EmpresaVenda, QrMensagem, QrDados, u"DOCUMENTO AUXILIAR DE VENDA - ORÇAMENTO"_s, Imagem,
                                          decimals);

    const auto text = internal::notaTexto;
    std::vector<BandField>& head = r->pageChild.fields;
    // Running height of the heading. Seven rows of 4.5 bring it to 31.5, so the column captions
    // start at 32.5 and the band is 38 high. A row added here moves the captions down with it.
    double top = 0;
    for (const QString& fixed : {u"NÃO É DOCUMENTO FISCAL - NÃO É VÁLIDO COMO RECIBO E COMO GARANTIA DE MERCADORIA"_s,
                                 u"NÃO COMPROVA PAGAMENTO"_s}) {
        head.push_back(text(QString(), fixed, 0, top, 190));
        top += 4.5;
    }
    head.push_back(text(u"Numero"_s, u"Nº "_s + Numero + u"   Data: "_s + DataVenda, 0, top, 190));
    top += line;
    head.push_back(text(QString(), u"Identificação do Estabelecimento Emitente"_s, 0, top, 190));
    top += line;
    head.push_back(text(u"QrNomeEmitente"_s, u"Denominação: "_s + QrNomeEmitente, 0, top, 120));
    head.push_back(text(u"QrEmitenteCnpj"_s, u"CNPJ: "_s + QrEmitenteCnpj, 125, top, 65));
    top += line;
    head.push_back(text(QString(), u"Identificação do Destinatário"_s, 0, top, 190));
    top += line;
    head.push_back(text(u"QrDestinatarioNome"_s, u"Nome: "_s + QrDestinatarioNome, 0, top, 120));
    head.push_back(text(u"QrDestinatarioCnpj"_s, u"CNPJ/CPF: "_s + QrDestinatarioCnpj, 125, top, 65));
    top += line;
    r->pageChild.height = top + line + 2;
    internal::notaColunas(*r, colunas, 1, top + 1, line);

    internal::NotaRodape foot{r->summary.fields, line};
    foot.itensVolumes(QtdeItens);
    foot.total(u"Soma"_s, u"Total  da Nota R$ :"_s, Soma);
    foot.total(u"Desconto"_s, LbOutrosDescontos, Desconto);
    if (IpiVisivel)
        foot.total(u"Ipi"_s, LbTotIpi, Ipi);
    foot.total(u"Liquido"_s, u"Total  a Pagar R$ :"_s, Liquido);
    foot.responsavel(u"QrVendedor"_s, QrVendedor, u"QrClienteCiente"_s, QrClienteCiente);
    foot.vistoAceite();
    foot.memo(u"QrMemo1_"_s, QrMemo1, 190);
    foot.texto(QString(), u"è vedada a autenticação deste documento"_s, 0, 190);
    // Read after the last footer call, because foot.top grows as the rows are added.
    r->summary.height = foot.top + line + 1;
    internal::notaLinhas(*r, OsDet.isOpen() ? &OsDet : nullptr);
    return r;
}

} // namespace printing
