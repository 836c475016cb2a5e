/*
 * Runs the fuel purchase screen: a grid of purchases, the tank lines of the current purchase and
 * the payables that go with it. showList reads the purchases and Scroll then loads the lines and
 * payables of the current row, so the lower panes follow the upper one. Typed cells pass through
 * setFieldText or setLineText, and the register frame calls validate and save for a purchase,
 * saveLine for a line. Litres reach tank and stock through saveLine, which also rebuilds the
 * purchase's totals from its lines. listSql_ keeps the current list statement for rereads, and
 * savingForLine_ marks a purchase save made on behalf of a line.
 */
#include "fuel/compracombustivel.h"
#include "fuel/fueldocument.h"
#include "fuel/fuelledger.h"
#include "fuel/fuellisting.h"
#include "fuel/pistamovimento.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "finance/finance_api.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/registergrid.h"
#include "shell/components/registerscreen.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/invoicenumber.h"
#include "shell/routines/text.h"
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>
#include <span>

namespace fuel::internal {

using namespace Qt::StringLiterals;
using shell::Refusal;

namespace {

// The SQL quotes are part of the value, so it is spliced into statements as it stands and must not
// go through db::quote again.
const QString kPurchase = u"'2'"_s;
// These two numbers follow the order of the add calls in declareRegister: purchase first, lines
// second. Change one and the other must change with it.
const int kPurchaseRegister = 0;
const int kPurchaseLineRegister = 1;

// The litres of the line `recno` move its tank and its fuel's stock in the
// line's company by `sign`.
void moveLine(db::WriteStatements& w, const QString& recno, const QString& sign)
{
    // The litres are read from the stored movdet row, so the row must exist when this runs, and it
    // must still hold the old litres when they are being taken off. With sign "-" and a line of
    // 500 litres, a tank at 3000 goes to 2500. A line whose tank name matches no tank updates
    // nothing.
    w.exec(u"update tanque t join movdet d on d.Tanque=t.Nome set t.Ocupacao=coalesce(t.Ocupacao,0)"_s + sign
           + u"coalesce(d.TotalLitros,0) where d.Recno="_s + recno);
    // Stock is found through the tank's product code and the line's company. Only an existing
    // estoque row is changed; the inner joins mean none is created here.
    w.exec(u"update estoque e join tanque t on e.Codigo=t.Codigo join movdet d on d.Tanque=t.Nome and e.Empresa=d.Empresa "
           u"set e.Saldo=coalesce(e.Saldo,0)"_s
           + sign + u"coalesce(d.TotalLitros,0) where d.Recno="_s + recno);
}

} // namespace

// The order of the steps matters: buildScreen creates the grids, models and register frame that
// declareRegister, ListOrder and documentEvents are then given.
TCompraCombustivel::TCompraCombustivel(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), DocumentParts(&hub.ZivaraRede), hub_(hub)
{
    setObjectName(u"CompraCombustivel"_s);
    setWindowTitle(u"Compra de Combustíveis"_s);
    setEnterAsTab(false);
    buildScreen();
    declareRegister();
    // The list statements call order_->clause(), so this object must exist before the first list
    // is read.
    order_ = std::make_unique<ListOrder>(DbgMoviment, model, [this] { MontaPrincipal(); });
    documentEvents(hub_, *this, register_, u"2"_s, [this] { Scroll(); });
    resize(1000, 620);
    hub_.panels().TipoVideo(this);
}

// The body of a destructor runs before the members go, so whatever hiding sets off still finds the
// datasets and models alive.
TCompraCombustivel::~TCompraCombustivel() { hide(); }

void TCompraCombustivel::buildScreen()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    register_ = new shell::RegisterScreen(hub_, this, u"PnBotoes"_s,
                                          documentVerbs(this, [this] { FiltroClick(); }, [this] { MontaPrincipal(); },
                                                        [this] { ComoPagarClick(); }, {},
                                                        [this] { NotaFiscalClick(); }, [this] { ImprimirClick(); }),
                                          {.push = true, .columns = 6, .focus = false});
    register_->bar()->bind({{&Incluir, "Incluir"}, {&Gravar, "Gravar"}, {&Alterar, "Alterar"}, {&Cancelar, "Cancelar"},
                            {&Excluir, "Excluir"}, {&Refresh, "Refresh"}, {&Pagamento, "Pagamento"}, {&NotaFiscal, "NotaFiscal"},
                            {&Imprimir, "Imprimir"}, {&Saida, "Saida"}});
    register_->bar()->setAllowed(u"Imprimir"_s, hub_.rights().UserHasRight(u"entradaimprimir"_s));
    layout->addWidget(register_->bar());
    setEscapeButton(Saida);

