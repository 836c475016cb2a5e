// The filter panel of the lookup-table screen: one page per table family,
// "Siga" narrows the table, "Cancelar" shows every row again; its page
// "Gerar Numeração" numbers the envelopes.
#include "lookup/screen/filters.h"
#include "lookup/screen/tabelasadmin.h"
#include "shell/components/registerframe.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/panels.h"
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include "shell/cfg.h"

namespace lookup::internal {

namespace {

// The pages whose own line edits get help by a right click in buildFilterPanel. PgBordero and
// PgSintegra have no line edits of their own while the panel is built; the fields they show are
// the shared ones, which the helped list there names one by one.
const char* const kHelpPages[] = {"PgBordero", "PgCep", "PgCorreio", "PgGeraNumero", "PgPerfil", "PgSintegra"};

// Builds the style sheet from the hub's panel colours on each call, so FiltroClick and
// BtGeraNumeroClick colour their titles with the values the hub holds when the panel opens, not
// with those of the time it was built.
QString themed(const shell::HubContext& hub)
{
    return QStringLiteral("background-color: %1; color: %2;")
        .arg(ui::toQColor(hub.panels().CorSolidaColor).name(), ui::toQColor(hub.panels().CorSolidaFontColor).name());
}

} // namespace

// Builds the panel with all its pages and leaves it hidden. FiltroClick and BtGeraNumeroClick
// later pick the page to show and find widgets by object name, so a name set here is part of the
// contract with them and with the rules in filters.cpp: change one and the look-up there finds
// nothing.
void TTabelasAdmin::buildFilterPanel()
{
    PnFiltroBordero = new QFrame(this);
    PnFiltroBordero->setObjectName(QStringLiteral("PnFiltroBordero"));
    PnFiltroBordero->setFrameShape(QFrame::Box);
    PnFiltroBordero->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(PnFiltroBordero);
    PnFiltroTitulo = new QLabel(QStringLiteral("Filtro"), PnFiltroBordero);
    PnFiltroTitulo->setObjectName(QStringLiteral("PnFiltroTitulo"));
    PnFiltroTitulo->setAlignment(Qt::AlignCenter);
    PnFiltroTitulo->setMinimumHeight(24);
    l->addWidget(PnFiltroTitulo);
    PgFiltro = new QTabWidget(PnFiltroBordero);
    PgFiltro->setObjectName(QStringLiteral("PgFiltro"));
    l->addWidget(PgFiltro, 1);

    // The company and period fields that several pages share.
    PnCompartilhado = new QWidget;
    // This widget starts without a parent and belongs to no page. FiltroClick moves it onto the
    // page in use, and until then a search below PnFiltroBordero does not reach its fields.
    PnCompartilhado->setObjectName(QStringLiteral("PnCompartilhado"));
    {
        auto* g = new QGridLayout(PnCompartilhado);
        LbEmpresa = new QLabel(QStringLiteral("Empresa"), PnCompartilhado);
        LbEmpresa->setObjectName(QStringLiteral("LbEmpresa"));
        EdEmpresa = new QLineEdit(PnCompartilhado);
        EdEmpresa->setObjectName(QStringLiteral("EdEmpresa"));
        g->addWidget(LbEmpresa, 0, 0, 1, 3);
        g->addWidget(EdEmpresa, 1, 0, 1, 3);
        // Builds a label over a date field with its calendar button in one column, and returns the
        // line edit. The label is named "Lb" plus the field name, so EdInicio gets LbEdInicio,
        // which FiltroClick uses to hide the whole period.
        const auto dateField = [&](const char* name, const char* label, int column) {
            auto* lb = new QLabel(QLatin1String(label), PnCompartilhado);
            lb->setObjectName(QStringLiteral("Lb") + QLatin1String(name));
            const shell::DateField date = shell::dateField(hub_, this, PnCompartilhado, QLatin1String(name));
            QLineEdit* ed = date.edit;
            QToolButton* calendar = date.calendar;
            g->addWidget(lb, 2, column);
            auto* row = new QHBoxLayout;
            row->addWidget(ed);
            row->addWidget(calendar);
            g->addLayout(row, 3, column);
            return ed;
        };
        EdInicio = dateField("EdInicio", "Início", 0);
        EdFim = dateField("EdFim", "Fim", 1);
    }

    // Makes one tab for each page definition, in the order of the list. A field's label is named
    // "Lb" plus the field's own name, which is how LbFtPerfil, LbEdInicial and LbEdFinal are found
    // later.
    for (const FilterPageDef& def : filterPages()) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(def.page));
        auto* g = new QGridLayout(page);
        int row = 0;
        for (const FilterField& f : def.fields) {
            auto* label = new QLabel(QString::fromUtf8(f.label), page);
            label->setObjectName(QStringLiteral("Lb") + QLatin1String(f.name));
            auto* edit = new QLineEdit(page);
            edit->setObjectName(QLatin1String(f.name));
            if (f.date)
                edit->setInputMask(QStringLiteral("99/99/9999"));
            // Fields run in pairs, and each pair takes two grid rows: labels above, edits below.
            // Field 0 has its label in row 0, column 0; field 1 in row 0, column 1; field 5 gives
            // 5 / 2 * 2 = 4, so its label is in row 4, column 1 and its edit in row 5.
            g->addWidget(label, row / 2 * 2, row % 2);
            g->addWidget(edit, row / 2 * 2 + 1, row % 2);
            ++row;
        }
        const QString name = QLatin1String(def.page);
        if (name == QLatin1String("PgCorreio")) {
            CkConfirmado = new QCheckBox(QStringLiteral("Confirmado Recebimento"), page);
            CkConfirmado->setObjectName(QStringLiteral("CkConfirmado"));
            CkPendenteConfirmacao = new QCheckBox(QStringLiteral("Pendente de Confirmação"), page);
            CkPendenteConfirmacao->setObjectName(QStringLiteral("CkPendenteConfirmacao"));
            g->addWidget(CkConfirmado, 4, 0);
            g->addWidget(CkPendenteConfirmacao, 4, 1);
        }
        if (name == QLatin1String("PgGeraNumero")) {
            auto* lb = new QLabel(QStringLiteral("Números já Existentes"), page);
            lb->setObjectName(QStringLiteral("LbNumerosExistentes"));
            LbExistentes = new QListWidget(page);
            LbExistentes->setObjectName(QStringLiteral("LbExistentes"));
            // The two fields of this page fill grid rows 0 and 1, so the label takes row 2 and the
            // list row 3. A third or fourth field in the page definition would land on these same
            // rows.
            g->addWidget(lb, 2, 0, 1, 2);
            g->addWidget(LbExistentes, 3, 0, 1, 2);
        }
        // The row after the last used one takes the spare height, which keeps the fields together
        // at the top of the page.
        g->setRowStretch(g->rowCount(), 1);
        PgFiltro->addTab(page, QString::fromUtf8(def.caption));
    }
    // The pages are hidden from the last one back: hiding the current page
    // makes the next one current, and each page made current lays itself
    // out. The page a filter shows is made current when it shows.
    for (int i = PgFiltro->count() - 1; i >= 0; --i)
        PgFiltro->setTabVisible(i, false);

    auto* buttons = new QHBoxLayout;
    SigaFiltrar = shell::glyphButton(hub_, PnFiltroBordero, QStringLiteral("SigaFiltrar"), QStringLiteral("Siga"), QStringLiteral("siga.bmp"));
    BtCancelar = shell::glyphButton(hub_, PnFiltroBordero, QStringLiteral("BtCancelar"), QStringLiteral("Cancelar"), QStringLiteral("cancelar.bmp"));
    SaidaFiltrar = shell::glyphButton(hub_, PnFiltroBordero, QStringLiteral("SaidaFiltrar"), QStringLiteral("Esc"), QStringLiteral("saida.bmp"));
    buttons->addStretch(1);
    for (QToolButton* b : {SigaFiltrar, BtCancelar, SaidaFiltrar})
        buttons->addWidget(b);
    l->addLayout(buttons);
    connect(SigaFiltrar, &QToolButton::clicked, this, ui::guarded([this] { SigaFiltrarClick(); }));
    connect(BtCancelar, &QToolButton::clicked, this, ui::guarded([this] { BtCancelarClick(); }));
    connect(SaidaFiltrar, &QToolButton::clicked, this, ui::guarded([this] { SaidaFiltrarClick(); }));

    // Help by a right click on the buttons and on the fields of some pages.
    QList<QWidget*> helped = {SigaFiltrar, BtCancelar, SaidaFiltrar, EdEmpresa, EdInicio, EdFim};
    for (const char* page : kHelpPages)
        if (QWidget* w = PgFiltro->findChild<QWidget*>(QLatin1String(page)))
            for (QLineEdit* e : w->findChildren<QLineEdit*>())
                helped << e;
    for (QWidget* w : helped) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                ui::guarded([this, w] { shell::ShowHelpTopic(hub_, w->objectName()); }));
    }
    // PnCompartilhado is still without a parent here, so its children are missing from the panel's
    // own search and are added apart. Without that second list the company and period fields would
    // have neither the event filter nor the focus colours.
    QList<QWidget*> fields = PnFiltroBordero->findChildren<QWidget*>();
    fields += PnCompartilhado->findChildren<QWidget*>();
    for (QWidget* w : fields) {
        w->installEventFilter(this);
        if (qobject_cast<QLineEdit*>(w))
            ui::installFocusColours(w);
    }
    PnFiltroBordero->resize(520, 340);
    PnFiltroBordero->hide();
}

