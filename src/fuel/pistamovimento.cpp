/*
 * Runs the window in which fuel sales are listed, typed, broken down into lines, paid, printed and
 * invoiced. A sale is a `moviment` row of kind '1'; its optional lines are `movdet` rows with the
 * same company, number and kind, and its ledger rows come from a third dataset. Reading a list
 * ends in Scroll, which refills the lines and ledger rows of the current sale. Typed values pass
 * through setFieldText or setLineText, which work out the dependent figures in the row being
 * edited, before validate and save store them. Saving a sale or a line gives back the litres its
 * stored rows took from tank and stock, writes, and takes the new ones, all in one data::run. Once
 * a sale has lines, they and not its header decide its litres, total and movements.
 */
#include "fuel/pistamovimento.h"
#include "fuel/fueldocument.h"
#include "fuel/fuelledger.h"
#include "fuel/fuellisting.h"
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
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace fuel::internal {

using namespace Qt::StringLiterals;
using shell::Refusal;

namespace {

// A forecourt sale's row and lines in the fuel documents.
const QString kSale = u"'1'"_s;

// The litres of the sales `where` picks (moviment as m) move their tank and
// their fuel's stock by `sign`, when they have no lines: a sale with lines
// moves by its lines. The rows are summed per tank first: a number the till
// wrote a row per fuelling for moves by all of them, not by one.
void moveTanks(db::WriteStatements& w, const QString& where, const QString& sign)
{
    // Both updates share this filter. Its `not exists` part lets saveLine call moveTanks and
    // moveLines side by side: for any one sale only one of the two finds litres to move, so
    // nothing is counted twice.
    const QString picked = u" where "_s + where
                           + u" and not exists (select 1 from movdet d where d.Empresa=m.Empresa and d.Numero=m.Numero and d.Tipo="_s
                           + kSale + u")"_s;
    // The grouped subquery is needed because a multi-table update writes a matched row once,
    // however many joined rows match it. Two rows of 10 and 15 litres on one tank give x.l=25, so
    // with "-" an occupation of 1000 becomes 975; joined ungrouped, only one of the two would
    // count.
    w.exec(u"update tanque t join (select m.Tanque,sum(coalesce(m.TotalLitros,0)) l from moviment m"_s + picked
           + u" group by m.Tanque) x on x.Tanque=t.Nome set t.Ocupacao=coalesce(t.Ocupacao,0)"_s + sign + u"x.l"_s);
    // Stock is kept by product code and company, so the litres go through the tank to its
    // `Codigo`, and two tanks of the same fuel add up in one stock row. The joins are inner ones:
    // a tank or stock row that does not exist moves nothing and raises no error.
    w.exec(u"update estoque e join (select t.Codigo,m.Empresa,sum(coalesce(m.TotalLitros,0)) l from moviment m join tanque t on t.Nome=m.Tanque"_s
           + picked + u" group by t.Codigo,m.Empresa) x on x.Codigo=e.Codigo and x.Empresa=e.Empresa set e.Saldo=coalesce(e.Saldo,0)"_s
           + sign + u"x.l"_s);
}

// The lines (as d) of the sale of `company` and `numero`.
QString linesOf(const QString& company, const QString& numero)
{
    // The text already opens with ` where`, so a caller adds further conditions with ` and ` and
    // must have named `movdet` as d.
    return u" where d.Empresa="_s + db::quote(company) + u" and d.Numero="_s + db::quote(numero) + u" and d.Tipo="_s + kSale;
}

// What a document's lines (their company and number) move: each tank by its
// lines' litres, each fuel's stock in the document's company by the litres
// of its tanks' lines.
void moveLines(db::WriteStatements& w, const QString& company, const QString& numero, const QString& sign)
{
    // The caller runs this once with "+" before the lines change and once with "-" after. It reads
    // the lines as they stand in the database at that moment, so the calls must stay on either
    // side of the write.
    const QString own = linesOf(company, numero);
    // Lines of 20 and 30 litres on one tank and 5 on another move the first tank by 50 and the
    // second by 5. The header's own tank plays no part here.
    w.exec(u"update tanque t join (select d.Tanque,sum(coalesce(d.TotalLitros,0)) l from movdet d"_s + own
           + u" group by d.Tanque) x on x.Tanque=t.Nome set t.Ocupacao=coalesce(t.Ocupacao,0)"_s + sign + u"x.l"_s);
    // The company is fixed by the lines' filter, so the subquery groups by product code alone, and
    // the company returns as a condition on the stock row. Without that condition the same
    // product's stock in other companies would move too.
    w.exec(u"update estoque e join (select t.Codigo,sum(coalesce(d.TotalLitros,0)) l from movdet d join tanque t on t.Nome=d.Tanque"_s
           + own + u" group by t.Codigo) x on x.Codigo=e.Codigo set e.Saldo=coalesce(e.Saldo,0)"_s + sign + u"x.l where e.Empresa="_s
           + db::quote(company));
}

// Each nozzle of a sale's lines moves its meter on to the highest end
// reading its lines have, never back.
void moveLineMeters(db::WriteStatements& w, const QString& company, const QString& numero)
{
    // With a meter at 1500, lines ending at 1480 and 1520 set it to 1520, while a single line
    // ending at 1480 leaves it at 1500. Null readings are filtered out because `greatest` yields
    // null as soon as one argument is null: a nozzle whose lines have no end reading would
    // otherwise lose its meter.
    w.exec(u"update bomba b join (select d.Bomba,max(d.FimLitros) f from movdet d"_s + linesOf(company, numero)
           + u" and d.FimLitros is not null group by d.Bomba) x on x.Bomba=b.Nome "
             u"set b.MarcaLitros=greatest(coalesce(b.MarcaLitros,0),x.f)"_s);
}

// Positions of the two tables in the register. They follow the order of the add calls in
// declareRegister, so a table added before or between them changes these numbers.
const int kSaleRegister = 0;
const int kLineRegister = 1;

} // namespace

// The three arguments are SQL expressions pasted in as they are: linesTotals passes the typed
// discount and surcharge as literals, SomaTotal passes columns. Sharing the formula keeps the
// total shown while typing and the total stored to the same cent. The decimal cast makes the
// rounding exact: 100.0050 less 1 plus 0.50 is 99.5050 and gives 99.51, where a binary float could
// fall on either side of the half.
QString linesSaleTotal(const QString& lines, const QString& discount, const QString& surcharge)
{
    // Summed as the stored figures (four places), then to the cent half away from zero.
    return u"round(cast(coalesce("_s + lines + u",0)-coalesce("_s + discount + u",0)+coalesce("_s + surcharge
           + u",0) as decimal(20,4)),2)"_s;
}

// Gives a derived table in brackets, to be put after `from` with an alias by the caller. A sale
// without lines appears as its header row, a sale with lines as its lines, so summing the result
// counts each litre once.
QString nozzleSales(const QString& header)
{
    // The condition is placed in both halves, where the header is named m each time, so it has to
    // be written against m. In the second half it picks sales by their header even though the
    // figures returned are those of the lines.
    const QString also = header.isEmpty() ? QString() : u" and "_s + header;
    // `union all` matters: a plain union would merge two fuellings that agree in all the columns.
    // Lines have no price column read here, so it is worked out, 120.00 for 20 litres giving 6.00,
    // with 0 for a line without litres to avoid dividing by zero.
    return u"(select m.Empresa,m.Tipo,m.Bomba,m.Tanque,m.Data,m.InicioLitros,m.FimLitros,m.TotalLitros,m.Total,m.PrecoLitro from moviment m "
           u"where m.Tipo="_s
           + kSale + also
           + u" and not exists (select 1 from movdet x where x.Empresa=m.Empresa and x.Numero=m.Numero and x.Tipo=m.Tipo)"
             u" union all select l.Empresa,l.Tipo,l.Bomba,l.Tanque,l.Data,l.InicioLitros,l.FimLitros,l.TotalLitros,l.Total,"
             u"case when l.TotalLitros>0 then l.Total/l.TotalLitros else 0 end from movdet l where l.Tipo="_s
           + kSale + u" and exists (select 1 from moviment m where m.Empresa=l.Empresa and m.Numero=l.Numero and m.Tipo=l.Tipo"_s + also
           + u"))"_s;
}

TPistaMovimento::TPistaMovimento(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), DocumentParts(&hub.ZivaraRede), hub_(hub)
{
    setObjectName(u"PistaMovimento"_s);
    setWindowTitle(u"Venda de Combustíveis"_s);
    setEnterAsTab(false);
    // The order counts. buildScreen creates the grids, the models and the register;
    // declareRegister hands their pointers to the register; ListOrder needs the grid and its
    // model. MontaPrincipal reads `order_`, so it cannot run before the next lines are done.
    buildScreen();
    declareRegister();
    order_ = std::make_unique<ListOrder>(DbgMoviment, model, [this] { MontaPrincipal(); });
    documentEvents(hub_, *this, register_, u"1"_s, [this] { Scroll(); });
    resize(1000, 640);
    hub_.panels().TipoVideo(this);
}

TPistaMovimento::~TPistaMovimento()
{
    // The grids read the screen's datasets while they are laid out: they are
    // hidden while the screen is whole, and read nothing after.
    hide();
}

void TPistaMovimento::buildScreen()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    using shell::plainVerb;
    register_ = new shell::RegisterScreen(hub_, this, u"PnBotoes"_s,
                                          documentVerbs(this, [this] { FiltroClick(); }, [this] { MontaPrincipal(); },
                                                        [this] { ComoPagarClick(); }, {plainVerb("Boleto", u"Boleto"_s, u"Emitir Boleto Bancário"_s, [this] { BtBoletoClick(); })},
                                                        [this] { NotaFiscalClick(); }, [this] { ImprimirClick(); }),
                                          {.push = true, .columns = 7, .focus = false});
    // Fills the button pointers declared in the header from the bar's verbs. It has to come before
    // any use of them, such as the escape button just below, Incluir in eventFilter or Imprimir in
    // ImprimirClick.
    register_->bar()->bind({{&Incluir, "Incluir"}, {&Gravar, "Gravar"}, {&Alterar, "Alterar"}, {&Cancelar, "Cancelar"},
                            {&Excluir, "Excluir"}, {&Refresh, "Refresh"}, {&Pagamento, "Pagamento"}, {&Boleto, "Boleto"},
                            {&NotaFiscal, "NotaFiscal"}, {&Imprimir, "Imprimir"},
                            {&Saida, "Saida"}});
    register_->bar()->setAllowed(u"Imprimir"_s, hub_.rights().UserHasRight(u"vendasimprimir"_s));
    layout->addWidget(register_->bar());
    setEscapeButton(Saida);

    model = new ui::QueryGridModel(this);
    model->bind(Moviment, {{.field = u"Empresa"_s, .title = u"Empresa [ F3 ]"_s, .editable = true},
                           dateColumn(u"Data"_s, u"Data"_s, u"dd/MM/yyyy"_s),
                           {.field = u"NF"_s, .title = u"N.Fiscal"_s, .editable = true},
                           {.field = u"Serie"_s, .title = u"Série"_s, .editable = true},
                           {.field = u"Bomba"_s, .title = u"Bico [ F3 ]"_s, .editable = true},
                           {.field = u"Cliente"_s, .title = u"Cliente [F3]  Preço [F4] "_s, .editable = true},
                           {.field = u"Placa"_s, .title = u"Placa [ F3 ]"_s, .editable = true},
                           {.field = u"Km"_s, .title = u"Km"_s, .editable = true},
                           {.field = u"Funcionario"_s, .title = u"Funcionário [ F3 ]"_s, .editable = true},
                           numberColumn(u"TotalLitros"_s, u"Litros"_s, 3),
                           numberColumn(u"PrecoLitro"_s, u"R$ Litro"_s, 4),
                           numberColumn(u"DescontoTotal"_s, u"Desc"_s, 2),
                           numberColumn(u"Total"_s, u"R$ Total"_s, 2)});
    // Grid rows count from 0 and `recNo` from 1, so row 4 is record 5. setFieldText works on the
    // dataset's current record, hence the move to the edited row first; when the register does not
    // go there, nothing is set.
    model->setCellEditor([this](int r, const QString& field, const QString& text) {
        if (r != Moviment.recNo() - 1 && !register_->goToRow(r))
            return false;
        setFieldText(field, text);
        return true;
    });
    // The thirteen widths pair by position with the columns bound above, so a new column needs its
    // width in the same place. The register's start column counts these positions too: 0 is the
    // company and 2 the invoice number.
    DbgMoviment = shell::registerGrid(this, u"DbgMoviment"_s, model, {110, 95, 70, 40, 80, 170, 80, 60, 130, 70, 70, 55, 80}, this);
    layout->addWidget(DbgMoviment, 3);

    // The sale's own fields beside the list.
    auto* pn = ui::panel(this, u"PnCampos"_s);
    auto* grid = new QGridLayout(pn);
    grid->setContentsMargins(2, 2, 2, 2);
    EdNumero = ui::label(pn, u"EdNumero"_s);
    grid->addWidget(ui::label(pn, u"LbNumero"_s, u"Número Venda"_s), 0, 0);
    grid->addWidget(EdNumero, 0, 1);
    const std::pair<const char*, const char*> fields[] = {{"InicioLitros", "Litros Inicio"}, {"FimLitros", "Litros Fim"},
                                                          {"AcrescimoTotal", "Out Despesas"}, {"ClassificacaoFiscal", "Class Fiscal"},
                                                          {"Cupom", "Cupom"}};
    // Three to a row: in one row they are wider than the screen.
    int slot = 1;
    for (const auto& [field, caption] : fields) {
        QLineEdit* e = ui::edit(pn, QString::fromLatin1(field), 100);
        // The keys are lower case. Code that fetches an edit, as showFilter and validate do, must
        // use `fimlitros` and not `FimLitros`: a key that is not found gives a null pointer, which
        // those callers would dereference.
        edits.insert(QString::fromLatin1(field).toLower(), e);
        e->installEventFilter(this);
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
        connect(e, &QLineEdit::editingFinished, this, [this, e, f = QString::fromLatin1(field)] {
            // Only text the user changed is applied. Without the `isModified` test, merely passing
            // through a field would put the sale into editing; the `showing` test leaves out
            // changes that come while the register itself fills the fields.
            if (register_->showing() || !Moviment.isOpen() || !Moviment.currentRow() || !e->isModified())
                return;
            // Cleared before the value is applied, because Qt raises editingFinished both on Enter
            // and on loss of focus. A message box opened by setFieldText, or the move to the next
            // field, would otherwise apply the same text a second time.
            e->setModified(false);
            // setFieldText ends a refusal with quietAbort. The guard keeps that abort within this
            // handler instead of letting it leave a Qt slot.
            ui::runGuarded([&] { setFieldText(f, e->text()); });
        });
        // Each slot takes two grid columns, caption and field, and slot 0 is the sale's number.
        // Slot 1 therefore lands on row 0, columns 2 and 3, and slot 3 on row 1, columns 0 and 1.
        // The combo boxes below go on with the same counter.
        const int row = slot / 3, column = (slot % 3) * 2;
        ++slot;
        grid->addWidget(ui::label(pn, u"Lb"_s + QString::fromLatin1(field), QString::fromUtf8(caption)), row, column);
        grid->addWidget(e, row, column + 1);
    }
    // The attendant and the nature of operation, picked from their lists.
    for (auto [box, field, caption] : {std::tuple{&CbVendedor, "Funcionario", "Vendedor"}, std::tuple{&CbNatureza, "Natureza", "Natureza"}}) {
        QComboBox* cb = ui::combo(pn, u"Cb"_s + QString::fromLatin1(caption));
        *box = cb;
        // `activated` is raised by the user's choice and not by setCurrentIndex, so showDropDowns
        // can set the box without coming back here.
        connect(cb, &QComboBox::activated, this, [this, cb, f = QString::fromLatin1(field)] {
            if (!Moviment.isOpen() || !Moviment.currentRow())
                return;
            // The box is set again from the dataset afterwards, so that it shows what the sale
            // holds even when the choice was refused or its text changed on the way into the
            // field.
            ui::runGuarded([&] { setFieldText(f, cb->currentText()); });
            showDropDowns();
        });
        const int row = slot / 3, column = (slot % 3) * 2;
        ++slot;
        grid->addWidget(ui::label(pn, u"Lb"_s + QString::fromLatin1(caption), QString::fromLatin1(caption)), row, column);
        grid->addWidget(cb, row, column + 1);
    }
    // The three slots use columns 0 to 5. The empty seventh column takes the spare width, which
    // keeps the fields together at the left.
    grid->setColumnStretch(6, 1);
    layout->addWidget(pn);

    // The sale's lines, by nozzle; the line's tank follows its nozzle.
    detModel = new ui::QueryGridModel(this);
    detModel->bind(MovDet, {{.field = u"Bomba"_s, .title = u"Bico [ F3 ]"_s, .editable = true},
                            numberColumn(u"InicioLitros"_s, u"Litros Inicio"_s, 3),
                            numberColumn(u"FimLitros"_s, u"Litros Fim"_s, 3),
                            dateColumn(u"Data"_s, u"Data"_s, u"dd/MM/yy"_s),
                            numberColumn(u"TotalLitros"_s, u"Total Litros"_s, 3),
                            numberColumn(u"Total"_s, u"R$ Total "_s, 2)});
    detModel->setCellEditor([this](int r, const QString& field, const QString& text) {
        // The line table is made the active one first, since goToRow here and editOrAbort in
        // setLineText are asked of the register and not of a given table. Otherwise a line edit
        // begun while the sale table is active would act on the sale.
        if (register_->active() != kLineRegister)
            register_->activate(kLineRegister);
        if (r != MovDet.recNo() - 1 && !register_->goToRow(r))
            return false;
        setLineText(field, text);
        return true;
    });
    DbgMovDet = shell::registerGrid(this, u"DbgMovDet"_s, detModel, {80, 100, 100, 80, 100, 100}, this);
    layout->addWidget(DbgMovDet, 1);

    recPagModel = new ui::QueryGridModel(this);
    DbgRecPag = ledgerPane(this, recPagModel, RecPag, true);
    layout->addWidget(DbgRecPag, 1);
    Status = statusLine(this);
    layout->addWidget(Status);
    buildFilter();
}

