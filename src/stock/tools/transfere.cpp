// The branch transfer and the union-of-sales panels of the utility form.
#include "data/documentkinds.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/dialogs/f3combo.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "stock/tools/autoria.h"
#include "stock/tools/grid.h"
#include "stock/tools/transferencia.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// Every entry of a check list checked or unchecked.
void checkAll(QListWidget* list, bool on)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The checked entries, or none when every one is.
CheckedValues checkedValues(const QListWidget* list)
{
    QStringList values;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            values << list->item(i)->text();
    // An unset result puts no condition on the capture, while an empty list stays distinct because
    // Transfer::capture turns it into a condition that matches nothing. Of three entries, three
    // checked gives unset, two gives those two and none gives an empty list. A list without
    // entries compares 0 with 0 and is unset too.
    if (values.size() == list->count())
        return std::nullopt;
    return values;
}

} // namespace

// ------------------------------------------------------------ the transfer

void TAutoria::buildTransfere()
{
    // prepareTransfere calls this before anything else touches the panel: openTransfere,
    // refreshWeight and the save routine use the model, the grid and the weight field without
    // checking them, so they must exist first.
    PnTransfere = ui::panel(this, u"PnTransfere"_s);
    auto* v = new QVBoxLayout(PnTransfere);
    auto* top = new QHBoxLayout;
    // Entering either company field opens the list of companies under it;
    // the list is confirmed only between the two it was captured for.
    CbOrigem = ui::edit(PnTransfere, u"CbOrigem"_s, 180);
    CbDestino = ui::edit(PnTransfere, u"CbDestino"_s, 180);
    for (QLineEdit* company : {CbOrigem, CbDestino}) {
        // Only a company of the list is taken: nothing is typed in the field.
        company->setReadOnly(true);
        company->installEventFilter(this);
    }
    EdPeso = ui::edit(PnTransfere, u"EdPeso"_s, 100);
    // The weight is computed by refreshWeight from the stored rows, so typing here would change
    // nothing that is transferred.
    EdPeso->setReadOnly(true);
    top->addWidget(ui::label(PnTransfere, u"LbOrigem"_s, u"Empresa Origem"_s));
    top->addWidget(CbOrigem);
    top->addWidget(ui::label(PnTransfere, u"LbDestino"_s, u"Empresa Destino"_s));
    top->addWidget(CbDestino);
    top->addWidget(ui::label(PnTransfere, u"LbPeso"_s, u"Peso"_s));
    top->addWidget(EdPeso);
    top->addStretch(1);
    v->addLayout(top);

    transfereModel = new ui::QueryGridModel(this);
    // The column positions matter outside this call. Index 9 must stay the transfere flag, since
    // the colour rule reads the text of column 9 and openTransfere marks title 9, and the widths
    // further down are given for these 13 columns in this order.
    transfereModel->bind(Transfere, {{.field = u"codigo"_s, .title = u"Código"_s},
                                     {.field = u"codigofornecedor"_s, .title = u"Cód Fábrica"_s},
                                     {.field = u"descricao"_s, .title = u"Descrição"_s},
                                     {.field = u"fornecedor"_s, .title = u"Fornecedor"_s},
                                     {.field = u"unidade"_s, .title = u"Und"_s},
                                     numberColumn(u"precocusto"_s, u"R$ Custo"_s),
                                     numberColumn(u"saldoorigem"_s, u"Saldo"_s),
                                     numberColumn(u"minimoorigem"_s, u"Mínimo"_s),
                                     numberColumn(u"disponivelorigem"_s, u"Disponivel"_s),
                                     {.field = u"transfere"_s, .title = u"Transfere"_s},
                                     numberColumn(u"saldodestino"_s, u"Saldo"_s),
                                     numberColumn(u"minimodestino"_s, u"Mínimo"_s),
                                     numberColumn(u"sugestao"_s, u"Sugestão"_s, true)});
    transfereModel->setCellEditor([this](int row, const QString& field, const QString& text) {
        // Model rows count from 0 and dataset records from 1, so row 4 of the grid is record 5.
        // The dataset has to stand on the edited row before setTransfereText writes, because that
        // writes to the current record. While a record is being edited the dataset is not moved.
        if (row != Transfere.recNo() - 1 && !editing(Transfere))
            Transfere.moveTo(row + 1);
        setTransfereText(field, text);
        return true;
    });
    // Rows switched off in red.
    transfereModel->setCellRule([this](int row, int, int role) -> QVariant {
        // Roles other than the text colour get an empty value, which leaves them to their normal
        // display.
        if (row < 0 || role != Qt::ForegroundRole)
            return {};
        // A flag that is not exactly "S" counts as switched off. The capture fills this column
        // from the product's ativo column, so it may hold values other than the "S" and "N" that
        // switchTransfer writes.
        return transfereModel->text(row, 9) == u"S"_s ? QVariant() : QVariant(QColor(Qt::red));
    });
    DbgOrigem = new QTableView(PnTransfere);
    DbgOrigem->setObjectName(u"DbgOrigem"_s);
    DbgOrigem->setModel(transfereModel);
    DbgOrigem->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgOrigem->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    DbgOrigem->verticalHeader()->setDefaultSectionSize(20);
    // One width for each bound column; the loop below runs to 13, so a column added to the bind
    // needs a width here and a higher limit.
    const int widths[] = {70, 90, 140, 90, 40, 70, 60, 60, 80, 75, 60, 60, 70};
    for (int c = 0; c < 13; ++c)
        DbgOrigem->setColumnWidth(c, widths[c]);
    DbgOrigem->installEventFilter(this);
    connect(DbgOrigem->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // The dataset follows the grid's selection. When it already stands on that record there is
        // nothing to do, which also keeps a selection change caused by the dataset's own move from
        // moving it again.
        if (current.isValid() && current.row() != Transfere.recNo() - 1)
            ui::runGuarded([&] {
                // A pending change is posted before the record is left. If the post is refused,
                // the save routine cancels the change and the dataset stays on its record.
                if (SalvarTransfereClick())
                    Transfere.moveTo(current.row() + 1);
            });
    });
    connect(DbgOrigem->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        ui::runGuarded([&] {
            // Sorting reopens the query, which would lose a change still being edited, so it is
            // posted first; a refused post leaves the present order as it is.
            if (editing(Transfere) && !SalvarTransfereClick())
                return;
            sortColumn_ = column;
            // The database does the sorting, by the field behind the clicked title: a click on
            // "Sugestão", column 12, reads the table with "order by sugestao". The model is
            // reloaded only when the query has opened.
            if (hub_.sql().OpenQueryRetrying(Transfere, hub_.ZivaraRede,
                                             u"select * from transfere order by "_s + transfereModel->fieldName(column), false))
                transfereModel->reload();
            shell::ColorGridTitles(DbgOrigem, ui::clGreen, ui::clWhite, column);
        });
    });
    v->addWidget(DbgOrigem, 1);

    auto* bar = new QHBoxLayout;
    bar->addWidget(addButton(PnTransfere, u"CapturarTransfere"_s, u"Capturar"_s, &TAutoria::CapturarTransfereClick));
    bar->addWidget(addButton(PnTransfere, u"SigaTransfere"_s, u"Siga"_s, &TAutoria::SigaTransfereClick));
    bar->addWidget(addButton(PnTransfere, u"ExcluirTransfere"_s, u"Excluir"_s, &TAutoria::ExcluirTransfereClick));
    QPushButton* salvar = addButton(PnTransfere, u"SalvarTransfere"_s, u"Salvar"_s, nullptr);
    // SalvarTransfereClick returns a bool for the callers that must know whether they may go on.
    // The button has no use for it, so a lambda drops the result.
    connect(salvar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SalvarTransfereClick(); }); });
    bar->addWidget(salvar);
    bar->addWidget(addButton(PnTransfere, u"PreviewTransfere"_s, u"Preview"_s, nullptr));
    QPushButton* esc = addButton(PnTransfere, u"SaidaTransfere"_s, u"Esc"_s, &TAutoria::AjusteSaidaClick);
    bar->addWidget(esc);
    setEscapeButton(esc);
    v->addLayout(bar);

    // The capture dialog.
    PnEmpCap = ui::panel(PnTransfere, u"PnEmpCap"_s);
    PnEmpCap->setFrameShape(QFrame::Box);
    // The capture dialog is a panel lying over the grid, not a window of its own; without a filled
    // background the grid would show through it.
    PnEmpCap->setAutoFillBackground(true);
    auto* g = new QGridLayout(PnEmpCap);
    CbCapOrigem = ui::combo(PnEmpCap, u"CbCapOrigem"_s);
    CbCapDestino = ui::combo(PnEmpCap, u"CbCapDestino"_s);
    g->addWidget(ui::label(PnEmpCap, u"LbCapOrigem"_s, u"Empresa Origem"_s), 0, 0);
    g->addWidget(CbCapOrigem, 1, 0);
    g->addWidget(ui::label(PnEmpCap, u"LbCapDestino"_s, u"Empresa Destino"_s), 0, 1);
    g->addWidget(CbCapDestino, 1, 1);
    int column = 0;
    // The short name builds the object names of the label and the two buttons, while the supplier
    // list itself gets the long form: "Fornec" gives LbFornec, BtFornecTodos and BtFornecNenhum,
    // but CkFornecedor. The first tuple element is the address of the form's member, so the loop
    // sets the member itself.
    for (auto [list, name, caption] : {std::tuple{&CkGrupo, u"Grupo"_s, u"Grupo"_s}, std::tuple{&CkSubGrupo, u"SubGrupo"_s, u"Sub-Grupo"_s},
                                       std::tuple{&CkFornecedor, u"Fornec"_s, u"Fornecedor"_s}}) {
        *list = new QListWidget(PnEmpCap);
        (*list)->setObjectName(u"Ck"_s + (name == u"Fornec"_s ? u"Fornecedor"_s : name));
        (*list)->setMinimumSize(180, 160);
        g->addWidget(ui::label(PnEmpCap, u"Lb"_s + name, caption), 2, column);
        g->addWidget(*list, 3, column);
        auto* buttonsRow = new QHBoxLayout;
        // The lambdas outlive this pass of the loop, so they hold a copy of the widget pointer and
        // not the loop's own variable.
        QListWidget* target = *list;
        QPushButton* all = ui::button(PnEmpCap, u"Bt"_s + name + u"Todos"_s, u"Todos"_s);
        QPushButton* none = ui::button(PnEmpCap, u"Bt"_s + name + u"Nenhum"_s, u"Nenhum"_s);
        connect(all, &QPushButton::clicked, this, [target] { checkAll(target, true); });
        connect(none, &QPushButton::clicked, this, [target] { checkAll(target, false); });
        buttonsRow->addWidget(all);
        buttonsRow->addWidget(none);
        g->addLayout(buttonsRow, 4, column);
        ++column;
    }
    auto* capBar = new QHBoxLayout;
    capBar->addWidget(addButton(PnEmpCap, u"SigaCap"_s, u"Siga"_s, &TAutoria::SigaCapClick));
    capBar->addWidget(addButton(PnEmpCap, u"SaidaCap"_s, u"Esc"_s, &TAutoria::SaidaCapClick));
    g->addLayout(capBar, 5, 0, 1, 3);
    PnEmpCap->hide();

    Transfere.events.beforePost = [this](db::Query& q) {
        // The limit is the origin's whole balance, not the balance less its minimum. With a
        // balance of 10 and a minimum of 4, a suggestion of 8 is accepted and 11 is refused. The
        // abort makes the post fail, and SalvarTransfereClick then cancels the edit.
        if (q.fieldByName(u"sugestao"_s).asFloat() > q.fieldByName(u"saldoorigem"_s).asFloat()) {
            ui::ShowMessageBox(nick() + u", o saldo sugerido não pode ser maior que o disponivel na Origem !!!"_s, u"Atenção"_s,
                               u"OK"_s, 0, ui::clRed);
            DbgOrigem->setFocus();
            ui::quietAbort();
        }
    };
    // Both fields changed through this grid, the suggestion and the transfer flag, enter into the
    // weight, so each completed post recomputes it.
    Transfere.events.afterPost = [this](db::Query&) { refreshWeight(); };
    // Rows come from the capture, which also writes the companies and balances into them. A row
    // added by hand would lack these, so inserting is stopped before it begins.
    Transfere.events.beforeInsert = [](db::Query&) { ui::quietAbort(); };
}