    model = new ui::QueryGridModel(this);
    model->bind(Moviment, {{.field = u"Numero"_s, .title = u"Número"_s},
                           {.field = u"Empresa"_s, .title = u"Empresa [ F3 ]"_s, .editable = true},
                           dateColumn(u"Data"_s, u"Data"_s),
                           {.field = u"NF"_s, .title = u"N.Fiscal"_s, .editable = true},
                           {.field = u"Natureza"_s, .title = u"Natureza [F3]"_s, .editable = true},
                           {.field = u"Serie"_s, .title = u"Série"_s, .editable = true},
                           {.field = u"Tanque"_s, .title = u"Tanque"_s},
                           {.field = u"Cliente"_s, .title = u"Fornecedor [F3] "_s, .editable = true},
                           {.field = u"Funcionario"_s, .title = u"Funcionário [ F3 ]"_s, .editable = true},
                           numberColumn(u"TotalLitros"_s, u"Litros"_s, 3, false),
                           numberColumn(u"Total"_s, u"R$ Total"_s, 2, false)});
    // The row from the view counts from 0 and recNo from 1, so view row 4 is record 5. If the
    // cursor cannot move to the edited row the text is turned down; otherwise it would land on
    // another purchase.
    model->setCellEditor([this](int r, const QString& field, const QString& text) {
        if (r != Moviment.recNo() - 1 && !register_->goToRow(r))
            return false;
        setFieldText(field, text);
        return true;
    });
    DbgMoviment = shell::registerGrid(this, u"DbgMoviment"_s, model, {140, 100, 110, 70, 95, 40, 55, 165, 115, 100, 100}, this);
    layout->addWidget(DbgMoviment, 3);

    detModel = new ui::QueryGridModel(this);
    detModel->bind(MovDet, {{.field = u"Tanque"_s, .title = u"Tanque [ F3 ]"_s, .editable = true},
                            dateColumn(u"Data"_s, u"Data"_s, u"dd/MM/yy"_s),
                            numberColumn(u"TotalLitros"_s, u"Total Litros"_s, 3),
                            numberColumn(u"Total"_s, u"R$ Total "_s, 2)});
    // The line register has to be active before goToRow, because goToRow is asked of the frame and
    // not of a particular grid.
    detModel->setCellEditor([this](int r, const QString& field, const QString& text) {
        if (register_->active() != kPurchaseLineRegister)
            register_->activate(kPurchaseLineRegister);
        if (r != MovDet.recNo() - 1 && !register_->goToRow(r))
            return false;
        setLineText(field, text);
        return true;
    });
    DbgMovDet = shell::registerGrid(this, u"DbgMovDet"_s, detModel, {100, 80, 110, 110}, this);
    layout->addWidget(DbgMovDet, 1);

    // The ledger pane: payables of the supplier.
    recPagModel = new ui::QueryGridModel(this);
    DbgRecPag = ledgerPane(this, recPagModel, RecPag, false);
    layout->addWidget(DbgRecPag, 1);
    Status = statusLine(this);
    layout->addWidget(Status);
    buildFilter();
}

void TCompraCombustivel::buildFilter()
{
    // The first name of each pair is the key into filterEdits. showFilter looks up EdEmpresa by it
    // and FiltroSigaClick maps several more to columns, so renaming one here means renaming it
    // there.
    static constexpr FilterField kFields[] = {
        {"EdEmpresa", "Empresa"},      {"EdDataInicio", "Data Início"}, {"EdDataFim", "Data Fim"}, {"EdNFInicio", "Nota Fiscal"},
        {"EdNFFim", "até"},            {"EdSerie", "Série"},            {"EdNumero", "Número"},    {"EdBico", "Bico"},
        {"EdCliente", "Fornecedor"}, {"EdFuncionario", "Funcionário"}};
    PnFiltro = filterPanel(this, kFields, filterEdits, {},
                           {.go = [this] { FiltroSigaClick(); }, .clear = [this] { FiltroCancelaClick(); },
                            .close = [this] { showFilter(false); }, .next = [this] { focusNextChild(); }});
}

void TCompraCombustivel::showFilter(bool on)
{
    // While the panel is up only it, Alterar and Nota Fiscal are at hand.
    showFilterPanel(this, PnFiltro, filterEdits.value(u"EdEmpresa"_s), register_, kPurchaseRegister, DbgMoviment,
                    {u"Incluir"_s, u"Gravar"_s, u"Cancelar"_s, u"Excluir"_s, u"Refresh"_s, u"Pagamento"_s, u"Imprimir"_s, u"Saida"_s}, on);
}

void TCompraCombustivel::FiltroClick()
{
    // Applying a filter replaces the list, so an edit in progress is saved first. If that save is
    // refused the panel stays closed and the user remains on the purchase.
    if (register_->editing() && !register_->save())
        return;
    showFilter(true);
}

