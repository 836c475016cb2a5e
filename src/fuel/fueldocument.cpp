/*
 * Holds the steps the fuel document screens share, from the filter panel to the list, its lines,
 * their payment and their removal. filterWhere turns the panel's edits into a condition, a list
 * query fills the header dataset, and each header scroll clears the status and calls the screen's
 * own scroll step. Lines in movdet hang on the header by Empresa, Numero and Tipo, so a header
 * being edited is saved before a line is inserted or saved. Many helpers act on whichever register
 * the frame has active, so the order of activate, save and cancel matters. After a write the
 * datasets are reopened and the cursor is put back by Recno or Numero.
 */
#include "fuel/fueldocument.h"
#include "fuel/fuelledger.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/form.h"
#include "shell/cfg.h"
#include "shell/components/registergrid.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace fuel::internal {

using namespace Qt::StringLiterals;
using shell::Refusal;

// Builds the toolbar in display order: the standard verbs, filter, refresh and payment, then the
// screen's own verbs from between, then invoice, preview and exit. The exit verb keeps the bare
// screen pointer, so the verbs must not be used after the screen is gone.
std::vector<shell::Verb> documentVerbs(QWidget* screen, std::function<void()> filter, std::function<void()> refresh,
                                       std::function<void()> pay, std::vector<shell::Verb> between, std::function<void()> invoice,
                                       std::function<void()> print)
{
    using shell::plainVerb;
    using shell::Standard;
    std::vector<shell::Verb> verbs{plainVerb("Incluir", u"Ins"_s, {}, Standard::Insert),
                                   plainVerb("Gravar", u"&Salvar"_s, {}, Standard::Save),
                                   plainVerb("Alterar", u"Alterar"_s, {}, Standard::Alter),
                                   plainVerb("Cancelar", u"Cance&Lar"_s, {}, Standard::Cancel),
                                   plainVerb("Excluir", u"&Excluir"_s, {}, Standard::Remove),
                                   plainVerb("Filtro", u"&Filtro"_s, {}, std::move(filter)),
                                   plainVerb("Refresh", u"&Refresh"_s, {}, std::move(refresh)),
                                   plainVerb("Pagamento", u"Pa&Gamento"_s, u"Forma de Pagamento"_s, std::move(pay))};
    for (shell::Verb& v : between)
        verbs.push_back(std::move(v));
    verbs.push_back(plainVerb("NotaFiscal", u"Nota F&iscal"_s, u"Emitir Nota Fiscal"_s, std::move(invoice)));
    verbs.push_back(plainVerb("Imprimir", u"&Preview"_s, {}, std::move(print)));
    verbs.push_back(plainVerb("Saida", u"Esc"_s, {}, [screen] { screen->close(); }));
    return verbs;
}

QLabel* statusLine(QWidget* screen)
{
    QLabel* status = ui::label(screen, u"Status"_s);
    status->setFrameShape(QFrame::Panel);
    status->setFrameShadow(QFrame::Sunken);
    return status;
}

void writeInvoiceLine(shell::HubContext& hub, db::Query& header, const QString& material, const QString& unit)
{
    const auto number = [&](const QString& column) { return header.fieldByName(column).asFloat(); };
    // The line carries the amount before discount and surcharge, worked back from the header
    // total. With Total 95.00, DescontoTotal 10.00 and AcrescimoTotal 5.00 it is 95 + 10 - 5 =
    // 100.00.
    const double products = shell::RoundHalfAwayFromZero(number(u"Total"_s) + number(u"DescontoTotal"_s) - number(u"AcrescimoTotal"_s), 2);
    hub.sql().ClearWorkTable(u"detalhe"_s, u"Tmp"_s);
    // A fuel invoice has no services: those of the workstation's last
    // invoice would be added to its total and printed on it.
    hub.sql().ClearWorkTable(u"servico"_s, u"Tmp"_s);
    // The material text fills both codigo and detalhada. Texts pass through db::quote and numbers
    // through FormatSqlFloat, so that quotes in a name or a local decimal comma do not break the
    // statement.
    hub.sql().ExecTmpSql(u"insert into detalhe (codigo,detalhada,unidade,precovenda,classificacaofiscal,qtde,total) values ("_s
                         + QStringList{db::quote(material), db::quote(material), db::quote(unit),
                                       shell::FormatSqlFloat(number(u"PrecoLitro"_s)),
                                       db::quote(header.textOf(u"ClassificacaoFiscal"_s)),
                                       shell::FormatSqlFloat(number(u"TotalLitros"_s)), shell::FormatSqlFloat(products)}
                               .join(u',')
                         + u")"_s);
}

