// The lookup data module: the datasets on their connections and the dataset
// events they share (permissions, defaults of a new row, remembered key,
// status texts, scrolling), run from the definitions.
#include "lookup/hooks.h"
#include "lookup/runtime.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QDateTime>
#include <QFile>
#include <optional>
#include <utility>
#include "shell/cfg.h"

namespace lookup {

using namespace internal;

// Holds the lookup datasets and runs the rules they share around entry, insert, edit, save and
// delete. The constructor builds one DatasetRuntime per definition and wire() hangs the handlers
// on its query, so control normally arrives through query events. A save passes through beforePost
// (rules, required columns, detection of a changed key), then writeRow (the row and its rename
// cascade), then Gravado (carried values, refresh). Alterar must have remembered the key in
// ValorAnterior for a rename to be noticed, and rename_ and refreshAfterPost_ hand the result from
// one step to the next. Refusals travel as quiet aborts, which unwind through the guards here.
QString TTabela::ValorAnterior;

namespace {

// One map for the whole process, shared by the modules that exist. Keys are lower case,
// "rateio.secundario" for example, so readers and writers must both fold the case.
QHash<QString, QString>& carryValues()
{
    static QHash<QString, QString> values;
    return values;
}

// The database-wait cursor of the screen while a handler runs.
struct WaitCursor {
    LookupScreen* screen;
    explicit WaitCursor(LookupScreen* s) : screen(s)
    {
        if (screen)
            screen->setWaitCursor(true);
    }
    // Runs on a quiet abort as well, so a refusal in the middle of a guard or cascade does not
    // leave the wait cursor on.
    ~WaitCursor()
    {
        if (screen)
            screen->setWaitCursor(false);
    }
};

// Restores the events of a query when it leaves scope.
struct QuietEvents {
    db::Query& q;
    db::QueryEvents saved;
    // The events are copied before they are cleared, and the destructor puts the copy back, also
    // when the reopening throws.
    explicit QuietEvents(db::Query& query) : q(query), saved(query.events) { q.events = {}; }
    ~QuietEvents() { q.events = saved; }
};

} // namespace

QString TTabela::carried(const QString& key) { return carryValues().value(key.toLower()); }

// Affects every module of the process, since both the map and ValorAnterior are static.
void TTabela::clearRunValues()
{
    carryValues().clear();
    ValorAnterior.clear();
}

// ------------------------------------------------------------------ creation

TTabela::TTabela(shell::HubContext& hub, LookupScreen* screen) : hub_(hub), screen_(screen)
{
    // Decides where datasets with Base::Chosen live: on the workstation when the setting reads
    // "local" in any case, otherwise on the network.
    const bool localTables = shell::cfg::text(hub.settings, shell::cfg::BaseFormaPagamento).compare(QLatin1String("local"), Qt::CaseInsensitive) == 0;
    // Only prepared here, with the network's host and login; centralConnection opens it on first
    // use.
    central_ = std::make_unique<db::Connection>(QStringLiteral("Central"));
    central_->host = hub.ZivaraRede.host;
    central_->port = hub.ZivaraRede.port;
    central_->user = hub.ZivaraRede.user;
    central_->password = hub.ZivaraRede.password;
    // A network database "loja" gives "lojacentral"; with no database name set, the hub's base
    // name takes its place.
    central_->database = hub.ZivaraRede.database.isEmpty() ? hub.baseName() + QStringLiteral("central")
                                                           : hub.ZivaraRede.database + QStringLiteral("central");
    for (const DatasetDef& def : datasetDefs()) {
        db::Connection* c = &hub.ZivaraRede;
        switch (def.base) {
        case Base::Rede: break;
        case Base::Local: c = &hub.ZivaraLocal; break;
        case Base::Tmp: c = &hub.Tmp; break;
        case Base::Central: c = central_.get(); break;
        case Base::Chosen: c = localTables ? &hub.ZivaraLocal : &hub.ZivaraRede; break;
        }
        auto r = std::make_unique<DatasetRuntime>(def, c);
        if (def.sql) {
            r->sql = QString::fromUtf8(def.sql);
            // A definition's own select may refer to the central database, whose name is known
            // only at run time.
            r->sql.replace(QStringLiteral("{central}"), central_->database);
        } else {
            // Without a select of its own a dataset reads its whole table: table "cidade" with
            // order "nome" gives "select * from cidade order by nome".
            r->sql = QStringLiteral("select * from ") + r->table;
            if (def.order)
                r->sql += QStringLiteral(" order by ") + QString::fromUtf8(def.order);
        }
        r->query.sql = r->sql;
        // byName_ and the handlers of wire() keep the runtime's address. It stays valid after the
        // move below, because moving a unique_ptr does not move the object it owns.
        byName_.insert(r->name.toLower(), r.get());
        wire(*r);
        datasets_.push_back(std::move(r));
    }
    // The company columns follow the company setting.
    const bool several = shell::cfg::text(hub.settings, shell::cfg::MultiEmpresa) == QLatin1String("S");
    // Changes the runtime's copy of the field; a dataset or field that is not found is passed
    // over.
    auto show = [this](const char* dataset, const char* field, bool visible) {
        if (DatasetRuntime* r = runtimeByName(QString::fromUtf8(dataset)))
            if (LookupField* f = r->field(QString::fromUtf8(field)))
                f->hidden = !visible;
    };
    // A dataset named in only one branch keeps the visibility of its definition in the other:
    // Bordero's company column, for instance, is touched only when there are several companies.
    if (several) {
        for (const char* d : {"Mesas", "Bordero", "Sint60A", "Precos", "Kit"})
            show(d, "empresa", true);
    } else {
        show("Kit", "empresa", false);
        show("Mesas", "empresa", false);
        show("KitPrima", "EMPRESA", false);
        show("KitPrima", "EMPRESABAIXA", false);
    }
}

TTabela::~TTabela() = default;

// Called once per runtime, before it joins datasets_. The lambdas capture `this` and the runtime's
// address, which is why TTabela cannot be copied.
void TTabela::wire(DatasetRuntime& r)
{
    db::QueryEvents& e = r.query.events;
    DatasetRuntime* rp = &r;
    if (r.def.readOnly) {
        // A read-only dataset gets just these three refusals and returns before the save handlers
        // are set.
        e.beforeInsert = e.beforeEdit = e.beforeDelete = [](db::Query&) { ui::quietAbort(); };
        return;
    }
    if (r.has(ev::BeforeScroll))
        e.beforeScroll = [this](db::Query& d) { AntesScroll(d); };
    if (r.has(ev::GrupoAfterScroll))
        e.afterScroll = [this](db::Query& d) { GrupoAfterScroll(d); };
    // Shares the afterScroll slot with the handler above: for a dataset flagged with both, this
    // later assignment wins.
    if (r.has(ev::ScrollFigura))
        e.afterScroll = [this](db::Query& d) { ScrollFigura(d); };
    if (r.has(ev::BeforeInsert))
        e.beforeInsert = [this](db::Query& d) { AntesIncluir(d); };
    // Takes the beforeInsert slot from AntesIncluir when both are flagged, so AborteInclusao
    // repeats the permission test itself.
    if (r.has(ev::AborteInclusao))
        e.beforeInsert = [this](db::Query& d) { AborteInclusao(d); };
    if (r.has(ev::AfterInsert))
        e.afterInsert = [this](db::Query& d) { Inserir(d); };
    if (r.has(ev::BeforeEdit))
        e.beforeEdit = [this](db::Query& d) { AntesEditar(d); };
    if (r.has(ev::AfterEdit))
        e.afterEdit = [this](db::Query& d) { Alterar(d); };
    // Every dataset: the required columns are checked after the rules, as the
    // data layer does; a changed key that other tables copy is noted for the
    // row's write, which renames it there too.
    e.beforePost = [this, rp](db::Query& d) {
        // A rename left by an earlier save that never reached its write must not be attached to
        // this row.
        rename_.reset();
        // The rules run before the required columns are tested, so a field that a save hook fills
        // counts as filled.
        if (rp->has(ev::BeforePost))
            AntesGravar(d);
        for (const LookupField& f : rp->fields) {
            if (!f.required || f.calculated || !d.hasField(f.name))
                continue;
            const db::Field field = d.fieldByName(f.name);
            // Blanks alone do not satisfy a required column.
            if (field.isNull() || field.asString().trimmed().isEmpty()) {
                showMessage(QStringLiteral("O campo '") + f.label() + QStringLiteral("' precisa ter um valor."),
                            QStringLiteral("ERRO"), QStringLiteral("Erro"));
                if (screen_)
                    screen_->focusGrid(f.name, true);
                ui::quietAbort();
            }
        }
        const CascadeDef* cascade = cascadeDef(rp->name);
        // Only an edited row with a remembered key can be a rename; an inserted row has no old
        // text in other tables. With networkDatasetOnly, a dataset kept elsewhere is written
        // without a cascade.
        if (!cascade || !rp->has(ev::AfterPost) || d.state() != db::DatasetState::Edit || ValorAnterior.isEmpty()
            || !d.hasField(QString::fromUtf8(cascade->key))
            || (cascade->networkDatasetOnly && d.connection() != &hub_.ZivaraRede))
            return;
        const QString now = d.fieldByName(QString::fromUtf8(cascade->key)).asString();
        // The comparison is case-sensitive, so "Sul" changed to "SUL" is a rename and is carried
        // to the other tables.
        if (now == ValorAnterior)
            return;
        refuseTakenName(*rp, d, QString::fromUtf8(cascade->key), now);
        // Only noted here. writeRow picks it up, so that the row and the tables copying its key
        // are written together.
        rename_ = Rename{&d, ValorAnterior, now};
    };
    // writeRow relies on this condition: it uses the cascade definition without testing it for
    // null.
    if (cascadeDef(r.name))
        e.writeRow = [this, rp](db::Query& d, const QString& statement) { return writeRow(*rp, d, statement); };
    if (r.has(ev::AfterPost))
        e.afterPost = [this](db::Query& d) { Gravado(d); };
    if (r.has(ev::AfterCancel))
        e.afterCancel = [this](db::Query& d) { Cancel(d); };
    if (r.has(ev::BeforeDelete))
        e.beforeDelete = [this](db::Query& d) { AntesExcluir(d); };
    if (r.has(ev::Deletado))
        e.afterDelete = [this](db::Query& d) { Deletado(d); };
}

// A rename onto the text another row of the table holds would give that
// row every table the cascade renames, for good: it is refused.
void TTabela::refuseTakenName(const DatasetRuntime& r, db::Query& d, const QString& key, const QString& name)
{
    db::Connection& base = *d.connection();
    const QString taken = nickname(hub_) + QStringLiteral(", já existe [") + name
        + QStringLiteral("] nesta tabela, não é possível alterar [") + ValorAnterior
        + QStringLiteral("] para este nome sem juntar os dois registros, verifique !!!");
    QString refusal;
    if (d.hasField(QStringLiteral("recno"))) {
        // The recno tells the row being saved apart from others holding the name, so a change of
        // case alone can be checked too.
        refusal = hub_.sql().NameTakenRefusal(base, r.table, key, name, d.fieldByName(QStringLiteral("recno")).asString(), taken);
    } else if (name.compare(ValorAnterior, Qt::CaseInsensitive) != 0) {
        // Without a record number the row itself holds the old text still.
        refusal = hub_.sql().NameTakenRefusal(base, r.table, key, name, std::nullopt, taken);
    }
    // An empty text means that the name is free.
    if (refusal.isEmpty())
        return;
    showMessage(refusal, QStringLiteral("ERRO"));
    if (screen_)
        screen_->focusGrid(key, true);
    ui::quietAbort();
}

// ------------------------------------------------------------------ datasets

QStringList TTabela::datasetNames() const
{
    QStringList names;
    for (const auto& r : datasets_)
        names << r->name;
    return names;
}

// Names are folded to lower case here and at insertion in the constructor; null for an unknown
// name.
DatasetRuntime* TTabela::runtimeByName(const QString& name) const { return byName_.value(name.toLower(), nullptr); }

db::Query* TTabela::findDataset(const QString& name) const
{
    DatasetRuntime* r = runtimeByName(name);
    return r ? &r->query : nullptr;
}

db::Query& TTabela::dataset(const QString& name) const
{
    if (db::Query* q = findDataset(name))
        return *q;
    throw db::Error(("lookup dataset not known: " + name).toStdString());
}

// Finds the runtime by the query's address, not by name, and throws for a query this module does
// not own. nameOf searches the same way but answers with an empty name.
DatasetRuntime& TTabela::runtime(const db::Query& d) const
{
    for (const auto& r : datasets_)
        if (&r->query == &d)
            return *r;
    throw db::Error("dataset of another module");
}

QString TTabela::nameOf(const db::Query& dataset) const
{
    for (const auto& r : datasets_)
        if (&r->query == &dataset)
            return r->name;
    return {};
}

db::Connection& TTabela::connectionOf(const QString& name) const { return *dataset(name).connection(); }

// Connects on the first call and creates the database when it is missing; later calls return the
// open connection.
db::Connection& TTabela::centralConnection()
{
    if (!central_->connected())
        central_->connectCreatingDatabase();
    return *central_;
}

namespace {

QString columnType(const LookupField& f)
{
    switch (f.type) {
    case FieldType::Integer: return QStringLiteral("int");
    case FieldType::SmallInt: return QStringLiteral("smallint");
    case FieldType::Number: return QStringLiteral("double");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::DateTime: return QStringLiteral("datetime");
    case FieldType::Time: return QStringLiteral("time");
    case FieldType::Memo: return QStringLiteral("text");
    case FieldType::Blob: return QStringLiteral("longblob");
    case FieldType::Text: break;
    }
    // Text without a declared size gets 100 characters: size 40 gives varchar(40), size 0 gives
    // varchar(100).
    return QStringLiteral("varchar(") + QString::number(f.size > 0 ? f.size : 100) + QLatin1Char(')');
}

} // namespace

bool TTabela::openDataset(const QString& name)
{
    DatasetRuntime* r = runtimeByName(name);
    if (!r)
        return false;
    // Central datasets take the longer way below; the others leave the opening, with its retries,
    // to the hub.
    if (r->def.base != Base::Central)
        return hub_.sql().OpenQueryRetrying(r->query, *r->query.connection(), r->sql, false);
    // The central database has no table builders of the program: a missing
    // table is made from the declared fields.
    db::Connection& c = centralConnection();
    if (r->query.open(r->sql))
        return true;
    // 1146 is MySQL's "table doesn't exist". Another error must not lead to a create, so it ends
    // as a plain failure.
    if (r->query.lastErrorNumber() != 1146)
        return false;
    // The recno column is always created, as the auto-increment key. The loop skips a declared
    // recno, which would otherwise appear twice, and calculated fields, which have no column.
    QStringList columns{QStringLiteral("recno int not null auto_increment primary key")};
    for (const LookupField& f : r->fields)
        if (!f.calculated && f.name.compare(QLatin1String("recno"), Qt::CaseInsensitive) != 0)
            columns << f.name + QLatin1Char(' ') + columnType(f);
    // "if not exists" lets the create succeed when another workstation has made the table since
    // the failed open.
    if (!c.execute(QStringLiteral("create table if not exists ") + r->table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                   + QStringLiteral(") ENGINE=InnoDB DEFAULT CHARSET=latin1"))
             .ok)
        return false;
    return r->query.open(r->sql);
}

const std::vector<LookupField>& TTabela::fields(const QString& dataset) const
{
    // A static empty list, so that the returned reference stays valid for an unknown dataset as
    // well.
    static const std::vector<LookupField> none;
    DatasetRuntime* r = runtimeByName(dataset);
    return r ? r->fields : none;
}

const LookupField* TTabela::field(const QString& dataset, const QString& name) const
{
    DatasetRuntime* r = runtimeByName(dataset);
    return r ? r->field(name) : nullptr;
}

bool TTabela::fieldVisible(const QString& dataset, const QString& name) const
{
    const LookupField* f = field(dataset, name);
    // An unknown dataset or field counts as not visible.
    return f && !f->hidden;
}

// ------------------------------------------------------------------ field entry

namespace {

// Null is kept apart from the empty text, so that undoing an assignment does not turn one into the
// other.
struct SavedValue {
    bool null;
    QString text;
};

SavedValue saveValue(const db::Field& f) { return {f.isNull(), f.asString()}; }

void restoreValue(const db::Field& f, const SavedValue& v)
{
    if (v.null)
        f.setNull();
    else
        f.setAsString(v.text);
}

// The field's validator after an assignment; a refusal undoes the
// assignment unless the validator emptied the field itself.
void validateField(TTabela& module, db::Query& d, const DatasetRuntime& r, const LookupField* f, const SavedValue& before)
{
    // Most callers come straight from an assignment, and a field that is undeclared or has no
    // validator ends here.
    if (!f || f->validator.isEmpty())
        return;
    bool emptied = false;
    try {
        runValidator(module, d, r.name, f->validator, emptied);
    } catch (const ui::QuietAbort&) {
        // A validator that cleared the field on purpose leaves it null; otherwise the refused
        // value gives way to the one saved before the assignment.
        if (!emptied)
            restoreValue(d.fieldByName(f->name), before);
        // Passed on after the repair, so that the event or save that caused the assignment stops
        // too.
        throw;
    }
}

} // namespace

void TTabela::setFieldText(db::Query& d, const QString& name, const QString& typed)
{
    DatasetRuntime& r = runtime(d);
    const LookupField* f = r.field(name);
    const db::Field field = d.fieldByName(name);
    // Taken before the text rule runs, because the date and amount rules already store a value
    // there.
    const SavedValue before = saveValue(field);
    QString text = typed;
    if (f && !applyTextRule(*this, d, *f, text))
        return;
    // These three rules have stored the converted value or null themselves; writing the text here
    // would replace it. An undeclared field has no rule and takes the text as typed.
    if (!f || (f->rule != TextRule::KitVALORSetText && f->rule != TextRule::DataValida && f->rule != TextRule::DataHoraValida))
        field.setAsString(text);
    validateField(*this, d, r, f, before);
}

// Skips the text rule, so the program may fill a ReadOnly or UseF3 field that typing cannot
// change. A refusal still restores the earlier value and aborts.
void TTabela::setFieldValue(db::Query& d, const QString& name, const QString& value)
{
    DatasetRuntime& r = runtime(d);
    const db::Field field = d.fieldByName(name);
    const SavedValue before = saveValue(field);
    field.setAsString(value);
    const LookupField* f = r.field(name);
    validateField(*this, d, r, f, before);
}

void TTabela::post(db::Query& d)
{
    // The work happens in the events set by wire(): beforePost, writeRow and afterPost, in that
    // order.
    d.post();
}

// ------------------------------------------------------------------ shared events

void TTabela::AntesIncluir(db::Query&)
{
    // Without a screen there is no permission to ask for, and the insert goes on.
    if (screen_ && !screen_->insertOffered())
        ui::quietAbort();
}

void TTabela::AborteInclusao(db::Query& d)
{
    // Allows an insert only while the dataset is empty, which keeps its table to a single row as
    // seen through this dataset.
    if (!d.isEmpty() || (screen_ && !screen_->insertOffered()))
        ui::quietAbort();
}

void TTabela::Inserir(db::Query& d)
{
    // A key remembered from an earlier edit must not make the new row look like a rename.
    ValorAnterior.clear();
    const QString name = nameOf(d);
    for (const DefaultsDef& def : defaultsDefs()) {
        if (name.compare(QLatin1String(def.dataset), Qt::CaseInsensitive) != 0)
            continue;
        InsertContext c{{*this, d, name}};
        for (const DefaultValue& v : def.values) {
            const QString fieldName = QString::fromUtf8(v.field);
            // A default for a column the opened select did not bring is skipped.
            if (!d.hasField(fieldName))
                continue;
            const QString key = v.value ? QString::fromUtf8(v.value) : QString();
            const db::Field f = d.fieldByName(fieldName);
            // A default its validator refuses stays empty; the others are
            // still given.
            const auto assign = [&](const QString& text) {
                // Catches only the quiet abort of a refusing validator; database errors still
                // leave the insert.
                try {
                    setFieldValue(d, fieldName, text);
                } catch (const ui::QuietAbort&) {
                }
            };
            switch (v.kind) {
            case DefaultKind::Constant: assign(key); break;
            case DefaultKind::Nickname: assign(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario)); break;
            case DefaultKind::ServerNow: {
                QDateTime now;
                // Uses the date and time text kept in the settings, and the workstation's clock
                // when that text cannot be read. The date kinds assign the field directly, so no
                // validator runs for them.
                if (shell::TryTextToDateTime(shell::cfg::text(hub_.settings, shell::cfg::DataHoraDisplay), now))
                    f.setAsDateTime(now);
                else
                    f.setAsDateTime(QDateTime::currentDateTime());
                break;
            }
            case DefaultKind::Now: f.setAsDateTime(QDateTime::currentDateTime()); break;
            case DefaultKind::NowPlus30Days: f.setAsDateTime(QDateTime::currentDateTime().addDays(30)); break;
            // Assigns even when nothing was carried, which empties the field; CarriedIfSet leaves
            // the field alone in that case.
            case DefaultKind::Carried: assign(carried(key)); break;
            case DefaultKind::CarriedIfSet:
                if (!carried(key).isEmpty())
                    assign(carried(key));
                break;
            case DefaultKind::Hook: break;
            }
        }
        // Runs after the values of its definition, so the hook can read them, replace them or fill
        // those of kind Hook.
        if (def.hook)
            def.hook(c);
    }
    if (screen_) {
        screen_->setStatusText(3, QString());
        screen_->setStatusText(0, QStringLiteral("Inclusão"));
    }
}