void TPistaMovimento::buildFilter()
{
    // The names on the left become the keys of `filterEdits_`. FiltroSigaClick and showFilter look
    // them up by the same text, so a renamed entry must be changed there as well.
    static constexpr FilterField kFields[] = {
        {"EdDataInicio", "Data Início"}, {"EdDataFim", "Data Fim"}, {"EdNFInicio", "Nota Fiscal"}, {"EdNFFim", "até"},
        {"EdSerie", "Série"},           {"EdEmpresa", "Empresa"},   {"EdBico", "Bico"},            {"EdCliente", "Cliente"},
        {"EdFuncionario", "Funcionário"}};
    // NF numbers are padded to six digits when left.
    PnFiltro = filterPanel(this, kFields, filterEdits_, {.padNF = true, .enterOnDates = true},
                           {.go = [this] { FiltroSigaClick(); }, .clear = [this] { FiltroCancelaClick(); },
                            .close = [this] { showFilter(false); }, .next = [this] { focusNextChild(); }});
}

void TPistaMovimento::showFilter(bool on)
{
    // While the panel is up only it, Alterar and Boleto are at hand.
    for (const char* f : {"iniciolitros", "fimlitros"})
        edits.value(QLatin1String(f))->setEnabled(!on);
    CbNatureza->setEnabled(!on);
    showFilterPanel(this, PnFiltro, filterEdits_.value(u"EdDataInicio"_s), register_, kSaleRegister, DbgMoviment,
                    {u"Incluir"_s, u"Gravar"_s, u"Cancelar"_s, u"Excluir"_s, u"Refresh"_s, u"Pagamento"_s, u"NotaFiscal"_s, u"Imprimir"_s,
                     u"Saida"_s},
                    on);
}