// Removes a document with its ledger rows in one data::run: the recpag rows first, then whatever
// also adds, then the header. A refusal carries the write error; nullopt means the document is
// gone. The caller asks any guard question, such as refuseWhileLines, beforehand, since nothing
// here looks at movdet.
std::optional<Refusal> removeDocument(shell::HubContext& hub, db::Query& header, db::Query& ledger,
                                      const std::function<void()>& ledgerRows, const std::function<void(db::WriteStatements&)>& also,
                                      const QString& noun, const std::function<void()>& reread)
{
    // Typing in progress is dropped first, so the removal below acts on a row that is not being
    // edited.
    if (db::editing(header))
        header.cancel();
    // The ledger is read afresh and its Recno values are collected before the write starts, so the
    // delete names exactly the rows listed for this document.
    ledgerRows();
    QStringList rows;
    for (ledger.first(); !ledger.eof(); ledger.next())
        rows << QString::number(ledger.fieldByName(u"Recno"_s).asInteger());
    const bool written = data::run(data::moduleOf(hub), u"Petrax"_s, [&](db::WriteStatements& w) {
        // With no ledger rows the delete is skipped, because "in ()" is not valid SQL. When the
        // delete fails, the early return leaves the header alone.
        if (!rows.isEmpty() && !w.exec(u"delete from recpag where Recno in ("_s + rows.join(u',') + u")"_s))
            return;
        if (also)
            also(w);
        // header.remove reports trouble by throwing, unlike w.exec, which answers false. Handing
        // the text to w.fail brings both kinds of failure to the one refusal below.
        try {
            header.remove();
        } catch (const db::Error& e) {
            w.fail(QString::fromUtf8(e.what()));
        }
    });
    // The edit was cancelled and the removal tried on the dataset, so the list is read again
    // before the refusal is shown.
    if (!written) {
        reread();
        return Refusal{.text = shell::currentNickname() + u", não foi possível excluir a "_s + noun + u": "_s
                               + data::moduleOf(hub).lastWriteError,
                       .kind = u"ERRO"_s};
    }
    ledgerRows();
    return std::nullopt;
}

// Wires the datasets' events for one document type. The handlers keep references to hub and parts
// and the bare frame pointer, so all three must outlive the last event the datasets raise.
void documentEvents(shell::HubContext& hub, DocumentParts& parts, shell::RegisterScreen* frame, const QString& tipo,
                    std::function<void()> scroll)
{
    db::Query& header = parts.Moviment;
    const auto inserted = [&parts] { parts.Status->setText(u"Inclusão"_s); };
    header.events.afterInsert = [&hub, tipo, inserted](db::Query& q) {
        q.fieldByName(u"Data"_s).setAsDate(QDate::currentDate());
        q.fieldByName(u"Tipo"_s).setAsString(tipo);
        q.fieldByName(u"Empresa"_s).setAsString(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao));
        inserted();
    };
    // Moving to another header wipes texts such as "Gravado" or "Inclusão", which spoke of the row
    // just left. scroll runs last, after the frame has shown the new row.
    header.events.afterScroll = [&parts, frame, scroll](db::Query&) {
        parts.Status->clear();
        frame->show();
        scroll();
    };
    // A new line copies its key from the header: readLines finds lines by Empresa, Numero and
    // Tipo, so a line lacking one of them would not show under its document. The header must
    // already have its Numero, which the mayInsert rule of lineRegister checks.
    parts.MovDet.events.afterInsert = [&header, tipo, inserted](db::Query& q) {
        q.fieldByName(u"Tipo"_s).setAsString(tipo);
        q.fieldByName(u"Data"_s).setAsDate(header.fieldByName(u"Data"_s).asDate());
        q.fieldByName(u"Numero"_s).setAsString(header.textOf(u"Numero"_s));
        q.fieldByName(u"Empresa"_s).setAsString(header.textOf(u"Empresa"_s));
        inserted();
    };
    // Ledger rows cannot be edited in the dataset: the abort comes before the edit begins and is
    // meant to show no message.
    parts.RecPag.events.beforeEdit = [](db::Query&) { ui::quietAbort(); };
}

