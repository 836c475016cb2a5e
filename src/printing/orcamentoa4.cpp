// The quote model on the report engine.
#include "printing/api/orcamentoa4.h"
#include "platform/db/query.h"
#include "printing/notaform.h"
#include "shell/routines/conversions.h"

namespace printing {

using namespace Qt::StringLiterals;
using report::Align;
using report::BandField;
using report::Format;

// Four columns with a gap of 2 between them: 0 to 110, 112 to 132, 134 to 160 and 162 to 190.
TOrcamentoA4::TOrcamentoA4()
{
    colunas = {
        {u"Descricao"_s, u"Descrição"_s, u"DETALHADA"_s, 0, 110, true, Format::Text, Align::Left},
        {u"Qtde"_s, u"Qtde"_s, u"QTDE"_s, 112, 20, true, Format::Text, Align::Right},
        {u"Preco"_s, u"Preço R$"_s, u"PRECOVENDA"_s, 134, 26, true, Format::Number, Align::Right},
        {u"Pagar"_s, u"Pagar R$"_s, u"TOTAL"_s, 162, 28, true, Format::Number, Align::Right},
    };
}

// Keeps the address of the caller's query, not its rows. OrcamentoA4 passes it on, so the query
// has to outlive the report's use.
void TOrcamentoA4::Monta(db::Query& rows, const QString& currency, const QString& country)
{
    rows_ = &rows;
    coluna(u"Preco"_s).caption = u"Preço "_s + currency;
    coluna(u"Pagar"_s).caption = u"Pagar "_s + currency;
    if (LbOutrosDescontos != u"Acréscimo:"_s)
        LbOutrosDescontos = u"Outros Desc."_s + currency + u":"_s;
    if (country == u"ANGOLA"_s)
        LbCPF = u"NIF"_s;
}

// Call it before OrcamentoA4, which reads the visible flags while it builds the bands. Nothing
// here sets them back.
void TOrcamentoA4::SemPreco()
{
    coluna(u"Preco"_s).visible = false;
    coluna(u"Pagar"_s).visible = false;
}

std::shared_ptr<report::BandedReport> TOrcamentoA4::OrcamentoA4() const
{
    constexpr double line = 4.5;
    auto r = internal::notaCabecalhoJunto(EmpresaVenda, QrMensagem, QrDados, QrTipoNota.trimmed(), Imagem, decimals);

    const auto text = internal::notaTexto;
    std::vector<BandField>& head = r->pageChild.fields;
    head.push_back(text(u"QrApelido"_s, u"ATT: "_s + QrApelido, 0, 0, 95));
    head.push_back(text(u"QrEmissao"_s, u"Emissão: "_s + QrEmissao, 100, 0, 40));
    head.push_back(text(u"Numero"_s, Numero, 145, 0, 45));
    head.push_back(text(u"Fantasia"_s, Fantasia, 0, line, 95));
    // Trimming after the join drops the two separating spaces when one of the phones is empty.
    head.push_back(text(u"FoneCom"_s, u"Tel.: "_s + QStringList{FoneCom, FoneRes}.join(u"  "_s).trimmed(), 100, line, 90));
    head.push_back(text(u"Endereco"_s, Endereco, 0, 2 * line, 95));
    head.push_back(text(u"Bairro"_s, u"Bairro: "_s + Bairro, 100, 2 * line, 90));
    head.push_back(text(u"CpfCnpj"_s, LbCPF + u' ' + CpfCnpj, 0, 3 * line, 95));
    // Four rows of 4.5 end at 18, the captions start at 19, and the height of 24.5 leaves room for
    // their own row.
    r->pageChild.height = 5 * line + 2;

    internal::notaColunas(*r, colunas, 1, 4 * line + 1, line);
    // A line priced 0 is a line of text: its description alone.
    QStringList priced;
    // Hidden columns stay out of this list; otherwise the callback below would make them visible
    // again on the first priced line. After SemPreco only QrQtde is left.
    for (const Coluna& c : colunas)
        if (c.visible && c.name != u"Descricao"_s)
            priced << u"Qr"_s + c.name;
    // The list is captured by value because the callback runs after this function has returned.
    // Visibility is set both ways for each row, since the band is reused: a line priced 0 hides
    // the fields and the next one priced 12.50 must show them again.
    r->detailBand.beforePrint = [priced](report::Band& band, const db::Query* row) {
        const bool shown = row && shell::ParseFloatText(row->textOf(u"PRECOVENDA"_s)) != 0;
        for (const QString& name : priced)
            if (BandField* f = band.field(name))
                f->visible = shown;
    };

    internal::NotaRodape foot{r->summary.fields, line};
    foot.total(u"Soma"_s, LbTotalNota, Soma);
    if (DescontoVisivel)
        foot.total(u"Desconto"_s, LbOutrosDescontos, Desconto);
    foot.total(u"Liquido"_s, LbTotalPagar, Liquido);
    foot.memo(u"QRMemo1_"_s, QRMemo1, 190);
    foot.proxima();
    foot.texto(u"QrVendedor"_s, u" Vendedor : "_s + QrVendedor, 0, 95);
    foot.texto(u"QrAceiteCliente"_s, u"Aceite do Cliente: ______________________"_s, 100, 90);
    r->summary.height = foot.top + line + 1;
    internal::notaLinhas(*r, rows_);
    return r;
}

} // namespace printing