void TTabela::AntesEditar(db::Query&)
{
    if (!screen_ || screen_->alterOffered())
        return;
    showMessage(nickname(hub_) + QStringLiteral(" Você não tem Direito a Alterar este arquivo, operação Abortarda !!!"));
    // The screen's cancel has to run before the abort, which does not return.
    screen_->cancelEdit();
    ui::quietAbort();
}

void TTabela::Alterar(db::Query& d)
{
    rename_.reset();
    if (screen_) {
        screen_->setStatusText(3, QString());
        screen_->setStatusText(0, QStringLiteral("Alteração"));
    }
    // Keeps the key as it stood when the edit began. beforePost compares the saved row with it,
    // and the cascade searches the other tables for it. Datasets without a cascade leave it
    // untouched.
    if (const CascadeDef* c = cascadeDef(nameOf(d))) {
        const QString key = QString::fromUtf8(c->key);
        if (d.hasField(key))
            ValorAnterior = d.fieldByName(key).asString();
    }
}

void TTabela::Cancel(db::Query&)
{
    rename_.reset();
    if (screen_) {
        screen_->setStatusText(0, QString());
        screen_->setStatusText(3, QString());
    }
    ValorAnterior.clear();
}

void TTabela::Deletado(db::Query&) { ValorAnterior.clear(); }