// Builds the hidden filter panel, one grid row per field. The start of the field's name chooses
// its behaviour: EdData gets a date mask, EdNF takes digits only, and other names are upper-cased
// while typed. The edits are stored under these names in edits, where filterWhere looks them up,
// so renaming a field must be done in both places.
QFrame* filterPanel(QWidget* owner, std::span<const FilterField> fields, QHash<QString, QLineEdit*>& edits, FilterStyle style,
                    const FilterActions& actions)
{
    auto* panel = ui::panel(owner, u"PnFiltro"_s);
    panel->setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout(panel);
    int row = 0;
    for (const auto& [name, caption] : fields) {
        const QString n = QString::fromLatin1(name);
        QLineEdit* e = ui::edit(panel, n, 160);
        const bool date = n.startsWith(u"EdData"_s);
        if (date) {
            e->setInputMask(u"99/99/9999"_s);
        } else if (n.startsWith(u"EdNF"_s)) {
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,10}"_s), e));
            if (style.padNF)
                QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
                    // Only the last six characters count: 42 becomes 000042, and 1234567 becomes
                    // 234567.
                    e->setText(shell::FormatZeroPadded(shell::ParseIntegerText(e->text().right(6)), 6));
                });
        } else {
            // setText moves the cursor to the end, so its place is kept and restored; otherwise
            // typing in the middle of a word would jump. textEdited is raised by the user's typing
            // only, so the setText here does not call this handler again.
            QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                const int at = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(at);
            });
        }
        // Enter goes on to the next step from a date only where the style asks for it. Qt raises
        // returnPressed on a masked edit only when the mask is completely filled.
        if (!date || style.enterOnDates)
            QObject::connect(e, &QLineEdit::returnPressed, owner, actions.next);
        edits.insert(n, e);
        grid->addWidget(ui::label(panel, u"Lb"_s + n, QString::fromUtf8(caption)), row, 0);
        grid->addWidget(e, row++, 1);
    }
    auto* buttons = new QHBoxLayout;
    for (const auto& [name, caption, action] : {std::tuple{"FiltroSiga", "&Filtrar", actions.go},
                                                std::tuple{"FiltroCancela", "Cancelar", actions.clear},
                                                std::tuple{"FiltroEsc", "Esc", actions.close}}) {
        auto* b = ui::button(panel, QString::fromLatin1(name), QString::fromLatin1(caption));
        QObject::connect(b, &QPushButton::clicked, owner, ui::guarded(action));
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, row, 0, 1, 2);
    panel->adjustSize();
    panel->hide();
    return panel;
}

// Opens or closes the filter panel. While it is open the given verbs and the list are disabled, so
// the rows cannot change under it; closing hides it and makes the list register active again.
void showFilterPanel(QWidget* screen, QFrame* panel, QLineEdit* first, shell::RegisterScreen* frame, int listRegister,
                     QTableView* list, std::initializer_list<QString> verbs, bool on)
{
    for (const QString& verb : verbs)
        frame->bar()->setEnabled(verb, !on);
    // The list is enabled before the setFocus at the end, since Qt gives no keyboard focus to a
    // disabled widget.
    list->setEnabled(!on);
    if (on)
        panel->raise();
    shell::ShowCenteredPanel(panel, first, screen->width(), screen->height(), on);
    if (!on) {
        panel->hide();
        frame->activate(listRegister);
        list->setFocus();
    }
}

