/*
 * Runs the modal dialog in which a customer is found, the account is looked at and debts are
 * settled or extended. VidaMostrar takes the caller's arguments; the searches fill Cliente, and
 * choose shows the account, tests limit, release and activity, then returns the customer through
 * the shared settings. AnalisaCredito reloads the debts and recomputes balance_, so it follows
 * changes to debts or rates. SigaBaixaClick collects the settlement panel, and rules_ does the
 * writing. eventFilter sends the keys of fields and grids to these steps.
 */
#include "finance/account/vidacliente.h"
#include "finance/account/accountreceipts.h"
#include "data/documentkinds.h"
#include "shell/components/popuppanel.h"
#include "shell/components/windowhelpers.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/rawlines.h"
#include "shell/routines/text.h"
#include <QCheckBox>
#include <utility>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace finance::internal {

namespace {

// A plain list, with commas and no spaces or expressions: searchDocument splits it at the commas
// and puts "cliente." before each name. openCustomers reads the same columns from cliente or
// clipot, so a column added here must exist in both tables.
const QString kCustomerColumns =
    u"tipocli,historico,nome,fantasia,limitecredito,formapagamento,cpf,extra1,extra2,cgc,endereco,cepcomercial,referencia,"
    "bairro,foneresidencial,fonecomercial,planosaude,enderecocomercial,complementocomercial,bairrocomercial,cidadecomercial,"
    "credito,identidade,diasbloqueio,diasjuros,preco,vencimento,juros,multa,codigo,atividade,apelido,cidade,cep"_s;

// Titles of the debts tab while the account is hidden. hideAccount picks between them, because at
// the counter Enter takes the customer and F5 shows the account.
const QString kDebtsHidden = u"&1 - ( Enter sobre no Nome do Cliente para Ver Débitos )"_s;
const QString kDebtsHiddenAtCounter = u"&1 - ( F5 sobre o Nome do Cliente para Ver Débitos, Enter o escolhe )"_s;

void paint(QLabel* l, bool red)
{
    l->setStyleSheet(red ? u"background:red;color:white"_s : u"background:lime;color:black"_s);
}

} // namespace

TVidaCliente::TVidaCliente(shell::HubContext& hub, QWidget* parent)
    : QDialog(parent), hub_(hub), rules_(hub), Cliente(&hub.ZivaraRede), RecPag(&hub.ZivaraRede), Pago(&hub.ZivaraRede), Contat(&hub.ZivaraRede),
      Creditos(&hub.ZivaraRede), PagarTmp(&hub.Tmp)
{
    setObjectName(u"VidaCliente"_s);
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The dialog frees itself when it is closed, so its opener must not use or delete it
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // The caller reads its answer from this setting. Emptied here, it stays empty unless
    // fillResult writes a name.
    shell::cfg::setText(hub_.settings, shell::cfg::VidaCliente, QString());
    buildScreen();
}

TVidaCliente::~TVidaCliente() = default;

QString TVidaCliente::nick() const { return shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario); }

// The working date comes from the settings and not from the computer's clock. Due dates, charges
// and the payment date offered in the settlement panel are measured against it.
QDate TVidaCliente::today() const { return shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay)); }

// Amounts follow the configured number of decimals, where a negative setting counts as zero.
QString TVidaCliente::money(double v) const
{
    return shell::FormatNumberText(v, std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais)));
}

// The thousands points are removed before parsing: "1.234,56" becomes "1234,56" and is read as
// 1234.56.
double TVidaCliente::fieldAmount(const QLineEdit* e) const { return shell::ParseFloatText(e->text().remove(u'.')); }

void TVidaCliente::buildScreen()
{
    using namespace ui::layout;
    Column{buildSearch(), buildAccount()}.attachTo(this);
    // Both panels are created with the dialog and kept hidden. Key handling tests isHidden on them
    // without a null test, and settlementDebt takes a hidden PnBaixa as no settlement in progress.
    PnBaixa = buildSettlement();
    PnBaixa->hide();
    PnDistribuir = buildDistribution();
    PnDistribuir->hide();
    resize(900, 600);
}

QWidget* TVidaCliente::buildSearch()
{
    QWidget* pn = ui::panel(this, u"PnPesquisa"_s);
    NomePesquisaCliente = ui::edit(pn, u"NomePesquisaCliente"_s);
    CodigoCliente = ui::edit(pn, u"CodigoCliente"_s, 100);
    CpfCliente = ui::edit(pn, u"CpfCliente"_s, 140);
    RazaoSocialCliente = ui::edit(pn, u"RazaoSocialCliente"_s);
    IdentidadeCliente = ui::edit(pn, u"IdentidadeCliente"_s, 120);
    CnpjCliente = ui::edit(pn, u"CnpjCliente"_s, 150);
    DocumentoFinanceiro = ui::edit(pn, u"DocumentoFinanceiro"_s, 120);
    AcessoCompleto = ui::button(pn, u"AcessoCompleto"_s, u"&Acesso Completo"_s, Qt::NoFocus);
    AcessoCompleto->setToolTip(u"Acesso a Arquivo de Clientes"_s);
    connect(AcessoCompleto, &QPushButton::clicked, this, &TVidaCliente::AcessoCompletoClick);
    for (QLineEdit* e : {NomePesquisaCliente, CodigoCliente, CpfCliente, RazaoSocialCliente, IdentidadeCliente, CnpjCliente,
                         DocumentoFinanceiro}) {
        e->installEventFilter(this);
        // textEdited comes from the operator's typing and not from setText. The upper-case text
        // put back here therefore does not call the search a second time, and names filled in by
        // the code do not hide the account.
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString& text) {
            e->setText(text.toUpper());
            liveSearch(e);
        });
    }
    clienteModel_ = new ui::QueryGridModel(this);
    clienteModel_->bind(Cliente, {{u"fantasia"_s, u"Nome Fantasia"_s},
                                  {u"nome"_s, u"Razao Social"_s},
                                  {u"identidade"_s, u"Identidade"_s},
                                  {u"cpf"_s, u"CPF"_s},
                                  {u"cgc"_s, u"CNPJ"_s},
                                  {u"codigo"_s, u"Código"_s}});
    DbgCliente = ui::gridView(pn, u"DbgCliente"_s, clienteModel_, 20);
    DbgCliente->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgCliente->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Enter, F5 and the return of the focus to this grid are handled in eventFilter.
    DbgCliente->installEventFilter(this);
    using namespace ui::layout;
    Column{Row{ui::captioned(pn, u"CapNome"_s, u"Digite Nome Fantasia e (Enter)"_s, NomePesquisaCliente).panel,
               ui::captioned(pn, u"CapRazao"_s, u"Digite Razão Social e (Enter)"_s, RazaoSocialCliente).panel,
               ui::captioned(pn, u"CapDocumento"_s, u"Documento"_s, DocumentoFinanceiro).panel, AcessoCompleto},
           Row{ui::captioned(pn, u"CapCodigo"_s, u"Código"_s, CodigoCliente).panel,
               ui::captioned(pn, u"CapIdentidade"_s, u"Identidade"_s, IdentidadeCliente).panel,
               ui::captioned(pn, u"CapCpf"_s, u"CPF"_s, CpfCliente).panel,
               ui::captioned(pn, u"CapCnpj"_s, u"CNPJ"_s, CnpjCliente).panel, Stretch{}},
           DbgCliente}
        .attachTo(pn);
    return pn;
}