void TTabela::AntesScroll(db::Query& d)
{
    if (screen_) {
        screen_->setStatusText(0, QString());
        screen_->setStatusText(3, QString());
    }
    const QString name = nameOf(d);
    // The row's text is written as UTF-8 to pagina.htm in the program folder, because the screen's
    // browser shows a file and not a string.
    if (name == QLatin1String("TextoTopo") && !d.isEmpty() && d.hasField(QStringLiteral("texto"))) {
        const QString path = hub_.inProgramFolder(QStringLiteral("pagina.htm"));
        shell::DeleteFileIfExists(path);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(d.fieldByName(QStringLiteral("texto")).asString().toUtf8());
            file.write("\r\n");
        }
        file.close();
        if (screen_)
            screen_->showWebPage(path);
    } else if (name == QLatin1String("SindicatoDsst") && !d.isEmpty()) {
        // The programme dataset is a detail of this one: it is reopened with a select limited to
        // the rows whose dsst equals this row's recno, in place of its own select.
        db::Query& programmes = dataset(QStringLiteral("SindicatoDstPrg"));
        hub_.sql().OpenQueryRetrying(programmes, hub_.ZivaraRede,
                                     QStringLiteral("select * from sindicatodsstprg where dsst=")
                                         + db::quote(d.fieldByName(QStringLiteral("recno")).asString()),
                                     false);
        if (screen_)
            screen_->colorProgrammeGridTitles();
    }
}

