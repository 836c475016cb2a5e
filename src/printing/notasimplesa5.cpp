// The simple A5 note on the report engine.
#include "printing/api/notasimplesa5.h"
#include "platform/db/query.h"
#include "printing/notaform.h"
#include "printing/api/preview.h"
#include <algorithm>

namespace printing {

using namespace Qt::StringLiterals;
using report::Align;
using report::BandField;
using report::Format;

// Builds the A5 note as a landscape banded report, with a Letter variant that reuses everything
// but the column table and page size. VendaNotaPreview shows the order needed: Monta stores the
// item query and fits the captions, NotaSimplesA5 turns the members into a report, and the result
// goes to the preview. NomePrint and DimensionaMemo set the address line and footer size that
// NotaSimplesA5 reads, so they must run before it.
TNotaSimplesA5::TNotaSimplesA5()
{
    colunas = {
        {u"Codigo"_s, u"Código"_s, u"CODIGO"_s, 0, 24, true, Format::Text, Align::Left},
        {u"Descricao"_s, u"Descrição"_s, u"DETALHADA"_s, 25, 62, true, Format::Text, Align::Left},
        {u"Unidade"_s, u"Un"_s, u"UNIDADE"_s, 88, 8, true, Format::Text, Align::Left},
        {u"Qtde"_s, u"Qtde"_s, u"QTDE"_s, 97, 12, true, Format::Text, Align::Right},
        {u"Preco"_s, u"Preço R$"_s, u"PRECOVENDA"_s, 110, 18, true, Format::Number, Align::Right},
        {u"Desconto"_s, u"% Desc."_s, u"DESCONTO"_s, 129, 11, true, Format::Number, Align::Right},
        {u"Acrescimo"_s, u"% Acrés"_s, u"ACRESCIMO"_s, 141, 11, true, Format::Number, Align::Right},
        {u"Pagar"_s, u"Pagar R$"_s, u"TOTAL"_s, 153, 20, true, Format::Number, Align::Right},
    };
}

// The base constructor has already filled colunas with the A5 layout, and this one edits that
// table, so a change to the positions there also moves the Letter columns.
TNotaSimplesA5Letter::TNotaSimplesA5Letter()
{
    std::erase_if(colunas, [](const Coluna& c) { return c.name == u"Acrescimo"_s; });
    // The room of the surcharge goes to the description.
    for (Coluna& c : colunas) {
        // The surcharge frees 11 plus a gap of 1, hence 12. The description grows from 62 to 74
        // and now ends at 99, Unidade moves from 88 to 100, and Desconto from 129 to 141, ending
        // at 152. Pagar stays at 153, already next to it, and Codigo at 0 is left of the test.
        if (c.name == u"Descricao"_s)
            c.width += 12;
        else if (c.left > 25)
            c.left += c.name == u"Pagar"_s ? 0 : 12;
    }
    pagina_ = QPageSize(QPageSize::Letter);
}

void TNotaSimplesA5::DimensionaMemo(int payments, int observationLines)
{
    QrMemo1Altura = payments > 6 ? observationLines * 24 + payments * 24 : observationLines * 12 + payments * 30;
    // Still in design units; NotaSimplesA5 scales it by kUnit.
    RodapeAltura = QrMemo1Altura + MemoShapeAltura + 15;
}

void TNotaSimplesA5::Monta(db::Query& rows, const QString& currency, const QString& country)
{
    rows_ = &rows;
    // Matches both the initial "Pagar R$" and the "Pagar" plus currency written here, so a second
    // call can change the currency. A caption with another first letter keeps all five texts as
    // they are.
    if (coluna(u"Pagar"_s).caption.startsWith(u'P')) {
        coluna(u"Preco"_s).caption = u"Preço "_s + currency;
        coluna(u"Pagar"_s).caption = u"Pagar "_s + currency;
        LbOutrosDescontos = u"Outros Descontos "_s + currency + u" :"_s;
        LbTotalNota = u"Total  da Nota "_s + currency + u" :"_s;
        LbTotalPagar = u"Total  a Pagar "_s + currency + u" :"_s;
    }
    if (country == u"ANGOLA"_s) {
        LbCpfCnpj = u"NIF"_s;
        LbCep = u"C.P."_s;
        InscricaoVisivel = false;
    }
}

void TNotaSimplesA5::NomePrint(const db::Query& party, bool supplier)
{
    const auto field = [&](const QString& name) { return party.textOf(name).trimmed(); };
    QString line = field(u"ENDERECO"_s) + u" - "_s + field(u"BAIRRO"_s) + u" - "_s + field(u"CIDADE"_s);
    // Only customers get the reference added after the city.
    if (!supplier)
        line += u' ' + field(u"REFERENCIA"_s);
    // Set, not added: every page of the note shows the one line.
    QrEndereco = line.trimmed();
}

std::shared_ptr<report::BandedReport> TNotaSimplesA5::NotaSimplesA5() const
{
    constexpr double line = 4.5;
    // The title is handed to the heading helper here, so the party fields start at 0 with no title
    // offset as on the A4 note.
    auto r = internal::notaCabecalhoJunto(EmpresaVenda, QrMensagem, QrDados, QrTipoNota.trimmed(), Imagem, decimals);
    r->orientation = QPageLayout::Landscape;
    r->pageSize = pagina_;

    const auto text = internal::notaTexto;
    std::vector<BandField>& head = r->pageChild.fields;
    head.push_back(text(u"Numero"_s, u"Doc.: "_s + Numero, 0, 0, 50));
    head.push_back(text(u"NF"_s, u"N.F.: "_s + NF, 52, 0, 38));
    head.push_back(text(u"DataVenda"_s, LbData + u' ' + DataVenda, 92, 0, 36));
    if (EmissaoVisivel)
        head.push_back(text(u"QrEmissao"_s, u"Emissão: "_s + QrEmissao, 129, 0, 44));
    head.push_back(text(u"Nome"_s, u"Nome: "_s + Nome, 0, line, 110));
    head.push_back(text(u"CpfCnpj"_s, LbCpfCnpj + u' ' + CpfCnpj, 115, line, 58));
    head.push_back(text(u"QrEndereco"_s, u"Endereço: "_s + QrEndereco, 0, 2 * line, 173));
    if (InscricaoVisivel)
        head.push_back(text(u"InscricaoEstadual"_s, u"Insc. Est.: "_s + InscricaoEstadual, 0, 3 * line, 60));
    head.push_back(text(u"Cep"_s, LbCep + u' ' + Cep, 65, 3 * line, 40));
    head.push_back(text(u"FoneComercial"_s, u"Fone: "_s + FoneComercial, 110, 3 * line, 63));
    // The titles start at 4 * 4.5 + 1 = 19 and take one line to 23.5; the height of 24.5 leaves 1
    // below them.
    r->pageChild.height = 5 * line + 2;

    // The scale is 1 because this table is already in page units, unlike the A4 one, which needs
    // kUnit.
    internal::notaColunas(*r, colunas, 1, 4 * line + 1, line);

    internal::NotaRodape foot{r->summary.fields, line};
    for (const auto& [name, label, value] : {std::tuple{u"Soma"_s, LbTotalNota, Soma},
                                             std::tuple{u"Desconto"_s, LbOutrosDescontos, Desconto},
                                             std::tuple{u"Liquido"_s, LbTotalPagar, Liquido}}) {
        // TotaisVisiveis drops all three rows, while DescontoVisivel drops only the discount. The
        // test compares the name, so renaming "Desconto" in the list above would break it.
        if (!TotaisVisiveis || (name == u"Desconto"_s && !DescontoVisivel))
            continue;
        foot.total(name, label, value, 100, 45, 28);
    }
    // The signature spans 0 to 100 and the seller 105 to 173, side by side, so proxima comes only
    // after both.
    foot.texto(u"QrVisto"_s, QrVisto + u" ______________________  Data ___/____/_____"_s, 0, 100);
    foot.texto(u"Vendedor"_s, u"Vendedor: "_s + Vendedor, 105, 68);
    foot.proxima();
    foot.memo(u"QrMemo_"_s, QrMemo, 173);
    // The footer is never lower than the memo sized for its lines wants.
    r->summary.height = std::max(foot.top + 1, RodapeAltura * kUnit);
    internal::notaLinhas(*r, rows_);
    return r;
}

std::shared_ptr<report::BandedReport> TNotaSimplesA5::VendaNotaPreview(QWidget* owner, db::Query& rows,
                                                                       const QString& currency, const QString& country,
                                                                       const QString& mode)
{
    // Must precede NotaSimplesA5, which copies the captions into the report as they stand at that
    // moment.
    Monta(rows, currency, country);
    std::shared_ptr<report::BandedReport> report = NotaSimplesA5();
    PreVisualizaNovo(owner, report, mode);
    return report;
}

} // namespace printing