void TCompraCombustivel::FiltroSigaClick()
{
    // Pairs a filter box with a column where the two names differ from each other, as with EdBico,
    // which searches Bomba. The first argument is the bare purchase type, without the SQL quotes
    // that kPurchase carries.
    const QString where = filterWhere(u"2"_s, filterEdits,
                                      {{"EdNumero", "Numero"}, {"EdBico", "Bomba"}, {"EdEmpresa", "Empresa"}, {"EdCliente", "Cliente"},
                                       {"EdFuncionario", "Funcionario"}});
    // Reads the first 50 matches in the order currently chosen, so a different order can bring in
    // different purchases, not just rearrange the same ones.
    showList(u"select * from moviment where "_s + where + order_->clause() + u" limit 0,50"_s);
    showFilter(false);
}

void TCompraCombustivel::FiltroCancelaClick()
{
    for (QLineEdit* e : std::as_const(filterEdits))
        e->clear();
    // With the boxes emptied, the list goes back to the same statement MontaPrincipal uses.
    showList(u"select * from moviment where Tipo="_s + kPurchase + order_->clause() + u" limit 0,50"_s);
    showFilter(false);
}

void TCompraCombustivel::showList(const QString& sql)
{
    // Kept so that saveLine and NotaFiscalClick can reread the very same list, filter and order
    // included, after they have changed data.
    listSql_ = sql;
    readList(hub_, Moviment, listSql_, model, Status, register_);
    Scroll();
}

void TCompraCombustivel::declareRegister()
{
    const shell::RegisterRights rights{.insert = {u"entradaincluir"_s}, .alter = {u"entradaalterar"_s}, .remove = {u"entradaexcluir"_s}};
    // Registers the purchase grid. The frame runs validate before save and mayRemove before
    // remove, so a purchase that still has lines is held back before its removal is tried.
    register_->add({
        .data = &Moviment, .grid = DbgMoviment, .model = model, .nameField = u"Numero"_s,
        .startColumn = [this] { return model->columnOf(u"Data"_s); },
        .takesTyping = false,
        .rights = rights,
        .ask = {.remove = shell::Ask::Always},
        .rules = {.validate = [this] { return validate(); }, .save = [this] { return save(); },
                  .mayRemove = [this] { return refuseWhileLines(hub_, Moviment, kPurchase, u"compra"_s); },
                  .remove = [this] { return remove(); }},
        .on = {.editing = [this] { Status->setText(u"Alteração"_s); },
               .saved = [this](bool) {
                   model->refreshCurrent();
                   Status->setText(u"Gravado"_s);
                   FiltrarRecPag();
                   // When the purchase is being saved only because one of its lines needs it, the
                   // line code carries on by itself. Saving the line from here too would enter the
                   // line save a second time.
                   if (savingForLine_)
                       return;
                   // An ordinary save of the purchase also finishes a line still being typed, with
                   // the line register made active first so that save applies to the line.
                   if (db::editing(MovDet)) {
                       register_->activate(kPurchaseLineRegister);
                       register_->save();
                   }
               },
               .reread = [this](const QString&) { MontaPrincipal(); },
               .cancelled = [this] { Status->clear(); }},
    });
    // Both saving flags point at savingForLine_, which the purchase's saved handler above reads.
    // The lines use the same three rights as the purchase, and a line that has been saved leads on
    // to offerPayment.
    register_->add(lineRegister({.frame = register_, .header = Moviment, .lines = MovDet, .grid = DbgMovDet, .model = detModel,
                                 .status = Status, .rights = rights, .headerRegister = kPurchaseRegister,
                                 .lineRegister = kPurchaseLineRegister, .saving = &savingForLine_,
                                 // A new purchase has its number before its first line.
                                 .savingOnInsert = &savingForLine_, .tankRefusalField = u"Tanque"_s,
                                 .save = [this](bool removing) { return saveLine(removing); },
                                 .saved = [this] { offerPayment(); }, .reread = [this] { Scroll(); }}));
    followRegisters(this, register_, kPurchaseRegister, kPurchaseLineRegister, DbgMoviment, DbgMovDet);
}

// Decides two things that belong together: whether the Empresa column is visible, and whether
// validate insists on a company.
bool TCompraCombustivel::multiCompany() const { return shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa); }

// Only the value is quoted; table and column go into the statement raw, so callers must pass fixed
// names and not typed text. A query that fails gives false, the same answer as a value that is not
// there.
bool TCompraCombustivel::exists(const QString& table, const QString& column, const QString& value)
{
    db::Query q(&hub_.ZivaraRede);
    return hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                        u"select 1 from "_s + table + u" where "_s + column + u"="_s + db::quote(value) + u" limit 1"_s,
                                        false)
           && !q.isEmpty();
}

