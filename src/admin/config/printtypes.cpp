/*
 * Holds the fixed catalogues of print types and conversions for each kind of movement, and
 * translates between the stored text of enabled lines and the ticks of one kind. A catalogue line
 * is a bracketed kind followed by a name, such as "[Venda] Recibo". KindEntries picks the lines of
 * one kind and marks the enabled ones, and StoreKindTicks puts that kind's new ticks back among
 * the lines of the others. Both take an empty stored text to mean that the whole catalogue is
 * enabled.
 */
#include "admin/config/printtypes.h"
#include "shell/components/optiontree.h"
#include <algorithm>

namespace admin::internal {

using namespace Qt::StringLiterals;

namespace {

const QString kSimpleA5{u"Nota Simples A5"_s};

// Kind "Compra" with name "Recibo" gives "[Compra] Recibo". KindEntries counts on exactly one
// blank after the bracket when it cuts out the name.
QStringList lines(const QString& kind, const QStringList& names)
{
    QStringList out;
    for (const QString& name : names)
        out << u"["_s + kind + u"] "_s + name;
    return out;
}

// A line as the stored lines are compared with the catalogue.
QString comparable(const QString& line) { return QString(line).remove(u'"').trimmed().toUpper(); }

// Ignores case but compares by character code, not by the rules of a language, so an accented é
// sorts after z. Lines that differ only in case keep their order.
void sortLines(QStringList& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

} // namespace

const QStringList& TotalImpressao()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList catalogue = [] {
        // Names used under several kinds are written once, so their spelling is the same
        // everywhere. The text is also what gets stored: after a change here, lines stored earlier
        // no longer match and their entries show as off.
        const QString nfe = u"Nota Fiscal de Produtos e Serviços"_s;
        const QString nfs = u"Nota Fiscal de Serviços"_s;
        const QString a4 = u"Nota Simples A4"_s;
        const QString a4u = u"Nota Simples A4 com Unidade Relacionada"_s;
        const QString a5 = kSimpleA5;
        const QString a5l = u"Nota Simples A5 Letter"_s;
        const QString carta = u"Nota Simples Carta"_s;
        const QString b10 = u"Bobina 10 cm"_s;
        const QString b12 = u"Bobina 12 cm"_s;
        const QString boleto = u"Boleto Bancário"_s;
        const QString fatura = u"Fatura Completa"_s;
        const QString faturaPre = u"Fatura Pré Impressa"_s;
        const QString recibo = u"Recibo"_s;
        const QString errata = u"Carta de Correção de Nota Fiscal ( Errata )"_s;
        // The catalogue starts with an empty line. It carries no kind, so KindEntries passes over
        // it.
        QStringList c{QString()};
        c << lines(u"Cancelada"_s, {a4, a4u, a5, a5l, carta});
        c << lines(u"Compra Consignada"_s, {nfe, a4, a5, a5l, carta, recibo});
        c << lines(u"Compra"_s, {b10, b12, nfe, a4, a4u, u"Nota Simples A4 Preço de Custo"_s, a5, a5l, carta});
        c << lines(u"Consignação"_s, {b12, boleto, fatura, faturaPre, nfe, a4, u"Nota Simples A4 Restante da Venda"_s,
                                      u"Nota Simples A4 sem Código de Fábrica"_s, u"Nota Simples A4 sem Preços"_s, a5,
                                      a5l, carta, recibo});
        c << lines(u"Consumo"_s, {a4, a5, a5l, carta});
        c << lines(u"Dev Fornec"_s, {nfe, nfs, a4, a5, a5l, carta});
        c << lines(u"Dev Venda Consignada"_s, {a4, a5, a5l, carta});
        c << lines(u"Devolução do Cliente"_s, {u"Carta Rápida Comprimida"_s, nfe, a4, a4u, a5, a5l, carta});
        c << lines(u"Entrada Interna"_s, {errata, nfe, a4, a4u, a5, a5l, carta});
        c << lines(u"Expedição"_s, {u"Nota Custódia"_s, u"Nota Expedição"_s});
        c << lines(u"Frete/Remessa"_s, {nfe, a4, a5, a5l, carta});
        c << lines(u"O.S."_s, {b10, b12, boleto, u"Carta Rapido"_s, u"Etiqueta"_s, fatura, faturaPre, nfe, nfs,
                               u"Nota Fiscal Serviço Fatura"_s, a4, a5, a5l, carta, recibo});
        c << lines(u"Orçamento"_s,
                   {b10, b12, u"Carta Rapido"_s, u"Modelo Novo"_s, a4, u"Nota Simples A4 com Localização"_s, a4u,
                    u"Nota Simples A4 sem Código de Fábrica"_s, u"Nota Simples A4 sem Preço nos Itens"_s,
                    u"Nota Simples A4 sem Preços"_s, a5, a5l, carta, u"Nota Simples Formulário Customizado"_s});
        c << lines(u"Pedido Cliente"_s, {b10, b12, boleto, errata, fatura, faturaPre, nfe, a4, a5, a5l, carta});
        c << lines(u"Pedido Fornec"_s, {nfe, a4, a5, a5l, carta});
        c << lines(u"Pré-Pedido"_s, {boleto, nfe, nfs, a4, a5, a5l, u"Nota Simples A5 sem Preço"_s, carta,
                                     u"Nota Simples sem Preço Formulário Customizado"_s});
        c << lines(u"Saída Interna"_s, {b10, b12, nfe, a4, a4u, a5, a5l, carta});
        c << lines(u"Transportes"_s, {nfe, a4, a5, a5l, carta});
        c << lines(u"Venda"_s, {b10, b12, boleto, u"Carta / A4 com Dolar"_s, errata, fatura, faturaPre, nfe, nfs, a4,
                                u"Nota Simples A4 com Localização"_s, a4u, a5, a5l, carta, recibo});
        return c;
    }();
    return catalogue;
}

const QStringList& TotalConversao()
{
    // The bracket tells under which kind a conversion is listed, which need not be the document it
    // starts from: "[Venda] Consignação -> Venda" is listed under Venda.
    static const QStringList catalogue{
        u"[Consignação] Venda Consignada -> Pedido"_s,
        u"[Consignação] Venda Consignada -> Venda"_s,
        u"[Consignação] Venda Consignada -> Venda e Entrada Interna"_s,
        u"[Dev Venda Consignada] Devolução de Venda Consignada -> Saída Interna"_s,
        u"[Dev Venda Consignada] Devolução de Venda Consignada -> Venda"_s,
        u"[Orçamento] Orçamento -> Consignação"_s,
        u"[Orçamento] Orçamento -> Ordem de Serviço"_s,
        u"[Orçamento] Orçamento -> Pedido"_s,
        u"[Orçamento] Orçamento -> Pedido de Fornecedor"_s,
        u"[Orçamento] Orçamento -> Pré-Pedido"_s,
        u"[Orçamento] Orçamento -> Saída Interna"_s,
        u"[Orçamento] Orçamento -> Venda"_s,
        u"[Pedido Cliente] Pedido Cliente -> Simples Remessa"_s,
        u"[Pedido Fornec] Pedido Fornecedor -> Compra"_s,
        u"[Pedido Fornec] Pedido Fornecedor -> Entrada Interna"_s,
        u"[Pré-Pedido] Pré-Pedido -> Ordem de Serviço"_s,
        u"[Pré-Pedido] Pré-Pedido -> Pedido"_s,
        u"[Pré-Pedido] Pré-Pedido -> Venda"_s,
        u"[Pré-Pedido] Pré-Pedido -> Venda Única"_s,
        u"[Venda] Consignação -> Venda"_s,
        u"[Venda] Venda -> Simples Remessa"_s};
    return catalogue;
}

const QStringList& MovementKinds()
{
    // These are the texts between the catalogue brackets, accents included. A name spelled
    // differently would find no entries in KindEntries.
    static const QStringList kinds{u"Cancelada"_s,      u"Compra"_s,         u"Compra Consignada"_s,
                                   u"Consignação"_s,    u"Dev Fornec"_s,     u"Dev Venda Consignada"_s,
                                   u"Devolução do Cliente"_s, u"Entrada Interna"_s, u"Expedição"_s,
                                   u"Frete/Remessa"_s,  u"O.S."_s,           u"Orçamento"_s,
                                   u"Pedido Cliente"_s, u"Pedido Fornec"_s,  u"Pré-Pedido"_s,
                                   u"Saída Interna"_s,  u"Transportes"_s,    u"Venda"_s};
    return kinds;
}

QStringList StoredLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Carriage returns are dropped, so both line endings read alike: "A\r\nB\r\n" splits into A, B
    // and an empty piece, which is then removed.
    QStringList out = QString(text).remove(u'\r').split(u'\n');
    // The size check keeps a sole empty line, and only one trailing empty line is dropped.
    if (out.size() > 1 && out.last().isEmpty())
        out.removeLast();
    return out;
}

