/*
 * Shows a company's overdue customer debts in one window, with the contact log of the customer
 * under the cursor, a panel to agree on instalments and a panel for letters, listings and
 * receipts. The filter fields become a stored selection, and readList runs it, then refills the
 * marks, rates and row ages that the grid's drawing reads from memory. Moving the list cursor goes
 * through currentChanged, which saves or drops a half-typed contact before it loads the next
 * customer's log. The payment panel works on debts taken when it opens, and any reread of the list
 * or change of marks throws that plan away. Refusals show a message and leave the handler through
 * quietAbort, so the code after them counts on not being reached.
 */
#include "finance/collection/cobranca.h"
#include "shell/components/popuppanel.h"
#include "finance/finance_api.h"
#include "platform/db/sqltext.h"
#include "platform/print/pages.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/form.h"
#include "printing/api/impgenerico04.h"
#include "printing/api/notasimplesa4.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/registerframe.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/prices.h"
#include "data/genericodb.h"
#include "finance/ledger/ledgerlist.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/office.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace finance::internal {

namespace {

// The filter panel's fields: name, caption.
struct CollFilterField {
    // The object name of the edit, by which field() finds it later; the label beside it gets the
    // same name with "Lb" in front. A changed name has to be changed in FiltroSigaClick and the
    // other callers as well.
    const char16_t* name;
    const char16_t* caption;
};
// The order counts: buildFilterPanel places the fields by position, and its grid names 36 widgets,
// a label and an edit for each of the 18 entries. A field added or taken out here needs the grid's
// indexes changed too.
constexpr CollFilterField kCollFilterFields[] = {
    {u"ClienteFilter", u"Cliente"},           {u"RegistroFilter", u"Registro"},
    {u"ChequeFilter", u"Cheque / Cartão / Banco"}, {u"DocumentoFilter", u"Documento"},
    {u"VendedorFilter", u"Vendedor"},         {u"FormaPagFilter", u"Forma Pagamento"},
    {u"HistoricoFilter", u"Histórico"},       {u"CustoPrincipalFilter", u"Centro de Resultado"},
    {u"CustoSecundarioFilter", u"Plano de Contas"}, {u"DataRetorno", u"Data do Retorno"},
    {u"DataContato", u"Data Contato"},        {u"InicioPrevisto", u"Vencimento Início"},
    {u"FimPrevisto", u"Vencimento Fim"},      {u"InicioEmissao", u"Emissão Início"},
    {u"FimEmissao", u"Emissão Fim"},          {u"MenorValor", u"Maior que"},
    {u"MaiorValor", u"Menor que"},            {u"DiasFilter", u"Atraso menor"},
};

QString collDisplay(double v) { return shell::FormatMaskedNumber(u"#,##0.00"_s, v); }

} // namespace

// The debts and the contact log are read over the ZivaraRede connection, while the instalments
// being worked out live in the Tmp one until the agreement is written.
TCobranca::TCobranca(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), hub_(hub), rules_(hub), list_(&hub.ZivaraRede), contacts_(&hub.ZivaraRede), planRows_(&hub.Tmp)
{
    setObjectName(u"Cobranca"_s);
    // Closing the window destroys this object, so a pointer to it must not be kept past close().
    setAttribute(Qt::WA_DeleteOnClose);
    buildScreen();
    // Contact rows of debts no longer open go to the history first.
    rules_.archiveContacts();
    // Marks from an earlier use would narrow what selectedDebts returns, so the window starts with
    // none.
    rules_.clearMarks();
    // Neither this field nor DiasFilter is among those LimparCamposClick empties, so both starting
    // values are still there when EditarCobranca clears the form and runs the first filter.
    field(u"DataRetorno"_s)->setText(shell::FormatDateText(rules_.today()));
    field(u"DiasFilter"_s)->setText(u"5"_s);
    db::Query q;
    // The seven columns fill the settings by position, so the select and the initialiser below
    // must keep the same order. When the read fails or gives no row, settings_ stays as it was
    // constructed.
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select CobCidadeEstado,CobEndereco,CobCep,CobTelefone,CobEmail,CobMensagemCarta,CobEncargos from configgr limit 1"_s,
                                     false)
        && !q.isEmpty())
        settings_ = {q.field(0).asString(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString(),
                     q.field(4).asString(), q.field(5).asString(), q.field(6).asFloat()};
}

TCobranca::~TCobranca() = default;

QString TCobranca::nick() const { return shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario); }

// Looks the edit up among the child widgets on each call and gives null for a name that was not
// built. Most callers use the result unchecked, so they need buildScreen to have run first.
QLineEdit* TCobranca::field(const QString& name) const { return findChild<QLineEdit*>(name); }

