// The prospect register's list and its pages: the list grid, the data page
// of captioned fields with their drop-down lists and the captions that open
// their tables, the notes shown over the whole screen on a double click,
// and the visits of the prospect from the visit agenda.
#include "parties/clientepotencial.h"
#include "parties/entrylist.h"
#include "platform/ui/controltext.h"
#include "platform/ui/form.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/registergrid.h"
#include "shell/components/registerscreen.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/menu/screenkeys.h"
#include <QComboBox>
#include <QDateTime>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// The fields of the data page: field, caption, width of the field.
struct PageField {
    const char* field;
    const char16_t* caption;
    int width;
};
const PageField kDados[] = {
    {"TipoCli", u"Tipo do Cliente", 140},     {"FoneComercial", u"Fone Comercial", 140}, {"Celular", u"Celular", 140},
    {"Fax", u"Fax", 140},                     {"Identidade", u"Identidade", 140},       {"CPF", u"CPF", 140},
    {"CGC", u"C.N.P.J.", 160},                {"InscricaoEstadual", u"Inscrição Estadual", 140},
    {"InscricaoMunicipal", u"Inscrição Municipal", 140},                                {"Nascimento", u"Nascimento", 100},
    {"Email", u"Email", 260},                 {"Indicacao", u"Indicação", 200},        {"Ciente", u"Mídia Indicação", 140},
    {"Vendedor", u"Vendedor", 200},           {"Atividade", u"Atividade [ F3 ]", 140},   {"Endereco", u"Endereço", 300},
    {"Bairro", u"Bairro", 200},               {"Cidade", u"Cidade", 200},              {"Cep", u"CEP", 100},
    {"Pais", u"País", 160},                   {"Estado", u"Estado", 160},              {"UF", u"UF", 40},
    {"PlanoSaude", u"Plano de Saúde", 140},   {"Situacao", u"Situação", 160},          {"Extra1", u"Extra1", 140},
    {"Extra2", u"Extra2", 140},
};
constexpr int kMemoHeight = 60;

// The drop-down lists of the data page's fields.
const EntryList kEntryLists[] = {
    {"TipoCli", "tipocli", "tipo"},         {"Atividade", "atividad", "atividade"}, {"PlanoSaude", "convenio", "planosaude"},
    {"Indicacao", "indica", "Indicacao"},   {"Ciente", "ciente", "Descricao"},      {"Situacao", "situacao", "situacao"},
};
// The captions that open their lookup table: field, screen operation, and
// whether it opens modal.
const std::tuple<const char*, QLatin1String, bool> kCaptionTables[] = {
    {"Indicacao", lookup::screens::EditarIndica, true},
    {"Ciente", lookup::screens::EditarOrigemIndicacao, false},
    {"Situacao", lookup::screens::EditarSituacao, false},
};

// Shows a value in a field of the page, leaving a field that holds it as it is.
void setFieldWidgetText(QWidget* w, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() != text)
            e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->currentText() != text)
            c->setEditText(text);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        if (m->toPlainText() != text)
            m->setPlainText(text);
    }
}

ui::GridColumn dateTimeColumn(const QString& field, const QString& title, const QString& format)
{
    return {.field = field, .title = title, .editable = true, .alignment = int(Qt::AlignCenter), .text = [format](const db::Field& f) {
                return f.isNull() ? QString() : f.asDateTime().toString(format);
            }};
}

} // namespace

