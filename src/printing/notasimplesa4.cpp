// The simple A4 note on the report engine.
#include "printing/api/notasimplesa4.h"
#include "platform/db/query.h"
#include "printing/notaform.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QRegularExpression>
#include <algorithm>
#include "shell/cfg.h"

namespace printing {

using namespace Qt::StringLiterals;
using report::Align;
using report::BandField;
using report::Format;

// Builds the A4 note, and the receipt that shares its form, as a banded report. The constructor
// sets the column table, Monta fits captions and visibility to the currency and country and keeps
// the item query, and cabecalhoRecibo fills the company and party texts for a receipt.
// PrNotaSimplesA4 is const and only reads these members, so the other calls must come before it.
// PreencheCabecalhoEmpresa stands apart: it writes a company heading through the caller's
// pointers.
TNotaSimplesA4::TNotaSimplesA4()
{
    // The design: the item number shows on quotes, the code takes its room
    // elsewhere; IPI sits between the quantity and the price.
    colunas = {
        {u"Item"_s, u"Ítem"_s, u"LUCROPRESUMIDO"_s, 4, 28, false, Format::Text, Align::Left},
        {u"Codigo"_s, u"Código"_s, u"CODIGO"_s, 34, 72, true, Format::Text, Align::Left},
        {u"CodigoFornecedor"_s, u"Código Forn"_s, u"CODIGOFORNECEDOR"_s, 108, 78, true, Format::Text, Align::Left},
        {u"Descricao"_s, u"Descrição"_s, u"DETALHADA"_s, 188, 196, true, Format::Text, Align::Left},
        {u"Unidade"_s, u"UN"_s, u"UNIDADE"_s, 386, 26, true, Format::Text, Align::Left},
        {u"Qtde"_s, u"Qtde"_s, u"QTDE"_s, 414, 40, true, Format::Text, Align::Right},
        {u"IPI"_s, u"% IPI"_s, u"IPI"_s, 456, 40, true, Format::Number, Align::Right},
        {u"Preco"_s, u"Preço R$"_s, u"PRECOVENDA"_s, 498, 70, true, Format::Number, Align::Right},
        {u"Desconto"_s, u"% Des"_s, u"DESCONTO"_s, 586, 40, true, Format::Number, Align::Right},
        {u"Acrescimo"_s, u"% Acré"_s, u"ACRESCIMO"_s, 628, 40, true, Format::Number, Align::Right},
        {u"Pagar"_s, u"Pagar R$"_s, u"TOTAL"_s, 670, 48, true, Format::Number, Align::Right},
    };
}

void TNotaSimplesA4::Monta(db::Query& rows, const QString& currency, double ipiTotal, const QString& country,
                           double netInDollars)
{
    // Only the address is kept, so the query must still exist when PrNotaSimplesA4 passes rows_ to
    // notaLinhas.
    rows_ = &rows;
    const QString pay = coluna(u"Pagar"_s).caption;
    // The caption of the Pagar column doubles as a mode mark. With "Visto" or "Novo" in it, the
    // whole block is skipped: no caption gets the currency and the IPI total keeps its visibility.
    if (pay != u"Visto"_s && pay != u"Novo"_s) {
        coluna(u"Preco"_s).caption = u"Preço "_s + currency;
        coluna(u"Pagar"_s).caption = u"Pagar "_s + currency;
        // A label already turned into "Acréscimo:" shows a surcharge, so the discount wording must
        // not replace it.
        if (LbOutrosDescontos.caption != u"Acréscimo:"_s)
            LbOutrosDescontos.caption = u"Outros Desc. "_s + currency + u" :"_s;
        LbTotIpi.caption = u"Total de Ipi "_s + currency + u":"_s;
        LbTotIpi.visible = ipiTotal != 0;
    }
    // This has to follow the block above, since it overrides it: with an ipiTotal of 0 the row was
    // just hidden, and here it is shown again to carry the net value in dollars in place of the
    // IPI.
    if (country == u"ANGOLA"_s) {
        LbTotIpi.visible = true;
        LbTotIpi.caption = u"Valor US$:"_s;
        Ipi = shell::FormatNumberText(netInDollars, decimals);
        LbCpfCnpj = u"NIF"_s;
        LbCep = u"C.P."_s;
        coluna(u"IPI"_s).visible = false;
        InscricaoVisivel = false;
    }
}

// With MultiEmpresa other than "S" the function returns before touching any output, so the
// caller's texts and logo stay as they were. Each pointer may be null, and that part is then
// skipped.
void PreencheCabecalhoEmpresa(shell::HubContext& hub, const QString& company, QString* name, QString* second,
                              QImage* logo, QString* third)
{
    if (shell::cfg::text(hub.settings, shell::cfg::MultiEmpresa) != u"S"_s)
        return;
    // These settings are the fallback. They remain when the query fails, finds no company, or
    // finds one with both name fields blank.
    QString texts[3] = {shell::cfg::text(hub.settings, shell::cfg::NomeEmpresa), shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa1), shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa2)};
    db::Query firm(&hub.ZivaraRede);
    if (hub.sql().OpenQueryRetrying(firm, hub.ZivaraRede,
                              u"select * from empresa where descricao="_s + db::quote(company) + u" limit 1"_s, false)
        && !firm.isEmpty()) {
        const auto field = [&](const QString& f) { return firm.fieldByName(f).asString(); };
        // An empty LOGOMARCA leaves the caller's image unchanged.
        if (logo && !field(u"LOGOMARCA"_s).isEmpty())
            logo->loadFromData(firm.fieldByName(u"LOGOMARCA"_s).asBytes());
        // The three texts change as a set, never one by one. If empresanomecompleto is filled but
        // vendadados is blank, the third line prints blank and does not fall back to the settings.
        if (!field(u"empresanomecompleto"_s).trimmed().isEmpty())
            texts[0] = field(u"empresanomecompleto"_s), texts[1] = field(u"vendamensagem"_s), texts[2] = field(u"vendadados"_s);
        else if (!field(u"RAZAOSOCIAL"_s).trimmed().isEmpty())
            texts[0] = field(u"RAZAOSOCIAL"_s), texts[1] = field(u"ENDERECO"_s),
            texts[2] = field(u"BAIRRO"_s) + u" Cep:"_s + field(u"CEP"_s) + u" Tel.:"_s + field(u"TELEFONE"_s);
    }
    firm.close();
    // The order here must match texts: name, second line, third line. The logo sits between them
    // in the parameter list but is handled above.
    QString* targets[3] = {name, second, third};
    for (int i = 0; i < 3; ++i)
        if (targets[i])
            *targets[i] = texts[i];
}