void TAutoria::fillCheckList(QListWidget* list, const QString& table, const QString& field)
{
    hub_.lists().FillCheckListDistinct(list, hub_.ZivaraRede, table, field, QString(), true);
}

void TAutoria::openTransfere()
{
    // Descending order puts the rows marked "S" above those marked "N". The query is opened anew
    // each time because a capture replaces the table and a confirmed transfer empties it.
    if (hub_.sql().OpenQueryRetrying(Transfere, hub_.ZivaraRede, u"select * from transfere order by transfere desc"_s, false))
        transfereModel->reload();
    // Title 9 is the transfere column, the one this query sorts by.
    shell::ColorGridTitles(DbgOrigem, ui::clGreen, ui::clWhite, 9);
}

void TAutoria::prepareTransfere()
{
    // The count is an offer only: an answer other than "SIM" goes straight on to the transfer
    // panel.
    if (ui::ShowMessageBox(nick() + u", se você vai ajustar o Estoque lembre antes de fazer a contagem para ter certeza do saldo "
                                    "do produto a ser ajustado. Deseja Fazer a Contagem Agora ?"_s,
                           u"Lembrete !!!"_s, u"?"_s, 0, ui::clYellow)
        == u"SIM"_s)
        hub_.panels().ShowStockCount(u"NORMAL"_s, 0);
    buildTransfere();
    sortColumn_ = 0;
    // What fails while preparing leaves the panel usable all the same.
    ui::runGuarded([this] {
        for (QComboBox* box : {CbCapOrigem, CbCapDestino})
            hub_.lists().FillComboFromTable(box, hub_.ZivaraRede, u"empresa"_s, u"Descricao"_s, QString(), QString(), false, true);
        CbDestino->clear();
        openTransfere();
        // A list left from an earlier run shows the companies it was captured for.
        if (const auto captured = Transfer(hub_).companies()) {
            // Transfer::confirm compares these two texts with the companies stored in the list.
            // Filling them from the list lets a list kept from an earlier run be confirmed without
            // capturing it again.
            CbOrigem->setText(captured->first);
            CbDestino->setText(captured->second);
        }
        fillCheckList(CkGrupo, u"grupo"_s, u"descricao"_s);
        fillCheckList(CkSubGrupo, u"subgrupo"_s, u"descricao"_s);
        fillCheckList(CkFornecedor, u"fornec"_s, u"fantasia"_s);
    });
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    showPanel(PnTransfere, u" Transferência de Produtos entre Filiais"_s);
    resize(1000, 640);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TAutoria::MostraTransfere(shell::HubContext& hub, QWidget* parent) { runForm(hub, parent, &TAutoria::prepareTransfere); }

void TAutoria::CapturarTransfereClick()
{
    // The dialog must have its final size before it is centred. In a panel 1000 wide a dialog of
    // 600 goes to x = 200; in a panel of 500 the sum gives -50, and the lower limit of 0 keeps its
    // left edge visible.
    PnEmpCap->adjustSize();
    PnEmpCap->move(std::max(0, (PnTransfere->width() - PnEmpCap->width()) / 2),
                   std::max(0, (PnTransfere->height() - PnEmpCap->height()) / 2));
    PnEmpCap->show();
    PnEmpCap->raise();
    CbCapOrigem->setFocus();
}

void TAutoria::SaidaCapClick() { PnEmpCap->hide(); }

void TAutoria::SigaCapClick()
{
    const QString origin = CbCapOrigem->currentText(), destination = CbCapDestino->currentText();
    // The checks below have no return after a refusal: they rely on quietAbort leaving the whole
    // handler. If it were removed, the capture would go ahead with the companies just refused.
    auto refuse = [this](QWidget* focus, const QString& text) {
        ui::ShowMessageBox(nick() + text, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        focus->setFocus();
        ui::quietAbort();
    };
    if (origin.isEmpty())
        refuse(CbCapOrigem, u", defina a Empresa Origem para capturar !!!"_s);
    if (destination.isEmpty())
        refuse(CbCapDestino, u", defina a Empresa Destino para capturar !!!"_s);
    if (origin == destination)
        refuse(CbCapDestino, u", Empresa Origem não pode ser igual a Destino !!!"_s);
    // The capture drops and recreates the table this dataset reads, so the dataset is closed first
    // and opened again once the new table is there.
    Transfere.close();
    // The last three arguments share one type, so a swap would compile without complaint and
    // filter the wrong columns. The order is suppliers, groups, subgroups, which is not the order
    // of the lists on the dialog.
    Transfer(hub_).capture(origin, destination, checkedValues(CkFornecedor), checkedValues(CkGrupo), checkedValues(CkSubGrupo));
    PnEmpCap->hide();
    openTransfere();
    refreshWeight();
    // Set only after the capture has run, so that the fields name the companies the new rows were
    // made for.
    CbOrigem->setText(origin);
    CbDestino->setText(destination);
}

void TAutoria::openCompanyList(QLineEdit* company)
{
    // The list is placed in screen coordinates just under the field, as wide as the field and
    // twelve times its height: a field 24 high gives a list of 288.
    const QPoint below = company->mapToGlobal(QPoint(0, company->height()));
    shell::OpenComboLookup(hub_, u"empresa"_s, u"zivararede"_s, u"descricao"_s, QString(), company->width(), below.x(),
                           below.y(), company->height() * 12, company, true, shell::FieldTarget{}, nullptr);
}

void TAutoria::openCustomerList()
{
    // The chosen text is a trade name, the value BtUnirVendaCapturaClick looks for in the customer
    // table and then in the movement headers.
    const QPoint below = EdUnirVendaCliente->mapToGlobal(QPoint(0, EdUnirVendaCliente->height()));
    shell::OpenComboLookup(hub_, u"cliente"_s, u"zivararede"_s, u"fantasia"_s, QString(), EdUnirVendaCliente->width(),
                           below.x(), below.y(), EdUnirVendaCliente->height() * 12, EdUnirVendaCliente, true,
                           shell::FieldTarget{}, EdUnirVendaInicio);
}

// The sum is read from the table and not from the grid, so a change still being edited does not
// count until it is posted.
void TAutoria::refreshWeight() { EdPeso->setText(shell::FormatGeneral(Transfer(hub_).weight())); }

void TAutoria::setTransfereText(const QString& field, const QString& text)
{
    // The suggestion is the one column that may be typed in; text entered in another column is
    // dropped here without a message.
    if (field.compare(u"sugestao"_s, Qt::CaseInsensitive) != 0)
        ui::quietAbort();
    // The text is converted before the record goes into edit, so that text which is not a valid
    // amount does not leave an edit open.
    const double suggestion = shell::ValidTypedAmount(text, u"Sugestão"_s, nullptr, true);
    if (!editing(Transfere))
        Transfere.edit();
    Transfere.fieldByName(u"sugestao"_s).setAsFloat(suggestion);
    transfereModel->refreshCurrent();
    // Each typed value is posted at once. With 10 in the origin, typing 12 sets 12 on the record,
    // beforePost refuses it, and the cancel brings back the earlier suggestion.
    SalvarTransfereClick();
}

bool TAutoria::SalvarTransfereClick()
{
    // True means that nothing is left pending, either because no edit was open or because it was
    // posted. False means the post failed and the change was given up; callers then stop instead
    // of moving, sorting or confirming.
    if (!editing(Transfere))
        return true;
    const bool posted = ui::runGuarded([this] { Transfere.post(); });
    if (!posted)
        Transfere.cancel();
    // Done after success and failure alike, so that the grid shows the record as it now stands and
    // not the text that was typed.
    transfereModel->refresh();
    return posted;
}

void TAutoria::switchTransfer()
{
    if (Transfere.isEmpty())
        return;
    hub_.clock().restartIdleTimer();
    if (!editing(Transfere))
        Transfere.edit();
    // A value other than "S" becomes "S", so a blank flag is switched on first. The change passes
    // through the same post as a typed suggestion, with its balance check and the new weight.
    Transfere.fieldByName(u"transfere"_s).setAsString(Transfere.textOf(u"transfere"_s) == u"S"_s ? u"N"_s : u"S"_s);
    SalvarTransfereClick();
}

void TAutoria::ExcluirTransfereClick()
{
    if (!Transfere.isOpen() || Transfere.isEmpty())
        return;
    if (ui::ShowMessageBox(nick() + u", Deseja Excluir este Registro ?"_s, u"Responda-me"_s, u"?"_s) != u"SIM"_s)
        return;
    // This takes the row off the transfer list and leaves the product's stock row alone. The
    // weight is recomputed by hand below because its event is tied to posts, not to removals.
    Transfere.remove();
    transfereModel->reload();
    refreshWeight();
}

void TAutoria::SigaTransfereClick()
{
    const QString origin = CbOrigem->text().trimmed(), destination = CbDestino->text().trimmed();
    // Transfer::confirm reads the rows from the table, so an edit still open has to be posted
    // first or the old quantity would be transferred. If the post is refused, the confirmation
    // stops here.
    if (editing(Transfere) && !SalvarTransfereClick())
        return;
    Transfere.close();
    const TransferPosting posted = Transfer(hub_).confirm(origin, destination);
    // A refusal is something the user can put right, so the message stands as it is and the focus
    // goes to the company field at fault, if there is one. The dataset was closed above, which is
    // why each outcome opens it again.
    if (posted.refused) {
        openTransfere();
        ui::ShowMessageBox(nick() + u", "_s + posted.error, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        if (posted.field != TransferPosting::Field::None)
            (posted.field == TransferPosting::Field::Origin ? CbOrigem : CbDestino)->setFocus();
        return;
    }
    // Not refused and yet not done means that a read, the numbering or the write failed; the
    // message then adds that the list was kept.
    if (!posted.ok) {
        openTransfere();
        ui::ShowMessageBox(nick() + u", a Transferência não foi efetivada e a lista foi mantida: "_s + posted.error, u"Atenção"_s,
                           u"ERRO"_s, 0, ui::clRed);
        return;
    }
    ui::ShowMessageBox(nick() + u", Transferência efetivada com Sucesso, Documentos \r\n["_s + posted.entryNumber + u"] ["_s
                           + posted.exitNumber + u"] !!!"_s,
                       u"Atenção"_s, u"OK"_s);
    // The confirmed transfer has emptied the list, so this shows an empty grid and the weight
    // falls back to the sum of no rows.
    openTransfere();
    refreshWeight();
}

// ------------------------------------------------------------ the union of sales

void TAutoria::buildUnirVenda()
{
    PnUnirVenda = ui::panel(this, u"PnUnirVenda"_s);
    auto* v = new QVBoxLayout(PnUnirVenda);
    auto* g = new QGridLayout;
    EdUnirVendaCliente = ui::edit(PnUnirVenda, u"EdUnirVendaCliente"_s, 260);
    EdUnirVendaInicio = ui::edit(PnUnirVenda, u"EdUnirVendaInicio"_s, 90);
    EdUnirVendaFim = ui::edit(PnUnirVenda, u"EdUnirVendaFim"_s, 90);
    // Under this mask an empty field still reads as its two slashes, so testing for an empty text
    // would not find a missing date; the capture leaves that to ValidateDateText.
    EdUnirVendaInicio->setInputMask(u"99/99/9999"_s);
    EdUnirVendaFim->setInputMask(u"99/99/9999"_s);
    // Entering the customer's name opens the list of trade names.
    EdUnirVendaCliente->installEventFilter(this);
    // Each date has its calendar beside it.
    const auto calendar = [this](const char* name, QLineEdit* date) {
        auto* b = new QToolButton(PnUnirVenda);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(u"..."_s);
        b->setToolTip(u"Calendário"_s);
        // Without focus of its own, the button is skipped by the Tab key and a click on it leaves
        // the cursor where it was.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, ui::guarded([this, b, date] {
            const QPoint at = b->mapToGlobal(QPoint(0, b->height()));
            // The popup takes the vertical position before the horizontal one.
            shell::ShowCalendarPopup(hub_, date, {}, at.y(), at.x());
        }));
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(date);
        row->addWidget(b);
        return row;
    };
    CbUniaoEmpresa = ui::combo(PnUnirVenda, u"CbUniaoEmpresa"_s);
    CkUniaoVendaTipo = new QListWidget(PnUnirVenda);
    CkUniaoVendaTipo->setObjectName(u"CkUniaoVendaTipo"_s);
    // These captions are also keys: BtUnirVendaCapturaClick finds the kind of movement by
    // comparing the item's text with its own table. A caption changed here alone would be skipped
    // there without a message.
    for (const QString& kind : {u"Ordem de Serviço"_s, u"Pedido"_s, u"Saída Interna"_s, u"Venda"_s}) {
        auto* item = new QListWidgetItem(kind, CkUniaoVendaTipo);
        // A list item shows a check box only once a check state has been set, so this line is
        // needed even though the state is unchecked.
        item->setCheckState(Qt::Unchecked);
    }
    // Room for exactly the four kinds above, so the list needs no scrolling: with rows of 17 and a
    // frame of 1 this gives 68 + 2 + 4 = 74. A fifth kind would need a new factor.
    CkUniaoVendaTipo->setFixedHeight(4 * CkUniaoVendaTipo->sizeHintForRow(0) + 2 * CkUniaoVendaTipo->frameWidth() + 4);
    g->addWidget(ui::label(PnUnirVenda, u"LbUnirVendaCliente"_s, u"Nome do Cliente"_s), 0, 0);
    g->addWidget(EdUnirVendaCliente, 1, 0);
    g->addWidget(ui::label(PnUnirVenda, u"LbUnirVendaInicio"_s, u"Início"_s), 0, 1);
    g->addLayout(calendar("Image8", EdUnirVendaInicio), 1, 1);
    g->addWidget(ui::label(PnUnirVenda, u"LbUnirVendaFim"_s, u"Fim"_s), 0, 2);
    g->addLayout(calendar("Image9", EdUnirVendaFim), 1, 2);
    g->addWidget(ui::label(PnUnirVenda, u"LbUniaoEmpresa"_s, u"Empresa Destino"_s), 0, 3);
    g->addWidget(CbUniaoEmpresa, 1, 3);
    g->addWidget(ui::label(PnUnirVenda, u"LbUniaoVendaTipo"_s, u"Tipo Movimento"_s), 0, 4);
    g->addWidget(CkUniaoVendaTipo, 1, 4, 2, 1);
    g->addWidget(addButton(PnUnirVenda, u"BtUnirVendaCaptura"_s, u"Capturar e exibir os Movimentos que serão unidos"_s,
                           &TAutoria::BtUnirVendaCapturaClick),
                 2, 0, 1, 4);
    v->addLayout(g);
    // The movements that qualify, read only, with their total.
    DbgUnirVenda = new QTableView(PnUnirVenda);
    DbgUnirVenda->setObjectName(u"DbgUnirVenda"_s);
    unirVendaModel = new ui::QueryGridModel(this);
    // These field names are those the capture's union selects; "movimento" is an alias it gives to
    // the caption of the kind.
    unirVendaModel->bind(UnirVenda, {{.field = u"numero"_s, .title = u"Documento"_s},
                                     {.field = u"data"_s, .title = u"Data"_s},
                                     {.field = u"movimento"_s, .title = u"Tipo Movimento"_s},
                                     {.field = u"empresa"_s, .title = u"Empresa"_s},
                                     numberColumn(u"total"_s, u"Total"_s)});
    DbgUnirVenda->setModel(unirVendaModel);
    DbgUnirVenda->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgUnirVenda->verticalHeader()->hide();
    v->addWidget(DbgUnirVenda, 1);
    LbUnirVendaTotal = ui::label(PnUnirVenda, u"LbUnirVendaTotal"_s, QString());
    v->addWidget(LbUnirVendaTotal, 0, Qt::AlignRight);
    // Nothing is joined: "Siga" and "Excluir" look off and say why.
    auto* bar = new QHBoxLayout;
    for (const auto& [name, caption] : {std::pair{u"SigaUnirVenda"_s, u"Siga"_s}, std::pair{u"ExcluirUnirVenda"_s, u"Excluir"_s}}) {
        QPushButton* b = addButton(PnUnirVenda, name, caption, &TAutoria::unionWritesNothing);
        b->setStyleSheet(u"color: gray"_s);
        b->setToolTip(u"A união não grava nada nesta versão"_s);
        bar->addWidget(b);
    }
    QPushButton* esc = addButton(PnUnirVenda, u"SaidaUnirVenda"_s, u"Esc"_s, &TAutoria::AjusteSaidaClick);
    bar->addWidget(esc);
    setEscapeButton(esc);
    v->addLayout(bar);
}