QWidget* TVidaCliente::buildAccount()
{
    QWidget* pn = ui::panel(this, u"PnConta"_s);
    debtsModel_ = new ui::QueryGridModel(this);
    // Taken once while the screen is built; the grid keeps this number of decimals as long as the
    // dialog lives.
    const int places = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    debtsModel_->bind(RecPag, {{u"documento"_s, u"Documento"_s},
                               {.field = u"datadocumento"_s, .title = u"Emissão"_s, .alignment = int(Qt::AlignCenter)},
                               {u"formapagamento"_s, u"Forma Pagamento"_s},
                               {.field = u"datavencimento"_s, .title = u"Vencimento"_s, .alignment = int(Qt::AlignCenter),
                                .text = [](const db::Field& f) { return f.isNull() ? QString() : shell::FormatDateText(f.asDate()); }},
                               {.field = u"valorprevisto"_s, .title = shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda) + u" Débito"_s,
                                .alignment = int(Qt::AlignRight | Qt::AlignVCenter),
                                .text = [places](const db::Field& f) { return shell::FormatNumberText(f.asFloat(), places); }},
                               {u"situacao"_s, u"Situação"_s}});
    DbgRecPag = ui::gridView(pn, u"DbgRecPag"_s, debtsModel_, 20);
    DbgRecPag->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgRecPag->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgRecPag->installEventFilter(this);
    // The colours of a debt by its situation; a marked debt on orange.
    debtsModel_->setCellRule([this](int row, int, int role) -> QVariant {
        if (row < 0 || (role != Qt::BackgroundRole && role != Qt::ForegroundRole) || row >= debtsModel_->rowCount())
            return {};
        // The grid shows RecPag while the marks are kept by recno, and debts_ links the two: row n
        // of the grid must be entry n of debts_. The size test covers a row that has no entry
        // there.
        const bool marked = size_t(row) < debts_.size() && marked_.count(debts_[size_t(row)].recno);
        if (marked)
            return role == Qt::BackgroundRole ? QColor(255, 177, 100) : QColor(Qt::black);
        // Blacklisted debts are yellow on red. The others stand on white: red when overdue, dark
        // green when still to come, and black for those due today or paid through a card network.
        const QString situation = debtsModel_->text(row, debtsModel_->columnOf(u"situacao"_s));
        if (situation == u"Lista Negra"_s)
            return role == Qt::BackgroundRole ? QColor(Qt::red) : QColor(Qt::yellow);
        if (role == Qt::BackgroundRole)
            return QColor(Qt::white);
        return situation == u"Vencido"_s ? QColor(Qt::red) : situation == u"A Vencer"_s ? QColor(Qt::darkGreen) : QColor(Qt::black);
    });
    PnLimite = ui::label(pn, u"PnLimite"_s, u"0,00 "_s);
    PnSaldoCredito = ui::label(pn, u"PnSaldoCredito"_s, u"0,00 "_s);
    PnSaldoDevedor = ui::label(pn, u"PnSaldoDevedor"_s, u"0,00 "_s);
    PnTotalCorrigido = ui::label(pn, u"PnTotalCorrigido"_s, u"0,00 "_s);
    EdMulta = ui::edit(pn, u"EdMulta"_s, 80);
    EdJuros = ui::edit(pn, u"EdJuros"_s, 80);
    EdMulta->setText(u"0,00"_s);
    EdJuros->setText(u"0,00"_s);
    for (QLineEdit* e : {EdMulta, EdJuros})
        e->installEventFilter(this);
    // editingFinished comes with Enter and when the field loses the focus. The final true tells
    // rateChanged that the field is being left, so that a loss of focus to another window can be
    // told apart.
    connect(EdMulta, &QLineEdit::editingFinished, this,
            [this] { rateChanged(EdMulta, multaAnterior_, u"Liberação de Multa"_s, u"Alteração do % da Multa de ["_s, true); });
    connect(EdJuros, &QLineEdit::editingFinished, this,
            [this] { rateChanged(EdJuros, jurosAnterior_, u"Liberação de Juros"_s, u"Alteração do % de Juros de ["_s, true); });
    Baixa = ui::button(pn, u"Baixa"_s, u"Bai&xa"_s, Qt::NoFocus);
    // The right is tested here alone; Alt+X in keyPressEvent goes by the state of this button.
    Baixa->setEnabled(hub_.rights().UserHasRight(u"geralestbaixarecebimento"_s));
    Recusado = ui::button(pn, u"Recusado"_s, u"Recusado"_s, Qt::NoFocus);
    // Starts disabled; AnalisaCredito enables it when the balance is exceeded.
    Recusado->setEnabled(false);
    Selecionar = ui::button(pn, u"Selecionar"_s, u"&Selecionar"_s, Qt::NoFocus);
    Selecionar->setToolTip(u"Seleciona ou Deseleciona todos os registros para Baixa"_s);
    connect(Selecionar, &QPushButton::clicked, this, &TVidaCliente::SelecionarClick);
    Recusado->setText(u"Rec&usado"_s);
    Saida = ui::button(pn, u"Saida"_s, u"Esc"_s, Qt::NoFocus);
    QPushButton* extrato = ui::button(pn, u"Extrato"_s, u"Ex&Trato de Conta"_s, Qt::NoFocus);
    QPushButton* relatorio = ui::button(pn, u"Relatorio"_s, u"&Relatório"_s, Qt::NoFocus);
    QPushButton* carne = ui::button(pn, u"Carne"_s, u"&Emissão de Carnê"_s, Qt::NoFocus);
    QPushButton* boleto = ui::button(pn, u"Boleto"_s, u"&Boleto"_s, Qt::NoFocus);
    extrato->setEnabled(hub_.rights().UserHasRight(u"vidagerarextrato"_s));
    relatorio->setEnabled(hub_.rights().UserHasRight(u"vidagerarrelatorio"_s));
    carne->setEnabled(hub_.rights().UserHasRight(u"vidagerarcarne"_s));
    boleto->setEnabled(hub_.rights().UserHasRight(u"vidagerarboleto"_s));
    connect(Baixa, &QPushButton::clicked, this, &TVidaCliente::BaixaClick);
    connect(Recusado, &QPushButton::clicked, this, &TVidaCliente::leave);
    connect(Saida, &QPushButton::clicked, this, &TVidaCliente::leave);
    extrato->setToolTip(u"Extrato em Impressora não Fiscal"_s);
    carne->setToolTip(u"Barra de Espaço sobre o Débito marca para Impressão"_s);
    connect(extrato, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BtExtratoClick(); }); });
    relatorio->setToolTip(u"Relatórios"_s);
    connect(relatorio, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { RelatorioClick(); }); });
    connect(carne, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BtCarneClick(); }); });
    connect(boleto, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BtBoletoClick(); }); });
    using namespace ui::layout;
    // The rate captions take Alt+M and Alt+J to their fields.
    QLabel* multaCaption = ui::label(pn, u"LbMulta"_s, u" % &Multa:"_s);
    QLabel* jurosCaption = ui::label(pn, u"LbJuros"_s, u" % &Juros:"_s);
    multaCaption->setBuddy(EdMulta);
    jurosCaption->setBuddy(EdJuros);
    Paginas = new QTabWidget(pn);
    Paginas->setObjectName(u"Paginas"_s);
    // The debts tab must be the first one added, before buildTabs adds the others, because the
    // code addresses it as page 0.
    Paginas->addTab(DbgRecPag, kDebtsHidden);
    buildTabs(pn);
    Projetar = new QCheckBox(u"Multa"_s, pn);
    Projetar->setObjectName(u"Projetar"_s);
    Projetar->setFocusPolicy(Qt::NoFocus);
    // The clicked signal is used because setChecked does not send it: ProjetarClick can clear the
    // box without being called again. Taking the tick off does nothing in the debts.
    connect(Projetar, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            ProjetarClick();
    });
    Row{Column{Paginas, Row{Baixa, Selecionar, Recusado, extrato, relatorio, carne, boleto, Stretch{}, Saida}},
        Form{ui::label(pn, QString(), u" Limite de Crédito:"_s), PnLimite, br, ui::label(pn, QString(), u" Saldo Crédito:"_s), PnSaldoCredito, br, ui::label(pn, QString(), u" Saldo Devedor:"_s),
             PnSaldoDevedor, br, ui::label(pn, QString(), u" Total Corrigido:"_s), PnTotalCorrigido, br, multaCaption, EdMulta, br,
             jurosCaption, EdJuros, br, ui::label(pn, QString(), u" Projetar:"_s), Projetar}}
        .attachTo(pn);
    return pn;
}

// Builds the panel that serves both a payment and an extension of the due date. BaixaClick fills
// it, dueDateLeft turns it into an extension and SigaBaixaClick carries it out.
QWidget* TVidaCliente::buildSettlement()
{
    QWidget* pn = ui::panel(this, u"PnBaixa"_s);
    pn->setAutoFillBackground(true);
    DbValorReal = ui::edit(pn, u"DbValorReal"_s, 100);
    DbDataPagamento = ui::edit(pn, u"DbDataPagamento"_s, 100);
    DbDocumento = ui::edit(pn, u"DbDocumento"_s, 120);
    DbDataVencimento = ui::edit(pn, u"DbDataVencimento"_s, 100);
    DbFormaPagamento = ui::combo(pn, u"DbFormaPagamento"_s);
    EdQtde = ui::edit(pn, u"EdQtde"_s, 40);
    GrDiferenca = new QGroupBox(u" Pagamento da Diferença "_s, pn);
    GrDiferenca->setObjectName(u"GrDiferenca"_s);
    // The form and date of the difference are children of the group, so they appear and disappear
    // with it.
    DbFormaPagamentoDiferenca = ui::combo(GrDiferenca, u"DbFormaPagamentoDiferenca"_s);
    DbDataPagamentoDiferenca = ui::edit(GrDiferenca, u"DbDataPagamentoDiferenca"_s, 100);
    QPushButton* siga = ui::button(pn, u"SigaBaixa"_s, u"Enter"_s, Qt::NoFocus);
    QPushButton* saida = ui::button(pn, u"SaidaBaixa"_s, u"Esc"_s, Qt::NoFocus);
    Distribuir = ui::button(pn, u"Distribuir"_s, u"&Distribuir"_s, Qt::NoFocus);
    Distribuir->setToolTip(u"Distribuir Valores"_s);
    connect(Distribuir, &QPushButton::clicked, this, &TVidaCliente::DistribuirClick);
    connect(siga, &QPushButton::clicked, this, &TVidaCliente::SigaBaixaClick);
    connect(saida, &QPushButton::clicked, this, &TVidaCliente::SaidaBaixaClick);
    // Enter moves through these fields by way of eventFilter. A field added to the panel must be
    // listed here as well as in the Enter cases there.
    for (QWidget* w : std::initializer_list<QWidget*>{DbValorReal, DbDataVencimento, DbDataPagamento, DbDocumento, DbFormaPagamento, EdQtde,
                                                      DbFormaPagamentoDiferenca, DbDataPagamentoDiferenca})
        w->installEventFilter(this);
    using namespace ui::layout;
    Form{ui::label(GrDiferenca, QString(), u"Forma de Pagamento"_s), DbFormaPagamentoDiferenca, br, ui::label(GrDiferenca, QString(), u"Data  Prevista para Pagamento"_s), DbDataPagamentoDiferenca}
        .attachTo(GrDiferenca);
    Column{Form{ui::label(pn, QString(), u"Valor Atual"_s), DbValorReal, br, ui::label(pn, QString(), u"Vencimento"_s), DbDataVencimento, br,
                ui::label(pn, u"LbDataPagamento"_s, u"Pagamento"_s), DbDataPagamento, br, ui::label(pn, QString(), u"Documento"_s), DbDocumento, br,
                ui::label(pn, QString(), u"Forma de Pagamento"_s), DbFormaPagamento, br, ui::label(pn, QString(), u"Qtde"_s), EdQtde},
           GrDiferenca, Row{Distribuir, Stretch{}, siga, saida}}
        .attachTo(pn);
    return pn;
}