// Builds the list's condition from the filter edits; a blank edit adds nothing, so an empty panel
// leaves only the Tipo test. The date, EdNF, EdSerie and equal names must all be in edits, because
// a name not found there yields a null pointer that is used at once. tipo is inserted unquoted and
// must already be a valid SQL literal.
QString filterWhere(const QString& tipo, const QHash<QString, QLineEdit*>& edits,
                    std::initializer_list<std::pair<const char*, const char*>> equal)
{
    const auto text = [&edits](const char* name) { return edits.value(QLatin1String(name))->text().trimmed(); };
    QString where = u"( Tipo = "_s + tipo + u" ) "_s;
    for (const auto& [name, op] : {std::pair{"EdDataInicio", ">="}, std::pair{"EdDataFim", "<="}}) {
        // An empty masked edit still reads as its bare slashes, so the test is whether the date is
        // valid, not whether the text is empty. Each bound stands alone: a start without an end
        // leaves the period open.
        const QDate d = shell::TypedDate(text(name));
        if (d.isValid())
            where += u" and ( Data "_s + QLatin1String(op) + u" "_s + db::quote(d.toString(u"yyyy-MM-dd"_s)) + u")"_s;
    }
    // The invoice range counts only when both ends are filled. For a single invoice the same
    // number goes in both: 000042 twice gives NF >= 42 and NF <= 42.
    if (!text("EdNFInicio").isEmpty() && !text("EdNFFim").isEmpty())
        where += u"and (( NF >= "_s + QString::number(shell::ParseIntegerText(text("EdNFInicio"))) + u") and ( NF <= "_s
                 + QString::number(shell::ParseIntegerText(text("EdNFFim"))) + u")) "_s;
    if (!text("EdSerie").isEmpty())
        where += u"and (( Serie >= "_s + db::quote(text("EdSerie")) + u")) "_s;
    // Each pair is an edit's name and the column it must equal. The column goes in as it stands,
    // while the typed text is quoted.
    for (const auto& [name, column] : equal)
        if (!text(name).isEmpty())
            where += u"and ( "_s + QLatin1String(column) + u" = "_s + db::quote(text(name)) + u")"_s;
    return where;
}

// Reads the list and shows it. The model is reloaded after the query opens so the grid follows the
// new rows, and the status is cleared after that, so no text from the earlier list remains.
void readList(shell::HubContext& hub, db::Query& list, const QString& sql, ui::QueryGridModel* model, QLabel* status,
              shell::RegisterScreen* frame)
{
    hub.sql().OpenQueryRetrying(list, hub.ZivaraRede, sql, false);
    model->reload();
    status->clear();
    frame->show();
}

// Shows the lines of the current header. While a line is being edited nothing is read, because
// reopening the dataset would lose what was typed.
void readLines(shell::HubContext& hub, db::Query& header, db::Query& lines, ui::QueryGridModel* model, const QString& tipo)
{
    if (db::editing(lines))
        return;
    // A header just inserted may have no Numero yet. The query is then opened with 1=0, which
    // returns no rows but keeps the columns of movdet for the grid.
    const bool any = header.isOpen() && header.currentRow() && !header.textOf(u"Numero"_s).trimmed().isEmpty();
    hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede,
                                any ? u"select * from movdet where Empresa="_s + db::quote(header.textOf(u"Empresa"_s)) + u" and Numero="_s
                                          + db::quote(header.textOf(u"Numero"_s)) + u" and Tipo="_s + tipo + u" order by Recno"_s
                                    : u"select * from movdet where 1=0"_s,
                                false);
    model->reload();
}

std::optional<Refusal> refuseWhileLines(shell::HubContext& hub, db::Query& header, const QString& tipo, const QString& noun)
{
    // With no header there is nothing to remove, and the refusal without text stops the action
    // with no message of its own.
    if (header.isEmpty())
        return Refusal{};
    return refuseWhileRowOf(hub, u"movdet"_s, header.textOf(u"Empresa"_s), header.textOf(u"Numero"_s), u" and Tipo="_s + tipo,
                            shell::currentNickname() + u", Não é possível excluir a "_s + noun
                                + u" pois ainda existem Lançamentos associados abaixo."_s);
}

