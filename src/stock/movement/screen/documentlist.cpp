/*
 * Builds the SQL text of the document list and runs none of it. filterConditions turns the panel's
 * fields into a where text and, for one field, a join; listSql sets both behind the limits that
 * hold for every list. The two must be given the same header table, since the conditions name
 * their columns through it. Values are quoted or escaped here, while table, column and direction
 * names go in as they are given.
 */
#include "stock/movement/screen/documentlist.h"
#include "platform/db/sqltext.h"

namespace stock::internal {

namespace {

// "12" on venda.Numero gives venda.Numero like '12%', which finds 12, 120 and 1234. The escaping
// keeps a typed % or _ from acting as a wildcard.
QString startsWith(const QString& column, const QString& text)
{
    return column + QStringLiteral(" like '") + db::likeEscape(text) + QStringLiteral("%'");
}

// Trailing blanks are not part of what was typed.
QString typed(const QString& text)
{
    // Leading blanks stay. A text of blanks alone comes back empty and so sets no condition.
    QString t = text;
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}

}  // namespace

// The where text is added without parentheses of its own, so an "or" in it must bring them;
// otherwise it would reach past the kind, date and operator limits. The join must start with a
// blank.
QString listSql(const ListScope& scope, const QString& join, const QString& where, const QString& orderField,
                const QString& direction, bool fifty)
{
    const QString& t = scope.table;
    // A join can match one header several times; distinct keeps such a document to one row.
    QString sql = (join.isEmpty() ? QStringLiteral("select ") : QStringLiteral("select distinct ")) + t
                  + QStringLiteral(".* from ") + t + join + QStringLiteral(" where ") + t + QStringLiteral(".Tipo=")
                  + db::quote(scope.kindCode);
    if (!scope.allDates)
        sql += QStringLiteral(" and ") + t + QStringLiteral(".Data>=") + db::sqlDate(scope.workingDate);
    // Documents with an empty or null operator stay visible to everyone. The parentheses keep the
    // "or" from undoing the limits before it.
    if (!scope.otherOperators) {
        const QString op = t + QStringLiteral(".operador");
        sql += QStringLiteral(" and (") + op + QLatin1Char('=') + db::quote(scope.nickname) + QStringLiteral(" or ") + op
               + QStringLiteral("='' or ") + op + QStringLiteral(" is null)");
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" and ") + where;
    sql += QStringLiteral(" order by ") + t + QLatin1Char('.') + orderField;
    if (!direction.isEmpty())
        sql += QLatin1Char(' ') + direction;
    if (fifty)
        sql += QStringLiteral(" limit 0,50");
    return sql;
}

FilterConditions filterConditions(const FilterFields& f, const QString& t, const QString& d)
{
    QStringList c;
    const QString col = t + QLatin1Char('.');
    // Only the number, the recno and the invoice lose their trailing blanks; in the other texts a
    // trailing blank is part of the match.
    if (const QString v = typed(f.documento); !v.isEmpty())
        c << startsWith(col + QStringLiteral("Numero"), v);
    if (const QString v = typed(f.recno); !v.isEmpty())
        c << col + QStringLiteral("recno=") + db::quote(v);
    if (const QString v = typed(f.notaFiscal); !v.isEmpty())
        c << startsWith(col + QStringLiteral("NF"), v);
    // Each date works without the other, and both ends are included.
    if (f.inicio.isValid())
        c << col + QStringLiteral("Data>=") + db::sqlDate(f.inicio);
    if (f.fim.isValid())
        c << col + QStringLiteral("Data<=") + db::sqlDate(f.fim);
    // The null text marks Placa, which counts only while its field is shown; a plate left in a
    // hidden field does not narrow the list.
    const std::pair<const QString*, const char*> starts[] = {
        {&f.cliFor, "Cliente"}, {&f.funcionario, "Vendedor"}, {&f.empresa, "Empresa"}, {nullptr, "Placa"},
        {&f.cupomFiscal, "CupomFiscal"}};
    for (const auto& [text, column] : starts) {
        const QString& v = text ? *text : f.placa;
        if (!text && !f.placaShown)
            continue;
        if (!v.isEmpty())
            c << startsWith(col + QLatin1String(column), v);
    }
    if (!f.observacao.isEmpty())
        c << col + QStringLiteral("Observacao like '%") + db::likeEscape(f.observacao) + QStringLiteral("%'");
    if (!f.operador.isEmpty())
        c << startsWith(col + QStringLiteral("Operador"), f.operador);

    // Of the join fields the last filled decides, as each replaces the one
    // before it.
    FilterConditions out;
    QString joined;
    if (!f.atividadePotencial.isEmpty()) {
        out.join = QStringLiteral(" join clipot on ") + col + QStringLiteral("cliente=clipot.fantasia");
        joined = startsWith(QStringLiteral("clipot.atividade"), f.atividadePotencial);
    }
    // Drops the join of the activity along with its condition, as the join alone would still leave
    // out customers without a clipot row. With exists, a document holding the product on three
    // lines is listed once.
    const auto lineHolds = [&](const QString& column, const QString& value) {
        out.join.clear();
        return QStringLiteral("exists (select 1 from ") + d + QStringLiteral(" where ") + d + QStringLiteral(".numero=") + col
               + QStringLiteral("numero and ") + d + QLatin1Char('.') + column + QLatin1Char('=') + db::quote(value)
               + QLatin1Char(')');
    };
    if (!f.codigoProduto.isEmpty())
        joined = lineHolds(QStringLiteral("codigo"), f.codigoProduto);
    if (!f.codigoFabrica.isEmpty())
        joined = lineHolds(QStringLiteral("codigofornecedor"), f.codigoFabrica);
    if (!f.serialCompra.isEmpty()) {
        out.join.clear();
        joined = QStringLiteral("exists (select 1 from seriecp where seriecp.numero=") + col
                 + QStringLiteral("numero and seriecp.codigobarra=") + db::quote(f.serialCompra) + QLatin1Char(')');
    }
    if (!joined.isEmpty())
        c << joined;
    out.where = c.join(QStringLiteral(" and "));
    return out;
}

}  // namespace stock::internal