// The text is joined straight to the user's nickname, which is why the messages begin with a comma
// or a blank. Callers put no return after this call: EfetivarParcelamentoClick, for one, would go
// on to print the agreement if quietAbort came back.
void TCobranca::refuse(const QString& text, QWidget* focus)
{
    ui::ShowMessageBox(nick() + text, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    if (focus)
        focus->setFocus();
    ui::quietAbort();
}

// Builds models before the grids that show them, and the panels before the hide() calls at the
// end, which need their pointers set. Signals are connected along the way, so handlers such as
// showContactNote may run before all the widgets exist.
void TCobranca::buildScreen()
{
    using shell::plainVerb;
    std::vector<shell::Verb> verbs{
        plainVerb("Excluir", u"&Excluir"_s, u"Excluir Lançamento"_s, [this] { ExcluirClick(); }),
        plainVerb("Sair", u"Esc"_s, u"Saída "_s, [this] { close(); }),
        plainVerb("FiltroOn", u"&Filtro"_s, u"Filtro Ativo"_s, [this] { filtro_->show(); field(u"DataRetorno"_s)->setFocus(); }),
        plainVerb("Refresh", u"&Refresh"_s, u"Rearumar Arquivo"_s, [this] { readList(); }),
        plainVerb("BtPagamento", u"Pagamento"_s, u"Pagamento / Parcelamento da Dívida"_s, [this] { BtPagamentoClick(); }),
        plainVerb("Incluir", u"Insert"_s, u"Incluir Lançamento"_s, [this] { IncluirClick(); }),
        plainVerb("Gravar", u"&Salvar"_s, u"Salvar Lançamento"_s, [this] { GravarClick(); }),
        plainVerb("Imprimir", u"&Preview"_s, u"Visualiza Impressão"_s, [this] { EscolheImpressao(); }),
        plainVerb("Marcar", u"&Marcar"_s, u"Marcar Débito"_s, [this] { MarcarClick(); }),
    };
    verbs_ = new shell::VerbBar(hub_, this, u"PnIconis"_s, std::move(verbs), {.push = true, .fit = 20});

    listModel_ = new ui::QueryGridModel(this);
    // Column positions are used elsewhere: 0 is the company, which may be hidden, and
    // applyColumnWidths holds nine widths in this order. Two fields are bound twice, once as
    // stored and once calculated. "Dias" counts from the due date to today, so a debt due on the
    // 1st shows 10 on the 11th, and one not yet due shows a negative number.
    listModel_->bind(list_, {{u"Empresa"_s, u"Empresa"_s},
                             {u"Cliente"_s, u"Cliente"_s},
                             {u"Documento"_s, u"Documento"_s},
                             {u"NumeroDocumento"_s, u"Che/Ban/Cartão"_s},
                             {u"DataDocumento"_s, u"Emissão"_s},
                             {u"DataVencimento"_s, u"Vencimento"_s},
                             {u"ValorPrevisto"_s, u"R$ Previsto"_s, false, Qt::AlignRight | Qt::AlignVCenter,
                              false, [](const db::Field& f) { return collDisplay(f.asFloat()); }},
                             {u"DataVencimento"_s, u"Dias"_s, false, Qt::AlignRight | Qt::AlignVCenter, false,
                              [this](const db::Field& f) { return QString::number(f.asDate().daysTo(rules_.today())); }},
                             {u"ValorPrevisto"_s, u"Corrigido"_s, false, Qt::AlignRight | Qt::AlignVCenter, false,
                              [this](const db::Field& f) {
                                  // The formatter is handed the amount alone and takes the due
                                  // date, history and customer from the current record of list_.
                                  // It therefore needs list_ to stand on the row being drawn.
                                  const QDate due = list_.fieldByName(u"DataVencimento"_s).asDate();
                                  return collDisplay(correctedAmount(f.asFloat(), list_.textOf(u"Historico"_s), due,
                                                                    rules_.today(), ratesOf(list_.textOf(u"Cliente"_s))));
                              }}});
    // Row numbers below zero stand for the header. For the other rows the colours come from
    // listed_ and marks_, not from list_, so drawing them needs no move of the cursor; the size
    // check covers rows that listed_ does not hold.
    listModel_->setCellRule([this](int row, int column, int role) -> QVariant {
        if (row < 0) {
            // Titles: teal, the first and the sorted one green.
            if (role == Qt::BackgroundRole)
                return column == 0 || column == sortedColumn_ ? QColor(0x00, 0x80, 0x00) : QColor(0x00, 0x80, 0x80);
            if (role == Qt::ForegroundRole)
                return QColor(Qt::white);
            return {};
        }
        if ((role != Qt::BackgroundRole && role != Qt::ForegroundRole) || size_t(row) >= listed_.size())
            return {};
        const ListedRow& r = listed_[size_t(row)];
        // Both the age in days and the mark decide the colours. An invalid background means the
        // row has none of its own, and the view's default then holds for the text as well.
        const RowColours c = ageColours(r.days, marks_.contains(QString::number(r.recno)));
        if (!c.background.isValid())
            return {};
        return role == Qt::BackgroundRole ? QVariant(c.background) : QVariant(c.text);
    });
    listGrid_ = ui::gridView(this, u"DbgCobranca"_s, listModel_);
    listGrid_->setColumnHidden(0, !shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa));
    connect(listGrid_, &QTableView::doubleClicked, this, [this] { MarcarClick(); });
    connect(listGrid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { sortBy(column); });
    // Grid rows count from 0 and records from 1, so row 0 goes to record 1. currentChanged also
    // runs for an invalid index, because an emptied list must empty the contact log with it.
    connect(listGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && list_.isOpen())
            list_.moveTo(i.row() + 1);
        currentChanged();
    });

    contactModel_ = new ui::QueryGridModel(this);
    // The lambda keeps the bare pointer to the format, which works because the formats passed are
    // string literals and last as long as the program. A null moment shows as blank.
    const auto moment = [](const char16_t* format) {
        return [format](const db::Field& f) {
            return f.isNull() ? QString() : f.asDateTime().toString(QString::fromUtf16(format));
        };
    };
    contactModel_->bind(contacts_, {{u"DataHoraContato"_s, u"Data Hora"_s, false, 0, false, moment(u"dd/MM/yyyy hh:mm")},
                                    {u"Contato"_s, u"Contato"_s, true},
                                    {u"DataHoraRetornar"_s, u"Data Hora Retornar"_s, true, 0, false, moment(u"dd/MM/yy hh:mm")},
                                    {u"Ocorrencia"_s, u"Ocorrência [ F3 ]"_s, true},
                                    {u"Operador"_s, u"Operador"_s},
                                    {u"Documento"_s, u"Documento"_s, true}});
    // A typed cell goes to the contact row under it: the row being typed
    // is saved (with its checks) before another is taken.
    contactModel_->setCellEditor([this](int row, const QString& name, const QString& text) {
        if (!contacts_.isOpen())
            return false;
        // When GravarClick refuses the row being typed, it leaves through quietAbort before
        // moveTo, so the cursor stays on the row that still needs correcting and the new text is
        // not put into another one.
        if (row != contacts_.recNo() - 1) {
            if (contacts_.state() != db::DatasetState::Browse)
                GravarClick();
            contacts_.moveTo(row + 1);
        }
        // A row just appended by IncluirClick is already being typed and must keep that state, so
        // edit() is called for a stored row at rest.
        if (contacts_.state() == db::DatasetState::Browse)
            contacts_.edit();
        if (name.compare(u"DataHoraRetornar"_s, Qt::CaseInsensitive) == 0) {
            QDateTime retorno;
            // An emptied cell clears the return moment to null instead of being refused as a bad
            // date; whether a contact may go without one is left to checkContact when the row is
            // saved.
            const QString typed = text.trimmed();
            if (typed.isEmpty())
                contacts_.fieldByName(name).setNull();
            else if (shell::TryTextToDateTime(typed, retorno))
                contacts_.fieldByName(name).setAsDateTime(retorno);
            else
                refuseContact(u", a data hora retorno não é válida, Verifique !!!"_s, name);
        } else {
            contacts_.fieldByName(name).setAsString(text);
        }
        // The row is not posted here. It stays in typing state until GravarClick checks and saves
        // it, or until currentChanged cancels it.
        return true;
    });
    contactModel_->setCellRule([this](int row, int column, int role) -> QVariant {
        if (row < 0)
            return {};
        // Read-only columns silver, odd rows light blue.
        if (role != Qt::BackgroundRole && role != Qt::ForegroundRole)
            return {};
        // These two columns are the ones bound above without the editable flag, so a change to one
        // list belongs in the other too.
        const QString name = contactModel_->fieldName(column);
        if (name == u"DataHoraContato"_s || name == u"Operador"_s)
            return role == Qt::BackgroundRole ? QVariant(QColor(0xC0, 0xC0, 0xC0)) : QVariant(QColor(Qt::black));
        if (row % 2 == 0 && role == Qt::BackgroundRole)
            return QColor(0xDF, 0xEF, 0xFF);
        return {};
    });
    contactGrid_ = ui::gridView(this, u"DbgOcorrencia"_s, contactModel_);
    contactGrid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                  | QAbstractItemView::EditKeyPressed);
    // While a row is being typed the record cursor stays on it even though the grid's selection
    // moves. The cell editor above then notices the difference and saves that row before it takes
    // another.
    connect(contactGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && contacts_.isOpen() && contacts_.state() == db::DatasetState::Browse)
            contacts_.moveTo(i.row() + 1);
        showContactNote();
    });
    listGrid_->installEventFilter(this);
    contactGrid_->installEventFilter(this);
    auto* bandsPanel = ui::panel(this, u"PnLegenda"_s);
    // The order follows the age bands that readList captions: up to 30 days, over 30, over 60 and
    // over 90. The last two backgrounds are dark, so their text is white.
    const QColor colours[4] = {Qt::white, QColor(0xFF, 0xA8, 0x7D), Qt::red, Qt::black};
    QWidget* bandWidgets[4];
    for (int i = 0; i < 4; ++i) {
        bands_[i] = ui::label(bandsPanel, u"Band"_s + QString::number(i));
        // A label does not paint its palette's window colour by itself; without this line the
        // bands would show no colour.
        bands_[i]->setAutoFillBackground(true);
        QPalette p = bands_[i]->palette();
        p.setColor(QPalette::Window, colours[i]);
        p.setColor(QPalette::WindowText, i >= 2 ? Qt::white : Qt::black);
        bands_[i]->setPalette(p);
        bandWidgets[i] = bands_[i];
    }
    fone_ = ui::label(this, u"EdFone"_s);
    auto* durediv = ui::button(this, u"Durediv"_s, u"&Durediv"_s);
    durediv->setToolTip(u"Acesso a Ocorrências do Durediv"_s);
    auto* atendimentos = ui::button(this, u"BtAtendimentos"_s, u"Atendimentos"_s);
    connect(durediv, &QPushButton::clicked, this, [this] { DureDivClick(); });
    connect(atendimentos, &QPushButton::clicked, this, [this] { AtendimentosClick(); });
    auto* obs = ui::edit(this, u"EdObsCobra"_s);
    {
        using namespace ui::layout;
        Row{bandWidgets[0], bandWidgets[1], bandWidgets[2], bandWidgets[3]}.attachTo(bandsPanel);
        Column{verbs_, buildFilterPanel(), listGrid_, bandsPanel, Row{fone_, Stretch{}, durediv, atendimentos},
               Row{ui::label(this, u"LbOcorrencia"_s, u"OCORRÊNCIA"_s), contactGrid_},
               Form{ui::label(this, u"LbObs"_s, u"Obs. Cobra."_s), obs}, buildPrintPanel()}
            .attachTo(this);
        // The payment panel opens over the list, inside the window.
        buildPaymentPanel();
    }
    filtro_->hide();
    pagamento_->hide();
    imprimir_->hide();
    resize(1000, 720);
}

QWidget* TCobranca::buildFilterPanel()
{
    filtro_ = ui::panel(this, u"PnFiltro"_s);
    auto* form = new QWidget(filtro_);
    std::vector<QWidget*> w;
    // Entry k puts its label at w[2k] and its edit at w[2k+1]. DiasFilter, the last entry at k =
    // 17, ends up at w[34] and w[35], the last pair the grid below names.
    for (const CollFilterField& f : kCollFilterFields) {
        w.push_back(ui::label(form, u"Lb"_s + QString::fromUtf16(f.name), QString::fromUtf16(f.caption)));
        w.push_back(ui::edit(form, QString::fromUtf16(f.name)));
    }
    using namespace ui::layout;
    Grid{w[0],  w[1],  w[2],  w[3],  w[4],  w[5],  br, w[6],  w[7],  w[8],  w[9],  w[10], w[11], br,
         w[12], w[13], w[14], w[15], w[16], w[17], br, w[18], w[19], w[20], w[21], w[22], w[23], br,
         w[24], w[25], w[26], w[27], w[28], w[29], br, w[30], w[31], w[32], w[33], w[34], w[35]}
        .attachTo(form);
    ckVencido_ = new QCheckBox(u"Lançamentos Vecidos"_s, filtro_);
    ckVencido_->setObjectName(u"CkVencido"_s);
    ckVencido_->setChecked(true);
    ckPerdido_ = new QCheckBox(u"Fundos Perdidos"_s, filtro_);
    ckPerdido_->setObjectName(u"CkPerdido"_s);
    ckNaoCobrado_ = new QCheckBox(u"Não Cobrado"_s, filtro_);
    ckNaoCobrado_->setObjectName(u"CkNaoCobrado"_s);
    auto* siga = ui::button(filtro_, u"FiltroSiga"_s, u"&Filtrar"_s);
    auto* limpar = ui::button(filtro_, u"LimparCampos"_s, u"Limpar Campos"_s);
    auto* esc = ui::button(filtro_, u"FiltroEsc"_s, u"Esc"_s);
    connect(siga, &QPushButton::clicked, this, [this] { FiltroSigaClick(); });
    connect(limpar, &QPushButton::clicked, this, [this] { LimparCamposClick(); });
    connect(esc, &QPushButton::clicked, this, [this] { SaidaObjetos(); });
    empresas_ = new QListWidget(filtro_);
    empresas_->setObjectName(u"CbEmpresa"_s);
    empresas_->setMaximumWidth(170);
    auto* companies = new QWidget(filtro_);
    companies->setObjectName(u"PnEmpresa"_s);
    Column{ui::label(companies, u"LbEmpresa"_s, u"Empresa"_s), empresas_}.attachTo(companies);
    Column{Row{form, companies}, Row{ckVencido_, ckPerdido_, ckNaoCobrado_, Stretch{}, siga, limpar, esc}}.attachTo(filtro_);
    return filtro_;
}