void TTabela::GrupoAfterScroll(db::Query& d)
{
    // Only the dataset on display may change the icon; another one scrolling in the background is
    // ignored.
    if (screen_ && screen_->TabelaAtual() == &d && screen_->groupIconPageShown() && !d.isEmpty()
        && d.hasField(QStringLiteral("imfast")))
        screen_->ColocaImagem(d.fieldByName(QStringLiteral("imfast")).asString());
}

void TTabela::ScrollFigura(db::Query&)
{
    if (screen_)
        screen_->CarregarFigura();
}

QString TTabela::KitPrimaCalcFields(db::Query& d)
{
    const QString code = d.fieldByName(QStringLiteral("CODIGO")).asString();
    if (code.isEmpty())
        return {};
    const QString lower = d.hasField(QStringLiteral("EMPRESABAIXA")) ? d.fieldByName(QStringLiteral("EMPRESABAIXA")).asString() : QString();
    QString sql = QStringLiteral("select descricao from estoque where ");
    if (!lower.isEmpty())
        sql += QStringLiteral("empresa=") + db::quote(lower) + QStringLiteral(" and ");
    // The parentheses are needed because "and" binds more tightly than "or": without them the
    // company test would apply to the first product type only and the code test to the second
    // only.
    sql += QStringLiteral("(TipoProduto='Matéria Prima' or TipoProduto='Serviço') and Codigo=") + db::quote(code);
    // A local query without handlers, so the lookup does not move or reopen a dataset of the
    // module.
    db::Query q(&hub_.ZivaraRede);
    if (!q.open(sql) || q.isEmpty())
        return {};
    return q.field(0).asString();
}

