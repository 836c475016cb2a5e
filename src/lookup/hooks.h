#pragma once
// What the hooks of the definitions work with, and the hooks themselves:
// the behaviours of single tables that no definition can say.
#include "lookup/lookupdefs.h"
#include <QString>

namespace shell {
class HubContext;
}

namespace lookup::internal {

// Shared by the contexts: the module, the dataset and its row.
struct RowContext {
    TTabela& module;
    db::Query& data;
    QString dataset;

    shell::HubContext& hub() const;
    QString text(const char* field) const;
    bool has(const char* field) const;
    void set(const char* field, const QString& value) const;
    db::Connection& connection(Base base) const;
    // The row's recno ("0" for a row not yet saved).
    QString recno() const;
};

struct SaveContext : RowContext {
    // Shows the message (the nickname put in front unless rf::NoNick),
    // moves the focus as asked and ends the save with a quiet abort.
    [[noreturn]] void refuse(const QString& text, Focus focus = Focus::None, const char* field = nullptr,
                             unsigned flags = 0) const;
};

struct InsertContext : RowContext {
};

struct DeleteContext : RowContext {
    [[noreturn]] void refuse(const QString& message) const;
};

// A check that could not read its table refuses the save or the deletion,
// naming the table (shell::CheckUnread).
[[noreturn]] void refuseUnread(const QString& message);
// Opens `sql` on `connection` into `q`; a read the server refuses refuses
// as refuseUnread does, naming `table`.
void openOrRefuse(shell::HubContext& hub, db::Query& q, db::Connection& connection, const QString& table, const QString& sql);
// Whether a row of table has column = value (an extra condition " and ..."
// may follow); the value quoted by the db layer. A lookup the server refuses
// is neither found nor missing: it refuses (refuseUnread).
bool rowExists(shell::HubContext& hub, db::Connection& connection, const QString& table, const QString& column,
               const QString& value, const QString& extra = QString());
// The first row of table with column = value, left open in `q`; a refused
// read refuses as rowExists does.
bool findRow(shell::HubContext& hub, db::Query& q, db::Connection& connection, const QString& table,
             const QString& column, const QString& value, const QString& columns = QStringLiteral("*"));

// Save hooks.
void homologacaoFuncao(SaveContext& c);
void cidadeCodigo(SaveContext& c);
void kitTipoPreco(SaveContext& c);
void moduleName(SaveContext& c);
void correioConfirmacao(SaveContext& c);
void unidadeRelacao(SaveContext& c);
void intervencaoSerial(SaveContext& c);
void kitPrimaProdutos(SaveContext& c);
void atividadeApostrofo(SaveContext& c);
void mesasNumero(SaveContext& c);
void mesasGrava(SaveContext& c);
void priSecTipos(SaveContext& c);
void contaBanco(SaveContext& c);
void sint60aUnico(SaveContext& c);
void bombaEncerrante(SaveContext& c);

// Insert hooks.
void rateioInicio(InsertContext& c);
void sindicatoDstPrgInicio(InsertContext& c);

// Delete hooks.
void unidadeRelacionada(DeleteContext& c);
void correioExclusao(DeleteContext& c);

} // namespace lookup::internal