void TPistaMovimento::FiltroClick()
{
    // A filter replaces the rows of the dataset being typed in, so an unfinished sale is stored
    // first. When its save is refused the panel stays closed and the typing remains.
    if (register_->editing() && !register_->save())
        return;
    showFilter(true);
}

void TPistaMovimento::FiltroSigaClick()
{
    // Each pair links a filter field to the `moviment` column it is compared with. The kind is
    // given bare here, while kSale carries its own quotes because it is pasted straight into SQL.
    // The result holds at most the first 50 sales in the order chosen on the list.
    const QString where = filterWhere(u"1"_s, filterEdits_,
                                      {{"EdBico", "Bomba"}, {"EdEmpresa", "Empresa"}, {"EdCliente", "Cliente"}, {"EdFuncionario", "Funcionario"}});
    showList(u"select * from moviment where "_s + where + order_->clause() + u" limit 0,50"_s);
    showFilter(false);
}

void TPistaMovimento::FiltroCancelaClick()
{
    // Clearing the filter gives a list unlike the other two: it has no limit of 50 rows, and its
    // order is fixed by number instead of taken from `order_`.
    for (QLineEdit* e : std::as_const(filterEdits_))
        e->clear();
    // Every sale, lowest number first.
    showList(u"select * from moviment where Tipo="_s + kSale + u" order by Numero"_s);
    showFilter(false);
}

void TPistaMovimento::showList(const QString& sql)
{
    // Kept because saveLine and NotaFiscalClick read the same list again to return to their sale.
    // Code that opens `Moviment` with another statement must set this too, or those rereads bring
    // back the former list.
    listSql_ = sql;
    readList(hub_, Moviment, listSql_, model, Status, register_);
    Scroll();
}

void TPistaMovimento::declareRegister()
{
    // Ties the sale table to the rules below: the register asks validate before save and mayRemove
    // before remove, and reports back through the `on` callbacks. With a single company the
    // company column is hidden, so typing starts at column 2, the invoice number.
    register_->add({
        .data = &Moviment, .grid = DbgMoviment, .model = model, .edits = &edits, .nameField = u"Numero"_s,
        .startColumn = [this] { return multiCompany() ? 0 : 2; },
        .takesTyping = false,
        .display = [](const QString& field, const QString& text) {
            // Only these three fields are reformatted, the readings with three decimals and the
            // surcharge with two: 12.5 shows as 12,500 or as 12,50. An empty text stays empty, so
            // a value that was not filled in does not appear as zero.
            const QString f = field.toLower();
            if (text.isEmpty() || (f != u"iniciolitros"_s && f != u"fimlitros"_s && f != u"acrescimototal"_s))
                return text;
            return brazil().toString(typedNumber(text), 'f', f == u"acrescimototal"_s ? 2 : 3);
        },
        .rights = {.insert = {u"vendasincluir"_s}, .alter = {u"vendasalterar"_s}, .remove = {u"vendasexcluir"_s}},
        .ask = {.remove = shell::Ask::Always},
        .rules = {.validate = [this] { return validate(); }, .save = [this] { return save(); },
                  .mayRemove = [this] {
                      // A sale with lines is refused first, then one that belongs to the till.
                      // remove counts on the first check: it gives litres back by the header row,
                      // which moveTanks does only for a sale without lines.
                      if (auto lines = refuseWhileLines(hub_, Moviment, kSale, u"venda"_s))
                          return lines;
                      return refuseTillSale();
                  },
                  .remove = [this] { return remove(); }},
        .on = {.shown = [this] {
                   EdNumero->setText(Moviment.isOpen() && Moviment.currentRow() ? Moviment.textOf(u"Numero"_s) : QString());
                   showDropDowns();
               },
               .editing = [this] { Status->setText(u"Alteração"_s); },
               .saved = [this](bool) {
                   model->refreshCurrent();
                   // The number drawn by the save.
                   EdNumero->setText(Moviment.textOf(u"Numero"_s));
                   Status->setText(u"Gravado"_s);
                   FiltrarRecPag();
                   // The flag is shared with the line register, which saves the sale before a line
                   // can belong to it. In that case the line's own work goes on afterwards, so
                   // neither the line is stored nor the payment offered at this point.
                   if (savingForLine_)
                       return;
                   // A line being typed is stored with its sale; then the payment is offered.
                   if (db::editing(MovDet)) {
                       // Storing the line ends in the line register's own `saved` callback, which
                       // offers the payment. That is why this path returns instead of offering it
                       // as well.
                       register_->activate(kLineRegister);
                       register_->save();
                       return;
                   }
                   offerPayment();
               },
               .reread = [this](const QString&) { MontaPrincipal(); },
               .cancelled = [this] { Status->clear(); }},
    });
    // A line belongs to a stored sale: the one being typed is saved first.
    register_->add(lineRegister({.frame = register_, .header = Moviment, .lines = MovDet, .grid = DbgMovDet, .model = detModel,
                                 .status = Status,
                                 .rights = {.insert = {u"vendasincluir"_s}, .alter = {u"vendasalterar"_s}, .remove = {u"vendasexcluir"_s}},
                                 .headerRegister = kSaleRegister, .lineRegister = kLineRegister, .saving = &savingForLine_,
                                 .savingOnInsert = nullptr, .tankRefusalField = u"Bomba"_s,
                                 .save = [this](bool removing) { return saveLine(removing); },
                                 .saved = [this] { offerPayment(); }, .reread = [this] { Scroll(); }}));
    // From here on a change of table on the screen and the register's active table go together, by
    // the same two numbers as above.
    followRegisters(this, register_, kSaleRegister, kLineRegister, DbgMoviment, DbgMovDet);
}

bool TPistaMovimento::multiCompany() const { return shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa); }

// Reads the current record as it is being typed, not as stored, so figures worked out one after
// another in setFieldText see each other's results.
double TPistaMovimento::number(const char* field) const { return Moviment.fieldByName(QLatin1String(field)).asFloat(); }

// ------------------------------------------------------------------ opening

TPistaMovimento* TPistaMovimento::Abrir(shell::HubContext& hub, QWidget* parent)
{
    return openDocumentScreen<TPistaMovimento>(hub, parent);
}

void TPistaMovimento::MontaPrincipal()
{
    // Typing not yet saved is dropped, the line before the sale it belongs to. A caller that wants
    // to keep it must save before it comes here, as FiltroClick does.
    cancelTyping(register_, {kLineRegister, kSaleRegister});
    // The column is found by its field name, so this still works when the columns are rearranged.
    // Hidden or not, it keeps its position, which the start column relies on.
    DbgMoviment->setColumnHidden(model->columnOf(u"Empresa"_s), !multiCompany());
    fillDropDowns();
    listSql_ = u"select * from moviment where Tipo="_s + kSale + order_->clause() + u" limit 0,50"_s;
    hub_.sql().OpenQueryRetrying(Moviment, hub_.ZivaraRede, listSql_, false);
    model->reload();
    Status->clear();
    register_->activate(kSaleRegister);
    register_->show();
    Scroll();
    DbgMoviment->setFocus();
}