// The entries come in catalogue order, whatever the order of the stored lines. A stored line that
// is not in the catalogue gives no entry.
QList<KindEntry> KindEntries(const QStringList& catalogue, const QString& stored, const QString& kind)
{
    // The closing bracket is part of the search, so "[Compra]" does not also match "[Compra
    // Consignada]".
    const QString tag = u"["_s + kind + u"]"_s;
    QStringList enabled;
    for (const QString& line : StoredLines(stored))
        enabled << comparable(line);
    QList<KindEntry> entries;
    for (const QString& line : catalogue) {
        if (!line.contains(tag))
            continue;
        const qsizetype close = line.indexOf(u']');
        KindEntry e;
        // Skips the bracket and the blank: in "[Venda] Recibo" the bracket is at 6, so the name
        // starts at 8. Names are cut at 200 characters.
        e.name = line.mid(close + 2, 200);
        // An empty text turns every entry on. Otherwise the line must be among the stored ones,
        // with quotes, outer blanks and case ignored.
        e.on = stored.isEmpty() || enabled.contains(comparable(line));
        entries << e;
    }
    return entries;
}

QString StoreKindTicks(const QStringList& catalogue, const QString& stored, const QString& kind,
                       const QStringList& ticked)
{
    const QString tag = u"["_s + kind + u"]"_s;
    // With an empty text all kinds are enabled, so the work starts from the full catalogue.
    // Starting from nothing would switch off the other kinds as soon as one of them was saved. If
    // only "Nota Custódia" is ticked for Expedição, "[Expedição] Nota Expedição" goes and the
    // lines of the other kinds stay.
    QStringList kept = stored.isEmpty() ? catalogue : StoredLines(stored);
    // All lines of the kind go before the ticked ones are added, so unticked names disappear and
    // ticked ones are not doubled.
    kept.removeIf([&](const QString& line) { return line.contains(tag); });
    // The ticked names come without their bracket, as KindEntries gives them; the tag is put back
    // here.
    for (const QString& name : ticked)
        kept << tag + u" "_s + name;
    sortLines(kept);
    // Nothing enabled is kept as one empty line: an empty column would
    // enable the whole catalogue again.
    if (kept.isEmpty())
        kept << QString();
    return shell::JoinOptionText(kept);
}

} // namespace admin::internal