// ------------------------------------------------------------------ opening

TCompraCombustivel* TCompraCombustivel::Abrir(shell::HubContext& hub, QWidget* parent)
{
    return openDocumentScreen<TCompraCombustivel>(hub, parent);
}

void TCompraCombustivel::MontaPrincipal()
{
    // Typing in progress on either register is dropped before the list is reread. The plain list
    // statement below also replaces any filter that was in force.
    cancelTyping(register_, {kPurchaseLineRegister, kPurchaseRegister});
    DbgMoviment->setColumnHidden(model->columnOf(u"Empresa"_s), !multiCompany());
    showList(u"select * from moviment where Tipo="_s + kPurchase + order_->clause() + u" limit 0,50"_s);
    register_->activate(kPurchaseRegister);
    // recNo counts from 1 and the model from 0. The lower bound of 0 covers a list without a
    // current record, where 0 - 1 would ask for row -1.
    DbgMoviment->setCurrentIndex(model->index(qMax(0, Moviment.recNo() - 1), model->columnOf(u"Data"_s)));
    DbgMoviment->setFocus();
}

void TCompraCombustivel::Scroll()
{
    // Both reads depend on the purchase Moviment stands on, so this must run after the cursor has
    // moved, not before.
    readLines(hub_, Moviment, MovDet, detModel, kPurchase);
    FiltrarRecPag();
}

void TCompraCombustivel::FiltrarRecPag() { readLedgerRows(hub_, RecPag, Moviment, recPagModel); }

// ------------------------------------------------------------------ field rules

void TCompraCombustivel::setFieldText(const QString& fieldName, const QString& typed)
{
    // No value is written unless the register is in edit mode; when it declines, the typed text is
    // dropped.
    if (!register_->editOrAbort(false))
        return;
    const QString key = fieldName.toUpper();
    const db::Field f = Moviment.fieldByName(fieldName);
    struct Known {
        const char* field;
        const char* table;
        const char* column;
        const char* message;
    };
    // Fields whose value must exist in another table. FUNCIONARIO is looked up in vendedor and
    // CLIENTE in fornec; a new checked field needs just one more row here.
    static constexpr Known kKnown[] = {{"EMPRESA", "empresa", "Descricao", ", Empresa não Cadastrada. Verifique !!!"},
                                       {"NATUREZA", "natureza", "Codigo", ", Natureza não Cadastrada. Verifique !!!"},
                                       {"CLIENTE", "fornec", "Fantasia", ", Fornecedor não Cadastrado. Verifique !!!"},
                                       {"FUNCIONARIO", "vendedor", "Nome", ", Vendedor não Cadastrado. Verifique !!!"}};
    for (const Known& k : kKnown) {
        if (key != QLatin1String(k.field))
            continue;
        // The text is normalised before the lookup, so what is checked is exactly what is stored.
        // An empty value is accepted at this point; validate later refuses a blank supplier or
        // employee, and a blank company when several are in use.
        const QString value = shell::UpperCaseNoQuotes(typed).trimmed();
        f.setAsString(value);
        if (!value.isEmpty() && !exists(QLatin1String(k.table), QLatin1String(k.column), value)) {
            // An unknown name is not left in the record: the field is emptied, the message shown
            // and the cursor put back on the same cell before the handling is aborted.
            f.setAsString(QString());
            model->refreshCurrent();
            ui::ShowMessageBox(shell::currentNickname() + QString::fromUtf8(k.message), kAttention, u"ERRO"_s, 0, ui::clRed);
            DbgMoviment->setCurrentIndex(model->index(Moviment.recNo() - 1, model->columnOf(fieldName)));
            ui::quietAbort();
        }
        model->refreshCurrent();
        return;
    }
    if (key == u"NF"_s) {
        // Invoice numbers are padded with zeros to six digits: 123 becomes 000123, while 1234567
        // stays whole. validate compares them as text, so the padding is what lets two entries of
        // the same number match. Blank is stored as null.
        if (typed.trimmed().isEmpty())
            f.setNull();
        else
            f.setAsString(QString::number(shell::ParseIntegerText(typed)).rightJustified(6, u'0'));
    } else if (key == u"DATA"_s) {
        typeDate(f, typed);
    } else {
        f.setAsString(shell::UpperCaseNoQuotes(typed).trimmed());
    }
    model->refreshCurrent();
}

