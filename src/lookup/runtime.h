#pragma once
// One dataset of the lookup data module at run time: its definition, its
// query, its connection and its declared fields (with their visibility of
// this run).
#include "lookup/lookup_api.h"
#include "lookup/lookupdefs.h"
#include "platform/db/query.h"

namespace lookup::internal {

class DatasetRuntime {
public:
    DatasetRuntime(const DatasetDef& def, db::Connection* connection)
        : def(def), name(QString::fromUtf8(def.name)), table(tableOf(def)), fields(parseFields(def)), query(connection)
    {
    }
    const DatasetDef& def;
    QString name;
    QString table;
    std::vector<LookupField> fields;
    db::Query query;
    QString sql;

    bool has(unsigned event) const { return (def.events & event) != 0; }
    LookupField* field(const QString& fieldName)
    {
        for (LookupField& f : fields)
            if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    }
};

// Runs the save rules of the dataset (the first broken one refuses).
void runSaveRules(SaveContext& c);
// Runs the delete guards of the dataset.
void runDeleteGuards(DeleteContext& c);
// Applies a field's text rule to a typed text; false when nothing is to be
// stored. May refuse (quiet abort).
bool applyTextRule(TTabela& module, db::Query& d, const LookupField& f, QString& text);
// Runs a field's validator after an assignment; sets `emptied` when the
// validator emptied the field itself.
void runValidator(TTabela& module, db::Query& d, const QString& dataset, const QString& validator, bool& emptied);
bool knownValidator(const QString& name);
// Message box of the module: caption "Atenção", kind "OK", colour red
// unless told.
void showMessage(const QString& text, const QString& kind = QStringLiteral("OK"), const QString& caption = QString(),
                 unsigned colour = 255);
QString nickname(shell::HubContext& hub);

} // namespace lookup::internal
