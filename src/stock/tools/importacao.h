#pragma once
// The import of products from a fixed-column text file whose field
// positions come from the definition stored in `migratxt`: each line
// creates the product of its code or updates it.
#include "platform/db/query.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace shell {
class HubContext;
}

namespace stock::internal {

// One field of the definition: a column of `estoque` and where it stands in
// a line (first character counted from 1).
struct ImportField {
    QString column;
    int position = 0;
    int length = 0;
};

struct ImportDefinition {
    QStringList discard;  // beginnings of lines not imported
    std::vector<ImportField> fields;
};

// The definition's text read line by line: "descartar[a, b]" and
// "(column)   [Ini=nnn Fim=nnn]".
ImportDefinition parseImportDefinition(const QString& text);

// The columns of `estoque` by lower-case name: the name as the table
// spells it and its kind.
using ImportColumns = QHash<QString, std::pair<QString, db::FieldKind>>;

// What one line of the file gives: the product's code (the key it is found
// by) and the values of its columns, each as a statement takes it, in the
// definition's order (the last field of a column wins). Every field's
// column must be one of `columns`; a skipped line gives `skipped`.
struct ImportLine {
    bool skipped = false;
    QString key;
    QStringList names, values;
};
ImportLine readImportLine(const ImportDefinition& definition, const ImportColumns& columns, const QString& line);

struct ImportResult {
    int counted = 0;  // lines read, skipped ones too
    bool ok = true;
    QString error;
};

// Imports the lines into `estoque`; `progress` is told the count after each
// line. A code is matched in the workstation's company (EmpresaPadrao)
// first, else in the first other company that has it; a new product goes
// to the workstation's company. A column the table lacks or a row the server refuses stops the
// import there (the products before it stay).
ImportResult importProducts(shell::HubContext& hub, const ImportDefinition& definition, const QStringList& lines,
                            const std::function<void(int)>& progress = {});

} // namespace stock::internal