void TAutoria::prepareUnirVendas()
{
    buildUnirVenda();
    hub_.lists().FillComboFromTable(CbUniaoEmpresa, hub_.ZivaraRede, u"empresa"_s, u"Descricao"_s, QString(), QString(), false, true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    showPanel(PnUnirVenda, u" Unir vendas gerando um Pré-Pedido Único"_s, u"Ao final da verificação Click em Siga para efetivar a União"_s);
    // The window grows to at least 900 by 500 but is not made smaller: a width of 700 becomes 900,
    // and one of 1200 stays.
    resize(std::max(width(), 900), std::max(height(), 500));
    EdUnirVendaCliente->setFocus();
}

void TAutoria::MontarUnirVendas(shell::HubContext& hub, QWidget* parent)
{
    runForm(hub, parent, &TAutoria::prepareUnirVendas);
}

void TAutoria::BtUnirVendaCapturaClick()
{
    db::Query q(&hub_.ZivaraRede);
    // A query that fails to open and a name that finds no customer end in the same message, and
    // the movements are not read. The name must match the trade name in full.
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      u"select recno from cliente where fantasia="_s + db::quote(EdUnirVendaCliente->text()) + u" limit 1"_s,
                                      false)
        || q.isEmpty()) {
        ui::ShowMessageBox(nick() + u", Cliente não encontrado !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        EdUnirVendaCliente->setFocus();
        ui::quietAbort();
    }
    // Both dates are checked before they are parsed into the queries below; each call gets the
    // field it is about.
    shell::ValidateDateText(EdUnirVendaInicio->text(), u"a data do Início"_s, EdUnirVendaInicio);
    shell::ValidateDateText(EdUnirVendaFim->text(), u"a data do Fim"_s, EdUnirVendaFim);
    // The checked kinds, each read from its own header table.
    using data::MovementKind;
    const std::pair<QString, MovementKind> kinds[] = {{u"Ordem de Serviço"_s, MovementKind::OS},
                                                      {u"Pedido"_s, MovementKind::Pedido},
                                                      {u"Saída Interna"_s, MovementKind::SaidaInterno},
                                                      {u"Venda"_s, MovementKind::Venda}};
    QStringList parts;
    for (int i = 0; i < CkUniaoVendaTipo->count(); ++i) {
        const QListWidgetItem* item = CkUniaoVendaTipo->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        for (const auto& [caption, kind] : kinds)
            if (caption == item->text()) {
                const data::DocumentKind& k = data::documentKind(kind);
                // UNION ALL matches columns by position, so each kind must select the same five in
                // the same order. The caption is selected as a constant because it is what tells
                // the kinds apart in the joined result. BETWEEN includes both of its bounds.
                parts << u"select numero,data,"_s + db::quote(caption) + u" as movimento,empresa,total from "_s + k.header.toString()
                             + u" where "_s + data::kindIn({kind}) + u" and cliente="_s + db::quote(EdUnirVendaCliente->text())
                             + u" and data between "_s + db::sqlDate(shell::ParseDateText(EdUnirVendaInicio->text()))
                             + u" and "_s + db::sqlDate(shell::ParseDateText(EdUnirVendaFim->text()));
            }
    }
    // With no kind checked the join below would yield an empty pair of brackets, which is not
    // valid SQL.
    if (parts.isEmpty()) {
        ui::ShowMessageBox(nick() + u", Marque em \"Tipo Movimento\" os movimentos a unir !!!"_s, u"Atenção"_s, u"OK"_s, 0,
                           ui::clYellow);
        CkUniaoVendaTipo->setFocus();
        ui::quietAbort();
    }
    UnirVenda.close();
    // The brackets around each select make the final ORDER BY apply to the whole union. With
    // "Pedido" and "Venda" checked the text is "(select ...) union all (select ...) order by
    // data,numero", which mixes both kinds by date.
    hub_.sql().OpenQueryRetrying(UnirVenda, hub_.ZivaraRede, u"("_s + parts.join(u") union all ("_s) + u") order by data,numero"_s,
                                 false);
    unirVendaModel->reload();
    DbgUnirVenda->resizeColumnsToContents();
    double total = 0;
    // Records count from 1, so the last one is recordCount itself. The walk moves the dataset the
    // grid is bound to, which is why it is set back to the first record afterwards.
    for (int row = 1; row <= UnirVenda.recordCount(); ++row) {
        UnirVenda.moveTo(row);
        total += UnirVenda.fieldByName(u"total"_s).asFloat();
    }
    UnirVenda.first();
    LbUnirVendaTotal->setText(u"%1 movimento(s)   Total: %2"_s.arg(UnirVenda.recordCount()).arg(shell::FormatMoneyText(total)));
    // Each successful capture ends with the same notice the two grey buttons give, so the listed
    // movements are not taken for joined ones.
    unionWritesNothing();
}

void TAutoria::unionWritesNothing()
{
    ui::ShowMessageBox(nick() + u", A união não grava nada nesta versão: os movimentos listados ficam como estão. "
                                "Para um Pré-Pedido único, lance-o na tela de Movimento (\"Pré-Pedido\")."_s,
                       u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
}

} // namespace stock::internal
