/*
 * Records the closing of a fuel nozzle, a row of `encerra` per nozzle, attendant and day, and
 * works out how far the typed pump reading lies from the sales. Typed cells go through
 * setFieldText() into the dataset Encerra, which the grid, the register and the listing share. The
 * register is given validate(), which looks for a duplicate and fills the computed fields through
 * calcular(), and save(), which repeats the duplicate check inside a transaction, posts the row
 * and moves the nozzle's meter forward. Montar(), the title order and the filter each replace the
 * list by reopening Encerra, so a pending edit has to be ended first.
 */
#include "fuel/encerrante.h"
#include "fuel/fuelgrid.h"
#include "fuel/fuellisting.h"
#include "fuel/pistamovimento.h"
#include "shell/cfg.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/registergrid.h"
#include "shell/components/registerscreen.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace fuel::internal {

using namespace Qt::StringLiterals;
using shell::Refusal;

namespace {

// Gives the quoted yyyy-MM-dd form that the SQL here compares dates with. An invalid date has no
// text to quote, so duplicate() and validate() test the field for null before they get here.
QString sqlDate(const QDate& d) { return db::quote(d.toString(u"yyyy-MM-dd"_s)); }

// The columns worked out by the save: typing into them is refused.
bool computed(const QString& field)
{
    // Kept in lower case because the name is lowered before the lookup; an entry with a capital
    // would never match.
    static const QStringList kComputed = {u"totalvalorreal"_s, u"diferencalitros"_s, u"diferencavalor"_s, u"totallitros"_s,
                                          u"totalvalor"_s};
    return kComputed.contains(field.toLower());
}

} // namespace

