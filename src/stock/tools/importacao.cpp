/*
 * Turns the lines of a fixed-column text file into rows of `estoque`. parseImportDefinition reads
 * where each column stands, readImportLine cuts one line into column names and ready SQL values,
 * and importProducts looks each code up and builds an update or an insert from them. The names and
 * values travel as two parallel lists, so whatever adds to one must add to the other.
 * importProducts checks the definition's columns against the table before it calls readImportLine,
 * which relies on that check.
 */
#include "stock/tools/importacao.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace stock::internal {

using namespace Qt::StringLiterals;

// Reads at most the first 101 lines. A line that is neither a discard list nor a field in the
// expected form is passed over without an error.
ImportDefinition parseImportDefinition(const QString& text)
{
    ImportDefinition d;
    // "\r\n" stands first in the pattern so that a Windows line end counts as one break and not
    // two.
    const QStringList lines = text.split(QRegularExpression(u"\r\n|\n|\r"_s));
    for (const QString& line : lines.mid(0, 101)) {
        // "descartar[AB, CD]" loses its opening and is cut at "]", which leaves "AB, CD" and gives
        // the two beginnings "AB" and "CD". Several such lines add to the same list, up to 101
        // entries.
        if (line.contains(u"descartar"_s, Qt::CaseInsensitive)) {
            QString rest = line;
            rest.remove(u"descartar["_s, Qt::CaseInsensitive);
            rest = rest.trimmed();
            const qsizetype end = rest.indexOf(u']');
            if (end >= 0)
                rest.truncate(end);
            for (const QString& piece : rest.split(u','))
                if (d.discard.size() < 101)
                    d.discard << piece.trimmed();
            continue;
        }
        const qsizetype close = line.indexOf(u')');
        const qsizetype bracket = line.indexOf(u'[');
        if (!line.startsWith(u'(') || close < 0 || bracket < 0)
            continue;
        ImportField f;
        f.column = line.mid(1, close - 1).trimmed();
        // Both numbers are read at fixed distances from the bracket: in "[Ini=005 Fim=010]" the
        // three digits at +5 give position 5 and those at +13 give length 10. The number after
        // "Fim=" is taken as a length, and both need three places or the second is read from the
        // wrong spot.
        f.position = int(shell::ParseIntegerText(line.mid(bracket + 5, 3)));
        f.length = int(shell::ParseIntegerText(line.mid(bracket + 13, 3)));
        if (!f.column.isEmpty())
            d.fields.push_back(f);
    }
    return d;
}

ImportLine readImportLine(const ImportDefinition& definition, const ImportColumns& columns, const QString& line)
{
    ImportLine read;
    // An empty entry, such as "descartar[]" produces, is ignored here; every line starts with an
    // empty string, so it would discard the whole file.
    read.skipped = std::any_of(definition.discard.begin(), definition.discard.end(),
                               [&](const QString& d) { return !d.isEmpty() && line.startsWith(d); });
    if (read.skipped)
        return read;
    // The key is worked out before the loop because the codigo field may stand anywhere in the
    // definition.
    const auto keyField = std::find_if(definition.fields.begin(), definition.fields.end(),
                                       [](const ImportField& f) { return f.column.toLower() == u"codigo"_s; });
    // Positions count from 1 and mid from 0: position 5 with length 3 takes "EFG" out of
    // "ABCDEFGH". A line that ends too early gives a shorter or empty piece.
    auto piece = [&line](const ImportField& f) { return line.mid(std::max(0, f.position - 1), f.length); };
    // The key has at most 11 characters with zeros for spaces, so "  123" becomes "00123". It is
    // empty when the definition has no codigo field.
    const QString key = keyField == definition.fields.end() ? QString() : piece(*keyField).left(11).replace(u' ', u'0');
    read.key = key;
    QStringList& names = read.names;
    QStringList& values = read.values;
    // A repeated column keeps its first place and takes the later value, so no statement names a
    // column twice.
    auto set = [&](const QString& name, const QString& value) {
        const qsizetype at = names.indexOf(name);
        if (at >= 0)
            values[at] = value;
        else {
            names << name;
            values << value;
        }
    };
    for (const ImportField& f : definition.fields) {
        const auto& [name, kind] = columns.value(f.column.toLower());
        QString text = piece(f);
        const QString lower = name.toLower();
        if (lower == u"codigo"_s)
            text = key;  // the code as the product is found by
        else if (lower == u"codigofornecedor"_s)
            text.replace(u' ', u'0');
        // Each value leaves here as SQL text, already quoted or formatted, and importProducts
        // joins it into the statement unchanged.
        switch (kind) {
        case db::FieldKind::Float:
            // Another program's file may write the decimal point: "10.50"
            // and "10,50" are both ten and a half, "1.234,50" keeps its
            // thousands mark.
            set(name, db::sqlNumber(shell::ParseWrittenAmount(text)));
            break;
        case db::FieldKind::Integer:
            set(name, db::sqlNumber(shell::ParseFloatText(text.trimmed())));
            break;
        case db::FieldKind::Date:
        case db::FieldKind::DateTime: {
            // A blank field is no date (not the zero date).
            const QString digits = QString(text).remove(u'/').trimmed();
            // "  /  /    " has nothing left once the slashes and blanks are gone and becomes NULL,
            // as does text that is not a valid date.
            const QDate date = digits.isEmpty() ? QDate() : shell::ParseDateText(text.trimmed());
            set(name, date.isValid() ? db::quote(date.toString(u"yyyy-MM-dd"_s)) : u"NULL"_s);
            break;
        }
        default:
            set(name, db::quote(text));
        }
    }
    return read;
}