// Finds a line edit anywhere below the panel by its exact object name, or gives null. The shared
// fields EdEmpresa, EdInicio and EdFim are found only after FiltroClick has put PnCompartilhado on
// a page.
QLineEdit* TTabelasAdmin::filterEdit(const QString& name) const { return PnFiltroBordero->findChild<QLineEdit*>(name); }

// Opens the panel on the page that the current table's rule names, and does nothing for a table
// without a rule. It only prepares the page; the select runs when SigaFiltrarClick reads the
// fields.
void TTabelasAdmin::FiltroClick()
{
    const FilterRule* rule = filterRuleFor(nomeTabela_);
    if (!rule)
        return;
    const QString sheet = themed(hub_);
    PnFiltroTitulo->setStyleSheet(sheet);
    PnFiltroTitulo->setText(QStringLiteral("Filtro"));
    LbEmpresa->setStyleSheet(sheet);
    // The rule look-up ignores letter case, but the comparisons below are exact, so they work on a
    // lower-case copy of the name.
    const QString table = nomeTabela_.toLower();
    QWidget* page = PgFiltro->findChild<QWidget*>(QLatin1String(rule->page));
    if (table == QLatin1String("kitprima")) {
        PgFiltro->setTabText(PgFiltro->indexOf(page), QStringLiteral("Kit de Matéria Prima"));
        PnFiltroBordero->findChild<QLabel*>(QStringLiteral("LbFtPerfil"))->setText(QStringLiteral("Código do Produto"));
    }
    // The table indica uses the shared fields with a name alone: the label reads "Nome" and the
    // period is hidden. Captions and visibility are set for both cases, because the same widgets
    // also serve the Sintegra page, which needs the company label and both dates.
    const bool referrer = table == QLatin1String("indica");
    if (QWidget* bordero = PgFiltro->findChild<QWidget*>(QStringLiteral("PgBordero")))
        PgFiltro->setTabText(PgFiltro->indexOf(bordero), referrer ? QStringLiteral("Indicação") : QStringLiteral("Borderô"));
    LbEmpresa->setText(referrer ? QStringLiteral("Nome") : QStringLiteral("Empresa"));
    for (const char* name : {"EdInicio", "EdFim", "LbEdInicio", "LbEdFim", "CalEdInicio", "CalEdFim"})
        PnCompartilhado->findChild<QWidget*>(QLatin1String(name))->setVisible(!referrer);
    // The shared fields stand on the page shown.
    if (const FilterPageDef* def = filterPage(QLatin1String(rule->page)); def && def->shared) {
        // A widget has one parent, so the shared fields leave the page they stood on before. The
        // layout is asked first, so that opening the same page again does not add the widget
        // twice, and show() is needed because Qt hides a widget when its parent changes.
        PnCompartilhado->setParent(page);
        if (page->layout()->indexOf(PnCompartilhado) < 0)
            static_cast<QGridLayout*>(page->layout())->addWidget(PnCompartilhado, 0, 0, 1, 2);
        PnCompartilhado->show();
    }
    const int index = PgFiltro->indexOf(page);
    PgFiltro->setTabVisible(index, true);
    PgFiltro->setCurrentIndex(index);
    // The focus goes to the first field of the page definition. A shared page defines no fields,
    // so the first line edit found on it is kept, which is the company field.
    QLineEdit* first = page->findChild<QLineEdit*>();
    if (const FilterPageDef* def = filterPage(QLatin1String(rule->page)); def && !def->fields.empty())
        first = filterEdit(QLatin1String(def->fields.front().name));
    // The panel shrinks with a small window: at a width of 400 it becomes 390 wide, and from 530
    // upwards it stays at 520.
    PnFiltroBordero->resize(std::min(520, width() - 10), std::min(340, height() - 30));
    shell::ShowCenteredPanel(PnFiltroBordero, first, width(), height(), true);
    PnFiltroBordero->raise();
}