void TPistaMovimento::fillDropDowns()
{
    for (auto [cb, sql] : {std::pair{CbVendedor, "select distinct Nome from vendedor where Nome<>'' order by Nome"},
                           std::pair{CbNatureza, "select distinct Codigo from natureza where Codigo<>'' order by Codigo"}}) {
        // The empty first entry stands for a sale without a seller or nature. When the read fails
        // the box holds just this entry, and showDropDowns adds the sale's own value.
        QStringList names{QString()};
        db::Query q(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, QString::fromLatin1(sql), false))
            for (q.first(); !q.eof(); q.next())
                names << q.field(0).asString().trimmed();
        // Emptying and refilling change the box's current index; the blocker keeps those changes
        // from being signalled as if they were choices.
        const QSignalBlocker quiet(cb);
        cb->clear();
        cb->addItems(names);
    }
}

void TPistaMovimento::showDropDowns()
{
    const bool any = Moviment.isOpen() && Moviment.currentRow();
    for (auto [cb, field] : {std::pair{CbVendedor, "Funcionario"}, std::pair{CbNatureza, "Natureza"}}) {
        const QSignalBlocker quiet(cb);
        const QString value = any ? Moviment.textOf(QLatin1String(field)).trimmed() : QString();
        // A value missing from the table's list is added, so the box shows what the sale really
        // holds instead of going blank. findText compares the whole text with its case, so `Ana`
        // and `ANA` are two entries. Added values stay until fillDropDowns fills the box again.
        if (cb->findText(value) < 0)
            cb->addItem(value);
        cb->setCurrentIndex(cb->findText(value));
    }
}

void TPistaMovimento::Scroll()
{
    // To be called whenever the current sale may have changed. The lines and ledger rows are
    // separate datasets read for one sale, and would otherwise still show those of the sale
    // before.
    readLines(hub_, Moviment, MovDet, detModel, kSale);
    FiltrarRecPag();
}

void TPistaMovimento::FiltrarRecPag() { readLedgerRows(hub_, RecPag, Moviment, recPagModel); }

// ------------------------------------------------------------------ field rules

void TPistaMovimento::refuseTyped(const QString& text, bool cancel)
{
    // Does not return to its caller: after the message quietAbort ends the work in progress, so
    // code after a call runs only when nothing was refused. With `cancel` the typing of the whole
    // sale is dropped, not just the field.
    ui::ShowMessageBox(text, kAttention, u"ERRO"_s, 0, ui::clRed);
    if (cancel)
        register_->cancel();
    ui::quietAbort();
}

double TPistaMovimento::salePrice()
{
    // Guards the division in the TOTAL branch of setFieldText: a zero price would give no usable
    // litres. A caller may also use it for the refusal alone and ignore the value returned.
    const double price = number("PrecoLitro");
    if (price <= 0)
        refuseTyped(shell::currentNickname() + u", Bico sem Preço cadastrado, não é possível calcular !!!"_s, false);
    return price;
}

std::optional<TPistaMovimento::CustomerTerms> TPistaMovimento::customerTerms(const QString& customer)
{
    // No result means no row for the customer, an empty name or a failed read. A row with both
    // price and discount at zero is still a result: customerPrice then returns the base unchanged,
    // but setFieldText treats the customer as having terms.
    db::Query p(&hub_.ZivaraRede);
    if (customer.trimmed().isEmpty()
        || !hub_.sql().OpenQueryRetrying(p, hub_.ZivaraRede,
                                         u"select Preco,Desconto from preco where Cliente="_s + db::quote(customer.trimmed()) + u" limit 1"_s,
                                         false)
        || p.isEmpty())
        return std::nullopt;
    return CustomerTerms{.price = p.field(0).asFloat(), .discount = p.field(1).asFloat()};
}

double TPistaMovimento::customerPrice(double base, const std::optional<CustomerTerms>& terms)
{
    // A listed price wins over a discount. On a base of 6.00, a discount of 5 gives 5.70; with a
    // listed price of 5.50 as well, the result is 5.50.
    if (terms && terms->price > 0)
        return terms->price;
    if (terms && terms->discount > 0)
        return base - base * terms->discount / 100;
    return base;
}

double TPistaMovimento::priceBeforeTerms()
{
    // Undoes the terms of the customer now in the field, so it must be called before a new
    // customer is written there. A listed price has replaced the base altogether and cannot be
    // undone by arithmetic, so the nozzle's own price is read instead; failing that, the current
    // price stands.
    const double price = number("PrecoLitro");
    const std::optional<CustomerTerms> terms = customerTerms(Moviment.textOf(u"Cliente"_s));
    if (terms && terms->price > 0) {
        db::Query q(&hub_.ZivaraRede);
        const QString nozzle = Moviment.textOf(u"Bomba"_s).trimmed();
        if (!nozzle.isEmpty()
            && hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select Preco from bomba where Nome="_s + db::quote(nozzle) + u" limit 1"_s,
                                            false)
            && !q.isEmpty())
            return q.field(0).asFloat();
        return price;
    }
    // The reverse of the discount in customerPrice: 5.70 at 5 percent is 5.70 / 0.95, or 6.00.
    // Rounding to four places removes what the division leaves behind. A discount of 100 or more
    // is left out, since the divisor would be zero or negative.
    if (terms && terms->discount > 0 && terms->discount < 100)
        return shell::RoundHalfAwayFromZero(price / (1 - terms->discount / 100), 4);
    return price;
}

std::optional<TPistaMovimento::LinesTotals> TPistaMovimento::linesTotals()
{
    // An aggregate without grouping always returns one row, so `having count(*)>0` is what tells a
    // sale without lines, which gives no row, from one whose lines add up to zero. Discount and
    // surcharge come from the record being typed, so a change counts before it is stored.
    const QString numero = Moviment.textOf(u"Numero"_s);
    db::Query q(&hub_.ZivaraRede);
    if (numero.trimmed().isEmpty()
        || !hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                         u"select coalesce(sum(d.TotalLitros),0),"_s
                                             + linesSaleTotal(u"sum(d.Total)"_s, shell::FormatSqlFloat(number("DescontoTotal")),
                                                              shell::FormatSqlFloat(number("AcrescimoTotal")))
                                             + u" from movdet d"_s + linesOf(Moviment.textOf(u"Empresa"_s), numero) + u" having count(*)>0"_s,
                                         false)
        || q.isEmpty())
        return std::nullopt;
    return LinesTotals{.litres = q.field(0).asFloat(), .total = q.field(1).asFloat()};
}

bool TPistaMovimento::totalByLines()
{
    // False means the sale has no lines and nothing was set; the caller then works from the
    // header's own figures. With lines, their sums overwrite the header's litres and total.
    const std::optional<LinesTotals> lines = linesTotals();
    if (!lines)
        return false;
    Moviment.fieldByName(u"TotalLitros"_s).setAsFloat(lines->litres);
    Moviment.fieldByName(u"Total"_s).setAsFloat(lines->total);
    return true;
}

void TPistaMovimento::workTotal()
{
    // Lines come first. Only without them is the total litres times price, less discount, plus
    // surcharge: 20 × 5.999 − 1.00 + 0.50 gives 119.48.
    if (totalByLines())
        return;
    Moviment.fieldByName(u"Total"_s)
        .setAsFloat(shell::RoundHalfAwayFromZero(
            number("TotalLitros") * number("PrecoLitro") - number("DescontoTotal") + number("AcrescimoTotal"), 2));
}

void TPistaMovimento::readingsTotal()
{
    // An end reading of zero counts as not typed yet. Without this test a new sale starting at
    // 1500 would show −1500 litres until its end was entered.
    if (number("FimLitros") > 0)
        Moviment.fieldByName(u"TotalLitros"_s).setAsFloat(number("FimLitros") - number("InicioLitros"));
    workTotal();
}

