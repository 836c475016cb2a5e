// The A4 page of a simple sale note.
#include "printing/printing_api.h"

using namespace Qt::StringLiterals;

namespace printing {

std::shared_ptr<report::BandedReport> TCaixaSimplesA4::PrCaixaSimplesA4() const
{
    auto r = std::make_shared<report::BandedReport>();
    r->title = EmpresaVenda;
    r->subtitle = QStringList{QrDados, QrMensagem}.join(u"  "_s).trimmed();
    QString third = QrTipoNota + u"  Nº "_s + QrNumero + u"  Data: "_s + DataVenda;
    if (QrNomeVisivel && !QrNome.isEmpty())
        third += u"  Cliente: "_s + QrNome;
    if (!CpfCnpj.isEmpty())
        third += u"  CPF/CNPJ: "_s + CpfCnpj;
    r->thirdTitle = third;
    r->picture = Imagem;
    r->decimals = decimals;
    using report::Align;
    using report::Format;
    r->columns = {{u"Código"_s, {}, {}, 0, 22, Align::Left, Format::Text},
                  {u"Descrição"_s, {}, {}, 23, 70, Align::Left, Format::Text},
                  {u"Und"_s, {}, {}, 94, 10, Align::Left, Format::Text},
                  {u"Qtde"_s, {}, {}, 105, 18, Align::Right, Format::Text},
                  {u"Preço"_s, {}, {}, 124, 22, Align::Right, Format::Number},
                  {u"Desconto"_s, {}, {}, 147, 20, Align::Right, Format::Number},
                  {u"Total"_s, {}, {}, 168, 22, Align::Right, Format::Number}};
    for (const Item& it : itens)
        r->addRow({it.codigo, it.descricao, it.unidade, QString::number(it.qtde).replace(u'.', u','),
                   QString::number(it.precoVenda, 'f', 4), QString::number(it.desconto, 'f', 4),
                   QString::number(it.total, 'f', 4)});
    // The payment lines and notes under the items.
    if (!QrMemo1.isEmpty())
        r->addRow({QString(), QString(), QString(), QString(), QString(), QString(), QString()}, QrMemo1.join(u"\n"_s));
    QStringList totals{u"Itens: "_s + QtdeItens, u"Total: "_s + Soma};
    if (DescontoVisivel)
        totals << u"Desconto: "_s + Desconto;
    totals << u"Líquido: "_s + Liquido;
    if (!QrPEso.isEmpty())
        totals << u"Peso: "_s + QrPEso;
    double left = 0;
    for (const QString& t : totals) {
        r->sumLabels.push_back({t, left, 38});
        left += 38;
    }
    return r;
}

} // namespace printing