// Reopens the table's query from three members: nomeTabela_, filtroTabela_ and campoOrdem_.
// Callers must set filtroTabela_ before the call, either empty or starting with " where ". A null
// rule, as BtCancelarClick passes, keeps the "order by"; without an open table query object
// nothing happens.
void TTabelasAdmin::filterSelect(const FilterRule* rule, bool quiet)
{
    db::Query* q = tabelaAtual_;
    if (!q)
        return;
    // A row still being edited or inserted is cancelled, not posted, before the query is closed,
    // so its unsaved input does not survive a filter.
    if (q->state() != db::DatasetState::Browse)
        q->cancel();
    // For the table kit with "12" typed as the code, this gives select * from kit where KitCodigo
    // like '12%', followed by the order column. The condition text is used as it stands, so its
    // values have to be quoted by then, which filterCondition does.
    QString sql = QStringLiteral("select * from ") + nomeTabela_ + QStringLiteral(" ") + filtroTabela_;
    if (!rule || !(rule->flags & ff::NoOrder))
        sql += QStringLiteral(" order by ") + campoOrdem_;
    q->close();
    q->sql = sql;
    hub_.sql().OpenQueryRetrying(*q, *q->connection(), sql, !quiet);
    // The model is reloaded only after the query is open, and the cell is chosen after that, so
    // the row belongs to the new result. Record numbers count from 1 and grid rows from 0: record
    // 1 selects row 0, and a record number of 0 selects nothing.
    model_->reload();
    if (q->recNo() > 0)
        selectCell(q->recNo() - 1, 0);
    afterChange();
}