// ------------------------------------------------------------------ before post: rules and change log

void TTabela::AntesGravar(db::Query& d)
{
    SaveContext c{{*this, d, nameOf(d)}};
    // A refusal leaves here by an abort, so no change is logged for a row that the rules turned
    // down.
    runSaveRules(c);
    // The change log of an edited row, keyed by the table's recno (read with
    // the row even where recno is not among the declared fields).
    if (d.state() == db::DatasetState::Edit && d.hasField(QStringLiteral("recno")))
        hub_.auditLog().LogRecordChanges(d, runtime(d).table, c.dataset, d.fieldByName(QStringLiteral("recno")).asString());
}

// ------------------------------------------------------------------ after post: carry-over values, refresh

void TTabela::Gravado(db::Query& d)
{
    DatasetRuntime& r = runtime(d);
    WaitCursor wait(screen_);
    // Stores the fields that later inserts may take up as defaults. Called twice: values that the
    // cascade can change are marked afterCascade and are read only after the refresh.
    auto carry = [&](bool afterCascade) {
        for (const CarryDef& c : carryDefs())
            if (c.afterCascade == afterCascade && r.name.compare(QLatin1String(c.dataset), Qt::CaseInsensitive) == 0)
                for (const char* f : c.fields) {
                    const QString field = QString::fromUtf8(f);
                    if (d.hasField(field))
                        carryValues().insert((r.name + QLatin1Char('.') + field).toLower(), d.fieldByName(field).asString());
                }
    };
    carry(false);
    // Reads and clears the flag in one step, so the next save does not reread the dataset without
    // need.
    if (std::exchange(refreshAfterPost_, false))
        refreshRow(d);
    carry(true);
    if (screen_) {
        screen_->setStatusText(0, QStringLiteral("Gravado"));
        screen_->setStatusText(3, QString());
    }
}

