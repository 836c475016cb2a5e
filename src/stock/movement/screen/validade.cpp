// The document screen's batch panel: the expiry date and balance of the
// current line's batch, and a small search over every batch row.
#include "stock/movement/screen/estoquesaida.h"
#include "platform/ui/screenfit.h"
#include "stock/movement/internal.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// The search fields and the grid hand their keys to the panel.
class WatchedKeysFilter : public QObject {
public:
    WatchedKeysFilter(QObject* parent, std::function<bool(QObject*, QKeyEvent*)> handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        bool consumed = false;
        ui::runGuarded([&] { consumed = handler_(watched, static_cast<QKeyEvent*>(event)); });
        return consumed;
    }

private:
    std::function<bool(QObject*, QKeyEvent*)> handler_;
};


} // namespace

QObject* panelKeyFilter(QObject* parent, std::function<bool(QObject*, QKeyEvent*)> handler)
{
    return new WatchedKeysFilter(parent, std::move(handler));
}

void TEstoqueSaida::buildValidityPanel()
{
    using namespace ui::layout;
    PnValidade = ui::panel(this, u"PnValidade"_s);
    PnValidade->setFrameShape(QFrame::Box);
    PnValidade->setAutoFillBackground(true);
    QLabel* title = ui::label(PnValidade, u"LbValidade"_s, u"Validade"_s);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    CbEmpresaValidade = ui::combo(PnValidade, u"CbEmpresaValidade"_s);
    CbEmpresaValidade->setEditable(true);
    CbEmpresaValidade->setMinimumWidth(140);
    EdCodigoValidade = ui::edit(PnValidade, u"EdCodigoValidade"_s, 110);
    EdLoteValidade = ui::edit(PnValidade, u"EdLoteValidade"_s, 110);
    EdNumeroSerie = ui::edit(PnValidade, u"EdNumeroSerie"_s, 130);

    DbgValidade = new QTableView(PnValidade);
    DbgValidade->setObjectName(u"DbgValidade"_s);
    DbgValidade->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgValidade->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                 | QAbstractItemView::EditKeyPressed);
    DbgValidade->verticalHeader()->setDefaultSectionSize(18);
    DbgValidade->verticalHeader()->setFixedWidth(12);
    DbgValidade->setMinimumSize(640, 220);
    validadeModel = new ui::QueryGridModel(DbgValidade);
    const auto dateText = [](const db::Field& f) {
        const QDate d = f.isNull() ? QDate() : f.asDate();
        return d.isValid() && d.year() > 1900 ? d.toString(u"dd/MM/yyyy"_s) : QString();
    };
    validadeModel->bind(module->dataset(u"Validade"_s),
                        {{.field = u"EMPRESA"_s, .title = u"Empresa"_s},
                         {.field = u"CODIGO"_s, .title = u"Código"_s, .editable = true},
                         {.field = u"LOTE"_s, .title = u"Lote"_s},
                         {.field = u"VALIDADE"_s, .title = u"Validade"_s, .editable = true, .text = dateText},
                         {.field = u"SALDO"_s, .title = u"Saldo"_s, .alignment = int(Qt::AlignRight | Qt::AlignVCenter)},
                         {.field = u"NUMEROSERIE"_s, .title = u"Número Série"_s, .editable = true}});
    validadeModel->setCellEditor([this](int row, const QString& field, const QString& text) {
        db::Query& v = module->dataset(u"Validade"_s);
        if (!editing(v) && row != v.recNo() - 1 && !v.moveTo(row + 1))
            return false;
        QString value = text;
        if (field == u"VALIDADE"_s && !text.trimmed().isEmpty()) {
            QDate date;
            if (!shell::TryTextToDate(text, date))
                ui::quietAbort();
            value = date.toString(u"dd/MM/yyyy"_s);
        }
        if (!editing(v))
            v.edit();
        module->setFieldText(v, field, value);
        validadeModel->refreshCurrent();
        return true;
    });
    // The batch's own columns stand on silver, the focused cell on yellow.
    validadeModel->setCellRule([this](int row, int column, int role) -> QVariant {
        if (row < 0 || role != Qt::BackgroundRole)
            return {};
        const QModelIndex current = DbgValidade->currentIndex();
        if (DbgValidade->hasFocus() && current.row() == row && current.column() == column)
            return ui::toQColor(ui::clYellow);
        const QString field = validadeModel->fieldName(column);
        if (field == u"EMPRESA"_s || field == u"LOTE"_s || field == u"SALDO"_s)
            return ui::toQColor(ui::clSilver);
        return {};
    });
    DbgValidade->setModel(validadeModel);
    DbgValidade->horizontalHeader()->setStretchLastSection(true);
    connect(DbgValidade->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { ui::runGuarded([&] { DbgValidadeTitleClick(section); }); });
    connect(DbgValidade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                db::Query& v = module->dataset(u"Validade"_s);
                if (!current.isValid() || !v.isOpen() || current.row() == v.recNo() - 1 || editing(v))
                    return;
                ui::runGuarded([&] { v.moveTo(current.row() + 1); });
            });

    const auto button = [&](const char* name, const QString& caption, void (TEstoqueSaida::*run)()) {
        QPushButton* b = ui::button(PnValidade, QString::fromLatin1(name), caption, Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, run] { ui::runGuarded([this, run] { (this->*run)(); }); });
        buttons.insert(b->objectName(), b);
        return b;
    };
    QPushButton* incluir = button("ValidadeIncluir", u"Incluir"_s, &TEstoqueSaida::ValidadeIncluirClick);
    QPushButton* excluir = button("ValidadeExcluir", u"Excluir"_s, &TEstoqueSaida::ValidadeExcluirClick);
    QPushButton* salvar = button("ValidadeSalvar", u"Salvar"_s, &TEstoqueSaida::ValidadeSalvarClick);
    QPushButton* busca = button("ValidadeBusca", u"Busca"_s, &TEstoqueSaida::ValidadeBuscaClick);
    QPushButton* sair = button("ValidadeSair", u"Esc"_s, &TEstoqueSaida::ValidadeSairClick);

    Column{Margins{6, 6, 6, 6},
           Spacing{4},
           title,
           Row{Spacing{4}, ui::label(PnValidade, u"LbEmpresaValidade"_s, u"Empresa"_s), CbEmpresaValidade,
               ui::label(PnValidade, u"LbCodigoValidade"_s, u"Código"_s), EdCodigoValidade,
               ui::label(PnValidade, u"LbLoteValidade"_s, u"Lote"_s), EdLoteValidade, Stretch{}},
           Row{Spacing{4}, ui::label(PnValidade, u"LbNumeroSerie"_s, u"Número Série"_s), EdNumeroSerie, busca, Stretch{}},
           DbgValidade,
           Row{Spacing{4}, incluir, excluir, salvar, Stretch{}, sair}}
        .attachTo(PnValidade);

    QObject* keys = panelKeyFilter(PnValidade, [this](QObject* watched, QKeyEvent* k) {
        if (k->key() == Qt::Key_Escape) {
            ValidadeSairClick();
            return true;
        }
        if (!ui::isEnterKey(k))
            return false;
        if (watched == DbgValidade) {
            db::Query& v = module->dataset(u"Validade"_s);
            const QModelIndex at = DbgValidade->currentIndex();
            if (validadeModel->fieldName(at.column()) == u"SALDO"_s) {
                if (editing(v))
                    ValidadeSalvarClick();
                else
                    ValidadeIncluirClick();
            } else if (at.isValid()) {
                DbgValidade->setCurrentIndex(validadeModel->index(at.row(), std::min(at.column() + 1, validadeModel->columnCount() - 1)));
            }
            return true;
        }
        if (watched == CbEmpresaValidade)
            EdCodigoValidade->setFocus();
        else if (watched == EdCodigoValidade)
            EdLoteValidade->setFocus();
        else if (watched == EdLoteValidade)
            ValidadeBuscaClick();
        return true;
    });
    for (QWidget* w : {static_cast<QWidget*>(DbgValidade), static_cast<QWidget*>(CbEmpresaValidade),
                       static_cast<QWidget*>(EdCodigoValidade), static_cast<QWidget*>(EdLoteValidade),
                       static_cast<QWidget*>(EdNumeroSerie)})
        w->installEventFilter(keys);
    PnValidade->hide();
}

