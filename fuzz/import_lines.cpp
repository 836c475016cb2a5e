// The fixed-column text files of the product import and the definition that
// cuts them, as a user types the definition and another program writes the
// file: each line cut into the product table's columns, whatever the
// positions say and however long the line is.
#include "stock/tools/importacao.h"
#include <fuzzer/FuzzedDataProvider.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace stock::internal;

namespace {

const ImportColumns& productColumns()
{
    static const ImportColumns columns = [] {
        ImportColumns c;
        const std::pair<const char*, db::FieldKind> kinds[] = {
            {"Codigo", db::FieldKind::String},       {"Descricao", db::FieldKind::String},
            {"CodigoFornecedor", db::FieldKind::String}, {"PrecoVenda", db::FieldKind::Float},
            {"Estoque", db::FieldKind::Integer},     {"DataCadastro", db::FieldKind::Date},
            {"Alteracao", db::FieldKind::DateTime},  {"Observacao", db::FieldKind::Memo}};
        for (const auto& [name, kind] : kinds)
            c.insert(QString::fromLatin1(name).toLower(), {QString::fromLatin1(name), kind});
        return c;
    }();
    return columns;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string definitionText = input.ConsumeRandomLengthString(1024);
    const std::string fileText = input.ConsumeRemainingBytesAsString();
    ImportDefinition definition = parseImportDefinition(QString::fromLatin1(definitionText.data(), qsizetype(definitionText.size())));
    // The import refuses a definition naming a column the table lacks.
    const ImportColumns& columns = productColumns();
    if (std::any_of(definition.fields.begin(), definition.fields.end(),
                    [&](const ImportField& f) { return !columns.contains(f.column.toLower()); }))
        return 0;
    const QStringList lines = QString::fromLatin1(fileText.data(), qsizetype(fileText.size())).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const ImportLine read = readImportLine(definition, columns, line);
        if (read.names.size() != read.values.size())
            __builtin_trap();
    }
    return 0;
}