// The arguments go by position: name, company, deposit account, walk-in customer, calling module,
// and "SIM" for a prospect. A missing one reads as empty, so a caller may pass a shorter list. The
// table and the module must be set before the customers are opened and the account is hidden,
// since both steps depend on them.
void TVidaCliente::VidaMostrar(const QStringList& args)
{
    const QString cliente = args.value(0).trimmed();
    empresaConta_ = args.value(1);
    // Without an account from the caller the configured one is used. If that is blank too,
    // BaixaClick refuses to open the settlement panel.
    contaPadrao_ = args.value(2).isEmpty() ? shell::cfg::get(hub_.settings, shell::cfg::VendaContaCliente) : args.value(2);
    clienteAvulso_ = args.value(3);
    moduloChamador_ = args.value(4);
    Selecionar->setToolTip(choosingForSale() ? u"Seleciona o Cliente para a Venda"_s
                                             : u"Seleciona ou Deseleciona todos os registros para Baixa"_s);
    const bool prospect = args.value(5) == u"SIM"_s;
    tabelaCliente_ = prospect ? u"clipot"_s : u"cliente"_s;
    const QString tipo = shell::cfg::get(hub_.settings, shell::cfg::ExibirTipoCliente);
    setWindowTitle(prospect ? u"Cliente Potencial"_s
                            : tipo.isEmpty() ? u" Vida do Cliente com a Empresa"_s
                                             : u" Vida do Cliente com a Empresa Tipo Cliente = "_s + tipo);
    NomePesquisaCliente->setText(cliente);
    // A name from the caller is looked up exactly; without one the dialog starts with up to five
    // rows.
    if (!cliente.isEmpty())
        openCustomers(u" where Fantasia="_s + db::quote(cliente));
    else
        openCustomers(QString(), u" limit 0,5"_s);
    // Remembers the customer the dialog started with, for the message in leave. A name from the
    // caller is kept even if it was not found; otherwise the first row of the list is taken, or an
    // empty text when there is none.
    clienteInicial_ = cliente.isEmpty() && !Cliente.isEmpty() ? (Cliente.first(), Cliente.textOf(u"fantasia"_s)) : cliente;
    hideAccount();
    NomePesquisaCliente->setFocus();
}

// Replaces the customer list and highlights its first row. The where text must begin with "
// where", because the exclusion is joined to its end with "and"; a condition with "or" would need
// its own parentheses. Order and limit belong in tail, which comes after the exclusion.
void TVidaCliente::openCustomers(const QString& where, const QString& tail)
{
    // The program's own register rows are no customer to choose.
    const QString own = u"Fantasia<>"_s + db::quote(data::StockAdjustmentParty);
    hub_.sql().OpenQueryRetrying(Cliente, hub_.ZivaraRede,
                                 u"select "_s + kCustomerColumns + u" from "_s + tabelaCliente_
                                     + (where.trimmed().isEmpty() ? u" where "_s + own : where + u" and "_s + own) + tail,
                                 false);
    clienteModel_->refresh();
    if (!Cliente.isEmpty())
        DbgCliente->setCurrentIndex(clienteModel_->index(0, 0));
}

bool TVidaCliente::accountShown() const { return accountShown_; }

// Resets what is seen and the flag, but debts_ and balance_ keep their last contents. Code that
// needs a current account must therefore ask accountShown first, as BaixaClick does.
void TVidaCliente::hideAccount()
{
    accountShown_ = false;
    DbgRecPag->hide();
    for (QLabel* l : {PnSaldoCredito, PnSaldoDevedor, PnTotalCorrigido})
        l->setText(u"0,00 "_s);
    Paginas->setTabText(0, choosingForSale() ? kDebtsHiddenAtCounter : kDebtsHidden);
}

void TVidaCliente::showHighlightedAccount()
{
    if (Cliente.isEmpty())
        return;
    // Records of the query count from 1 and grid rows from 0, so the first row asks for record 1.
    // Without this step the name below would be that of the record the query happened to stand on.
    if (DbgCliente->currentIndex().isValid())
        Cliente.moveTo(DbgCliente->currentIndex().row() + 1);
    NomePesquisaCliente->setText(Cliente.textOf(u"fantasia"_s));
    showAccount();
    DbgCliente->setFocus();
}

// The flag must be set before PageChange, which does nothing while no account is shown.
// AnalisaCredito is called without keeping the rates, so the customer's own are applied.
void TVidaCliente::showAccount()
{
    accountShown_ = true;
    DbgRecPag->show();
    AnalisaCredito();
    PageChange();
}

// The rates are read from the fields on the screen, so a typed rate counts as soon as the balance
// is worked out again. The days of interest come from the customer's row.
Charges TVidaCliente::charges() const
{
    return {shell::ParseFloatText(EdMulta->text().remove(u'.')), shell::ParseFloatText(EdJuros->text().remove(u'.')),
            int(Cliente.textOf(u"diasjuros"_s).toInt())};
}

void TVidaCliente::loadDebts()
{
    // The cursor stays on the debt it was on while that debt is still open.
    const Debt* was = currentDebt();
    // The recno is copied now because was points into debts_, which is replaced two lines below;
    // the pointer must not be used after that. Zero stands for no debt to return to.
    const qint64 wasRecno = was && DbgRecPag->currentIndex().isValid() ? was->recno : 0;
    const QString name = Cliente.textOf(u"fantasia"_s);
    // Prospects have no debts: the list is left empty, and the grid query below is given an empty
    // customer name.
    debts_ = tabelaCliente_ == u"clipot"_s ? std::vector<Debt>{} : rules_.openDebts(name, DocumentoFinanceiro->text().trimmed());
    // The situation of a row is decided against this date. With the 10th as today, a debt due on
    // the 9th is "Vencido", on the 10th "Vence Hoje" and on the 11th "A Vencer". The blacklist and
    // then the card network are tested first and win over the date.
    const QString t = db::sqlDate(today());
    const QString document = DocumentoFinanceiro->text().trimmed();
    // This filter has to select the same debts as the openDebts call above, since the grid and
    // debts_ are matched by row number.
    const QString documentFilter =
        document.isEmpty() ? QString() : u" and r.Documento like "_s + db::quote(db::likeText(document) + u"%"_s);
    // A card's receivable is shown as its form's, which the network pays.
    hub_.sql().OpenQueryRetrying(RecPag, hub_.ZivaraRede,
                                 u"select r.recno,r.documento,r.datadocumento,r.formapagamento,r.datavencimento,r.valorprevisto,"
                                 "r.tipo,case when r.tipo='8' then 'Lista Negra' when "_s
                                     + cardNetworkColumn() + u"<>'' then concat('Cartão ',r.formapagamento) "
                                     "when r.datavencimento<"_s + t + u" then 'Vencido' when r.datavencimento="_s + t
                                     + u" then 'Vence Hoje' else 'A Vencer' end as situacao from recpag r"_s
                                     + cardFormJoin(u"r"_s) + u" where r.Cliente="_s
                                     + db::quote(tabelaCliente_ == u"clipot"_s ? QString() : name)
                                     + u" and (r.Tipo='8' or r.Tipo='2')"_s + documentFilter
                                     + u" order by r.DataVencimento,r.recno"_s,
                                 false);
    debtsModel_->refresh();
    Paginas->setTabText(0, RecPag.isEmpty() ? u"&1 - Nenhuma Pendência ( Barra de Espaço Seleciona )"_s
                                            : u"&1 - Pagamentos em Aberto ( Barra de Espaço Seleciona )"_s);
    if (RecPag.isEmpty())
        return;
    // The first row is the fallback. If the cursor was on the third debt and that debt has just
    // been paid, its recno is not found and the cursor goes to the top.
    int row = 0;
    for (size_t i = 0; wasRecno != 0 && i < debts_.size(); ++i)
        if (debts_[i].recno == wasRecno)
            row = int(i);
    DbgRecPag->setCurrentIndex(debtsModel_->index(row, 0));
}

