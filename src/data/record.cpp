/*
 * Ties the members of each posting record to their JSON keys and converts them both ways through
 * the shared codec. Simple members stand in the tables directly; lists of records go through a
 * pair of functions made by a template, and linked documents through a pair that returns to the
 * document table, so documents can nest. A separate helper lays out the deletion of a document's
 * payment rows.
 */
#include "data/record.h"
#include "platform/db/sqltext.h"

namespace data {

namespace {

// A key missing on reading gives an empty or false member without any error: a deletion that lost
// "apaga" would come back as a change with `remove` false.
const JsonField<RowChange> changeFields[] = {
    {"tabela", &RowChange::table}, {"chave", &RowChange::key},        {"como", &RowChange::like},
    {"valores", &RowChange::set},  {"somas", &RowChange::add},        {"acrescimos", &RowChange::append},
    {"apaga", &RowChange::remove},
};

const JsonField<RowInsert> insertFields[] = {
    {"tabela", &RowInsert::table}, {"linhas", &RowInsert::rows}, {"senaoHouver", &RowInsert::unlessFound}};

// Keeps the amount to move, not the meter's values before and after, as those are known only once
// the meter is read under its lock.
const JsonField<MeterReading> meterFields[] = {
    {"tabela", &MeterReading::table},         {"chave", &MeterReading::key},   {"coluna", &MeterReading::column},
    {"quantidade", &MeterReading::amount},    {"tabelaLeitura", &MeterReading::rowTable},
    {"leitura", &MeterReading::row},          {"de", &MeterReading::fromColumn}, {"ate", &MeterReading::toColumn},
};

// "lancado" has to survive the round trip, since it is what lets a retry from the stored record
// see that the document was already posted.
const JsonField<RowGuard> guardFields[] = {
    {"tabela", &RowGuard::table},  {"chave", &RowGuard::key},       {"como", &RowGuard::like},
    {"lancado", &RowGuard::postedWhenFound}, {"recusa", &RowGuard::refusal}, {"trava", &RowGuard::lock},
};

// A list of records of one type as a JSON array, and back.
template <class Owner, class T, std::vector<T> Owner::*member, const auto& fields>
typename JsonField<Owner>::Custom listField()
{
    // The codec holds plain function pointers, so these lambdas cannot capture; the member and its
    // field table come in as template arguments instead.
    return {[](const Owner& o) {
                QJsonArray a;
                for (const T& item : o.*member)
                    a.append(toJson(item, std::span(fields)));
                return QJsonValue(a);
            },
            [](Owner& o, const QJsonValue& v) {
                (o.*member).clear();
                for (const QJsonValue& item : v.toArray())
                    (o.*member).push_back(fromJson<T>(item.toObject(), std::span(fields)));
            }};
}

// The document kind is not among these fields, so whoever reads a line record back must know from
// elsewhere which kind to post it by.
const JsonField<LineRecord> lineFields[] = {
    {"tabela", &LineRecord::table},   {"linha", &LineRecord::row},     {"recno", &LineRecord::recno},
    {"estoque", &LineRecord::estoque}, {"lotes", &LineRecord::lotes},  {"series", &LineRecord::series},
    {"custos", &LineRecord::custos},
    {"inclusoes", listField<LineRecord, RowInsert, &LineRecord::inserts, insertFields>()},
    {"alteracoes", listField<LineRecord, RowChange, &LineRecord::changes, changeFields>()},
};

// Declared ahead because the document table needs their addresses while their bodies need the
// table.
QJsonValue linkedToJson(const DocumentRecord& d);
void linkedFromJson(DocumentRecord& d, const QJsonValue& v);

const JsonField<DocumentRecord> documentFields[] = {
    {"tipo", &DocumentRecord::kind},
    {"numero", &DocumentRecord::numero},
    {"empresa", &DocumentRecord::empresa},
    {"cabecalho", &DocumentRecord::header},
    {"recnoCabecalho", &DocumentRecord::headerRecno},
    {"linhas", &DocumentRecord::lines},
    {"tabelaCabecalho", &DocumentRecord::headerTable},
    {"tabelaLinhas", &DocumentRecord::lineTable},
    {"estoque", &DocumentRecord::estoque},
    {"lotes", &DocumentRecord::lotes},
    {"series", &DocumentRecord::series},
    {"recpag", &DocumentRecord::recpag},
    {"caixa", &DocumentRecord::caixa},
    {"custos", &DocumentRecord::custos},
    {"inclusoes", listField<DocumentRecord, RowInsert, &DocumentRecord::inserts, insertFields>()},
    {"alteracoes", listField<DocumentRecord, RowChange, &DocumentRecord::changes, changeFields>()},
    {"medidores", listField<DocumentRecord, MeterReading, &DocumentRecord::meters, meterFields>()},
    {"condicoes", listField<DocumentRecord, RowGuard, &DocumentRecord::guards, guardFields>()},
    {"vinculados", JsonField<DocumentRecord>::Custom{&linkedToJson, &linkedFromJson}},
};

QJsonValue linkedToJson(const DocumentRecord& d)
{
    QJsonArray a;
    // Each linked document is written with the full table, its own "vinculados" included; the
    // recursion ends at a document that has none, which writes an empty array.
    for (const DocumentRecord& l : d.linked)
        a.append(toJson(l, std::span(documentFields)));
    return a;
}

void linkedFromJson(DocumentRecord& d, const QJsonValue& v)
{
    d.linked.clear();
    for (const QJsonValue& l : v.toArray())
        d.linked.push_back(fromJson<DocumentRecord>(l.toObject(), std::span(documentFields)));
}

} // namespace

// Only adds to `r.changes`; the rows go when the record is posted. `numero` must be the whole
// number and not empty, because within the company the text before the % is all that limits the
// match: "VN-00000012/26%" takes that Documento and whatever continues it.
void removePaymentRows(DocumentRecord& r, const QString& empresa, const QString& numero)
{
    for (const char* book : {"caixa", "caixapaf", "recpag"})
        r.changes.push_back({.table = QLatin1String(book),
                             .key = {{QStringLiteral("Empresa"), empresa}},
                             .like = {{QStringLiteral("Documento"), db::likeText(numero) + QLatin1Char('%')}},
                             .remove = true});
}

QJsonObject toJson(const LineRecord& record) { return toJson(record, std::span(lineFields)); }
LineRecord lineRecordFromJson(const QJsonObject& json) { return fromJson<LineRecord>(json, std::span(lineFields)); }
QJsonObject toJson(const DocumentRecord& record) { return toJson(record, std::span(documentFields)); }
DocumentRecord documentRecordFromJson(const QJsonObject& json)
{
    return fromJson<DocumentRecord>(json, std::span(documentFields));
}

} // namespace data
