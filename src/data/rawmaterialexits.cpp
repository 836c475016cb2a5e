/*
 * Finds the internal exits that belong to a sale, or to one of its lines, and lays out for each a
 * linked record that undoes it. The search condition uses the same Placa text that names an exit,
 * so the two must change together. The give-back only reads the database; stock and rows move when
 * the caller posts the record.
 */
#include "data/rawmaterialexits.h"
#include "data/documentkinds.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"
#include <QJsonObject>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace data {

QString rawMaterialExitPlate(const QString& numero, const QString& lineRecno)
{
    return lineRecno.trimmed().isEmpty() ? numero : numero + u'(' + lineRecno.trimmed() + u')';
}

QString rawMaterialExitsOf(const QString& empresa, const QString& numero, const QString& lineRecno)
{
    // The % sits inside the brackets, so "VN-00000005/2" does not pick up "VN-00000005/24(10)".
    // The outer brackets are needed because `and` binds tighter than `or`. With a line's recno the
    // match is exact, and an exit kept under the bare number is not found.
    const QString plate = lineRecno.trimmed().isEmpty()
                              ? u"(Placa="_s + db::quote(numero) + u" or Placa like "_s + db::quote(db::likeText(numero) + u"(%)"_s)
                                    + u')'
                              : u"Placa="_s + db::quote(rawMaterialExitPlate(numero, lineRecno));
    return kindIn({MovementKind::SaidaInterno}) + u" and Empresa="_s + db::quote(empresa) + u" and "_s + plate;
}

// Finding no exit is a success that adds nothing. After a false return, `into` may already hold
// the exits read before the failure.
bool layOutRawMaterialsBack(db::Connection& connection, const QString& empresa, const QString& numero,
                            const QString& lineRecno, DocumentRecord& into, QString* error)
{
    const auto failed = [&](const db::Query& q) {
        if (error)
            *error = q.lastErrorText();
        return false;
    };
    const DocumentKind& exit = documentKind(MovementKind::SaidaInterno);
    db::Query exits(&connection);
    if (!exits.open(u"select recno,Numero,Empresa from venda where "_s + rawMaterialExitsOf(empresa, numero, lineRecno)
                    + u" order by recno"_s))
        return failed(exits);
    const int places = std::max(0, shell::MoneyDecimals());
    for (exits.first(); !exits.eof(); exits.next()) {
        DocumentRecord gone;
        gone.kind = exit.code.toString();
        gone.numero = exits.field(1).asString();
        gone.empresa = exits.field(2).asString();
        db::Query lines(&connection);
        if (!lines.open(u"select recno,Codigo,Qtde,coalesce(nullif(EmpresaBaixa,''),Empresa) from "_s + exit.lines.toString()
                        + u" where Numero="_s + db::quote(gone.numero) + u" and Empresa="_s + db::quote(gone.empresa)
                        + u" order by recno"_s))
            return failed(lines);
        for (lines.first(); !lines.eof(); lines.next()) {
            // Negated because the post signs the quantity by the exit's kind: a line of 3 that
            // went out is laid out as -3 and comes back as +3.
            gone.estoque.append(QJsonObject{{u"codigo"_s, lines.field(1).asString()},
                                            {u"empresa"_s, lines.field(3).asString()},
                                            {u"qtde"_s, -lines.field(2).asFloat()},
                                            {u"casas"_s, places}});
            gone.changes.push_back({.table = exit.lines.toString(), .key = {{u"recno"_s, lines.field(0).asString()}}, .remove = true});
        }
        gone.changes.push_back({.table = exit.header.toString(), .key = {{u"recno"_s, exits.field(0).asString()}}, .remove = true});
        into.linked.push_back(std::move(gone));
    }
    return true;
}

} // namespace data