void TCompraCombustivel::setLineText(const QString& fieldName, const QString& typed)
{
    if (!register_->editOrAbort(false))
        return;
    const QString key = fieldName.toUpper();
    const db::Field f = MovDet.fieldByName(fieldName);
    // The tank name is what moveLine joins on, so an unknown one is emptied and refused here
    // rather than saved as a line that moves no litres.
    if (key == u"TANQUE"_s) {
        const QString tank = shell::UpperCaseNoQuotes(typed).trimmed();
        f.setAsString(tank);
        if (!tank.isEmpty() && !exists(u"tanque"_s, u"Nome"_s, tank)) {
            f.setAsString(QString());
            detModel->refreshCurrent();
            ui::ShowMessageBox(shell::currentNickname() + u", Tanque não Cadastrado. Verifique !!!"_s, kAttention, u"ERRO"_s, 0, ui::clRed);
            DbgMovDet->setFocus();
            ui::quietAbort();
        }
    } else if (key == u"DATA"_s) {
        typeDate(f, typed);
    } else {
        // Of the columns bound to this grid, the ones left over are litres and total, both
        // numeric.
        typeNumber(f, typed);
    }
    detModel->refreshCurrent();
}

// ------------------------------------------------------------------ saving

std::optional<Refusal> TCompraCombustivel::validate()
{
    // The checks run from the cheap ones to the one with an effect: the purchase number is drawn
    // last, so a purchase refused earlier does not use one up.
    const QString nick = shell::currentNickname();
    const auto refuse = [](const QString& text, const QString& field) { return Refusal{.text = text, .kind = u"ERRO"_s, .field = field}; };
    if (multiCompany() && Moviment.textOf(u"Empresa"_s).trimmed().isEmpty())
        return refuse(nick + u", Empresa não Pode Ficar em Branco. Verifique !!!"_s, u"Empresa"_s);
    const QString nf = Moviment.textOf(u"NF"_s).trimmed();
    if (!nf.isEmpty()) {
        db::Query q(&hub_.ZivaraRede);
        // Looks for another purchase with this invoice number, whatever its supplier or series,
        // leaving out the purchase itself by its Numero. A repeat is allowed if the user answers
        // SIM. The refusal is marked as shown because the question has already been put, so no
        // second message is due.
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                         u"select 1 from moviment where Tipo="_s + kPurchase + u" and NF="_s + db::quote(nf)
                                             + u" and Numero<>"_s + db::quote(Moviment.textOf(u"Numero"_s)) + u" limit 1"_s,
                                         false)
            && !q.isEmpty()
            && ui::ShowMessageBox(u" A Nota Fiscal ["_s + nf + u"] Série ["_s + Moviment.textOf(u"Serie"_s)
                                      + u"] já foi lançada, tem certeza que deseja repetir ?"_s,
                                  u"Reponda-me"_s, u"?"_s, 0, ui::clYellow)
                   != u"SIM"_s)
            return Refusal{.field = u"NF"_s, .shown = true};
    }
    const double litres = Moviment.fieldByName(u"TotalLitros"_s).asFloat();
    // Zero litres are refused only once the purchase names a tank. A new purchase is saved before
    // its first line and has no litres yet, and it must get through.
    if (!Moviment.textOf(u"Tanque"_s).trimmed().isEmpty() && litres <= 0)
        return refuse(nick + u", Litros Comprados não pode ser menor ou igual a Zero. Verifique !!!"_s, u"TotalLitros"_s);
    if (Moviment.fieldByName(u"Data"_s).isNull())
        return refuse(u"A Data não pode ficar em Branco !!!"_s, u"Data"_s);
    const QString supplier = Moviment.textOf(u"Cliente"_s).trimmed();
    if (supplier.isEmpty())
        return refuse(nick + u", Fornecedor não Pode Ficar em Branco. Verifique !!!"_s, u"Cliente"_s);
    // An unknown supplier is not refused outright. SIM opens the supplier screen with the name and
    // company passed along, and the remaining checks go on with the same name; another answer
    // sends the user back to the field.
    if (!exists(u"fornec"_s, u"Fantasia"_s, supplier)) {
        if (ui::ShowMessageBox(u"Fornecedor não Cadastrado deseja Cadastrar?"_s, kAttention, u"?"_s, 0, ui::clYellow) != u"SIM"_s)
            return Refusal{.field = u"Cliente"_s, .shown = true};
        shell::Screens::open({hub_, QString(parties::screens::EditarFornecedor), {supplier, Moviment.textOf(u"Empresa"_s)}, this});
    }
    if (Moviment.textOf(u"Funcionario"_s).trimmed().isEmpty())
        return refuse(nick + u", Vendedor não Pode Ficar em Branco. Verifique !!!"_s, u"Funcionario"_s);
    if (Moviment.fieldByName(u"PrecoLitro"_s).asFloat() < 0)
        return refuse(nick + u", Preço do Litro não pode ser menor que a Zero. Verifique !!!"_s, {});
    // The price per litre is derived, not typed: 2750.00 for 500 litres gives 5.50. Without litres
    // the stored price is kept, which also avoids a division by zero.
    if (litres > 0)
        Moviment.fieldByName(u"PrecoLitro"_s).setAsFloat(Moviment.fieldByName(u"Total"_s).asFloat() / litres);
    // A purchase that already has a number keeps it, since its lines are tied to it by company and
    // number.
    if (Moviment.textOf(u"Numero"_s).trimmed().isEmpty()) {
        QString drawn;
        try {
            drawn = data::moduleOf(hub_).GeraNumero(Moviment.textOf(u"Empresa"_s), data::kind::Purchase, u"Moviment"_s);
        } catch (const db::Error& e) {
            // The error is only logged here. drawn stays empty, and the test below turns that into
            // a refusal the user can see.
            hub_.auditLog().WriteAuditLog(u"Petrax"_s, QString::fromUtf8(e.what()));
        }
        if (drawn.isEmpty())
            return Refusal{.text = nick + u", não foi possível gerar o número da compra. Tente novamente !!!"_s, .kind = u"ERRO"_s};
        Moviment.fieldByName(u"Numero"_s).setAsString(drawn);
    }
    return std::nullopt;
}