// With keepRates the fine and the interest on the screen stay as they are, which is what callers
// want after a settlement or a released rate. Without it they are set from the customer's row and
// the settings before the debts are analysed.
void TVidaCliente::AnalisaCredito(bool keepRates)
{
    if (!keepRates) {
        // A customer's own rate of 2 is shown as it is, and a negative one means no charge and
        // shows 0,00. A rate of 0 means none of its own, and the configured rate fills a field
        // that reads zero.
        const auto rate = [this](QLineEdit* field, double own, double configured) {
            if (own > 0)
                field->setText(money(own));
            else if (own < 0)
                field->setText(u"0,00"_s);
            else if (shell::ParseFloatText(field->text().remove(u'.')) == 0)
                field->setText(money(configured));
        };
        rate(EdMulta, Cliente.fieldByName(u"multa"_s).asFloat(),
             shell::ParseFloatText(shell::cfg::get(hub_.settings, shell::cfg::MultaAtraso)));
        rate(EdJuros, Cliente.fieldByName(u"juros"_s).asFloat(),
             shell::ParseFloatText(shell::cfg::get(hub_.settings, shell::cfg::Juros)));
        // The rates shown are the ones a change is compared with.
        multaAnterior_ = charges().fine;
        jurosAnterior_ = charges().interest;
    }
    // Must run before analyse, which works on the debts_ filled here.
    loadDebts();
    const double limit = Cliente.fieldByName(u"limitecredito"_s).asFloat();
    balance_ = analyse(debts_, today(), charges(), limit,
                       std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais)));
    PnLimite->setText(money(limit) + u" "_s);
    PnTotalCorrigido->setText(money(balance_.corrected) + u" "_s);
    PnSaldoCredito->setText(money(balance_.available) + u" "_s);
    // A debt that is not above zero is shown as 0,00, without a minus sign.
    PnSaldoDevedor->setText((balance_.debt > 0 ? money(balance_.debt) : u"0,00"_s) + u" "_s);
    paint(PnSaldoDevedor, balance_.exceeded);
    paint(PnSaldoCredito, balance_.exceeded);
    // The refusal button and the red of the two labels come from the same flag, so they change
    // together.
    Recusado->setEnabled(balance_.exceeded);
}

// True means that the rate in the field stands, because it did not change or a supervisor released
// it. False means it was refused, or that the question was put off. The callers in settleRates
// stop on false.
bool TVidaCliente::rateChanged(QLineEdit* field, double& before, const QString& title, const QString& what, bool leaving)
{
    const double now = shell::ParseFloatText(field->text().remove(u'.'));
    // Rates are compared in whole hundredths: 2,00 and 2,004 both give 200 and count as unchanged.
    // This keeps rounding in the shown text from asking for a release.
    if (!accountShown() || std::llround(now * 100) == std::llround(before * 100))
        return true;
    // The field lost its focus to another window (a message, the release
    // itself): that box is answered first, and the change is asked when the
    // field is left again or before a projection uses it.
    if (leaving && std::exchange(rateLeftFor_, Qt::OtherFocusReason) == Qt::ActiveWindowFocusReason)
        return false;
    const bool interest = field == EdJuros;
    const QString detail = what + money(before) + (interest ? u"] para ["_s + money(now) + u"] Cliente "_s
                                                            : u"] para ["_s + money(now) + u"] para Cliente "_s)
        + Cliente.textOf(u"fantasia"_s);
    if (hub_.rights().AuthorizeBySupervisor(title, u"liberajuros"_s, detail, true, ui::clTeal, 0)) {
        // The released rate becomes the one to compare with, so the same change is not asked
        // again. The account is recomputed with the rates kept; otherwise the customer's own rate
        // would overwrite the new one.
        before = now;
        AnalisaCredito(true);
        field->setFocus();
        return true;
    }
    // Refused (Esc included): the rate shown before comes back.
    field->setText(money(before));
    if (interest)
        ui::ShowMessageBox(nick() + u", Juros não foi alterado !!!"_s, u"Atenção..."_s, u"ERRO"_s, 0, ui::clRed);
    DbgRecPag->setFocus();
    return false;
}

// Run before a rate is used for a settlement or a projection. If the fine is not accepted, the
// interest is not asked about.
bool TVidaCliente::settleRates()
{
    return rateChanged(EdMulta, multaAnterior_, u"Liberação de Multa"_s, u"Alteração do % da Multa de ["_s)
        && rateChanged(EdJuros, jurosAnterior_, u"Liberação de Juros"_s, u"Alteração do % de Juros de ["_s);
}