QWidget* TCobranca::buildPaymentPanel()
{
    pagamento_ = ui::panel(this, u"PnPagamento"_s);
    auto* p = pagamento_;
    auto e = [p](const char16_t* name) { return ui::edit(p, QString::fromUtf16(name)); };
    auto l = [p](const char16_t* name, const char16_t* text) { return ui::label(p, QString::fromUtf16(name), QString::fromUtf16(text)); };
    principal_ = ui::combo(p, u"EdPrincipal"_s);
    secundario_ = ui::combo(p, u"EdSecundario"_s);
    forma_ = ui::combo(p, u"EdFormaPagamento"_s);
    // Editable boxes let the user type a text that is not in the list; the agreement takes
    // currentText, not an index.
    for (QComboBox* c : {principal_, secundario_, forma_})
        c->setEditable(true);
    origem_ = new QPlainTextEdit(p);
    origem_->setObjectName(u"MemoOrigemDebito"_s);
    planModel_ = new ui::QueryGridModel(this);
    const auto money = [](const db::Field& f) { return collDisplay(f.asFloat()); };
    planModel_->bind(planRows_, {{u"Documento"_s, u"DOCUMENTO"_s},
                                 {u"Vencimento"_s, u"Vencimento"_s, true},
                                 {u"Valor"_s, u"Valor"_s, true, Qt::AlignRight | Qt::AlignVCenter, false, money},
                                 {u"ValorSemEncargos"_s, u"S/ Encargo"_s, false, Qt::AlignRight | Qt::AlignVCenter, false, money},
                                 {u"Cheque"_s, u"Cheq/Boleto"_s, true},
                                 {u"Banco"_s, u"Conta [F3]"_s, true}});
    // A typed cell is written to its instalment at once; the agreement
    // takes the rows as they stand.
    planModel_->setCellEditor([this](int row, const QString& name, const QString& text) {
        // moveTo brings the record cursor to the row typed in, which need not be the current one;
        // if there is no such record the edit is turned down.
        if (!planRows_.isOpen() || !planRows_.moveTo(row + 1))
            return false;
        const db::Field f = planRows_.fieldByName(name);
        planRows_.edit();
        if (name == u"Vencimento"_s) {
            QDate d;
            if (!shell::TryTextToDate(text, d)) {
                // The row is put back to rest before refuse, because refuse does not return and
                // the instalment would otherwise stay in typing state. The same holds for a wrong
                // amount.
                planRows_.cancel();
                refuse(u" a data de Vencimento está Incorreta, por favor Verifique."_s, planGrid_);
            }
            f.setAsDate(d);
        } else if (name == u"Valor"_s) {
            double v = 0;
            if (!shell::TryTextToFloat(text, v)) {
                planRows_.cancel();
                refuse(u", o Valor não é um valor válido !!!"_s, planGrid_);
            }
            f.setAsFloat(v);
        } else {
            f.setAsString(text);
        }
        // Posting first matters: readPlan fetches the rows with a query of its own, so it sees
        // what has been posted, not what is still being typed.
        planRows_.post();
        readPlan();
        return true;
    });
    planGrid_ = ui::gridView(p, u"DbgParcelamento"_s, planModel_);
    planGrid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    planGrid_->installEventFilter(this);
    auto* planGrid = planGrid_;
    total_ = l(u"TotalParcelamento", u"");
    auto* siga = ui::button(p, u"PagamentoSiga"_s, u"Siga"_s);
    auto* efetivar = ui::button(p, u"EfetivarParcelamento"_s, u"Efetivar Parcelamento"_s);
    auto* esc = ui::button(p, u"PagamentoEsc"_s, u"Esc"_s);
    auto* imprimir = ui::button(p, u"BtParcelamento"_s, u"Imprimir"_s);
    imprimir->setToolTip(u"Imprimir Parcelamento"_s);
    auto* recibo = ui::button(p, u"BtRecibo"_s, u"Recibo"_s);
    recibo->setToolTip(u"Cheque / Baixa"_s);
    connect(recibo, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BtReciboClick(); }); });
    connect(imprimir, &QPushButton::clicked, this, [this] { BtParcelamentoClick(u"V"_s); });
    connect(siga, &QPushButton::clicked, this, [this] { PagamentoSigaClick(); });
    connect(efetivar, &QPushButton::clicked, this, [this] { EfetivarParcelamentoClick(); });
    connect(esc, &QPushButton::clicked, this, [this] { SaidaObjetos(); });
    using namespace ui::layout;
    // The debt's data beside the plan's form, so that the panel stands
    // inside the collection window on a 768-pixel screen.
    origem_->setMaximumHeight(60);
    planGrid_->setMinimumHeight(110);
    auto* box = new QFrame(p);
    box->setFrameShape(QFrame::Box);
    Grid{l(u"LbPgCliente", u"Cliente"), e(u"PgCliente"), l(u"LbPgValorEntrada", u"Valor Entrada"), e(u"PgValorEntrada"), br,
         l(u"LbPgEmpresa", u"Empresa"), e(u"PgEmpresa"), l(u"LbDataEntrada", u"Data da Entrada"), e(u"DataEntrada"), br,
         l(u"LbPgValorDivida", u"R$ Original"), e(u"PgValorDivida"), l(u"LbPagamentoParcelas", u"Qtde Parcelas"),
         e(u"PagamentoParcelas"), br,
         l(u"LbPgValorCorrigido", u"R$ Corrigido"), e(u"PgValorCorrigido"), l(u"LbPagamentoJuros", u"Tx de Juros Dia"),
         e(u"PagamentoJuros"), br,
         l(u"LbPgEncargos", u"Encargos %"), e(u"PgEncargos"), l(u"LbPrimeiraParcela", u"Data da Primeira Parcela"),
         e(u"PrimeiraParcela"), br,
         l(u"LbPgDesconto", u"R$ Desconto"), e(u"PgDesconto"), l(u"LbEdPrincipal", u"Custo Principal"), principal_, br,
         l(u"LbEdSecundario", u"Custo Secundario"), secundario_, l(u"LbEdForma", u"Forma de Pagamento"), forma_, br,
         l(u"LbOrigem", u"Origem da Dívida"), with(origem_).span(3)}
        .attachTo(box);
    Column{box, planGrid, Row{l(u"LbTotal", u"Total Geral:"), total_, Stretch{}, siga, efetivar, imprimir, recibo, esc}}
        .attachTo(p);
    p->setAutoFillBackground(true);
    // Leaving the charges or the discount works the agreed amount out again.
    auto agreed = [this] {
        // The sum starts from corrigidoDivida_, not from the amount shown, so leaving the fields
        // again does not add the charges twice. With 1,000.00 corrected, 10 % charges and a
        // discount of 50.00, it gives 1,000 + 100 - 50 = 1,050.00. An agreed amount typed by hand
        // is replaced when either field is left.
        const double charges = amountOf(u"PgEncargos"_s);
        const double discount = amountOf(u"PgDesconto"_s);
        field(u"PgValorCorrigido"_s)->setText(collDisplay(corrigidoDivida_ + charges * corrigidoDivida_ / 100 - discount));
    };
    // The event filter passes these fields to typePointAsComma, which is why they are collected in
    // commaFields_ as well.
    for (const QString& name : {u"PgEncargos"_s, u"PgDesconto"_s, u"PagamentoJuros"_s}) {
        field(name)->installEventFilter(this);
        commaFields_ << field(name);
    }
    connect(findChild<QLineEdit*>(u"PgEncargos"_s), &QLineEdit::editingFinished, this, agreed);
    connect(findChild<QLineEdit*>(u"PgDesconto"_s), &QLineEdit::editingFinished, this, agreed);
    return p;
}

