#include "data/stagedposting.h"
#include "data/documentkinds.h"
#include "platform/db/connection.h"
#include "platform/db/crashpoint.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"

using namespace Qt::StringLiterals;

namespace data {

namespace {

QString quoted(const QString& name) { return u'`' + QString(name).replace(u'`', u"``"_s) + u'`'; }

// The network table's columns but recno, quoted, led by `alias` when given.
QStringList columnsOf(db::Connection& connection, const QString& table)
{
    db::Query q(&connection);
    QStringList names;
    if (q.open(u"select lower(column_name) from information_schema.columns where table_schema=database() and table_name="_s
               + db::quote(table) + u" order by ordinal_position"_s))
        for (q.first(); !q.eof(); q.next())
            if (const QString c = q.field(0).asString(); c != u"recno"_s)
                names << quoted(c);
    return names;
}

QString prefixed(const QStringList& columns, const QString& alias)
{
    QStringList out;
    for (const QString& c : columns)
        out << alias + u'.' + c;
    return out.join(u',');
}

// The sign a document's Tipo (the column `tipo`) gives its lines' stock,
// by the kinds of the header table; an unknown kind moves nothing.
QString signOf(const QString& header, const QString& tipo)
{
    QString sql = u"case "_s + tipo;
    for (const DocumentKind& k : documentKinds())
        if (k.header == header && k.stock != 0)
            sql += u" when "_s + db::quote(k.tipo.toString()) + u" then "_s + QString::number(k.stock);
    return sql + u" else 0 end"_s;
}

} // namespace

bool postStaged(db::Connection& connection, const StagedDocuments& s, db::WriteStatements& w, StagedResult* result)
{
    const QString header = quoted(s.header), lines = quoted(s.lines);
    const QString sameTaken = u" on t.Empresa<=>%1.Empresa and t.Numero<=>%1.Numero"_s;
    const QStringList headerColumns = columnsOf(connection, s.header), lineColumns = columnsOf(connection, s.lines);
    if (headerColumns.isEmpty() || lineColumns.isEmpty()) {
        w.fail(u"as colunas de "_s + s.header + u" e "_s + s.lines + u" não puderam ser lidas"_s);
        return false;
    }

    // Every line that moves: the staged ones with their kind's sign, the
    // replaced ones here against theirs (a header here of another kind
    // takes its lines back as that kind moved them).
    const QString staged = u"select l.Empresa,l.Codigo,l.Unidade,l.Qtde*("_s + signOf(s.header, u"h.Tipo"_s) + u") q from "_s
                           + s.stagedLines + u" l join "_s + s.taken + u" t"_s + sameTaken.arg(u"l"_s) + u" join "_s
                           + s.stagedHeader + u" h on h.Empresa<=>l.Empresa and h.Numero<=>l.Numero"_s;
    const QString replaced = u"select n.Empresa,n.Codigo,n.Unidade,-n.Qtde*("_s + signOf(s.header, u"coalesce(o.Tipo,t.Tipo)"_s)
                             + u") q from "_s + lines + u" n join "_s + s.taken + u" t"_s + sameTaken.arg(u"n"_s)
                             + u" left join "_s + header + u" o on o.Empresa<=>n.Empresa and o.Numero<=>n.Numero"_s;
    const QString moving = s.items ? staged + u" union all "_s + replaced : replaced;
    // The product's unit and the line's factor to it (null: not counted).
    const QString factored =
        u"select m.Empresa,m.Codigo,m.Unidade,m.q,e.Unidade as produto,case when e.Codigo is null then null "
        u"when coalesce(m.Unidade,'')='' or m.Unidade=e.Unidade then 1 else "
        u"(select u.relacao from unidade u where u.Descricao=m.Unidade and u.relacao>0 limit 1) end as fator from ("_s
        + moving + u") m left join estoque e on e.Empresa=m.Empresa and e.Codigo=m.Codigo"_s;

    if (result) {
        result->uncounted.clear();
        result->unknownKinds.clear();
        db::Query q(&connection);
        if (s.recount
            && q.open(u"select distinct f.Empresa,f.Codigo,coalesce(f.Unidade,''),coalesce(f.produto,'') from ("_s + factored
                      + u") f where f.fator is null order by f.Codigo,f.Empresa"_s))
            for (q.first(); !q.eof(); q.next())
                result->uncounted.push_back(
                    {q.field(0).asString(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString()});
        QStringList known;
        for (const DocumentKind& k : documentKinds())
            if (k.header == s.header)
                known << db::quote(k.tipo.toString());
        if (q.open(u"select Numero from "_s + s.stagedHeader + u" where ("_s + s.where + u") and coalesce(Tipo,'') not in ("_s
                   + known.join(u',') + u") order by Empresa,Numero"_s))
            for (q.first(); !q.eof(); q.next())
                result->unknownKinds << q.field(0).asString();
        if (q.open(u"select count(*) from "_s + s.taken) && !q.isEmpty())
            result->documents = int(q.field(0).asInteger());
    }

    // The stock first, while the replaced lines are here: one statement, by
    // product, of the difference; the products whose balances came stand.
    if (s.recount) {
        const QString standing = s.standing.isEmpty() ? QString() : u" and f.Codigo not in ("_s + s.standing + u")"_s;
        w.exec(u"update estoque e join (select f.Empresa,f.Codigo,sum(f.q*f.fator) q from ("_s + factored
               + u") f where f.fator is not null"_s + standing
               + u" group by f.Empresa,f.Codigo) d on e.Empresa=d.Empresa and e.Codigo=d.Codigo set e.Saldo=coalesce(e.Saldo,0)+d.q "
                 u"where abs(d.q)>1e-9"_s);
        if (!s.crashStep.isEmpty())
            db::crashPoint(s.crashStep.constData());
    }
    // The documents here of the same numbers go, with their lines.
    w.exec(u"delete n from "_s + lines + u" n join "_s + s.taken + u" t"_s + sameTaken.arg(u"n"_s));
    if (!s.recount && !s.crashStep.isEmpty())
        db::crashPoint(s.crashStep.constData());
    w.exec(u"delete o from "_s + header + u" o join "_s + s.taken + u" t"_s + sameTaken.arg(u"o"_s));
    // The staged ones come in with new keys.
    w.exec(u"insert into "_s + header + u" ("_s + headerColumns.join(u',') + u") select "_s + prefixed(headerColumns, u"h"_s)
           + u" from "_s + s.stagedHeader + u" h where ("_s + s.where + u") and exists (select 1 from "_s + s.taken
           + u" t where t.Empresa<=>h.Empresa and t.Numero<=>h.Numero)"_s);
    if (s.items)
        w.exec(u"insert into "_s + lines + u" ("_s + lineColumns.join(u',') + u") select "_s + prefixed(lineColumns, u"l"_s)
               + u" from "_s + s.stagedLines + u" l join "_s + s.taken + u" t"_s + sameTaken.arg(u"l"_s));
    return w.ok();
}

} // namespace data