// Runs the action of the current page. On PgGeraNumero that is the numbering; on the others the
// typed fields become a where clause, the table is selected again and the panel closes. The old
// filter is dropped first, so conditions never add up from one use to the next.
void TTabelasAdmin::SigaFiltrarClick()
{
    filtroTabela_.clear();
    QWidget* active = PgFiltro->currentWidget();
    if (active && active->objectName() == QLatin1String("PgGeraNumero")) {
        geraNumeracao();
        return;
    }
    const FilterRule* rule = filterRuleFor(nomeTabela_);
    if (rule) {
        QStringList conditions;
        for (const FilterCond& c : rule->conds) {
            // A rule may name a field of its own page or a shared one. A field that is not found,
            // or one left blank, gives an empty condition and is left out, so it does not restrict
            // the rows.
            const QLineEdit* edit = filterEdit(QLatin1String(c.field));
            const QString condition = edit ? filterCondition(c, edit->text().trimmed()) : QString();
            if (!condition.isEmpty())
                conditions << condition;
        }
        // The two boxes exclude each other: with both or neither checked, no condition is added.
        // Pending covers null as well as the empty text, while a null fails the <>'' test in SQL.
        // The first condition has its own parentheses because it holds an "or" and the list is
        // joined by "and".
        if (rule->flags & ff::Mail) {
            if (CkPendenteConfirmacao->isChecked() && !CkConfirmado->isChecked())
                conditions << QStringLiteral("(quemconfirmou='' or quemconfirmou is null)");
            else if (CkConfirmado->isChecked() && !CkPendenteConfirmacao->isChecked())
                conditions << QStringLiteral("quemconfirmou<>''");
        }
        // With a code and a description typed for kit, the result is " where KitCodigo like '12%'
        // and Descricao like 'Jan%'". With nothing typed the filter stays empty, and the select
        // brings every row.
        if (!conditions.isEmpty())
            filtroTabela_ = QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
        // A rule with NeedsCondition runs no select when nothing was typed: the grid keeps its
        // rows and the panel just closes. Other rules then select the whole table.
        if (!((rule->flags & ff::NeedsCondition) && conditions.isEmpty())) {
            filterSelect(rule, rule->flags & ff::Quiet);
            shell::ColorGridTitles(Grid1, hub_.panels().CorSolidaColor, hub_.panels().CorSolidaFontColor, 0);
            colunaOrdem_ = 0;
            // The count is read after the select, so the title shows the filtered rows. A rule
            // with TitlesOnly, such as indica with its empty title, leaves the window title as it
            // was.
            if (!(rule->flags & ff::TitlesOnly))
                setWindowTitle(QString::fromUtf8(rule->title) + QString::number(hub_.schema().GetLastRecno(tabelaAtual_, QString(), QString()))
                               + QStringLiteral(" Registro(s)"));
        }
    }
    // The glass table: the first car that starts with the typed name.
    if (active && active->objectName() == QLatin1String("PgCarroVidro") && tabelaAtual_ && tabelaAtual_->isOpen()) {
        const QString car = filterEdit(QStringLiteral("FtCarro"))->text().trimmed();
        int row = 0;
        for (int r = 0; r < model_->rowCount(); ++r)
            if (model_->data(model_->index(r, std::max(0, model_->columnOf(QStringLiteral("carro")))), Qt::DisplayRole)
                    .toString()
                    .startsWith(car, Qt::CaseInsensitive)) {
                row = r;
                break;
            }
        if (model_->rowCount() > 0)
            rowChanged(row), selectCell(row, 0);
    }
    SaidaFiltrarClick();
}