// Clearing comes before RegistroFilter is set, since LimparCamposClick empties that field too. The
// filter runs last, once the companies and the record number are in place, and it also reads the
// list and closes the panels.
void TCobranca::EditarCobranca(const QString& registro)
{
    LimparCamposClick();
    // With several companies the filter offers the user's own, all ticked.
    empresas_->clear();
    // as_const keeps the loop from detaching, and so copying, the shared Qt container.
    for (const QString& company : std::as_const(hub_.prices().EmpresaVisivel)) {
        auto* item = new QListWidgetItem(company, empresas_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    empresas_->parentWidget()->setVisible(shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa));
    OrdemCobranca = u"recpag.Cliente"_s;
    auto fill = [this](QComboBox* box, const QString& sql) {
        box->clear();
        db::Query q;
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql, false))
            for (q.first(); !q.eof(); q.next())
                box->addItem(q.field(0).asString());
        // A combo box selects its first item when it is filled from empty. Index -1 undoes that,
        // so the agreement does not carry a cost centre or payment form nobody chose.
        box->setCurrentIndex(-1);
    };
    fill(principal_, u"select descricao from ccustop where tipox='R' or tipox='A' order by descricao"_s);
    fill(secundario_, u"select descricao from ccustos where tipox='R' or tipox='A' order by descricao"_s);
    fill(forma_, u"select descricao from formapag order by descricao"_s);
    field(u"RegistroFilter"_s)->setText(registro);
    show();
    raise();
    FiltroSigaClick();
    listGrid_->setFocus();
}

void TCobranca::LimparCamposClick()
{
    for (const char16_t* name : {u"ClienteFilter", u"ChequeFilter", u"VendedorFilter", u"InicioPrevisto", u"FimPrevisto",
                                 u"FormaPagFilter", u"RegistroFilter", u"HistoricoFilter", u"MenorValor", u"MaiorValor"})
        field(QString::fromUtf16(name))->clear();
    field(u"ClienteFilter"_s)->setFocus();
}

// Turns the fields into a CollectionFilter, has buildSelection make the condition and titles of
// it, and reads the list. A refused field leaves before selection_ is touched, so the earlier list
// and selection stay in force.
void TCobranca::FiltroSigaClick()
{
    CollectionFilter f;
    auto text = [this](const char16_t* name) { return field(QString::fromUtf16(name))->text().trimmed(); };
    auto date = [&](const char16_t* name, const QString& label) {
        const QString t = text(name);
        QDate d;
        // A field with nothing but slashes counts as empty: a blank mask trimmed to "/  /" loses
        // its slashes, then its blanks, and gives a null date, meaning no limit. Anything else
        // must parse as a date or is refused.
        if (t.isEmpty() || t.startsWith(u' ') || QString(t).remove(u'/').trimmed().isEmpty())
            return QDate();
        if (!shell::TryTextToDate(text(name), d))
            refuse(u" "_s + label + u" está Incorreta, por favor Verifique."_s, field(QString::fromUtf16(name)));
        return d;
    };
    auto amount = [&](const char16_t* name, const QString& label, QString* typed) {
        *typed = text(name);
        // The typed text goes back beside the number because both an empty field and a typed 0
        // give 0.0; the text is what tells "no limit" from "limit of zero".
        if (typed->isEmpty())
            return 0.0;
        double v = 0;
        if (!shell::TryTextToFloat(*typed, v))
            refuse(u", "_s + label + u" não é um valor válido !!!"_s, field(QString::fromUtf16(name)));
        return v;
    };
    f.cliente = text(u"ClienteFilter");
    f.registro = text(u"RegistroFilter");
    f.cheque = text(u"ChequeFilter");
    f.custoPrincipal = text(u"CustoPrincipalFilter");
    f.custoSecundario = text(u"CustoSecundarioFilter");
    f.historico = text(u"HistoricoFilter");
    f.formaPagamento = text(u"FormaPagFilter");
    f.documento = text(u"DocumentoFilter");
    f.vendedor = text(u"VendedorFilter");
    f.inicioVencimento = date(u"InicioPrevisto", u"a data Início Vencimento"_s);
    f.fimVencimento = date(u"FimPrevisto", u"a data Fim Vencimento"_s);
    f.inicioEmissao = date(u"InicioEmissao", u"a data Início da Emissão"_s);
    f.fimEmissao = date(u"FimEmissao", u"a data Fim da Emissão"_s);
    f.retorno = date(u"DataRetorno", u"a data Retorno"_s);
    f.contato = date(u"DataContato", u"a data Contato"_s);
    f.menorValor = amount(u"MenorValor", u"o menor Valor"_s, &f.menorValorText);
    f.maiorValor = amount(u"MaiorValor", u"o maior Valor"_s, &f.maiorValorText);
    // With both boxes off there would be no kind of debt to list, so overdue ones are taken and
    // the box is ticked to show it.
    if (!ckPerdido_->isChecked() && !ckVencido_->isChecked())
        ckVencido_->setChecked(true);
    f.atraso = text(u"DiasFilter").toInt();
    if (f.atraso <= 0)
        field(u"DiasFilter"_s)->setText(u"1"_s);
    f.perdido = ckPerdido_->isChecked();
    f.vencido = ckVencido_->isChecked();
    f.naoCobrado = ckNaoCobrado_->isChecked();
    // The number of companies offered goes along with the ticked names, so that the selection can
    // tell "all of them" from "some". With a single company both stay at their defaults.
    if (shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa)) {
        f.empresasTotal = empresas_->count();
        for (int i = 0; i < empresas_->count(); ++i)
            if (empresas_->item(i)->checkState() == Qt::Checked)
                f.empresasMarcadas << empresas_->item(i)->text();
    }
    // A user of some of the group's companies collects their debts alone.
    f.empresasDoUsuario = visibleCompaniesCondition(u"recpag.Empresa"_s, hub_.prices().EmpresaVisivel,
                                                    data::moduleOf(hub_).EmpresaGrupo.size());
    // Kept in a member so that a refresh, a new sort order or a finished agreement can rerun the
    // same selection. Text typed in the filter afterwards has no effect until the filter is run
    // again.
    selection_ = buildSelection(f, rules_.today());
    TituloCobranca = selection_.title;
    EmpresasCobranca = selection_.companies;
    readList();
    SaidaObjetos();
}

// Reruns the stored selection and rebuilds what depends on it: totals, caption, age bands, marks,
// rates and row ages. Everything the grid's drawing uses has to be ready before
// listModel_->reload().
void TCobranca::readList()
{
    // An empty condition means no filter has been run yet, and there is nothing to list.
    if (selection_.where.isEmpty())
        return;
    totals_ = rules_.totals(selection_);
    setWindowTitle(collectionCaption(totals_));
    const char16_t* captions[4] = {u" Até 30 = ", u" Maior 30 = ", u" Maior 60 = ", u" Maior 90 = "};
    for (int i = 0; i < 4; ++i)
        bands_[i]->setText(QString::fromUtf16(captions[i]) + collDisplay(totals_.bands[i]));
    hub_.sql().OpenQueryRetrying(list_, hub_.ZivaraRede, rules_.listSql(selection_, OrdemCobranca), true);
    marks_ = rules_.marks();
    // The rates of the listed customers in one reading; the others take the defaults.
    rates_.clear();
    defaultRates_ = rules_.defaultRates();
    {
        // The same condition picks the customers, so one query brings the rates for the whole
        // list, and the "Corrigido" column needs no query for each cell. Customers missing from
        // the answer are handled by the member ratesOf.
        db::Query q;
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                         u"select Fantasia,Multa,Juros from cliente where Fantasia in (select recpag.Cliente from recpag where "_s
                                             + selection_.where + u')',
                                         false))
            for (q.first(); !q.eof(); q.next())
                rates_.insert(q.field(0).asString(), finance::internal::ratesOf(q.field(1).asFloat(), q.field(2).asFloat(), defaultRates_));
    }
    // One entry per record in the order of list_, because the cell rule uses the grid's row as the
    // index. The pass leaves list_ past its end, so it goes back to the first record before the
    // model is reloaded.
    listed_.clear();
    if (list_.isOpen()) {
        const QDate today = rules_.today();
        for (list_.first(); !list_.eof(); list_.next())
            listed_.push_back({list_.fieldByName(u"Recno"_s).asInteger(),
                               int(list_.fieldByName(u"DataVencimento"_s).asDate().daysTo(today))});
        list_.first();
    }
    listModel_->reload();
    applyColumnWidths();
    // Column 1 is the customer; column 0 is hidden when there is one company.
    if (listModel_->rowCount() > 0)
        listGrid_->setCurrentIndex(listModel_->index(0, 1));
    currentChanged();
    // The rows may have changed under an open payment panel, so its sums and plan no longer hold.
    debtsChanged();
}

// This member hides the namespace's function of the same name inside the class, which is why
// readList writes finance::internal::ratesOf in full.
CollectionRates TCobranca::ratesOf(const QString& cliente) { return rates_.value(cliente, defaultRates_); }

void TCobranca::applyColumnWidths()
{
    // Percent of the grid's width, the company column only with several companies.
    const bool several = shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa);
    // Either row adds up to 96 percent, which leaves a little room at the right. In a view 1,000
    // pixels wide the customer column gets 320 with one company and 250 with several. The
    // positions follow the columns bound in buildScreen.
    const int single[] = {0, 32, 14, 10, 10, 10, 10, 4, 6};
    const int multi[] = {7, 25, 12, 10, 10, 12, 10, 4, 6};
    if (listModel_->rowCount() == 0)
        return;
    const int width = listGrid_->viewport()->width();
    for (int c = 0; c < 9; ++c)
        listGrid_->setColumnWidth(c, width * (several ? multi[c] : single[c]) / 100);
    // The log's six columns within its width: no sideways scrolling.
    const int contact[] = {15, 13, 15, 31, 12, 12};
    const int cw = contactGrid_->viewport()->width();
    for (int c = 0; c < 6; ++c)
        contactGrid_->setColumnWidth(c, cw * contact[c] / 100);
}

