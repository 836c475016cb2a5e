// The A4 page of a simple sale note.
#include "printing/printing_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "printing/notaform.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace printing {

bool TCaixaSimplesA4::AbreDocumento(shell::HubContext& hub, const QString& company, const QString& number,
                                    const QString& order)
{
    Documento = true;
    QrNumero = number;
    itens.clear();
    db::Query venda(&hub.ZivaraRede), cliente(&hub.ZivaraRede);
    VendaDetX = std::make_shared<db::Query>(&hub.ZivaraRede);
    db::Query& linhas = *VendaDetX;
    const QString key = u" where Empresa="_s + db::quote(company) + u" and Numero="_s + db::quote(number);
    if (!hub.sql().OpenQueryRetrying(venda, hub.ZivaraRede, u"select * from venda"_s + key + u" limit 0,1"_s, true))
        return false;
    // The order is a column of the item grid; anything else keeps the code order.
    const QString by = QRegularExpression(u"^[A-Za-z_][A-Za-z0-9_]*$"_s).match(order).hasMatch() ? order : u"Codigo"_s;
    if (!hub.sql().OpenQueryRetrying(linhas, hub.ZivaraRede, u"select * from vendadet"_s + key + u" order by "_s + by, true))
        return false;
    if (venda.isEmpty())
        return true;
    const auto text = [](const db::Query& q, const QString& f) { return q.textOf(f); };
    const auto number_ = [](const db::Query& q, const QString& f) { return shell::ParseFloatText(q.textOf(f)); };
    NF = text(venda, u"NF"_s);
    QrCliente = text(venda, u"CLIENTE"_s);
    vendedor = text(venda, u"VENDEDOR"_s);
    total = number_(venda, u"TOTAL"_s);
    descontoTotal = number_(venda, u"DESCONTOTOTAL"_s);
    observacao = text(venda, u"OBSERVACAO"_s);
    Fantasia = QrCliente;
    if (hub.sql().OpenQueryRetrying(cliente, hub.ZivaraRede,
                                    u"select * from cliente where fantasia="_s + db::quote(QrCliente) + u" limit 1"_s, true)
        && !cliente.isEmpty()) {
        QrNome = text(cliente, u"NOME"_s);
        Endereco = text(cliente, u"ENDERECO"_s);
        Bairro = text(cliente, u"BAIRRO"_s);
        Cidade = text(cliente, u"CIDADE"_s);
        Estado = text(cliente, u"ESTADO"_s);
        Cep = text(cliente, u"CEP"_s);
        InscricaoEstadual = text(cliente, u"INSCRICAOESTADUAL"_s);
        FoneCom = text(cliente, u"FONECOMERCIAL"_s);
        FoneRes = text(cliente, u"FONERESIDENCIAL"_s);
        Fax = text(cliente, u"FAX"_s);
    }
    double quantity = 0;
    for (linhas.first(); !linhas.eof(); linhas.next())
        quantity += number_(linhas, u"QTDE"_s);
    if (!linhas.isEmpty())
        linhas.first();
    QtdeItens = QrPEso = shell::FormatGeneral(quantity);
    return true;
}

void TCaixaSimplesA4::PrCaixaSimplesA4BeforePrint(const QString& currency, const QString& country, const QString& dollars)
{
    LbPreco = u"Preço "_s + currency;
    LbTotal = u"Pagar "_s + currency;
    LbOutrosDescontos = u"Outros Desc."_s + currency + u":"_s;
    LbTotalPagar = u"Total a Pagar "_s + currency + u":"_s;
    if (country == u"ANGOLA"_s) {
        InscricaoVisivel = false;
        LbCpf = u"NIF"_s;
        LbCep = u"C.P."_s;
        DolarVisivel = true;
        QrDolar = dollars;
    }
}