void TClientePotencial::buildList()
{
    cliPotModel = new ui::QueryGridModel(this);
    cliPotModel->bind(CliPot, {dateTimeColumn(u"Inclusao"_s, u"Inclusão"_s, u"dd/MM/yy hh:mm"_s),
                               dateTimeColumn(u"Contato"_s, u"Contato"_s, u"dd/MM hh:mm"_s),
                               {.field = u"Empresa"_s, .title = u"Empresa (F3)"_s, .editable = true},
                               {.field = u"Fantasia"_s, .title = u"Nome Fantasia"_s, .editable = true},
                               {.field = u"Nome"_s, .title = u"Razão Social"_s, .editable = true},
                               {.field = u"Apelido"_s, .title = u"Nome Contato"_s, .editable = true},
                               {.field = u"FoneResidencial"_s, .title = u"Fone Residêncial"_s, .editable = true}});
    cliPotModel->setCellEditor([this](int row, const QString& field, const QString& text) {
        if (row != CliPot.recNo() - 1 && !register_->goToRow(row))
            return false;
        setFieldText(field, text);
        return true;
    });
    // The read-only columns are silver.
    cliPotModel->setCellRule([](int, int column, int role) -> QVariant {
        if (column <= 1 && role == Qt::BackgroundRole)
            return QColor(0xC0, 0xC0, 0xC0);
        return {};
    });
    DbgCliente = shell::registerGrid(this, u"DbgCliente"_s, cliPotModel, {130, 100, 110, 220, 220, 110, 110}, this);
    connect(DbgCliente->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui::runGuarded([&] { sortBy(column); }); });
}

