#include "data/record.h"

namespace data {

namespace {

const JsonField<LineRecord> lineFields[] = {
    {"tabela", &LineRecord::table},   {"linha", &LineRecord::row},   {"estoque", &LineRecord::estoque},
    {"lotes", &LineRecord::lotes},    {"series", &LineRecord::series}, {"custos", &LineRecord::custos},
};

const JsonField<DocumentRecord> documentFields[] = {
    {"tipo", &DocumentRecord::kind},       {"numero", &DocumentRecord::numero}, {"empresa", &DocumentRecord::empresa},
    {"cabecalho", &DocumentRecord::header}, {"linhas", &DocumentRecord::lines}, {"estoque", &DocumentRecord::estoque},
    {"lotes", &DocumentRecord::lotes},     {"series", &DocumentRecord::series}, {"recpag", &DocumentRecord::recpag},
    {"caixa", &DocumentRecord::caixa},     {"custos", &DocumentRecord::custos},
};

} // namespace

QJsonObject toJson(const LineRecord& record) { return toJson(record, std::span(lineFields)); }
LineRecord lineRecordFromJson(const QJsonObject& json) { return fromJson<LineRecord>(json, std::span(lineFields)); }
QJsonObject toJson(const DocumentRecord& record) { return toJson(record, std::span(documentFields)); }
DocumentRecord documentRecordFromJson(const QJsonObject& json)
{
    return fromJson<DocumentRecord>(json, std::span(documentFields));
}

} // namespace data