void TCobranca::sortBy(int column)
{
    // The two calculated columns have no database column: "Dias" sorts by
    // the due date, "Corrigido" by the expected amount.
    const QString fieldName = listModel_->fieldName(column);
    if (fieldName.isEmpty())
        return;
    // The grid's header rule colours this column green. Sorting goes back to the database through
    // readList, so it also closes an open payment panel and drops its plan.
    sortedColumn_ = column;
    OrdemCobranca = u"recpag."_s + fieldName;
    readList();
}

void TCobranca::DureDivClick()
{
    if (!list_.isOpen() || list_.isEmpty())
        return;
    // The key joins the document and the record number: document 1234 on record 87 gives
    // "Cob=1234[87]". Activities filed under this text are found again by it, so its form must not
    // change.
    hub_.office().OpenActivityForObject(u"Cob="_s + list_.textOf(u"Documento"_s) + u'[' + list_.textOf(u"Recno"_s) + u']',
                                        list_.textOf(u"Cliente"_s));
}

void TCobranca::AtendimentosClick()
{
    if (!list_.isOpen() || list_.isEmpty())
        return;
    const QString cliente = list_.textOf(u"Cliente"_s);
    // One row is enough, as the query merely asks whether the customer has any service record. A
    // failed read is answered like an empty one.
    db::Query q;
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select recno from atendcli where cliente="_s + db::quote(cliente) + u" limit 1"_s, false)
        || q.isEmpty())
        refuse(u", não existe atendimentos pendentes para este cliente !!!"_s, listGrid_);
    shell::Screens::openIfPublished(hub_, QString(comms::screens::MostraTela), {cliente}, this);
}

// Brings the telephone and the contact log in line with the customer under the list cursor. With
// no debt listed, the log is closed so that contacts cannot be added to a customer no longer
// shown.
void TCobranca::currentChanged()
{
    if (!list_.isOpen() || list_.isEmpty()) {
        contacts_.close();
        contactModel_->reload();
        return;
    }
    // A contact row being typed is saved before the log of another customer is read.
    if (contacts_.isOpen() && contacts_.state() != db::DatasetState::Browse) {
        // The guard keeps a refused save from stopping the move to the next customer. If the row
        // is still in typing state afterwards, it is cancelled and what was typed is lost.
        ui::runGuarded([this] { GravarClick(); });
        if (contacts_.state() != db::DatasetState::Browse)
            contacts_.cancel();
    }
    const QString cliente = list_.textOf(u"Cliente"_s);
    db::Query q;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select FoneComercial,FoneResidencial from cliente where Fantasia="_s + db::quote(cliente), false)
        && !q.isEmpty())
        fone_->setText(q.field(0).asString() + u'/' + q.field(1).asString());
    else
        fone_->setText(u"Sem Telefone"_s);
    // The log is read by customer, not by debt, so moving between two debts of one customer shows
    // the same contacts.
    hub_.sql().OpenQueryRetrying(contacts_, hub_.ZivaraRede,
                                 u"select * from ocorreu where cliente="_s + db::quote(cliente) + u" order by datahoracontato desc"_s, false);
    contactModel_->reload();
    showContactNote();
}