void TNotaSimplesA4::cabecalhoRecibo(shell::HubContext& hub, const db::Query& party, bool supplier)
{
    internal::notaEmpresa(hub, Imagem, EmpresaVenda, QrMensagem, QrDados);
    QrTipoNota = u"RECIBO"_s;
    QrTipoNotaFonte = 20;
    QrTipoNotaAltura = 40;
    // A closed or empty query, or a column the party's table lacks, yields an empty text, so
    // customers and suppliers can share the code below.
    auto field = [&party](const QString& name) {
        return party.isOpen() && !party.isEmpty() && party.hasField(name) ? party.textOf(name) : QString();
    };
    Fantasia = field(u"FANTASIA"_s);
    Nome = field(u"NOME"_s);
    QrInscricaoEstadual = field(u"INSCRICAOESTADUAL"_s);
    FoneCom = field(u"FONECOMERCIAL"_s);
    Fax = field(u"FAX"_s);
    Bairro = field(u"BAIRRO"_s);
    Cidade = field(u"CIDADE"_s);
    // The state may be stored as ESTADO or as UF; UF is read only when ESTADO is empty.
    Estado = field(u"ESTADO"_s).isEmpty() ? field(u"UF"_s) : field(u"ESTADO"_s);
    Cep = field(u"CEP"_s);
    Endereco = supplier ? field(u"ENDERECO"_s).trimmed()
                        : (field(u"LOGRADOURO"_s).trimmed() + u" "_s + field(u"ENDERECO"_s) + u" "_s + field(u"NUMERO"_s)).trimmed();
    const QString cpf = field(u"CPF"_s);
    // The CPF counts only if its digits form a number above zero. "000.000.000-00" becomes 0, as
    // does an empty text, and both fall back to CGC. The digits are stripped from a copy because
    // remove changes the string in place, and cpf is printed with its punctuation.
    CpfCnpj = QString(cpf).remove(QRegularExpression(u"\\D"_s)).toLongLong() > 0 ? cpf : field(u"CGC"_s);
}

