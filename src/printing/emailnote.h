#pragma once
// The bodies of the e-mail window: the plain note of a stored document
// ("Nota Simples": company, customer, items, observation, payments and
// totals) and the body of a direct mail, as the lines of an HTML page.
#include <QString>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace printing::internal {

// The document a note is made of.
struct NoteDocument {
    QString headerTable;   // venda, os, producao, movihst or oshst (any case)
    QString company;
    QString number;
    QString itemOrder;     // the items' order column
    QString title;         // over the number
    QString attention;     // the "ATT:" cell
    QString extraCondition;  // SQL text added to the items' query
};

// The item table of a header table (empty for a table that is none).
QString itemTableOf(const QString& headerTable);

// The note's page; an empty list when the header table is none of the
// documents', or when the server refused one of its reads: then `unread`
// (when given) tells which table, as shell::TableUnread words it.
QStringList documentNote(shell::HubContext& hub, const NoteDocument& document, QString* unread = nullptr);

// The page of a direct mail: the typed text under a "--".
QStringList directNote(shell::HubContext& hub, const QString& text);

} // namespace printing::internal