std::shared_ptr<report::BandedReport> TCaixaSimplesA4::notaDocumento() const
{
    using report::Align;
    using report::BandField;
    using report::Format;
    constexpr double line = 4.5;
    auto r = internal::notaCabecalhoJunto(EmpresaVenda, QrMensagem, QrDados, (QrTipoNota + u"  Nº "_s + QrNumero).trimmed(), Imagem,
                                          decimals);

    const auto text = internal::notaTexto;
    std::vector<BandField>& head = r->pageChild.fields;
    head.push_back(text(u"QrTopoNaoFiscal"_s, u"Não é documento Fiscal - Não é Válido como Garantia de Mercadoria"_s, 0, 0, 190));
    head.push_back(text(u"Fantasia"_s, u"Nome: "_s + Fantasia, 0, line, 95));
    head.push_back(text(u"DataVenda"_s, u"Data: "_s + DataVenda, 100, line, 40));
    head.push_back(text(u"NF"_s, u"N.F.: "_s + NF, 145, line, 45));
    head.push_back(text(u"QrNome"_s, u"R.Social: "_s + QrNome, 0, 2 * line, 120));
    head.push_back(text(u"CpfCnpj"_s, LbCpf + u' ' + CpfCnpj, 125, 2 * line, 65));
    head.push_back(text(u"Endereco"_s, u"Endereço: "_s + Endereco, 0, 3 * line, 95));
    head.push_back(text(u"Bairro"_s, u"Bairo: "_s + Bairro + u" - "_s + Cidade + u"  UF: "_s + Estado, 100, 3 * line, 90));
    head.push_back(text(u"Cep"_s, LbCep + u' ' + Cep, 0, 4 * line, 40));
    if (InscricaoVisivel)
        head.push_back(text(u"InscricaoEstadual"_s, u"Insc.Est.: "_s + InscricaoEstadual, 45, 4 * line, 50));
    head.push_back(text(u"FoneCom"_s, u"Fone: "_s + QStringList{FoneCom, FoneRes}.join(u' ').simplified(), 100, 4 * line, 55));
    head.push_back(text(u"Fax"_s, u"FAX: "_s + Fax, 155, 4 * line, 35));
    head.push_back(text(u"QrPEso"_s, u"Peso: "_s + QrPEso, 0, 5 * line, 40));
    const std::vector<NotaColuna> colunas = {
        {u"Codigo"_s, u"Código"_s, u"CODIGO"_s, 0, 20, true, Format::Text, Align::Left},
        {u"CodigoFornecedor"_s, u"Código Forn"_s, u"CODIGOFORNECEDOR"_s, 21, 20, true, Format::Text, Align::Left},
        {u"Detalhada"_s, u"Descrição do Produto"_s, u"DETALHADA"_s, 42, 62, true, Format::Text, Align::Left},
        {u"Unidade"_s, u"Und"_s, u"UNIDADE"_s, 105, 9, true, Format::Text, Align::Left},
        {u"Qtde"_s, u"Qtde"_s, u"QTDE"_s, 115, 14, true, Format::Text, Align::Right},
        {u"PrecoVenda"_s, LbPreco, u"PRECOVENDA"_s, 130, 19, true, Format::Number, Align::Right},
        {u"Desconto"_s, u"% Desc."_s, u"DESCONTO"_s, 150, 11, true, Format::Number, Align::Right},
        {u"Acrescimo"_s, u"% Acrés"_s, u"ACRESCIMO"_s, 162, 11, true, Format::Number, Align::Right},
        {u"Total"_s, LbTotal, u"TOTAL"_s, 174, 16, true, Format::Number, Align::Right},
    };
    internal::notaColunas(*r, colunas, 1, 6 * line + 1, line);
    r->pageChild.height = 7 * line + 2;

    internal::NotaRodape foot{r->summary.fields, line};
    foot.itensVolumes(QtdeItens);
    foot.total(u"Soma"_s, LbTotalNota, Soma);
    if (DescontoVisivel)
        foot.total(u"Desconto"_s, LbOutrosDescontos, Desconto);
    foot.total(u"Liquido"_s, LbTotalPagar, Liquido);
    if (DolarVisivel)
        foot.total(u"QrDolar"_s, u"Valor em US$:"_s, QrDolar);
    foot.responsavel(u"QrNomeVendedor"_s, QrNomeVendedor, u"QrCliente"_s, QrCliente);
    foot.vistoAceite();
    foot.memo(u"QrMemo1_"_s, QrMemo1, 190);
    foot.texto(u"Vedada"_s, u"É vedada a autenticação deste documento"_s, 0, 190);
    r->summary.height = foot.top + line + 1;
    internal::notaLinhas(*r, VendaDetX.get());
    return r;
}

std::shared_ptr<report::BandedReport> TCaixaSimplesA4::notaExpedicao() const
{
    using report::Align;
    using report::Format;
    auto r = internal::notaCabecalho(EmpresaVenda, QrMensagem, QrDados, Imagem, decimals);
    // The note's kind, number, day and party on a line under the heading.
    QString party = QrTipoNota + u"  Nº "_s + QrNumero + u"  Data: "_s + DataVenda;
    if (QrNomeVisivel && !QrNome.isEmpty())
        party += u"  Cliente: "_s + QrNome;
    if (!CpfCnpj.isEmpty())
        party += u"  "_s + LbCpf + u' ' + CpfCnpj;
    report::BandField heading = internal::notaTexto(u"QrTipoNota"_s, party.trimmed(), 0, 0, 190);
    heading.bold = true;
    r->pageChild.fields.push_back(heading);
    r->pageChild.height = 5;
    r->columns = {{u"Código"_s, {}, {}, 0, 20, Align::Left, Format::Text},
                  {u"Código Forn"_s, {}, {}, 21, 20, Align::Left, Format::Text},
                  {u"Descrição"_s, {}, {}, 42, 124, Align::Left, Format::Text},
                  {u"Und"_s, {}, {}, 167, 9, Align::Left, Format::Text},
                  {u"Qtde"_s, {}, {}, 177, 13, Align::Right, Format::Text}};
    for (const Item& it : itens)
        r->addRow({it.codigo, it.codigoFornecedor, it.descricao, it.unidade, shell::FormatGeneral(it.qtde)});
    QStringList under = QrMemo1;
    under << QString() << u"Recebido: ____/____/______   ________________________________"_s;
    r->addRow({QString(), QString(), QString(), QString(), QString()}, under.join(u"\n"_s));
    r->sumLabels.push_back({u"Qtde Itens: "_s + QtdeItens, 0, 60});
    return r;
}

std::shared_ptr<report::BandedReport> TCaixaSimplesA4::PrCaixaSimplesA4() const
{
    if (Expedicao)
        return notaExpedicao();
    if (Documento)
        return notaDocumento();
    QString third = QrTipoNota + u"  Nº "_s + QrNumero + u"  Data: "_s + DataVenda;
    if (QrNomeVisivel && !QrNome.isEmpty())
        third += u"  Cliente: "_s + QrNome;
    if (!CpfCnpj.isEmpty())
        third += u"  CPF/CNPJ: "_s + CpfCnpj;
    // The data line before the message here.
    auto r = internal::notaCabecalhoJunto(EmpresaVenda, QrDados, QrMensagem, third, Imagem, decimals);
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