ImportResult importProducts(shell::HubContext& hub, const ImportDefinition& definition, const QStringList& lines,
                            const std::function<void(int)>& progress)
{
    ImportResult result;
    db::Connection& c = hub.ZivaraRede;
    // The columns of the table and their kinds: a column name reaches a
    // statement only when the table has it.
    ImportColumns columns;
    {
        // "limit 0" brings the column definitions without any rows.
        db::Query q(&c);
        if (!hub.sql().OpenQueryRetrying(q, c, u"select * from estoque limit 0"_s, false)) {
            result.ok = false;
            result.error = q.lastErrorText();
            return result;
        }
        for (int i = 0; i < q.fieldCount(); ++i)
            columns.insert(q.fieldDef(i).name.toLower(), {q.fieldDef(i).name, q.fieldDef(i).kind});
    }
    // Checked before the first line is handled, so a wrong column name stops the import with no
    // product changed.
    for (const ImportField& f : definition.fields)
        if (!columns.contains(f.column.toLower())) {
            result.ok = false;
            result.error = u"Unknown column '"_s + f.column + u"' in 'field list'"_s;
            return result;
        }
    // A new product belongs to the workstation's company, unless the file
    // gives its company.
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    for (const QString& line : lines) {
        ImportLine read = readImportLine(definition, columns, line);
        if (!read.skipped) {
            const QString& key = read.key;
            QStringList& names = read.names;
            QStringList& values = read.values;
            // The company's own product of the code first (the line's
            // company when the file gives one), else the first of another
            // company.
            const auto given = std::find_if(names.begin(), names.end(),
                                            [](const QString& n) { return n.toLower() == u"empresa"_s; });
            // A company from the line is already SQL text, while the configured one still has to
            // be quoted.
            const QString target = given == names.end() ? db::quote(company) : values[given - names.begin()];
            db::Query found(&c);
            // "<=>" gives 1 for the target company and 0 for the others, even where empresa is
            // NULL, so "desc" puts the company's own row first and recno decides among equals.
            // With recno 4 in company B and 9 in company A, target A finds 9.
            if (!found.open(u"select recno from estoque where codigo="_s + db::quote(key) + u" order by empresa<=>"_s
                            + target + u" desc,recno limit 1"_s)) {
                result.ok = false;
                result.error = found.lastErrorText();
                return result;
            }
            QString sql;
            if (!found.isEmpty()) {
                QStringList assignments;
                for (qsizetype i = 0; i < names.size(); ++i)
                    assignments << u"`"_s + names[i] + u"`="_s + values[i];
                if (!assignments.isEmpty())
                    sql = u"update estoque set "_s + assignments.join(u',') + u" where recno="_s
                          + QString::number(found.field(0).asInteger());
            } else {
                // Fills in only the columns the line did not give. The presets are SQL text too,
                // which is why they carry their own quotes.
                for (const auto& preset : {std::pair{u"empresa"_s, db::quote(company)}, std::pair{u"tipoproduto"_s, u"'Produto'"_s},
                                           std::pair{u"unidade"_s, u"'UND'"_s}, std::pair{u"ativo"_s, u"'S'"_s}})
                    if (!std::any_of(names.begin(), names.end(), [&](const QString& n) { return n.toLower() == preset.first; })) {
                        names << preset.first;
                        values << preset.second;
                    }
                QStringList quoted;
                for (const QString& n : names)
                    quoted << u"`"_s + n + u"`"_s;
                sql = u"insert into estoque ("_s + quoted.join(u',') + u") values ("_s + values.join(u',') + u")"_s;
            }
            // The text is empty when a found product has no columns to assign, and then nothing is
            // sent.
            if (!sql.isEmpty() && !c.execute(sql).ok) {
                result.ok = false;
                result.error = c.lastErrorText();
                return result;
            }
        }
        ++result.counted;
        if (progress)
            progress(result.counted);
    }
    // A line with nothing at the code's place is inserted with an empty code. Such rows are
    // removed here, along with any that the table already held.
    hub.sql().ExecNetworkSql(u"delete from estoque where codigo='' or codigo is null"_s);
    return result;
}

} // namespace stock::internal