bool TCobranca::eventFilter(QObject* watched, QEvent* event)
{
    // Remembers which grid last had the focus. Clicking the Excluir button takes the focus away
    // from both, and ExcluirClick still needs to know which one the user meant.
    if (event->type() == QEvent::FocusIn && (watched == listGrid_ || watched == contactGrid_))
        contactsActive_ = watched == contactGrid_;
    if (commaFields_.contains(watched) && shell::typePointAsComma(watched, event))
        return true;
    if (event->type() == QEvent::KeyPress && watched == planGrid_) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Delete takes the instalment out at once, without asking. The order is remove, read the
        // plan again, then reload the grid, so that plan_ and the rows shown agree.
        if (key == Qt::Key_Delete && planRows_.isOpen() && !planRows_.isEmpty()) {
            ui::runGuarded([this] {
                planRows_.moveTo(planGrid_->currentIndex().row() + 1);
                planRows_.remove();
                readPlan();
                planModel_->reload();
            });
            return true;
        }
        if (key == Qt::Key_F3 && planGrid_->currentIndex().column() == planModel_->columnOf(u"Banco"_s)) {
            ui::runGuarded([this] { ContaF3(); });
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && (watched == listGrid_ || watched == contactGrid_)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert) {
            // Insert means different things in the two grids: debts come from accounts receivable
            // and are refused here, while a contact row is added.
            if (watched == listGrid_)
                ui::ShowMessageBox(nick() + u" a Inclusão de novas Cobranças só é permitida em Contas a Receber !!! Operação Abortada Tecle (Enter) !!!"_s,
                                   u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            else
                IncluirClick();
            return true;
        }
        if (key == Qt::Key_Delete) {
            ExcluirClick();
            return true;
        }
        if (watched == contactGrid_ && key == Qt::Key_F3
            && contactGrid_->currentIndex().column() == contactModel_->columnOf(u"Ocorrencia"_s)) {
            ui::runGuarded([this] { OcorrenciaF3(); });
            return true;
        }
        // Enter goes along the contact row; on its last column it saves the
        // row and starts again at the first.
        if (watched == contactGrid_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            const QModelIndex at = contactGrid_->currentIndex();
            if (!at.isValid())
                return true;
            // The log has six columns, so Enter steps right from 0 to 4 and saves at 5. It then
            // starts again at column 1, as column 0 holds the contact moment, which is not typed.
            // A refused save leaves the cell where refuseContact put it.
            if (at.column() + 1 < contactModel_->columnCount()) {
                contactGrid_->setCurrentIndex(contactModel_->index(at.row(), at.column() + 1));
            } else {
                if (ui::runGuarded([this] { GravarClick(); }))
                    contactGrid_->setCurrentIndex(contactModel_->index(std::max(0, contacts_.recNo() - 1), 1));
            }
            return true;
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

void TCobranca::IncluirClick()
{
    // A new contact row about the debt under the list cursor.
    if (!list_.isOpen() || list_.isEmpty() || !contacts_.isOpen())
        return;
    // The row being typed is saved first; if that is refused, the handler ends here and no new row
    // is added.
    if (contacts_.state() != db::DatasetState::Browse)
        GravarClick();
    contacts_.append();
    contacts_.fieldByName(u"Empresa"_s).setAsString(list_.textOf(u"Empresa"_s));
    contacts_.fieldByName(u"Operador"_s).setAsString(nick());
    contacts_.fieldByName(u"Documento"_s).setAsString(list_.textOf(u"Documento"_s));
    contacts_.fieldByName(u"Cliente"_s).setAsString(list_.textOf(u"Cliente"_s));
    contacts_.fieldByName(u"DataHoraContato"_s).setAsDateTime(rules_.now());
    // The model has to know the appended row before the cell in it can become current.
    contactModel_->reload();
    contactsActive_ = true;
    contactGrid_->setFocus();
    contactGrid_->setCurrentIndex(contactModel_->index(contacts_.recNo() - 1, 1));
    // showContactNote leaves the edit alone while a row is being typed, so the note of the
    // previous contact would remain here and GravarClick would write it into the new row.
    field(u"EdObsCobra"_s)->clear();
}

// Works as refuse does, but leads the user to the wrong cell by its field name. An unknown field
// or a missing record leaves the current cell as it is, and the row stays in typing state.
void TCobranca::refuseContact(const QString& text, const QString& column)
{
    ui::ShowMessageBox(nick() + text, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    const int c = contactModel_->columnOf(column);
    if (c >= 0 && contacts_.recNo() > 0)
        contactGrid_->setCurrentIndex(contactModel_->index(contacts_.recNo() - 1, c));
    contactGrid_->setFocus();
    ui::quietAbort();
}

// Does nothing when no row is being typed, so callers need not ask first. The checks come before
// post(), so a refused row stays open for correction.
void TCobranca::GravarClick()
{
    if (!contacts_.isOpen() || contacts_.state() == db::DatasetState::Browse)
        return;
    // Text still in an open cell editor is not yet in the record; without this step it would
    // escape the checks and not be saved.
    contactModel_->runPendingEdits();
    const QString note = field(u"EdObsCobra"_s)->text();
    if (note != contacts_.textOf(u"Observacao"_s))
        contacts_.fieldByName(u"Observacao"_s).setAsString(note);
    // A null moment is passed on as an invalid QDateTime, so checkContact sees "no return date"
    // instead of a converted value.
    const db::Field retorno = contacts_.fieldByName(u"DataHoraRetornar"_s);
    if (const auto r = rules_.checkContact(contacts_.textOf(u"Ocorrencia"_s).trimmed(),
                                           retorno.isNull() ? QDateTime() : retorno.asDateTime()))
        refuseContact(r->text, r->field);
    contacts_.post();
    contactModel_->reload();
}

void TCobranca::OcorrenciaF3()
{
    if (!contacts_.isOpen() || contacts_.isEmpty())
        return;
    // The lookup writes its choice straight into the record through FieldTarget, so the record
    // must be open for typing before it is called. The row is then saved at once by GravarClick,
    // with the usual checks.
    if (contacts_.state() == db::DatasetState::Browse)
        contacts_.edit();
    shell::OpenF3Lookup(hub_, u"TabOco"_s, u"ZivaraRede"_s, u"Ocorrencia"_s, {}, {}, u"Tipos de Ocorrências"_s, 250, 0, 0, 250,
                        shell::FieldTarget{&contacts_, u"Ocorrencia"_s}, u"Ocorrencia"_s, {}, nullptr, {}, true);
    contactModel_->refreshCurrent();
    GravarClick();
}

void TCobranca::showContactNote()
{
    auto* note = field(u"EdObsCobra"_s);
    // A note being typed must not be overwritten, hence the test for a row at rest. The null test
    // covers the time inside buildScreen when the contact grid is already connected but this edit
    // has not been made.
    if (!note || !contacts_.isOpen() || contacts_.state() != db::DatasetState::Browse)
        return;
    note->setText(contacts_.isEmpty() ? QString() : contacts_.textOf(u"Observacao"_s).simplified());
}

void TCobranca::ExcluirClick()
{
    // Debts are never deleted here; a contact row of the log is.
    if (!contactsActive_) {
        if (!list_.isOpen() || list_.isEmpty())
            return;
        ui::ShowMessageBox(nick() + u" os Registros de Cobrança em atraso só podem ser Excluídos em Contas a Receber !!! Operação Abortada Tecle (Enter) !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return;
    }
    if (!contacts_.isOpen() || contacts_.isEmpty())
        return;
    // The question depends on a network option; with the option off the row is deleted without
    // asking.
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::confirmaexclusao) && !shell::askYes(u", Deseja Excluir este Registro ?"_s))
        return;
    const int row = contactGrid_->currentIndex().isValid() ? contactGrid_->currentIndex().row() : 0;
    // The cursor goes to the grid's row first, because the two may differ, and the delete takes
    // its record number from the cursor. With no current cell the first row is meant.
    // currentChanged then reads the log again.
    contacts_.moveTo(row + 1);
    db::Query q(&hub_.ZivaraRede);
    q.exec(u"delete from ocorreu where recno="_s + db::quote(contacts_.textOf(u"Recno"_s)));
    currentChanged();
}

void TCobranca::MarcarClick()
{
    if (!list_.isOpen() || list_.isEmpty())
        return;
    // The mark is switched in the stored marks and read back into marks_, so both agree. The debts
    // that selectedDebts would give are now others, so an open payment panel is closed by
    // debtsChanged.
    rules_.toggleMark(list_.fieldByName(u"Recno"_s).asInteger());
    marks_ = rules_.marks();
    listModel_->refresh();
    debtsChanged();
}

// Without marks every listed debt is taken; with marks, those both marked and listed. If records
// 12 and 40 are marked and 12 alone is in the list, the result is one debt; if none of the marked
// ones is listed, it is empty. The cursor is put back at the end because the loop runs over the
// grid's own query.
std::vector<CollectionDebt> TCobranca::selectedDebts()
{
    std::vector<CollectionDebt> out;
    if (!list_.isOpen())
        return out;
    const int at = list_.recNo();
    for (list_.first(); !list_.eof(); list_.next()) {
        CollectionDebt d;
        d.recno = list_.fieldByName(u"Recno"_s).asInteger();
        if (!marks_.isEmpty() && !marks_.contains(QString::number(d.recno)))
            continue;
        d.empresa = list_.textOf(u"Empresa"_s);
        d.cliente = list_.textOf(u"Cliente"_s);
        d.documento = list_.textOf(u"Documento"_s);
        d.numeroDocumento = list_.textOf(u"NumeroDocumento"_s);
        d.formaPagamento = list_.textOf(u"FormaPagamento"_s);
        d.dataDocumento = list_.fieldByName(u"DataDocumento"_s).asDate();
        d.dataVencimento = list_.fieldByName(u"DataVencimento"_s).asDate();
        d.valorPrevisto = list_.fieldByName(u"ValorPrevisto"_s).asFloat();
        d.historico = list_.textOf(u"Historico"_s);
        out.push_back(d);
    }
    list_.moveTo(at);
    return out;
}

void TCobranca::BtPagamentoClick()
{
    // A plan left from an earlier opening is not this one's.
    emptyPlan();
    planDebts_.clear();
    const std::vector<CollectionDebt> debts = selectedDebts();
    if (debts.empty())
        return;
    const double encargos = settings_.encargos;
    double sum = 0;
    corrigidoDivida_ = 0;
    for (const CollectionDebt& d : debts) {
        db::Query q;
        if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select Fantasia,Juros,Multa from cliente where Fantasia="_s + db::quote(d.cliente), false)
            || q.isEmpty()) {
            ui::ShowMessageBox(nick() + u", Cliente não Cadastrado Verifique !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            return;
        }
        const double juros = q.field(1).asFloat(), multa = q.field(2).asFloat();
        field(u"PagamentoJuros"_s)->setText(shell::FormatNumberText(juros, 4));
        field(u"PgCliente"_s)->setText(q.field(0).asString());
        field(u"PgEmpresa"_s)->setText(d.empresa);
        sum += d.valorPrevisto;
        // The rates are given with the fine first and the interest second, the reverse of the
        // order in the select above.
        corrigidoDivida_ += correctedAmount(d.valorPrevisto, d.historico, d.dataVencimento, rules_.today(), {multa, juros});
    }
    field(u"PgEncargos"_s)->setText(collDisplay(encargos));
    field(u"PgValorDivida"_s)->setText(collDisplay(sum));
    field(u"PgValorCorrigido"_s)->setText(collDisplay(corrigidoDivida_ + encargos * corrigidoDivida_ / 100));
    field(u"PrimeiraParcela"_s)->setText(shell::FormatDateText(rules_.today()));
    // Set as the last step, so planDebts_ holds debts just when the panel's figures are complete.
    // debtsChanged relies on this to tell whether there is a plan to drop.
    planDebts_ = debts;
    filtro_->hide();
    shell::showCentred(this, pagamento_, field(u"PgValorEntrada"_s));
}

// Checks the typed terms, composes the plan, writes it to the instalment table and shows it from
// there, so that the grid edits stored rows. No agreement is made yet; that is left to
// EfetivarParcelamentoClick.
void TCobranca::PagamentoSigaClick()
{
    QDate first;
    if (field(u"PrimeiraParcela"_s)->text().trimmed().isEmpty())
        refuse(u", é necessário Colocar a data da Primeira Parcela !!!"_s, field(u"PrimeiraParcela"_s));
    if (!shell::TryTextToDate(field(u"PrimeiraParcela"_s)->text(), first))
        refuse(u" a data da Primeira Parcela está Incorreta, por favor Verifique."_s, field(u"PrimeiraParcela"_s));
    PlanInput in;
    // toInt gives 0 for an empty or non-numeric text, so both fall under the refusal of zero
    // instalments.
    in.count = field(u"PagamentoParcelas"_s)->text().trimmed().toInt();
    if (in.count <= 0)
        refuse(u", é necessário Colocar a Quantidade de Parcelas a Dividir !!!"_s, field(u"PagamentoParcelas"_s));
    in.agreed = amountOf(u"PgValorCorrigido"_s);
    in.debt = amountOf(u"PgValorDivida"_s);
    in.discount = amountOf(u"PgDesconto"_s);
    in.entry = amountOf(u"PgValorEntrada"_s);
    // The entry date matters when there is an entry; with an entry of 0 the field may stay empty.
    if (in.entry > 0 && !shell::TryTextToDate(field(u"DataEntrada"_s)->text(), in.entryDate))
        refuse(u" a data da Entrada está Incorreta, por favor Verifique."_s, field(u"DataEntrada"_s));
    in.rate = amountOf(u"PagamentoJuros"_s);
    in.first = first;
    in.today = rules_.today();
    // A negative setting counts as no decimal places.
    in.places = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    plan_ = composePlan(in);
    if (!rules_.writePlan(plan_)
        || !planRows_.open(u"select Recno,Documento,Vencimento,Valor,ValorSemEncargos,Cheque,Banco from parcela order by recno"_s)) {
        // No plan stands: nothing shown, nothing for "Efetivar" to write.
        emptyPlan();
        refuse(u", não foi possível gravar as Parcelas, o Parcelamento não foi feito !!!"_s, field(u"PagamentoParcelas"_s));
    }
    planModel_->reload();
    total_->setText(collDisplay(planTotal(plan_)));
}

// Leaves planDebts_ alone: after a failed write in PagamentoSigaClick the debts are still valid
// and the user can try again. Callers that drop the debts too clear them themselves.
void TCobranca::emptyPlan()
{
    plan_.clear();
    planRows_.close();
    planModel_->reload();
    total_->clear();
}

void TCobranca::debtsChanged()
{
    // The payment panel's sums and plan are of the debts it was opened for.
    if (planDebts_.empty())
        return;
    emptyPlan();
    planDebts_.clear();
    pagamento_->hide();
}

// Reads back amounts that collDisplay has put in the fields as well as typed ones. Unlike the
// filter's amounts, the text is not refused here.
double TCobranca::amountOf(const QString& name) const { return shell::ParseTypedAmount(field(name)->text()); }

void TCobranca::readPlan()
{
    // The plan as the grid leaves it: typed dates, amounts, cheques and
    // accounts, deleted rows gone (read apart, the grid's row stays put).
    if (!planRows_.isOpen())
        return;
    // The plan is emptied before the query, so a failed read leaves no instalments instead of
    // outdated ones. Running planRows_'s own select keeps the same columns and record order as the
    // grid.
    plan_.clear();
    db::Query q;
    if (!hub_.sql().OpenQueryRetrying(q, hub_.Tmp, planRows_.sql, false))
        return;
    for (q.first(); !q.eof(); q.next())
        plan_.push_back({q.textOf(u"Documento"_s), q.fieldByName(u"Vencimento"_s).asDate(), q.numberOf(u"Valor"_s),
                         q.numberOf(u"ValorSemEncargos"_s), q.textOf(u"Cheque"_s), q.textOf(u"Banco"_s)});
}

void TCobranca::ContaF3()
{
    if (!planRows_.isOpen() || planRows_.isEmpty())
        return;
    // The lookup fills the current record, so the cursor must stand on the instalment chosen in
    // the grid and be open for typing.
    planRows_.moveTo(planGrid_->currentIndex().row() + 1);
    planRows_.edit();
    shell::OpenF3Lookup(hub_, u"Conta"_s, u"ZivaraRede"_s, u"ClienteConta"_s, {}, {}, u"Contas"_s, 250, 0, 0, 250,
                        shell::FieldTarget{&planRows_, u"Banco"_s}, u"ClienteConta"_s, {}, nullptr, {}, true);
    // The test keeps post() from being called on a row that is already at rest after the lookup.
    if (planRows_.state() != db::DatasetState::Browse)
        planRows_.post();
    readPlan();
    planModel_->refreshCurrent();
}

void TCobranca::EfetivarParcelamentoClick()
{
    // Takes in the last changes of the grid. If no plan is open this changes nothing, and plan_ is
    // as emptyPlan left it.
    readPlan();
    Agreement a;
    a.debts = planDebts_;
    a.plan = plan_;
    a.empresa = field(u"PgEmpresa"_s)->text();
    a.cliente = field(u"PgCliente"_s)->text();
    a.custoPrincipal = principal_->currentText();
    a.custoSecundario = secundario_->currentText();
    a.formaPagamento = forma_->currentText();
    a.origem = origem_->toPlainText();
    a.original = amountOf(u"PgValorDivida"_s);
    a.negotiated = amountOf(u"PgValorCorrigido"_s);
    a.entry = amountOf(u"PgValorEntrada"_s);
    shell::TryTextToDate(field(u"DataEntrada"_s)->text(), a.entryDate);
    const AgreementOutcome out = rules_.writeAgreement(a);
    // The refusal brings the object name of the field to correct. If no such widget is found the
    // focus stays where it is, as refuse accepts null.
    if (!out.ok) {
        QWidget* focus = findChild<QWidget*>(out.focus);
        refuse(out.refusal, focus);
    }
    // The agreement prints once it is written.
    if (auto report = montaParcelamento())
        print::PrintOrPreviewReport(this, *report, u"V"_s);
    // Must come after the printing: readList calls debtsChanged, which empties plan_, and the
    // printed agreement is composed from it.
    rules_.clearMarks();
    readList();
    SaidaObjetos();
}

// Closes the three panels together; a cancelled one and a finished filter or agreement end here
// alike. Amounts typed in the payment panel remain, but without planDebts_ they belong to no debt.
void TCobranca::SaidaObjetos()
{
    // Leaving the panels lets the plan go with the debts it was made for.
    emptyPlan();
    planDebts_.clear();
    filtro_->hide();
    pagamento_->hide();
    imprimir_->hide();
    listGrid_->setFocus();
}

QWidget* TCobranca::buildPrintPanel()
{
    imprimir_ = ui::panel(this, u"PnImprimir"_s);
    tipoListagem_ = ui::combo(imprimir_, u"CbTipoListagem"_s);
    // montaImpressao compares these texts: the listings and the receipt as a whole, the letters by
    // the word "Carta" and the number in brackets. BtReciboClick looks for "Recibo". A changed
    // caption must be changed there too.
    tipoListagem_->addItems({u"Listagem Sintética"_s, u"Listagem Analítica"_s, u"Carta de Cobrança tipo ( 1 )"_s,
                             u"Carta de Cobrança tipo ( 2 )"_s, u"Carta de Cobrança tipo ( 3 )"_s,
                             u"Carta de Cobrança tipo ( 4 )"_s, u"Carta de Cobrança tipo ( 5 )"_s, u"Recibo"_s});
    auto* remetente = ui::edit(imprimir_, u"EdRemetente"_s);
    auto* enter = ui::button(imprimir_, u"ImprimirEnter"_s, u"Enter"_s);
    auto* print = ui::button(imprimir_, u"ImprimirPrint"_s, u"&Print"_s);
    auto* esc = ui::button(imprimir_, u"ImprimirEsc"_s, u"Esc"_s);
    connect(enter, &QPushButton::clicked, this, [this] { imprimirClick(u"V"_s); });
    connect(print, &QPushButton::clicked, this, [this] { imprimirClick(u"P"_s); });
    connect(esc, &QPushButton::clicked, this, [this] { SaidaObjetos(); });
    using namespace ui::layout;
    Row{tipoListagem_, ui::label(imprimir_, u"LbRemetente"_s, u"Remetente"_s), remetente, enter, print, esc}.attachTo(imprimir_);
    return imprimir_;
}

void TCobranca::EscolheImpressao()
{
    filtro_->hide();
    // The payment panel is hidden but its plan is kept; SaidaObjetos or a reread of the list is
    // what drops it.
    pagamento_->hide();
    imprimir_->show();
    tipoListagem_->setFocus();
}

ReportTitles TCobranca::titles() const
{
    const QString logo = shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa);
    // Without a logo setting an empty image is passed, so no file is looked for.
    return {shell::cfg::get(hub_.settings, shell::cfg::NomeEmpresa), TituloCobranca + EmpresasCobranca,
            logo.isEmpty() ? QImage() : QImage(logo)};
}

void TCobranca::BtReciboClick()
{
    if (!list_.isOpen() || list_.isEmpty())
        return;
    db::Query q;
    // The receipt's heading is filled from the customer's register row, so a debt whose customer
    // is not registered is stopped before the print panel opens. Otherwise this merely chooses
    // "Recibo" in that panel; printing waits for its buttons.
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      u"select recno from cliente where Fantasia="_s + db::quote(list_.textOf(u"Cliente"_s)) + u" limit 1"_s,
                                      false)
        || q.isEmpty()) {
        ui::ShowMessageBox(nick() + u", Cliente não Cadastrado, use F3 para Pesquisar Clientes. "_s
                               + u"É necessário que o Cliente Esteja Cadastrado para emissão do Recibo."_s,
                           u"Erro"_s, u"OK"_s, 0, ui::clRed);
        listGrid_->setCurrentIndex(listModel_->index(std::max(0, list_.recNo() - 1), listModel_->columnOf(u"Cliente"_s)));
        listGrid_->setFocus();
        ui::quietAbort();
    }
    EscolheImpressao();
    tipoListagem_->setCurrentIndex(tipoListagem_->findText(u"Recibo"_s));
}