// Refuses while table holds a row of this document; one row is enough, hence the limit. also is
// appended as raw SQL and must begin with " and " or be empty.
std::optional<Refusal> refuseWhileRowOf(shell::HubContext& hub, const QString& table, const QString& empresa, const QString& numero,
                                        const QString& also, const QString& text)
{
    const shell::GuardLookup row = hub.sql().LookUpGuard(hub.ZivaraRede, table,
                                                         u"select 1 from "_s + table + u" where Empresa="_s + db::quote(empresa)
                                                             + u" and Numero="_s + db::quote(numero) + also + u" limit 1"_s);
    // A failed read refuses too, so that a table that could not be read is not taken for one
    // without rows.
    if (!row.unread.isEmpty())
        return Refusal{.text = row.unread, .kind = u"ERRO"_s};
    if (row.found)
        return Refusal{.text = text, .kind = u"ERRO"_s};
    return std::nullopt;
}

// Saves a header still being edited before work on its lines goes on; true means the header is not
// in the way. frame->save acts on the active register, so the header's is activated for the save
// and the line's afterwards, even when the save failed. saving may be null; otherwise it is true
// only during the save, so the screen's handlers can tell this save from one the user asked for.
bool saveHeaderFirst(shell::RegisterScreen* frame, db::Query& header, int headerRegister, int lineRegister, bool* saving)
{
    if (!db::editing(header))
        return true;
    frame->activate(headerRegister);
    if (saving)
        *saving = true;
    const bool saved = frame->save();
    if (saving)
        *saving = false;
    frame->activate(lineRegister);
    return saved;
}

// Describes the line grid to the frame. The callbacks hold their own copy of r, but the datasets
// and widgets it refers to must outlive the register. Saving and removing share r.save, whose
// argument is true for a removal.
shell::Register lineRegister(const LineRegister& r)
{
    return {
        .data = &r.lines, .grid = r.grid, .model = r.model,
        .takesTyping = false,
        .rights = r.rights,
        .ask = {.remove = shell::Ask::Always},
        .rules = {.mayInsert = [r]() -> std::optional<Refusal> {
                      // The header is saved before the insert because a new line copies Numero and
                      // Empresa from it. If the save fails, the empty refusal stops the insert.
                      if (!saveHeaderFirst(r.frame, r.header, r.headerRegister, r.lineRegister, r.savingOnInsert))
                          return Refusal{};
                      // Even with nothing left to save there may be no header row or no Numero,
                      // and a line would then belong to no document.
                      if (!r.header.isOpen() || !r.header.currentRow() || r.header.textOf(u"Numero"_s).trimmed().isEmpty())
                          return Refusal{};
                      return std::nullopt;
                  },
                  .validate = [r]() -> std::optional<Refusal> {
                      if (r.lines.textOf(u"Tanque"_s).trimmed().isEmpty())
                          return Refusal{.text = shell::currentNickname() + u", Tanque não Pode Ficar em Branco. Verifique !!!"_s,
                                         .kind = u"ERRO"_s, .field = r.tankRefusalField};
                      return std::nullopt;
                  },
                  .save = [r] { return r.save(false); },
                  .remove = [r] { return r.save(true); }},
        .on = {.editing = [r] { r.status->setText(u"Alteração"_s); },
               .beforeSave = [r] { return saveHeaderFirst(r.frame, r.header, r.headerRegister, r.lineRegister, r.saving); },
               .saved = [r](bool) {
                   r.status->setText(u"Gravado"_s);
                   r.saved();
               },
               .reread = [r](const QString&) { r.reread(); },
               .cancelled = [r] { r.status->clear(); }},
    };
}

// Starts on the header register and lets the frame follow both grids. The event filters send the
// grids' events through the screen, which is how it can see keys before the grids do.
void followRegisters(QObject* screen, shell::RegisterScreen* frame, int headerRegister, int lineRegister, QTableView* headers,
                     QTableView* lines)
{
    frame->activate(headerRegister);
    frame->followGrid(headerRegister);
    frame->followGrid(lineRegister);
    headers->installEventFilter(screen);
    lines->installEventFilter(screen);
}