void TPistaMovimento::setFieldText(const QString& fieldName, const QString& typed)
{
    if (!register_->editOrAbort(false))
        return;
    // Names arrive in the spelling of a grid column or of an edit's field, so they are compared in
    // upper case. The branches below must be written in capitals to match.
    const QString key = fieldName.toUpper();
    const db::Field f = Moviment.fieldByName(fieldName);
    const auto set = [this](const char* field, double v) { Moviment.fieldByName(QLatin1String(field)).setAsFloat(v); };
    const double value = typedNumber(typed);
    if (key == u"BOMBA"_s) {
        const QString nozzle = shell::UpperCaseNoQuotes(typed).trimmed();
        // The nozzle is stored even when the table does not have it; save then tells the user
        // without stopping the sale. A known nozzle brings the start reading from its meter, its
        // tank, and its price with the current customer's terms applied.
        f.setAsString(nozzle);
        db::Query q(&hub_.ZivaraRede);
        if (!nozzle.isEmpty()
            && hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                            u"select MarcaLitros,Tanque,Preco from bomba where Nome="_s + db::quote(nozzle) + u" limit 1"_s,
                                            false)
            && !q.isEmpty()) {
            set("InicioLitros", q.field(0).asFloat());
            Moviment.fieldByName(u"Tanque"_s).setAsString(q.field(1).asString().trimmed());
            set("PrecoLitro", customerPrice(q.field(2).asFloat(), customerTerms(Moviment.textOf(u"Cliente"_s))));
            readingsTotal();
        }
    } else if (key == u"CLIENTE"_s) {
        const QString customer = shell::UpperCaseNoQuotes(typed).trimmed();
        if (!customer.isEmpty()) {
            // The nozzle comes first because the price that the customer's terms change is the
            // nozzle's. Both refusals in this branch drop the typing of the whole sale.
            if (Moviment.textOf(u"Bomba"_s).trimmed().isEmpty())
                refuseTyped(shell::currentNickname() + u" só é possível lançar o Cliente depois de definir o Bico !!!"_s, true);
            db::Query c(&hub_.ZivaraRede);
            if (hub_.sql().OpenQueryRetrying(c, hub_.ZivaraRede,
                                             u"select LimiteCredito from cliente where Fantasia="_s + db::quote(customer) + u" limit 1"_s, false)
                && !c.isEmpty() && c.field(0).asFloat() < 0)
                refuseTyped(u"Cliente com Crédito negativo não pode Efetivar Venda!!!"_s, true);
            // The customer's terms apply once, to the price the sale had
            // before the customer in the field priced it.
            const double before = number("PrecoLitro");
            // Suppose a nozzle price of 6.00 and a former customer at 5 percent, so the sale
            // stands at 5.70. A new customer at 10 percent gets 5.40, worked from 6.00, not 5.13
            // from 5.70. One without terms goes back to 6.00, which the comparison with `before`
            // notices.
            const std::optional<CustomerTerms> terms = customerTerms(customer);
            const double price = customerPrice(priceBeforeTerms(), terms);
            if (terms || price != before) {
                set("PrecoLitro", price);
                workTotal();
            }
        }
        // Written after the price is worked out, since priceBeforeTerms reads the former customer
        // from this same field.
        f.setAsString(customer);
    } else if (key == u"PRECOLITRO"_s) {
        // A typed price is taken only for a customer without a row in the price table. With one,
        // the sale keeps the price worked out from the terms, and the message appears when a
        // listed price differs from what was typed.
        if (const std::optional<CustomerTerms> terms = customerTerms(Moviment.textOf(u"Cliente"_s))) {
            // A customer's listed price is the price.
            if (terms->price > 0 && terms->price != value)
                ui::ShowMessageBox(u"Preço de Venda tem que ser igual ao Cadastrado na Tabela de Preço de Cliente !!!"_s, kAttention,
                                   u"ERRO"_s, 0, ui::clRed);
        } else {
            set("PrecoLitro", value);
            workTotal();
        }
    } else if (key == u"FIMLITROS"_s) {
        // Called for its refusal alone: a sale without a price stops here, before the end reading
        // or any figure derived from it is changed.
        if (value > 0)
            salePrice();
        set("FimLitros", value);
        readingsTotal();
    } else if (key == u"TOTALLITROS"_s) {
        // Litres typed directly move the end reading along, so that the two agree: a start of 1500
        // and 20 litres give 1520. validate relies on this, as it works the litres out again from
        // the readings.
        if (value > 0)
            set("FimLitros", number("InicioLitros") + value);
        set("TotalLitros", value);
        workTotal();
    } else if (key == u"TOTAL"_s) {
        // A sale broken down into lines comes to what its lines do; another
        // buys the litres the amount pays at the sale's price, its discount
        // and surcharge counted.
        if (!totalByLines()) {
            if (value > 0) {
                // The inverse of workTotal. For 100.00 at 5.05 a litre with 2.00 discount and 1.00
                // surcharge, (100 + 2 − 1) / 5.05 gives 20 litres. The total is then set as typed
                // instead of being multiplied out again, which could miss the amount by a cent.
                const double litres = (value + number("DescontoTotal") - number("AcrescimoTotal")) / salePrice();
                set("FimLitros", number("InicioLitros") + litres);
                set("TotalLitros", litres);
            }
            set("Total", value);
        }
    } else if (key == u"DESCONTOTOTAL"_s) {
        set("DescontoTotal", value);
        workTotal();
    } else if (key == u"ACRESCIMOTOTAL"_s) {
        set("AcrescimoTotal", value);
        workTotal();
    } else if (key == u"NF"_s || key == u"CUPOM"_s || key == u"KM"_s) {
        // Invoice and coupon numbers are stored as text of at least six digits, so 123 becomes
        // 000123 and a longer number stays whole. Kilometres are stored as an integer. An emptied
        // field becomes null, not zero.
        if (typed.trimmed().isEmpty())
            f.setNull();
        else if (key == u"KM"_s)
            f.setAsInteger(shell::ParseIntegerText(typed));
        else
            f.setAsString(QString::number(shell::ParseIntegerText(typed)).rightJustified(6, u'0'));
    } else if (key == u"DATA"_s) {
        const QDate d = QDate::fromString(typed.trimmed(), u"dd/MM/yyyy"_s);
        if (d.isValid()) {
            // A date that cannot be read becomes null after this, and validate refuses a sale with
            // a null date, so the wrong entry cannot be stored by ignoring the message.
            f.setAsDate(d);
        } else {
            f.setNull();
            ui::ShowMessageBox(u"Data Invalida !!!"_s, kAttention, u"OK"_s, 0, ui::clRed);
        }
    } else if (key == u"INICIOLITROS"_s) {
        set("InicioLitros", value);
        readingsTotal();
    } else {
        f.setAsString(shell::UpperCaseNoQuotes(typed).trimmed());
    }
    // One typed field can change several others, so both the row in the grid and the fields beside
    // it are redrawn, not just the one edited.
    model->refreshCurrent();
    register_->show();
}

// ------------------------------------------------------------------ saving and deleting

std::optional<Refusal> TPistaMovimento::validate()
{
    // The first check that fails ends the save, and `field` names the place to return to. The
    // checks are not free of effects: the litres and total are set again near the end. Drawing the
    // number comes last, so that a refused sale uses none up.
    const QString nick = shell::currentNickname();
    const auto refuse = [](const QString& text, const QString& field) { return Refusal{.text = text, .kind = u"ERRO"_s, .field = field}; };
    const auto found = [this](const QString& sql) {
        db::Query q(&hub_.ZivaraRede);
        return hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql, false) && !q.isEmpty();
    };
    const QString customer = Moviment.textOf(u"Cliente"_s).trimmed();
    if (customer.isEmpty())
        return refuse(nick + u", Cliente não pode Ficar em Branco !!!"_s, u"Cliente"_s);
    if (!found(u"select 1 from cliente where Fantasia="_s + db::quote(customer) + u" limit 1"_s)) {
        // `shown` tells the register that the user has already answered a question, so this
        // refusal carries no text of its own. On SIM the customer's screen opens and the checks go
        // on.
        if (ui::ShowMessageBox(u"Cliente não Cadastrado deseja Cadastrar ?"_s, kAttention, u"?"_s, 0, ui::clYellow) != u"SIM"_s)
            return Refusal{.field = u"Cliente"_s, .shown = true};
        shell::Screens::open({hub_, QString(parties::screens::GerClienteEditarCliente), {customer}, this});
    }
    if (multiCompany() && Moviment.textOf(u"Empresa"_s).trimmed().isEmpty())
        return refuse(nick + u", A Empresa não pode ficar em Branco !!!"_s, u"Empresa"_s);
    if (Moviment.fieldByName(u"Data"_s).isNull())
        return refuse(u"A Data não pode ficar em Branco !!!"_s, u"Data"_s);
    if (Moviment.textOf(u"Funcionario"_s).trimmed().isEmpty())
        return refuse(nick + u", Nome do Funcionário não pode Ficar em Branco !!!"_s, u"Funcionario"_s);
    const QString nf = Moviment.textOf(u"NF"_s).trimmed();
    // Only an invoice number above zero is compared. Leaving out rows with this sale's own number
    // lets a stored sale be saved again without meeting itself.
    if (!nf.isEmpty() && shell::ParseIntegerText(nf) > 0
        && found(u"select 1 from moviment where Tipo="_s + kSale + u" and NF="_s + db::quote(nf) + u" and Numero<>"_s
                 + db::quote(Moviment.textOf(u"Numero"_s)) + u" limit 1"_s))
        return refuse(u" A Nota Fiscal ["_s + nf + u"] Série ["_s + Moviment.textOf(u"Serie"_s) + u"] já foi lançada, Verifique."_s,
                      u"NF"_s);
    // The readings must have moved on: 1500 to 1500 is refused like 1500 to 1490. The end reading
    // is no column of the sales grid, so the focus is put on its edit beside the list.
    if (number("InicioLitros") >= number("FimLitros")) {
        edits.value(u"fimlitros"_s)->setFocus();
        return Refusal{.text = nick + u", A quantidade de Litros Final não pode ser igual ou menor que a Inicial !!!"_s, .kind = u"ERRO"_s,
                       .field = u"FimLitros"_s};
    }
    // The litres are the readings' difference; a sale broken down into lines
    // holds its lines' litres and what they come to.
    if (!totalByLines())
        Moviment.fieldByName(u"TotalLitros"_s).setAsFloat(number("FimLitros") - number("InicioLitros"));
    // The number is drawn before the write.
    if (Moviment.textOf(u"Numero"_s).trimmed().isEmpty()) {
        QString drawn;
        // A failure while drawing is logged and leaves `drawn` empty, which the check below turns
        // into a refusal. The sale stays in typing without a number, so the next save tries again.
        try {
            drawn = data::moduleOf(hub_).GeraNumero(Moviment.textOf(u"Empresa"_s), data::kind::Sale, u"Moviment"_s);
        } catch (const db::Error& e) {
            hub_.auditLog().WriteAuditLog(u"Petrax"_s, QString::fromUtf8(e.what()));
        }
        if (drawn.isEmpty())
            return Refusal{.text = nick + u", não foi possível gerar o número da venda. Tente novamente !!!"_s, .kind = u"ERRO"_s};
        Moviment.fieldByName(u"Numero"_s).setAsString(drawn);
    }
    return std::nullopt;
}