// Builds the widgets and their wiring but reads no rows: Abrir() calls Montar() for that once the
// object exists. The order of the steps counts, since the register and the list order need the
// grid and the model made before them.
TEncerrante::TEncerrante(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), Encerra(&hub.ZivaraRede), hub_(hub)
{
    setObjectName(u"Encerrante"_s);
    setEnterAsTab(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    using shell::plainVerb;
    using shell::Standard;
    register_ = new shell::RegisterScreen(hub_, this, u"PnBotoes"_s,
                                          {plainVerb("Incluir", u"Ins"_s, {}, Standard::Insert),
                                           plainVerb("Gravar", u"&Salvar"_s, {}, Standard::Save),
                                           plainVerb("Alterar", u"Alterar"_s, {}, Standard::Alter),
                                           plainVerb("Cancelar", u"Cance&Lar"_s, {}, Standard::Cancel),
                                           plainVerb("Excluir", u"&Excluir"_s, {}, Standard::Remove),
                                           plainVerb("Filtro", u"&Filtro"_s, {}, [this] { showFilter(true); }),
                                           plainVerb("Refresh", u"&Refresh"_s, {}, [this] { Montar(); }),
                                           plainVerb("Imprimir", u"&Preview"_s, {}, [this] { ImprimirClick(); }),
                                           plainVerb("Saida", u"Esc"_s, {}, [this] { close(); })},
                                          {.push = true, .focus = false});
    // The bar gets the addresses of the button members, so this has to come before they are used:
    // setEscapeButton() takes Saida just below, and the key handler and the listing later ask
    // Incluir and Imprimir whether they are enabled.
    register_->bar()->bind({{&Incluir, "Incluir"}, {&Gravar, "Gravar"}, {&Alterar, "Alterar"}, {&Cancelar, "Cancelar"},
                            {&Excluir, "Excluir"}, {&Refresh, "Refresh"}, {&Imprimir, "Imprimir"}, {&Saida, "Saida"}});
    layout->addWidget(register_->bar());
    setEscapeButton(Saida);

    model = new ui::QueryGridModel(this);
    model->bind(Encerra, {{.field = u"Bomba"_s, .title = u"Bomba [ F3 ]"_s, .editable = true},
                          dateColumn(u"Data"_s, u"Data"_s, u"dd/MM/yy"_s),
                          {.field = u"Funcionario"_s, .title = u"Funcionário [ F3 ]"_s, .editable = true},
                          numberColumn(u"FimLitrosReal"_s, u"Fim (LR)"_s, 2),
                          numberColumn(u"InicioLitros"_s, u"Inicio Litros"_s, 3),
                          numberColumn(u"FimLitros"_s, u"Fim Litros"_s, 3),
                          numberColumn(u"TotalLitrosReal"_s, u"Total (LR)"_s, 2),
                          numberColumn(u"TotalValorReal"_s, u"Total (R$)"_s, 2),
                          numberColumn(u"DiferencaLitros"_s, u"(+/-) Litros"_s, 2),
                          numberColumn(u"DiferencaValor"_s, u"(+/-) Valor"_s, 2)});
    model->setCellEditor([this](int r, const QString& field, const QString& text) {
        // Grid rows count from 0 and records from 1, so grid row 4 is record 5. If the cell is on
        // another row, the dataset moves there first; when that move is refused, nothing is
        // written, because the value would land in the wrong closing.
        if (r != Encerra.recNo() - 1 && !register_->goToRow(r))
            return false;
        setFieldText(field, text);
        return true;
    });
    // One width per column, in the order of the bind() above: a column added there needs its width
    // at the same place here.
    DbgEncerra = shell::registerGrid(this, u"DbgEncerra"_s, model, {80, 85, 150, 80, 95, 95, 80, 85, 85, 85}, this);
    DbgEncerra->installEventFilter(this);
    layout->addWidget(DbgEncerra, 1);

    auto* foot = new QHBoxLayout;
    Atualizado = ui::label(this, u"Atualizado"_s);
    Quem = ui::label(this, u"Quem"_s);
    Atualizado->setMinimumWidth(160);
    Quem->setMinimumWidth(160);
    foot->addWidget(ui::label(this, u"LbAtualizado"_s, u"Atualizado"_s));
    foot->addWidget(Atualizado);
    foot->addSpacing(20);
    foot->addWidget(ui::label(this, u"LbQuem"_s, u"Funcionário"_s));
    foot->addWidget(Quem);
    foot->addStretch(1);
    layout->addLayout(foot);
    Status = ui::label(this, u"Status"_s);
    Status->setFrameShape(QFrame::Panel);
    Status->setFrameShadow(QFrame::Sunken);
    layout->addWidget(Status);

    register_->add({
        .data = &Encerra, .grid = DbgEncerra, .model = model, .takesTyping = false,
        .rights = {.insert = {u"encerranteincluir"_s}, .remove = {u"encerranteexcluir"_s}},
        .ask = {.remove = shell::Ask::Always},
        .rules = {.validate = [this] { return validate(); }, .save = [this] { return save(); }},
        .on = {.shown = [this] {
                   // With the dataset closed or empty there is no row to read, and the labels are
                   // blanked so that they do not go on showing the previous row's stamp.
                   const bool row = Encerra.isOpen() && Encerra.currentRow();
                   Atualizado->setText(row ? Encerra.textOf(u"AtualizadoDataHora"_s) : QString());
                   Quem->setText(row ? Encerra.textOf(u"AtualizadoQuem"_s) : QString());
               },
               .saved = [this](bool) {
                   model->refreshCurrent();
                   register_->show();
                   Status->setText(u"Gravado"_s);
               },
               .reread = [this](const QString&) { Montar(); },
               .cancelled = [this] { Status->clear(); }},
    });
    register_->followGrid(0);
    // Rights of the verbs the register does not govern.
    register_->bar()->setAllowed(u"Imprimir"_s, hub_.rights().UserHasRight(u"encerranteimprimir"_s));
    register_->bar()->setAllowed(u"Alterar"_s, hub_.rights().UserHasRight(u"encerrantealterar"_s));
    // A new closing is of today.
    Encerra.events.afterInsert = [this](db::Query& q) {
        q.fieldByName(u"Data"_s).setAsDate(QDate::currentDate());
        Status->setText(u"Inclusão"_s);
    };
    Encerra.events.afterScroll = [this](db::Query&) { register_->show(); };
    order_ = std::make_unique<ListOrder>(DbgEncerra, model, [this] { sortByTitle(); }, u"Data"_s);

    // The filter panel.
    PnFiltro = ui::panel(this, u"PnFiltro"_s);
    PnFiltro->setFrameShape(QFrame::Box);
    auto* filter = new QGridLayout(PnFiltro);
    int row = 0;
    for (const auto& [name, caption] : {std::pair{"EdDataInicio", "Data Início"}, std::pair{"EdDataFim", "Data Fim"},
                                        std::pair{"EdBomba", "Bomba"}, std::pair{"EdFuncionario", "Funcionário"}}) {
        const QString n = QString::fromLatin1(name);
        QLineEdit* e = ui::edit(PnFiltro, n, 160);
        if (n.startsWith(u"EdData"_s)) {
            e->setInputMask(u"99/99/9999"_s);
        } else {
            // textEdited fires for the user's typing and not for setText(), so the handler does
            // not call itself. setText() sends the cursor to the end, hence the position is kept
            // and put back; without that, typing in the middle of a name would jump.
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                const int at = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(at);
            });
        }
        filterEdits.insert(n, e);
        filter->addWidget(ui::label(PnFiltro, u"Lb"_s + n, QString::fromUtf8(caption)), row, 0);
        filter->addWidget(e, row++, 1);
    }
    auto* buttons = new QHBoxLayout;
    // Each lambda has a type of its own; wrapping them in std::function gives the three tuples one
    // type, which the braced list needs.
    for (const auto& [name, caption, action] :
         {std::tuple{"FiltroSiga", "&Filtrar", std::function<void()>([this] { FiltroSigaClick(); })},
          std::tuple{"FiltroCancela", "Cancelar", std::function<void()>([this] { FiltroCancelaClick(); })},
          std::tuple{"FiltroEsc", "Esc", std::function<void()>([this] { showFilter(false); })}}) {
        auto* b = ui::button(PnFiltro, QString::fromLatin1(name), QString::fromLatin1(caption));
        connect(b, &QPushButton::clicked, this, ui::guarded(action));
        buttons->addWidget(b);
    }
    filter->addLayout(buttons, row, 0, 1, 2);
    PnFiltro->adjustSize();
    PnFiltro->hide();
    resize(960, 560);
    hub_.panels().TipoVideo(this);
}