std::shared_ptr<report::BandedReport> TCobranca::reciboCobranca()
{
    // The receipt of the debt under the cursor on the simple A4 note.
    db::Query party(&hub_.ZivaraRede);
    hub_.sql().OpenQueryRetrying(party, hub_.ZivaraRede,
                                 u"select * from cliente where Fantasia="_s + db::quote(list_.textOf(u"Cliente"_s)) + u" limit 1"_s, false);
    printing::TNotaSimplesA4 note;
    note.cabecalhoRecibo(hub_, party);
    note.LbTotalNota.visible = note.LbOutrosDescontos.visible = note.LbTotIpi.visible = note.LbTotalPagar.visible = false;
    note.QrVisto = false;
    // The note is built for goods, so its item count, totals and columns are taken away first; the
    // two columns set up below are the ones switched on again.
    note.QtdeItens.clear();
    for (auto& c : note.colunas)
        c.visible = false;
    // The month of reference and the day of payment, from the due date.
    const QDate due = list_.fieldByName(u"DataVencimento"_s).asDate();
    printing::NotaColuna& month = note.coluna(u"Codigo"_s);
    // The whole column is replaced, so its own name is passed back in to keep it. The third value,
    // CODIGO, is the column name that the one-row query below gives; UNIDADE does the same for the
    // day.
    month = {month.name, u"Mês de Referência"_s, u"CODIGO"_s, 4, 150, true, report::Format::Text, report::Align::Left};
    printing::NotaColuna& day = note.coluna(u"Unidade"_s);
    day = {day.name, u"Dia do Pagamento -->"_s, u"UNIDADE"_s, 160, 130, true, report::Format::Text, report::Align::Left};
    const double amount = list_.fieldByName(u"ValorPrevisto"_s).asFloat();
    const QString dashes(92, u'-');
    // The lines are laid out by character count: the history is padded or cut to 78 characters,
    // then come a bar and the amount set right in 10, 89 in all, under a rule of 92 dashes. Line
    // breaks in the history are turned into blanks first, as they would break the layout.
    note.QrMemo1 << u"                             Descrição                                        |   Valor R$   "_s << dashes
                 << list_.textOf(u"Historico"_s).simplified().leftJustified(78, u' ', true) + u'|'
                        + shell::FormatNumberText(amount, 2).rightJustified(10)
                 << dashes << QString() << QString() << u"Este Recibo foi feito em duas vias de igual teor."_s << QString()
                 << u"Servindo assim como comprovante de quitação."_s;
    receiptRow_.setConnection(&hub_.Tmp);
    // Selects constants and no table, to give the note the one row it prints. A debt due on the
    // 5th gives "05" as the day, and the month's name and year as the reference.
    hub_.sql().OpenQueryRetrying(receiptRow_, hub_.Tmp,
                                 u"select "_s + db::quote(shell::GetMonthName(due) + u" de "_s + QString::number(due.year()))
                                     + u" as CODIGO,"_s + db::quote(due.toString(u"dd"_s)) + u" as UNIDADE"_s,
                                 false);
    note.Monta(receiptRow_, shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda), 0);
    return note.PrNotaSimplesA4();
}