void TEstoqueSaida::showValidityPanel()
{
    validadeModel->reload();
    shell::ColorGridTitles(DbgValidade, ui::clSilver, ui::clBlack, ColunaOrdemValidade);
    if (CbEmpresaValidade->count() == 0) {
        db::Query companies(&hub_.ZivaraRede);
        if (companies.open(u"select descricao from empresa order by descricao"_s))
            for (companies.first(); !companies.eof(); companies.next())
                CbEmpresaValidade->addItem(companies.field(0).asString());
        CbEmpresaValidade->setCurrentIndex(-1);
    }
    PnValidade->adjustSize();
    PnValidade->resize(std::min(PnValidade->width(), width()), std::min(PnValidade->height(), height()));
    shell::ShowCenteredPanel(PnValidade, DbgValidade, width(), height(), true);
}

void TEstoqueSaida::BtValidadeClick()
{
    if (historyShown()) {
        ui::ShowMessageBox(nick() + u" Não é possível Lançar Validade no Histórico !!!  Verifique Por Favor."_s, u"Atenção"_s,
                           u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    db::Query& d = module->Detalhe();
    const bool line = d.isOpen() && (!d.isEmpty() || editing(d));
    if (!line || txt(d, u"LOTE"_s).trimmed().isEmpty()) {
        ui::ShowMessageBox(nick() + u" Não é possível Lançar Validade sem definir o número do Lote !!!  Verifique Por Favor."_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        focusGrid(Grid::Items, u"LOTE"_s, true);
        ui::quietAbort();
    }
    const QString company = txt(d, u"EMPRESA"_s).isEmpty() ? txt(module->Venda(), u"EMPRESA"_s) : txt(d, u"EMPRESA"_s);
    db::Query& v = module->dataset(u"Validade"_s);
    hub_.sql().OpenQueryRetrying(v, hub_.ZivaraRede,
                                 u"select * from validade where Empresa="_s + db::quote(company) + u" and Codigo="_s
                                     + db::quote(txt(d, u"CODIGO"_s)) + u" and Lote="_s + db::quote(txt(d, u"LOTE"_s)),
                                 true);
    if (kind_ != Kind::Venda && v.isOpen()) {
        if (v.isEmpty())
            v.append();
        else
            v.edit();
    }
    showValidityPanel();
    focusBatchDate();
}

void TEstoqueSaida::focusBatchDate()
{
    db::Query& v = module->dataset(u"Validade"_s);
    const int row = std::max(0, v.isOpen() ? v.recNo() - 1 : 0);
    DbgValidade->setCurrentIndex(validadeModel->index(row, validadeModel->columnOf(u"VALIDADE"_s)));
    DbgValidade->setFocus();
}

void TEstoqueSaida::ValidadeIncluirClick()
{
    db::Query& v = module->dataset(u"Validade"_s);
    if (!v.isOpen())
        return;
    v.append();
    validadeModel->reload();
    focusBatchDate();
}

void TEstoqueSaida::ValidadeSalvarClick()
{
    db::Query& v = module->dataset(u"Validade"_s);
    if (!editing(v))
        return;
    v.post();
    validadeModel->reload();
}

void TEstoqueSaida::ValidadeExcluirClick()
{
    db::Query& v = module->dataset(u"Validade"_s);
    if (!v.isOpen() || v.isEmpty())
        return;
    if (ui::ShowMessageBox(nick() + u", Deseja Excluir este Registro ?"_s, u"Responda-me"_s, u"?"_s, 0, ui::clYellow)
        != u"SIM"_s)
        return;
    if (editing(v))
        v.cancel();
    if (!v.isEmpty())
        v.remove();
    validadeModel->reload();
}

void TEstoqueSaida::ValidadeSairClick()
{
    db::Query& v = module->dataset(u"Validade"_s);
    if (editing(v))
        v.cancel();
    validadeModel->reload();
    PnValidade->hide();
    focusGrid(Grid::Items, QString(), true);
}

void TEstoqueSaida::openValidity()
{
    db::Query& v = module->dataset(u"Validade"_s);
    if (editing(v))
        v.cancel();
    hub_.sql().OpenQueryRetrying(v, hub_.ZivaraRede, u"select * from validade "_s + validadeWhere_ + u" order by "_s + validadeOrder_,
                                 true);
    validadeModel->reload();
    shell::ColorGridTitles(DbgValidade, ui::clSilver, ui::clBlack, ColunaOrdemValidade);
}

void TEstoqueSaida::ValidadeBuscaClick()
{
    validadeOrder_ = u"Codigo"_s;
    QString condition;
    const auto add = [&](const QString& term) { condition += (condition.isEmpty() ? u" where "_s : u" and "_s) + term; };
    const QString company = CbEmpresaValidade->currentText().trimmed();
    if (!company.isEmpty())
        add(u"Empresa="_s + db::quote(company));
    // Each field matches the start of its column, its text taken literally.
    const std::pair<QLineEdit*, const char*> prefixes[] = {
        {EdCodigoValidade, "Codigo"}, {EdNumeroSerie, "NumeroSerie"}, {EdLoteValidade, "Lote"}};
    for (const auto& [edit, column] : prefixes)
        if (!edit->text().isEmpty())
            add(QLatin1String(column) + u" like '"_s + db::likeEscape(edit->text()) + u"%'"_s);
    validadeWhere_ = condition;
    ColunaOrdemValidade = validadeModel->columnOf(validadeOrder_);
    openValidity();
    DbgValidade->setFocus();
}

void TEstoqueSaida::DbgValidadeTitleClick(int column)
{
    const QString field = validadeModel->fieldName(column);
    if (field.isEmpty())
        return;
    ColunaOrdemValidade = column;
    validadeOrder_ = field;
    openValidity();
}

} // namespace stock::internal