void TClientePotencial::buildPages()
{
    Pagina = new QTabWidget(this);
    Pagina->setObjectName(u"Pagina"_s);
    auto* dados = new QWidget(Pagina);
    dados->setObjectName(u"Dados do Cliente"_s);
    auto* grid = new QGridLayout(dados);
    grid->setVerticalSpacing(2);
    const int perColumn = (int(std::size(kDados)) + 2) / 3;
    int i = 0;
    for (const PageField& p : kDados) {
        const QString field = QString::fromLatin1(p.field);
        QWidget* w = nullptr;
        if (field == u"Vendedor"_s || field == u"Pais"_s || field == u"Estado"_s) {
            QComboBox* c = ui::combo(dados, field);
            c->setEditable(true);
            connect(c, &QComboBox::activated, this, [this, c, field] {
                if (!register_->showing() && CliPot.isOpen() && CliPot.currentRow() && c->currentText() != CliPot.textOf(field))
                    ui::runGuarded([&] { setFieldText(field, c->currentText()); });
            });
            connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, c, field] {
                if (!register_->showing() && CliPot.isOpen() && CliPot.currentRow() && c->currentText() != CliPot.textOf(field))
                    ui::runGuarded([&] { setFieldText(field, c->currentText()); });
            });
            w = c;
        } else {
            QLineEdit* e = ui::edit(dados, field);
            e->setMaximumWidth(p.width + 40);
            if (field == u"Nascimento"_s)
                e->setInputMask(u"99/99/9999"_s);
            const auto store = ui::oncePerChange(e, [this, e, field] {
                if (register_->showing() || !CliPot.isOpen() || !CliPot.currentRow())
                    return;
                const QString stored = field == u"Nascimento"_s ? CliPot.fieldByName(field).asDate().toString(u"dd/MM/yyyy"_s)
                                                                : CliPot.textOf(field);
                if (e->text() == stored || (field == u"Nascimento"_s && stored.isEmpty() && e->text() == u"//"_s))
                    return;
                ui::runGuarded([&] { setFieldText(field, e->text()); });
            });
            connect(e, &QLineEdit::editingFinished, this, store);
            // A value chosen from the drop-down list is written, not typed:
            // it is stored at once.
            if (entryListOf(kEntryLists, field))
                connect(e, &QLineEdit::textChanged, this, [e, store] {
                    if (!e->isModified())
                        store();
                });
            // Enter stores the field (editingFinished) and moves on.
            connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
            w = e;
        }
        w->installEventFilter(this);
        edits.insert(field, w);
        QString caption = QString::fromUtf16(p.caption);
        if (field == u"Extra1"_s || field == u"Extra2"_s) {
            const QString configured =
                shell::cfg::get(hub_.settings, field == u"Extra1"_s ? shell::cfg::ClienteExtra1 : shell::cfg::ClienteExtra2).trimmed();
            if (!configured.isEmpty())
                caption = configured;
        }
        QLabel* l = ui::label(dados, u"Lb"_s + field, caption);
        l->setBuddy(w);
        for (const auto& [tableField, operation, modal] : kCaptionTables)
            if (field == QLatin1String(tableField)) {
                l->setProperty("lookupScreen", QString(operation));
                l->setProperty("lookupModal", modal);
                l->setCursor(Qt::PointingHandCursor);
                l->setToolTip(u"Click aqui para Editar a Tabela de "_s + caption);
                l->installEventFilter(this);
            }
        grid->addWidget(l, i % perColumn, (i / perColumn) * 2);
        grid->addWidget(w, i % perColumn, (i / perColumn) * 2 + 1);
        ++i;
    }
    auto* obs = new QPlainTextEdit(dados);
    obs->setObjectName(u"Historico"_s);
    obs->setMaximumHeight(kMemoHeight);
    obs->setToolTip(u"Duplo Click: Página Inteira"_s);
    obs->viewport()->installEventFilter(this);
    edits.insert(u"Historico"_s, obs);
    grid->addWidget(ui::label(dados, u"LbHistorico"_s, u"Obs.:"_s), perColumn, 0);
    grid->addWidget(obs, perColumn, 1, 1, 5);
    obs->installEventFilter(this);
    memoRow_ = perColumn;
    // The notes are stored as they are typed, as the other fields when
    // they are left.
    connect(obs, &QPlainTextEdit::textChanged, this, [this, obs] {
        if (register_->showing() || !CliPot.isOpen() || !CliPot.currentRow() || obs->toPlainText() == CliPot.textOf(u"Historico"_s))
            return;
        ui::runGuarded([&] { setFieldText(u"Historico"_s, obs->toPlainText()); });
    });
    Pagina->addTab(dados, u"Dados do Cliente"_s);

    auto* visitas = new QWidget(Pagina);
    visitas->setObjectName(u"Visitas"_s);
    auto* v = new QVBoxLayout(visitas);
    agendaModel = new ui::QueryGridModel(this);
    agendaModel->bind(Agenda, {{.field = u"Vendedor"_s, .title = u"Vendedor [F3]"_s},
                               dateTimeColumn(u"DataInicio"_s, u"Data Inicio"_s, u"dd/MM/yyyy hh:mm"_s),
                               dateTimeColumn(u"DataFim"_s, u"Data Fim"_s, u"dd/MM/yyyy hh:mm"_s),
                               {.field = u"Contato"_s, .title = u"Contato"_s},
                               {.field = u"VendaGerada"_s, .title = u"Venda Gerada"_s}});
    DbgAgenda = shell::browseGrid(visitas, u"DbgAgenda"_s, agendaModel, {200, 170, 170}, this);
    MemoAgenda = new QPlainTextEdit(visitas);
    MemoAgenda->setObjectName(u"MemoAgenda"_s);
    MemoAgenda->setReadOnly(true);
    MemoAgenda->setMaximumHeight(80);
    connect(DbgAgenda->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && Agenda.isOpen() && Agenda.moveTo(current.row() + 1))
            MemoAgenda->setPlainText(Agenda.textOf(u"Observacao"_s));
    });
    v->addWidget(DbgAgenda, 1);
    v->addWidget(MemoAgenda);
    Pagina->addTab(visitas, u"Visitas"_s);
    connect(Pagina, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { showVisits(); }); });
}


void TClientePotencial::showFields()
{
    const bool any = CliPot.isOpen() && CliPot.currentRow();
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        QString text;
        if (any && CliPot.hasField(it.key()))
            text = it.key() == u"Nascimento"_s ? CliPot.fieldByName(it.key()).asDate().toString(u"dd/MM/yyyy"_s) : CliPot.textOf(it.key());
        setFieldWidgetText(it.value(), text);
    }
    if (any) {
        const QModelIndex current = DbgCliente->currentIndex();
        const int row = CliPot.recNo() - 1;
        if (!current.isValid() || current.row() != row)
            DbgCliente->setCurrentIndex(cliPotModel->index(row, current.isValid() && current.column() > 1 ? current.column() : 3));
    }
    showVisits();
}