// The members, Encerra among them, are destroyed before the widget base deletes the child grid.
// Hiding first keeps the grid from painting out of a dataset that is already gone.
TEncerrante::~TEncerrante()
{
    // The grid reads the screen's dataset while it is laid out.
    hide();
}

// Keeps a single screen open: a further call brings the existing one forward with its list and any
// edit untouched, and ignores `modal`. The modal path returns null because the screen deletes
// itself on closing, so after exec() the pointer must not be used.
TEncerrante* TEncerrante::Abrir(shell::HubContext& hub, QWidget* parent, bool modal)
{
    bool created = false;
    auto* screen = shell::Screens::openSingle<TEncerrante>(
        [&] {
            auto* s = new TEncerrante(hub, parent);
            s->setAttribute(Qt::WA_DeleteOnClose);
            return s;
        },
        &created);
    if (!created) {
        screen->raise();
        screen->activateWindow();
        return screen;
    }
    screen->Montar();
    if (modal) {
        screen->exec();
        return nullptr;
    }
    screen->show();
    return screen;
}

// Returns to the default list: closings dated yesterday or later, newest first, at most 50.
// Refresh and the register's reread come here too, so a filter or a chosen order does not outlast
// them. A pending edit is cancelled, not saved, before the rows are replaced.
void TEncerrante::Montar()
{
    if (register_->editing())
        register_->cancel();
    const QDate yesterday = QDate::currentDate().addDays(-1);
    setWindowTitle(u" Encerrante de Bomba Data >= "_s + yesterday.toString(u"dd/MM/yyyy"_s));
    listSql_ = u"select * from encerra where Data>="_s + sqlDate(yesterday) + u" order by Data desc limit 0,50"_s;
    hub_.sql().OpenQueryRetrying(Encerra, hub_.ZivaraRede, listSql_, false);
    model->reload();
    order_->clause();  // the order's title marked
    Status->clear();
    register_->show();
    DbgEncerra->setFocus();
}