Debtor TCobranca::debtorOf(const QString& fantasia) const
{
    // The ten columns fill the structure by position. A customer not found gives an empty Debtor,
    // and the letter or agreement is then composed with blank data.
    Debtor d;
    db::Query q;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select Nome,Endereco,Bairro,Cep,Cidade,Uf,FoneResidencial,FoneComercial,Cpf,Cgc from cliente where Fantasia="_s
                                         + db::quote(fantasia),
                                     false)
        && !q.isEmpty())
        d = {q.field(0).asString(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString(), q.field(4).asString(),
             q.field(5).asString(), q.field(6).asString(), q.field(7).asString(), q.field(8).asString(), q.field(9).asString()};
    return d;
}

std::vector<ListingDebt> TCobranca::listingRows()
{
    std::vector<ListingDebt> out;
    for (const CollectionDebt& d : selectedDebts()) {
        ListingDebt l;
        l.debt = d;
        l.corrigido = correctedAmount(d.valorPrevisto, d.historico, d.dataVencimento, rules_.today(), rules_.defaultRates());
        db::Query q;
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select FoneComercial,FoneResidencial from cliente where Fantasia="_s + db::quote(d.cliente), false)
            && !q.isEmpty())
            l.telefone = q.field(0).asString().isEmpty() ? q.field(1).asString() : q.field(0).asString();
        out.push_back(l);
    }
    return out;
}

std::shared_ptr<report::BandedReport> TCobranca::analyticListing()
{
    // Every listed debt (marks are not considered), each followed by the
    // contact log of its customer, newest first.
    const ReportTitles t = titles();
    printing::TImpGenerico04 form(hub_);
    form.TituloPrincipal = u"Listagem Analítica de Relação de Cobrança"_s;
    form.TituloSecundario = t.company;
    form.TituloTerciario = t.selection;
    form.Imagem = t.logo;
    form.M[0] = {u"Cliente:"_s, 6, 60, u"Cliente"_s, 70, 200, {}};
    // The caption and a whole date (dd/mm/yyyy) each in their box.
    form.M[1] = {u"Vencimento:"_s, 300, 78, u"DataVencimento"_s, 380, 70, {}};
    form.M[2] = {u"Valor:"_s, 520, 60, u"ValorPrevisto"_s, 590, 60, u"#,##0.00"_s};
    form.Lb[0] = {u"Ocorrência"_s, 4, 200};
    form.Lb[1] = {u"Histórico"_s, 206, 200};
    form.Lb[2] = {u"Contato"_s, 420, 90};
    form.Lb[3] = {u"Data/Hora"_s, 520, 90};
    form.Db[0] = u"Ocorrencia"_s;
    form.Db[1] = u"Observacao"_s;
    form.Db[2] = u"Contato"_s;
    form.Db[3] = u"DataHoraContato"_s;
    form.Soma1 = u"ValorPrevisto"_s;
    // The same left edge and width as the amount box in M[2], so that the total stands in line
    // with the amounts.
    form.Soma1Left = 590;
    form.Soma1Width = 60;
    db::Query contacts(&hub_.ZivaraRede);
    const int at = list_.recNo();
    // The form calls this with the debt it is at and a query to fill, so that each debt gets its
    // own customer's contacts. The form walks the grid's list_, which is why the cursor is put
    // back afterwards; the lower bound of 1 covers a position of 0.
    auto report = form.PrImpGenerico04(list_, contacts, [this](const db::Query& debt, db::Query& rows) {
        hub_.sql().OpenQueryRetrying(rows, hub_.ZivaraRede,
                                     u"select * from ocorreu where cliente="_s + db::quote(debt.textOf(u"Cliente"_s))
                                         + u" order by datahoracontato desc"_s,
                                     false);
    });
    list_.moveTo(std::max(1, at));
    return report;
}

// Composes the report for the chosen entry and gives null when there is nothing to print or
// something is missing. A letter needs a sender's name, and that is checked before any data is
// gathered.
std::shared_ptr<report::BandedReport> TCobranca::montaImpressao(const QString& entry)
{
    if (entry.contains(u"Carta"_s) && field(u"EdRemetente"_s)->text().trimmed().isEmpty()) {
        ui::ShowMessageBox(nick() + u", para emissão de Carta é necessário definir qual o nome do Remetente !!!"_s, u"Atenção"_s,
                           u"OK"_s, 0, ui::clRed);
        field(u"EdRemetente"_s)->setFocus();
        return nullptr;
    }
    if (entry == u"Listagem Sintética"_s)
        return syntheticListing(titles(), listingRows());
    if (entry == u"Listagem Analítica"_s)
        return analyticListing();
    if (entry == u"Recibo"_s)
        return list_.isOpen() && !list_.isEmpty() ? reciboCobranca() : nullptr;
    if (entry.contains(u"Carta"_s)) {
        // For "Carta de Cobrança tipo ( 3 )" the part after the opening bracket is " 3 )", the
        // part before the closing one is " 3 ", and trimmed it gives 3.
        const int n = entry.section(u'(', 1).section(u')', 0, 0).trimmed().toInt();
        std::vector<CollectionDebt> debts;
        // A letter does not follow the marks, so they are set aside while selectedDebts runs,
        // which then returns the whole list. They must be put back straight after, as the grid's
        // colours and the payment panel use them.
        const QStringList kept = marks_;
        marks_.clear();
        debts = selectedDebts();
        marks_ = kept;
        const QString cliente = list_.isOpen() && !list_.isEmpty() ? list_.textOf(u"Cliente"_s) : QString();
        TCartaCobranca carta{n, titles(), settings_, debtorOf(cliente), field(u"EdRemetente"_s)->text().trimmed(), debts,
                             rules_.today()};
        return carta.PrCarta();
    }
    return nullptr;
}

void TCobranca::imprimirClick(const QString& mode)
{
    const QString entry = tipoListagem_->currentText();
    // With no report the panel stays open, so the user can fill in what is missing or choose
    // another entry.
    if (auto report = montaImpressao(entry)) {
        imprimir_->hide();
        print::PrintOrPreviewReport(this, *report, mode);
        listGrid_->setFocus();
    }
}

// Composes the agreement from the payment panel as it stands and from plan_, so it has to run
// while the plan still exists. It writes nothing to the ledger, which lets BtParcelamentoClick
// print a plan not yet agreed.
std::shared_ptr<report::BandedReport> TCobranca::montaParcelamento()
{
    // The printed agreement states where the debt comes from, so an empty origin gives a message
    // and no report.
    if (origem_->toPlainText().trimmed().isEmpty()) {
        ui::ShowMessageBox(nick() + u", é necessário Preencher a Origem da Dívida !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        origem_->setFocus();
        return nullptr;
    }
    // The creditor is found by the company name shown in the panel. If that name is not in the
    // company table the form is still made, with the creditor's data blank.
    Creditor c;
    db::Query q;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select RazaoSocial,Endereco,Cnpj from empresa where Descricao="_s
                                                             + db::quote(field(u"PgEmpresa"_s)->text()),
                                     false)
        && !q.isEmpty())
        c = {q.field(0).asString(), q.field(1).asString(), q.field(2).asString()};
    TFormularioParcelamento form{titles(), settings_, c, debtorOf(field(u"PgCliente"_s)->text()), origem_->toPlainText(),
                                 field(u"PagamentoParcelas"_s)->text().trimmed(), field(u"PgValorCorrigido"_s)->text(), plan_,
                                 rules_.today()};
    return form.PrParcelamento();
}

void TCobranca::BtParcelamentoClick(const QString& mode)
{
    if (auto report = montaParcelamento())
        print::PrintOrPreviewReport(this, *report, mode);
}

void registerCollectionScreens()
{
    shell::Screens::registerOpener(finance::screens::EditarCobranca, [](const shell::ScreenRequest& r) {
        bool created = false;
        // openSingle reuses a window already open and tells through "created" whether it is new. A
        // new window, or a request for one record, runs EditarCobranca; reopening without a record
        // just raises the window and keeps the user's filter and marks.
        TCobranca* screen = shell::Screens::openSingle<TCobranca>([&] { return new TCobranca(r.hub, r.parent); }, &created);
        if (created || !r.args.value(0).isEmpty())
            screen->EditarCobranca(r.args.value(0));
        else
            screen->raise();
        // One record asked for by the menu: the screen fills the display.
        if (!r.args.value(0).isEmpty())
            screen->showMaximized();
    });
}

} // namespace finance::internal