std::shared_ptr<report::BandedReport> TNotaSimplesA4::PrNotaSimplesA4() const
{
    constexpr double u = kUnit;
    constexpr double line = 4.5;
    auto r = internal::notaCabecalho(EmpresaVenda, QrMensagem, QrDados, Imagem, decimals);

    // The note's title (and number) over the party, at its own size.
    const auto text = internal::notaTexto;
    // A reference into the report, so each push_back below lands directly in the page heading.
    std::vector<BandField>& head = r->pageChild.fields;
    const double width = r->pageWidth() - r->margins.left() - r->margins.right();
    // QrTipoNotaAltura is in design units and kUnit scales it to the page. The title takes at
    // least one text line, and everything below is placed from this height.
    const double titleHeight = std::max(line, QrTipoNotaAltura * u);
    // A blank number leaves the title alone; "RECIBO" with number 15 prints "RECIBO  Nº 15".
    BandField kind = text(u"QrTipoNota"_s, QrNumero.trimmed().isEmpty() ? QrTipoNota.trimmed() : (QrTipoNota + u"  Nº "_s + QrNumero).trimmed(),
                          0, 0, width);
    kind.align = Align::Center;
    kind.bold = true;
    kind.fontSize = QrTipoNotaFonte;
    kind.height = titleHeight;
    head.push_back(kind);

    // The party over the column titles.
    const double t = titleHeight;
    head.push_back(text(u"DataVenda"_s, u"Data: "_s + DataVenda, 0, t, 45));
    head.push_back(text(u"QrApelido"_s, u"ATT: "_s + QrApelido, 50, t, 80));
    if (LbPeso.visible)
        head.push_back(text(u"QrPEso"_s, LbPeso.caption + u' ' + QrPEso, 140, t, 50));
    head.push_back(text(u"Nome"_s, u"Cliente: "_s + Nome, 0, t + line, 110));
    head.push_back(text(u"Fantasia"_s, Fantasia, 115, t + line, 75));
    head.push_back(text(u"CpfCnpj"_s, LbCpfCnpj + u' ' + CpfCnpj, 0, t + 2 * line, 70));
    if (InscricaoVisivel)
        head.push_back(text(u"QrInscricaoEstadual"_s, u"IE: "_s + QrInscricaoEstadual, 75, t + 2 * line, 55));
    // Empty phones leave extra blanks in the join, and simplified folds them into one.
    head.push_back(text(u"FoneCom"_s, u"Fone: "_s + QStringList{FoneCom, FoneRes, Fax}.join(u' ').simplified(), 135, t + 2 * line, 55));
    head.push_back(text(u"Endereco"_s, u"Endereço: "_s + Endereco, 0, t + 3 * line, 110));
    head.push_back(text(u"Bairro"_s, Bairro, 115, t + 3 * line, 75));
    head.push_back(text(u"Cidade"_s, QStringList{Cidade, Estado, Cep.isEmpty() ? QString() : LbCep + u' ' + Cep}.join(u"  "_s).trimmed(), 0, t + 4 * line, 110));
    // The column titles start at t + 23.5 and end one line lower at t + 28, so this height of t +
    // 29 leaves 1 below the rule under them.
    r->pageChild.height = t + 6 * line + 2;

    // One band per item.
    const double titles = t + 5 * line + 1;
    internal::notaColunas(*r, colunas, u, titles, line);
    // The separators between the column titles: one between two columns
    // that print, none beside a hidden one.
    std::vector<const Coluna*> shown;
    for (const Coluna& c : colunas)
        if (c.visible)
            shown.push_back(&c);
    // Neighbours are found by position on paper, whatever order the table lists them in.
    std::sort(shown.begin(), shown.end(), [](const Coluna* a, const Coluna* b) { return a->left < b->left; });
    // Written as i + 1 < size because size() - 1 would wrap around to a huge value when no column
    // is visible.
    for (size_t i = 0; i + 1 < shown.size(); ++i) {
        // The line goes midway between one column's right edge and the next one's left. Codigo
        // ends at 34 + 72 = 106 and CodigoFornecedor starts at 108, giving 107. With IPI hidden,
        // Qtde ends at 454 and Preco starts at 498, giving 476.
        const double right = shown[i]->left + shown[i]->width, next = shown[i + 1]->left;
        // Zero width with a height of one line makes this rule vertical; the one under the titles
        // has a width instead.
        BandField separator = text(u"Linha%1"_s.arg(i, 2, 10, QLatin1Char('0')), QString(), (right + next) / 2 * u, titles, 0);
        separator.rule = true;
        separator.height = line;
        head.push_back(separator);
    }
    // A line under the titles.
    BandField under = text(u"LinhaTitulos"_s, QString(), 0, titles + line, width);
    under.rule = true;
    head.push_back(under);

    // The totals, then the payment lines and notes.
    internal::NotaRodape foot{r->summary.fields, line};
    foot.texto(u"QtdeItens"_s, u"Qtde Itens "_s + QtdeItens, 0, 45);
    // A hidden label adds no row at all, which is how the LbTotIpi.visible set in Monta drops the
    // IPI total.
    const auto total = [&](const QString& name, const Control& label, const QString& value) {
        if (!label.visible)
            return;
        foot.total(name, label.caption, value);
    };
    total(u"Soma"_s, LbTotalNota, Soma);
    total(u"Desconto"_s, LbOutrosDescontos, Desconto);
    total(u"Ipi"_s, LbTotIpi, Ipi);
    total(u"Liquido"_s, LbTotalPagar, Liquido);
    if (QrVisto)
        foot.vistoAceite();
    foot.memo(u"QrMemo1_"_s, QrMemo1, 190);
    // Read only after the last footer call, because foot.top then reflects everything placed.
    r->summary.height = foot.top + 1;
    internal::notaLinhas(*r, rows_);
    return r;
}

} // namespace printing