std::optional<Refusal> TPistaMovimento::save()
{
    // Read before the post, which ends the insertion: afterwards a new sale could not be told from
    // a stored one, and litres that were never taken would be given back.
    const bool stored = !register_->inserting();
    const QString recno = QString::number(Moviment.fieldByName(u"Recno"_s).asInteger());
    const QString own = u"m.Empresa="_s + db::quote(Moviment.textOf(u"Empresa"_s)) + u" and m.Numero="_s
                        + db::quote(Moviment.textOf(u"Numero"_s)) + u" and m.Tipo="_s + kSale;
    const QString nozzle = Moviment.textOf(u"Bomba"_s).trimmed();
    bool nozzleFound = false;
    if (!nozzle.isEmpty()) {
        db::Query q(&hub_.ZivaraRede);
        // Looked up ahead of the write so that only a nozzle that exists has its meter moved. An
        // unknown one does not stop the sale; the user is told once it is stored.
        nozzleFound = hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select 1 from bomba where Nome="_s + db::quote(nozzle), false)
                      && !q.isEmpty();
    }
    // The sale, its tank and stock (what its row held before given back, what
    // it holds now taken: by the row, as the counter's fuellings of one sale
    // share its number) and the meters of its nozzle and its lines' nozzles,
    // whole. A meter only moves on: an older sale saved again leaves it where
    // the later ones put it.
    const bool written = data::run(data::moduleOf(hub_), u"Petrax"_s, [&](db::WriteStatements& w) {
        // Must run before the post, since moveTanks reads the stored row. A sale changed from 20
        // to 30 litres gives 20 back and takes 30, a net 10. When its tank changes, the old tank
        // gets its 20 back and the new one gives the 30, because each call reads the tank of that
        // moment.
        if (stored)
            moveTanks(w, u"m.Recno="_s + recno, u"+"_s);
        try {
            Moviment.post();
        } catch (const db::Error& e) {
            // The error is handed to the run instead of being thrown on. The run then reports
            // failure, the litres given back above are undone with it, and the text reaches the
            // user through `lastWriteError`.
            w.fail(QString::fromUtf8(e.what()));
            return;
        }
        // Read again after the post, because a new sale has its record number only now. If none
        // came back, the sale is found by company, number and kind instead.
        const qint64 row = Moviment.fieldByName(u"Recno"_s).asInteger();
        moveTanks(w, row > 0 ? u"m.Recno="_s + QString::number(row) : own, u"-"_s);
        if (nozzleFound)
            w.exec(u"update bomba set MarcaLitros=greatest(coalesce(MarcaLitros,0),"_s + shell::FormatSqlFloat(number("FimLitros"))
                   + u") where Nome="_s + db::quote(nozzle));
        // The lines' nozzles may differ from the header's, so their meters are moved on
        // separately. For a sale without lines this changes nothing.
        moveLineMeters(w, Moviment.textOf(u"Empresa"_s), Moviment.textOf(u"Numero"_s));
    });
    if (!written)
        return Refusal{.text = shell::currentNickname() + u", não foi possível gravar a venda, nada foi alterado: "_s
                               + data::moduleOf(hub_).lastWriteError,
                       .kind = u"ERRO"_s, .failed = true};
    if (!nozzle.isEmpty() && !nozzleFound)
        ui::ShowMessageBox(u"Bomba [ "_s + nozzle + u" ] não existe, Verifique."_s, kAttention, u"ERRO"_s, 0, ui::clRed);
    return std::nullopt;
}

std::optional<Refusal> TPistaMovimento::refuseTillSale()
{
    // A fuelling of the till belongs to the till's sale, paid there: its
    // row leaves with that sale, not on its own.
    const QString numero = Moviment.textOf(u"Numero"_s).trimmed();
    // A sale without a number cannot be in the till's table. Stopping here also avoids a search
    // for an empty number.
    if (numero.isEmpty())
        return std::nullopt;
    // The table is created when the database does not have it yet, so that the query after this
    // finds no rows instead of failing.
    hub_.sql().MakeMissingTable(hub_.ZivaraRede, u"venda"_s);
    return refuseWhileRowOf(hub_, u"venda"_s, Moviment.textOf(u"Empresa"_s), numero, QString(),
                            shell::currentNickname() + u", Não é possível excluir este abastecimento pois ele pertence à venda "_s
                                + numero + u" do caixa. Verifique !!!"_s);
}

std::optional<Refusal> TPistaMovimento::remove()
{
    // The record number picks this one row, as several rows may share the sale's number. moveTanks
    // takes the litres from the stored row, so it has to run while that row is still there.
    const QString recno = QString::number(Moviment.fieldByName(u"Recno"_s).asInteger());
    // Its ledger rows, its litres back into the tank and the stock, the sale.
    return removeDocument(
        hub_, Moviment, RecPag, [this] { FiltrarRecPag(); }, [&recno](db::WriteStatements& w) { moveTanks(w, u"m.Recno="_s + recno, u"+"_s); },
        u"venda"_s, [this] { MontaPrincipal(); });
}

// ------------------------------------------------------------------ lines

void TPistaMovimento::setLineText(const QString& fieldName, const QString& typed)
{
    // Works on the current line, which the callers have made the active table and row. When
    // editing cannot start, nothing is changed.
    if (!register_->editOrAbort(false))
        return;
    const QString key = fieldName.toUpper();
    const db::Field f = MovDet.fieldByName(fieldName);
    if (key == u"BOMBA"_s) {
        const QString nozzle = shell::UpperCaseNoQuotes(typed).trimmed();
        f.setAsString(nozzle);
        if (!nozzle.isEmpty()) {
            db::Query q(&hub_.ZivaraRede);
            if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select Tanque from bomba where Nome="_s + db::quote(nozzle) + u" limit 1"_s,
                                             false)
                && !q.isEmpty()) {
                // The tank is not a column of the grid, so this is where a typed line gets it.
                // moveLines groups by it: a line without its tank would move neither tank nor
                // stock.
                MovDet.fieldByName(u"Tanque"_s).setAsString(q.field(0).asString().trimmed());
            } else {
                // Unlike the sale's own nozzle, an unknown one is not kept on a line. The field is
                // emptied and redrawn before the message, because quietAbort skips the redraw at
                // the end of the method.
                f.setAsString(QString());
                detModel->refreshCurrent();
                ui::ShowMessageBox(u"Bomba [ "_s + nozzle + u" ] não existe, Verifique."_s, kAttention, u"ERRO"_s, 0, ui::clRed);
                DbgMovDet->setFocus();
                ui::quietAbort();
            }
        }
    } else if (key == u"DATA"_s) {
        typeDate(f, typed);
    } else {
        typeNumber(f, typed);
    }
    detModel->refreshCurrent();
}

// The sale's litres are the sum of its own lines (its company, number and
// kind), its total what they come to at its discount and surcharge; none
// left, both are nil.
void TPistaMovimento::SomaTotal(db::WriteStatements& w, const QString& company, const QString& numero)
{
    // Ties the lines to their header inside both subqueries. `having count(*)>0` makes the total
    // null, then 0, when the last line is gone; without it a sale with a discount of 5.00 and no
    // lines would come to −5.00.
    const QString own = u"d.Empresa=m.Empresa and d.Numero=m.Numero and d.Tipo="_s + kSale;
    w.exec(u"update moviment m set m.Total=coalesce((select "_s + linesSaleTotal(u"sum(d.Total)"_s, u"m.DescontoTotal"_s, u"m.AcrescimoTotal"_s)
           + u" from movdet d where "_s + own + u" having count(*)>0),0), "_s
           + u"m.TotalLitros=(select coalesce(sum(d.TotalLitros),0) from movdet d where "_s + own + u") where m.Empresa="_s
           + db::quote(company) + u" and m.Numero="_s + db::quote(numero) + u" and m.Tipo="_s + kSale);
}