// Looks for names that begin with the text. An empty text and a search without results both go on
// to SigaClienteClick, which asks for a name or deals with a customer who is not registered.
void TVidaCliente::searchName()
{
    const QString text = NomePesquisaCliente->text().trimmed();
    if (text.isEmpty()) {
        SigaClienteClick();
        return;
    }
    openCustomers(u" where Fantasia like "_s + db::quote(db::likeText(text) + u"%"_s));
    if (Cliente.isEmpty()) {
        SigaClienteClick();
        return;
    }
    const QString tipo = shell::cfg::get(hub_.settings, shell::cfg::ExibirTipoCliente);
    if (!tipo.isEmpty() && Cliente.textOf(u"tipocli"_s) != tipo) {
        ui::ShowMessageBox(nick() + u", Cliente fora do perfil da configuração !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return;
    }
    // At the counter a name that finds one customer takes that customer for
    // the sale; the account is looked at from the grid (Down, Enter).
    if (choosingForSale() && Cliente.recordCount() == 1) {
        // The full name goes into the field because choose looks it up exactly: "ANA" may have
        // found "ANA SILVA", and a search for just "ANA" would miss her.
        NomePesquisaCliente->setText(Cliente.textOf(u"fantasia"_s));
        chooseAtOnce();
        return;
    }
    // With several matches the operator chooses in the grid.
    DbgCliente->setFocus();
}

void TVidaCliente::searchCode()
{
    QString code = CodigoCliente->text().trimmed();
    if (code.isEmpty())
        return;
    static const QRegularExpression digitsOnly(u"^[0-9/]*$"_s);
    // Digits and slashes are made into a ten-digit code: "123/45" loses the slash, becomes 12345
    // and is searched as "0000012345". Another text is searched in capitals and without
    // apostrophes.
    if (digitsOnly.match(code).hasMatch())
        code = QString::number(code.remove(u'/').toLongLong()).rightJustified(10, u'0');
    else
        code = code.toUpper().remove(u'\'');
    openCustomers(u" where codigo="_s + db::quote(code));
    if (Cliente.isEmpty()) {
        ui::ShowMessageBox(nick() + u", Código ["_s + code + u"] não encontrado."_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        CodigoCliente->setFocus();
        return;
    }
    DbgCliente->setFocus();
}

void TVidaCliente::searchCpf()
{
    const QString text = CpfCliente->text().trimmed();
    if (text.isEmpty() || text.at(0) < u'1' || text.at(0) > u'9') {
        SigaClienteClick();
        return;
    }
    // Finds numbers that start with the typed part and shows ten at most; the grid then gets the
    // focus for the choice.
    openCustomers(u" where Cpf like "_s + db::quote(db::likeText(text) + u"%"_s), u" limit 0,10"_s);
    if (Cliente.isEmpty()) {
        ui::ShowMessageBox(nick() + u", Cpf não encontrado."_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        CpfCliente->setFocus();
        return;
    }
    DbgCliente->setFocus();
}

void TVidaCliente::searchLegalName()
{
    const QString text = RazaoSocialCliente->text().trimmed();
    if (text.isEmpty()) {
        SigaClienteClick();
        return;
    }
    // A prefix search on the legal name, limited to ten rows. Finding nobody ends in a message and
    // does not offer to register a customer.
    openCustomers(u" where Nome like "_s + db::quote(db::likeText(text) + u"%"_s), u" limit 0,10"_s);
    if (Cliente.isEmpty()) {
        ui::ShowMessageBox(nick() + u", "_s + text + u" não encontrado."_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        RazaoSocialCliente->setFocus();
        return;
    }
    DbgCliente->setFocus();
}

// Common path of the identity and the CNPJ searches. The caller decides through searched whether
// the text is fit to be looked up; if not, the step goes on with the name field as it is. The
// match is exact, and a customer found is passed on at once instead of waiting in the grid.
void TVidaCliente::chooseExact(QLineEdit* field, const QString& column, bool searched, const QString& notFound)
{
    if (!searched) {
        SigaClienteClick();
        return;
    }
    openCustomers(u" where "_s + column + u"="_s + db::quote(field->text().trimmed()));
    if (Cliente.isEmpty()) {
        ui::ShowMessageBox(nick() + notFound, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        field->setFocus();
        return;
    }
    // choose takes its customer from the name field, so the name found must be there before the
    // call.
    NomePesquisaCliente->setText(Cliente.textOf(u"fantasia"_s));
    SigaClienteClick();
}

void TVidaCliente::searchIdentity()
{
    chooseExact(IdentidadeCliente, u"identidade"_s, !IdentidadeCliente->text().trimmed().isEmpty(), u", Identidade não encontrada."_s);
}

void TVidaCliente::searchCnpj()
{
    // Only a text that starts as a number is a CNPJ.
    chooseExact(CnpjCliente, u"cgc"_s, CnpjCliente->text().trimmed().left(4).toInt() > 0, u", Cgc não encontrado."_s);
}

void TVidaCliente::searchDocument()
{
    const QString text = DocumentoFinanceiro->text().trimmed();
    if (text.isEmpty()) {
        SigaClienteClick();
        return;
    }
    // The columns are qualified because the join brings in recpag, which has columns of the same
    // name, formapagamento for one.
    QStringList columns = kCustomerColumns.split(u',');
    for (QString& c : columns)
        c.prepend(u"cliente."_s);
    // A customer with several matching documents would come out once for each of them; distinct
    // makes that one row. Only documents of Tipo 2 are searched.
    hub_.sql().OpenQueryRetrying(Cliente, hub_.ZivaraRede,
                                 u"select distinct "_s + columns.join(u',')
                                     + u" from cliente inner join recpag on cliente.fantasia=recpag.cliente where recpag.tipo='2' "
                                       "and recpag.documento like "_s
                                     + db::quote(db::likeText(text) + u"%"_s) + u" and cliente.fantasia<>"_s
                                     + db::quote(data::StockAdjustmentParty),
                                 false);
    clienteModel_->refresh();
    if (!Cliente.isEmpty())
        DbgCliente->setCurrentIndex(clienteModel_->index(0, 0));
    DbgCliente->setFocus();
}

void TVidaCliente::AcessoCompletoClick()
{
    const QString name = NomePesquisaCliente->text().trimmed();
    if (tabelaCliente_ == u"clipot"_s) {
        shell::Screens::open(hub_, parties::screens::ClientePotencialEditarCliente, {u"Modal"_s, name, u"VidaCliente"_s}, this);
    } else if (name.isEmpty()) {
        shell::Screens::open(hub_, parties::screens::GerClienteEditarCliente, {QString(), empresaConta_, CpfCliente->text(), QString()},
                             this);
    } else {
        db::Query q;
        const bool exists = hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                                         u"select fantasia from cliente where fantasia="_s + db::quote(name), false)
                            && !q.isEmpty();
        // The tests run from left to right: the operator is asked only when the name is not
        // registered and the right to add customers is there.
        const bool add = !exists && hub_.rights().UserHasRight(u"AeiIncluirCliente"_s)
                         && ui::ShowMessageBox(nick() + u", Cliente ["_s + name + u"] não Encontrado. Deseja Cadastra-lo ?"_s,
                                               u"Responda-me"_s, u"?"_s, 0, ui::clYellow)
                                == u"SIM"_s;
        // An existing name opens its record. For a new one the name is passed on if the operator
        // agreed to register it; otherwise the screen opens with the name empty.
        if (exists)
            shell::Screens::open(hub_, parties::screens::GerClienteEditarCliente, {name, empresaConta_, QString(), QString()}, this);
        else
            shell::Screens::open(hub_, parties::screens::GerClienteEditarCliente,
                                 {add ? name : QString(), empresaConta_, CpfCliente->text(), QString()}, this);
    }
    NomePesquisaCliente->setFocus();
    // The list is read again after the register screen. An empty name makes the pattern "%", which
    // brings the first 30 customers in order of name.
    openCustomers(u" where fantasia like "_s + db::quote(db::likeText(name) + u"%"_s), u" order by Fantasia limit 0,30"_s);
}

// Runs with each typed change. Legal name, identity, CPF and CNPJ refresh the list while typing,
// with a row limit on each query; name, code and document have no case below and wait for Enter.
void TVidaCliente::liveSearch(QLineEdit* field)
{
    // Typing anywhere else empties the CPF field; the account hides until
    // a customer is chosen again.
    if (field != CpfCliente)
        CpfCliente->clear();
    hideAccount();
    const QString text = field->text().trimmed();
    const QString like = db::quote(db::likeText(text) + u"%"_s);
    // A field that was emptied leaves the list as it was.
    if (text.isEmpty())
        return;
    if (field == RazaoSocialCliente)
        openCustomers(u" where Nome like "_s + like, u" order by Nome limit 0,20"_s);
    else if (field == IdentidadeCliente)
        openCustomers(u" where identidade like "_s + like, u" order by identidade limit 0,10"_s);
    else if (field == CpfCliente)
        openCustomers(u" where Cpf like "_s + like, u" order by Cpf limit 0,10"_s);
    else if (field == CnpjCliente)
        openCustomers(u" where cgc like "_s + like, u" order by cgc limit 0,10"_s);
}

// Offers to register an unknown name and, if that works out, closes the dialog with the new
// customer. True means the dialog was accepted and the caller must do nothing more; on false the
// caller clears the result.
bool TVidaCliente::registerNotFound(const QString& name)
{
    if (!hub_.rights().UserHasRight(u"AeiIncluirCliente"_s)
        || ui::ShowMessageBox(nick() + u", Cliente ["_s + name + u"] não Encontrado. Deseja Cadastra-lo ?"_s, u"Responda-me"_s,
                              u"?"_s, 0, ui::clYellow)
               != u"SIM"_s)
        return false;
    if (tabelaCliente_ == u"clipot"_s)
        shell::Screens::open(hub_, parties::screens::ClientePotencialEditarCliente, {u"Modal"_s, name, u"VidaCliente"_s}, this);
    else
        shell::Screens::open(hub_, parties::screens::GerClienteEditarCliente, {name, empresaConta_, CpfCliente->text(), QString()},
                             this);
    // Looked up again by the exact name, since the operator may have left the register screen
    // without saving. No row then means no customer to return.
    openCustomers(u" where Fantasia="_s + db::quote(name));
    if (Cliente.isEmpty())
        return false;
    const QString blocked = shell::cfg::get(hub_.settings, shell::cfg::AtividadeBloqueio);
    // The blocked activity is tested for the cliente table and not for prospects. With the setting
    // empty, no activity is blocked.
    if (tabelaCliente_ == u"cliente"_s && !blocked.isEmpty() && blocked == Cliente.textOf(u"atividade"_s)) {
        ui::ShowMessageBox(nick() + u", este cliente está com Atividade Bloqueiada na Configuração, não será possível efetivar "
                                    "Transação !!!"_s,
                           u"Atenção..."_s, u"OK"_s, 0, ui::clYellow);
        DbgCliente->setFocus();
        return false;
    }
    // The new customer's own fields go back, not those of the last one shown.
    balance_ = analyse({}, today(), charges(), Cliente.fieldByName(u"limitecredito"_s).asFloat(),
                       std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais)));
    // fillResult reads Cliente and balance_, so both must belong to the new customer by now. They
    // do: the query was reopened and the balance worked out with no debts.
    fillResult();
    accept();
    return true;
}

// Empties settings that an earlier choice may have left, so that a caller does not take them for
// the answer when no customer was found or the limit refused one.
void TVidaCliente::clearResult()
{
    for (const shell::cfg::TextSetting s : {shell::cfg::ClienteCodigo, shell::cfg::VidaCliente, shell::cfg::LimiteRestante,
                                            shell::cfg::FormaPagamentoCliente, shell::cfg::AtividadeCliente,
                                            shell::cfg::PrecoCliente, shell::cfg::VencimentoFidelidade})
        shell::cfg::setText(hub_.settings, s, QString());
}

// The answer of the dialog is written to the shared settings, read from the current row of Cliente
// and from balance_. Both must be up to date, so this is the last step before accept.
void TVidaCliente::fillResult()
{
    const auto put = [this](shell::cfg::TextSetting s, const QString& column) {
        shell::cfg::setText(hub_.settings, s, Cliente.textOf(column).trimmed());
    };
    put(shell::cfg::VidaCliente, u"fantasia"_s);
    put(shell::cfg::ClienteCodigo, u"codigo"_s);
    put(shell::cfg::Contato, u"apelido"_s);
    put(shell::cfg::Telefone, u"fonecomercial"_s);
    put(shell::cfg::FormaPagamentoCliente, u"formapagamento"_s);
    put(shell::cfg::PrecoCliente, u"preco"_s);
    put(shell::cfg::AtividadeCliente, u"atividade"_s);
    const double limit = Cliente.fieldByName(u"limitecredito"_s).asFloat();
    shell::cfg::setText(hub_.settings, shell::cfg::LimiteCredito, shell::FormatGeneral(limit));
    shell::cfg::setText(hub_.settings, shell::cfg::LimiteRestante, money(balance_.available) + u" "_s);
    // Without a limit this setting is not touched and keeps the value it had.
    if (limit != 0)
        shell::cfg::setText(hub_.settings, shell::cfg::LimiteDisponivel, money(balance_.available) + u" "_s);
    // Two digits are written: 5 becomes "05", and an empty or unreadable value becomes "00".
    shell::cfg::setText(hub_.settings, shell::cfg::VencimentoFidelidade,
                        QString::number(Cliente.textOf(u"vencimento"_s).toInt()).rightJustified(2, u'0'));
}

// Shows the reason and then asks a supervisor. The result decides in choose whether the customer
// may be returned.
bool TVidaCliente::release(const AccountRules::Release& r)
{
    ui::ShowMessageBox(r.message, u"Cliente em Débito !!!"_s, u"OK"_s, 0, ui::clYellow);
    const QPoint at = pos();
    // This window has the stay-on-top hint, so it is moved out of view while the supervisor's box
    // is open and put back afterwards, whatever the answer.
    move(at.x(), -10000);
    const bool granted = hub_.rights().AuthorizeBySupervisor(u"Liberação de Cliente"_s, r.key, r.detail, true, ui::clTeal, 0);
    move(at);
    return granted;
}

void TVidaCliente::SigaClienteClick() { choose(false); }

void TVidaCliente::chooseAtOnce() { choose(true); }

// Takes the name in the field through the checks to the end of the dialog. A normal call stops
// once the account has been shown and continues on the next one; atOnce shows the account and goes
// straight on. A customer that fails a check leaves the dialog open.
void TVidaCliente::choose(bool atOnce)
{
    const QString tipo = shell::cfg::get(hub_.settings, shell::cfg::ExibirTipoCliente);
    if (!Cliente.isEmpty() && !tipo.isEmpty() && Cliente.textOf(u"tipocli"_s) != tipo) {
        ui::ShowMessageBox(nick() + u", Cliente fora do perfil da configuração !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return;
    }
    // Starts as released; a negative limit or a refused release below turns it off.
    shell::cfg::set(hub_.settings, shell::cfg::ClienteLiberado, true);
    // The highlighted customer stands in for an empty name only while the grid has the focus.
    // Pressed in an empty name field, Enter leads to the message below.
    if (NomePesquisaCliente->text().trimmed().isEmpty() && DbgCliente->hasFocus() && !Cliente.isEmpty())
        NomePesquisaCliente->setText(Cliente.textOf(u"fantasia"_s));
    const QString name = NomePesquisaCliente->text().trimmed();
    if (name.isEmpty()) {
        ui::ShowMessageBox(nick() + u", o Nome do Cliente não pode ficar em Branco."_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return;
    }
    // The list may hold several customers or an older search. Reading the exact name again makes
    // the current row of Cliente the one that the checks and fillResult use.
    openCustomers(u" where Fantasia="_s + db::quote(name));
    if (Cliente.isEmpty()) {
        if (hub_.rights().UserHasRight(u"AeiIncluirCliente"_s)) {
            // On true the dialog has already been accepted with the new customer, and clearing the
            // result here would wipe it out.
            if (registerNotFound(name))
                return;
        } else {
            ui::ShowMessageBox(nick() + u", Cliente ["_s + name + u"] não Encontrado !!!"_s, u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        }
        clearResult();
        NomePesquisaCliente->setFocus();
        return;
    }
    // The first Enter shows the account; the second returns the customer.
    // The walk-in customer's account stays hidden: it is taken at once.
    const bool walkIn = !clienteAvulso_.trimmed().isEmpty()
                        && Cliente.textOf(u"fantasia"_s).trimmed().compare(clienteAvulso_.trimmed(), Qt::CaseInsensitive) == 0;
    if (!accountShown() && !walkIn) {
        // Shown even when the customer is taken at once, because this fills balance_, which the
        // limit warning and the result need.
        showAccount();
        DbgCliente->setFocus();
        if (!atOnce)
            return;
    }
    const double limit = Cliente.fieldByName(u"limitecredito"_s).asFloat();
    // A negative limit blocks the customer outright. Zero means that no limit is set, as the
    // comparison with the debt further down requires a limit above zero.
    if (limit < 0) {
        ui::ShowMessageBox(nick() + AccountRules::negativeLimitMessage(), u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        clearResult();
        shell::cfg::set(hub_.settings, shell::cfg::ClienteLiberado, false);
        return;
    }
    // releaseNeeded gives a value only when a supervisor has to decide. Without one the customer
    // passes; a refusal marks the customer as not released and keeps the dialog open.
    if (auto r = rules_.releaseNeeded(name, Cliente.textOf(u"diasbloqueio"_s).toInt(), today()); r && !release(*r)) {
        shell::cfg::set(hub_.settings, shell::cfg::ClienteLiberado, false);
        return;
    }
    // This is a warning and not a stop. With a limit of 500 and a debt of 620 the message appears,
    // and the choice still goes on.
    if (limit > 0 && balance_.debt > limit)
        ui::ShowMessageBox(AccountRules::limitWarning(nick(), moduloChamador_), u"Limite Excedido !!!"_s, u"OK"_s, 0, ui::clYellow);
    shell::cfg::set(hub_.settings, shell::cfg::ClienteLiberado, true);
    const QString blocked = shell::cfg::get(hub_.settings, shell::cfg::AtividadeBloqueio);
    // Tested before fillResult, so a customer with a blocked activity is not written to the
    // settings.
    if (!blocked.isEmpty() && blocked == Cliente.textOf(u"atividade"_s)) {
        ui::ShowMessageBox(nick() + u", este cliente está com Atividade Bloqueiada na Configuração, não será possível efetivar "
                                    "Transação !!!"_s,
                           u"Atenção..."_s, u"OK"_s, 0, ui::clYellow);
        DbgCliente->setFocus();
        return;
    }
    fillResult();
    accept();
}

// The name of the calling module switches the dialog to the counter's rules: Enter takes the
// customer, F5 shows the account, and leave explains which customer the sale keeps.
bool TVidaCliente::choosingForSale() const { return moduloChamador_ == u"Caixa"_s; }

void TVidaCliente::leave()
{
    // Leaving the counter's choice after looking at a customer: the sale
    // keeps the customer it had, and the cashier is told.
    if (choosingForSale() && accountShown() && !Cliente.isEmpty()
        && Cliente.textOf(u"fantasia"_s).trimmed() != clienteInicial_.trimmed())
        ui::ShowMessageBox(nick() + u", o Cliente ["_s + Cliente.textOf(u"fantasia"_s).trimmed()
                               + u"] não foi escolhido: a venda continua com o Cliente ["_s
                               + (clienteInicial_.trimmed().isEmpty() ? clienteAvulso_ : clienteInicial_.trimmed())
                               + u"]. Para escolhê-lo, tecle F3, procure-o pelo nome e tecle Enter na linha dele."_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
    // Emptied so that the caller sees no choice, even if an earlier visit had left a customer in
    // these settings.
    for (const shell::cfg::TextSetting s : {shell::cfg::VidaCliente, shell::cfg::Contato, shell::cfg::Telefone,
                                            shell::cfg::ClienteCodigo, shell::cfg::LimiteRestante})
        shell::cfg::setText(hub_.settings, s, QString());
    reject();
}

// Gives the first debt when the grid has no current row, and null when there are no debts. The
// pointer leads into debts_ and is good only until loadDebts runs again.
const Debt* TVidaCliente::currentDebt() const
{
    const int row = DbgRecPag->currentIndex().isValid() ? DbgRecPag->currentIndex().row() : 0;
    return row >= 0 && size_t(row) < debts_.size() ? &debts_[size_t(row)] : nullptr;
}

void TVidaCliente::BaixaClick()
{
    if (!accountShown()) {
        ui::ShowMessageBox(nick() + u", defina Primeiro o Cliente pressionando (Enter) sobre o nome !!!"_s, u"Atenção"_s);
        DbgCliente->setFocus();
        return;
    }
    // A rate typed and not yet released is asked first: the panel takes the
    // rates that stand.
    if (!settleRates())
        return;
    // More than one marked debt: one payment distributed over them.
    if (marked_.size() > 1) {
        BaixaMultipla();
        return;
    }
    const Debt* d = currentDebt();
    if (!d)
        return;
    if (contaPadrao_.trimmed().isEmpty()) {
        ui::ShowMessageBox(nick() + noDepositAccount(), u"Operação Abortada..."_s, u"ERRO"_s);
        return;
    }
    // A copy is kept, because the panel can outlive the list that d points into. The corrected
    // amount is fixed at the same moment, so panel, difference and settlement use one value.
    baixaDebt_ = *d;
    valorAtual_ = correctedDebt(*d, today(), charges());
    const QStringList forms = rules_.formNames();
    for (QComboBox* c : {DbFormaPagamento, DbFormaPagamentoDiferenca}) {
        c->clear();
        c->addItems(forms);
        // A form that is no longer in the list gives -1, which leaves the box without a selection.
        c->setCurrentIndex(int(forms.indexOf(d->formapagamento)));
    }
    DbValorReal->setText(money(valorAtual_));
    DbDataPagamento->setText(shell::FormatDateText(today()));
    DbDataVencimento->setText(shell::FormatDateText(d->datavencimento));
    // Undoes what dueDateLeft did the last time: the payment date and its caption may still be
    // hidden from an extension.
    emProrrogacao_ = false;
    DbDataPagamento->show();
    PnBaixa->findChild<QLabel*>(u"LbDataPagamento"_s)->show();
    DbDocumento->clear();
    // One is the smallest count that SigaBaixaClick accepts.
    EdQtde->setText(u"1"_s);
    GrDiferenca->hide();
    shell::showCentred(this, PnBaixa, DbValorReal);
}

// The one test of whether a settlement is in progress. A visible panel is not enough; the kept
// debt must also have a recno.
const Debt* TVidaCliente::settlementDebt() const { return PnBaixa->isHidden() || baixaDebt_.recno == 0 ? nullptr : &baixaDebt_; }

// Decides on Enter in the due date whether this is still a payment or has become an extension. It
// changes the panel and nothing in the database.
void TVidaCliente::dueDateLeft()
{
    const Debt* d = settlementDebt();
    const QDate typed = shell::TypedDate(DbDataVencimento->text());
    if (d && !typed.isValid()) {
        // Nothing of a date that is none is guessed: the due date stays.
        ui::ShowMessageBox(nick() + u", a data de Vencimento é inválida !!!"_s, u"Atenção !!!"_s, u"ERRO"_s);
        DbDataVencimento->setText(shell::FormatDateText(d->datavencimento));
        DbDataVencimento->setFocus();
        return;
    }
    // Once the extension has been agreed to, further changes of the date are not asked about.
    if (!d || emProrrogacao_ || typed == d->datavencimento) {
        DbDocumento->setFocus();
        return;
    }
    if (ui::ShowMessageBox(nick() + u", você está alterando a Data de Vencimento isso caracteriza Prorrogação de Pagamento, "
                                    "dessa Forma a Data de Pagamento nao Pode ser Preenchida e o valor Pago tambem. Confirma ?"_s,
                           u"Responda-me"_s, u"?"_s)
        != u"SIM"_s) {
        DbDataVencimento->setText(shell::FormatDateText(d->datavencimento));
        DbDataVencimento->setFocus();
        return;
    }
    // The charges become part of the debt; written with the rest on Enter.
    emProrrogacao_ = true;
    // The larger amount is offered: a debt of 100 corrected to 103,50 is carried on as 103,50,
    // while a corrected value below 100 leaves it at 100.
    DbValorReal->setText(money(std::max(d->valorprevisto, valorAtual_)));
    // An extension has no payment date, so the field is emptied and taken off the panel.
    DbDataPagamento->clear();
    DbDataPagamento->hide();
    PnBaixa->findChild<QLabel*>(u"LbDataPagamento"_s)->hide();
    DbDocumento->setFocus();
}

// Used both to cancel and to close after the work is done. Forgetting the debt makes
// settlementDebt null, so another Enter cannot act on the same debt again.
void TVidaCliente::SaidaBaixaClick()
{
    baixaDebt_ = {};
    PnBaixa->hide();
    DbgRecPag->setFocus();
}

// The title shows what is still missing: 100,00 corrected and 60,00 typed give 40,00. It is worked
// out here and not while the amount is typed.
void TVidaCliente::showDifference()
{
    GrDiferenca->setTitle(u" Pagamento da Diferença = "_s + money(valorAtual_ - fieldAmount(DbValorReal)) + u" "_s);
    GrDiferenca->show();
    shell::showCentred(this, PnBaixa, DbFormaPagamentoDiferenca);
}

// Collects the panel into a Settlement and sends it one of two ways: as an extension when the due
// date was changed, otherwise through the payment checks to settle. The panel stays open when a
// check refuses it, so that the entry can be corrected.
void TVidaCliente::SigaBaixaClick()
{
    const Debt* d = settlementDebt();
    if (!d)
        return;
    Settlement s;
    // The debt is copied because SaidaBaixaClick empties the one d points to.
    s.debt = *d;
    s.customer = Cliente.textOf(u"fantasia"_s);
    s.corrected = valorAtual_;
    s.paid = fieldAmount(DbValorReal);
    // An empty or unreadable count becomes 0 and is refused further down.
    s.count = EdQtde->text().trimmed().toInt();
    s.payDate = shell::TypedDate(DbDataPagamento->text());
    s.numeroDocumento = DbDocumento->text().trimmed();
    s.form = DbFormaPagamento->currentText();
    s.defaultAccount = contaPadrao_;
    s.diffForm = DbFormaPagamentoDiferenca->currentText();
    s.diffDate = shell::TypedDate(DbDataPagamentoDiferenca->text());
    // The extension leaves before the payment checks. The amount field then holds the new value of
    // the debt and not money received.
    if (emProrrogacao_) {
        Extension e;
        e.debt = s.debt;
        e.customer = s.customer;
        e.amount = s.paid;
        e.newDue = shell::TypedDate(DbDataVencimento->text());
        e.numeroDocumento = s.numeroDocumento;
        e.form = s.form;
        e.defaultAccount = contaPadrao_;
        const Outcome outcome = rules_.extend(e);
        if (!outcome.ok) {
            ui::ShowMessageBox(nick() + outcome.refusal, u"Atenção !!!"_s, u"ERRO"_s);
            return;
        }
        SaidaBaixaClick();
        // Reloaded before the receipts, since their header carries the debt that remains after
        // this step.
        AnalisaCredito(true);
        offerReceipts(outcome);
        return;
    }
    if (s.count < 1) {
        ui::ShowMessageBox(nick() + u", a quantidade de parcelas tem que ser maior ou igual a 1 !!!"_s, u"Atenção !!!"_s, u"ERRO"_s);
        EdQtde->setFocus();
        return;
    }
    if (auto refusal = AccountRules::paidAmountRefusal(s.paid)) {
        ui::ShowMessageBox(nick() + *refusal, u"Atenção !!!"_s, u"ERRO"_s);
        DbValorReal->setFocus();
        DbValorReal->selectAll();
        return;
    }
    // The comparison is with the amount of the debt before charges: for a debt of 100, typing
    // 103,50 brings up the question even if the charges account for the difference.
    if (s.paid > s.debt.valorprevisto
        && ui::ShowMessageBox(nick() + u", o valor que esta sendo pago é maior que o valor previsto. Confirma ?"_s,
                              u"Responda-me"_s, u"?"_s)
               != u"SIM"_s) {
        DbValorReal->setFocus();
        return;
    }
    const int places = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    // The first Enter with a part payment only opens the difference group and waits for its form
    // and date. The next Enter finds the group visible and goes on.
    if (!settlesInFull(s.corrected, s.paid, places) && GrDiferenca->isHidden()) {
        showDifference();
        return;
    }
    // A remainder with a date before today needs a yes. The answer travels in
    // pastRemainderConfirmed, so that the rules can tell a confirmed past date from one that was
    // not asked about.
    if (!settlesInFull(s.corrected, s.paid, places) && s.diffDate.isValid() && s.diffDate < today()) {
        if (ui::ShowMessageBox(nick() + u", a Data Prevista para Pagamento da Diferença ("_s + shell::FormatDateText(s.diffDate)
                                   + u") já passou. Confirma ?"_s,
                               u"Responda-me"_s, u"?"_s)
            != u"SIM"_s) {
            DbDataPagamentoDiferenca->setFocus();
            DbDataPagamentoDiferenca->selectAll();
            return;
        }
        s.pastRemainderConfirmed = true;
    }
    if (auto refusal = rules_.checkSettlement(s)) {
        ui::ShowMessageBox(nick() + *refusal, u"Atenção !!!"_s, u"ERRO"_s);
        return;
    }
    const Outcome outcome = rules_.settle(s);
    // A failure at this point closes the panel and reads the debts again, so the operator starts
    // over from the stored state and not from the typed one.
    if (!outcome.ok) {
        ui::ShowMessageBox(nick() + outcome.refusal, u"Atenção !!!"_s, u"ERRO"_s);
        SaidaBaixaClick();
        AnalisaCredito(true);
        return;
    }
    SaidaBaixaClick();
    AnalisaCredito(true);
    offerReceipts(outcome);
}

// Offers a receipt for what was paid and another for what stays open; a part payment can lead to
// both. Cliente and balance_ must already be reloaded, because the header is made from them.
void TVidaCliente::offerReceipts(const Outcome& outcome)
{
    const QString customer = Cliente.textOf(u"fantasia"_s);
    const double limit = Cliente.fieldByName(u"limitecredito"_s).asFloat();
    const ReceiptHeader header = receiptHeader(hub_, customer, balance_.debt, limit);
    if (outcome.paidTotal > 0) {
        if (ui::ShowMessageBox(nick() + u", Deseja Imprimir Recibo de Pagamento ? "_s, u"Responda-me"_s, u"?"_s) == u"SIM"_s) {
            // The open remainder travels among the lines of the outcome. It is known by the type
            // NORMAL and a document ending in "D", and is kept off the payment receipt.
            std::vector<ReceiptLine> paid;
            for (const ReceiptLine& l : outcome.lines)
                if (!(outcome.leftOpen && l.tipolancamento == u"NORMAL"_s && l.documento.endsWith(u"D"_s)))
                    paid.push_back(l);
            printJob(u"Recibo de Pagamento"_s, paymentReceipt(header, paid, outcome.paidTotal, 0));
        } else {
            hub_.auditLog().WriteAuditLog(u"Prorrogação Impressão"_s, u"Não imprimiu Recibo de Pagamento do Cliente = "_s + customer
                                                                          + u" por desistência do operador"_s);
        }
    }
    if (outcome.leftOpen) {
        if (ui::ShowMessageBox(nick() + u", Deseja Imprimir Recibo de Prorrogação de Pagamento ? "_s, u"Responda-me"_s, u"?"_s)
            == u"SIM"_s) {
            // After a part payment the line ending in "D" is what remains open. In a pure
            // extension nothing was paid, so the NORMAL lines are taken whatever their ending.
            std::vector<ReceiptLine> open;
            for (const ReceiptLine& l : outcome.lines)
                if (l.tipolancamento == u"NORMAL"_s && (outcome.paidTotal <= 0 || l.documento.endsWith(u"D"_s)))
                    open.push_back(l);
            printJob(u"Recibo de Prorrogação"_s, extensionReceipt(header, open, false));
        } else {
            // Declining a receipt is recorded too, with the customer's name.
            hub_.auditLog().WriteAuditLog(u"Prorrogação Impressão"_s, u"Não imprimiu Recibo de Prorrogação do Cliente = "_s + customer
                                                                          + u" por desistência do operador"_s);
        }
    }
}

// The lines are kept in printed_ before printing starts, so they are there even when the printer
// fails.
void TVidaCliente::printJob(const QString& title, const QStringList& lines)
{
    printed_.push_back(lines);
    // Paper, or where it went instead, or why nothing came out.
    const QString told = shell::rawtext::printLinesOrFile(hub_, title, lines);
    if (!told.isEmpty())
        ui::ShowMessageBox(nick() + u", "_s + told, u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
}

// First keeps the notes about focus, then handles keys. Escape and the Enter steps return true, so
// the control does not see those keys; what is not handled goes on to QDialog.
bool TVidaCliente::eventFilter(QObject* watched, QEvent* event)
{
    // Back on the customers, the marks of the workstation start again (the
    // rows keep theirs).
    if (event->type() == QEvent::FocusIn && watched == DbgCliente && !marked_.empty()) {
        marked_.clear();
        debtsModel_->refresh();
    }
    // The filter sees the loss of focus before the field does, so the reason is already stored
    // when the field sends editingFinished and rateChanged reads it.
    if (event->type() == QEvent::FocusOut && (watched == EdMulta || watched == EdJuros))
        rateLeftFor_ = static_cast<QFocusEvent*>(event)->reason();
    // A rate field keeps the rate it showed when it took the focus.
    if (event->type() == QEvent::FocusIn && (watched == EdMulta || watched == EdJuros)
        && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        (watched == EdMulta ? multaAnterior_ : jurosAnterior_) =
            shell::ParseFloatText(static_cast<QLineEdit*>(watched)->text().remove(u'.'));
    }
    // The cast to a key event below is valid only after this test.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // The amount and the rates take a point typed as their decimal comma.
    if ((watched == DbValorReal || watched == EdMulta || watched == EdJuros) && shell::typePointAsComma(watched, event))
        return true;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The grid of the distribution has its own keys and comes first. What partKey leaves alone
    // skips the cases below; an Escape can still arrive in keyPressEvent.
    if (watched == DbgPagarTmp)
        return partKey(key) || QDialog::eventFilter(watched, event);
    // The address fields are not among the cases at the end of this method, so their Enter has to
    // be handled here.
    if (enter && signatureKey(watched))
        return true;
    if (watched == DbgRecPag && key->key() == Qt::Key_Space) {
        toggleMark();
        return true;
    }
    // Closes the innermost thing that is open: the distribution, then the settlement, then the
    // dialog. Ending through leave matters, because it empties the result settings.
    if (key->key() == Qt::Key_Escape) {
        if (!PnDistribuir->isHidden())
            SaidaDistribuirClick();
        else if (!PnBaixa->isHidden())
            SaidaBaixaClick();
        else
            leave();
        return true;
    }
    // At the counter the highlighted customer's account is shown by F5.
    if (key->key() == Qt::Key_F5 && choosingForSale() && (watched == DbgCliente || watched == NomePesquisaCliente)) {
        showHighlightedAccount();
        return true;
    }
    // From here on the key is Enter, and the control it was pressed in decides the step.
    if (!enter)
        return QDialog::eventFilter(watched, event);
    if (watched == NomePesquisaCliente)
        searchName();
    else if (watched == CodigoCliente)
        searchCode();
    else if (watched == CpfCliente)
        searchCpf();
    else if (watched == RazaoSocialCliente)
        searchLegalName();
    else if (watched == IdentidadeCliente)
        searchIdentity();
    else if (watched == CnpjCliente)
        searchCnpj();
    else if (watched == DocumentoFinanceiro)
        searchDocument();
    else if (watched == DbgCliente) {
        // The query is moved to the highlighted row first. The name is read from the query, and
        // choose then works with the name in the field.
        if (!Cliente.isEmpty() && DbgCliente->currentIndex().isValid()) {
            Cliente.moveTo(DbgCliente->currentIndex().row() + 1);
            NomePesquisaCliente->setText(Cliente.textOf(u"fantasia"_s));
        }
        // At the counter Enter on a customer takes her for the sale; her
        // account is shown by its own key.
        if (choosingForSale())
            chooseAtOnce();
        else
            SigaClienteClick();
    } else if (watched == DbgRecPag)
        SigaClienteClick();
    else if (watched == EdMulta)
        EdJuros->setFocus();
    else if (watched == EdJuros)
        DbgRecPag->setFocus();
    else if (watched == DbDataVencimento)
        dueDateLeft();
    else if (watched == DbDataPagamento)
        DbDocumento->setFocus();
    else if (watched == DbDocumento)
        DbFormaPagamento->setFocus();
    else if (watched == DbFormaPagamento)
        DbValorReal->setFocus();
    else if (watched == EdQtde)
        DbValorReal->setFocus();
    else if (watched == DbFormaPagamentoDiferenca)
        DbDataPagamentoDiferenca->setFocus();
    else if (watched == DbValorReal || watched == DbDataPagamentoDiferenca)
        SigaBaixaClick();
    else
        return QDialog::eventFilter(watched, event);
    // Enter counts as handled, so QDialog does not go on to press a default button with it.
    return true;
}

// Receives the keys that no filtered control has taken.
void TVidaCliente::keyPressEvent(QKeyEvent* event)
{
    // Alt+X works wherever the focus is, but only for a user whose right enabled the button in
    // buildAccount.
    if (event->key() == Qt::Key_X && event->modifiers() == Qt::AltModifier && Baixa->isEnabled()) {
        BaixaClick();
        return;
    }
    // QDialog would reject on Escape by itself. It is caught here so that leave can warn at the
    // counter and empty the settings first.
    if (event->key() == Qt::Key_Escape) {
        if (!PnDistribuir->isHidden())
            SaidaDistribuirClick();
        else
            leave();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Makes the dialog available to other screens under its key. The arguments arrive as a list and
// are handed to VidaMostrar in the same order.
void registerAccountScreens()
{
    shell::Screens::registerOpener(finance::screens::VidaMostrar, [](const shell::ScreenRequest& r) {
        auto* screen = new TVidaCliente(r.hub, r.parent);
        // Has to come before exec, which does not return until the dialog is closed.
        screen->VidaMostrar(r.args);
        // The dialog deletes itself when exec ends, so screen must not be touched after this line.
        // The answer is left in the settings.
        screen->exec();
    });
}

} // namespace finance::internal