std::optional<Refusal> TCompraCombustivel::save()
{
    // The purchase itself moves no tank, meter or stock.
    const bool written = data::run(data::moduleOf(hub_), u"Petrax"_s, [&](db::WriteStatements& w) {
        // A failed post is handed to w.fail instead of escaping, so that the run comes back as not
        // written and the message can be taken from lastWriteError.
        try {
            Moviment.post();
        } catch (const db::Error& e) {
            w.fail(QString::fromUtf8(e.what()));
        }
    });
    if (!written)
        return Refusal{.text = shell::currentNickname() + u", não foi possível gravar a compra, nada foi alterado: "_s
                               + data::moduleOf(hub_).lastWriteError,
                       .kind = u"ERRO"_s, .failed = true};
    return std::nullopt;
}

std::optional<Refusal> TCompraCombustivel::remove()
{
    // No tank or stock statement is added here: litres are taken off line by line in saveLine,
    // which is why the mayRemove rule wants the lines gone first.
    return removeDocument(hub_, Moviment, RecPag, [this] { FiltrarRecPag(); }, {}, u"compra"_s, [this] { MontaPrincipal(); });
}

std::optional<Refusal> TCompraCombustivel::saveLine(bool removing)
{
    // An edit in progress is dropped before a removal, so the company, number and Recno read next
    // are those of the stored line.
    if (removing && db::editing(MovDet))
        MovDet.cancel();
    // Read before anything is written. After a removal MovDet no longer stands on this line, yet
    // the totals below still need its company and number.
    const QString company = MovDet.textOf(u"Empresa"_s), numero = MovDet.textOf(u"Numero"_s);
    // A line being inserted has added nothing to tank or stock yet, so there is nothing to take
    // back.
    const bool stored = removing || MovDet.state() != db::DatasetState::Insert;
    const QString before = QString::number(MovDet.fieldByName(u"Recno"_s).asInteger());
    const int purchaseRecno = Moviment.fieldByName(u"Recno"_s).asInteger();
    // What the stored line added taken off again, the line written, what it
    // adds now added, and the purchase's totals from its own lines: whole.
    const bool written = data::run(data::moduleOf(hub_), u"Petrax"_s, [&](db::WriteStatements& w) {
        // Must come before the post, because moveLine reads tank and litres from the stored row.
        // If a line of 500 litres in tank A becomes 300 in tank B, this takes 500 off A and the
        // later call adds 300 to B. After the post the old tank and litres would be lost.
        if (stored)
            moveLine(w, before, u"-"_s);
        try {
            if (removing)
                MovDet.remove();
            else
                MovDet.post();
        } catch (const db::Error& e) {
            w.fail(QString::fromUtf8(e.what()));
            // Leaves at once, so no litres are added and no totals rebuilt for a line that was not
            // written.
            return;
        }
        // Recno is read again after the post, since a new line had no stored row when before was
        // taken.
        if (!removing)
            moveLine(w, QString::number(MovDet.fieldByName(u"Recno"_s).asInteger()), u"+"_s);
        // Ties the lines to their purchase inside both subqueries. When the last line is gone the
        // sums find no rows and coalesce turns the null into 0.
        const QString own = u"d.Empresa=m.Empresa and d.Numero=m.Numero and d.Tipo="_s + kPurchase;
        w.exec(u"update moviment m set m.Total=(select coalesce(sum(d.Total),0) from movdet d where "_s + own
               + u"), m.TotalLitros=(select coalesce(sum(d.TotalLitros),0) from movdet d where "_s + own + u") where m.Empresa="_s
               + db::quote(company) + u" and m.Numero="_s + db::quote(numero) + u" and m.Tipo="_s + kPurchase);
        // Runs as a second statement because it needs the totals just written: 1650.00 over 300
        // litres gives 5.50. With no litres left the last price stays.
        w.exec(u"update moviment set PrecoLitro=case when TotalLitros>0 then Total/TotalLitros else PrecoLitro end where Empresa="_s
               + db::quote(company) + u" and Numero="_s + db::quote(numero) + u" and Tipo="_s + kPurchase);
    });
    // Called whether or not the write succeeded. The purchase's Recno was taken before the write
    // so that the screen can find the same purchase again in the reread list.
    return showLineWritten(hub_, *this, register_, listSql_, purchaseRecno, written, removing, [this] { Scroll(); });
}