// Ends no edit itself, so callers must do so beforehand: sortByTitle() cancels a pending one and
// showFilter() saves it before its panel opens.
void TEncerrante::showList(const QString& sql)
{
    listSql_ = sql;
    hub_.sql().OpenQueryRetrying(Encerra, hub_.ZivaraRede, listSql_, false);
    model->reload();
    Status->clear();
    register_->show();
    DbgEncerra->setFocus();
}

// Starts again from the whole table, so the conditions of a filter are not carried over. As the
// limit applies after the ordering, the clicked title also decides which 50 closings are seen.
void TEncerrante::sortByTitle()
{
    if (register_->editing())
        register_->cancel();
    showList(u"select * from encerra"_s + order_->clause() + u" limit 0,50"_s);
}

void TEncerrante::showFilter(bool on)
{
    // Opening the panel saves a pending edit first; if that save is refused the panel stays shut
    // and the user is left on the row. Closing it needs no such step.
    if (on && register_->editing() && !register_->save())
        return;
    if (on) {
        // The dates start at today.
        for (const char* name : {"EdDataInicio", "EdDataFim"})
            filterEdits.value(QLatin1String(name))->setText(QDate::currentDate().toString(u"dd/MM/yyyy"_s));
        PnFiltro->raise();
    }
    shell::ShowCenteredPanel(PnFiltro, filterEdits.value(u"EdDataInicio"_s), width(), height(), on);
    if (!on) {
        PnFiltro->hide();
        DbgEncerra->setFocus();
    }
}

// Turns the filled boxes into conditions joined by "and": 01/03/2024, 31/03/2024 and nozzle B1
// give Data>='2024-03-01' and Data<='2024-03-31' and Bomba='B1'. Names must match in full, not by
// their beginning. With no box filled there is no "where", and in either case no row limit.
void TEncerrante::FiltroSigaClick()
{
    const auto text = [this](const char* name) { return filterEdits.value(QLatin1String(name))->text(); };
    QStringList conditions;
    for (const auto& [name, op, label] : {std::tuple{"EdDataInicio", ">=", "a data Inicial"}, std::tuple{"EdDataFim", "<=", "a data Final"}}) {
        const QString typed = text(name);
        // A masked box still returns its slashes when blank, so testing for empty text would not
        // do. The day part is read instead: "05/03/2024" gives 5 and sets the bound, a day that
        // reads as 0 leaves that bound out.
        if (shell::ParseIntegerText(typed.left(2)) == 0)
            continue;
        shell::ValidateDateText(typed, QString::fromUtf8(label), filterEdits.value(QLatin1String(name)));
        conditions << u"Data"_s + QLatin1String(op) + sqlDate(QDate::fromString(typed, u"dd/MM/yyyy"_s));
    }
    for (const auto& [name, column] : {std::pair{"EdBomba", "Bomba"}, std::pair{"EdFuncionario", "Funcionario"}})
        if (!text(name).trimmed().isEmpty())
            conditions << QLatin1String(column) + u"="_s + db::quote(text(name).trimmed());
    showList(u"select * from encerra"_s + (conditions.isEmpty() ? QString() : u" where "_s + conditions.join(u" and "_s))
             + order_->clause());
    showFilter(false);
}

void TEncerrante::FiltroCancelaClick()
{
    showList(u"select * from encerra"_s + order_->clause());
    showFilter(false);
}

// ------------------------------------------------------------------ field rules