std::optional<Refusal> TPistaMovimento::saveLine(bool removing)
{
    // A line still being typed is put back to its stored state first, so that the removal acts on
    // the stored row. Company and number are read after that, from the same line.
    if (removing && db::editing(MovDet))
        MovDet.cancel();
    const QString company = MovDet.textOf(u"Empresa"_s), numero = MovDet.textOf(u"Numero"_s);
    const QString header = u"m.Empresa="_s + db::quote(company) + u" and m.Numero="_s + db::quote(numero) + u" and m.Tipo="_s + kSale;
    // Remembered because the list is read again after the write, and the screen has to return to
    // this sale.
    const int saleRecno = Moviment.fieldByName(u"Recno"_s).asInteger();
    // What the sale moved given back, the line written, the sale's totals
    // summed and what the sale moves now taken: by its lines when it has
    // any, else by its header.
    const bool written = data::run(data::moduleOf(hub_), u"Petrax"_s, [&](db::WriteStatements& w) {
        // Both give-backs are called, but only one of them moves anything. If a sale of 50 litres
        // without lines gets its first line of 20, the header gives 50 back here, and after the
        // post moveLines takes 20, so the tank gains 30.
        moveTanks(w, header, u"+"_s);
        moveLines(w, company, numero, u"+"_s);
        try {
            if (removing)
                MovDet.remove();
            else
                MovDet.post();
        } catch (const db::Error& e) {
            w.fail(QString::fromUtf8(e.what()));
            return;
        }
        // The totals come before the litres are taken again: when the last line has been removed,
        // moveTanks goes by the header, which must already hold its new litres of 0 and not the
        // sum of lines that are gone.
        SomaTotal(w, company, numero);
        moveTanks(w, header, u"-"_s);
        moveLines(w, company, numero, u"-"_s);
        moveLineMeters(w, company, numero);
    });
    // The sale's new totals shown, on the same sale and line.
    return showLineWritten(hub_, *this, register_, listSql_, saleRecno, written, removing, [this] { Scroll(); });
}

void TPistaMovimento::offerPayment()
{
    // The ledger rows are read again first, so a sale that already has some is not offered a
    // second payment. A sale of zero is not asked about either.
    FiltrarRecPag();
    if (RecPag.isEmpty() && number("Total") > 0 && shell::askYes(u", Gostaria de Lançar o Pagamento Agora ?"_s))
        ComoPagarClick();
}

// ------------------------------------------------------------------ listing

void TPistaMovimento::ImprimirClick()
{
    // The button's enabled state carries the printing right set in buildScreen. Testing it here
    // applies the right to calls that do not come from a click as well. The listing prints the
    // rows now in the dataset, so a filter or the 50-row limit shapes it.
    if (!Imprimir->isEnabled() || !Moviment.isOpen())
        return;
    previewListing(hub_, this, u"Vendas de Combustivel"_s, shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao),
                   {{"Número", "Numero", 80},
                    {"Data", "Data", 55},
                    {"N. Fiscal", "NF", 50},
                    {"Cliente", "Cliente", 120},
                    {"Vendedor", "Funcionario", 80},
                    {"In. Litros", "InicioLitros", 60},
                    {"Fim Litros", "FimLitros", 60},
                    {"Total Litros", "TotalLitros", 55, true},
                    {"R$ Litro", "PrecoLitro", 45},
                    {"R$ Total", "Total", 55, true}},
                   Moviment);
}

// ------------------------------------------------------------------ payment

void TPistaMovimento::ComoPagarClick()
{
    payCurrent(hub_, register_, Moviment, RecPag, [this] { FiltrarRecPag(); }, false, this, DbgMoviment);
}

// ------------------------------------------------------------------ slips and invoice

void TPistaMovimento::BtBoletoClick()
{
    if (!Moviment.isOpen() || !Moviment.currentRow())
        return;
    // The slips are built from the ledger rows, so these are read afresh. The check for none also
    // ensures that the insert below has at least one group of values.
    FiltrarRecPag();
    if (RecPag.isEmpty()) {
        ui::ShowMessageBox(shell::currentNickname() + u", Não existem pagamentos associados, impossível emitir boleto."_s, kAttention,
                           u"Erro"_s, 0, ui::clRed);
        DbgMoviment->setFocus();
        return;
    }
    // The payer: name and CNPJ or CPF, then the billing address, or the main one.
    db::Query c(&hub_.ZivaraRede);
    QString payer;
    if (hub_.sql().OpenQueryRetrying(c, hub_.ZivaraRede,
                                     u"select * from cliente where Fantasia="_s + db::quote(Moviment.textOf(u"Cliente"_s)) + u" limit 1"_s, false)
        && !c.isEmpty()) {
        const auto f = [&](const char* name) { return c.textOf(QLatin1String(name)).trimmed(); };
        // A filled `Cgc` decides for the CNPJ form with the trade name in brackets, otherwise the
        // CPF is used. The address goes by `EnderecoCob` alone: when it is filled, the district,
        // code, city and state are also the billing ones, so the two addresses are never mixed.
        payer = !f("Cgc").isEmpty() ? f("Nome") + u" ("_s + f("Fantasia") + u")   CNPJ:"_s + f("Cgc") : f("Nome") + u"   CPF:"_s + f("Cpf");
        payer += !f("EnderecoCob").isEmpty() ? f("EnderecoCob") + u"    "_s + f("BairroCob") + u" - Cep:"_s + f("CepCob") + u" - "_s
                                                   + f("CidadeCob") + u" - "_s + f("UFCob")
                                             : f("Endereco") + u"    "_s + f("Bairro") + u" - Cep:"_s + f("Cep") + u" - "_s + f("Cidade")
                                                   + u" - "_s + f("UF");
    }
    // Returns finished SQL: a quoted date, or the bare word null for a missing or invalid one. The
    // result must not be quoted again.
    const auto date = [this](const char* name) {
        const db::Field d = RecPag.fieldByName(QLatin1String(name));
        return d.isNull() || !d.asDate().isValid() ? u"null"_s : db::quote(d.asDate().toString(u"yyyy-MM-dd"_s));
    };
    QStringList rows;
    // One group of values for each ledger row, in the order of the insert's column list below; a
    // column added there needs its value at the same place here.
    for (RecPag.first(); !RecPag.eof(); RecPag.next())
        rows << u"("_s
                    + QStringList{date("DataDocumento"), db::quote(RecPag.textOf(u"Documento"_s)), date("DataVencimento"),
                                  db::quote(RecPag.textOf(u"nf"_s)), shell::FormatSqlFloat(RecPag.fieldByName(u"ValorPrevisto"_s).asFloat()),
                                  db::quote(payer)}
                          .join(u',')
                    + u')';
    // The work table is emptied first, so that slips from an earlier call do not appear among
    // these.
    hub_.sql().ClearWorkTable(u"boleto"_s, u"Tmp"_s);
    hub_.sql().ExecTmpSql(u"insert into boleto (DataDocumento,Documento,DataVencimento,nf,ValorPrevisto,Complemento) values "_s
                          + rows.join(u','));
    shell::Screens::open(hub_, finance::screens::BoletoMostrar, {}, this, u"Emitir Boleto Bancário"_s);
    // The loop above left the dataset past its last row; this brings the ledger grid back to a
    // current one.
    RecPag.first();
}

std::optional<QString> invoiceNumber(const QString& nf, qint64 counter)
{
    // With no number typed, the next one is the counter plus one: 122 gives 00000123. A typed
    // number is padded the same way and keeps its letters at the end, so 45A becomes 00000045A.
    // Text without a digit gives no result, and the caller refuses it.
    const QString typed = nf.trimmed();
    if (typed.isEmpty())
        return shell::FormatZeroPadded(counter + 1, 8);
    const QString digits = shell::KeepDigits(typed, 10).trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    return shell::FormatZeroPadded(shell::ParseIntegerText(digits), 8) + shell::RemoveDigitsAndSlashes(typed);
}