void TClientePotencial::showVisits()
{
    const QString name = CliPot.isOpen() && CliPot.currentRow() ? CliPot.textOf(u"Fantasia"_s) : QString();
    hub_.sql().OpenQueryRetrying(Agenda, hub_.ZivaraRede,
                                 u"select * from agenda where Fantasia="_s + db::quote(name) + u" order by DataInicio"_s, false);
    agendaModel->reload();
    MemoAgenda->setPlainText(Agenda.isOpen() && !Agenda.isEmpty() ? Agenda.textOf(u"Observacao"_s) : QString());
}

void TClientePotencial::toggleMemoPage()
{
    auto* memo = static_cast<QPlainTextEdit*>(edits.value(u"Historico"_s));
    auto* page = Pagina->widget(0);
    auto* grid = static_cast<QGridLayout*>(page->layout());
    if (!memoFull_) {
        grid->removeWidget(memo);
        memo->setParent(this);
        memo->setMaximumHeight(QWIDGETSIZE_MAX);
        memo->setGeometry(rect());
        memo->show();
        memo->raise();
    } else {
        memo->setParent(page);
        memo->setMaximumHeight(kMemoHeight);
        grid->addWidget(memo, memoRow_, 1, 1, 5);
        memo->show();
    }
    memoFull_ = !memoFull_;
    memo->setFocus();
}

void TClientePotencial::resizeEvent(QResizeEvent* event)
{
    ui::Screen::resizeEvent(event);
    if (memoFull_)
        edits.value(u"Historico"_s)->setGeometry(rect());
}

QWidget* TClientePotencial::nextField(const QString& field) const
{
    for (size_t i = 0; i + 1 < std::size(kDados); ++i)
        if (field == QLatin1String(kDados[i].field))
            return edits.value(QString::fromLatin1(kDados[i + 1].field));
    return edits.value(u"Historico"_s);
}


void TClientePotencial::fillLists()
{
    // The salespeople still working and the resellers; the countries; the states.
    auto fill = [this](const char* field, const QString& sql) {
        auto* c = qobject_cast<QComboBox*>(edits.value(QString::fromLatin1(field)));
        c->clear();
        db::Query q(&hub_.ZivaraRede);
        if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql, false))
            return;
        for (q.first(); !q.eof(); q.next())
            c->addItem(q.field(0).asString());
    };
    fill("Vendedor", u"select distinct Nome from vendedor where tipo='VENDEDOR' and (Demissao='' or Demissao is null) union "
                     u"select distinct Fantasia from revenda where (Demissao='' or Demissao is null) order by 1"_s);
    fill("Pais", u"select distinct pais from pais order by pais"_s);
    fill("Estado", u"select Descricao from estado order by Codigo"_s);
}

bool TClientePotencial::pageEvent(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Entering a field of a drop-down list lists its table.
        auto* e = qobject_cast<QLineEdit*>(watched);
        const EntryList* list = e ? entryListOf(kEntryLists, edits.key(e)) : nullptr;
        if (list && !e->isReadOnly() && CliPot.isOpen() && CliPot.currentRow()
            && entersField(static_cast<QFocusEvent*>(event)->reason()))
            ui::runGuarded([&] { openEntryList(hub_, *list, e, nextField(edits.key(e))); });
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == static_cast<QPlainTextEdit*>(edits.value(u"Historico"_s))->viewport()) {
        toggleMemoPage();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto* l = qobject_cast<QLabel*>(watched); l && l->property("lookupScreen").isValid()) {
            const QString caption = l->text();
            ui::runGuarded([&] {
                shell::Screens::open(hub_, l->property("lookupScreen").toString(),
                                     l->property("lookupModal").toBool() ? QStringList{u"M"_s} : QStringList{}, this, caption);
            });
            return true;
        }
    }
    // Delete empties the salesperson and the activity.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete
        && (watched == edits.value(u"Vendedor"_s) || watched == edits.value(u"Atividade"_s))) {
        const QString field = edits.key(static_cast<QWidget*>(watched));
        ui::runGuarded([&] {
            setFieldText(field, QString());
            register_->show();
        });
        return true;
    }
    return false;
}

} // namespace parties::internal