void TEncerrante::setFieldText(const QString& fieldName, const QString& typed)
{
    const QString nick = shell::currentNickname();
    // The code after each call counts on refuse() not coming back: with an unknown nozzle, for
    // example, the next statement would read a row that is not there.
    const auto refuse = [&](const QString& text) {
        ui::ShowMessageBox(nick + text, kAttention, u"ERRO"_s, 0, ui::clRed);
        ui::quietAbort();
    };
    // Tested before the row is put into editing, so a refused keystroke in a computed column
    // leaves the row as it was.
    if (computed(fieldName))
        refuse(u" os Campos em Cinza não podem ser Alterados !!!"_s);
    if (!register_->editOrAbort(false))
        return;
    const QString key = fieldName.toUpper();
    const db::Field f = Encerra.fieldByName(fieldName);
    const auto found = [this](db::Query& q, const QString& sql) {
        return hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql, false) && !q.isEmpty();
    };
    // A nozzle leads to its tank, and the tank to its material: if B1 is on tank T2 and T2 holds
    // DIESEL, the closing gets Tanque T2 and Material DIESEL. Both are written after the two
    // lookups have succeeded. On a failed one the nozzle is blanked and the grid refreshed before
    // refusing, as the refresh at the end of the method is then not reached.
    if (key == u"BOMBA"_s) {
        const QString nozzle = shell::UpperCaseNoQuotes(typed).trimmed();
        f.setAsString(nozzle);
        if (!nozzle.isEmpty()) {
            db::Query b(&hub_.ZivaraRede), t(&hub_.ZivaraRede);
            if (!found(b, u"select Tanque from bomba where Nome="_s + db::quote(nozzle) + u" limit 1"_s)) {
                f.setAsString(QString());
                model->refreshCurrent();
                refuse(u" Nome do Bico não existe !!!"_s);
            }
            const QString tank = b.field(0).asString().trimmed();
            if (!found(t, u"select Material from tanque where Nome="_s + db::quote(tank) + u" limit 1"_s)) {
                f.setAsString(QString());
                model->refreshCurrent();
                refuse(u" Tanque ["_s + tank + u"] associado ao Bico não existe !!!"_s);
            }
            Encerra.fieldByName(u"Tanque"_s).setAsString(tank);
            Encerra.fieldByName(u"Material"_s).setAsString(t.field(0).asString().trimmed());
        }
    } else if (key == u"FUNCIONARIO"_s) {
        f.setAsString(shell::UpperCaseNoQuotes(typed).trimmed());
    } else if (key == u"DATA"_s) {
        typeDate(f, typed);
    } else if (key == u"FIMLITROSREAL"_s) {
        // The nozzle has to come first, because the reading is compared with that nozzle's sales
        // and later moves its meter.
        if (Encerra.textOf(u"Bomba"_s).trimmed().isEmpty())
            refuse(u" Bico não pode ficar em Branco !!!"_s);
        // The pump's reading moves the nozzle's meter when the closing is saved.
        f.setAsFloat(typedNumber(typed));
    } else {
        typeNumber(f, typed);
    }
    model->refreshCurrent();
}

// ------------------------------------------------------------------ saving

std::optional<Refusal> TEncerrante::duplicate()
{
    // A locking read: what another workstation committed a moment ago counts.
    db::Query q(&hub_.ZivaraRede);
    // A closing not yet saved has no Recno, and 0 stands in for it. One being altered passes its
    // own number, so that it is not found as a duplicate of itself.
    const QString recno = Encerra.fieldByName(u"Recno"_s).isNull() ? u"0"_s : QString::number(Encerra.fieldByName(u"Recno"_s).asInteger());
    // A missing date is sent as null and compared with <=>, for which null equals null. With a
    // plain = the comparison would yield null, and two undated closings of the same nozzle and
    // attendant would not be seen as duplicates.
    const QString date = Encerra.fieldByName(u"Data"_s).isNull() ? u"null"_s : sqlDate(Encerra.fieldByName(u"Data"_s).asDate());
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select 1 from encerra where Bomba="_s + db::quote(Encerra.textOf(u"Bomba"_s).trimmed())
                                         + u" and Funcionario="_s + db::quote(Encerra.textOf(u"Funcionario"_s).trimmed())
                                         + u" and Data<=>"_s + date + u" and Recno<>"_s + recno + u" limit 1 lock in share mode"_s,
                                     false)
        && !q.isEmpty())
        return Refusal{.text = shell::currentNickname()
                               + u", já existe um registro com essas características (Bomba, Funcionario e Data) não é possível Duplicar !!!"_s,
                       .kind = u"ERRO"_s};
    return std::nullopt;
}