// Opens payment for the current document. A header being edited is saved first, and a failed save
// stops here, so payment does not start from unsaved amounts. The ledger is read before
// payDocument, which works on it, and again afterwards to show the result.
void payCurrent(shell::HubContext& hub, shell::RegisterScreen* frame, db::Query& header, db::Query& ledger,
                const std::function<void()>& ledgerRows, bool payables, QWidget* screen, QTableView* list)
{
    if (!header.isOpen() || !header.currentRow() || header.textOf(u"Numero"_s).trimmed().isEmpty())
        return;
    if (db::editing(header) && !frame->save())
        return;
    ledgerRows();
    payDocument(hub, header, ledger, payables, screen);
    ledgerRows();
    list->setFocus();
}

// Cancels unfinished typing in the registers, in the order given. editing and cancel act on the
// active register, so each is activated first, and the last one in the list stays active.
void cancelTyping(shell::RegisterScreen* frame, std::initializer_list<int> registers)
{
    for (const int r : registers) {
        frame->activate(r);
        if (frame->editing())
            frame->cancel();
    }
}

// Reads the list again and returns to the document with this Numero. The locate comes before the
// model and frame are refreshed, so they show the right row at once.
void rereadOn(shell::HubContext& hub, db::Query& list, const QString& sql, const QString& numero, ui::QueryGridModel* model,
              shell::RegisterScreen* frame)
{
    hub.sql().OpenQueryRetrying(list, hub.ZivaraRede, sql, false);
    list.locate(u"Numero"_s, {numero});
    model->reload();
    frame->show();
}

// Brings the screen back in step after a line is saved or removed. The datasets are read again on
// failure too, so that the screen shows what is stored rather than the rejected typing.
std::optional<Refusal> showLineWritten(shell::HubContext& hub, DocumentParts& parts, shell::RegisterScreen* frame,
                                       const QString& listSql, int headerRecno, bool written, bool removing,
                                       const std::function<void()>& scroll)
{
    // The line's Recno is taken now, because the reads below move or replace the current line. It
    // stays 0 after a removal or a failed write, when there is no line to return to.
    const int lineRecno = written && !removing ? parts.MovDet.fieldByName(u"Recno"_s).asInteger() : 0;
    hub.sql().OpenQueryRetrying(parts.Moviment, hub.ZivaraRede, listSql, false);
    parts.Moviment.locate(u"Recno"_s, {QString::number(headerRecno)});
    parts.model->reload();
    frame->show();
    scroll();
    // This must follow scroll, which may read the lines again and so lose a position set earlier.
    if (lineRecno)
        parts.MovDet.locate(u"Recno"_s, {QString::number(lineRecno)});
    if (!written)
        return Refusal{.text = shell::currentNickname() + u", não foi possível gravar o lançamento, nada foi alterado: "_s
                               + data::moduleOf(hub).lastWriteError,
                       .kind = u"ERRO"_s};
    return std::nullopt;
}

// Handles a key pressed in a grid and answers whether it was used. extra goes first and can claim
// the key; then Insert adds a row, F3 opens the lookup, and Enter moves on or saves. savesHere
// lets a screen save from a column before the last.
bool gridKey(QObject* screen, QKeyEvent* key, QTableView* grid, shell::RegisterScreen* frame, QPushButton* insert,
             const std::function<void()>& lookUp, const std::function<bool()>& extra, const std::function<bool()>& savesHere)
{
    // Starts true, and only a key matching no branch sets it false. Insert while its button is
    // disabled also ends there, so the key is left to the caller.
    bool taken = true;
    ui::runGuarded([&] {
        if (extra && extra())
            return;
        if (key->key() == Qt::Key_Insert && insert->isEnabled())
            frame->insert();
        else if (key->key() == Qt::Key_F3)
            lookUp();
        else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // On to the next column; the last one saves, once the cell typed there is taken.
            if ((savesHere && savesHere()) || !shell::toNextColumn(grid))
                saveOnceTaken(screen, frame);
        } else
            taken = false;
    });
    return taken;
}

} // namespace fuel::internal