// Removes the filter and selects the whole table. filtroTabela_ has to be empty before
// filterSelect, which builds its SQL from it. Only the shared fields are cleared here; the fields
// that belong to a page keep their text.
void TTabelasAdmin::BtCancelarClick()
{
    filtroTabela_.clear();
    EdEmpresa->clear();
    EdInicio->clear();
    EdFim->clear();
    filterSelect(nullptr, true);
    shell::ColorGridTitles(Grid1, hub_.panels().CorSolidaColor, hub_.panels().CorSolidaFontColor, colunaOrdem_);
    setWindowTitle(QStringLiteral("Tabela de ") + nomeTabela_ + QStringLiteral(" - ")
                   + QString::number(hub_.schema().GetLastRecno(tabelaAtual_, QString(), QString())) + QStringLiteral(" Registro(s)"));
    SaidaFiltrarClick();
}

// Closes the panel and gives the focus back to the grid. It is the "Esc" button and also the last
// step of the other two, and it leaves filtroTabela_ alone, so closing does not undo a filter.
void TTabelasAdmin::SaidaFiltrarClick()
{
    PnFiltroBordero->hide();
    // isHidden() tells whether the button itself was hidden, not whether it can be seen at this
    // moment, so a button hidden on purpose stays disabled.
    Imprimir->setEnabled(!Imprimir->isHidden());
    afterChange();
    Grid1->setFocus();
}

// ------------------------------------------------------------------ envelope numbers

void TTabelasAdmin::BtGeraNumeroClick()
{
    const QString sheet = themed(hub_);
    PnFiltroTitulo->setStyleSheet(sheet);
    PnFiltroTitulo->setText(QStringLiteral("Gerar Números"));
    for (const char* name : {"LbEdInicial", "LbEdFinal", "LbNumerosExistentes"})
        if (QLabel* l = PnFiltroBordero->findChild<QLabel*>(QLatin1String(name)))
            l->setStyleSheet(sheet);
    QWidget* page = PgFiltro->findChild<QWidget*>(QStringLiteral("PgGeraNumero"));
    PgFiltro->setTabVisible(PgFiltro->indexOf(page), true);
    // SigaFiltrarClick decides by the name of the current page, so making this page current is
    // what turns "Siga" into the numbering.
    PgFiltro->setCurrentWidget(page);
    PnFiltroBordero->resize(std::min(520, width() - 10), std::min(340, height() - 30));
    shell::ShowCenteredPanel(PnFiltroBordero, filterEdit(QStringLiteral("EdInicial")), width(), height(), true);
    PnFiltroBordero->raise();
}