// Runs the cheap refusals before the calculation and stamps the row last, so a refused closing
// keeps its earlier date and author.
std::optional<Refusal> TEncerrante::validate()
{
    if (Encerra.textOf(u"Bomba"_s).trimmed().isEmpty())
        return Refusal{.text = shell::currentNickname() + u", Bomba não pode Ficar em Branco !!!"_s, .kind = u"ERRO"_s};
    if (auto dup = duplicate())
        return dup;
    // Both the day and the attendant pick the sales to be summed. Without either, the closing can
    // still be saved, but its computed fields are left alone.
    if (!Encerra.fieldByName(u"Data"_s).isNull() && !Encerra.textOf(u"Funcionario"_s).trimmed().isEmpty())
        if (auto unread = calcular())
            return unread;
    Encerra.fieldByName(u"AtualizadoDataHora"_s).setAsDateTime(QDateTime::currentDateTime());
    Encerra.fieldByName(u"AtualizadoQuem"_s).setAsString(shell::currentNickname().left(20));
    return std::nullopt;
}

std::optional<Refusal> TEncerrante::calcular()
{
    // A closing worked out from rows the server would not give is no
    // closing: the save stops, naming the table.
    const auto unread = [](const char* table, const db::Query& q) {
        return Refusal{.text = shell::CheckUnread(QLatin1String(table), q.lastErrorText()), .kind = u"ERRO"_s};
    };
    const QString nozzle = Encerra.textOf(u"Bomba"_s).trimmed();
    const QDate day = Encerra.fieldByName(u"Data"_s).asDate();
    // The opening reading: the latest earlier closing of the nozzle that has one.
    db::Query before(&hub_.ZivaraRede);
    // Zero means no opening reading found yet. The search ends on the day before: a closing of the
    // 10th looks at those up to the 9th, so another attendant's closing of the same day is not
    // taken. Closings without a reading are passed over, and of several on one day the highest
    // Recno wins.
    double opening = 0;
    if (!hub_.sql().OpenQueryRetrying(before, hub_.ZivaraRede,
                                      u"select FimLitrosReal from encerra where Bomba="_s + db::quote(nozzle) + u" and Data<="_s
                                          + sqlDate(day.addDays(-1)) + u" and FimLitrosReal>0 order by Data desc, Recno desc limit 0,1"_s,
                                      false))
        return unread("encerra", before);
    if (!before.isEmpty())
        opening = before.field(0).asFloat();
    // The attendant's sales of the day on the nozzle, from the lowest start
    // reading (those without one last): a sale broken down into lines by
    // its lines on the nozzle (each at its own price), the others by their
    // own row.
    const QString n = db::quote(nozzle), d = sqlDate(day), attendant = db::quote(Encerra.textOf(u"Funcionario"_s).trimmed());
    hub_.sql().MakeMissingTables(hub_.ZivaraRede, {"moviment", "movdet"});
    db::Query sales(&hub_.ZivaraRede);
    // The order is used twice below: the first row can supply the opening reading and the last one
    // supplies the price. The comparison yields 0 for a row with a start reading and 1 for one
    // without, so starts of 1030, null and 1000 come out as 1000, 1030, null.
    if (!hub_.sql().OpenQueryRetrying(sales, hub_.ZivaraRede,
                                      u"select InicioLitros,FimLitros,TotalLitros,Total,PrecoLitro from "_s
                                          + nozzleSales(u"m.Funcionario="_s + attendant) + u" s where s.Bomba="_s + n + u" and s.Data="_s + d
                                          + u" order by coalesce(InicioLitros,0)<=0,InicioLitros"_s,
                                      false))
        return unread("moviment", sales);
    // Having no sales warns but does not refuse: returning nullopt lets the save go on, with the
    // computed fields as they stood.
    if (sales.isEmpty()) {
        ui::ShowMessageBox(shell::currentNickname() + u", Não foi encontrado nenhuma Saída de Combustivel com essas Características."_s,
                           kAttention, u"ERRO"_s, 0, ui::clRed);
        return std::nullopt;
    }
    sales.first();
    // With no earlier closing to start from, as for a nozzle's first one, the lowest start reading
    // among the day's sales is the opening.
    if (opening == 0)
        opening = sales.fieldByName(u"InicioLitros"_s).asFloat();
    // Every calibration of the day went through the meter.
    db::Query calibration(&hub_.ZivaraRede);
    double calibrated = 0;
    // The upper bound is the start of the next day, left out, so a row timed 23:59 still counts.
    // The sum over no rows is null, which coalesce turns into 0. No attendant is asked for, unlike
    // in the sales above.
    if (!hub_.sql().OpenQueryRetrying(calibration, hub_.ZivaraRede,
                                      u"select coalesce(sum(Litros),0) from afere where Bomba="_s + db::quote(nozzle) + u" and Data>="_s
                                          + sqlDate(day) + u" and Data<"_s + sqlDate(day.addDays(1)),
                                      false))
        return unread("afere", calibration);
    if (!calibration.isEmpty())
        calibrated = calibration.field(0).asFloat();
    // The shift's value is what its sales were sold for, each at its own price.
    double highest = 0, litres = 0, amount = 0, price = 0;
    for (sales.first(); !sales.eof(); sales.next()) {
        highest = std::max(highest, sales.fieldByName(u"FimLitros"_s).asFloat());
        litres += sales.fieldByName(u"TotalLitros"_s).asFloat();
        amount += sales.fieldByName(u"Total"_s).asFloat();
        // Overwritten on each pass, so it ends as the price of the last row: after sales at 5.80
        // and then 6.00, the litres of difference are valued at 6.00.
        price = sales.fieldByName(u"PrecoLitro"_s).asFloat();
    }
    const auto set = [this](const char* field, double v) { Encerra.fieldByName(QLatin1String(field)).setAsFloat(v); };
    set("InicioLitros", opening);
    set("FimLitros", highest + calibrated);
    set("TotalValor", amount);
    set("TotalLitros", highest - opening);
    set("TotalLitrosReal", litres);
    set("TotalValorReal", amount);
    // Positive when the pump reads more than the sales and calibrations explain. With an opening
    // of 1000, sales of 1000 to 1030 and 1030 to 1050 at 6.00, and 5 litres of calibration,
    // FimLitros is 1055 and TotalLitros 50. A typed reading of 1056 then gives a difference of 1
    // litre and 6.00.
    const double difference = Encerra.fieldByName(u"FimLitrosReal"_s).asFloat() - (highest + calibrated);
    set("DiferencaLitros", difference);
    set("DiferencaValor", difference * price);
    return std::nullopt;
}

