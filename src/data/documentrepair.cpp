/*
 * Sends whole-table updates and deletes that bring document lines into line with their headers and
 * numbers. The functions build the SQL text and hand it to runRepair one statement at a time. They
 * share no state in memory, only the `contagem` column: markLinesWithoutHeader has to run before
 * dropLinesWithoutHeader, which deletes by the mark alone.
 */
#include "data/documentrepair.h"
#include "data/documentkinds.h"
#include "data/posting.h"
#include <QStringList>

namespace data {

using namespace Qt::StringLiterals;

namespace {

void runRepair(TGenericoDb& dm, const QString& sql)
{
    run(dm, u"Contagem"_s, [&](WriteStatements& w) { w.exec(sql); });
}

} // namespace

void repairDocumentKinds(TGenericoDb& dm, const std::function<void()>& step)
{
    using K = MovementKind;
    const auto kindByNumber = [](const QString& table, K kind, const QString& besides) {
        return u"update "_s + table + u" set Tipo="_s + quotedTipo(kind) + u" where "_s + numberKindIn({kind}, u"numero") + besides;
    };
    const QString marked = u" and vendadet.tipo<>'R'"_s;
    QStringList repairs = {u"update vendadet inner join venda on vendadet.numero=venda.numero and "
                           "vendadet.empresa=venda.empresa set vendadet.tipo=venda.tipo where "
                           "vendadet.tipo<>'R' and vendadet.tipo<>'X'"_s,
                           kindByNumber(u"os"_s, K::OS, QString()),
                           kindByNumber(u"osdet"_s, K::OS, QString()),
                           kindByNumber(u"vendadet"_s, K::Venda,
                                        u" and "_s + kindNotIn({K::DevolucaoCliente}) + u" and tipo<>'X'"_s + marked)};
    // For Compra this gives: update vendadet set Tipo='2' where left(numero,2)='CP' and
    // vendadet.tipo<>'R'.
    for (K kind : {K::Compra, K::EntradaInterno, K::SaidaInterno})
        repairs << kindByNumber(u"vendadet"_s, kind, marked);
    for (const QString& sql : repairs) {
        step();
        runRepair(dm, sql);
    }
}

void dateLinesByHeader(TGenericoDb& dm, const QString& lines, const QString& header)
{
    // With the left join, a line that no header holds gets a null date.
    runRepair(dm, u"update "_s + lines + u" l left join "_s + header
                      + u" h on l.numero=h.numero and l.empresa=h.empresa set l.data=h.data"_s);
}

void markLinesWithoutHeader(TGenericoDb& dm, const QString& lines, const QString& header, const QString& match)
{
    // Goes first because a header with an empty number would join lines with an empty number and
    // pass them off as held.
    runRepair(dm, u"delete from "_s + header + u" where numero is null or numero=''"_s);
    // `match` lands before `set`, inside the join condition, so a line that fails it is marked '1'
    // rather than skipped.
    runRepair(dm, u"update "_s + lines + u" l left join "_s + header + u" h on l.numero=h.numero and l.empresa=h.empresa"_s
                      + match + u" set l.contagem=if(h.numero is null,'1',' ')"_s);
}

void dropLinesWithoutHeader(TGenericoDb& dm, const QString& lines)
{
    runRepair(dm, u"delete from "_s + lines + u" where contagem='1'"_s);
}

void markDaysSalesCounted(TGenericoDb& dm, const QString& date)
{
    runRepair(dm, u"update vendadet set contagem='C' where "_s + kindIn({MovementKind::Venda}) + u" or "_s
                      + kindIn({MovementKind::Pedido}) + u" and data="_s + date);
}

} // namespace data