void TCompraCombustivel::offerPayment()
{
    // The payables are reread first, because the test for an empty pane has to reflect this
    // purchase as it is now. The question comes last in the condition, so the user is asked only
    // when there is an amount and no payable yet.
    FiltrarRecPag();
    if (RecPag.isEmpty() && Moviment.fieldByName(u"Total"_s).asFloat() > 0 && shell::askYes(u", Gostaria de Lançar o Pagamento Agora ?"_s))
        ComoPagarClick();
}

// ------------------------------------------------------------------ payment, invoice, listing

void TCompraCombustivel::ComoPagarClick()
{
    payCurrent(hub_, register_, Moviment, RecPag, [this] { FiltrarRecPag(); }, true, this, DbgMoviment);
}

void TCompraCombustivel::NotaFiscalClick()
{
    if (!Moviment.isOpen() || !Moviment.currentRow())
        return;
    // The invoice is built from the purchase's values, so an unsaved edit is stored first and a
    // refused save stops the whole action.
    if (db::editing(Moviment) && !register_->save())
        return;
    const QString nick = shell::currentNickname();
    const auto plain = [](const QString& text) { ui::ShowMessageBox(text, kAttention, u"OK"_s); };
    const double total = Moviment.fieldByName(u"Total"_s).asFloat();
    if (total <= 0)
        return plain(nick + u" O Total a Pagar está Zerado!!!  Verifique Por Favor."_s);
    // The purchase's tank: its own, else its first line's (the purchase
    // shows the tank but its lines carry it).
    QString tankName = Moviment.textOf(u"Tanque"_s).trimmed();
    // Reading the first line moves the cursor of the line grid, so its position is remembered and
    // put back.
    if (tankName.isEmpty() && MovDet.isOpen() && !MovDet.isEmpty()) {
        const int at = MovDet.recNo();
        MovDet.first();
        tankName = MovDet.textOf(u"Tanque"_s).trimmed();
        MovDet.moveTo(at);
    }
    db::Query tank(&hub_.ZivaraRede);
    // The tests run left to right: without a tank name no query is sent, and a failed query ends
    // in the same message as a tank that is not found. Material is the product that goes on the
    // invoice line.
    if (tankName.isEmpty()
        || !hub_.sql().OpenQueryRetrying(tank, hub_.ZivaraRede, u"select Material from tanque where Nome="_s + db::quote(tankName) + u" limit 1"_s,
                                         false)
        || tank.isEmpty())
        return plain(u"Produto da Bomba não Encontrado"_s);
    const QString nf = Moviment.textOf(u"NF"_s);
    // Without a counter the action ends here and only the focus returns to the list.
    const std::optional<qint64> counter = shell::invoiceCounterFor(hub_.ZivaraRede, nf, u"NumNotaFiscal"_s);
    if (!counter) {
        DbgMoviment->setFocus();
        return;
    }
    // Turns the typed invoice number and the counter into the number to use. If that cannot be
    // done, the cursor goes to the NF cell so the user can correct it.
    const std::optional<QString> invoice = invoiceNumber(nf, *counter);
    if (!invoice) {
        plain(nick + u" O Número ["_s + nf + u"] não é um número de Nota Fiscal Válido."_s);
        DbgMoviment->setCurrentIndex(model->index(Moviment.recNo() - 1, model->columnOf(u"NF"_s)));
        DbgMoviment->setFocus();
        return;
    }
    // The line is written before the invoice screen opens, and only after every check above has
    // passed, so a refused invoice leaves none behind.
    writeInvoiceLine(hub_, Moviment, tank.field(0).asString().trimmed(), u"LT"_s);
    // Taken before the screen opens and the list is reread, because it is the key by which
    // rereadOn is told which purchase to return to.
    const QString numero = Moviment.textOf(u"Numero"_s);
    // The values are passed by position, so their order and number must be kept as they are.
    shell::Screens::open(hub_, printing::screens::MostrarNotaFiscal,
                         {*invoice, Moviment.textOf(u"Empresa"_s), u"PetraxCompra"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s,
                          QString(), numero},
                         this, u"Nota Fiscal"_s);
    rereadOn(hub_, Moviment, listSql_, numero, model, register_);
    Scroll();
    DbgMoviment->setFocus();
}