// Writes one envelope row for each number from the first to the last, both included, and skips
// those that exist. From 10 to 12 with 11 present, 11 goes to the list and 10 and 12 are inserted.
// SigaFiltrarClick does not close the panel on this path, which leaves the list to be read.
void TTabelasAdmin::geraNumeracao()
{
    QLineEdit* first = filterEdit(QStringLiteral("EdInicial"));
    QLineEdit* last = filterEdit(QStringLiteral("EdFinal"));
    const qint64 inicial = shell::ParseIntegerText(first->text());
    const qint64 final = shell::ParseIntegerText(last->text());
    const QString nick = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario);
    if (inicial == 0) {
        ui::ShowMessageBox(nick + QStringLiteral(", o Número Inicial não pode ser igual a zero !!!"), QStringLiteral("Atenção"),
                           QStringLiteral("Erro"), 0, ui::clRed);
        first->setFocus();
        return;
    }
    // Equal numbers are refused too, so a run covers at least two: 5 to 5 is rejected, 5 to 6
    // writes up to two rows.
    if (inicial >= final) {
        ui::ShowMessageBox(nick + QStringLiteral(", o Número Final deve ser maior que o Número Inicial !!!"),
                           QStringLiteral("Atenção"), QStringLiteral("Erro"), 0, ui::clRed);
        last->setFocus();
        return;
    }
    LbExistentes->clear();
    db::Query scratch;
    // A number whose look-up failed is neither free nor taken: it is not
    // written, and the numbers left out are told at the end.
    QStringList unread, unwritten;
    QString readError;
    for (qint64 n = inicial; n <= final; ++n) {
        const QString number = QString::number(n);
        // Three outcomes are told apart here. A found number is only listed. When nothing was
        // found, the state of the scratch query decides: closed means the look-up itself failed,
        // open means the number is free and can be inserted. Testing the return value alone would
        // insert numbers whose existence is unknown.
        if (hub_.sql().LocateFields(scratch, hub_.ZivaraRede, QStringLiteral("envelope"), QStringLiteral("numero"), number,
                                    QStringLiteral("numero"), QString()))
            LbExistentes->addItem(number);
        else if (!scratch.isOpen()) {
            // Only the error of the first failed look-up is kept, as the closing message has room
            // for one cause.
            if (unread.isEmpty())
                readError = scratch.lastErrorText();
            unread << number;
        } else if (!hub_.sql().ExecNetworkSql(QStringLiteral("insert into envelope (numero,usado) VALUES (") + db::quote(number)
                                              + QStringLiteral(",'N')")))
            unwritten << number;
    }
    scratch.close();
    // The log records the range asked for, whether or not each number was written. Every insert is
    // a statement of its own, so a partial run keeps what it wrote, and repeating the range fills
    // only the gaps.
    hub_.auditLog().WriteAuditLog(QStringLiteral("Númeração de Envelope"),
                                  QStringLiteral("Geração de Numeração de ") + QString::number(inicial) + QStringLiteral(" até ")
                                      + QString::number(final));
    RefreshClick();
    // Numbers that already existed do not count as failures: a range that was wholly present still
    // ends with the green message.
    if (unread.isEmpty() && unwritten.isEmpty()) {
        ui::ShowMessageBox(nick + QStringLiteral(", Geração de Números concluída com sucesso !!!"), QStringLiteral("Atenção"),
                           QStringLiteral("Erro"), 0, ui::clGreen);
        return;
    }
    // The first numbers of each failure are named, the rest counted.
    const auto named = [](const QStringList& numbers) {
        // Twelve numbers from 100 on read "12 número(s) (100, 101, and so on up to 109 ...)": the
        // count covers them all, ten are written out, and the dots appear only when more than ten
        // failed.
        constexpr int shown = 10;
        return QString::number(numbers.size()) + QStringLiteral(" número(s) (") + numbers.mid(0, shown).join(QStringLiteral(", "))
               + (numbers.size() > shown ? QStringLiteral(" ...") : QString()) + QLatin1Char(')');
    };
    QStringList failures;
    if (!unread.isEmpty())
        failures << named(unread) + QStringLiteral(" não gerado(s), ") + shell::TableUnread(QStringLiteral("envelope"), readError, false);
    if (!unwritten.isEmpty())
        failures << named(unwritten) + QStringLiteral(" não gravado(s) no servidor");
    ui::ShowMessageBox(nick + QStringLiteral(", Geração de Números incompleta: ") + failures.join(QStringLiteral("; ")) + QStringLiteral(" !!!"),
                       QStringLiteral("Atenção"), QStringLiteral("Erro"), 0, ui::clRed);
}

} // namespace lookup::internal