void TPistaMovimento::NotaFiscalClick()
{
    if (!Moviment.isOpen() || !Moviment.currentRow())
        return;
    // An unfinished sale is saved first, and a refused save ends the invoice. Otherwise it would
    // be made from figures the database does not hold, and the reread at the end would lose the
    // typing.
    if (db::editing(Moviment) && !register_->save())
        return;
    const QString nick = shell::currentNickname();
    const auto refuse = [&](const QString& text) {
        ui::ShowMessageBox(nick + text, kAttention, u"ERRO"_s, 0, ui::clRed);
        DbgMoviment->setFocus();
    };
    if (number("Total") <= 0)
        return refuse(u", O Total a Pagar está Zerado !!!"_s);
    const auto read = [this](db::Query& q, const QString& sql) {
        return hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql, false) && !q.isEmpty();
    };
    // Read one after another, since each depends on what came before: the nozzle must exist, the
    // tank gives the material, company and product code, and the product gives the unit. The first
    // two are required; a missing product only falls back to LT.
    db::Query nozzle(&hub_.ZivaraRede), tank(&hub_.ZivaraRede), product(&hub_.ZivaraRede);
    if (!read(nozzle, u"select 1 from bomba where Nome="_s + db::quote(Moviment.textOf(u"Bomba"_s).trimmed()) + u" limit 1"_s))
        return refuse(u", Bico não Encontrado !!!"_s);
    if (!read(tank, u"select Material,Empresa,Codigo from tanque where Nome="_s + db::quote(Moviment.textOf(u"Tanque"_s).trimmed())
                        + u" limit 1"_s))
        return refuse(u", Produto da Bomba não Encontrado !!!"_s);
    const QString nf = Moviment.textOf(u"NF"_s);
    const std::optional<qint64> counter = shell::invoiceCounterFor(hub_.ZivaraRede, nf, u"NumNotaFiscal"_s);
    if (!counter) {
        DbgMoviment->setFocus();
        return;
    }
    const std::optional<QString> invoice = invoiceNumber(nf, *counter);
    if (!invoice) {
        ui::ShowMessageBox(nick + u", O Número ["_s + nf + u"] não é um número de Nota Fiscal Válido !!!"_s, kAttention, u"ERRO"_s, 0,
                           ui::clRed);
        // Puts the cursor on the invoice number of the refused sale, taking one off the record
        // number to get the grid row.
        DbgMoviment->setCurrentIndex(model->index(Moviment.recNo() - 1, model->columnOf(u"NF"_s)));
        DbgMoviment->setFocus();
        return;
    }
    // Set for the invoice window and emptied at the end of this method. A return added between the
    // two would leave the customer in the settings.
    shell::cfg::set(hub_.settings, shell::cfg::NomeCliente, Moviment.textOf(u"Cliente"_s));
    hub_.sql().ExecLocalSql(u"update dadosnf set OUTRASDESPESAS="_s + shell::FormatSqlFloat(number("AcrescimoTotal")) + u",VALORPRODUTOS="_s
                            + shell::FormatSqlFloat(number("Total")) + u",VALORTOTAL="_s + shell::FormatSqlFloat(number("Total")));
    const QString unit = read(product, u"select Unidade from estoque where Codigo="_s + db::quote(tank.field(2).asString().trimmed())
                                           + u" and Empresa="_s + db::quote(tank.field(1).asString().trimmed()) + u" limit 1"_s)
                             ? product.field(0).asString().trimmed()
                             : u"LT"_s;
    writeInvoiceLine(hub_, Moviment, tank.field(0).asString().trimmed(), unit);
    // Copied before the window opens, because rereading the list moves the dataset and the sale is
    // found again by this number.
    const QString numero = Moviment.textOf(u"Numero"_s);
    shell::Screens::open(hub_, printing::screens::MostrarNotaFiscal,
                         {*invoice, Moviment.textOf(u"Empresa"_s), u"PetraxVenda"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s,
                          QString(), numero},
                         this, u"Nota Fiscal"_s);
    // The list again, on the sale.
    rereadOn(hub_, Moviment, listSql_, numero, model, register_);
    Scroll();
    shell::cfg::set(hub_.settings, shell::cfg::NomeCliente, QString());
    DbgMoviment->setFocus();
}

// ------------------------------------------------------------------ keys

void TPistaMovimento::lookUp(QTableView* grid)
{
    if (grid == DbgMovDet) {
        // The nozzle is the only line column with a lookup; in any other the key does nothing
        // here.
        if (detModel->fieldName(DbgMovDet->currentIndex().column()).compare(u"Bomba"_s, Qt::CaseInsensitive) != 0)
            return;
        register_->activate(kLineRegister);
        if (!register_->editOrAbort(false))
            return;
        shell::OpenF3Lookup(hub_, u"bomba"_s, u"zivararede"_s, u"Nome"_s, {}, {}, u"Relação de Bicos"_s, 250, 0, 0, 250,
                            shell::FieldTarget{&MovDet, u"Bomba"_s}, u"Nome"_s, {}, nullptr, {}, true);
        // The lookup writes the chosen name straight into the field. Passing it through
        // setLineText as well checks the nozzle and brings its tank, as if it had been typed.
        setLineText(u"Bomba"_s, MovDet.textOf(u"Bomba"_s));
        shell::toNextColumn(DbgMovDet);
        return;
    }
    const QString field = model->fieldName(DbgMoviment->currentIndex().column());
    struct Pick {
        const char* field;
        const char* table;
        const char* column;
        const char* title;
    };
    static constexpr Pick kPicks[] = {{"Empresa", "empresa", "Descricao", "Relação de Empresas"},
                                      {"Cliente", "cliente", "Fantasia", "Relação de Clientes"},
                                      {"Funcionario", "vendedor", "Nome", "Relação de Funcionários"},
                                      {"Bomba", "bomba", "Nome", "Relação de Bicos"},
                                      {"Placa", "veiculos", "Placa", "Relação de Veiculos por Cliente"}};
    // The entry is chosen by the column the cursor is on. A column without an entry runs through
    // the loop and nothing opens, so a new lookup needs only a row in the table above, unless it
    // has a condition of its own as the plate does.
    for (const Pick& p : kPicks) {
        if (field.compare(QLatin1String(p.field), Qt::CaseInsensitive) != 0)
            continue;
        QString where;
        // Vehicles are listed for one customer, so the sale needs its customer first. The test
        // comes before editing starts, so a sale that fails it is not put into editing.
        if (qstrcmp(p.field, "Placa") == 0) {
            if (Moviment.textOf(u"Cliente"_s).trimmed().isEmpty()) {
                ui::ShowMessageBox(u"Selecione o Cliente Primeiro"_s, kAttention, u"OK"_s, 0, ui::clYellow);
                return;
            }
            where = u"where Cliente = "_s + db::quote(Moviment.textOf(u"Cliente"_s));
        }
        // Editing has to be on before the lookup opens, because the lookup writes its choice
        // directly into the sale's record.
        if (!register_->editOrAbort(false))
            return;
        shell::OpenF3Lookup(hub_, QString::fromLatin1(p.table), u"zivararede"_s, QString::fromLatin1(p.column), {}, {},
                            QString::fromUtf8(p.title), 250, 0, 0, 250, shell::FieldTarget{&Moviment, QString::fromLatin1(p.field)},
                            QString::fromLatin1(p.column), where, nullptr, {}, true);
        // A nozzle chosen brings its meter, tank and price as a typed one.
        if (qstrcmp(p.field, "Bomba") == 0)
            setFieldText(u"Bomba"_s, Moviment.textOf(u"Bomba"_s));
        model->refreshCurrent();
        shell::toNextColumn(DbgMoviment);
        return;
    }
}

bool TPistaMovimento::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == DbgMoviment || watched == DbgMovDet))
        // The grid entered is the table the verbs act on.
        register_->activate(watched == DbgMovDet ? kLineRegister : kSaleRegister);
    auto* grid = qobject_cast<QTableView*>(watched);
    if (event->type() == QEvent::KeyPress && (grid == DbgMoviment || grid == DbgMovDet)) {
        register_->activate(grid == DbgMovDet ? kLineRegister : kSaleRegister);
        auto* key = static_cast<QKeyEvent*>(event);
        // Returns whether the key was dealt with. F4 on the customer counts as dealt with even
        // when editing was not possible, so it is not handed on to another use.
        const auto customerPrices = [this, grid, key] {
            if (grid != DbgMoviment || key->key() != Qt::Key_F4
                || model->fieldName(DbgMoviment->currentIndex().column()).compare(u"Cliente"_s, Qt::CaseInsensitive) != 0)
                return false;
            // The customers of the price table.
            if (!register_->editOrAbort(false))
                return true;
            shell::OpenF3Lookup(hub_, u"preco"_s, u"zivararede"_s, u"Cliente"_s, u"Desconto"_s, u"Preco"_s, u"Preço de Cliente"_s, 250, 80,
                                80, 250, shell::FieldTarget{&Moviment, u"Cliente"_s}, u"Cliente"_s, {}, nullptr, {}, true);
            setFieldText(u"Cliente"_s, Moviment.textOf(u"Cliente"_s));
            shell::toNextColumn(DbgMoviment);
            return true;
        };
        // "R$ Total" saves as the last column does.
        const auto atTotal = [this, grid] {
            ui::QueryGridModel* m = grid == DbgMovDet ? detModel : model;
            return m->fieldName(grid->currentIndex().column()).compare(u"Total"_s, Qt::CaseInsensitive) == 0;
        };
        if (gridKey(this, key, grid, register_, Incluir, [this, grid] { lookUp(grid); }, customerPrices, atTotal))
            return true;
    }
    // Reached for keys the grid handling did not take, and for the other events and widgets this
    // filter watches, among them the edits beside the list.
    return ui::Screen::eventFilter(watched, event);
}

} // namespace fuel::internal