void TCompraCombustivel::ImprimirClick()
{
    // The button state is tested here as well, so a call that does not come from a click still
    // respects the print right set in buildScreen.
    if (!Imprimir->isEnabled() || !Moviment.isOpen())
        return;
    // The listing is given Moviment as it is loaded, filter and order included, and the list
    // statements stop at 50 rows.
    previewListing(hub_, this, u"Compra de Combustivel"_s, shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao),
                   {{"Número", "Numero", 80},
                    {"Data", "Data", 55},
                    {"N. Fiscal", "NF", 50},
                    {"Tanque", "Tanque", 50},
                    {"Fornecedor", "Cliente", 130},
                    {"Funcionário", "Funcionario", 90},
                    {"Total Litros", "TotalLitros", 60, true},
                    {"R$ Total", "Total", 60, true}},
                   Moviment);
}

// ------------------------------------------------------------------ keys

void TCompraCombustivel::lookUp(QTableView* grid)
{
    // One entry per column that has a lookup: the field to fill, the table and column to pick
    // from, an optional second column to show, and the window title.
    struct Pick {
        const char* field;
        const char* table;
        const char* column;
        const char* also;
        const char* title;
    };
    static constexpr Pick kList[] = {{"Natureza", "natureza", "Codigo", "Descricao", "Natureza da Operação"},
                                     {"Empresa", "empresa", "Descricao", "", "Relação de Empresas"},
                                     {"Cliente", "fornec", "Fantasia", "Nome", "Relação de Fornecedores"},
                                     {"Funcionario", "vendedor", "Nome", "", "Relação de Vendedores"}};
    static constexpr Pick kLine[] = {{"Tanque", "tanque", "Nome", "", "Relação de Tanques"}};
    const bool line = grid == DbgMovDet;
    ui::QueryGridModel* m = line ? detModel : model;
    db::Query& data = line ? MovDet : Moviment;
    const QString field = m->fieldName(grid->currentIndex().column());
    // Chooses the table by grid. A column without an entry, such as a date or a total, falls
    // through the loop and nothing happens.
    for (const Pick& p : line ? std::span<const Pick>(kLine) : std::span<const Pick>(kList)) {
        if (field.compare(QLatin1String(p.field), Qt::CaseInsensitive) != 0)
            continue;
        // The lookup writes its choice straight into the dataset through FieldTarget, so the right
        // register must be active and in edit mode before the window opens.
        register_->activate(line ? kPurchaseLineRegister : kPurchaseRegister);
        if (!register_->editOrAbort(false))
            return;
        const QString also = QLatin1String(p.also);
        // The window is as wide as its columns: 250 for one, or 250 + 200 = 450 when a second
        // column is shown.
        shell::OpenF3Lookup(hub_, QString::fromLatin1(p.table), u"zivararede"_s, QString::fromLatin1(p.column), also, {},
                            QString::fromUtf8(p.title), 250, also.isEmpty() ? 0 : 200, 0, also.isEmpty() ? 250 : 450,
                            shell::FieldTarget{&data, QString::fromLatin1(p.field)}, QString::fromLatin1(p.column), {}, nullptr, {}, true);
        m->refreshCurrent();
        shell::toNextColumn(grid);
        return;
    }
}

bool TCompraCombustivel::eventFilter(QObject* watched, QEvent* event)
{
    // Clicking or tabbing into a grid makes its register the active one, so the button bar acts on
    // what the user is looking at. The event is not consumed and goes on to the base class.
    if (event->type() == QEvent::FocusIn && (watched == DbgMoviment || watched == DbgMovDet))
        register_->activate(watched == DbgMovDet ? kPurchaseLineRegister : kPurchaseRegister);
    auto* grid = qobject_cast<QTableView*>(watched);
    if (event->type() == QEvent::KeyPress && (grid == DbgMoviment || grid == DbgMovDet)) {
        // Activated again before the key is handled, because gridKey works through the shared
        // register frame and the key must act on the grid that received it.
        register_->activate(grid == DbgMovDet ? kPurchaseLineRegister : kPurchaseRegister);
        // A key that gridKey has dealt with stops here; the rest go on to the base class.
        if (gridKey(this, static_cast<QKeyEvent*>(event), grid, register_, Incluir, [this, grid] { lookUp(grid); }))
            return true;
    }
    return ui::Screen::eventFilter(watched, event);
}

} // namespace fuel::internal