void TTabela::refreshRow(db::Query& d)
{
    // The recno has to be read before the reopening, which loses the current row; it is then used
    // to find the row again. Without a recno the dataset stays where the reopening leaves it.
    const QString recno = d.hasField(QStringLiteral("recno")) ? d.fieldByName(QStringLiteral("recno")).asString() : QString();
    // Reopening and locating would otherwise run the module's own handlers in the middle of the
    // after-post step.
    QuietEvents quiet(d);
    d.open();
    if (!recno.isEmpty())
        d.locate(QStringLiteral("recno"), {recno});
}

// ------------------------------------------------------------------ the row's write: a rename with its cascade

namespace {

// What a rename wrote: all of it, or nothing and why.
struct RenameWrite {
    // When this stays false, rowFailed tells writeRow which way to go: true keeps the row in edit,
    // false cancels the edit.
    bool ok = false;
    bool rowFailed = false;  // the row's own statement (or its database) failed
    QString error;
    QStringList skipped;     // updates of tables this installation lacks
};

// Runs a cascade's updates; false with the failed statement and its error.
// A table this installation lacks holds no old text: its statement is
// noted and the cascade goes on.
bool runUpdates(db::Connection& connection, const QStringList& updates, RenameWrite& out)
{
    for (const QString& sql : updates) {
        if (connection.execute(sql).ok)
            continue;
        // MySQL's number for a missing table: the statement is kept for the audit log and does not
        // count as a failure.
        if (connection.lastErrorNumber() == 1146) {
            out.skipped << sql + QStringLiteral("\r\n") + connection.lastErrorText();
            continue;
        }
        out.error = sql + QStringLiteral("\r\n") + connection.lastErrorText();
        return false;
    }
    return true;
}

// The row's statement and the cascade's updates in one transaction on the
// network. A row kept on the workstation is written in a transaction there
// that is committed after the network's, so that a failed cascade leaves
// the row with its old text too. The updates of the workstation's own
// copies (`workstationUpdates`, on `workstationBase`) follow the network's
// commit: on a workstation that is its own server they are the network's
// tables, renamed already.
RenameWrite writeRename(db::Connection& net, db::Connection& rowBase, const QString& statement, const QStringList& updates,
                        db::Connection& workstationBase, const QStringList& workstationUpdates)
{
    RenameWrite out;
    std::optional<db::WriteTransaction> workstation;
    // Connections are compared by address. A row on the network needs no second transaction, as
    // the one below covers it.
    if (&rowBase != &net) {
        workstation.emplace(rowBase);
        if (!workstation->active()) {
            out.rowFailed = true;
            out.error = workstation->error();
            return out;
        }
    }
    db::WriteTransaction transaction(net);
    if (!transaction.active()) {
        out.error = transaction.error();
        return out;
    }
    // An empty statement means that the row itself has nothing to write; the cascade still runs.
    if (!statement.isEmpty() && !rowBase.execute(statement).ok) {
        out.rowFailed = true;
        out.error = rowBase.lastErrorText();
        return out;
    }
    // rowFailed stays false on this return and neither transaction has been committed, so the
    // rename as a whole is given up.
    if (!runUpdates(net, updates, out))
        return out;
    if (!transaction.commit()) {
        out.error = transaction.error();
        return out;
    }
    // When the row lives off the network, the copies are updated on its own connection, inside the
    // transaction still open there; otherwise they go to the payment forms' connection.
    if (!runUpdates(&rowBase != &net ? rowBase : workstationBase, workstationUpdates, out)) {
        // As a failed commit on the workstation below: the row stays in
        // edit and saving it again finishes the rename.
        out.rowFailed = true;
        return out;
    }
    if (workstation && !workstation->commit()) {
        // The other tables hold the new text already; the row stays in edit
        // and saving it again finishes the rename.
        out.rowFailed = true;
        out.error = workstation->error();
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace

std::uint64_t TTabela::writeRow(DatasetRuntime& r, db::Query& d, const QString& statement)
{
    db::Connection& base = *d.connection();
    // Taken out of the member at once, so a write that fails cannot leave the rename behind for
    // the next row.
    const std::optional<Rename> rename = std::exchange(rename_, std::nullopt);
    if (!rename || rename->dataset != &d) {
        // No key that other tables copy changed: the row alone.
        if (statement.isEmpty())
            return 0;
        const db::ExecResult written = base.execute(statement);
        if (!written.ok)
            throw db::Error(base.lastErrorText().toStdString());
        // The new row's auto-increment number; the other paths return 0, since a rename only
        // happens on an edited row.
        return written.insertId;
    }

    // The cascade is laid out first (the guards read which tables exist),
    // then written with the row in one go.
    WaitCursor wait(screen_);
    db::Connection& net = hub_.ZivaraRede;
    lastCascade_.clear();
    lastProgress_.clear();
    QStringList workstationUpdates;
    // The payment forms' tables have a copy on a workstation that keeps them.
    const bool workstationCopies = &connectionOf(QStringLiteral("FormaPag")) != &net;
    bool refresh = false;
    for (const CascadeStep& step : cascadeDef(r.name)->steps) {
        // A step bound to an optional table is dropped when the table is not there, so it does not
        // reach the list of statements.
        if (step.guard == StepGuard::TableAtendesa
            && !hub_.sql().TableExists(net, QStringLiteral("select * from atendesa limit 0,0")))
            continue;
        if (step.guard == StepGuard::ClicontFile && !hub_.sql().TableExists(net, QStringLiteral("select * from clicont limit 0,0")))
            continue;
        // This step carries no statement. It only asks for the dataset to be reread, because the
        // cascade changes rows of its own table.
        if (step.guard == StepGuard::RefreshDataset) {
            refresh = true;
            continue;
        }
        // A step without a target is a progress text for the panel.
        if (!step.target) {
            if (step.text && *step.text)
                lastProgress_ << QString::fromUtf8(step.text);
            continue;
        }
        const QString target = QString::fromUtf8(step.target);
        // The target reads "table.column": "cliente.cidade" splits at the dot into cliente and
        // cidade. With "Sul" renamed to "Norte" the statement becomes update cliente set
        // cidade='Norte' where cidade='Sul', followed by the step's extra condition if it has one.
        const int dot = int(target.indexOf(QLatin1Char('.')));
        const QString table = target.left(dot);
        const QString column = target.mid(dot + 1);
        lastCascade_ << QStringLiteral("update ") + table + QStringLiteral(" set ") + column + QLatin1Char('=')
                + db::quote(rename->newText) + QStringLiteral(" where ") + column + QLatin1Char('=') + db::quote(rename->oldText)
                + (step.extra ? QString::fromUtf8(step.extra) : QString());
        // The statement stays in lastCascade_ for the network as well; the workstation's copy is
        // an addition, not a replacement.
        if (step.workstationCopy && workstationCopies)
            workstationUpdates << lastCascade_.last();
    }
    if (!lastProgress_.isEmpty())
        hub_.panels().ShowStatusPanel(lastProgress_.first());
    const RenameWrite written =
        writeRename(net, base, statement, lastCascade_, connectionOf(QStringLiteral("FormaPag")), workstationUpdates);
    // Cleared before the result is looked at, since the failure paths below leave by an exception.
    hub_.panels().ShowStatusPanel(QString());
    if (written.ok) {
        for (const QString& s : written.skipped)
            hub_.auditLog().WriteAuditLog(QStringLiteral("Executa Sql Rede"), s);
        // The updates ran on the network, so only a dataset read from there can show rows they
        // changed.
        refreshAfterPost_ = refresh && &base == &net;
        return 0;
    }
    // The exception keeps the row in edit with ValorAnterior unchanged, so saving again finds the
    // same rename and repeats it.
    if (written.rowFailed)
        throw db::Error(written.error.toStdString());
    // Nothing of the rename stays: the row and every table keep the old text,
    // and so does the row on the screen.
    hub_.auditLog().WriteAuditLog(QStringLiteral("Executa Sql Rede"), written.error);
    // Cancelling may clear ValorAnterior through the Cancel handler; the message therefore takes
    // both texts from the local `rename`.
    d.cancel();
    showMessage(nickname(hub_) + QStringLiteral(", não foi possível alterar [") + rename->oldText + QStringLiteral("] para [")
                    + rename->newText + QStringLiteral("] nas tabelas relacionadas, a alteração foi desfeita !!!"),
                QStringLiteral("ERRO"));
    ui::quietAbort();
}

// ------------------------------------------------------------------ before delete

void TTabela::AntesExcluir(db::Query& d)
{
    // The permission is tested first, so a user who may not delete does not wait for the guards to
    // read their tables.
    if (screen_ && !screen_->deleteOffered())
        ui::quietAbort();
    WaitCursor wait(screen_);
    DeleteContext c{{*this, d, nameOf(d)}};
    // A guard stops the deletion by aborting; returning from here lets it go on.
    runDeleteGuards(c);
}

// ------------------------------------------------------------------ helpers of the hooks

namespace internal {

QString nickname(shell::HubContext& hub) { return shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario); }

void showMessage(const QString& text, const QString& kind, const QString& caption, unsigned colour)
{
    // Callers that give no caption get "Atenção".
    ui::ShowMessageBox(text, caption.isEmpty() ? QStringLiteral("Atenção") : caption, kind, 0, ui::TColor(colour), 0);
}

shell::HubContext& RowContext::hub() const { return module.hub(); }

bool RowContext::has(const char* field) const { return data.hasField(QString::fromUtf8(field)); }

QString RowContext::text(const char* field) const
{
    const QString name = QString::fromUtf8(field);
    // A column the dataset lacks reads as empty, so a hook cannot tell the two apart here; has()
    // can.
    return data.hasField(name) ? data.fieldByName(name).asString() : QString();
}

void RowContext::set(const char* field, const QString& value) const
{
    const QString name = QString::fromUtf8(field);
    // Goes through setFieldValue, so the field's validator runs and its refusal aborts the calling
    // hook too. A missing column is ignored.
    if (data.hasField(name))
        module.setFieldValue(data, name, value);
}

db::Connection& RowContext::connection(Base base) const
{
    // Central is opened on demand. Chosen gives the network here whatever the workstation setting;
    // the connection a dataset was really put on comes from connectionOf.
    switch (base) {
    case Base::Local: return hub().ZivaraLocal;
    case Base::Tmp: return hub().Tmp;
    case Base::Central: return module.centralConnection();
    case Base::Rede:
    case Base::Chosen: break;
    }
    return hub().ZivaraRede;
}

QString RowContext::recno() const
{
    const QString r = text("recno");
    return r.isEmpty() ? QStringLiteral("0") : r;
}

void SaveContext::refuse(const QString& text, Focus focus, const char* field, unsigned flags) const
{
    const QString message = (flags & rf::NoNick) ? text : nickname(hub()) + text;
    showMessage(message, (flags & rf::Erro) ? QStringLiteral("ERRO") : QStringLiteral("OK"));
    if (LookupScreen* s = module.screen()) {
        // SelectOnly comes before `focus`: the column is selected but the focus stays where it is.
        if (flags & rf::SelectOnly)
            s->focusGrid(field ? QString::fromUtf8(field) : QString(), false);
        else if (focus == Focus::Field)
            s->focusGrid(field ? QString::fromUtf8(field) : QString(), true);
        else if (focus == Focus::Grid)
            s->focusGrid(QString(), true);
    }
    ui::quietAbort();
}

void DeleteContext::refuse(const QString& message) const
{
    showMessage(message);
    ui::quietAbort();
}

void refuseUnread(const QString& message)
{
    showMessage(message, QStringLiteral("ERRO"));
    ui::quietAbort();
}

void openOrRefuse(shell::HubContext& hub, db::Query& q, db::Connection& connection, const QString& table, const QString& sql)
{
    // The error text is read from the query right after the failed open, so the refusal can name
    // both the table and the reason.
    if (!hub.sql().OpenQueryRetrying(q, connection, sql, false))
        refuseUnread(shell::CheckUnread(table, q.lastErrorText()));
}

bool findRow(shell::HubContext& hub, db::Query& q, db::Connection& connection, const QString& table,
             const QString& column, const QString& value, const QString& columns)
{
    // Only the value is quoted; the table, column and column list enter the select as given.
    // Column "Descricao" with value "Loja 1" gives where Descricao='Loja 1'.
    const QString sql = QStringLiteral("select ") + columns + QStringLiteral(" from ") + table + QStringLiteral(" where ") + column
        + QLatin1Char('=') + db::quote(value);
    openOrRefuse(hub, q, connection, table, sql);
    return !q.isEmpty();
}

bool rowExists(shell::HubContext& hub, db::Connection& connection, const QString& table, const QString& column,
               const QString& value, const QString& extra)
{
    // `extra` follows the quoted value directly, so it needs its leading space: " and recno<>5"
    // gives where nome='Sul' and recno<>5 limit 1.
    const shell::GuardLookup found = hub.sql().LookUpGuard(connection, table,
                                                           QStringLiteral("select 1 from ") + table + QStringLiteral(" where ") + column
                                                               + QLatin1Char('=') + db::quote(value) + extra + QStringLiteral(" limit 1"));
    // Tested before `found`, because a table that could not be read says nothing about whether the
    // row exists.
    if (!found.unread.isEmpty())
        refuseUnread(found.unread);
    return found.found;
}

} // namespace internal

} // namespace lookup