std::optional<Refusal> TEncerrante::save()
{
    // Two workstations closing one nozzle at once: the nozzle's row is held
    // while the duplicate is looked for again and the closing written, so
    // the second finds the first. The pump's reading is the nozzle's meter
    // from then on, with the closing and only forward: a closing refused
    // or cancelled, or a reading below the meter, leaves the meter.
    std::optional<Refusal> refused;
    const QString nozzle = Encerra.textOf(u"Bomba"_s).trimmed();
    const double reading = Encerra.fieldByName(u"FimLitrosReal"_s).asFloat();
    const bool written = data::run(data::moduleOf(hub_), u"Petrax"_s, [&](db::WriteStatements& w) {
        // Setting the name to itself changes no data but takes the row's lock, which lasts until
        // the transaction ends. It must stay ahead of duplicate(): checked before the lock, two
        // workstations could both find nothing and both write.
        if (!w.exec(u"update bomba set Nome=Nome where Nome="_s + db::quote(nozzle)))
            return;
        if ((refused = duplicate())) {
            w.fail(refused->text);
            return;
        }
        // The exception is turned into a failed write here, so that it reaches the user as a
        // Refusal instead of escaping through data::run().
        try {
            Encerra.post();
        } catch (const db::Error& e) {
            w.fail(QString::fromUtf8(e.what()));
            return;
        }
        // A blank or zero reading leaves the meter alone. Otherwise the greater value wins: with
        // the meter at 1050, a reading of 1056 moves it to 1056 and one of 1040 leaves 1050. The
        // coalesce is needed for a nozzle with no meter yet, since greatest() with a null gives
        // null.
        if (reading > 0)
            w.exec(u"update bomba set MarcaLitros=greatest(coalesce(MarcaLitros,0),"_s + shell::FormatSqlFloat(reading) + u") where Nome="_s
                   + db::quote(nozzle));
    });
    // A duplicate also leaves the closing unwritten, so it is tested first; otherwise its own
    // message would be lost under the general one below.
    if (refused)
        return refused;
    if (!written)
        return Refusal{.text = shell::currentNickname() + u", não foi possível gravar o encerrante, nada foi alterado: "_s
                               + data::moduleOf(hub_).lastWriteError,
                       .kind = u"ERRO"_s, .failed = true};
    return std::nullopt;
}

// ------------------------------------------------------------------ listing

void TEncerrante::ImprimirClick()
{
    // The button's enabled state carries the print right set in the constructor, so a call that
    // does not come from the button is held to it as well.
    if (!Imprimir->isEnabled() || !Encerra.isOpen())
        return;
    // Prints the rows now in Encerra, so the current filter and order apply. Fechamento is the
    // typed pump reading, not the computed FimLitros. The columns marked true hold quantities that
    // can be added up; the two meter readings are left unmarked, as their sum would mean nothing.
    previewListing(hub_, this, u"Encerramento de Bombas"_s, shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao),
                   {{"Bomba", "Bomba", 40},
                    {"Data", "Data", 55},
                    {"Funcionário", "Funcionario", 120},
                    {"Abertura", "InicioLitros", 70},
                    {"Fechamento", "FimLitrosReal", 70},
                    {"Total (L)", "TotalLitrosReal", 60, true},
                    {"Valor(R$)", "TotalValorReal", 65, true},
                    {"(+/-) Litros", "DiferencaLitros", 60, true},
                    {"(+/-) Valor", "DiferencaValor", 60, true}},
                   Encerra, u"Totais:"_s);
}

// ------------------------------------------------------------------ keys

void TEncerrante::lookUp()
{
    // Only the nozzle and attendant columns have a list to choose from; on the others the key does
    // nothing.
    const QString field = model->fieldName(DbgEncerra->currentIndex().column());
    const bool nozzle = field.compare(u"Bomba"_s, Qt::CaseInsensitive) == 0;
    if (!nozzle && field.compare(u"Funcionario"_s, Qt::CaseInsensitive) != 0)
        return;
    // The lookup writes its choice straight into a field of Encerra, so the row must be in editing
    // before it opens.
    if (!register_->editOrAbort(false))
        return;
    shell::OpenF3Lookup(hub_, nozzle ? u"bomba"_s : u"vendedor"_s, u"zivararede"_s, u"Nome"_s, {}, {},
                        nozzle ? u"Relação de Bicos"_s : u"Relação de Funcionários"_s, 250, 0, 0, 250,
                        shell::FieldTarget{&Encerra, nozzle ? u"Bomba"_s : u"Funcionario"_s}, u"Nome"_s, {}, nullptr, {}, true);
    // A nozzle chosen brings its tank as a typed one.
    if (nozzle)
        setFieldText(u"Bomba"_s, Encerra.textOf(u"Bomba"_s));
    // An attendant's name does not pass through setFieldText(), which would have refreshed the
    // row, so the grid is told here.
    model->refreshCurrent();
    shell::toNextColumn(DbgEncerra);
}

bool TEncerrante::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DbgEncerra && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Starts as true so that an action cut short by a refusal still counts as having used the
        // key, which then does not reach the grid as well. The last branch alone clears it.
        bool taken = true;
        ui::runGuarded([&] {
            // With Incluir disabled this test fails and Insert falls through to the last branch,
            // leaving the key to the grid's own handling.
            if (key->key() == Qt::Key_Insert && Incluir->isEnabled())
                register_->insert();
            else if (key->key() == Qt::Key_F3)
                lookUp();
            else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // On to the next column; the last one saves.
                if (!shell::toNextColumn(DbgEncerra))
                    saveOnceTaken(this, register_);
            } else
                taken = false;
        });
        if (taken)
            return true;
    }
    return ui::Screen::eventFilter(watched, event);
}

} // namespace fuel::internal
